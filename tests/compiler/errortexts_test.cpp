// A check that raises an error shows a text that says what to mend: every
// code in the error lines of the golden cases, and for the codes no golden
// case raises, a golden project with one field of one line spoilt.
#include "common/errortext.h"
#include "compilertest.h"

#include <filesystem>
#include <map>
#include <set>

namespace {

// One field of the first line that begins with `line` ("type|id", with
// more fields where the ID is not unique) in a golden
// case's project takes `value`; the check must then raise `code`.
struct Spoilt {
    // Must turn up as the third field of one of the error lines, and is also the number whose text
    // is looked up. A code may stand in just one row, because the test compares the number of
    // distinct codes with the number of rows.
    int code;
    const char* goldenCase;
    // Written without a closing bar. Spoil adds one, so "11002|13" would not match a line that
    // begins "11002|130|".
    const char* line;
    // Counts the type as field 1 and the ID as field 2, so field 5 is the third one after the ID.
    // It must be at least 1, since Spoil subtracts 1 to get the index.
    int field; // from 1
    // Replaces the whole field. An empty value leaves the bars on both sides in place, so the
    // fields after it keep their numbers.
    const char* value;
};

// Found by spoiling every field of every golden line in turn ("x", "",
// "-5", "0", then "1", "2", "5" to switch options on) and keeping, for each
// code no golden case raises, the first spoilt field that raises it.
// clang-format off
const Spoilt kSpoilt[] = {
    {2, "archives", "11002|120", 5, "x"},
    {3, "archives", "11002|120", 6, "x"},
    {5, "archives", "11002|120", 8, "x"},
    {6, "archives", "11002|120", 9, "x"},
    {8, "objects", "11004|900", 4, "x"},
    {10, "queries", "13001|850", 5, ""},
    {16, "timetexts", "11102|0", 5, "x"},
    {17, "visu", "17202|0", 4, "x"},
    {18, "visu", "17202|0", 5, "x"},
    {20, "services", "10010|0", 4, "x"},
    {21, "services", "10010|0", 5, "x"},
    {22, "services", "10010|0", 6, ""},
    {23, "services", "10010|0", 7, ""},
    {25, "archives", "10006|0", 3, "x"},
    {26, "archives", "10006|0", 4, "x"},
    {27, "archives", "10006|0", 6, "x"},
    {28, "archives", "10006|0", 7, "x"},
    {29, "archives", "10006|0", 8, "x"},
    {31, "visu", "17402|0", 5, "x"},
    {32, "services", "10006|0", 9, "x"},
    {34, "services", "10006|0", 10, "x"},
    {35, "services", "10006|0", 26, "x"},
    {36, "services", "10006|0", 16, ""},
    {37, "services", "10006|0", 17, ""},
    {42, "services", "10008|0", 5, "x"},
    {43, "services", "10008|0", 6, "x"},
    {44, "services", "10008|0", 7, "x"},
    {45, "services", "10008|0", 12, "x"},
    {46, "services", "10008|0", 9, ""},
    {47, "services", "10008|0", 10, ""},
    {49, "menus", "12001|1001", 11, "x"},
    {50, "menus", "17301|200", 5, ""},
    {52, "menus", "12001|1001", 15, "x"},
    {54, "menus", "12001|1004", 20, "x"},
    {56, "menus", "12001|1004", 22, "x"},
    {57, "menus", "12001|1004", 24, "x"},
    {58, "menus", "12001|1006", 20, "x"},
    {59, "menus", "12001|1009", 20, "x"},
    {61, "menus", "17301|200", 5, ""},
    {62, "commands", "14032|501", 5, "x"},
    {64, "menus", "12001|1011", 20, "x"},
    {66, "visu", "18005|604", 5, "x"},
    {71, "services", "10006|0", 29, "x"},
    {72, "services", "10006|0", 30, "x"},
    {73, "services", "10010|0", 9, "x"},
    {74, "services", "10010|0", 10, "x"},
    {75, "services", "10010|0", 11, "x"},
    {76, "services", "10011|0", 8, "x"},
    {77, "services", "10011|0", 9, "x"},
    {78, "services", "10011|0", 10, "x"},
    {79, "services", "10011|0", 6, ""},
    {80, "services", "10011|0", 11, "x"},
    {81, "visu", "18002|601", 17, ""},
    {88, "archives", "16202|401", 5, "x"},
    {89, "archives", "16202|401", 6, "x"},
    {91, "archives", "16202|401", 12, "x"},
    {92, "services", "10012|0", 8, "x"},
    {93, "services", "10012|0", 9, "x"},
    {94, "services", "10012|0", 10, "x"},
    {95, "services", "10012|0", 11, "x"},
    {97, "archives", "10009|0", 4, "x"},
    {98, "archives", "10009|0", 5, "x"},
    {101, "archives", "16512|700", 5, ""},
    {106, "archives", "10020|0", 3, "x"},
    {107, "archives", "10020|0", 4, "x"},
    {109, "services", "11002|130", 4, "x"},
    {110, "services", "11002|131", 4, "x"},
    {111, "services", "11002|130", 4, "x"},
    {113, "services", "10021|0", 6, "x"},
    {118, "listlogic", "20001|801", 7, "x"},
    {119, "listlogic", "20001|802", 7, "x"},
    {120, "listlogic", "20002|803", 5, "x"},
    {133, "commands", "11001|103", 4, "x"},
    {134, "commands", "14032|501|12", 6, "x"},
    {135, "commands", "14032|501|13", 5, "x"},
    {140, "archives", "10006|0", 33, "x"},
    {149, "visu", "18006|607", 5, "x"},
    {150, "visu", "18007|609", 5, "x"},
    {158, "visu", "18005|606", 24, "x"},
    {159, "visu", "18005|606", 21, "x"},
    {160, "menus", "12001|1010", 23, "x"},
    {161, "menus", "12001|1010", 20, "x"},
    {164, "archives", "10006|0", 34, "x"},
    {165, "menus", "12001|1012", 20, "x"},
    {170, "archives", "16303|506", 10, ""},
    {171, "archives", "16303|506", 5, "x"},
    {172, "archives", "16303|506", 6, "x"},
    {176, "archives", "16513|702", 7, "x"},
    {177, "archives", "16513|702", 8, "x"},
    {180, "archives", "16203|403", 7, "x"},
    {181, "archives", "16203|403", 8, "x"},
    {182, "archives", "16203|403", 11, "x"},
    {183, "archives", "16203|403", 12, "x"},
    {186, "archives", "16511|703", 9, "x"},
    {189, "archives", "16531|701", 8, "x"},
    {190, "archives", "16531|701", 9, "x"},
    {191, "archives", "16531|701", 11, "x"},
    {192, "archives", "16531|701", 12, "x"},
    {194, "ip", "22000|200", 10, "x"},
    {195, "ip", "22000|200", 11, "x"},
    {201, "archives", "10009|0", 3, "x"},
    {207, "archives", "16202|401", 13, "x"},
    {210, "archives", "16600|1", 6, "x"},
    {211, "archives", "16602|610", 5, ""},
    {212, "archives", "16602|610", 7, "x"},
    {213, "archives", "16602|610", 8, "x"},
    {214, "archives", "16601|611", 13, "x"},
    {215, "archives", "16601|611", 14, "x"},
    {216, "archives", "16601|611", 9, "x"},
    {217, "archives", "16601|611", 10, "x"},
    {222, "commands", "14032|501|17", 6, "x"},
    {223, "commands", "14032|501|17", 7, "x"},
    {225, "messages", "24001|0", 6, "x"},
    {226, "messages", "24001|0", 7, "x"},
    {232, "commands", "14032|501|15", 5, "x"},
    {236, "messages", "10024|1", 5, "x"},
    {237, "messages", "10025|0", 4, "x"},
    {238, "messages", "10025|0", 7, "x"},
    {239, "messages", "10025|0", 3, "x"},
    {243, "commands", "14032|501|18", 6, "x"},
    {249, "limits", "19201|701", 5, "x"},
    {251, "messages", "19201|704", 8, "x"},
    {253, "messages", "19202|0", 4, "x"},
    {254, "messages", "19202|0", 6, "x"},
    {255, "messages", "19202|0", 7, "x"},
    {258, "services", "10012|0", 3, ""},
    {259, "services", "10012|0", 4, ""},
    {265, "network_agfeo", "25003|611", 5, "x"},
    {271, "archives", "10009|0", 7, "x"},
    {283, "commands", "14032|501|22", 5, "x"},
    {286, "network_snmp", "10034|0", 10, ""},
    {290, "ipports", "10031|0", 16, "x"},
    {292, "ipports", "10030|0", 7, "x"},
    {294, "network_agfeo", "25002|501", 9, "x"},
    {295, "network_agfeo", "25002|501", 10, "x"},
    {296, "network_agfeo", "25002|501", 11, "x"},
    {297, "network_agfeo", "25002|501", 12, "x"},
    {298, "network_agfeo", "25002|500", 15, "x"},
    {300, "network_agfeo", "25001|610", 8, "x"},
    {301, "network_agfeo", "25002|500", 8, "x"},
    {304, "archives", "10030|0", 11, "x"},
    {306, "commands", "14030|510", 8, "x"},
    {307, "archives", "15000|220", 15, ""},
    {312, "services", "10041|0", 6, "x"},
    {318, "menus", "12001|1010", 83, "x"},
    {329, "ip", "22004|2|200|0||6", 7, "x"},
    {330, "ip", "22004|2|200|0||8", 7, "x"},
    {38, "archives", "10006|0", 5, "2"},
    {39, "archives", "10006|0", 5, "2"},
    {40, "archives", "10006|0", 5, "2"},
    {41, "archives", "10006|0", 5, "5"},
    {48, "menus", "12001|1000", 9, "1"},
    {51, "menus", "12001|1000", 9, "1"},
    {129, "archives", "10006|0", 5, "2"},
    {130, "archives", "10006|0", 5, "2"},
    {137, "commands", "10001|0", 8, "1"},
    {139, "commands", "10001|0", 7, "1"},
    {218, "commands", "10001|0", 7, "1"},
    {316, "services", "11002|130", 20, "1"},
    {331, "menus", "12001|1000", 9, "1"},
};
// clang-format on

std::set<int> CodesOf(const std::vector<std::string>& errorLines)
{
    // A set, because one run can raise the same code for several objects and the callers ask just
    // whether a code occurred.
    std::set<int> codes;
    for (const std::string& l : errorLines) {
        // An error line reads "id|type|code" with possible further fields, so "0|16100|169" yields
        // 169. A line with fewer than three fields is passed over, and a third field that is no
        // number is entered as code 0.
        const std::vector<std::string> f = qz::SplitTokens(l, '|');
        if (f.size() >= 3)
            codes.insert(qz::ParseInt(f[2]).value_or(0));
    }
    return codes;
}

// Returns the project text with one field replaced, or an empty string when no line both begins
// with s.line and is long enough to have the field. The caller has to test for the empty string
// before it writes the file.
std::string Spoil(const std::string& project, const Spoilt& s)
{
    std::string out;
    bool done = false;
    for (const std::string& line : qz::SplitLines(project)) {
        std::string l = line;
        // The added bar ends the last ID in the prefix. Once a field has been replaced, later
        // lines with the same beginning go through unchanged, so a row spoils exactly one place.
        if (!done && qz::StartsWith(line, std::string(s.line) + "|")) {
            std::vector<std::string> f = qz::SplitTokens(line, '|');
            // A matching line that is too short leaves done false, so the search goes on to the
            // next line with the same beginning.
            if (size_t(s.field) <= f.size()) {
                f[size_t(s.field - 1)] = s.value;
                // The line is put together again from its fields, with a bar before every field
                // but the first: "a|b|c" with field 2 set to "x" becomes "a|x|c".
                l.clear();
                for (size_t k = 0; k < f.size(); ++k)
                    l += (k ? "|" : "") + f[k];
                done = true;
            }
        }
        // SplitLines has taken the line ends off, so they are put back here, for untouched lines
        // as well.
        out += l + "\r\n";
    }
    // A successful result holds at least the spoilt line and its line end, so it cannot be
    // mistaken for the empty string that reports failure.
    return done ? out : std::string();
}

} // namespace

// Takes the temporary program folder and the loaded language table from CompilerTest. Both are set
// up once per test and not once per table row, so the rows of one test share the folder.
class ErrorTextCases : public qztest::CompilerTest {
protected:
    // Ends in a slash, so that callers can append "root" or "project.qz3" directly.
    std::string caseFolder(const std::string& name) const { return std::string(QZ_TEST_DIR) + "/" + name + "/"; }
};

// Compiles nothing: it takes the codes from the stored expected.txt files, which the golden test
// holds equal to real compiler output. A new golden case is therefore covered as soon as it has
// its expected file.
TEST_F(ErrorTextCases, GoldenCasesShowRealTexts)
{
    // Maps a code to one case that raises it, for the failure message. emplace keeps the case met
    // first, and the directory order is not fixed, so another case may be named on another
    // machine.
    std::map<int, std::string> codes;
    for (const auto& e : std::filesystem::directory_iterator(QZ_TEST_DIR)) {
        // The folder also holds plain files such as logik.dat. Entries without a readable
        // expected.txt are skipped.
        const auto expected = qz::ReadFile((e.path() / "expected.txt").string());
        if (!expected)
            continue;
        const std::string text = *expected;
        // This is the heading that goldenText writes between the lastcheck lines and the error
        // lines. A file without it stops the test, since its codes could not be found.
        const size_t errors = text.find("## errors\n");
        ASSERT_NE(errors, std::string::npos) << e.path();
        // 10 is the length of the heading with its line end: nine characters for "## errors" and
        // one for "\n". If goldenText changes the heading, both the search text and this number
        // must follow.
        for (int c : CodesOf(qz::SplitLines(text.substr(errors + 10))))
            codes.emplace(c, e.path().filename().string());
    }
    // Guards against a pass over nothing: with a wrong folder or a changed line format, the loop
    // below would have few or no codes to look at.
    ASSERT_GT(codes.size(), 100u);
    // EXPECT instead of ASSERT lets one run list every code that has no proper text.
    for (const auto& [code, name] : codes)
        EXPECT_TRUE(qztest::IsRealErrorText(qz::App().GetErrorText(code)))
            << code << " (case " << name << "): " << qz::App().GetErrorText(code);
}

// Takes the rows one by one: spoils the golden project, compiles it as a check, and looks for the
// code in the error lines and for its text in the language table. A failed ASSERT ends the test,
// so the rows after it are not tried.
TEST_F(ErrorTextCases, EachSpoiltFieldRaisesItsCodeWithARealText)
{
    std::set<int> covered;
    for (const Spoilt& s : kSpoilt) {
        // The expectations below are the same for all rows, so this trace is what tells which row
        // failed.
        SCOPED_TRACE(std::to_string(s.code) + ": " + s.goldenCase + " " + s.line + " field " + std::to_string(s.field));
        const std::string folder = caseFolder(s.goldenCase);
        // Many rows use the same case and copy the same files again. Without overwrite_existing
        // the second copy would throw because the files exist. Files from an earlier case's root
        // stay in the folder for the rows that follow.
        if (std::filesystem::is_directory(folder + "root"))
            std::filesystem::copy(folder + "root", tmp.path(),
                                  std::filesystem::copy_options::recursive
                                      | std::filesystem::copy_options::overwrite_existing);
        const auto project = qz::ReadFile(folder + "project.qz3");
        ASSERT_TRUE(project);
        const std::string spoilt = Spoil(*project, s);
        // Separates a row that no longer fits its golden project from a check that no longer
        // raises the code.
        ASSERT_FALSE(spoilt.empty()) << "no such line or field";
        qz::MakeFolders(tmp / "proj");
        qz::WriteFileAtomic(tmp / "proj/spoilt.qz3", spoilt);
        // A new project object for every row, so that nothing loaded for the previous row is
        // carried over.
        qz::TQz2Project p;
        ASSERT_TRUE(p.Load(tmp / "proj/spoilt.qz3"));
        // The first false asks for a check and not a transfer. An ok result means that the compile
        // ran through; the errors raised by the spoilt field are in errorLines.
        const qz::TCompileResult result = qz::CompileProject(p, false, true, nullptr);
        ASSERT_TRUE(result.ok) << result.exceptionText;
        // Asks just whether the code is among those raised, because one spoilt field may raise
        // others too. Codes 38, 39 and 40, for instance, all come from the same field and value.
        EXPECT_TRUE(CodesOf(result.errorLines).count(s.code));
        EXPECT_TRUE(qztest::IsRealErrorText(qz::App().GetErrorText(s.code))) << qz::App().GetErrorText(s.code);
        // Also reached when one of the two expectations above failed, so the final count measures
        // distinct codes in the table and not successes.
        covered.insert(s.code);
    }
    // If two rows had the same code, the set would be one smaller than the table and this would
    // fail.
    EXPECT_EQ(covered.size(), std::size(kSpoilt)) << "one spoilt field per code";
}
