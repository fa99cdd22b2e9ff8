#pragma once
// The language table: window texts by (window, field) and numbered error
// texts, read from dat/lang.xml. The file is UTF-8; every text is converted to
// Windows-1252 once when read. Ids are kept in upper case (ASCII letters) and
// looked up by the upper-cased query; when an id repeats, the first one in
// file order answers, and a repeated window section adds to the first one.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qz {

struct TMyLangItem {
    std::string id;   // upper case
    std::string text; // Windows-1252
};

struct TMyErrorItem {
    int number = 0; // above 0
    std::string text;
};

// One window section: its fields in file order, with an index for lookups.
class TMyHashItem {
public:
    explicit TMyHashItem(std::string id) : id_(std::move(id)) {}
    const std::string& Id() const { return id_; }
    const std::vector<TMyLangItem>& Items() const { return items_; }
    void Add(std::string fieldId, std::string text);
    // Exact comparison with an upper-case id; nullptr when absent.
    const std::string* Find(std::string_view upperId) const;

private:
    std::string id_;
    std::vector<TMyLangItem> items_;
    std::unordered_map<std::string, size_t> index_; // id -> first item
};

class TMyLang {
public:
    TMyLang() = default;

    // Adds the texts of the file behind those already held. A missing or
    // unreadable file leaves the table as it was. Always true.
    bool ReadFile(const std::string& path);
    // Same for XML in memory (UTF-8 unless its declaration names another
    // encoding). False when the text is not well-formed; what was read up to
    // the fault stays in the table.
    bool ReadXml(std::string_view xml);

    // Both ids upper-cased first; empty text when absent.
    std::string GetText(std::string_view window, std::string_view field) const;
    std::string GetErrorText(int number) const;
    // Index of the section with exactly this (upper-case) id; -1 when none.
    int FindWindow(std::string_view id) const;
    // The field with exactly this (upper-case) id in the section at index.
    bool GetField(int sectionIndex, std::string_view fieldId, std::string& text) const;

    const std::vector<TMyHashItem>& Windows() const { return windows_; }
    const std::vector<TMyErrorItem>& Errors() const { return errors_; }

private:
    void AddField(const std::string& window, const std::string& field, std::string text);
    void AddError(const std::string& id, std::string text);

    std::vector<TMyHashItem> windows_;
    std::unordered_map<std::string, size_t> windowIndex_; // id -> first section
    std::vector<TMyErrorItem> errors_;
    std::unordered_map<int, size_t> errorIndex_;          // number -> first entry
};

} // namespace qz
