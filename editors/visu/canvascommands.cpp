// The canvas popup's commands on the selected elements: the element
// clipboard, duplicate, delete, the linked page, stacking order, alignment
// and size, format, groups.
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/elementline.h"
#include "editors/visu/editorframe.h"
#include "editors/visu/formusergrp.h"
#include "editors/visu/formvisu.h"
#include "forms/controls.h"
#include "forms/pickers.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <map>
#include <unordered_map>

namespace qz {

namespace {

// The line types a paste accepts. Paste looks an ID up again long after it was copied, so the type
// is checked before the line's fields are read as an element's.
bool isElementType(int t)
{
    return t == visu::kSymbolLine || t == visu::kTextLine || t == visu::kBoxLine || t == visu::kCameraLine;
}

// The function field and the target page field of an element line.
std::pair<int, int> functionFields(int type)
{
    // Both numbers are field positions in the '|' line, and they differ by type because the lines
    // are laid out differently. Box lines take the default pair.
    switch (type) {
    case visu::kSymbolLine: return {7, 16};
    case visu::kTextLine: return {9, 21};
    case visu::kCameraLine: return {9, 12};
    default: return {9, 16};
    }
}

} // namespace

// Needs popItem with its export submenu and miNewItem to exist already, and has to run before
// connectCanvas, which connects the actions made here.
void TFVisu::buildCanvasMenus()
{
    auto action = [this](const char* name) { return visu::NewMenuAction(this, name); };
    auto submenu = [this](const char* name) {
        QMenu* m = popItem->addMenu(QString());
        MarkControl(m->menuAction(), name, CtrlKind::MenuItem);
        return m;
    };
    // The export and "new" submenus exist; the other entries go before them.
    QAction* first = popItem->actions().isEmpty() ? nullptr : popItem->actions().first();
    QMenu staging;
    mnuCutItem = action("mnuCutItem");
    mnuCopyItem = action("mnuCopyItem");
    mnuPasteItem = action("mnuPasteItem");
    mnuDuplicateItem = action("mnuDuplicateItem");
    mnuDeleteItem = action("mnuDeleteItem");
    mnuGotoPage = action("mnuGotoPage");
    mnuDetail = action("mnuDetail");
    mnuGroup = action("mnuGroup");
    mnuUngroup = action("mnuUngroup");
    // Inserting each action before the same one keeps the order of the list. On an empty menu
    // first is null, and Qt then appends instead, which gives the same order.
    for (QAction* a : {mnuCutItem, mnuCopyItem, mnuPasteItem, mnuDuplicateItem, mnuDeleteItem})
        popItem->insertAction(first, a);
    popItem->insertSeparator(first);
    popItem->insertAction(first, mnuGotoPage);
    miZOrder = submenu("miZOrder");
    miAlign = submenu("miAlign");
    miSizeItem = submenu("miSizeItem");
    miFormat = submenu("miFormat");
    // addMenu has put each submenu at the end of popItem, behind the export entries. Taking its
    // action out and inserting it before first moves it up to the other element commands.
    for (QMenu* m : {miZOrder, miAlign, miSizeItem, miFormat}) {
        popItem->removeAction(m->menuAction());
        popItem->insertAction(first, m->menuAction());
    }
    popItem->insertAction(first, mnuGroup);
    popItem->insertAction(first, mnuUngroup);
    popItem->insertSeparator(first);
    popItem->addSeparator();
    popItem->addAction(mnuDetail);
    mnuCutItem->setShortcut(QKeySequence("Ctrl+X"));
    mnuCopyItem->setShortcut(QKeySequence("Ctrl+C"));
    mnuPasteItem->setShortcut(QKeySequence("Ctrl+V"));
    mnuDuplicateItem->setShortcut(QKeySequence("Ctrl+D"));
    mnuDeleteItem->setShortcut(QKeySequence(Qt::Key_Delete));
    mnuDetail->setShortcut(QKeySequence("Ctrl+E"));
    // Shown beside the entries; the canvas's own key handler acts on them.
    for (QAction* a : {mnuCutItem, mnuCopyItem, mnuPasteItem, mnuDuplicateItem, mnuDeleteItem, mnuDetail})
        a->setShortcutContext(Qt::WidgetShortcut);

    mnuZOrder1 = action("mnuZOrder1");
    mnuZOrder2 = action("mnuZOrder2");
    mnuZOrder3 = action("mnuZOrder3");
    mnuZOrder4 = action("mnuZOrder4");
    miZOrder->addActions({mnuZOrder1, mnuZOrder2, mnuZOrder3, mnuZOrder4});
    mnuAlign1 = action("mnuAlign1");
    mnuAlign2 = action("mnuAlign2");
    mnuAlign3 = action("mnuAlign3");
    mnuAlign4 = action("mnuAlign4");
    mnuHCenter = action("mnuHCenter");
    mnuVCenter = action("mnuVCenter");
    miAlign->addActions({mnuAlign1, mnuAlign2, mnuAlign3, mnuAlign4});
    miAlign->addSeparator();
    miAlign->addActions({mnuHCenter, mnuVCenter});
    mnuSizeItem1 = action("mnuSizeItem1");
    mnuSizeItem2 = action("mnuSizeItem2");
    mnuSizeItem3 = action("mnuSizeItem3");
    miSizeItem->addActions({mnuSizeItem1, mnuSizeItem2, mnuSizeItem3});
    mnuFont = action("mnuFont");
    mnuFgCol = action("mnuFgCol");
    mnuBgCol = action("mnuBgCol");
    mnuBgColTrans = action("mnuBgColTrans");
    miFormat->addActions({mnuFont, mnuFgCol, mnuBgCol, mnuBgColTrans});
    // addMenu appends, so the place of this call decides where the submenu appears: after the
    // colour entries and before the border entry. Moving it changes the menu.
    miAlignText = miFormat->addMenu(QString());
    MarkControl(miAlignText->menuAction(), "miAlignText", CtrlKind::MenuItem);
    mnuALeft = action("mnuALeft");
    mnuACenter = action("mnuACenter");
    mnuARight = action("mnuARight");
    miAlignText->addActions({mnuALeft, mnuACenter, mnuARight});
    mnuBorder = action("mnuBorder");
    mnuUserGrp = action("mnuUserGrp");
    mnuStatIcon = action("mnuStatIcon");
    mnuDynIcon = action("mnuDynIcon");
    mnuDynText = action("mnuDynText");
    mnuDynBox = action("mnuDynBox");
    miFormat->addActions({mnuBorder, mnuUserGrp});
    miFormat->addSeparator();
    miFormat->addActions({mnuStatIcon, mnuDynIcon, mnuDynText, mnuDynBox});

    mnuNewText = action("mnuNewText");
    mnuNewIcon = action("mnuNewIcon");
    mnuNewBox = action("mnuNewBox");
    mnuNewCam = action("mnuNewCam");
    // As in popItem, the new entries go in front of what the submenu already holds, and a null
    // action makes Qt append them.
    QAction* import = miNewItem->actions().isEmpty() ? nullptr : miNewItem->actions().first();
    for (QAction* a : {mnuNewText, mnuNewIcon, mnuNewBox, mnuNewCam})
        miNewItem->insertAction(import, a);
    miNewItem->insertSeparator(import);
}

void TFVisu::connectCanvas()
{
    auto on = [this](QAction* a, auto f) { connect(a, &QAction::triggered, this, f); };
    on(mnuCutItem, [this] { mnuCutItemClick(1); });
    on(mnuCopyItem, [this] { mnuCutItemClick(2); });
    on(mnuPasteItem, [this] { mnuPasteItemClick(true); });
    on(mnuDuplicateItem, [this] { mnuDuplicateItemClick(); });
    on(mnuDeleteItem, [this] { mnuDeleteItemClick(); });
    on(mnuGotoPage, [this] { mnuGotoPageClick(); });
    on(mnuDetail, [this] { mnuDetailClick(); });
    on(mnuGroup, [this] { mnuGroupClick(); });
    on(mnuUngroup, [this] { mnuUngroupClick(); });
    // The four entries share two handlers: the first two move all the way, the last two by one
    // step. In each pair, 1 moves towards the end of the element list and 2 towards its start.
    on(mnuZOrder1, [this] { mnuZOrderAllClick(1); });
    on(mnuZOrder2, [this] { mnuZOrderAllClick(2); });
    on(mnuZOrder3, [this] { mnuZOrderOneClick(1); });
    on(mnuZOrder4, [this] { mnuZOrderOneClick(2); });
    int tag = 0;
    // tag is raised before the connection is made and captured by value, so the four lambdas keep
    // 1, 2, 3 and 4. A capture by reference would outlive the local variable. The order of the
    // list therefore defines the tag, and the tool buttons below must be listed in the same order
    // as the menu entries.
    for (QAction* a : {mnuAlign1, mnuAlign2, mnuAlign3, mnuAlign4}) {
        ++tag;
        on(a, [this, tag] { mnuAlignClick(tag); });
    }
    tag = 0;
    for (QToolButton* b : {tbAlign1, tbAlign2, tbAlign3, tbAlign4}) {
        ++tag;
        connect(b, &QToolButton::clicked, this, [this, tag] { mnuAlignClick(tag); });
    }
    tag = 0;
    for (QAction* a : {mnuSizeItem1, mnuSizeItem2, mnuSizeItem3}) {
        ++tag;
        on(a, [this, tag] { mnuSizeItemClick(tag); });
    }
    tag = 0;
    for (QToolButton* b : {tbSize1, tbSize2, tbSize3}) {
        ++tag;
        connect(b, &QToolButton::clicked, this, [this, tag] { mnuSizeItemClick(tag); });
    }
    on(mnuHCenter, [this] { mnuHCenterClick(); });
    on(mnuVCenter, [this] { mnuVCenterClick(); });
    on(mnuFont, [this] { mnuFontClick(); });
    on(mnuFgCol, [this] { mnuFgColClick(); });
    on(mnuBgCol, [this] { mnuBgColClick(); });
    on(mnuBgColTrans, [this] { mnuBgColTransClick(); });
    on(mnuALeft, [this] { mnuALeftClick(1); });
    on(mnuACenter, [this] { mnuALeftClick(2); });
    on(mnuARight, [this] { mnuALeftClick(3); });
    on(mnuBorder, [this] { mnuBorderClick(); });
    on(mnuUserGrp, [this] { mnuUserGrpClick(); });
    on(mnuStatIcon, [this] { mnuStatIconClick(); });
    on(mnuDynIcon, [this] { mnuDynIconClick(); });
    on(mnuDynText, [this] { mnuDynTextClick(); });
    on(mnuDynBox, [this] { mnuDynBoxClick(); });
    // The new element goes to mouseDown_, the same point that copy and paste from the menu work
    // with.
    on(mnuNewText, [this] { NewTextElement(mouseDown_.x(), mouseDown_.y(), 120, 20, 0); });
    on(mnuNewIcon, [this] { NewSymbolElement(mouseDown_.x(), mouseDown_.y(), -1, -1); });
    on(mnuNewBox, [this] { NewBoxElement(mouseDown_.x(), mouseDown_.y(), 75, 75, 0); });
    on(mnuNewCam, [this] { NewCameraElement(mouseDown_.x(), mouseDown_.y()); });
    connect(tbEditItem, &QToolButton::clicked, this, [this] { EditCurrentElement(); });
    connect(tbUndo, &QToolButton::clicked, this, [this] { tbUndoClick(); });
    // The tool number passed to tbDsClick is the button's place in this list, from 1 for the
    // default tool to 5 for the camera.
    int tool = 0;
    for (QToolButton* b : {tbDsDefault, tbDsIcon, tbDsText, tbDsBox, tbDsCamera}) {
        ++tool;
        connect(b, &QToolButton::clicked, this, [this, tool] { tbDsClick(tool); });
    }
}

void TFVisu::popItemPopup(int kind)
{
    TQz2Project& p = Project();
    TQz2Visu& v = *visu_;
    // 0 means that there is no linked page; it stays so for an element without a stored line.
    int target = 0;
    if (kind == 1 && v.current && v.current->lineIndex > 0) {
        TokenDelimiterScope scope('|');
        const TQz2Line l(p.GetLine(v.current->lineIndex));
        const auto [fn, page] = functionFields(v.current->lineType);
        // The page field counts only while the function field is 1. A text line with 1 in field 9
        // and 42 in field 21 gives target 42; with another number in field 9 the 42 is ignored and
        // the command stays disabled.
        if (l.GetInt(fn) == 1)
            target = l.GetInt(page);
    }
    // The target travels in the action itself: mnuGotoPageClick reads it back from there and does
    // not look at the element again. It has to be set on every popup, or the entry would lead to
    // the page of an earlier element.
    mnuGotoPage->setData(target);
    const bool onElement = kind == 1 && v.current;
    for (QAction* a : {mnuCutItem, mnuCopyItem, mnuDuplicateItem, mnuDeleteItem})
        a->setEnabled(onElement);
    // Paste depends on the clipboard alone, so it is offered on an element as well as on the empty
    // page.
    mnuPasteItem->setEnabled(!elementClip_.empty());
    mnuGotoPage->setVisible(kind == 1);
    mnuGotoPage->setEnabled(target > 0);
    for (QMenu* m : {miZOrder, miAlign, miSizeItem, miFormat, miExport})
        m->menuAction()->setVisible(kind == 1);
    mnuUserGrp->setVisible(p.UserGroupsFlag);
    miNewItem->menuAction()->setVisible(kind == 2);
    mnuGroup->setVisible(kind == 1 && v.CanGroup());
    mnuUngroup->setVisible(kind == 1 && v.current && v.current->groupNumber > 0);
    // Export works on the selection, while cut, copy and delete above are enabled by the current
    // element.
    const bool selected = v.SelectedCount() > 0;
    for (QAction* a : {mnuExportItemsWithSym, mnuExportItems, mnuExportGlobalLib})
        a->setEnabled(selected);
}

// --- Clipboard --------------------------------------------------------------------------

void TFVisu::mnuCutItemClick(int tag)
{
    // Tag 1 cuts and 2 copies. Both store only the IDs of the selected elements; a cut leaves the
    // lines in place until they are pasted. Paste reads the lines afresh, so changes made in
    // between go into the copy, and an element deleted in between is left out.
    if (tag != 1 && tag != 2)
        return;
    TQz2Visu& v = *visu_;
    elementClip_.clear();
    clipSourcePage_ = v.pageId;
    elementClipMode_ = tag;
    // The reference is the top left corner of the element under the mouse, or the mouse position
    // when there is none. With an element at (100, 50) and a later menu paste at (130, 90), the
    // offset is (30, 40), so that element lands at the click and the others keep their distance
    // from it.
    const TQz2VisuItem* hit = v.HitTest(mouseDown_.x(), mouseDown_.y());
    clipReference_ = hit ? QPoint(hit->left, hit->top) : mouseDown_;
    for (const auto& e : v.elements)
        if (e->selected)
            elementClip_.push_back(e->id);
    // The clipboard was emptied above, so a cut or copy with nothing selected also drops what was
    // held before. Mode 0 goes with the empty clipboard.
    if (elementClip_.empty())
        elementClipMode_ = 0;
}

void TFVisu::mnuPasteItemClick(bool fromMenu)
{
    TQz2Project& p = Project();
    TQz2Visu& v = *visu_;
    if (elementClip_.empty() || v.pageId <= 0)
        return;
    // Only a paste from the menu follows the mouse. Otherwise a paste on the source page is
    // shifted by 5 in both directions, so that the copies do not cover their originals exactly,
    // and on another page the elements keep their coordinates.
    QPoint d = fromMenu ? mouseDown_ - clipReference_ : (v.pageId == clipSourcePage_ ? QPoint(5, 5) : QPoint(0, 0));
    v.ClearKeep();
    // Maps an old group number to the new one. The first element of group 7 draws a fresh number
    // and the next ones of group 7 reuse it, so the copies form a group of their own instead of
    // joining the old one.
    std::map<int, int> groups;
    TokenDelimiterScope scope('|');
    for (const int oldId : elementClip_) {
        // Only an element that is still one of this design's.
        const int at = p.IDIndex.FindID(oldId);
        if (at <= 0 || !isElementType(p.IDIndex.GetType(at)))
            continue;
        TQz2Line l(p.GetLine(at));
        // Field 3 of the element is the ID of its page, and field 3 of that page's 18001 line must
        // match client_. An element whose page is gone is skipped too.
        const int pageAt = p.IDIndex.FindTypeID(18001, l.GetInt(3));
        if (pageAt <= 0 || TQz2Line(p.GetLine(pageAt)).GetStr(3) != client_)
            continue;
        const int id = p.NewID();
        l.SetInt(2, id);
        l.SetInt(3, v.pageId);
        // Positions are stopped at 0 one by one, so a paste close to the edge can push elements
        // together: lefts of 10 and 60 with an offset of -30 become 0 and 30.
        l.SetInt(5, std::max(0, l.GetInt(5) + d.x()));
        l.SetInt(6, std::max(0, l.GetInt(6) + d.y()));
        // The position of the group field depends on the line, so it is asked for; the layer is
        // the field right after it. The copy goes to the layer that is current now, not to the one
        // of its source.
        const int g = TQz2Project::GetVisuTargetField(p.GetLine(at));
        int group = 0;
        if (const int old = l.GetInt(g); old > 0) {
            auto it = groups.find(old);
            if (it == groups.end())
                it = groups.emplace(old, p.NewUID()).first;
            group = it->second;
        }
        l.PadTo(g + 1, "");
        l.SetInt(g, group);
        l.SetInt(g + 1, v.currentLayer);
        const int index = p.AddLine(l.GetText(), true);
        // The commands have to be copied before a cut deletes those of the old ID below.
        p.CopyCommandsEx(oldId, id, -1, -1, 18004, 3, v.pageId);
        v.AddKeep(id);
        undo_->PushUndoLine(index, {});
        // The source of a cut goes only after its copy is stored, so an element skipped above is
        // not lost. at was looked up before AddLine, and this step relies on that call leaving the
        // numbers of existing lines alone. The undo entry comes before the deletion, while the
        // line is still there to be recorded.
        if (elementClipMode_ == 1) {
            undo_->PushRestore(at);
            p.DeleteLineMarked(at);
            p.DeleteCommandsOf(oldId);
        }
    }
    // After a cut the sources are gone, so it can be pasted once. A copy stays in the clipboard,
    // and each further paste makes new IDs and new groups.
    if (elementClipMode_ == 1) {
        elementClip_.clear();
        elementClipMode_ = 0;
    }
    ReloadPage(0);
}

void TFVisu::mnuDuplicateItemClick()
{
    TQz2Project& p = Project();
    TQz2Visu& v = *visu_;
    // Works on the current element only, whatever else is selected, and leaves the clipboard
    // untouched.
    if (!v.current || v.current->lineIndex <= 0)
        return;
    const int oldId = v.current->id;
    TokenDelimiterScope scope('|');
    // raw may refer to the project's own storage, so its last use has to come before AddLine,
    // which can move that storage. The changes are made in l.
    const std::string& raw = p.GetLine(v.current->lineIndex);
    TQz2Line l(raw);
    const int id = p.NewID();
    l.SetInt(2, id);
    // The duplicate sits 10 to the right and 10 down, so an element at (100, 50) gives one at
    // (110, 60). Page and layer stay those of the original.
    l.SetInt(5, l.GetInt(5) + 10);
    l.SetInt(6, l.GetInt(6) + 10);
    const int g = TQz2Project::GetVisuTargetField(raw);
    l.PadTo(g, "");
    // The duplicate belongs to no group, even when the original does; paste gives its copies a new
    // group instead.
    l.SetInt(g, 0);
    const int index = p.AddLine(l.GetText(), true);
    p.CopyCommands(oldId, id);
    undo_->PushUndoLine(index, {});
    v.KeepOnly(id);
    ReloadPage(id);
}

void TFVisu::mnuDeleteItemClick()
{
    TQz2Visu& v = *visu_;
    // The question is asked only when something is selected, and a refusal leaves everything as it
    // is.
    if (v.SelectedCount() == 0 || !App().AskYesNo("msg.delete_visu"))
        return;
    // The line numbers are collected first, so that the element list is not being walked while its
    // lines are deleted.
    std::vector<int> lines;
    for (const auto& e : v.elements)
        if (e->selected)
            lines.push_back(e->lineIndex);
    for (const int index : lines)
        DeleteElementLine(index, true);
    // The current element may be among the deleted ones, and the alignment commands take
    // currentElementId_ as their reference, so both members go back to none before the reload.
    currentElementId_ = 0;
    currentElementIndex_ = -1;
    ReloadPage(0);
}

void TFVisu::mnuGotoPageClick()
{
    const int tag = mnuGotoPage->data().toInt();
    if (tag < 1)
        return;
    // Looks through the whole tree, closed branches included, and skips nodes without an item. A
    // page that is not in the tree leaves the current node as it is.
    for (QTreeWidgetItemIterator it(tvData); *it; ++it) {
        const TQz2Item* item = NodeItem(*it);
        if (item && item->id == tag) {
            tvData->setCurrentItem(*it);
            tvData->scrollToItem(*it);
            return;
        }
    }
}

// --- Stacking order ------------------------------------------------------------------------

// The page's element lines are the element list, in line order: the
// nearest candidate after or before a line is its neighbour in the list.
// With the current element selected, the other selected elements go with
// it and keep their order among themselves.
namespace {

std::vector<size_t> movingElements(const TQz2Visu& v)
{
    std::vector<size_t> out;
    // An unselected current element moves alone: with A and B selected and C current, only C
    // moves. If C is selected as well, all three do. Without a current element the result is
    // empty.
    const bool withSelection = v.current && v.current->selected;
    for (size_t k = 0; k < v.elements.size(); ++k)
        if (v.elements[k].get() == v.current || (withSelection && v.elements[k]->selected))
            out.push_back(k);
    return out;
}

} // namespace

void TFVisu::mnuZOrderAllClick(int tag)
{
    TQz2Visu& v = *visu_;
    if (!v.current || (tag != 1 && tag != 2))
        return;
    // The ID is kept because it, and not the element pointer, names the element to the reload at
    // the end.
    const int id = v.current->id;
    const std::vector<size_t> moving = movingElements(v);
    // places holds the line numbers that the page's elements occupy. These slots stay the same;
    // only the contents change places, so lines between them that belong to something else are not
    // touched.
    std::vector<int> places;
    std::vector<char> moves(v.elements.size(), 0);
    for (const size_t k : moving)
        moves[k] = 1;
    for (const auto& e : v.elements)
        places.push_back(e->lineIndex);
    // The new order of the lines: the others, then the moving ones (or the
    // other way round), each group in its old order.
    std::vector<int> order;
    // Two passes over the list, one for each group. For elements A B C D with B moving, tag 1
    // takes A C D first and then B; tag 2 takes B first and then A C D.
    for (const bool second : {false, true})
        for (size_t k = 0; k < places.size(); ++k)
            if ((moves[k] != 0) == (tag == 1 ? second : !second))
                order.push_back(places[k]);
    // Without a change, for example when the element is already at the end, no undo entry is made.
    if (order != places) {
        undo_->PushReorder(places);
        // Swap each line into its place; where[line] follows the lines as they move.
        TQz2Project& p = Project();
        // now names each slot's content by its original line number, and where is the reverse
        // lookup. With slots 10 20 30 40 and the wanted order 10 30 40 20, the loop swaps slots 20
        // and 30, then 30 and 40. Both have to be updated after each swap, or the next lookup
        // would find the slot a line has already left.
        std::unordered_map<int, size_t> where;
        std::vector<int> now = places;
        for (size_t k = 0; k < now.size(); ++k)
            where[now[k]] = k;
        for (size_t k = 0; k < order.size(); ++k) {
            const int wanted = order[k];
            const size_t at = where[wanted];
            if (at == k)
                continue;
            // SwapLines gets the slots, not the original numbers in now. Slots before k are final,
            // so at is greater than k here.
            p.SwapLines(places[k], places[at]);
            std::swap(now[k], now[at]);
            where[now[at]] = at;
            where[now[k]] = k;
        }
    }
    v.KeepOnly(id);
    ReloadPage(id);
}

void TFVisu::mnuZOrderOneClick(int tag)
{
    TQz2Visu& v = *visu_;
    if (!v.current || (tag != 1 && tag != 2))
        return;
    const int id = v.current->id;
    const std::vector<size_t> moving = movingElements(v);
    std::vector<int> places;
    for (const auto& e : v.elements)
        places.push_back(e->lineIndex);
    std::vector<char> moves(v.elements.size(), 0);
    for (const size_t k : moving)
        moves[k] = 1;
    // One step past the nearest element that does not move with them.
    std::vector<std::pair<int, int>> swaps;
    // Walks from the end so that a block moves together. With A and B moving in A B C D, B passes
    // C first and then A passes C, giving C A B D. Walking from the start would meet B again after
    // its swap and carry it on to the end.
    if (tag == 1) {
        for (size_t k = places.size(); k-- > 0;)
            if (moves[k] && k + 1 < places.size() && !moves[k + 1]) {
                swaps.emplace_back(places[k], places[k + 1]);
                std::swap(moves[k], moves[k + 1]);
            }
    } else {
        // The mirror case walks from the start: with C and D moving in A B C D, each passes B and
        // the result is A C D B. A moving element already at the start stays there, and those
        // directly behind it stay too.
        for (size_t k = 0; k < places.size(); ++k)
            if (moves[k] && k > 0 && !moves[k - 1]) {
                swaps.emplace_back(places[k], places[k - 1]);
                std::swap(moves[k], moves[k - 1]);
            }
    }
    // The swaps were only noted so far, so the old order can be recorded before the first one is
    // carried out. They must run in the noted order, since each pair assumes the swaps before it.
    if (!swaps.empty()) {
        undo_->PushReorder(places);
        for (const auto& [x, y] : swaps)
            Project().SwapLines(x, y);
    }
    v.KeepOnly(id);
    ReloadPage(id);
}

// --- Geometry and format ----------------------------------------------------------------------

void TFVisu::mnuAlignClick(int tag)
{
    // The geometry and format commands leave the change to visu_ and then show the canvas, without
    // the page reload that paste and reordering need. The current element is handed over as the
    // reference of the selection.
    visu_->AlignSelection(tag, currentElementId_);
    ShowCanvas();
}

void TFVisu::mnuSizeItemClick(int tag)
{
    visu_->SameSize(tag, currentElementId_);
    ShowCanvas();
}

void TFVisu::mnuHCenterClick()
{
    // The last argument is the direction: 1 here for horizontal, 2 in mnuVCenterClick for
    // vertical.
    visu_->CenterSelection(currentElementId_, 1);
    ShowCanvas();
}

void TFVisu::mnuVCenterClick()
{
    visu_->CenterSelection(currentElementId_, 2);
    ShowCanvas();
}

namespace {

// A look picker of the design: the chosen ID, 0 for none.
int pickLook(QWidget* owner, TPickerName name, int design)
{
    // The vector carries values both ways: the picker gets the design in the second place and
    // leaves its choice in the first. A cancelled picker gives 0, and the callers act only on an
    // ID above 0, so the selection then keeps its look.
    std::vector<int> values{0, design};
    if (!Picker(name)(owner, values) || values.empty())
        return 0;
    return values[0];
}

} // namespace

void TFVisu::mnuFontClick()
{
    if (const int id = pickLook(this, picker::kFont, design_); id > 0) {
        visu_->SetSelectionFont(id);
        ShowCanvas();
    }
}

// The colour dialog offers the project's custom colours and keeps what the
// user made of them once a colour is taken.
static bool chooseWithCustomColours(uint32_t& color)
{
    LoadCustomColors(Project());
    if (!CurrentUi().ChooseColor(color))
        return false;
    SaveCustomColors(Project());
    return true;
}

void TFVisu::mnuBgColClick()
{
    uint32_t color = 0;
    if (!chooseWithCustomColours(color))
        return;
    // The mask keeps the lower 24 bits, so 0xFF112233 becomes 0x112233. A chosen colour is thus
    // between 0 and 0xFFFFFF and cannot be mistaken for the -1 that mnuBgColTransClick passes for
    // transparent.
    visu_->SetSelectionBackColor(ClampNonNegative(int(color & 0xFFFFFF)));
    ShowCanvas();
}

void TFVisu::mnuBgColTransClick()
{
    visu_->SetSelectionBackColor(-1);
    ShowCanvas();
}

void TFVisu::mnuFgColClick()
{
    uint32_t color = 0;
    if (!chooseWithCustomColours(color))
        return;
    visu_->SetSelectionForeColor(ClampNonNegative(int(color & 0xFFFFFF)));
    ShowCanvas();
}

void TFVisu::mnuALeftClick(int tag)
{
    // The tag is 1 for left, 2 for centre and 3 for right, as set in connectCanvas.
    visu_->SetSelectionTextAlign(tag);
    ShowCanvas();
}

void TFVisu::mnuBorderClick()
{
    std::string value = "0";
    if (!CurrentUi().InputQuery(App().GetText("visu", "msg_border"), App().GetText("visu", "msg_border_txt"), value))
        return;
    // Spaces around the number are dropped, and text that ParseInt does not accept counts as 0.
    // Only a cancelled query leaves the borders as they were.
    visu_->SetSelectionBorder(ParseInt(Trim(value)).value_or(0));
    ShowCanvas();
}

void TFVisu::mnuUserGrpClick()
{
    // The dialog gets the counters together with the number of selected elements, so that a count
    // can be set against the whole: 3 of 3 differs from 1 of 3.
    std::array<int, 16> counters{};
    visu_->GetSelectionGroups(counters);
    TFUserGrp f(this);
    f.Setup(counters, visu_->SelectedCount());
    CurrentUi().ShowModal(f);
    if (f.Confirmed())
        visu_->SetSelectionGroups(f.States());
}

void TFVisu::mnuStatIconClick()
{
    if (const int id = pickLook(this, picker::kIcon, design_); id > 0) {
        // The first argument picks the kind of icon: 0 for the static one, 1 for the dynamic one
        // in mnuDynIconClick.
        visu_->SetSelectionIcon(0, id);
        ShowCanvas();
    }
}

void TFVisu::mnuDynIconClick()
{
    if (const int id = pickLook(this, picker::kDynamicIcon, design_); id > 0) {
        visu_->SetSelectionIcon(1, id);
        ShowCanvas();
    }
}

void TFVisu::mnuDynTextClick()
{
    if (const int id = pickLook(this, picker::kDynamicText, design_); id > 0) {
        visu_->SetSelectionDynText(id);
        ShowCanvas();
    }
}

void TFVisu::mnuDynBoxClick()
{
    if (const int id = pickLook(this, picker::kDynamicBox, design_); id > 0) {
        visu_->SetSelectionDynBox(id);
        ShowCanvas();
    }
}

void TFVisu::mnuGroupClick()
{
    visu_->GroupSelection();
    // The controls are refreshed because the selection's group state has changed; ungrouping shows
    // the canvas again as well.
    UpdateControls();
}

void TFVisu::mnuUngroupClick()
{
    visu_->UngroupSelection();
    ShowCanvas();
    UpdateControls();
}

void TFVisu::mnuDetailClick()
{
    // One menu entry serves both popups: on an element it opens that element's editor, elsewhere
    // it does the same as the detail button.
    if (popupKind_ == 1)
        EditCurrentElement();
    else
        tbDetailClick();
}

} // namespace qz
