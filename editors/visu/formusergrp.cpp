/*
 * Asks which of 16 user groups the selected elements shall have. Setup turns the counts into
 * ticked, mixed and unticked rows, the user changes them, and OK reads the rows back into states_
 * for the caller. A row left mixed comes back as 2, so the caller can tell it from a plain yes or
 * no.
 */
#include "editors/visu/formusergrp.h"

#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "editors/visu/editorframe.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "platform/qt/qtext.h"
#include "platform/format.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

TFUserGrp::TFUserGrp(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FUserGrp");
    clbUserGrp = NewControl<QListWidget>(this, "clbUserGrp", CtrlKind::Other);
    auto button = [this](const char* name) { return NewControl<QPushButton>(this, name, CtrlKind::BitBtn); };
    btnAllGrp = NewControl<QPushButton>(this, "btnAllGrp", CtrlKind::Button);
    btnNoGrp = NewControl<QPushButton>(this, "btnNoGrp", CtrlKind::Button);
    btnOk = button("btnOk");
    btnCancel = button("btnCancel");
    btnHelp = button("btnHelp");
    btnOk->setDefault(true);

    auto* side = new QVBoxLayout;
    side->addWidget(btnAllGrp);
    side->addWidget(btnNoGrp);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(clbUserGrp, 1);
    top->addLayout(side);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    setFixedSize(380, 420);
    ApplyFormTexts(this, "fastug");

    connect(btnAllGrp, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(btnNoGrp, &QPushButton::clicked, this, [this] { setAll(false); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("visuug"); });
}

// With 5 elements selected, a counter of 5 gives a ticked row, 3 a mixed row with (3/5) after the
// name, and 0 an unticked one. The counter is tested against zero first, so with nothing selected
// 0 of 0 does not count as ticked.
void TFUserGrp::Setup(const std::array<int, kGroups>& counters, int selectedCount)
{
    clbUserGrp->clear();
    const auto& names = Project().GuiGroupNames;
    for (int i = 0; i < kGroups; ++i) {
        // A group without a stored name still gets its row, because row i stands for group i + 1.
        std::string text = size_t(i) < names.size() ? names[size_t(i)] : std::string();
        Qt::CheckState state = Qt::Unchecked;
        states_[size_t(i)] = 0;
        if (counters[size_t(i)] != 0 && counters[size_t(i)] == selectedCount) {
            state = Qt::Checked;
            states_[size_t(i)] = 1;
        } else if (counters[size_t(i)] != 0) {
            text += FormatText(" (%d/%d)", FormatArgs(counters[size_t(i)], selectedCount));
            state = Qt::PartiallyChecked;
            states_[size_t(i)] = 2;
        }
        auto* row = new QListWidgetItem(ToQ(text), clbUserGrp);
        // User tristate lets clicks reach the mixed state again, so a group can be put back to how
        // it was.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
        row->setCheckState(state);
    }
}

void TFUserGrp::setAll(bool ticked)
{
    // Changes the rows alone; states_ follows when OK is clicked.
    for (int i = 0; i < clbUserGrp->count(); ++i)
        clbUserGrp->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TFUserGrp::btnOkClick()
{
    // Rows are read by position, so the list must keep the order Setup gave it.
    for (int i = 0; i < clbUserGrp->count() && i < kGroups; ++i) {
        const Qt::CheckState s = clbUserGrp->item(i)->checkState();
        states_[size_t(i)] = s == Qt::PartiallyChecked ? 2 : s == Qt::Checked ? 1 : 0;
    }
    confirmed_ = true;
    accept();
}

} // namespace qz
