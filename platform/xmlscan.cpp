/*
 * Runs expat over a text in memory and passes its events to a handler in document order. The C
 * callbacks recover the Scanner from the user data pointer and forward to it. The Scanner holds
 * back the latest start tag and gathers split text, so the handler sees empty-element tags as such
 * and gets text in whole pieces. Anything held back must be flushed before a later event is
 * delivered, or the order would break.
 */
#include "platform/xmlscan.h"

#include <expat.h>

#include <algorithm>
#include <climits>

namespace qz {

// The pointer leads into the given list and is valid only while that list is unchanged. Null means
// the attribute is absent, unlike an empty value.
const std::string* FindXmlAttribute(const XmlAttributes& attributes, std::string_view name)
{
    for (const auto& a : attributes)
        if (a.name == name)
            return &a.value;
    return nullptr;
}

namespace {

// Expat reports <a/> as a start and an end call; the end call consumes no
// bytes. A start tag is therefore held back until the next event shows
// whether it was an empty-element tag.
class Scanner {
public:
    Scanner(XML_Parser parser, XmlScanHandler& handler) : parser_(parser), handler_(handler) {}

    void Start(const XML_Char* name, const XML_Char** atts)
    {
        // Sends out the parent's held tag and any text before this element first.
        Flush();
        pending_ = true;
        pendingName_ = name;
        pendingAttributes_.clear();
        // atts alternates names and values and ends with null. The strings are copied because
        // expat owns them only for the duration of the callback.
        for (int i = 0; atts && atts[i]; i += 2)
            pendingAttributes_.push_back({atts[i], atts[i + 1]});
    }

    void End(const XML_Char* name)
    {
        // Both conditions count: for <a></a> the tag is also pending, but the end tag has 4 bytes,
        // so StartTag and EndTag are sent.
        if (pending_ && XML_GetCurrentByteCount(parser_) == 0) {
            pending_ = false;
            handler_.EmptyTag(pendingName_, pendingAttributes_);
            return;
        }
        Flush();
        handler_.EndTag(name);
    }

    // Expat may split one text, for example around "&amp;" or line breaks, so the pieces are
    // appended until another event ends them.
    void Characters(const XML_Char* s, int len)
    {
        FlushTag();
        (inCData_ ? cdata_ : text_).append(s, static_cast<size_t>(len));
    }

    void StartCData()
    {
        Flush();
        inCData_ = true;
        cdata_.clear();
    }

    void EndCData()
    {
        inCData_ = false;
        // Sent even when empty, so the handler also learns of an empty CDATA section.
        handler_.CData(cdata_);
        cdata_.clear();
    }

    // Comments and processing instructions end a text piece.
    void Boundary() { Flush(); }

    void Flush()
    {
        FlushTag();
        if (!text_.empty()) {
            std::string t;
            // Empties text_ before the handler runs, so the same text cannot be sent twice.
            t.swap(text_);
            handler_.Text(t);
        }
    }

private:
    void FlushTag()
    {
        if (pending_) {
            pending_ = false;
            handler_.StartTag(pendingName_, pendingAttributes_);
        }
    }

    XML_Parser parser_;
    XmlScanHandler& handler_;
    bool pending_ = false;
    std::string pendingName_;
    XmlAttributes pendingAttributes_;
    std::string text_;
    std::string cdata_;
    bool inCData_ = false;
};

Scanner* Self(void* data) { return static_cast<Scanner*>(data); }

void OnStart(void* d, const XML_Char* name, const XML_Char** atts) { Self(d)->Start(name, atts); }
void OnEnd(void* d, const XML_Char* name) { Self(d)->End(name); }
void OnChars(void* d, const XML_Char* s, int len) { Self(d)->Characters(s, len); }
void OnStartCData(void* d) { Self(d)->StartCData(); }
void OnEndCData(void* d) { Self(d)->EndCData(); }
void OnComment(void* d, const XML_Char*) { Self(d)->Boundary(); }
void OnPi(void* d, const XML_Char*, const XML_Char*) { Self(d)->Boundary(); }

// Frees the parser on each return path of ScanXml.
struct ParserGuard {
    XML_Parser p;
    ~ParserGuard() { XML_ParserFree(p); }
};

} // namespace

XmlScanResult ScanXml(std::string_view data, XmlScanHandler& handler)
{
    XmlScanResult result;
    // With no encoding given, expat goes by the document's own declaration or byte order mark.
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) {
        result.ok = false;
        result.message = "out of memory";
        return result;
    }
    ParserGuard guard{parser};
    Scanner scanner(parser, handler);
    XML_SetUserData(parser, &scanner);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnChars);
    XML_SetCdataSectionHandler(parser, OnStartCData, OnEndCData);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetProcessingInstructionHandler(parser, OnPi);

    // Expat takes an int length; feed big inputs in slices.
    constexpr size_t kSlice = size_t(1) << 26;
    size_t pos = 0;
    // The body runs at least once, so empty input also reaches expat and is reported as an error.
    // An input of 100,000,000 bytes goes in as 67,108,864 and then 32,891,136 bytes, with last set
    // only for the second slice.
    do {
        const size_t n = std::min(kSlice, data.size() - pos);
        const bool last = pos + n == data.size();
        if (XML_Parse(parser, data.data() + pos, static_cast<int>(n), last) == XML_STATUS_ERROR) {
            // Whatever the parser delivered before the fault is reported.
            scanner.Flush();
            result.ok = false;
            result.line = static_cast<int>(XML_GetCurrentLineNumber(parser));
            const XML_LChar* msg = XML_ErrorString(XML_GetErrorCode(parser));
            result.message = msg ? msg : "XML error";
            return result;
        }
        pos += n;
    } while (pos < data.size());
    scanner.Flush();
    return result;
}

} // namespace qz
