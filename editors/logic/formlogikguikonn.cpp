/*
 * Shows the logic pages as a tree and, for the current page, the output rows that can serve as a
 * connection target. Moving to a page refills the list and drops the row choice; choosing a row
 * sets RowID and enables OK. After acceptance Chosen is true and the caller reads PageID and
 * RowID, where 0 stands for no choice.
 */
#include "editors/logic/formlogikguikonn.h"

#include "core/app/qz2app.h"
#include "core/ids/qz2item.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "platform/qt/qtext.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

TFLogikGuiKonn::TFLogikGuiKonn(QWidget* owner) : QDialog(owner)
{
    setObjectName("TFLogikGuiKonn");
    auto* split = new QSplitter(this);
    tvData = NewControl<QTreeWidget>(split, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    lvItems = NewControl<QTreeWidget>(split, "lvItems", CtrlKind::ListView);
    lvItems->setColumnCount(4);
    lvItems->setRootIsDecorated(false);
    btnOk = NewControl<QPushButton>(this, "btnOk");
    btnCancel = NewControl<QPushButton>(this, "btnCancel");
    btnOk->setDefault(true);
    auto* box = new QVBoxLayout(this);
    box->addWidget(split);
    btnHelp = NewControl<QPushButton>(this, "btnHelp");
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("loguiconn"); });
    box->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { tvDataChange(); });
    connect(lvItems, &QTreeWidget::currentItemChanged, this, [this] { lvItemsChange(); });
    connect(lvItems, &QTreeWidget::itemDoubleClicked, this, [this] { btnOkClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormTexts(this, "loguiconn");
    resize(600, 400);
}

void TFLogikGuiKonn::Setup(int pageId, int rowId)
{
    preselected_ = PageID = pageId;
    RowID = rowId;
    Chosen = false;
    FillTree(Project(), tvData, "logui.root", pageId, 20100, 5);
    // Called directly so that list and button match the tree even if filling it emitted no change
    // signal.
    tvDataChange();
}

void TFLogikGuiKonn::tvDataChange()
{
    RowID = 0;
    lvItems->clear();
    QTreeWidgetItem* node = tvData->currentItem();
    const TQz2Item* item = node ? NodeItem(node) : nullptr;
    // A node without an item names no page: the list stays empty and OK stays off.
    if (!item) {
        PageID = 0;
        btnOk->setEnabled(false);
        return;
    }
    TQz2Project& p = Project();
    PageID = item->id;
    for (int i = 0; i < p.LineCount(); ++i) {
        // Type and page are tested through the index first, which spares parsing the lines of
        // other kinds and pages.
        if (p.IDIndex.GetType(i) != 20110 || p.IDIndex.GetField3(i) != PageID)
            continue;
        TQz2Line l(p.GetLine(i));
        // Of the page's output rows, those with 2 in field 7 are offered.
        if (l.GetIntDef(7, 0) != 2)
            continue;
        auto* row = new QTreeWidgetItem(lvItems);
        row->setText(0, ToQ(l.GetStr(5)));
        row->setText(1, ToQ(p.GetCaptionByTypeID(20109, l.GetIntDef(4, 0), 5, "")));
        row->setText(2, ToQ(l.GetStr(6)));
        // Field 2 is the row's own id, which lvItemsChange reads back from this column into RowID.
        // Field 4 above is the id of the box the row belongs to.
        row->setText(3, ToQ(l.GetStr(2)));
    }
    lvItems->setCurrentItem(nullptr);
    lvItems->scrollToTop();
    btnOk->setEnabled(false);
}

void TFLogikGuiKonn::lvItemsChange()
{
    QTreeWidgetItem* row = lvItems->currentItem();
    RowID = row && row->columnCount() == 4 ? row->text(3).toInt() : 0;
    btnOk->setEnabled(row != nullptr);
}

void TFLogikGuiKonn::btnOkClick()
{
    // A double-click in the list comes here without passing the OK button, so the choice is
    // checked again.
    if (PageID == 0 || RowID == 0) {
        App().ShowMsg("loguiconn.msg_noconn");
        return;
    }
    Chosen = true;
    accept();
}

} // namespace qz
