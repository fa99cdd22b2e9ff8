// A small C++ reader for the source scans of the tests: comments blanked,
// call arguments split.
#include "lang/cppscan.h"

#include "platform/strings.h"

#include <algorithm>

namespace qz::cppscan {

bool IsIdentChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A quote that opens a literal: '"', or '\'' unless it separates digits (1'000).
bool OpensLiteral(const std::string& s, size_t i)
{
    return s[i] == '"' || (s[i] == '\'' && !(i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9'));
}

// Skips a string, raw string or character literal starting at i (the
// quote); returns the position after it.
size_t SkipQuoted(const std::string& s, size_t i)
{
    if (s[i] == '"' && i > 0 && s[i - 1] == 'R') {
        const size_t open = s.find('(', i);
        if (open != std::string::npos) {
            const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
            const size_t end = s.find(close, open);
            return end == std::string::npos ? s.size() : end + close.size();
        }
    }
    const char q = s[i++];
    while (i < s.size() && s[i] != q) {
        if (s[i] == '\\')
            ++i;
        ++i;
    }
    return i + 1;
}

// Comments and the bodies of raw strings (embedded code, pages) become
// blanks; line breaks are kept, so offsets and lines stay.
std::string BlankComments(std::string s)
{
    for (size_t i = 0; i < s.size();) {
        if (OpensLiteral(s, i)) {
            const size_t end = SkipQuoted(s, i);
            if (s[i] == '"' && i > 0 && s[i - 1] == 'R')
                for (size_t k = i + 1; k + 1 < end && k < s.size(); ++k)
                    if (s[k] != '\n')
                        s[k] = ' ';
            i = end;
        } else if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n')
                s[i++] = ' ';
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t end = std::min(s.find("*/", i + 2), s.size() - 2) + 2;
            for (; i < end; ++i)
                if (s[i] != '\n')
                    s[i] = ' ';
        } else {
            ++i;
        }
    }
    return s;
}


// One string literal, or several adjacent ones; nullopt for anything else.
std::optional<std::string> LiteralValue(const std::string& raw)
{
    std::string value;
    size_t i = 0;
    bool any = false;
    while (i < raw.size()) {
        if (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\n' || raw[i] == '\r') {
            ++i;
            continue;
        }
        if (raw[i] != '"')
            return std::nullopt;
        any = true;
        for (++i; i < raw.size() && raw[i] != '"'; ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size())
                ++i;
            value += raw[i];
        }
        ++i;
    }
    return any ? std::optional<std::string>(value) : std::nullopt;
}

// The arguments of the call whose '(' is at open; empty when unbalanced.
std::vector<Arg> SplitArgs(const std::string& s, size_t open)
{
    std::vector<Arg> args;
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open; i < s.size();) {
        const char c = s[i];
        if (OpensLiteral(s, i)) {
            i = SkipQuoted(s, i);
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        if ((c == ',' && depth == 1) || depth == 0) {
            const std::string raw = Trim(s.substr(start, i - start));
            if (!(depth == 0 && raw.empty() && args.empty()))
                args.push_back({raw, LiteralValue(raw)});
            start = i + 1;
            if (depth == 0)
                return args;
        }
        ++i;
    }
    return {};
}


// Calls of a free or member function with this exact name.
std::vector<Call> FindCalls(const std::string& s, const std::string& name)
{
    std::vector<Call> calls;
    for (size_t pos = s.find(name); pos != std::string::npos; pos = s.find(name, pos + 1)) {
        if ((pos > 0 && IsIdentChar(s[pos - 1])) ||
            (pos + name.size() < s.size() && IsIdentChar(s[pos + name.size()])))
            continue;
        size_t i = pos + name.size();
        auto skipBlanks = [&] {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
                ++i;
        };
        skipBlanks();
        Call call{pos, {}, {}};
        if (i < s.size() && s[i] == '<') {
            const size_t close = s.find('>', i);
            if (close == std::string::npos)
                continue;
            call.templateArg = Trim(s.substr(i + 1, close - i - 1));
            i = close + 1;
            skipBlanks();
        }
        if (i >= s.size() || s[i] != '(')
            continue;
        call.args = SplitArgs(s, i);
        calls.push_back(std::move(call));
    }
    return calls;
}

int LineOf(const std::string& s, size_t offset)
{
    return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(offset), '\n'));
}

const Arg* NthArg(const Call& c, size_t n) { return n < c.args.size() ? &c.args[n] : nullptr; }

std::optional<std::string> LiteralArg(const Call& c, size_t n)
{
    const Arg* a = NthArg(c, n);
    return a ? a->literal : std::nullopt;
}

} // namespace qz::cppscan
