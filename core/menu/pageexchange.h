#pragma once
// The exchange of client pages: a menu item or a query item and, for a
// page, its whole branch with their commands and, on request, the looks
// they use, written into a zip (menu.dat or query.dat, data1.dat to
// data3.dat, the pictures) or into the global library, and imported below a
// page of any project. Only client slot 1's presentation travels; the
// import rebuilds the other slots. The menu and the query pages differ only
// in what the table below gives.
#include "core/ids/qz2item.h"
#include "core/project/exchange.h"

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace qz {
class TQz2Project;
}

namespace qz::menu {

struct TPageExchange {
    int itemType, commandType, cameraCommandType;
    // 0, or the field of the entry object (query items), which puts every
    // field of the page kind one place later than in the menu.
    int entryField;
    const char* packageText; // "menu.dat" / "query.dat"
    const char* header;
    const char* ext;         // without the dot
    const char* section;     // language section of the file filter text
    const char* libraryTop;  // field 3 of the exported item in the global library
    const char* noPackageKey;
    const char* badHeaderKey;
    bool rootTarget;         // an import may go to the top level (parent 0)
    bool pagesOrItems;       // a page holds either sub-pages or other items
    // Fills slot target of the imported items from slot source.
    void (TQz2Project::*convertClients)(int target, const std::vector<std::string>& items, int source);

    int KindField(int menuField) const { return entryField ? menuField + 1 : menuField; }
};

extern const TPageExchange kMenuExchange;
extern const TPageExchange kQueryExchange;

// Line types the package text may carry: items and their two command owners.
bool IsPackageLineType(const TPageExchange& x, int lineType);
// Line types data file n (1 to 3) may carry; false for any other file.
bool IsDataFileLineType(int file, int lineType);

// One item line with its exchange tags; top: the exported item itself.
std::string TagItemLine(TQz2Project& p, const TPageExchange& x, const std::string& line, bool top, bool toLibrary,
                        std::vector<TExportGui>& looks);
// The item and its branch (depth first, in table order) into the current
// library batch, each followed by its commands.
void TagItemBranch(TQz2Project& p, const TPageExchange& x, int itemId, bool toLibrary,
                   std::vector<TExportGui>& looks);

// Where the branch of itemId breaks its tree's rule: only pages have
// children (Tree), and where pages hold either sub-pages or other items, the
// children of one page are of one class (PagesOrItems). The first item that
// breaks it, depth first; nothing when the branch keeps the rule.
struct TBranchBreak {
    int id = 0;
    std::string caption;
    ImportRule rule = ImportRule::Tree;
};
std::optional<TBranchBreak> BranchRuleBreak(const TQz2Project& p, const TPageExchange& x, int itemId);
// The same for every tree of the project (each top-level item).
std::optional<TBranchBreak> TreeRuleBreak(const TQz2Project& p, const TPageExchange& x);

// The package file without dialogs (export step and save dialog skipped).
bool WritePagePackage(TQz2Project& p, const TPageExchange& x, int itemId, bool withLooks, const std::string& path,
                      std::string* error = nullptr);
// mode 1 package with looks, 2 without, 3 the global library. False when
// nothing was written (cancelled or failed; a failure is told).
bool ExportPages(TQz2Project& p, const TPageExchange& x, QWidget* owner, int itemId, int mode);

// Asks for the file and imports it below the page parentId.
bool ImportPages(TQz2Project& p, const TPageExchange& x, QWidget* owner, int parentId);
// Imports one package below the page parentId (0: the top level where the
// table allows it). A package of another kind, with another header or with
// a line it may not hold is refused with a message and nothing written.
bool ImportPageFile(TQz2Project& p, const TPageExchange& x, QWidget* owner, const std::string& path, int parentId);

} // namespace qz::menu
