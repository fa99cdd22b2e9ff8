#pragma once
// The program's flat settings file: key=value lines without sections, kept
// whole in memory, read once and written back as a whole.
#include <string>
#include <string_view>
#include <vector>

namespace qz {

class TIniFile {
public:
    // ownerOnly: a newly created file gets mode 0600 (settings that hold a
    // password). The file is not read here.
    explicit TIniFile(std::string fileName, bool ownerOnly = false);

    // Empties the lines, then reads the file when it exists. Comments, blank
    // lines and lines without '=' are dropped; each line is trimmed of blanks
    // and control characters at both ends. CR LF and LF are both accepted.
    // An existing file that cannot be read throws std::runtime_error; the
    // lines read before the error stay.
    void ReadFile();

    // Replaces the file atomically with all lines, each ended by CR LF.
    // Writes nothing for an empty name or "."; a failed save leaves the old
    // file whole. Returns true when the file was written.
    bool WriteFile() const;

    // Index of the first line whose key equals key (ASCII case-insensitive);
    // -1 when none.
    int FindKey(std::string_view key) const;
    // Value of the key's first line; def when no line has the key.
    std::string ReadString(std::string_view key, std::string_view def) const;
    // Replaces the key's first line by key=value (the key as spelt here), or
    // appends key=value.
    void WriteString(std::string_view key, std::string_view value);
    void WriteInteger(std::string_view key, long long value);
    // Removes every line holding text (case-sensitive) at a place starting
    // before the line's first '='. Lines without '=' stay.
    void DeleteKeysContaining(std::string_view text);

    const std::string& FileName() const { return fileName_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    bool OwnerOnly() const { return ownerOnly_; }

private:
    std::string fileName_;
    bool ownerOnly_ = false;
    std::vector<std::string> lines_;
};

} // namespace qz
