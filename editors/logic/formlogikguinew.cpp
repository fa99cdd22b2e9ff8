// The new elements of the logic editor: boxes, texts and blocks, the block
// menu, the most-used blocks and the element library with its drops.
#include "editors/logic/formlogikgui.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/formlogikguitext.h"
#include "forms/treehelpers.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace qz {

namespace {

// A catalogue entry without a name stands for itself and shows its Folder text; a named one
// belongs to the group in Folder.
std::string blockName(const TLogikGatter& g) { return g.Name.empty() ? g.Folder : g.Name; }

// Input and output box lines share this layout and differ in the type number. Type 20107, id 31,
// page 4 at 10, 10 gives the fields 20107, 31, 4, 0, caption, 10, 10, 0.
std::string boxLine(int type, int id, int pageId, const std::string& caption, int x, int y)
{
    TQz2Line l;
    l.AddInt(type);
    l.AddInt(id);
    l.AddInt(pageId);
    l.AddInt(0);
    l.AddStr(caption);
    l.AddInt(x);
    l.AddInt(y);
    l.AddInt(0);
    return l.GetText();
}

// Library order: the folders directly below the root keep theirs; items
// before folders; folders by caption; items by kind, then by caption.
int compareLibraryNodes(const QTreeWidgetItem* a, const QTreeWidgetItem* b, bool belowRoot)
{
    // Folders are created without kind data, and an unset role reads as 0, so kind 0 marks a
    // folder.
    const int ka = a->data(0, kToolWinKindRole).toInt(), kb = b->data(0, kToolWinKindRole).toInt();
    const bool fa = ka == 0, fb = kb == 0;
    // Below the root, folders compare as equal, which keeps their order because sortLibrary uses a
    // stable sort.
    if (fa && fb)
        return belowRoot ? 0 : a->text(0).compare(b->text(0), Qt::CaseInsensitive);
    if (fa != fb)
        return fa ? 1 : -1;
    if (ka != kb)
        return ka < kb ? -1 : 1;
    return a->text(0).compare(b->text(0), Qt::CaseInsensitive);
}

void sortLibrary(QTreeWidgetItem* node)
{
    // Taken children have no parent any more: say where they stood.
    const bool belowRoot = node->parent() == nullptr;
    QList<QTreeWidgetItem*> children = node->takeChildren();
    std::stable_sort(children.begin(), children.end(), [belowRoot](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return compareLibraryNodes(a, b, belowRoot) < 0;
    });
    // The children go back in before the recursion: a detached child has no parent and would be
    // taken for the root, leaving the folders in it unsorted.
    node->addChildren(children);
    for (QTreeWidgetItem* c : children)
        sortLibrary(c);
}

} // namespace

// PlaceAtPoint is good for one item: it is cleared on use, so the next item goes to the default
// spot again. That spot lies 10 units inside the visible part; scrolled to 200 across and 0 down,
// it is 210, 10.
void TFLogikGui::placingPoint(int& x, int& y)
{
    if (PlaceAtPoint) {
        x = Model->DownX;
        y = Model->DownY;
        PlaceAtPoint = false;
        return;
    }
    x = ScrollBox1->horizontalScrollBar()->value() + 10;
    y = ScrollBox1->verticalScrollBar()->value() + 10;
}

int TFLogikGui::AddInputBoxLine(int id, int pageId, const std::string& caption, int x, int y)
{
    return Project().AddLine(boxLine(20107, id, pageId, caption, x, y), true);
}

int TFLogikGui::AddOutputBoxLine(int id, int pageId, const std::string& caption, int x, int y)
{
    return Project().AddLine(boxLine(20109, id, pageId, caption, x, y), true);
}

// Callers clear the selection and set captions and pins first, so the new item ends up as the one
// selected. Ownership passes to the model with the move, which is why the item is prepared through
// the pointer before it.
void TFLogikGui::afterAddItem(std::unique_ptr<TGuiDrawItem> item)
{
    TGuiDrawItem* it = item.get();
    it->Selected = true;
    it->SetFont(Font);
    WithCanvas([&](LogicCanvas& c) {
        it->Fit(c);
        Model->AddItem(std::move(item));
        Model->Refresh(c, true);
    });
}

void TFLogikGui::newBox(bool input)
{
    if (PageID <= 0)
        return;
    int x, y;
    placingPoint(x, y);
    const int id = Project().NewID();
    const std::string caption = (input ? msgIbText_ : msgObText_) + " (ID:" + std::to_string(id) + ")";
    // The line is added before the drawn item is made, because the item needs its index. Both
    // carry the same id and position.
    const int line = input ? AddInputBoxLine(id, PageID, caption, x, y) : AddOutputBoxLine(id, PageID, caption, x, y);
    Model->ClearSelection();
    auto it = std::make_unique<TGuiDrawItem>(input ? ikInputBox : ikOutputBox, id, x, y, 0, 0, PictureWidth,
                                             PictureHeight);
    it->SetLineIndex(line);
    it->SetIcon(Model->Icons[input ? 6 : 8]);
    it->SetCaptions({caption});
    afterAddItem(std::move(it));
}

void TFLogikGui::mnuInputBoxClick() { newBox(true); }
void TFLogikGui::mnuOutputBoxNewClick() { newBox(false); }

void TFLogikGui::mnuTextClick()
{
    if (PageID <= 0)
        return;
    int x = 10, y = 10;
    if (PlaceAtPoint) {
        x = Model->DownX;
        y = Model->DownY;
        PlaceAtPoint = false;
    }
    TQz2Project& p = Project();
    const int id = p.NewID();
    // The text dialog loads from a project line, so one with an empty caption is added beforehand
    // and deleted again on cancel. The selection is cleared after acceptance, so a cancel leaves
    // it alone.
    const int line = p.AddLine(FormatText("%d|%d|%d|0||%d|%d|0", FormatArgs(20106, id, PageID, x, y)), false);
    TFLogikGuiText dlg(this);
    dlg.LoadLine(line);
    CurrentUi().ShowModal(dlg);
    if (!dlg.Ok) {
        p.DeleteLine(line, false);
        return;
    }
    p.SetLine(line, dlg.BuildLine());
    Model->ClearSelection();
    auto it = std::make_unique<TGuiDrawItem>(ikText, id, x, y, 0, 0, PictureWidth, PictureHeight);
    it->SetLineIndex(line);
    it->SetCaptions(SplitTextLines(dlg.GetText()));
    afterAddItem(std::move(it));
}

void TFLogikGui::AddBlock(int index)
{
    TQz2App& app = App();
    if (PageID <= 0 || index < 0 || index >= app.GateCount())
        return;
    TLogikGatter& g = app.Gates[size_t(index)];
    // LastBlock and UseCount feed BuildNewItemMenu: the last block leads its block entries, the
    // counts order the rest.
    LastBlock = index;
    ++g.UseCount;
    TQz2Project& p = Project();
    const int id = p.NewID();
    const int uid = g.UidFlag >= 1 ? p.NewUID() : 0;
    // The larger of the two output counts decides: 2 named and 3 command outputs give 3 pins.
    const int outputs = std::max(g.NamedOutputCount, g.CommandOutputCount);
    int x, y;
    placingPoint(x, y);
    const std::string caption = "Baustein (ID:" + std::to_string(id) + ")";
    TQz2Line l;
    l.AddInt(20101);
    l.AddInt(id);
    l.AddInt(PageID);
    l.AddInt(0);
    l.AddStr(caption);
    l.AddInt(x);
    l.AddInt(y);
    l.AddInt(g.ID);
    l.AddInt(uid);
    l.AddInt(0);
    // Fields 11 and 12 are the interval switch and the interval that TFLoguiBox edits; as 0 they
    // start the block with the interval off.
    l.AddInt(0);
    l.AddInt(0);
    const int line = p.AddLine(l.GetText(), true);
    Model->ClearSelection();
    auto it = std::make_unique<TGuiDrawItem>(ikBlock, id, x, y, g.InputCount, outputs, PictureWidth, PictureHeight);
    it->SetLineIndex(line);
    it->GateID = g.ID;
    it->SetCaptions({caption, blockName(g)});
    for (int k = 0; k < g.InputCount && k < int(g.Inputs.size()); ++k)
        it->SetInput(k, g.Inputs[size_t(k)].Name, g.Inputs[size_t(k)].Default, g.Inputs[size_t(k)].ValueKind);
    for (int k = 0; k < outputs; ++k) {
        const TLogikGatterOutput* o = k < int(g.Outputs.size()) ? &g.Outputs[size_t(k)] : nullptr;
        if (o && !o->Name.empty())
            it->SetOutput(k, o->Name, o->Default, o->ValueKind);
        else if (o && !o->CommandText.empty())
            it->SetOutput(k, o->CommandText, o->Default, o->ValueKind);
        else
            it->SetOutput(k, "????", "?", 0);
    }
    it->LoadIcon(ProgramFolder(), g.ID);
    afterAddItem(std::move(it));
}

void TFLogikGui::BuildBlockMenu()
{
    mnuLogic->clear();
    const TQz2App& app = App();
    // Entries without a name first in catalogue order, then by group and name.
    std::vector<int> order;
    for (int i = 0; i < app.GateCount(); ++i) {
        const TLogikGatter& g = app.Gates[size_t(i)];
        // Insertion sort: an entry goes before the first one it must precede, otherwise to the
        // end, so entries that compare equal keep catalogue order.
        auto at = order.begin();
        for (; at != order.end(); ++at) {
            const TLogikGatter& e = app.Gates[size_t(*at)];
            if ((g.Folder < e.Folder && !g.Name.empty() && !e.Name.empty()) || (g.Name.empty() && !e.Name.empty())
                || (g.Folder == e.Folder && g.Name < e.Name))
                break;
        }
        order.insert(at, i);
    }
    auto blockAction = [this](QMenu* m, const std::string& caption, int index) {
        QAction* a = m->addAction(ToQ(caption));
        a->setData(index);
        connect(a, &QAction::triggered, this, [this, index] { AddBlock(index); });
        return a;
    };
    for (int i : order) {
        const TLogikGatter& g = app.Gates[size_t(i)];
        QMenu* group = nullptr;
        // The first named entry of a group creates the submenu and later ones find it by caption.
        // An unnamed entry with the same text has no menu and is not mistaken for the group.
        for (QAction* a : mnuLogic->actions())
            if (a->menu() && FromQ(a->text()) == g.Folder)
                group = a->menu();
        if (group) {
            blockAction(group, g.Name, i);
            continue;
        }
        if (g.Name.empty()) {
            blockAction(mnuLogic, g.Folder, i);
            continue;
        }
        // A group item that gets a name under it becomes a submenu.
        group = mnuLogic->addMenu(ToQ(g.Folder));
        blockAction(group, g.Name, i);
    }
}

void TFLogikGui::BuildNewItemMenu()
{
    QList<QAction*> all = pmNewItem->actions();
    // The first FixedNewItems actions are permanent and must stay in front; what follows them is
    // rebuilt on each call. A submenu's action belongs to its menu, so it is removed but not
    // deleted.
    for (int k = int(all.size()) - 1; k >= FixedNewItems; --k) {
        pmNewItem->removeAction(all[k]);
        if (!all[k]->menu())
            all[k]->deleteLater();
    }
    // PlaceAtPoint has to be set before this call, otherwise the paste entry stays hidden.
    mnuPasteIn->setVisible(Model->HasClipboard() && PlaceAtPoint);
    const TQz2App& app = App();
    std::vector<int> used; // by use count descending; equal counts: later entry first
    for (int i = 0; i < app.GateCount(); ++i) {
        const int n = app.Gates[size_t(i)].UseCount;
        if (n <= 0)
            continue;
        // Counts of 3, 5 and 3 for entries 0, 1 and 2 give the order 1, 2, 0: entry 2 stops at
        // entry 0 because an equal count also meets the test.
        auto at = std::find_if(used.begin(), used.end(), [&](int e) { return app.Gates[size_t(e)].UseCount <= n; });
        used.insert(at, i);
    }
    const bool last = LastBlock >= 0 && LastBlock < app.GateCount() && app.Gates[size_t(LastBlock)].UseCount > 0;
    if (!last && used.empty())
        return;
    pmNewItem->addSeparator();
    if (last) {
        QAction* a = pmNewItem->addAction(ToQ(blockName(app.Gates[size_t(LastBlock)]) + " " + msgLastAction_));
        a->setObjectName("mnuLastBlock");
        a->setShortcut(QKeySequence(Qt::Key_F3));
        // Binds F3 to the menu widget, so that the key does not act across the whole window.
        a->setShortcutContext(Qt::WidgetShortcut);
        // A copy, so that the entry keeps inserting the block its caption names even after
        // LastBlock has moved on.
        const int index = LastBlock;
        connect(a, &QAction::triggered, this, [this, index] { AddBlock(index); });
    }
    for (int i : used) {
        // The separator counts as an action too, so the six places hold the separator, the last
        // block and four more, or five more when there is no last block.
        if (int(pmNewItem->actions().size()) >= FixedNewItems + 6)
            break;
        if (last && i == LastBlock)
            continue;
        QAction* a = pmNewItem->addAction(ToQ(blockName(app.Gates[size_t(i)])));
        connect(a, &QAction::triggered, this, [this, i] { AddBlock(i); });
    }
}

int TFLogikGui::GetBlockIconIndex(int iconId)
{
    for (const auto& [id, index] : IconCache)
        if (id == iconId)
            return index;
    const std::string path = RealPath("dat\\xlogic\\ico" + std::to_string(iconId) + ".ico");
    QImage img;
    // A failed load is not cached and is tried again at the next call. BuildElementTree takes -1
    // as an entry without a picture.
    if (!FileExists(path) || !img.load(PathToQ(path)))
        return -1;
    LibIcons.push_back(QIcon(QPixmap::fromImage(img)));
    IconCache.emplace_back(iconId, int(LibIcons.size()) - 1);
    return int(LibIcons.size()) - 1;
}

void TFLogikGui::BuildElementTree()
{
    tvElements->clear();
    std::vector<std::string> f = SplitTokens(App().GetText("toolwin", "gle_root"), '|');
    // Seven captions are used: the root, two folders and four elements. Padding with empty ones
    // keeps f[6] valid when the text has fewer.
    f.resize(std::max<size_t>(f.size(), 7));
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    auto* root = new QTreeWidgetItem(tvElements, {ToQ(f[0])});
    root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    root->setFlags(root->flags() & ~Qt::ItemIsDragEnabled);
    auto folder = [&](QTreeWidgetItem* parent, const std::string& caption) {
        auto* n = new QTreeWidgetItem(parent, {ToQ(caption)});
        n->setIcon(0, folderIcon);
        n->setFlags(n->flags() & ~Qt::ItemIsDragEnabled);
        return n;
    };
    QTreeWidgetItem* elements = folder(root, f[1]);
    QTreeWidgetItem* blocks = folder(root, f[2]);
    auto entry = [&](QTreeWidgetItem* parent, const std::string& caption, int kind, int value, const QIcon& icon) {
        auto* n = new QTreeWidgetItem(parent, {ToQ(caption)});
        n->setData(0, kToolWinKindRole, kind);
        n->setData(0, kToolWinValueRole, value);
        if (!icon.isNull())
            n->setIcon(0, icon);
        return n;
    };
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_ArrowRight, QStyle::SP_ArrowLeft,
                                               QStyle::SP_FileDialogContentsView, QStyle::SP_DialogOpenButton};
    // Captions f[3] to f[6] go with kinds 2 to 5, the numbers DropElement switches on.
    for (int k = 0; k < 4; ++k)
        entry(elements, f[size_t(3 + k)], 2 + k, 0, style()->standardIcon(pictures[k]));
    const TQz2App& app = App();
    for (int i = 0; i < app.GateCount(); ++i) {
        const TLogikGatter& g = app.Gates[size_t(i)];
        const int icon = GetBlockIconIndex(g.ID);
        const QIcon picture = icon >= 0 ? LibIcons[size_t(icon)] : QIcon();
        if (g.Name.empty()) {
            // Kind 1 marks a block, with its catalogue index as the value that DropElement passes
            // to AddBlock. The tree therefore has to be rebuilt when the catalogue order changes.
            entry(blocks, g.Folder, 1, i, picture);
            continue;
        }
        QTreeWidgetItem* group = nullptr;
        for (int c = 0; c < blocks->childCount(); ++c)
            if (blocks->child(c)->data(0, kToolWinKindRole).toInt() == 0 && FromQ(blocks->child(c)->text(0)) == g.Folder)
                group = blocks->child(c);
        if (!group)
            group = folder(blocks, g.Folder);
        entry(group, g.Name, 1, i, picture);
    }
    sortLibrary(root);
    // Sorting takes the folders out of the tree, which would lose their expanded state, so
    // expanding comes last.
    root->setExpanded(true);
    elements->setExpanded(true);
    blocks->setExpanded(true);
}

bool TFLogikGui::DropElement(const QTreeWidgetItem* node, int x, int y)
{
    const int kind = node ? node->data(0, kToolWinKindRole).toInt() : 0;
    // Kind 0 covers folders and a null node. They are refused before PlaceAtPoint is set, so a
    // refused drop does not move the next new item.
    if (kind <= 0 || PageID <= 0)
        return false;
    // A drop reuses the menu handlers: its point is stored like a clicked one, and the flag makes
    // them place the new item there.
    PlaceAtPoint = true;
    Model->SetDownPoint(x, y);
    switch (kind) {
    case 1: AddBlock(node->data(0, kToolWinValueRole).toInt()); break;
    case 2: mnuInputBoxClick(); break;
    case 3: mnuOutputBoxNewClick(); break;
    case 4: mnuTextClick(); break;
    case 5: mnuImport->trigger(); break;
    default: break;
    }
    ScrollBox1->setFocus();
    return true;
}

} // namespace qz
