#pragma once
// A small XML scanner: reports tags and text pieces in document order.
// Text is one piece from one markup to the next (character data chunks and
// entity references joined); a comment, processing instruction or CDATA
// boundary ends a piece. Names and texts are UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace qz {

struct XmlAttribute {
    std::string name;
    std::string value;
};
using XmlAttributes = std::vector<XmlAttribute>;

// Value of the attribute with exactly this name; nullptr when absent.
const std::string* FindXmlAttribute(const XmlAttributes& attributes, std::string_view name);

class XmlScanHandler {
public:
    virtual ~XmlScanHandler() = default;
    virtual void StartTag(const std::string& /*name*/, const XmlAttributes& /*attributes*/) {}
    // <name .../>: reported instead of a start and an end tag.
    virtual void EmptyTag(const std::string& /*name*/, const XmlAttributes& /*attributes*/) {}
    virtual void EndTag(const std::string& /*name*/) {}
    virtual void Text(const std::string& /*text*/) {}
    virtual void CData(const std::string& /*text*/) {}
};

struct XmlScanResult {
    bool ok = true;
    int line = 0;        // line of the fault (from 1)
    std::string message; // parser's description of the fault
    explicit operator bool() const { return ok; }
};

// Scans the bytes (encoding from the XML declaration, UTF-8 by default). On a
// fault the scan stops; what was reported before stays reported.
XmlScanResult ScanXml(std::string_view data, XmlScanHandler& handler);

} // namespace qz
