// The XML scanner: event order, empty-element tags, text pieces, errors.
#include "platform/xmlscan.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Writes every event as one short text: <a k=v> start, <a/> empty, </a> end,
// T(..) text, C(..) CDATA.
class Recorder : public XmlScanHandler {
public:
    // Only ever appended to, so the order of the callbacks is kept; a scan that is compared on its
    // own needs a fresh Recorder.
    std::vector<std::string> events;

    // Joins the name and its attributes without brackets, so the start and empty events share it
    // and differ only in the closing ">" or "/>". Values go in unquoted: id="1" becomes "a id=1".
    static std::string Tag(const std::string& name, const XmlAttributes& attributes)
    {
        std::string s = name;
        for (const auto& a : attributes)
            s += " " + a.name + "=" + a.value;
        return s;
    }
    void StartTag(const std::string& name, const XmlAttributes& a) override { events.push_back("<" + Tag(name, a) + ">"); }
    void EmptyTag(const std::string& name, const XmlAttributes& a) override { events.push_back("<" + Tag(name, a) + "/>"); }
    void EndTag(const std::string& name) override { events.push_back("</" + name + ">"); }
    void Text(const std::string& t) override { events.push_back("T(" + t + ")"); }
    void CData(const std::string& t) override { events.push_back("C(" + t + ")"); }
};

// One scan that must succeed: name becomes the suffix of the test name, so it has to be unique and
// made of letters and digits; events is the complete expected list.
struct ScanCase {
    const char* name;
    const char* xml;
    std::vector<std::string> events;
};

class XmlScanEvents : public ::testing::TestWithParam<ScanCase> {};

TEST_P(XmlScanEvents, ReportsInDocumentOrder)
{
    Recorder r;
    const XmlScanResult result = ScanXml(GetParam().xml, r);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(r.events, GetParam().events);
}

// Expected texts are UTF-8 whatever the input declares: &#228; and the Latin-1 byte E4 both come
// out as C3 A4. The lambda at the end names each test after its case instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlScanEvents,
    ::testing::Values(
        ScanCase{"EmptyElementVsStartEnd", "<r><a id=\"1\"/><b id=\"2\"></b></r>",
                 {"<r>", "<a id=1/>", "<b id=2>", "</b>", "</r>"}},
        ScanCase{"EmptyElementWithBlanks", "<r><a x='y' /></r>", {"<r>", "<a x=y/>", "</r>"}},
        ScanCase{"AttributesInOrder", "<r b='2' a='1'/>", {"<r b=2 a=1/>"}},
        // Expat hands out text in chunks (lines, entities); they form one piece.
        ScanCase{"ChunksJoined", "<r>one\ntwo &amp; three&#x20;&lt;x&gt;&#228;</r>",
                 {"<r>", "T(one\ntwo & three <x>\xC3\xA4)", "</r>"}},
        ScanCase{"CommentSplitsText", "<r>before<!-- c -->after</r>",
                 {"<r>", "T(before)", "T(after)", "</r>"}},
        ScanCase{"PiSplitsText", "<r>a<?pi x?>b</r>", {"<r>", "T(a)", "T(b)", "</r>"}},
        ScanCase{"CData", "<r>x<![CDATA[<b>&amp;</b>]]>y</r>",
                 {"<r>", "T(x)", "C(<b>&amp;</b>)", "T(y)", "</r>"}},
        ScanCase{"EmptyCData", "<r><![CDATA[]]></r>", {"<r>", "C()", "</r>"}},
        ScanCase{"PrologAndCommentsIgnored",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- top --><r/>", {"<r/>"}},
        ScanCase{"Latin1Declared",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r t=\"\xE4\">\xFC</r>",
                 {"<r t=\xC3\xA4>", "T(\xC3\xBC)", "</r>"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlScan, MalformedReportsLineAndKeepsEarlierEvents)
{
    Recorder r;
    // The fault is </c> closing <b> on the third line. <b> itself has been reported by then, and
    // so have the line breaks between the elements, as text pieces of their own.
    const XmlScanResult result = ScanXml("<r>\n<a>text</a>\n<b></c>\n<d/></r>", r);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 3);
    EXPECT_FALSE(result.message.empty());
    const std::vector<std::string> before{"<r>", "T(\n)", "<a>", "T(text)", "</a>", "T(\n)", "<b>"};
    EXPECT_EQ(r.events, before); // nothing after the fault
}

TEST(XmlScan, EmptyAndTruncatedInputsAreErrors)
{
    // "<r>" and "<r><a>open" hold no wrong character; they fail only because the input ends with
    // elements still open. The empty input and the bare words have no root element.
    for (const char* xml : {"", "<r>", "<r><a>open", "not xml"}) {
        Recorder r;
        EXPECT_FALSE(ScanXml(xml, r).ok) << xml;
    }
}

TEST(XmlScan, FindAttribute)
{
    // The two names differ only in case, so a lookup that ignored case would stop at the first
    // entry and return "x".
    const XmlAttributes a{{"id", "x"}, {"ID", "y"}};
    // Must be an ASSERT: the next line dereferences the pointer, which is null when no attribute
    // has the name.
    ASSERT_NE(FindXmlAttribute(a, "ID"), nullptr);
    EXPECT_EQ(*FindXmlAttribute(a, "ID"), "y");
    EXPECT_EQ(FindXmlAttribute(a, "name"), nullptr);
}

} // namespace
} // namespace qz
