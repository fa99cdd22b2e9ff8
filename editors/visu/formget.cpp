/*
 * Lets the user pick one node from a tree and keeps its ID. SetupPages or SetupAgfeoEntries fills
 * the tree before the dialog is shown; from then on tvDataChange copies the ID of the current node
 * to chosenId_ and enables OK to match. Cancel leaves chosenId_ as it is, so a caller has to ask
 * Chosen or the dialog result before using GetSelectedId.
 */
#include "editors/visu/formget.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/visu/editorframe.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

TFGet::TFGet(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FGet");
    lblGet = NewControl<QLabel>(this, "lblGet", CtrlKind::Label);
    tvData = NewControl<QTreeWidget>(this, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::BitBtn);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::BitBtn);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::BitBtn);
    btnOk->setDefault(true);
    // Stays off until tvDataChange finds a node with an ID above 0.
    btnOk->setEnabled(false);
    btnHelp->hide();

    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblGet);
    layout->addWidget(tvData, 1);
    layout->addLayout(buttons);
    setFixedSize(360, 440);
    ApplyFormTexts(this, "get");

    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { tvDataChange(); });
    // Double-clicking a folder lands here too; btnOkClick turns it away because there is no ID.
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this] { btnOkClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
}

TFGet::~TFGet()
{
    mode_ = 0;
    chosenId_ = 0;
}

void TFGet::SetupPages(int designIndex, int pageId)
{
    chosen_ = 0;
    mode_ = 1;
    chosenId_ = 0;
    FillClientTree(Project(), tvData, "get.root1", pageId, 18001, 4, designIndex, 3);
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon), page = style()->standardIcon(QStyle::SP_FileIcon);
    // Runs after the fill, as the icon depends on whether a node is an item or a folder.
    for (QTreeWidgetItemIterator it(tvData); *it; ++it)
        (*it)->setIcon(0, IsItemNode(*it) ? page : folder);
    if (QTreeWidgetItem* root = TreeRoot(tvData))
        root->setExpanded(true);
    // Called directly so that ID and OK button match the new tree even if the fill sent no change
    // signal.
    tvDataChange();
    btnHelp->show();
}

void TFGet::SetupAgfeoEntries(int entryId)
{
    mode_ = 1;
    chosenId_ = 0;
    TQz2Project& p = Project();
    QTreeWidgetItem* select = nullptr;
    QTreeWidgetItem* root = nullptr;
    {
        // The entries keep the order of their lines.
        TreeFillScope fill(tvData, false);
        // Sorting would reorder the entries by caption, so it is off before the first one is
        // added.
        tvData->setSortingEnabled(false);
        tvData->clear();
        root = AddTreeRoot(tvData, App().GetText("get", "root3"), style()->standardIcon(QStyle::SP_DirIcon));
        const QIcon entry = style()->standardIcon(QStyle::SP_FileLinkIcon);
        TokenDelimiterScope scope('|');
        for (int i = 1; i < p.LineCount(); ++i) {
            if (p.IDIndex.GetType(i) != 25002)
                continue;
            const TQz2Line l(p.GetLine(i));
            auto item = std::make_unique<TQz2Item>();
            // A line without a number in field 2 gives ID 0: the entry is listed, but OK stays
            // disabled on it.
            item->id = l.GetIntDef(2, 0);
            item->lineIndex = i;
            item->lineType = 25002;
            TQz2TreeNode* node = AddTreeNode(root, l.GetStr(5), std::move(item), entry);
            // The first entry with the wanted ID wins if several share it. An entryId of 0 or less
            // matches none, and the root becomes current.
            if (entryId > 0 && node->Item()->id == entryId && !select)
                select = node;
        }
    }
    root->setExpanded(true);
    QTreeWidgetItem* current = select ? select : root;
    tvData->setCurrentItem(current);
    tvData->scrollToItem(current);
    tvDataChange();
    btnHelp->hide();
}

void TFGet::tvDataChange()
{
    const TQz2Item* it = NodeItem(tvData->currentItem());
    // A node without an item gives 0, which also clears the ID of the node chosen before.
    chosenId_ = it ? it->id : 0;
    btnOk->setEnabled(chosenId_ > 0);
}

void TFGet::btnOkClick()
{
    // The double click gets here without the OK button, so its disabled state alone would not stop
    // an empty choice.
    if (chosenId_ <= 0)
        return;
    chosen_ = 1;
    accept();
}

void TFGet::btnHelpClick()
{
    // mode_ is 0 until one of the setup methods has run, and no help opens before that.
    if (mode_ == 1)
        App().ShowHelp("getvisu");
}

} // namespace qz
