/*
 * Lists the project lines of one type as templates and lets the user delete or reorder them. Setup
 * fills the rows, and each row carries its line index as text in column 1, which the delete and
 * move handlers read back to find the line. Changes go straight into the project, so closing the
 * dialog only ends it and undoes nothing. The button states follow the current row and are
 * recomputed by updateButtons after each change to the list.
 */
#include "forms/templatelist.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

// Reads the line index back from column 1; -1 stands for no row or a text that is not a number,
// and callers must test for it before touching the project.
int rowIndex(const QTreeWidgetItem* row)
{
    if (!row)
        return -1;
    auto v = ParseInt(FromQ(row->text(1)));
    return v ? *v : -1;
}

} // namespace

TFTemplate::TFTemplate(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FTemplate");
    lblCaption = NewControl<QLabel>(this, "lblCaption", CtrlKind::Label);
    lvItems = NewControl<QTreeWidget>(this, "lvItems", CtrlKind::ListView);
    lvItems->setColumnCount(2);
    lvItems->setRootIsDecorated(false);
    // The rows must stay in line order, because moving a template swaps the lines of two
    // neighbouring rows.
    lvItems->setSortingEnabled(false);
    lvItems->header()->setStretchLastSection(false);
    lvItems->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    btnDel = NewControl<QPushButton>(this, "btnDel", CtrlKind::Button);
    btnUp = NewControl<QPushButton>(this, "btnUp", CtrlKind::Button);
    btnDown = NewControl<QPushButton>(this, "btnDown", CtrlKind::Button);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnClose = NewControl<QPushButton>(this, "btnClose", CtrlKind::Button);
    btnUp->setProperty("tag", 1);
    btnDown->setProperty("tag", 2);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnDel, btnUp, btnDown, btnHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* body = new QHBoxLayout;
    body->addWidget(lvItems, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addLayout(body);

    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { btnMoveClick(1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnMoveClick(2); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(lvItems, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    ApplyFormTexts(this, "templates");
    updateButtons();
}

void TFTemplate::Setup(int lineType, int field, const std::string& value)
{
    btnDel->setEnabled(false);
    btnUp->setEnabled(false);
    btnDown->setEnabled(false);
    lvItems->setCurrentItem(nullptr);
    lvItems->clear();
    const TQz2Project& p = Project();
    for (int i = 0; i < p.LineCount(); ++i) {
        if (p.IDIndex.GetType(i) != lineType)
            continue;
        const std::string& line = p.Lines[size_t(i)];
        // A field of 0 or less switches the filter off, so every line of the type is listed.
        if (field > 0 && TQz2Line(line).Ref(field) != value)
            continue;
        // A template names its item or page; the row shows that one's caption.
        auto* row = new QTreeWidgetItem(lvItems);
        row->setText(0, ToQ(p.GetRefCaption(i, 1)));
        row->setText(1, QString::number(i));
    }
    if (lvItems->topLevelItemCount() > 0)
        lvItems->setCurrentItem(lvItems->topLevelItem(0));
    updateButtons();
}

// Up needs a row above and Down a row below: with three rows, position 0 allows only Down and
// position 2 only Up. Without a current row all three buttons are off.
void TFTemplate::updateButtons()
{
    QTreeWidgetItem* cur = lvItems->currentItem();
    int pos = cur ? lvItems->indexOfTopLevelItem(cur) : -1;
    int count = lvItems->topLevelItemCount();
    btnDel->setEnabled(pos >= 0);
    btnUp->setEnabled(pos > 0);
    btnDown->setEnabled(pos >= 0 && pos < count - 1);
}

void TFTemplate::btnDelClick()
{
    QTreeWidgetItem* cur = lvItems->currentItem();
    int index = rowIndex(cur);
    if (index <= 0)
        return;
    TQz2Project& p = Project();
    // A line that something else still refers to is refused before the user is asked, so no
    // confirmation is given in vain.
    if (p.IsLineReferenced(index)) {
        App().ShowMsg("msg.listitem_used");
        return;
    }
    if (!App().AskYesNo("msg.delete_item"))
        return;
    p.DeleteLineMarked(index);
    int pos = lvItems->indexOfTopLevelItem(cur);
    // The row above becomes current, or the one below when the first row goes; for the sole row
    // there is none.
    QTreeWidgetItem* next = lvItems->topLevelItem(pos > 0 ? pos - 1 : pos + 1);
    if (next)
        lvItems->setCurrentItem(next);
    delete lvItems->takeTopLevelItem(pos);
    // Needed although selecting the neighbour already updated the buttons: the old row still
    // counted then. Deleting the last of three rows selects position 1 while the count is 3, which
    // enables Down; only now, with two rows, is it turned off.
    updateButtons();
}

void TFTemplate::btnMoveClick(int tag)
{
    QTreeWidgetItem* cur = lvItems->currentItem();
    if (!cur)
        return;
    int pos = lvItems->indexOfTopLevelItem(cur);
    int other = tag == 1 ? pos - 1 : pos + 1;
    QTreeWidgetItem* nb = lvItems->topLevelItem(other);
    if (other < 0 || !nb)
        return;
    int a = rowIndex(cur), b = rowIndex(nb);
    if (a < 0 || b < 0)
        return;
    Project().SwapLines(a, b);
    // Each row keeps its line index: that line now holds the other template.
    QString c = cur->text(0);
    cur->setText(0, nb->text(0));
    nb->setText(0, c);
    // The selection follows the moved template, so repeated clicks carry the same one further.
    lvItems->setCurrentItem(nb);
    lvItems->scrollToItem(nb);
    lvItems->setFocus();
    updateButtons();
}

void TFTemplate::btnHelpClick() { App().ShowHelp("templates"); }

} // namespace qz
