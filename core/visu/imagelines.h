#pragma once
// Background (18101) and icon (17301) lines, the unique IDs of new pictures,
// and the icon package "*.qzi": its list "symlist.dat", its writing and its
// import into a client. No widget here.
#include "core/project/exchange.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {
class TQz2Project;
}

namespace qz::visu {

enum : int { kIconLine = 17301, kBackgroundLine = 18101 };

inline constexpr const char* kIconListName = "symlist.dat";

struct TImageLine {
    int type = kIconLine;
    int id = 0;
    std::string client;
    std::string path; // folder path and caption, joined by '\'
    std::string key;  // unique ID
    std::string file; // in the client's visubg\ or ico\ folder
    std::string mime; // "image/gif", "image/jpeg", "image/png"
};

// The name of the client slot at index (from 0); empty when there is none.
std::string ClientNameOfSlot(const TQz2Project& project, int index);

bool ReadImageLine(std::string_view text, TImageLine& out);
std::string WriteImageLine(const TImageLine& line);

// The client folder of a line type: "visubg" for backgrounds, else "ico".
const char* ImageFolderOf(int lineType);
// The picture type of a file name by its extension ("" for another one).
std::string ImageMimeOfName(std::string_view fileName);

// Not empty, only A-Z, a-z, 0-9, '-' and '_'.
bool IsImageKey(std::string_view key);
// "V" (kind 1, backgrounds) or "I" and the counter's next value, at most 8
// characters.
std::string ProposeImageKey(int kind, int lastId);
// A file of the folder whose name without its extension is key, compared
// without regard to case.
bool ImageKeyTaken(const std::string& folder, std::string_view key);

// ---- Icon package -----------------------------------------------------------

// The list of a package: the two header lines, then every icon line with
// ID "0", client "-" and the first prefixLength characters of its path cut.
std::vector<std::string> BuildIconList(const std::string& clientName, const std::vector<std::string>& iconLines,
                                       size_t prefixLength);

// Writes the package: each picture of the list's icons that exists in the
// client's ico\ folder is packed with the list. step(position) is called
// after each piece of work and returns false when the user cancelled; then
// nothing is written. Returns true when the package was written.
bool WriteIconPackage(const TQz2Project& project, const std::string& packagePath, const std::string& clientName,
                      const std::vector<std::string>& list, const std::function<bool(int)>& step,
                      std::string* error = nullptr);

struct TIconImportResult {
    int error = 0;     // 1 unreadable package, 2 no list, 3 a bad list
    int taken = 0;     // icons added
    int total = 0;     // lines after the header lines
    int renamed = 0;   // of taken: given a fresh unique ID because the file name was in use
    int firstId = -1;  // ID of the first icon added
};

// Imports a package into the client at clientIndex, below the folder path
// prefix (each folder followed by '\'). A package is checked whole before
// anything is written: a line of another type or a file name that is not
// one plain segment refuses it (error 3).
TIconImportResult ImportIconPackage(TQz2Project& project, const std::string& packagePath, int clientIndex,
                                    const std::string& prefix);

} // namespace qz::visu
