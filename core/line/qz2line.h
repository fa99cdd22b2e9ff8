#pragma once
// The line record: one line of project data as a list of text fields,
// numbered from 1, separated by one delimiter (default '|').
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// Split form of a time field holding seconds since midnight.
struct TTimeItem {
    std::string hours;
    std::string minutes;
    std::string seconds;
};

class TQz2Line {
public:
    TQz2Line() = default;
    static TQz2Line CreateWithType(int type);
    static TQz2Line CreateFromText(std::string_view text);
    static TQz2Line CreateWithDelimiter(std::string_view text, char delimiter);
    explicit TQz2Line(std::string_view text, char delimiter = '|');

    void SetText(std::string_view text);

    int Count() const { return static_cast<int>(fields_.size()); }
    char Delimiter() const { return delimiter_; }
    const std::vector<std::string>& Fields() const { return fields_; }

    // Readers; i counts from 1, a missing field gives the reader's default.
    bool IsType(int type) const;
    bool IsTypeIn(std::initializer_list<int> types) const;
    bool IsTypeIn(const std::vector<int>& types) const;
    std::string GetStr(int i) const;
    const std::string& Ref(int i) const; // as GetStr, without a copy
    std::string GetStrUnquoted(int i) const;
    int GetInt(int i) const { return GetIntDef(i, 0); }
    int GetIntDef(int i, int def) const;
    int GetIntZero(int i) const { return GetIntDef(i, 0); }
    double GetFloat(int i) const;
    bool GetBool(int i) const { return GetIntZero(i) == 1; }
    bool GetNonZero(int i) const { return GetIntZero(i) != 0; }
    std::string GetPathFolder(int i) const;
    std::string GetPathName(int i) const;
    void GetTime(int i, TTimeItem& item) const;
    int FindPair(int value, const std::vector<int>& fieldNumbers, const std::vector<int>& types) const;
    std::string GetText() const;
    std::string GetRawText() const;

    // Writers.
    void AddStr(std::string_view text);
    void AddInt(long long number);
    void AddInt2(long long number) { AddInt(number); }
    void AddBool(bool flag) { AddStr(flag ? "1" : "0"); }
    void AddTime(std::string_view hours, std::string_view minutes, std::string_view seconds);
    // ancestors: captions of the node's folders from the top down, the tree's
    // root left out (see TreePath in forms/ for tree widgets).
    void AddPath(const std::vector<std::string>& ancestors, std::string_view name);
    void InsertInt(int position0, long long number);
    void SetStr(int i, std::string_view text);
    void SetInt(int i, long long number);
    void SetBool(int i, bool flag) { SetStr(i, flag ? "1" : "0"); }
    // Field i must exist; a missing one is a caller error (throws std::out_of_range).
    void SetPath(int i, const std::vector<std::string>& ancestors, std::string_view name);
    void Delete(int i);
    void PadTo(int n, std::string_view text);

    static std::string EscapeField(std::string_view text);
    static std::string JoinPath(const std::vector<std::string>& ancestors, std::string_view name);

private:
    bool has(int i) const { return i >= 1 && i <= Count(); }
    char delimiter_ = '|';
    std::vector<std::string> fields_;
};

} // namespace qz
