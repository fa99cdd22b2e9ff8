#pragma once
// The tree commands of every editor, carried out on the project: new items
// and commands, Delete with the usage test, Rename folder, Used by,
// Duplicate, Cut/Copy and Paste, and filling a tree with the objects of one
// type. The project's lines are changed through TQz2Project; here only the
// nodes and rows are handled.
#include "core/ids/qz2item.h"
#include "core/project/qz2project.h"

#include <QIcon>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qz {

class TQz2Line;
class TQz2TreeNode;

// Adds the line and an item node "?" below node (selected and in view).
// nullptr (and nothing added) without a node.
TQz2TreeNode* AddTreeObject(TQz2Project& p, const std::string& text, int id, int extra, QTreeWidgetItem* node,
                            const QIcon& image, int type);

// Command rows of an owner's command list: column 0 the command's text, the
// last column its command-list index.
void FillCommandListRow(TQz2Project& p, QTreeWidgetItem* row, int commandIndex);
bool NewCommandForNode(TQz2Project& p, QTreeWidget* listView, QTreeWidgetItem* node, int ownerType);
bool EditCommandOfRow(TQz2Project& p, QTreeWidget* listView);

// --- Usage and cross references --------------------------------------------------
// Item nodes of the node (deep: of its whole branch) whose line is used.
int CountUsedInBranch(const TQz2Project& p, const QTreeWidgetItem* node, bool deep);
bool IsTreeNodeUsed(const TQz2Project& p, bool skip, const QTreeWidgetItem* node);
// The uses go to the main window's error list and, when there are any, to
// the "Used by" dialog (mode 1 users, mode 2 why it cannot be deleted).
void ShowUses(TQz2Project& p, QWidget* owner, int id, int lineIndex, int mode);
void ShowUsedBy(TQz2Project& p, QWidget* owner, const QTreeWidgetItem* node);

// --- Delete -----------------------------------------------------------------------
// ownerFields/types: the (owner field, line type) pairs of the item's sub-lines.
// A node is refused while anything outside what it takes with it names one
// of its lines (sub-lines included).
bool DeleteTreeNode(TQz2Project& p, QTreeWidgetItem* node, const std::vector<int>& ownerFields,
                    const std::vector<int>& types, bool deleteDependants, bool ask, bool selectNeighbour,
                    bool checkUse);
void DeleteBranchLines(TQz2Project& p, QTreeWidgetItem* node, const std::vector<int>& ownerFields,
                       const std::vector<int>& types, bool deleteDependants);
void DeleteNodeLines(TQz2Project& p, QTreeWidgetItem* node, const std::vector<int>& ownerFields,
                     const std::vector<int>& types, bool deleteDependants);
// Rows of a list view holding an object-table index (sub-item -1: the last).
bool DeleteListItem(TQz2Project& p, QTreeWidgetItem* row, int subItem);
bool DeleteCommandRow(TQz2Project& p, QTreeWidgetItem* row, int subItem, bool ask, bool markModified);
inline bool DeleteCommandItemAt(TQz2Project& p, QTreeWidgetItem* row, int subItem)
{
    return DeleteCommandRow(p, row, subItem, true, true);
}
inline bool DeleteCommandItem(TQz2Project& p, QTreeWidgetItem* row) { return DeleteCommandRow(p, row, 0, true, true); }
inline bool DeleteCommandItemEx(TQz2Project& p, QTreeWidgetItem* row, bool ask, bool markModified)
{
    return DeleteCommandRow(p, row, 0, ask, markModified);
}

// --- Folder rename ------------------------------------------------------------------
void RenameFolder(TQz2Project& p, QTreeWidgetItem* folder, int pathField);
void RewriteFolderPaths(TQz2Project& p, QTreeWidgetItem* folder, int pathField);
void RewriteItemPath(TQz2Project& p, QTreeWidgetItem* node, int pathField);

// --- Copy and paste -------------------------------------------------------------------
bool CopyTreeItem(TQz2Project& p, QTreeWidgetItem* source, QTreeWidgetItem* target, bool move, bool addCopyWord);
bool CopyTreeFolder(TQz2Project& p, QTreeWidgetItem* sourceFolder, QTreeWidgetItem* target, const QIcon& image,
                    bool move, bool addCopyWord);
// Duplicate of the selected item beside it (into its folder).
bool DuplicateTreeItem(TQz2Project& p, QTreeWidgetItem* node);
void DropTreeNode(TQz2Project& p, TTreeClipItem& clip, QTreeWidgetItem* target, const QIcon& folderImage = {});

// --- Trees of one type ------------------------------------------------------------------
// The image index of a node (root 0, folder 1, item 2) is kept in a data
// role: the trees share no image list, so an editor that shows pictures maps
// the index to its own icons. Nodes without the role read as their kind.
inline constexpr int kTreeImageRole = Qt::UserRole + 0x51;
enum TTreeImage { kImageRoot = 0, kImageFolder = 1, kImageItem = 2 };
int TreeImageIndex(const QTreeWidgetItem* node);
void SetTreeImageIndex(QTreeWidgetItem* node, int index);
// The client whose objects a tree shows (FillClientTree sets it; empty for a
// tree of all clients). A page pasted into a tree of another client moves
// into that client with its looks.
void SetTreeClient(QTreeWidget* tree, const std::string& client);
std::string TreeClient(const QTreeWidgetItem* node);
void FillTree(TQz2Project& p, QTreeWidget* tree, const std::string& rootKey, int idToSelect, int lineType,
              int pathField);
void FillClientTree(TQz2Project& p, QTreeWidget* tree, const std::string& rootKey, int idToSelect, int lineType,
                    int pathField, int clientSlot, int clientField);

// --- Looks across clients ------------------------------------------------------------------
// Carries look references into one client: an icon, dynamic text, dynamic
// icon, dynamic box or background of another client becomes the client's
// look of the same key; one the client lacks is copied into it first (with
// the look copies of the project), so nothing keeps naming a look of the
// source client. Fonts are matched by name, size and style, and copied when
// the client has no such font. Built once per paste; it sees the looks it
// copies itself.
class TClientLookMap {
public:
    TClientLookMap(TQz2Project& p, std::string client);
    const std::string& Client() const { return client_; }
    // The client's ID for the look (type 17101, 17201, 17301, 17401, 18101)
    // or font (17501) with that ID; 0 stays 0, an ID that names no such line
    // is kept.
    int Map(int type, int id);
    // Rewrites the look fields of an element line (18002, 18005, 18006, 18007).
    void MapElement(TQz2Line& element);

private:
    int copyLook(int type, int sourceIndex);
    int copyFont(int sourceIndex);

    TQz2Project& p_;
    std::string client_;
    std::map<std::pair<int, std::string>, int> byKey_; // (type, key) -> ID, first in the table
    std::map<std::tuple<std::string, std::string, std::string>, int> fonts_; // name, size, bold
};

// Puts the page at lineIndex (18001) into the client: field 3, background,
// icon and every element's looks. Commands are left as they are.
void MovePageToClient(TQz2Project& p, int lineIndex, const std::string& client);

// --- Custom colours of the colour dialog --------------------------------------------------
void LoadCustomColors(const TQz2Project& p);
void SaveCustomColors(TQz2Project& p);

} // namespace qz
