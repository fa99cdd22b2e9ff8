/*
 * Lets the user thin out a list of text lines with check boxes. Setup copies the list and makes
 * one ticked row for each line from the third on, with the line's index stored in the row. OK
 * rebuilds the list from the first two lines and the ticked ones, while Cancel leaves it as Setup
 * took it, so the caller has to ask for the confirmation first. After OK the stored indexes no
 * longer fit the shortened list, so Setup must run again before another use.
 */
#include "editors/visu/iconpackage.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "platform/qt/qtext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

TFClientExport::TFClientExport(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FClientExport");
    lvItems = NewControl<QTreeWidget>(this, "lvItems", CtrlKind::Other);
    lvItems->setColumnCount(2);
    lvItems->setRootIsDecorated(false);
    lvItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FitColumnsToContents(lvItems);
    lvItems->setHeaderLabels({ToQ(App().GetText("clientex", "caption")), ToQ(App().GetText("clientex", "key"))});
    lblMsg = NewControl<QLabel>(this, "lblMsg", CtrlKind::Label);
    btnPl = NewControl<QPushButton>(this, "btnPl", CtrlKind::Button);
    btnMi = NewControl<QPushButton>(this, "btnMi", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    QHBoxLayout* row = DialogButtonRow(btnHelp, btnOk, btnCancel);
    row->insertWidget(0, btnPl);
    row->insertWidget(1, btnMi);
    auto* all = new QVBoxLayout(this);
    all->addWidget(lblMsg);
    all->addWidget(lvItems, 1);
    all->addLayout(row);
    resize(420, 360);
    ApplyFormTexts(this, "clientex");
    connect(btnPl, &QPushButton::clicked, this, [this] { SetChecked(true); });
    connect(btnMi, &QPushButton::clicked, this, [this] { SetChecked(false); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("clientex"); });
}

void TFClientExport::Setup(const std::vector<std::string>& lines)
{
    lines_ = lines;
    ok_ = false;
    lvItems->clear();
    // Five lines give rows with the indexes 2, 3 and 4; two lines or fewer give an empty tree.
    for (size_t i = 2; i < lines_.size(); ++i) {
        const TQz2Line l(lines_[i]);
        auto* row = new QTreeWidgetItem(lvItems, {ToQ(l.GetStr(4)), ToQ(l.GetStr(5))});
        row->setData(0, Qt::UserRole, int(i));
        row->setCheckState(0, Qt::Checked);
    }
}

// With two of five rows selected, only those two change and the other three keep their ticks.
void TFClientExport::SetChecked(bool checked)
{
    const QList<QTreeWidgetItem*> selected = lvItems->selectedItems();
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvItems->topLevelItem(i);
        if (selected.isEmpty() || selected.contains(row))
            row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TFClientExport::btnOkClick()
{
    // The minimum keeps the end of the range inside a list shorter than two lines. With no row
    // ticked, the result is just these lines.
    std::vector<std::string> kept(lines_.begin(), lines_.begin() + std::min<size_t>(2, lines_.size()));
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvItems->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            kept.push_back(lines_[size_t(row->data(0, Qt::UserRole).toInt())]);
    }
    lines_ = std::move(kept);
    ok_ = true;
    accept();
}

} // namespace qz
