#pragma once
// The window-free part of the communication-object editor: object lines,
// address keys and lookups, the bus-tool import and the CSV exchange. The
// forms call these; tests and benchmarks run them without a window.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz {

class TQz2Project;

inline constexpr int kObjectFieldCount = 21;
inline constexpr int kFormatCount = 15;

// --- Object lines ------------------------------------------------------------
// A new object line (21 fields) of type 11001 or 11002 with that ID and path.
std::string NewObjectLine(int lineType, int id, const std::string& path);
// Field 4 of the object with that ID; -1 when there is none.
int ObjectFormat(const TQz2Project& p, int id);
// Digits padded with leading zeros to width; a longer text stays as it is.
std::string PadZeros(std::string_view text, int width);
// "01/2/003" for 1/2/3, "01/0300" for 1/300; empty for any other form.
std::string AddressSortKey(std::string_view address);
// The input rule of typed text applied to imported text: no CR, LF, '"', '\'',
// '\\' or '|'. A path keeps '\' as its separator; its segments are cleaned.
std::string CleanText(std::string_view text);
std::string CleanPath(std::string_view path);

// A text file read as Windows-1252 lines (a UTF-8 byte-order mark makes the
// rest UTF-8, converted); nullopt when it cannot be read, with the reason
// in error.
std::optional<std::vector<std::string>> ReadCp1252Lines(const std::string& path, std::string* error = nullptr);
// The cap of such a file.
uint64_t TextFileCap();

// --- Bus-tool import -----------------------------------------------------------
struct TImportLanguage {
    std::string name, mainKey, middleKey, groupKey, mainPrefix, middlePrefix;
    std::vector<std::pair<std::string, int>> types; // keyword, data format (at most 100)
};
struct TOpcItem {
    std::string type;
    int format = 0;
};
std::vector<TImportLanguage> ParseImportTable(const std::vector<std::string>& lines);
std::vector<TOpcItem> ParseOpcTable(const std::vector<std::string>& lines);

struct TImportOptions {
    bool centrals = false; // link further addresses by centrals
    bool empty = false;    // groups without a data type too
    bool sync = false;     // bring existing objects' data format up to date
};
struct TImportCounts {
    int created = 0, synced = 0, centrals = 0, skipped = 0;
};
using TProgressFn = std::function<void(int position, int range)>;

TImportCounts ImportGroupList(TQz2Project& p, const TImportLanguage& lang, const std::vector<std::string>& lines,
                              const TImportOptions& options, const TProgressFn& progress = {});
TImportCounts ImportOpc(TQz2Project& p, const std::vector<TOpcItem>& types, const std::vector<std::string>& lines,
                        bool sync, const TProgressFn& progress = {});

// --- CSV exchange ---------------------------------------------------------------
extern const char* const kCsvHeaderBare;
std::string CsvHeaderQuoted();
// The row of an object line (empty for a line that is no object).
std::string BuildCsvRow(const std::string& objectLine);
// The file of the rows: each line ended by CR LF, no empty line after the last.
std::string CsvFileText(const std::vector<std::string>& rows);
// Splits at every ';' outside double quotes; empty fields count.
std::vector<std::string> SplitCsvRow(std::string_view row);

struct TCsvSyncCounts {
    bool headerOk = false;
    int created = 0, updated = 0, unchanged = 0, skipped = 0;
};
// pageType 11001 or 11002: the type of created objects.
TCsvSyncCounts SyncObjectsCsv(TQz2Project& p, const std::vector<std::string>& lines, int pageType, bool create,
                              bool update, const TProgressFn& progress = {});

} // namespace qz
