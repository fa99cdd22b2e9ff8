#pragma once
// The pieces of the help update that need no window: where the help web
// server is, the version numbers, and installing a downloaded package.
#include "help/helphttp.h"

#include <optional>
#include <string>

namespace qz {

class TIniFile;

inline constexpr const char* kHelpServerFolder = "/qzhelp/v2_1/de/";
inline constexpr const char* kHelpVersionFile = "_version.dat";
inline constexpr const char* kHelpPackageFile = "_help.zip";
// The two files the server serves.
inline constexpr const char* kHelpVersionPath = "/qzhelp/v2_1/de/_version.dat";
inline constexpr const char* kHelpPackagePath = "/qzhelp/v2_1/de/_help.zip";
inline constexpr const char* kDefaultHelpHost = "hilfe.torvane.de";
inline constexpr int kDefaultHelpPort = 80;

struct HelpServerAddress {
    std::string host;
    uint16_t port = kDefaultHelpPort;
};

// The limits of the update's exchanges (the package's; the version reply
// is capped further). Tests shorten the waits.
HttpGetOptions& HelpUpdateOptions();

// "update.host" and "update.port" of dat/help.txt; defaults when missing or
// no valid port.
HelpServerAddress HelpServer(const TIniFile& settings);

// A whole number of the version reply (blanks around it allowed); nullopt
// for anything else.
std::optional<int> ParseHelpVersion(const std::string& body);

// The local version: the first line of the version file when it is a whole
// number >= 0, else current; 1 without the file. nullopt when the file
// exists but cannot be read.
std::optional<int> ReadLocalHelpVersion(const std::string& versionFile, int current);

struct HelpInstallResult {
    bool ok = false;
    std::string error;
};

// Writes the package to tempFolder/_help.zip, unpacks its plain relative
// entries into helpFolder (all or nothing, within the size cap) and removes
// the package again.
HelpInstallResult InstallHelpPackage(const std::string& package, const std::string& tempFolder,
                                     const std::string& helpFolder);

} // namespace qz
