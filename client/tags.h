#pragma once
// Readers of the server's tagged reply text: plain case-sensitive text
// search, no XML parser (the replies are not well-formed XML).
#include <string>
#include <string_view>

namespace qz::client {

// Text between the first <name> and the next </name> after it.
std::string tagBlock(std::string_view text, std::string_view name);
// Text between the first "<name" and the next '>' (attributes with their
// leading blank).
std::string tagFind(std::string_view text, std::string_view name);
// From the 1-based position pos, the next "<name" ... '>'; pos moves behind
// the '>'; nothing found (or pos 0 or not below the length) gives "" and pos 0.
std::string tagNext(std::string_view block, std::string_view name, int& pos);
// As tagNext for a tag of any name (the result begins with the name).
std::string tagNextAny(std::string_view block, int& pos);
// Text between the first name=" and the next '"'.
std::string tagAttr(std::string_view tag, std::string_view name);
bool tagHas(std::string_view tag, std::string_view name);
// As tagAttr, but the value ends at the next `" hcmd="`, so it may hold quotes.
std::string tagAttrTxt(std::string_view tag, std::string_view name);
// From behind name=" to the end of the tag text less its last two characters.
std::string tagAttrLast(std::string_view tag, std::string_view name);
// Decimal integer; 0 when missing or no number.
int tagNumber(std::string_view text);
inline int tagAttrInt(std::string_view tag, std::string_view name)
{
    return tagNumber(tagAttr(tag, name));
}

} // namespace qz::client
