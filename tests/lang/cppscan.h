#pragma once
// A small C++ reader for the tests that scan our sources: comments blanked,
// calls found by name and their arguments split.
#include <optional>
#include <string>
#include <vector>

namespace qz::cppscan {

struct Arg {
    std::string raw;                    // the argument's source text, trimmed
    std::optional<std::string> literal; // set when it is only string literals
};

struct Call {
    size_t offset;
    std::string templateArg; // NewControl<W>: W
    std::vector<Arg> args;
};

bool IsIdentChar(char c);
// A quote that opens a literal: '"', or '\'' unless it separates digits (1'000).
bool OpensLiteral(const std::string& s, size_t i);
// Skips a string, raw string or character literal starting at i (the
// quote); returns the position after it.
size_t SkipQuoted(const std::string& s, size_t i);
// Comments and the bodies of raw strings become blanks; line breaks are
// kept, so offsets and lines stay.
std::string BlankComments(std::string s);
// One string literal, or several adjacent ones; nullopt for anything else.
std::optional<std::string> LiteralValue(const std::string& raw);
// The arguments of the call whose '(' (or '{') is at open; empty when unbalanced.
std::vector<Arg> SplitArgs(const std::string& s, size_t open);
// Calls of a free or member function with this exact name.
std::vector<Call> FindCalls(const std::string& s, const std::string& name);
int LineOf(const std::string& s, size_t offset);
const Arg* NthArg(const Call& c, size_t n);
std::optional<std::string> LiteralArg(const Call& c, size_t n);

} // namespace qz::cppscan
