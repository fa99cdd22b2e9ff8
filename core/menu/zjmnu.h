#pragma once
// The menu package "*.zjmnu": a menu item and, for a page, its whole
// branch with their commands and, on request, the looks they use, written
// into a zip (menu.dat, data1.dat to data3.dat, the pictures) or into the
// global library, and imported below a page of any project. Only client
// slot 1's presentation travels; the import rebuilds the other slots.
#include "core/ids/qz2item.h"

#include <string>
#include <vector>

class QWidget;

namespace qz {
class TQz2Project;
}

namespace qz::menu {

inline constexpr const char* kPackageText = "menu.dat";

// Line types menu.dat may carry: items and their two command owners.
bool IsPackageLineType(int lineType);
// Line types data file n (1 to 3) may carry; false for any other file.
bool IsDataFileLineType(int file, int lineType);

// One item line with its exchange tags; top: the exported item itself.
std::string TagMenuLine(TQz2Project& p, const std::string& line, bool top, bool toLibrary,
                        std::vector<TExportGui>& looks);
// The item and its branch (depth first, in table order) into the current
// library batch, each followed by its commands.
void TagMenuBranch(TQz2Project& p, int itemId, bool toLibrary, std::vector<TExportGui>& looks);

// The package file without dialogs (export step and save dialog skipped).
bool WriteMenuPackage(TQz2Project& p, int itemId, bool withLooks, const std::string& path,
                      std::string* error = nullptr);
// mode 1 package with looks, 2 without, 3 the global library. False when
// nothing was written (cancelled or failed; a failure is told).
bool ExportMenu(TQz2Project& p, QWidget* owner, int itemId, int mode);

// Asks for the file and imports it below the page parentId.
bool ImportMenus(TQz2Project& p, QWidget* owner, int parentId);
// Imports one package below the page parentId. A package that is no menu
// package, has another header or holds a line it may not is refused with a
// message and nothing written.
bool ImportMenuFile(TQz2Project& p, QWidget* owner, const std::string& path, int parentId);

} // namespace qz::menu
