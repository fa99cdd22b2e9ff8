/*
 * Thin inline wrappers that call the shared page exchange with kMenuExchange, so that callers
 * working on menus need not pass the table. They hold no state and add no checks, so a change of
 * behaviour belongs in the shared functions or in the table.
 */
#pragma once
// The menu package "*.zjmnu" and the menu items of the global library.
#include "core/menu/pageexchange.h"

namespace qz::menu {

// Must stay equal to packageText in kMenuExchange, which is the name the import and export use.
inline constexpr const char* kPackageText = "menu.dat";

// Overloads the two-argument form, which does the work.
inline bool IsPackageLineType(int lineType) { return IsPackageLineType(kMenuExchange, lineType); }

inline std::string TagMenuLine(TQz2Project& p, const std::string& line, bool top, bool toLibrary,
                               std::vector<TExportGui>& looks)
{
    return TagItemLine(p, kMenuExchange, line, top, toLibrary, looks);
}
inline void TagMenuBranch(TQz2Project& p, int itemId, bool toLibrary, std::vector<TExportGui>& looks)
{
    TagItemBranch(p, kMenuExchange, itemId, toLibrary, looks);
}
inline bool WriteMenuPackage(TQz2Project& p, int itemId, bool withLooks, const std::string& path,
                             std::string* error = nullptr)
{
    return WritePagePackage(p, kMenuExchange, itemId, withLooks, path, error);
}
inline bool ExportMenu(TQz2Project& p, QWidget* owner, int itemId, int mode)
{
    return ExportPages(p, kMenuExchange, owner, itemId, mode);
}
inline bool ImportMenus(TQz2Project& p, QWidget* owner, int parentId)
{
    return ImportPages(p, kMenuExchange, owner, parentId);
}
inline bool ImportMenuFile(TQz2Project& p, QWidget* owner, const std::string& path, int parentId)
{
    return ImportPageFile(p, kMenuExchange, owner, path, parentId);
}

} // namespace qz::menu
