#pragma once
// Per-user protection of small secrets (remembered passwords): AES-256-GCM
// with a random key kept owner-only in the user's configuration folder.
#include <optional>
#include <string>
#include <string_view>

namespace qz {

// Folder of the key: $QZ_PROTECT_FOLDER, else $XDG_CONFIG_HOME/qzsuite, else
// ~/.config/qzsuite.
std::string ProtectKeyFolder();

// One text line ("QZP1:" and Base64); nullopt when no key can be had.
std::optional<std::string> ProtectText(std::string_view plain);

// The secret of a protected line. A line without the protected form's prefix
// is the clear older form and is taken as it stands. A protected line that
// does not decrypt (its key is gone: another user, a lost configuration
// folder) gives the empty text and sets unreadable: its cipher text is never
// a password.
std::string UnprotectText(std::string_view line, bool* unreadable = nullptr);

// True when the line is in the protected form and decrypts.
bool IsProtectedText(std::string_view line);

} // namespace qz
