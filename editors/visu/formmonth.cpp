/*
 * Shows a list of months and closes with OK or Cancel. The caller sets the starting month with
 * SetMonth and, once the dialog was accepted, reads the choice with GetMonth. Months are plain row
 * numbers from 0.
 */
#include "editors/visu/formmonth.h"

#include "core/app/qz2app.h"
#include "editors/visu/editorframe.h"
#include "forms/controls.h"
#include "forms/formplace.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

TFMonth::TFMonth(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FMonth");
    lbMonth = NewControl<QListWidget>(this, "lbMonth", CtrlKind::ListBox);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::BitBtn);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::BitBtn);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::BitBtn);
    btnOk->setDefault(true);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbMonth, 1);
    layout->addLayout(buttons);
    setFixedSize(260, 340);
    ApplyFormTexts(this, "getmonth");

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("getmonth"); });
    connect(lbMonth, &QListWidget::itemDoubleClicked, this, [this] {
        // OK accepts without this check, so the caller still has to expect -1 from GetMonth.
        if (GetMonth() >= 0)
            accept();
    });
}

void TFMonth::SetMonth(int index)
{
    // The limit is the number of rows in the list: with twelve, 11 selects the last and 12 clears
    // the selection.
    if (index >= 0 && index < lbMonth->count()) {
        lbMonth->setCurrentRow(index);
    } else {
        lbMonth->setCurrentRow(-1);
        lbMonth->clearSelection();
    }
}

int TFMonth::GetMonth() const
{
    const QListWidgetItem* item = lbMonth->currentItem();
    // The current item alone is not enough, as a row can be current without being selected; that
    // counts as none.
    return item && item->isSelected() ? lbMonth->row(item) : -1;
}

} // namespace qz
