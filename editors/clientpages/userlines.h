#pragma once
// The user lines: a user (13001) with its IP lines (13002) and PIN lines
// (13003), and the secrets a new user gets.
#include <string>

namespace qz {

inline constexpr int kUserLine = 13001, kUserIPLine = 13002, kUserPinLine = 13003;
inline constexpr int kUserFieldCount = 37;

// Drawn from the system's cryptographic source: five letters or digits
// (a-z, A-Z, 0-9), and five digits 0-9 for the mobile pages.
std::string GeneratePassword();
std::string GenerateWapPassword();

// The three-digit PIN a new user gets: the setting "user.default_pin",
// "000" when that is not three digits.
std::string DefaultUserPin();

// A new user line: the folder path with the caption "?", an empty login and
// alias, the given secrets and PIN, no access, the four group masks 0 with
// user groups in use and 1 without, visualisation messages on.
std::string NewUserLine(int id, const std::string& folderPath, const std::string& password,
                        const std::string& pin, const std::string& wapPassword, bool userGroups);
// An IP line without address and mask, and a PIN line without number and
// network flag 0, for the user.
std::string NewUserIPLine(int userId);
std::string NewUserPinLine(int userId);

} // namespace qz
