/*
 * Query items are edited by the inherited menu editor, and this code converts lines where they
 * enter and leave it. The entry object travels beside the held item in entry_: LoadItem fills it
 * from the stored line, the picker changes it, and ItemLine puts it back. AdjustEnabling decides
 * from the selected node and its first child which entries may be added, pasted or imported there.
 */
#include "editors/clientpages/formquery.h"

#include "core/line/qz2line.h"
#include "core/menu/zjqry.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/queryentry.h"
#include "editors/clientpages/querylines.h"
#include "editors/clientpages/queryrules.h"
#include "forms/controls.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/treehelpers.h"
#include "platform/ui.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

int queryImage(int kind) { return kind == menu::kPage ? 1 : 8; }

const TItemTreeTypes& queryTypes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every editor.
    static const TItemTreeTypes t = [] {
        TItemTreeTypes x;
        x.itemType = kQueryItemLine;
        x.templateType = kQueryTemplateLine;
        x.section = "query";
        x.helpKey = "query";
        // The position in kinds matters: AdjustEnabling pairs newEntries[k] with kinds[k].
        for (int k = 0; k < menu::kKindCount; ++k)
            x.kinds.push_back({k, menu::KindEntry(k)});
        x.pageKind = menu::kPage;
        x.image = queryImage;
        return x;
    }();
    return t;
}

} // namespace

TFQuery::TFQuery(QWidget* owner) : TFMenu(queryTypes(), kQueryCommandLine, kQueryCameraCommandLine, owner)
{
    MarkControl(this, "FQuery");
    lblCaption = NewControl<QLabel>(pnTop, "lblCaption", CtrlKind::Label);
    static_cast<QGridLayout*>(pnTop->layout())->addWidget(lblCaption, 1, 0);
    entryObject = new TQueryEntryObject(pnObj, nullptr);
    static_cast<QGridLayout*>(pnObj->layout())->addWidget(entryObject, 2, 0);
    // The sources and the entry object stand above the per-client texts.
    auto* v = static_cast<QVBoxLayout*>(tsTxt->layout());
    v->removeWidget(pnObj);
    v->insertWidget(1, pnObj);
    QWidget* chain[] = {btnSetText,   cbTextSrc,   editTextSrc,  btnTextSrc,
                        btnDelTxtSrc, cbIconSrc,   editIconSrc,  btnIconSrc,
                        btnDelIcoSrc, entryObject->editCObj, entryObject->btnCObj, entryObject->editFastCObjQuery};
    // setTabOrder links just two widgets, so the twelve are joined by eleven overlapping pairs.
    for (size_t k = 1; k < std::size(chain); ++k)
        setTabOrder(chain[k - 1], chain[k]);
    entryObject->onChanged = [this](int id) {
        // ItemLine reads entry_, so the new ID has to be in place before the store.
        entry_ = id;
        Store();
    };
    // No branch commands and no preview; moving has no keys.
    for (QAction* a : {mnuOut, mnuIn, mnuPreview})
        PopupMenu1->removeAction(a);
    mnuUp->setShortcut({});
    mnuDown->setShortcut({});
    ApplyFormTexts(this, Types().section); // the controls added here
}

menu::TMenuItem TFQuery::ReadItem(const std::string& line) const
{
    menu::TMenuItem item = menu::ReadMenuItem(QueryToMenuLayout(line));
    // Unlike the menu, a query item keeps its title modes whatever its kind.
    const TQz2Line raw(line);
    item.titleTextMode = raw.GetIntDef(8, 0);
    item.titleIconMode = raw.GetIntDef(9, 0);
    return item;
}

std::string TFQuery::ItemLine(const menu::TMenuItem& item) const
{
    TQz2Line l(menu::BuildMenuItemLine(item));
    // The entry object sits at field 20, behind these two, so positions 8 and 9 mean the same in
    // both layouts and can be set before the conversion.
    l.SetInt(8, item.titleTextMode);
    l.SetInt(9, item.titleIconMode);
    return MenuLayoutToQuery(l.GetText(), entry_);
}

bool TFQuery::ShowsCommands(int kind) const { return QueryShowsCommands(kind, Project().CommandsFlag); }

void TFQuery::LoadItem(const TQz2Item& node)
{
    // Read before the base class loads the item, so that ItemLine cannot join the new item with
    // the previous entry object.
    entry_ = TQz2Line(Project().GetLine(node.lineIndex)).GetIntDef(kQueryEntryField, 0);
    TFMenu::LoadItem(node);
    // Held() describes the new item only after the base class has loaded it.
    const bool item = Held().kind != menu::kPage;
    pnObj->setVisible(item);
    entryObject->Show(item ? entry_ : 0);
}

void TFQuery::ShowNoItem()
{
    entry_ = 0;
    TFMenu::ShowNoItem();
}

std::string TFQuery::NewItemLine(int kind, int parentId, int mask, int& newId)
{
    // A new item starts with entry object 0, not entry_, which belongs to the item selected so
    // far.
    return MenuLayoutToQuery(menu::NewMenuItemLine(Project(), kind, parentId, mask, newId), 0);
}

void TFQuery::ExportItem(int mode)
{
    if (const TQz2Item* it = SelectedItem())
        menu::ExportQuery(Project(), this, it->id, mode);
}

void TFQuery::ImportPackage()
{
    // Below the selected page, or a new top-level page on the root.
    const TQz2Item* it = SelectedItem();
    if (it && (it->extra != menu::kPage || it->id <= 0))
        return;
    // Without a selected item the import goes below ID 0; the tree is rebuilt only when the import
    // reports success.
    if (menu::ImportQueries(Project(), this, it ? it->id : 0))
        BuildTree();
}

// The first child's kind stands for all children, because a page holds either sub-pages or other
// items. The result is -1 without a selection or without a child that carries an item.
int TFQuery::firstChildKind() const
{
    const QTreeWidgetItem* node = SelectedNode();
    if (!node)
        return -1;
    for (int c = 0; c < node->childCount(); ++c)
        if (const TQz2Item* child = NodeItem(node->child(c)))
            return child->extra;
    return -1;
}

void TFQuery::AdjustEnabling()
{
    const QTreeWidgetItem* node = SelectedNode();
    const bool root = node && node == TreeRoot(tvData);
    const TQz2Item* it = SelectedItem();
    const int kind = it ? it->extra : -1;
    const int first = firstChildKind();
    const TQueryNewEntries allowed = QueryNewEntries(root, kind, first);
    const bool canNew = root || kind == menu::kPage;
    for (size_t k = 0; k < newEntries.size(); ++k) {
        const int entryKind = Types().kinds[k].kind;
        newEntries[k]->setEnabled(canNew && (entryKind == menu::kPage ? allowed.page : allowed.items));
    }
    mnuImport->setEnabled(canNew && allowed.page);
    for (QAction* a : miNewTemplate->actions()) {
        const int templateKind = a->property("qzKindOfTemplate").toInt();
        // A negative kind keeps its action enabled everywhere. An action without the property
        // reads as 0 and is judged as kind 0.
        a->setEnabled(templateKind < 0 || (canNew && QueryAcceptsChild(root, kind, first, templateKind)));
    }
    const TQz2Item* held = NodeItem(Clipboard().node);
    // This can only switch paste off, never on: it stays enabled if it was so before, an item is
    // held and the target accepts that item's kind.
    mnuPaste->setEnabled(mnuPaste->isEnabled() && held && QueryAcceptsChild(root, kind, first, held->extra));
}

int RunQueryEditor(QWidget* owner, bool pick, int id, bool& chosen)
{
    TFQuery f(owner);
    ShowToolBarControl(f.tbOk, pick);
    f.Setup(id);
    CurrentUi().ShowModal(f);
    chosen = f.Chosen();
    // The ID comes back even when OK did not close the editor, so a caller has to look at chosen
    // first.
    return f.GetSelectedId();
}

} // namespace qz
