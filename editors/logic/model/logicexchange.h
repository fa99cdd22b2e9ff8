#pragma once
// The logic exchange package "*.zjl": marked elements of a logic page with
// what hangs off them (fixed values, box rows, row commands, connections
// between marked elements) as exchange text, kept in the global library or
// written to a file, and read back into a page at an insert point.
#include <string>
#include <vector>

class QWidget;

namespace qz {
class TQz2Project;
}

namespace qz::logic {

inline constexpr const char* kLogicFilter = "*.zjl|*.zjl|*.*|*.*";

struct TLogicExport {
    int pageId = 0;
    std::vector<int> elementIds; // the marked elements (blocks, texts, boxes)
    bool toLibrary = false;
};

// Tags the marked elements into the global library. Library mode keeps
// them there (refused with "msg.lib_onepage_l" while the library holds
// elements of another page); file mode returns the tagged lines and removes
// the batch again. False when refused.
bool TagLogicElements(TQz2Project& p, const TLogicExport& request, std::vector<std::string>* fileLines);

// The whole export: library mode opens the library's review; file mode
// runs the export step when the text holds references, asks for the file
// and writes it. False when nothing was written.
bool ExportLogicElements(TQz2Project& p, QWidget* owner, const TLogicExport& request);
// The file part without dialogs (no export step either).
bool WriteLogicPackage(TQz2Project& p, const TLogicExport& request, const std::string& path,
                       std::string* error = nullptr);

struct TLogicImport {
    int pageId = 0;
    int x = 0, y = 0; // the insert point
};
struct TLogicImportResult {
    std::vector<int> elementIds; // new IDs of the imported blocks, texts and boxes
    int linesAdded = 0;
    int linesLeftOut = 0;        // damaged or foreign lines that were not taken
};

// Asks for the file and imports it into the page.
bool ImportLogicPackage(TQz2Project& p, QWidget* owner, const TLogicImport& request, TLogicImportResult& result);
// Imports the file at path; a file of another kind imports nothing, silently.
bool ImportLogicFile(TQz2Project& p, QWidget* owner, const std::string& path, const TLogicImport& request,
                     TLogicImportResult& result);
// Imports the lines of an exchange file (header included). When lines were
// left out the user is told how many ("logui.msg_import_left_out").
bool ImportLogicLines(TQz2Project& p, QWidget* owner, std::vector<std::string> lines, const TLogicImport& request,
                      TLogicImportResult& result);

// The line types a logic import adds.
bool IsLogicImportType(int lineType);

} // namespace qz::logic
