/*
 * Imports exchange files into an editor's tree and keeps list rows in step with the project lines
 * they stand for. ImportIPFile reads and checks the file, lets the project create the lines, then
 * has AddImportedIPNodes show them. The list functions rest on one convention: the last non-empty
 * column of a row holds its line index, which ListRowLineIndex reads and MoveListRow needs for
 * swapping.
 */
#include "forms/iptree.h"

#include "core/app/qz2app.h"
#include "forms/treehelpers.h"
#include "core/line/qz2line.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QTreeWidget>

namespace qz {

// Returns true only if at least one item was imported. A cancelled file choice ends silently,
// while a read error or a wrong header is reported.
bool ImportIPFile(QWidget* owner, int editorKind, QTreeWidget* tree, int imageBus, int imageOther,
                  const std::string& header, const std::string& pattern, QTreeWidgetItem* current,
                  const TreeImageFn& image)
{
    QTreeWidgetItem* selected = tree ? tree->currentItem() : nullptr;
    FileDialogSpec spec;
    spec.folder = App().ExchangeFolder;
    // "*.abc" gives the extension "abc"; a pattern of another form is used unchanged.
    spec.defaultExt = pattern.size() > 2 && StartsWith(pattern, "*.") ? pattern.substr(2) : pattern;
    spec.filter = pattern + "|" + pattern + "|*.*|*.*";
    std::string path;
    if (!CurrentUi().OpenFile(spec, path))
        return false;
    std::string error;
    const auto data = ReadFile(path, FileKind::IpExchange, &error);
    if (!data) {
        CurrentUi().Message(MsgKind::Error, App().Title(), error);
        return false;
    }
    const std::vector<std::string> lines = SplitLines(*data);
    // Each editor takes only its own kind of file.
    if (lines.empty() || Trim(lines[0]) != header) {
        App().ShowMsg("ipexchange.msg_header");
        return false;
    }
    std::vector<TQz2Project::TImportItem> items;
    bool newFolder = false;
    std::string folder;
    if (!Project().ImportIPText(owner, editorKind, lines, imageBus, imageOther, items, newFolder, folder))
        return false;
    QTreeWidgetItem* node = AddImportedIPNodes(tree, current, editorKind, items, newFolder, folder, image);
    // With no node added, the selection from before the import is put back.
    if (!node && selected && tree) {
        tree->setCurrentItem(selected);
        tree->scrollToItem(selected);
    }
    return !items.empty();
}

QTreeWidgetItem* AddImportedIPNodes(QTreeWidget* tree, QTreeWidgetItem* current, int editorKind,
                                    const std::vector<TQz2Project::TImportItem>& items, bool newFolder,
                                    const std::string& importFolder, const TreeImageFn& image)
{
    // Without a tree or items nothing is added, not even the new folder.
    if (!tree || items.empty())
        return nullptr;
    auto icon = [&](int i) { return image && i >= 0 ? image(i) : QIcon(); };
    QTreeWidgetItem* folder = FolderOfNode(current ? current : TreeRoot(tree));
    if (!folder)
        folder = TreeRoot(tree);
    if (!folder)
        return nullptr;
    // The folder's caption is the last part of the import's folder path, so
    // the new node's own path stays one level deeper; no name, no folder.
    const size_t cut = importFolder.rfind('\\');
    const std::string name = cut == std::string::npos ? importFolder : importFolder.substr(cut + 1);
    QTreeWidgetItem* created = nullptr;
    // "A\B" creates a folder named "B", and the items then go into it instead of the current
    // folder.
    if (newFolder && !name.empty())
        folder = created = AddTreeNode(folder, name, nullptr, icon(1));
    QTreeWidgetItem* last = nullptr;
    auto& p = Project();
    for (const auto& it : items) {
        auto item = std::make_unique<TQz2Item>();
        item->id = it.id;
        item->lineIndex = it.lineIndex;
        item->lineType = editorKind;
        item->extra = 0;
        last = AddTreeNode(folder, it.name, std::move(item), icon(it.image));
        // The path in field 5 must match where the node now hangs, so it is rewritten from the
        // tree. An index of 0 or beyond the table is skipped.
        if (it.lineIndex > 0 && it.lineIndex < p.LineCount()) {
            TQz2Line l(p.Lines[size_t(it.lineIndex)]);
            l.SetStr(5, NodeFolderPathWith(folder, it.name));
            p.SetLine(it.lineIndex, l.GetText());
        }
    }
    QTreeWidgetItem* select = created ? created : last;
    if (select) {
        if (select->parent())
            select->parent()->setExpanded(true);
        tree->setCurrentItem(select);
        tree->scrollToItem(select);
    }
    return select;
}

void FillIPListRow(QTreeWidgetItem* row, int index)
{
    if (!row)
        return;
    const std::vector<std::string> texts = Project().GetIPListRowTexts(index);
    // Old texts must go first: a leftover in a higher column would later be read as the row's line
    // index.
    for (int c = row->columnCount() - 1; c >= 1; --c)
        row->setText(c, QString());
    // An unknown kind keeps its caption and gets only the index.
    if (texts.size() == 2) {
        row->setText(1, ToQ(texts[1]));
        return;
    }
    for (size_t c = 0; c < texts.size(); ++c)
        row->setText(int(c), ToQ(texts[c]));
}

// Expects at least two texts and uses only the first two, so the columns from 2 on are cleared to
// leave column 1 as the last filled one.
void FillCommandListRow(QTreeWidgetItem* row, int index)
{
    if (!row)
        return;
    const std::vector<std::string> texts = Project().GetCommandListRowTexts(index);
    for (int c = row->columnCount() - 1; c >= 2; --c)
        row->setText(c, QString());
    row->setText(0, ToQ(texts[0]));
    row->setText(1, ToQ(texts[1]));
}

// Searches from the right and gives -1 for a missing row, an empty one or a text that is no
// number. Column 0 is never taken for an index.
int ListRowLineIndex(const QTreeWidgetItem* row)
{
    if (!row)
        return -1;
    for (int c = row->columnCount() - 1; c >= 1; --c)
        if (!row->text(c).isEmpty())
            return ParseInt(FromQ(row->text(c))).value_or(-1);
    return -1;
}

bool MoveListRow(QTreeWidget* list, int direction)
{
    if (!list)
        return false;
    QTreeWidgetItem* sel = list->currentItem();
    const int r = sel ? list->indexOfTopLevelItem(sel) : -1;
    if (r < 0 || !sel->isSelected())
        return false;
    // Both directions become a swap of upper and upper + 1. From row 3, direction 1 gives rows 2
    // and 3, direction 2 gives rows 3 and 4. Other directions, and moves past either end, return
    // false.
    const int upper = direction == 1 ? r - 1 : direction == 2 ? r : -1;
    if (upper < 0 || upper + 1 >= list->topLevelItemCount())
        return false;
    QTreeWidgetItem* top = list->topLevelItem(upper);
    QTreeWidgetItem* bottom = list->topLevelItem(upper + 1);
    const int a = ListRowLineIndex(top), b = ListRowLineIndex(bottom);
    if (!Project().MoveListLines(a, b))
        return false;
    // The rows stay where they are and keep their line indexes; only their texts are read again.
    // The selection then moves to the row that now shows the moved entry.
    FillIPListRow(top, a);
    FillIPListRow(bottom, b);
    list->setCurrentItem(direction == 1 ? top : bottom);
    return true;
}

} // namespace qz
