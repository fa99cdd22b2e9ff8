/*
 * Cuts values out of reply text by searching for fixed markers. A caller can take a block, walk
 * its tags with a 1-based position and read attributes from each returned tag text. A missing
 * marker gives an empty string or 0, which looks the same as an empty value; tagHas tells the two
 * apart for attributes.
 */
#include "client/tags.h"

#include "platform/strings.h"

namespace qz::client {

namespace {

// Position just behind name=" in tag, or npos.
size_t AttrStart(std::string_view tag, std::string_view name)
{
    std::string key(name);
    key += "=\"";
    size_t p = tag.find(key);
    return p == std::string_view::npos ? p : p + key.size();
}

std::string NextTag(std::string_view block, std::string_view open, int& pos)
{
    if (pos <= 0 || static_cast<size_t>(pos) >= block.size()) {
        pos = 0;
        return {};
    }
    size_t p = block.find(open, static_cast<size_t>(pos - 1));
    if (p == std::string_view::npos) {
        pos = 0;
        return {};
    }
    size_t s = p + open.size();
    size_t e = block.find('>', s);
    // An unclosed tag ends the walk just as finding no tag does.
    if (e == std::string_view::npos) {
        pos = 0;
        return {};
    }
    // With the closing bracket at index 4, pos becomes 6, the 1-based place of the character after
    // it.
    pos = static_cast<int>(e + 2);
    return std::string(block.substr(s, e - s));
}

} // namespace

std::string tagBlock(std::string_view text, std::string_view name)
{
    std::string open = "<" + std::string(name) + ">";
    size_t s = text.find(open);
    if (s == std::string_view::npos)
        return {};
    s += open.size();
    // The search starts behind the opening tag, so a closing tag that stands earlier is ignored.
    size_t e = text.find("</" + std::string(name) + ">", s);
    if (e == std::string_view::npos)
        return {};
    return std::string(text.substr(s, e - s));
}

std::string tagFind(std::string_view text, std::string_view name)
{
    std::string open = "<" + std::string(name);
    size_t s = text.find(open);
    if (s == std::string_view::npos)
        return {};
    s += open.size();
    size_t e = text.find('>', s);
    if (e == std::string_view::npos)
        return {};
    return std::string(text.substr(s, e - s));
}

std::string tagNext(std::string_view block, std::string_view name, int& pos)
{
    return NextTag(block, "<" + std::string(name), pos);
}

std::string tagNextAny(std::string_view block, int& pos)
{
    return NextTag(block, "<", pos);
}

std::string tagAttr(std::string_view tag, std::string_view name)
{
    size_t s = AttrStart(tag, name);
    if (s == std::string_view::npos)
        return {};
    size_t e = tag.find('"', s);
    if (e == std::string_view::npos)
        return {};
    return std::string(tag.substr(s, e - s));
}

bool tagHas(std::string_view tag, std::string_view name)
{
    return AttrStart(tag, name) != std::string_view::npos;
}

std::string tagAttrTxt(std::string_view tag, std::string_view name)
{
    size_t s = AttrStart(tag, name);
    if (s == std::string_view::npos)
        return {};
    // Quotes inside the value do not end it, as hcmd does not follow them; without hcmd the result
    // is empty.
    size_t e = tag.find("\" hcmd=\"", s);
    if (e == std::string_view::npos)
        return {};
    return std::string(tag.substr(s, e - s));
}

std::string tagAttrLast(std::string_view tag, std::string_view name)
{
    size_t s = AttrStart(tag, name);
    // The length check keeps the subtraction below from wrapping around. For t="ab"/ the value
    // starts at index 3 of 7 characters, and 7 - 2 - 3 leaves the two characters ab.
    if (s == std::string_view::npos || tag.size() < s + 2)
        return {};
    return std::string(tag.substr(s, tag.size() - 2 - s));
}

int tagNumber(std::string_view text)
{
    return ParseInt(text).value_or(0);
}

} // namespace qz::client
