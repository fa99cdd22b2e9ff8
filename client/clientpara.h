#pragma once
// Server entries (qzcl1.ini) and the remembered login (qzcl2.ini).
#include <string>
#include <vector>

namespace qz::client {

constexpr int kMaxEntries = 10;

struct TClientPara {
    std::string ID, Name;
    int Portal = 0;
    std::string Addr;
    int Port = 80;
    std::string PortalHost, ServerName, Client, Refresh;
    int Cache = 0;
};

// The entry file: 10 lines per entry. Entries beyond those the windows show
// are kept in `extra` as read, so that a save does not lose them.
struct TEntryFile {
    std::vector<TClientPara> entries;   // at most `limit` entries
    std::vector<std::string> extra;     // the raw lines of further entries
};

TEntryFile ReadEntryFile(const std::string& path, int limit = kMaxEntries);
bool WriteEntryFile(const std::string& path, const TEntryFile& file);

// "name [ID]", as every list shows an entry.
std::string EntryListText(const TClientPara& e);
// The ID between the last '[' and the closing ']' at the end; "" when none.
std::string IdOfListText(const std::string& text);

// An entry ID: not empty, A-Z, a-z, 0-9, '-' and '_' only.
bool IsValidEntryId(const std::string& id);
// Texts sent inside a query (user, client, refresh, portal name): no blank,
// control character, '&' or '#'.
bool IsSafeQueryText(const std::string& text);

struct TLoginMemory {
    std::string User, Password;
    int Remember = 0;
    int Position = 0;
    // The remembered password could not be read here: Password is empty.
    bool PasswordUnreadable = false;
};

// What the login dialog says then (the viewer has no language file).
inline constexpr const char* kUnreadablePasswordText =
    "Das gespeicherte Kennwort kann auf diesem Rechner nicht gelesen werden; bitte neu eingeben";

// A clear password line of an older file is read as it stands; a protected
// one that does not decrypt gives no password and sets PasswordUnreadable.
TLoginMemory ReadLoginMemory(const std::string& path);
// The password is written protected; false when writing failed.
bool WriteLoginMemory(const std::string& path, const TLoginMemory& m);

} // namespace qz::client
