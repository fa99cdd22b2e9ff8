#pragma once
// Unpacking the server's reply package into trecv/: folder names dropped (at
// '/' and '\'), existing files left alone, only regular files with safe
// names, total size capped.
#include <cstdint>
#include <string>
#include <vector>

namespace qz::transfer {

inline constexpr uint64_t kMaxReplyUnpacked = 256ull << 20;

bool UnpackReply(const std::string& zipPath, const std::string& targetFolder,
                 std::vector<std::string>* files = nullptr, std::string* error = nullptr);

// An XModem download ends in padding (0x1A up to the next 128 bytes). When
// the file is a zip whose end record is followed only by such bytes, they
// are cut off. True when the file was changed.
bool TrimXModemPadding(const std::string& path);

} // namespace qz::transfer
