#pragma once
// The files of the transfer dialog: the per-project settings transfer.dat
// (remembered password stored protected), the transfer log trans.log (last
// 50000 lines) and the server's version file.
#include <string>
#include <vector>

namespace qz::transfer {

struct TransferSettings {
    std::string lastSuccess, lastSuccessType, lastTry, lastTryType;
    std::string user;
    std::string comPort = "1";
    int transferType = 0; // 0 network, 1 COM
    std::string portalName;
    bool savePassword = false;
    std::string password; // only with savePassword
    // The remembered password could not be read on this machine.
    bool passwordUnreadable = false;
    bool usePortal = false;
    bool hideWarning = false;
};

// Reads what the dialog takes at creation; a missing file gives defaults.
// A clear-text "pw" of an older file is accepted.
TransferSettings LoadTransferSettings(const std::string& path);
// Writes the twelve keys in their order, owner-only; the password only
// protected (nothing when it cannot be protected).
bool SaveTransferSettings(const std::string& path, const TransferSettings& s);

inline constexpr size_t kTransferLogLines = 50000;
// The block of one completed exchange.
std::vector<std::string> TransferLogBlock(const std::string& dateTime, const std::string& projectKey,
                                          const std::vector<std::string>& report);
// Appends the block and keeps the last kTransferLogLines lines.
bool AppendTransferLog(const std::string& path, const std::vector<std::string>& block);

enum class ServerVersion { Missing, Match, Newer, Older, Unreadable };
inline constexpr int kServerVersion = 107;
// The version file's first line; trailing empty lines are allowed, any
// other shape (no line, several lines) is Unreadable.
ServerVersion CheckServerVersion(const std::string& path);

} // namespace qz::transfer
