/*
 * Splits one delimited line into strings and joins them again; numbers, times and paths are
 * converted when a field is read or written. Readers fetch fields through Ref, which turns the
 * 1-based field number into a vector index and yields an empty string for a missing field. The
 * token functions use a process-wide delimiter, so parsing and the path readers switch it for
 * their own scope. GetText replaces reserved characters on output, GetRawText does not.
 */
#include "core/line/qz2line.h"

#include "platform/strings.h"

#include <algorithm>
#include <stdexcept>

namespace qz {

TQz2Line TQz2Line::CreateWithType(int type)
{
    TQz2Line l;
    l.AddInt(type);
    return l;
}

TQz2Line TQz2Line::CreateFromText(std::string_view text) { return TQz2Line(text, '|'); }

TQz2Line TQz2Line::CreateWithDelimiter(std::string_view text, char delimiter) { return TQz2Line(text, delimiter); }

TQz2Line::TQz2Line(std::string_view text, char delimiter) : delimiter_(delimiter) { SetText(text); }

void TQz2Line::SetText(std::string_view text)
{
    fields_.clear();
    if (text.empty())
        return;
    // The token functions work with the process-wide delimiter; switch it for
    // the parse and put the previous one back, also on an exception.
    TokenDelimiterScope scope(delimiter_);
    fields_ = SplitTokens(text, TokenDelimiter());
}

bool TQz2Line::IsType(int type) const
{
    // Compares text, not numbers: a type field with leading zeros or blanks does not match.
    return !fields_.empty() && fields_[0] == std::to_string(type);
}

bool TQz2Line::IsTypeIn(std::initializer_list<int> types) const
{
    return std::any_of(types.begin(), types.end(), [this](int t) { return IsType(t); });
}

bool TQz2Line::IsTypeIn(const std::vector<int>& types) const
{
    return std::any_of(types.begin(), types.end(), [this](int t) { return IsType(t); });
}

const std::string& TQz2Line::Ref(int i) const
{
    // Static, so that a reference to it outlives the call. A reference to a real field holds only
    // until the fields change.
    static const std::string empty;
    return has(i) ? fields_[static_cast<size_t>(i - 1)] : empty;
}

std::string TQz2Line::GetStr(int i) const { return Ref(i); }

std::string TQz2Line::GetStrUnquoted(int i) const
{
    const std::string& s = Ref(i);
    // The size test keeps a lone quote mark from counting as both the opening and the closing one.
    if (s.size() > 1 && s.front() == '"' && s.back() == '"')
        return s.substr(1, s.size() - 2);
    return s;
}

int TQz2Line::GetIntDef(int i, int def) const
{
    // The default also stands in for text that is no number.
    auto v = ParseInt(Ref(i));
    return v ? *v : def;
}

double TQz2Line::GetFloat(int i) const
{
    auto v = ParseFloat(Ref(i));
    return v ? *v : 0.0;
}

std::string TQz2Line::GetPathFolder(int i) const
{
    const std::string& s = Ref(i);
    if (s.empty())
        return {};
    TokenDelimiterScope scope('\\');
    int n = CountTokens(s);
    std::string result;
    // Stops before the last token, which is the name: "A\B\C" gives "A\B", and "C" alone gives an
    // empty folder.
    for (int k = 1; k < n; ++k) {
        std::string t = GetToken(s, k);
        if (result.empty())
            result = t;
        else
            result += "\\" + t;
    }
    return result;
}

std::string TQz2Line::GetPathName(int i) const
{
    const std::string& s = Ref(i);
    if (s.empty())
        return {};
    TokenDelimiterScope scope('\\');
    return GetLastToken(s);
}

void TQz2Line::GetTime(int i, TTimeItem& item) const
{
    // 3725 gives "1", "2" and "5", without leading zeros; a missing field gives three times "0".
    // AddTime is the reverse.
    long long s = GetInt(i);
    item.hours = std::to_string(s / 3600);
    item.minutes = std::to_string((s % 3600) / 60);
    item.seconds = std::to_string(s % 60);
}

int TQz2Line::FindPair(int value, const std::vector<int>& fieldNumbers, const std::vector<int>& types) const
{
    // Entry j of both lists belongs together, and surplus entries of the longer one are ignored.
    // The result is a position in the lists, not a field number. Value 0 also matches a missing
    // field, since GetInt reads that as 0.
    size_t n = std::min(fieldNumbers.size(), types.size());
    for (size_t j = 0; j < n; ++j)
        if (IsType(types[j]) && GetInt(fieldNumbers[j]) == value)
            return static_cast<int>(j);
    return -1;
}

std::string TQz2Line::EscapeField(std::string_view text)
{
    std::string r(text);
    for (char& c : r)
        if (c == '|' || c == '"')
            c = '?';
    return r;
}

std::string TQz2Line::GetText() const
{
    std::string out;
    for (size_t k = 0; k < fields_.size(); ++k) {
        // Empty fields keep their delimiter, so "1" and an empty field give "1|" and the field
        // count survives.
        if (k)
            out += delimiter_;
        out += EscapeField(fields_[k]);
    }
    return out;
}

std::string TQz2Line::GetRawText() const
{
    std::string out;
    for (size_t k = 0; k < fields_.size(); ++k) {
        if (k)
            out += delimiter_;
        out += fields_[k];
    }
    return out;
}

void TQz2Line::AddStr(std::string_view text) { fields_.emplace_back(text); }

void TQz2Line::AddInt(long long number) { fields_.push_back(std::to_string(number)); }

void TQz2Line::AddTime(std::string_view hours, std::string_view minutes, std::string_view seconds)
{
    auto num = [](std::string_view s) -> long long {
        auto v = ParseInt(s);
        return v ? *v : 0;
    };
    // Parts that are no number count as 0, and there is no carry limit: 0, 90, 0 gives 5400.
    AddInt(num(hours) * 3600 + num(minutes) * 60 + num(seconds));
}

std::string TQz2Line::JoinPath(const std::vector<std::string>& ancestors, std::string_view name)
{
    std::string r;
    // Folders A and B with name C give "A\B\C"; without folders the bare name remains.
    // GetPathFolder and GetPathName take such a path apart.
    for (const auto& a : ancestors)
        r += a + "\\";
    r += name;
    return r;
}

void TQz2Line::AddPath(const std::vector<std::string>& ancestors, std::string_view name)
{
    fields_.push_back(JoinPath(ancestors, name));
}

void TQz2Line::InsertInt(int position0, long long number)
{
    // This position counts from 0, unlike the field numbers elsewhere; Count() itself is allowed
    // and appends. Fields behind it move up by one number.
    if (position0 < 0 || position0 > Count())
        throw std::out_of_range("TQz2Line::InsertInt: position out of range");
    fields_.insert(fields_.begin() + position0, std::to_string(number));
}

void TQz2Line::SetStr(int i, std::string_view text)
{
    // A missing field is left missing without an error, also for SetInt and SetBool, which come
    // through here.
    if (has(i))
        fields_[static_cast<size_t>(i - 1)] = std::string(text);
}

void TQz2Line::SetInt(int i, long long number) { SetStr(i, std::to_string(number)); }

void TQz2Line::SetPath(int i, const std::vector<std::string>& ancestors, std::string_view name)
{
    if (!has(i))
        throw std::out_of_range("TQz2Line::SetPath: field out of range");
    fields_[static_cast<size_t>(i - 1)] = JoinPath(ancestors, name);
}

void TQz2Line::Delete(int i)
{
    // Later fields move down by one number, so several deletions have to run from the highest
    // number to the lowest.
    if (has(i))
        fields_.erase(fields_.begin() + (i - 1));
}

void TQz2Line::PadTo(int n, std::string_view text)
{
    // Only ever lengthens; a record that already has n fields stays as it is.
    while (Count() < n)
        fields_.emplace_back(text);
}

} // namespace qz
