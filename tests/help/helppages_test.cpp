// Keeps dist/hlp complete: every page name the code hands to the help link
// has its page, every window with texts has a Help call (or is listed as a
// window without one), and the index reaches every page.
#include "core/app/logiccatalog.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;
using qz::FileExists;
using qz::StartsWith;
using qz::ReadFile;

// An absolute root from the build definition, so neither scan nor page lookup depends on the
// working directory of the test run.
const std::string kSource = QZ_SOURCE_DIR;
// Built from kSource, so it has to stay below it: globals of one file are initialised in the order
// they are written.
const std::string kPages = kSource + "/dist/hlp/";

// Windows that have no Help button: message-like dialogs and the viewer itself.
const std::set<std::string> kNoHelpButton = {"about",   "inputbox", "warnung",  "syncclient",
                                             "imgprev", "qzhelp",   "qzhelpset"};

// Comments become blanks; string literals stay as they are.
std::string WithoutComments(const std::string& s)
{
    // The copy is blanked in place and newlines are kept, so every offset and line number in the
    // result still fits the source. ScanFile relies on this when it reports a line.
    std::string out = s;
    char quote = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (quote) {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal.
            if (out[i] == '\\')
                ++i;
            else if (out[i] == quote)
                quote = 0;
        } else if (out[i] == '"' || (out[i] == '\'' && !(i > 0 && isdigit(static_cast<unsigned char>(out[i - 1]))))) {
            // An apostrophe right after a digit never gets here: in 1'000 it separates digits, and
            // taking it for a quote would hide the code that follows.
            quote = out[i];
        } else if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            // For a comment that is never closed, find gives npos; the minimum turns that into
            // size - 2, so end becomes the size of the text and the loop stays in range.
            const size_t end = std::min(out.find("*/", i), out.size() - 2) + 2;
            for (; i < end; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
        }
    }
    return out;
}

// Returns the contents of the string literals in text, in order and without their quotes: "a" "b"
// gives a and b. The pattern admits no backslash between the quotes.
std::vector<std::string> Literals(const std::string& text)
{
    std::vector<std::string> out;
    static const std::regex lit("\"([^\"\\\\]*)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), lit), end; it != end; ++it)
        out.push_back((*it)[1]);
    return out;
}

// One page named at one place in the code. A call whose page comes from a table or a function
// yields several of these, all with the same where and anchor.
struct HelpUse {
    std::string where;
    std::string page;   // section
    std::string anchor; // literal anchor or anchor prefix ("cmd_")
    bool anchorIsPrefix = false;
};

// Collected over all scanned files: ScanFile only adds to it. If two files use the same section,
// windows keeps the file scanned last, and a section once entered in windowsWithoutHelp stays
// there.
struct Scan {
    std::vector<HelpUse> uses;
    std::vector<std::string> problems;
    std::map<std::string, std::string> windows; // section -> file
    std::set<std::string> windowsWithoutHelp;
};

// The page names a non-literal argument can take: literals assigned to it,
// returned by it (a function), or held by a help-key table of the file.
std::vector<std::string> Derived(const std::string& s, std::string arg)
{
    std::vector<std::string> out;
    // Six characters, the length of "this->", so that a member is looked up by its bare name.
    if (StartsWith(arg, "this->"))
        arg = arg.substr(6);
    const bool call = qz::EndsWith(arg, "()");
    const std::string name = call ? arg.substr(0, arg.size() - 2) : arg;
    // The name is pasted into a regular expression below, so only a plain identifier may pass.
    // Something like pageOf(kind) ends here with an empty result, which ScanFile reports as a
    // problem.
    if (!std::regex_match(name, std::regex("[A-Za-z_]\\w*")))
        return out;
    auto collect = [&](const std::regex& re) {
        for (std::sregex_iterator it(s.begin(), s.end(), re), end; it != end; ++it)
            for (auto& l : Literals((*it)[1]))
                out.push_back(l);
    };
    if (call) {
        // Captures the function body up to the first closing brace and takes each literal in it,
        // so both branches of flag ? "p_a" : "p_b" count as pages.
        collect(std::regex("\\b" + name + "\\(\\)\\s*(?:const)?\\s*\\{([^}]*)\\}"));
    } else {
        // The quotes belong to the capture because Literals looks for them.
        collect(std::regex("\\b" + name + "\\s*=\\s*(\"[^\"]*\")"));
        // Help-key tables are matched by their own name, not by the argument: a variable gets the
        // entries of every such table in the file, besides the literals assigned to it.
        collect(std::regex("[Hh]elpKeys\\w*\\s*\\[\\]\\s*=\\s*\\{([^}]*)\\}"));
    }
    return out;
}

// Works in two passes. The first records the help calls and sets hasHelp; the second looks for
// windows and judges them by it. The order matters, as a window's texts may be applied above the
// help call in the file.
void ScanFile(const std::string& text, const std::string& file, Scan& scan)
{
    const std::string s = WithoutComments(text);
    static const std::regex call("\\b(ShowHelp|FollowHelp|HelpPageName)\\s*\\(");
    bool hasHelp = false;
    for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it) {
        // The arguments up to the matching parenthesis.
        size_t i = static_cast<size_t>(it->position() + it->length());
        // The match has already consumed the opening parenthesis, so the count starts at one.
        int depth = 1;
        std::vector<std::string> args(1);
        for (; i < s.size() && depth > 0; ++i) {
            const char c = s[i];
            // A literal is copied whole, so a comma or parenthesis inside it neither splits the
            // arguments nor changes the depth.
            if (c == '"') {
                const size_t e = s.find('"', i + 1);
                args.back() += s.substr(i, e - i + 1);
                i = e;
                continue;
            }
            if (c == '(')
                ++depth;
            if (c == ')' && --depth == 0)
                break;
            // Only a comma at the outer level starts a new argument; those inside a nested call
            // stay with the argument they belong to.
            if (c == ',' && depth == 1)
                args.emplace_back();
            else
                args.back() += c;
        }
        for (auto& a : args)
            a = qz::Trim(a);
        // Line number of the call: one plus the newlines before it.
        const std::string where = file + ":" + std::to_string(1 + std::count(s.begin(), s.begin() + it->position(), '\n'));
        const std::string& first = args[0];
        // A declaration or definition ("std::string_view section") names no page.
        if (std::regex_match(first, std::regex("(const\\s+)?[\\w:<>]+\\s*[&*]?\\s+\\w+(\\s*=.*)?")))
            continue;
        // Set even if the page cannot be determined below, so that such a call is reported once as
        // a problem and its window is not listed as lacking help too.
        hasHelp = true;
        std::vector<std::string> pages;
        if (auto lit = Literals(first); lit.size() == 1 && first.front() == '"')
            pages = lit;
        else if (pages = Derived(s, first); pages.empty())
            scan.problems.push_back(where + ": the help page of \"" + first + "\" cannot be told from the code; "
                                    "pass a literal or keep the names in a help-key table");
        HelpUse use{where, "", "", false};
        // An anchor that does not start with a literal is left empty; then only the page itself is
        // checked.
        if (args.size() > 1 && !args[1].empty() && args[1].front() == '"') {
            const auto lits = Literals(args[1]);
            use.anchorIsPrefix = args[1].find('+') != std::string::npos;
            // With a plus sign only the first literal counts, as a prefix: "cmd_" +
            // std::to_string(n) gives cmd_. Without one, adjacent literals are joined as the
            // language does: "edit" "Port" gives editPort.
            for (size_t k = 0; k < lits.size() && (k == 0 || !use.anchorIsPrefix); ++k)
                use.anchor += lits[k];
        }
        // Tables may hold "" entries; these name no page and are dropped.
        for (const auto& p : pages)
            if (!p.empty()) {
                use.page = p;
                scan.uses.push_back(use);
            }
    }
    static const std::regex form("\\b(ApplyFormTexts|TranslateForm)\\s*\\(\\s*this\\s*,\\s*\"(\\w+)\"");
    for (std::sregex_iterator it(s.begin(), s.end(), form), end; it != end; ++it) {
        const std::string section = (*it)[2];
        scan.windows[section] = file;
        if (!hasHelp)
            scan.windowsWithoutHelp.insert(section);
        // This goes to problems and not only to windowsWithoutHelp, so an entry in kNoHelpButton
        // does not excuse a window that does have a Help control.
        if (!hasHelp && std::regex_search(s, std::regex("\"(btnHelp|tbHelp|mnuHelp\\w*)\"")))
            scan.problems.push_back(file + ": window \"" + section + "\" has a Help control but shows no help page");
    }
}

Scan ScanSources()
{
    Scan scan;
    for (const char* top : {"platform", "core", "forms", "shell", "compiler", "editors", "help"}) {
        const fs::path root = fs::path(kSource) / top;
        // A folder that does not exist is passed over, since the iterator would throw on it.
        if (!fs::is_directory(root))
            continue;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            const std::string p = e.path().string();
            const std::string ext = e.path().extension().string();
            // core/app holds the link itself; its arguments are passed through.
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h") || p.find("/core/app/") != std::string::npos)
                continue;
            if (auto text = ReadFile(p))
                ScanFile(*text, fs::relative(e.path(), kSource).string(), scan);
        }
    }
    return scan;
}

// An exact anchor is searched with its closing quote, so cmd_1 is not satisfied by cmd_10. A
// prefix leaves the quote out, and one anchor that begins with it is enough.
bool HasAnchor(const std::string& page, const std::string& anchor, bool prefix)
{
    const std::string a = "<a name=\"" + anchor;
    return page.find(prefix ? a : a + "\"") != std::string::npos;
}

} // namespace

TEST(HelpPages, ScannerFindsLiteralsTablesAndUndecidableNames)
{
    Scan scan;
    ScanFile(R"(
        // ShowHelp("in_comment");
        const char* const kHelpKeys[] = {"", "k_one", "k_two"};
        std::string X::helpPage() const { return flag ? "p_a" : "p_b"; }
        void X::ShowHelp(std::string_view section, std::string_view anchor = {}) const;
        void f() {
            App().ShowHelp("lit");
            App().FollowHelp("cmd", "cmd_" + std::to_string(n));
            App().FollowHelp("transfer", "edit" "Port");
            helpKey_ = "first";
            App().FollowHelp(helpKey_);
            App().ShowHelp(helpPage());
            App().ShowHelp(pageOf(kind));
            ApplyFormTexts(this, "win");
        })", "f.cpp", scan);
    // Written as page#anchor, with a star for a prefix. The call in the comment and the
    // declaration of ShowHelp must leave no entry.
    std::set<std::string> got;
    for (const auto& u : scan.uses)
        got.insert(u.page + "#" + u.anchor + (u.anchorIsPrefix ? "*" : ""));
    EXPECT_EQ(got, (std::set<std::string>{"lit#", "cmd#cmd_*", "transfer#editPort", "first#", "k_one#", "k_two#",
                                          "p_a#", "p_b#"}));
    ASSERT_EQ(scan.problems.size(), 1u);
    EXPECT_NE(scan.problems[0].find("pageOf(kind)"), std::string::npos);
    EXPECT_EQ(scan.windows.count("win"), 1u);
    EXPECT_TRUE(scan.windowsWithoutHelp.empty());

    // A file without any help call: the window is listed as lacking help, and its btnHelp adds a
    // problem.
    Scan bare;
    ScanFile("void g() { ApplyFormTexts(this, \"lonely\"); auto* b = NewControl<QPushButton>(this, \"btnHelp\"); }",
             "g.cpp", bare);
    EXPECT_EQ(bare.windowsWithoutHelp, std::set<std::string>{"lonely"});
    EXPECT_EQ(bare.problems.size(), 1u);
}

TEST(HelpPages, EveryPageTheCodeNamesIsShipped)
{
    const Scan scan = ScanSources();
    // A scan that found nothing would pass all the checks below, so a minimum is required.
    EXPECT_GT(scan.uses.size(), 20u);
    // Findings are gathered and reported together at the end, so one run shows them all.
    std::string report;
    for (const auto& p : scan.problems)
        report += "  " + p + "\n";
    std::set<std::string> pages;
    for (const auto& u : scan.uses) {
        pages.insert(u.page);
        const auto page = ReadFile(kPages + u.page + ".html");
        if (!page) {
            report += "  " + u.where + ": dist/hlp/" + u.page + ".html is missing\n";
            continue;
        }
        if (!u.anchor.empty() && !HasAnchor(*page, u.anchor, u.anchorIsPrefix))
            report += "  " + u.where + ": " + u.page + ".html has no anchor \"" + u.anchor + "\"\n";
    }
    // A window with texts needs a Help call, unless it is one without a Help button.
    for (const auto& section : scan.windowsWithoutHelp)
        if (!kNoHelpButton.count(section))
            report += "  " + scan.windows.at(section) + ": window \"" + section + "\" shows no help page\n";
    // The reverse check keeps the exception list current: an entry whose window is gone fails the
    // test.
    for (const auto& section : kNoHelpButton)
        if (!scan.windows.count(section))
            report += "  listed without Help button but no such window: " + section + "\n";
    EXPECT_TRUE(report.empty()) << report;

    // The command editor follows the command type: one anchor per type.
    const auto cmd = ReadFile(kPages + "cmd.html");
    ASSERT_TRUE(cmd);
    // The scan sees only the prefix cmd_, which a single anchor would satisfy, so the types 0 to
    // 16 are checked one by one here.
    for (int type = 0; type <= 16; ++type)
        EXPECT_TRUE(HasAnchor(*cmd, "cmd_" + std::to_string(type), false)) << type;
}

TEST(HelpPages, IndexReachesEveryPageAndPagesUseTheStyleSheet)
{
    const auto index = ReadFile(kPages + "index.html");
    const auto logic = ReadFile(kPages + "logic.html");
    // Both are dereferenced below, so the test has to stop here if either is missing.
    ASSERT_TRUE(index && logic);
    ASSERT_TRUE(FileExists(kPages + "style.css"));
    const std::string css = *ReadFile(kPages + "style.css");
    for (const char* cls : {".titel", ".logtitel", ".nav", ".field0", ".thema"})
        EXPECT_NE(css.find(cls), std::string::npos) << cls;
    int count = 0;
    for (const auto& e : fs::directory_iterator(kPages)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".html" || name == "index.html")
            continue;
        ++count;
        // Block pages such as log12.html must be linked from logic.html, all others from the
        // index. As logic.html is itself one of those others, the index still leads to the block
        // pages in two steps.
        const bool block = StartsWith(name, "log") && name != "logic.html";
        const std::string& from = block ? *logic : *index;
        EXPECT_NE(from.find("href=\"" + name + "\""), std::string::npos) << name << " is not linked";
        const std::string page = *ReadFile(e.path().string());
        EXPECT_NE(page.find("href=\"style.css\""), std::string::npos) << name;
        EXPECT_TRUE(page.find("<div class=\"titel\">") != std::string::npos ||
                    page.find("<div class=\"logtitel\">") != std::string::npos)
            << name;
    }
    // Guards against a nearly empty folder, for which the loop would have little to check.
    EXPECT_GT(count, 30);
}

// A block's page is read beside the block in the editor's library: it names
// every input with its default, every output with its commands, and explains
// each of them, with an example.
TEST(HelpPages, EveryBlockPageExplainsItsInputsOutputsAndDefaults)
{
    const auto catalogue = ReadFile(kSource + "/dist/dat/logstruc.txt");
    const auto inits = ReadFile(kSource + "/dist/dat/logik.dat");
    ASSERT_TRUE(catalogue && inits);
    std::vector<qz::TLogikGatter> gates = qz::ParseLogicStruct(*catalogue);
    // The catalogue gives the blocks; the second file's defaults are then merged into them, and
    // the input check below compares the pages with the result.
    qz::ApplyLogicDefaults(gates, qz::ParseLogicDefaults(*inits));
    ASSERT_GT(gates.size(), 40u);
    // The catalogue is Windows-1252, the pages UTF-8.
    auto utf8 = [](const std::string& t) { return qz::Cp1252ToUtf8(t); };
    auto words = [](const std::string& s) {
        static const std::regex word("[^\\s<>]+");
        return std::distance(std::sregex_iterator(s.begin(), s.end(), word), std::sregex_iterator());
    };
    for (const auto& g : gates) {
        const std::string name = "log" + std::to_string(g.ID) + ".html";
        const auto page = ReadFile(kPages + name);
        ASSERT_TRUE(page) << name;
        // Tags become a blank rather than nothing, so that words from neighbouring elements are
        // not joined and counted as one.
        const std::string text = std::regex_replace(*page, std::regex("<[^>]*>"), " ");
        EXPECT_GE(words(text), 100) << name << " is too short to explain its block";
        for (const char* section : {"Eingänge", "Ausgänge", "Parameter", "Beispiel"})
            EXPECT_NE(page->find(section), std::string::npos) << name << ": " << section;
        // Inputs and outputs may share a name ("Wert"): each is looked up in its own part.
        const size_t split = page->find(">Ausgänge<");
        // Without the heading, split would be npos and the substr from there would throw.
        ASSERT_NE(split, std::string::npos) << name;
        const std::string ins = page->substr(0, split), outs = page->substr(split);
        for (const auto& in : g.Inputs) {
            const std::string item = "<li><b>" + utf8(in.Name) + "</b> &ndash; ";
            const size_t at = ins.find(item);
            ASSERT_NE(at, std::string::npos) << name << ": input " << utf8(in.Name);
            // Only this input's own list entry is searched, so a default given for another input
            // cannot satisfy the check.
            const std::string line = ins.substr(at, ins.find("</li>", at) - at);
            // Defaults with a nonzero ValueKind stand in German quotation marks, the others bare.
            // The closing parenthesis belongs to the search: a default of 1 is not found in
            // "Vorgabe 10)".
            EXPECT_NE(line.find("Vorgabe " + (in.ValueKind ? "„" + utf8(in.Default) + "“" : utf8(in.Default)) + ")"),
                      std::string::npos)
                << name << ": " << line;
        }
        for (const auto& out : g.Outputs) {
            const std::string item = "<li><b>" + utf8(out.Name) + "</b> &ndash; ";
            const size_t at = outs.find(item);
            ASSERT_NE(at, std::string::npos) << name << ": output " << utf8(out.Name);
            const std::string line = outs.substr(at, outs.find("</li>", at) - at);
            // An output without a command text needs only its list entry, which was checked above.
            if (!out.CommandText.empty()) {
                EXPECT_NE(line.find("&bdquo;" + utf8(out.CommandText) + "&ldquo;"), std::string::npos) << name << ": " << line;
            }
        }
    }
}
