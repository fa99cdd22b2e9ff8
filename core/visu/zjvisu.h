#pragma once
// The element package "*.zjvisu": elements of one page with their commands
// and, on request, the looks and icon pictures they use, written into a zip
// (visu.dat, data1.dat to data4.dat, the pictures) or into the global
// library, and imported into a page of any client of any project.
#include "core/ids/qz2item.h"

#include <string>
#include <vector>

class QWidget;

namespace qz {
class TQz2Project;
}

namespace qz::visu {

inline constexpr const char* kPackageText = "visu.dat";

// Line types visu.dat may carry: the four element kinds and their commands.
bool IsPackageLineType(int lineType);
// Line types data file n (1 to 4) may carry; false for any other file.
bool IsDataFileLineType(int file, int lineType);

// The export look list: every look (type, ID) once.
void AddExportLook(std::vector<TExportGui>& looks, int lineType, int id);

// One element line with its exchange tags; looks named go into looks.
// withCommands: the element's command lines go along. Empty for a line of
// another type.
std::string TagElementLine(TQz2Project& p, const std::string& line, int originX, int originY, bool toLibrary,
                           std::vector<TExportGui>& looks, bool& withCommands);
// The function fields of a tagged element line (l holds its fields).
bool TagElementFunction(TQz2Project& p, std::vector<std::string>& fields, int kindField, int base,
                        std::vector<TExportGui>& looks);

struct TElementExport {
    int pageId = 0;
    std::vector<int> elementIds; // the selected elements in list order
    bool toLibrary = false;
    bool withLooks = false;
};
// Exports to the global library or, through the save dialog, to a file.
// False when nothing was written (cancelled, refused or failed; the user
// was told of a failure).
bool ExportElements(TQz2Project& p, QWidget* owner, const TElementExport& request);
// The file part without dialogs: the package at path. error: what failed.
bool WriteElementPackage(TQz2Project& p, const TElementExport& request, const std::string& path,
                         std::string* error = nullptr);

struct TElementImport {
    int pageId = 0;
    int slot = 0;                 // the page's client slot
    int pasteX = 0, pasteY = 0;
    bool storedOrigin = false;    // place at the package's origin
    int pageWidth = 0, pageHeight = 0;
};
// Asks for the file and imports it; the new element IDs go to keep.
bool ImportElements(TQz2Project& p, QWidget* owner, const TElementImport& request, std::vector<int>& keep);
// Imports one package. A package that is no element package, or holds a
// line it may not, is refused with a message and nothing written.
bool ImportElementFile(TQz2Project& p, QWidget* owner, const std::string& path, const TElementImport& request,
                       std::vector<int>& keep);

} // namespace qz::visu
