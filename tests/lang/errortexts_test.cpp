// Every numbered error text says what to mend: none is the stand-in
// "Ungültige Angabe (N)", and every error code that the compiler's sources
// can raise has a real text. The codes are read from the sources: the
// argument that carries the code at each call of an error-raising function
// or of a helper that hands a code on, the named codes of
// compiler/errorcodes.h, and the returns of the functions that pick a code.
#include "common/errortext.h"
#include "core/lang/mylang.h"
#include "lang/cppscan.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

namespace qz {
namespace {

namespace fs = std::filesystem;
using namespace cppscan;

const std::string kSourceDir = QZ_SOURCE_DIR;

// Where a call carries an error code: argument `index` of a call with
// `argCount` arguments (-1: any count), or element `element` of the brace
// list in that argument. `file` limits helpers with common names to the
// file that defines them.
struct CodeArg {
    const char* function;
    int argCount;
    size_t index;
    int element = -1;
    const char* file = "";
};

const CodeArg kCodeArgs[] = {
    // The record builder and the run's own error lines.
    {"AddError", 2, 1},
    {"AddError", 3, 2},
    {"AddErrorSub", 3, 1},
    {"AddErrorSub", 4, 2},
    {"AddErrorText", 4, 1},
    {"FormatErrorLine", 5, 2},
    {"FormatErrorLineShort", 3, 2},
    {"FormatErrorLineSub", 4, 2},
    // Validating appenders: (id, code, text, ...).
    {"AddNumber", -1, 1},
    {"AddNumberInRange", -1, 1},
    {"AddInteger", -1, 1},
    {"AddIntInRange", -1, 1},
    {"AddPort", -1, 1},
    {"AddDigits", -1, 1},
    {"AddDigitString", -1, 1},
    {"AddRequiredQuoted", -1, 1},
    {"AddRequiredText", -1, 1},
    {"AddDateFormat", -1, 1},
    {"AddHostName", -1, 1},
    {"AddUrlPath", -1, 1},
    {"AddIPAddress", -1, 1},
    {"AddMACAddress", -1, 1},
    {"AddNtpTime", -1, 1},
    {"AddGroupAddress", -1, 1},
    {"AddPhysicalAddress", -1, 1},
    {"AddNumberList", -1, 1},
    {"AddHttpKey", 4, 2},
    {"AddMsgItemKey", 4, 2},
    {"AddLineList", 4, 3},
    // Fields and references of other objects.
    {"AddObjectField", 6, 5},
    {"AddIconKey", 4, 3},
    {"AddBackgroundKey", 4, 3},
    {"AddExportRef", 10, 5},
    {"AddRef", 5, 4},
    {"AddRefMatching", 7, 4},
    {"AddRefMatchingType", 8, 4},
    {"AddClientRef", 6, 4},
    {"AddCommandRef", 5, 4},
    {"AddCommandRefMatching", 7, 4},
    {"CheckSourceRef", 5, 4},
    {"CheckSourceRefNamed", 6, 4},
    // Helpers of the section writers that hand a code on.
    {"WriteTextSource", 9, 3},
    {"WriteTextSource", 9, 4},
    {"dynamicOrIcon", 9, 6},
    {"dynamicOrIcon", 9, 8},
    {"dynamicOrText", 8, 6},
    {"checkStartGroups", 2, 1},
    {"writeEntries", 10, 2, 4},
    {"writeEntries", 10, 2, 5},
    {"checked", 2, 1, -1, "export_archives.cpp"},
    {"key", 2, 1, -1, "export_archives.cpp"},
    {"target", 1, 0, -1, "export_menus.cpp"},
    {"targetWithTitles", 1, 0, -1, "export_queries.cpp"},
    {"targetWithTitles", 2, 1, -1, "export_visu.cpp"},
};

// Parameter names through which the helpers above (and the functions that
// pick a code) hand their code on; their values are read at those calls.
const std::set<std::string> kHandedOn = {"code",      "f.code",  "kind.fromCode", "kind.toCode",
                                         "sourceCode", "dynCode", "iconCode",      "targetCode"};

struct Scan {
    std::map<int, std::string> codes;  // code -> first place that raises it
    std::vector<std::string> problems; // code arguments the scan cannot read
};

std::optional<int> IntLiteral(const std::string& text)
{
    static const std::regex kInt("-?[0-9]+");
    if (!std::regex_match(text, kInt))
        return std::nullopt;
    return ParseInt(text);
}

// "int code", "const TRefSource& refs": the call is a declaration.
bool IsDeclaration(const Call& c)
{
    static const std::regex kParam(R"((const\s+)?[A-Za-z_][\w:<>]*\s*[&*]?\s+[&*]?[A-Za-z_]\w*)");
    for (const Arg& a : c.args)
        if (std::regex_match(a.raw, kParam))
            return true;
    return false;
}

// The integer branches of a conditional: the literals right after '?' or a
// single ':'.
std::vector<int> Branches(const std::string& text)
{
    std::vector<int> values;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool colon = text[i] == ':' && (i + 1 >= text.size() || text[i + 1] != ':') && (i == 0 || text[i - 1] != ':');
        if (text[i] != '?' && !colon)
            continue;
        size_t k = i + 1;
        while (k < text.size() && text[k] == ' ')
            ++k;
        size_t e = k;
        while (e < text.size() && (IsIdentChar(text[e]) || text[e] == '-'))
            ++e;
        if (const auto v = IntLiteral(text.substr(k, e - k)); v && *v > 0)
            values.push_back(*v);
    }
    return values;
}

void AddCodes(const std::string& expr, const std::map<std::string, int>& constants, const std::string& where,
              Scan& scan)
{
    const std::string text = Trim(expr);
    auto add = [&](int code) { scan.codes.emplace(code, where); };
    if (const auto v = IntLiteral(text)) {
        if (*v > 0) // 0 and -1 mean "no error" to the reference appenders
            add(*v);
    } else if (const auto it = constants.find(text); it != constants.end()) {
        add(it->second);
    } else if (text.find('?') != std::string::npos) {
        for (int v : Branches(text))
            add(v);
    } else if (!kHandedOn.count(text)) {
        scan.problems.push_back(where + ": code argument \"" + text + "\" is neither a number, a named code, "
                                "a conditional of numbers nor a known parameter");
    }
}

void ScanSource(const std::string& text, const std::string& file, const std::map<std::string, int>& constants,
                Scan& scan)
{
    const std::string s = BlankComments(text);
    for (const CodeArg& ca : kCodeArgs) {
        if (*ca.file && fs::path(file).filename() != ca.file)
            continue;
        for (const Call& c : FindCalls(s, ca.function)) {
            if ((ca.argCount >= 0 && c.args.size() != size_t(ca.argCount)) || IsDeclaration(c))
                continue;
            const Arg* a = NthArg(c, ca.index);
            if (!a)
                continue;
            const std::string where = file + ":" + std::to_string(LineOf(s, c.offset)) + " " + ca.function;
            if (ca.element < 0) {
                AddCodes(a->raw, constants, where, scan);
                continue;
            }
            const std::vector<Arg> parts = a->raw.empty() || a->raw[0] != '{' ? std::vector<Arg>{}
                                                                                : SplitArgs(a->raw, 0);
            if (size_t(ca.element) < parts.size())
                AddCodes(parts[size_t(ca.element)].raw, constants, where, scan);
            else
                scan.problems.push_back(where + ": no brace list with element " + std::to_string(ca.element));
        }
    }
    // Functions that pick a code (elementErrorCode): every number they return.
    static const std::regex kPicker(R"(\b\w*ErrorCode\s*\([^()]*\)\s*\{)");
    static const std::regex kReturn(R"(\breturn\s+([0-9]+)\s*;)");
    for (auto m = std::sregex_iterator(s.begin(), s.end(), kPicker); m != std::sregex_iterator(); ++m) {
        size_t i = size_t(m->position() + m->length());
        for (int depth = 1; i < s.size() && depth > 0; ++i)
            depth += s[i] == '{' ? 1 : s[i] == '}' ? -1 : 0;
        const std::string body = s.substr(size_t(m->position()), i - size_t(m->position()));
        for (auto r = std::sregex_iterator(body.begin(), body.end(), kReturn); r != std::sregex_iterator(); ++r)
            scan.codes.emplace(*ParseInt((*r)[1].str()),
                               file + ":" + std::to_string(LineOf(s, size_t(m->position()))) + " return");
    }
}

std::map<std::string, int> NamedCodes(const std::string& header)
{
    std::map<std::string, int> constants;
    static const std::regex kConst(R"(constexpr\s+int\s+(k\w+)\s*=\s*([0-9]+)\s*;)");
    for (auto m = std::sregex_iterator(header.begin(), header.end(), kConst); m != std::sregex_iterator(); ++m)
        constants[(*m)[1].str()] = *ParseInt((*m)[2].str());
    return constants;
}

Scan ScanCompiler()
{
    const auto header = ReadFile(kSourceDir + "/compiler/errorcodes.h");
    Scan scan;
    if (!header) {
        scan.problems.push_back("compiler/errorcodes.h not readable");
        return scan;
    }
    const std::map<std::string, int> constants = NamedCodes(*header);
    for (const auto& [name, code] : constants)
        scan.codes.emplace(code, "compiler/errorcodes.h " + name);
    for (const auto& entry : fs::directory_iterator(fs::path(kSourceDir) / "compiler")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        if (const auto text = ReadFile(entry.path().string()))
            ScanSource(*text, "compiler/" + entry.path().filename().string(), constants, scan);
    }
    return scan;
}

TMyLang ShippedLanguage()
{
    TMyLang lang;
    lang.ReadFile(kSourceDir + "/dist/dat/lang.xml");
    return lang;
}

TEST(ErrorTexts, ScanReadsEveryWayOfPassingACode)
{
    const std::string code = R"(
        // r.AddError(id, 901);
        void TQz2Stamm::AddNumber(int id, int code, std::string_view text, bool required) {}
        void f() {
            r.AddNumber(id, 11, l.Ref(4), true);
            AddError(0, 99001, 12);
            r.AddError(id, unit == 2 ? 13 : unit == 3 ? 14 : 15);
            s.AddClientRef(refs, id, i, 1, startWith == 0 ? 16 : -1, ci);
            r.AddRef(refs, id, i, 1, -1);
            r.AddError(id, kErrNamed);
            r.AddRef(refs, id, i, 1, code);
            writeEntries(*this, project_, {visu::kLine, 17101, 8019, 2, 17, 18}, a, b, ci, true,
                         [](TQz2Stamm& r, const std::string& t) { r.AddQuotedText(t); }, output_, errors_);
            r.AddIntInRange(id, someVariable, l.Ref(5), 1, 9);
        }
        int elementErrorCode(int type) { switch (type) { case 1: return 19; default: return 20; } }
        int other(int type) { return 902; })";
    Scan scan;
    ScanSource(code, "x.cpp", {{"kErrNamed", 21}}, scan);
    std::set<int> codes;
    for (const auto& [n, where] : scan.codes)
        codes.insert(n);
    EXPECT_EQ(codes, (std::set<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
    ASSERT_EQ(scan.problems.size(), 1u);
    EXPECT_NE(scan.problems[0].find("someVariable"), std::string::npos);
}

TEST(ErrorTexts, NoneIsAPlaceholder)
{
    const TMyLang lang = ShippedLanguage();
    ASSERT_GT(lang.Errors().size(), 300u);
    std::string placeholders;
    for (const TMyErrorItem& e : lang.Errors())
        if (qztest::IsPlaceholderErrorText(e.text))
            placeholders += " " + std::to_string(e.number);
    EXPECT_TRUE(placeholders.empty()) << "error texts that say nothing:" << placeholders;
}

TEST(ErrorTexts, EveryCodeTheCompilerRaisesHasARealText)
{
    const Scan scan = ScanCompiler();
    EXPECT_TRUE(scan.problems.empty()) << [&] {
        std::string r;
        for (const auto& p : scan.problems)
            r += "  " + p + "\n";
        return r;
    }();
    // The scan must see the codes of every section writer, not a few.
    ASSERT_GT(scan.codes.size(), 280u);
    for (int known : {1, 54, 148, 261, 262, 324, 345, 371})
        EXPECT_TRUE(scan.codes.count(known)) << known;

    const TMyLang lang = ShippedLanguage();
    std::string missing;
    for (const auto& [code, where] : scan.codes)
        if (!qztest::IsRealErrorText(lang.GetErrorText(code)))
            missing += "  " + std::to_string(code) + " raised at " + where + ": \"" + lang.GetErrorText(code) + "\"\n";
    EXPECT_TRUE(missing.empty()) << "codes the compiler raises without a real text in dist/dat/lang.xml:\n" << missing;
}

} // namespace
} // namespace qz
