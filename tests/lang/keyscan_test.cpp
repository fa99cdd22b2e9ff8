// Keeps dat/lang.xml complete: every literal key that the code passes to the
// language table, and every text-taking control of a translated form, must
// have its text. client/ and stub/ have built-in texts and are not scanned.
#include "forms/controls.h"
#include "lang/cppscan.h"
#include "core/lang/mylang.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/xmlscan.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>

namespace qz {
namespace {

namespace fs = std::filesystem;

// Compares what the sources ask for with what the language table can answer. ScanSource reads one
// source text at a time and adds its findings to a shared Needs; once that is filled, Missing
// looks them up in a TMyLang that has read the shipped file. Section names and keys meet in upper
// case, and a key computed at run time leaves no literal and is passed over. The first test runs
// the scanner on a sample with known answers, so a failure there points to the scanner. The last
// two tests judge the XML file itself: its nesting and its repeated fields.
const std::string kSourceDir = QZ_SOURCE_DIR;
// Uses kSourceDir and so must stay below it: objects of one source file are initialized in the
// order of their definitions.
const std::string kLangFile = kSourceDir + "/dist/dat/lang.xml";

using namespace cppscan;

// --- What the code asks of the language table -------------------------------

struct Use {
    std::string where; // file:line
    std::string what;  // for the report
};

// Grows over any number of ScanSource calls. Both maps keep the first use of a key, so a text
// missing in ten places is reported once, while problems gets a line for each such call.
struct Needs {
    std::map<std::pair<std::string, std::string>, Use> texts; // (section, key) upper case
    std::map<int, Use> errors;
    std::vector<std::string> problems; // keys that can never be found
};

// Matches the exact class name once any qualifier is cut: "ui::QLabel" gives Label. A class that
// is not listed, even one derived from a listed class, gives None, and its control is then checked
// only if the call names a kind.
CtrlKind KindOfClassName(std::string w)
{
    if (const size_t colon = w.rfind("::"); colon != std::string::npos)
        w = w.substr(colon + 2);
    static const std::map<std::string, CtrlKind> kinds{
        {"QLabel", CtrlKind::Label},         {"QCheckBox", CtrlKind::CheckBox},
        {"QRadioButton", CtrlKind::RadioButton}, {"QGroupBox", CtrlKind::GroupBox},
        {"QToolButton", CtrlKind::ToolButton}, {"QPushButton", CtrlKind::Button},
        {"QListWidget", CtrlKind::ListBox},  {"QComboBox", CtrlKind::ComboBox},
        {"QTreeWidget", CtrlKind::ListView}, {"QTreeView", CtrlKind::ListView},
        {"QTableWidget", CtrlKind::ListView}, {"QTabBar", CtrlKind::TabControl},
        {"QAction", CtrlKind::MenuItem},     {"QMenu", CtrlKind::MenuItem}};
    const auto it = kinds.find(w);
    return it == kinds.end() ? CtrlKind::None : it->second;
}

// The kind named in an argument "CtrlKind::X"; nullopt when none is named.
std::optional<CtrlKind> NamedKind(const Call& c)
{
    for (const Arg& a : c.args) {
        const size_t p = a.raw.find("CtrlKind::");
        if (p == std::string::npos)
            continue;
        // 10 is the length of "CtrlKind::". The name is read up to the end of the identifier, so a
        // longer name is not taken for a shorter one that it begins with.
        size_t e = p + 10;
        while (e < a.raw.size() && IsIdentChar(a.raw[e]))
            ++e;
        const std::string name = a.raw.substr(p + 10, e - p - 10);
        // Other has to stay the last kind: a value behind it would not be found here. A name that
        // matches no kind lets the search go on with the next argument.
        for (int k = 0; k <= static_cast<int>(CtrlKind::Other); ++k)
            if (name == KindName(static_cast<CtrlKind>(k)))
                return static_cast<CtrlKind>(k);
    }
    return std::nullopt;
}

void ScanSource(const std::string& text, const std::string& file, Needs& needs)
{
    // Offsets of calls refer to this blanked text, and LineOf counts in it too. The reported lines
    // agree with the source only as long as blanking keeps the line breaks.
    const std::string s = BlankComments(text);
    auto where = [&](const Call& c) { return file + ":" + std::to_string(LineOf(s, c.offset)); };
    auto need = [&](const Call& c, const std::string& section, const std::string& key, const std::string& what) {
        // The table is searched with upper-case ids, so both halves are folded here. emplace
        // leaves an existing entry alone, which keeps the place of the first use.
        needs.texts.emplace(std::make_pair(UpperAscii(section), UpperAscii(key)), Use{where(c), what});
    };
    auto needDotted = [&](const Call& c, const std::string& dotted, const std::string& fn) {
        // Only the first dot separates: "a.b.c" asks section "a" for the key "b.c". Without a dot
        // there is no section to search, so the call goes to problems and is reported whatever the
        // file holds.
        const size_t dot = dotted.find('.');
        if (dot == std::string::npos) {
            needs.problems.push_back(where(c) + ": " + fn + "(\"" + dotted + "\"): key without a section");
            return;
        }
        need(c, dotted.substr(0, dot), dotted.substr(dot + 1), fn + "(\"" + dotted + "\")");
    };

    for (const char* fn : {"GetText", "GetTextFmt"})
        for (const Call& c : FindCalls(s, fn)) {
            // Both arguments must be literals. With only one of them known, there is no complete
            // key to look up.
            const auto sec = LiteralArg(c, 0), key = LiteralArg(c, 1);
            if (sec && key)
                need(c, *sec, *key, std::string(fn) + "(\"" + *sec + "\", \"" + *key + "\")");
        }
    // This call passes the key alone; its section is fixed to "cmd".
    for (const Call& c : FindCalls(s, "GetCmdTextFmt"))
        if (const auto key = LiteralArg(c, 0))
            need(c, "cmd", *key, "GetCmdTextFmt(\"" + *key + "\")");
    for (const char* fn : {"GetTextByKey", "ShowMsg", "ShowMsgFmt", "AskYesNo", "AskYesNoCancel", "AskWarningFmt"})
        for (const Call& c : FindCalls(s, fn))
            if (const auto key = LiteralArg(c, 0))
                needDotted(c, *key, fn);
    // Title and prompt are two separate keys, so one call can add two needs. The default value
    // behind them is no key.
    for (const Call& c : FindCalls(s, "AskText"))
        for (size_t n : {0, 1})
            if (const auto key = LiteralArg(c, n))
                needDotted(c, *key, "AskText");
    // Only a single argument that parses as an integer counts: GetErrorText(17) is noted,
    // GetErrorText(code) is not.
    for (const Call& c : FindCalls(s, "GetErrorText"))
        if (const Arg* a = NthArg(c, 0); a && c.args.size() == 1)
            if (const auto n = ParseInt(a->raw))
                needs.errors.emplace(*n, Use{where(c), "GetErrorText(" + a->raw + ")"});

    // Forms: the sections this file applies, and its named controls.
    std::set<std::string> sections;
    // The first literal among the arguments is taken as the section, wherever it stands, since the
    // form or the table may come before it. The empty key asks only that the section exists, so a
    // form without any text-taking control is still checked.
    for (const char* fn : {"TranslateForm", "ApplyFormTexts"})
        for (const Call& c : FindCalls(s, fn))
            for (const Arg& a : c.args)
                if (a.literal) {
                    sections.insert(*a.literal);
                    need(c, *a.literal, "", std::string(fn) + "(\"" + *a.literal + "\"): section");
                    break;
                }
    // Controls need a section to be looked up in. In a file that applies none by a literal name
    // they are left unchecked.
    if (sections.empty())
        return;
    for (const char* fn : {"NewControl", "MarkControl"})
        for (const Call& c : FindCalls(s, fn)) {
            std::optional<std::string> name;
            for (const Arg& a : c.args)
                if (a.literal) {
                    name = a.literal;
                    break;
                }
            if (!name)
                continue;
            // A named kind goes before the class, because one class serves several kinds:
            // QTreeWidget alone means ListView, which takes titles, but marked as TreeView it
            // takes no text and is skipped below.
            CtrlKind kind = NamedKind(c).value_or(CtrlKind::None);
            if (kind == CtrlKind::None && !c.templateArg.empty())
                kind = KindOfClassName(c.templateArg);
            if (!KindTakesText(kind))
                continue;
            // A file may hold several forms: a field in any of its sections serves.
            std::string joined;
            // The set gives the names in sorted order, so sections "b" and "a" become "a|b". The
            // same control name in two forms of one file therefore makes a single need, met as
            // soon as one of them has the field.
            for (const auto& sec : sections)
                joined += (joined.empty() ? "" : "|") + sec;
            need(c, joined, *name, std::string(KindName(kind)) + " \"" + *name + "\" of form section(s) " + joined);
        }
}

// Section "" in a need stands for "the section exists"; a section text with
// '|' lists the sections any of which may hold the field.
bool Has(const TMyLang& lang, const std::string& sections, const std::string& key)
{
    // FindWindow and GetField compare ids as given, so the caller has to pass upper case. Any
    // stored field counts as found; the text itself is not looked at.
    for (const std::string& sec : SplitTokens(sections, '|')) {
        const int index = lang.FindWindow(sec);
        std::string text;
        if (index >= 0 && (key.empty() || lang.GetField(index, key, text)))
            return true;
    }
    return false;
}

std::vector<std::string> Missing(const TMyLang& lang, const Needs& needs)
{
    // The problems come first without a lookup; the sort below mixes them in with the others,
    // since they start with file and line as well.
    std::vector<std::string> missing = needs.problems;
    for (const auto& [k, use] : needs.texts)
        if (!Has(lang, k.first, k.second))
            missing.push_back(use.where + ": " + use.what);
    for (const auto& [n, use] : needs.errors)
        if (lang.GetErrorText(n).empty())
            missing.push_back(use.where + ": " + use.what);
    // By file, then by line number.
    auto key = [](const std::string& l) {
        // Compares the number as a number: "a.cpp:9: ..." becomes ("a.cpp", 9) and stands before
        // ("a.cpp", 12), where plain text order would put 12 first. An entry without a readable
        // number sorts as 0.
        const size_t colon = l.find(':');
        return std::make_pair(l.substr(0, colon), ParseInt(TextBetween(l, ":", ":").value_or("")).value_or(0));
    };
    std::sort(missing.begin(), missing.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    return missing;
}

std::string Report(const std::vector<std::string>& lines)
{
    std::string r;
    for (const auto& l : lines)
        r += "  " + l + "\n";
    return r;
}

TEST(LangKeyScan, ExtractsLiteralKeysAndFormControls)
{
    const std::string code = R"(
        // ShowMsg("msg.in_comment");
        /* GetText("com", "ment") */
        void ShowMsg(std::string_view key);
        void f() {
            App->ShowMsg ( "msg.ask_save" );
            App->ShowMsgFmt("msg.proj_wrong_name",
                            "\r\n");
            x = GetText(
                "Main",
                "lblTitle") + GetTextFmt("main", "fmt" "_joined", 3, "a, b");
            y = GetCmdTextFmt("switch", id);
            AskText("msg.title", "msg.prompt", def);
            AskYesNo(key);
            GetTextByKey("nodot");
            z = GetErrorText(17) + GetErrorText(code);
            MyGetText("no", "match");
            ApplyFormTexts(this, "templates");
            auto* b = NewControl<QPushButton>(this, "btnOK");
            auto* e = NewControl<QLineEdit>(this, "editName");
            auto* t = NewControl<QTreeWidget>(this, "tvTree", CtrlKind::TreeView);
            MarkControl(action, "mnuSave", CtrlKind::MenuItem);
            MarkControl(other, "pnlAny");
            QString q = u'\'' + R"x(ShowMsg("msg.raw"))x" + 1'000;
            ShowMsg("msg.after_raw");
        })";
    Needs needs;
    ScanSource(code, "f.cpp", needs);
    std::set<std::string> keys;
    for (const auto& [k, use] : needs.texts)
        keys.insert(k.first + "." + k.second + "@" + use.where);
    // What is absent matters as much: the declaration and AskYesNo(key) have no literal, MyGetText
    // is another name, editName, tvTree and pnlAny have no kind that takes text, and msg.raw is
    // inside a string. MSG.AFTER_RAW shows that the scanner is back in step after the escaped
    // quote, the raw string and the digit separator.
    const std::set<std::string> expected{
        "MSG.ASK_SAVE@f.cpp:6",      "MSG.PROJ_WRONG_NAME@f.cpp:7", "MAIN.LBLTITLE@f.cpp:9",
        "MAIN.FMT_JOINED@f.cpp:11",  "CMD.SWITCH@f.cpp:12",        "MSG.TITLE@f.cpp:13",
        "MSG.PROMPT@f.cpp:13",       "TEMPLATES.@f.cpp:18",        "TEMPLATES.BTNOK@f.cpp:19",
        "TEMPLATES.MNUSAVE@f.cpp:22", "MSG.AFTER_RAW@f.cpp:25"};
    EXPECT_EQ(keys, expected);
    ASSERT_EQ(needs.errors.size(), 1u);
    EXPECT_EQ(needs.errors.begin()->first, 17);
    ASSERT_EQ(needs.problems.size(), 1u);
    EXPECT_NE(needs.problems[0].find("nodot"), std::string::npos);
}

TEST(LangKeyScan, ShippedFileHasEveryKeyTheCodeUses)
{
    TMyLang lang;
    // Checked separately because TMyLang::ReadFile also answers true when the file does not exist;
    // the table would stay empty and each key would be reported as missing.
    ASSERT_TRUE(FileExists(kLangFile)) << kLangFile;
    lang.ReadFile(kLangFile);

    Needs needs;
    int files = 0;
    for (const char* top : {"platform", "core", "shell", "compiler", "editors", "help"}) {
        const fs::path root = fs::path(kSourceDir) / top;
        if (!fs::is_directory(root))
            continue;
        // The order of the entries is unspecified. A key used in several files is reported at
        // whichever came first, and Missing sorts the result.
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const fs::path& p = entry.path();
            const std::string ext = p.extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".cc" && ext != ".hpp"))
                continue;
            // Tests below these directories may use invented keys, as the sample above does, which
            // the shipped file need not hold.
            if (p.string().find("/tests/") != std::string::npos)
                continue;
            if (const auto text = ReadFile(p.string())) {
                ScanSource(*text, fs::relative(p, kSourceDir).string(), needs);
                ++files;
            }
        }
    }
    // Missing directories are skipped silently, so a wrong source path would otherwise pass with
    // nothing scanned.
    EXPECT_GT(files, 0);
    const std::vector<std::string> missing = Missing(lang, needs);
    EXPECT_TRUE(missing.empty()) << missing.size() << " text(s) missing in dist/dat/lang.xml:\n"
                                 << Report(missing);
}

// The reader's depth counters need exact nesting: field directly in window in
// windows, msg directly in errors, each with a start and an end tag.
class StructureCheck : public XmlScanHandler {
public:
    std::vector<std::string> faults;
    // Names of the elements now open, outermost first. An empty element is never pushed, as no end
    // tag follows to remove it.
    std::vector<std::string> stack;

    void StartTag(const std::string& name, const XmlAttributes& a) override
    {
        // Must run before the push: Check takes the top of the stack as the parent, and afterwards
        // that would be the element itself.
        Check(name, a, false);
        stack.push_back(name);
    }
    void EmptyTag(const std::string& name, const XmlAttributes& a) override { Check(name, a, true); }
    // Pops without comparing names. It relies on the scanner to report an end tag only for an
    // element that is open, since pop_back on an empty vector is undefined.
    void EndTag(const std::string&) override { stack.pop_back(); }

private:
    std::string Parent() const { return stack.empty() ? "" : stack.back(); }
    std::string Where(const XmlAttributes& a) const
    {
        const std::string* id = FindXmlAttribute(a, "id");
        return Parent() + "/" + (id ? *id : std::string("?"));
    }
    // The conditions are independent, so one tag can add several faults: a field directly in
    // windows is both outside a window and a wrong child of windows.
    void Check(const std::string& name, const XmlAttributes& a, bool empty)
    {
        const std::string parent = Parent();
        if ((name == "field" || name == "msg") && empty)
            faults.push_back("<" + name + "/> without end tag in " + Where(a));
        if (name == "field" && parent != "window")
            faults.push_back("field outside a window: " + Where(a));
        if (name == "msg" && parent != "errors")
            faults.push_back("msg outside errors: " + Where(a));
        if (name == "window" && parent != "windows")
            faults.push_back("window outside windows: " + Where(a));
        // Also forbids markup inside a text: a <b> within a field gives "<b> inside <field>".
        if ((parent == "window" && name != "field") || (parent == "errors" && name != "msg") ||
            (parent == "windows" && name != "window") || parent == "field" || parent == "msg")
            faults.push_back("<" + name + "> inside <" + parent + ">");
        // A window without attributes would take over the id of the window before it, and its
        // fields would end up in that section.
        if ((name == "window" || name == "field" || name == "msg") && !FindXmlAttribute(a, "id"))
            faults.push_back("<" + name + "> without id in " + parent);
    }
};

TEST(LangKeyScan, ShippedFileIsWellFormedAndNested)
{
    const std::optional<std::string> data = ReadFile(kLangFile);
    ASSERT_TRUE(data) << kLangFile;
    StructureCheck check;
    const XmlScanResult result = ScanXml(*data, check);
    // Not an ASSERT, so that nesting faults found before the scan stopped are still printed.
    EXPECT_TRUE(result.ok) << "lang.xml line " << result.line << ": " << result.message;
    EXPECT_TRUE(check.faults.empty()) << Report(check.faults);

    TMyLang lang;
    EXPECT_TRUE(lang.ReadXml(*data));
    EXPECT_GE(lang.FindWindow("WORD"), 0);
}

// A repeated section adds to the first one and the first text of a field
// answers: a second, different text of the same field is never seen (two
// trees sharing "logic.root" read whichever came first).
TEST(LangKeyScan, ShippedFileGivesEachFieldOneText)
{
    TMyLang lang;
    ASSERT_TRUE(lang.ReadFile(kLangFile));
    std::vector<std::string> faults;
    for (const TMyHashItem& w : lang.Windows()) {
        // Starts anew for each section, as the same field id may stand in different sections. The
        // ids are already upper case here, so "f" and "F" count as one field.
        std::map<std::string, std::string> seen;
        // emplace hands back the earlier entry when the id is known. An equal repeat is harmless
        // and passes; only a different text is a fault.
        for (const TMyLangItem& f : w.Items())
            if (auto [it, fresh] = seen.emplace(f.id, f.text); !fresh && it->second != f.text)
                faults.push_back(w.Id() + "." + f.id + ": \"" + it->second + "\" and \"" + f.text + "\"");
    }
    EXPECT_TRUE(faults.empty()) << Report(faults);
}

} // namespace
} // namespace qz
