// The logic-block catalogue, the user modules and the data-type table.
#include "apptest.h"
#include "core/app/qz2app.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QProcess>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace qz;

// Reads block lines of the form item, folder, name, kind, ID, flag, input count and input names,
// then output count and a name and command for each output.
TEST(Catalog, StructLinesAndTheirPins)
{
    auto gates = ParseLogicStruct(
        "# comment\r\n"
        "\r\n"
        "  item|\"Logik\"|\"UND\"|1|1001|0|2|\"E1\"|E2|1|\"A\"|\"Befehl\"  \r\n"
        "other|x\r\n"
        "item|\"\"A\"\"|||1002|2|0|2|\"X\"||\"\"|\"Cmd\"\r\n");
    // Comment, empty line and the "other" line give no block; the blanks around the first item
    // line do not matter.
    ASSERT_EQ(gates.size(), 2u);
    const auto& g = gates[0];
    EXPECT_EQ(g.Folder, "Logik");
    EXPECT_EQ(g.Name, "UND");
    EXPECT_EQ(g.Kind, 1);
    EXPECT_EQ(g.ID, 1001);
    EXPECT_EQ(g.InputCount, 2);
    EXPECT_EQ(g.Inputs[0].Name, "E1");
    EXPECT_EQ(g.Inputs[1].Name, "E2"); // without quotes taken as it stands
    ASSERT_EQ(g.Outputs.size(), 1u);
    EXPECT_EQ(g.Outputs[0].Name, "A");
    EXPECT_EQ(g.Outputs[0].CommandText, "Befehl");
    // The struct line carries no defaults. "0" stands until ApplyLogicDefaults replaces it, and
    // the help page is formed from the ID.
    EXPECT_EQ(g.Inputs[0].Default, "0");
    EXPECT_EQ(g.HelpPage, "log1001");
    EXPECT_EQ(g.IsModule, 0);

    const auto& h = gates[1];
    EXPECT_EQ(h.Folder, "\"A\""); // one quote off each end only
    EXPECT_EQ(h.UidFlag, 2);
    EXPECT_EQ(h.InputCount, 0);
    ASSERT_EQ(h.Outputs.size(), 2u);
    // The two outputs are the pairs "X" with no command and no name with "Cmd". Each counter
    // therefore reaches 1 although there are two pins.
    EXPECT_EQ(h.NamedOutputCount, 1);
    EXPECT_EQ(h.CommandOutputCount, 1);
    EXPECT_EQ(h.Outputs[1].CommandText, "Cmd");

    EXPECT_EQ(StripQuotes("\"A\""), "A");
    // A lone quote is both the first and the last character and must be taken off just once.
    EXPECT_EQ(StripQuotes("\""), "");
    EXPECT_EQ(StripQuotes("A\"B"), "A\"B");

    // A damaged count cannot ask for more pins than the line has fields.
    auto bad = ParseLogicStruct("item|f|n|1|5|0|2000000000|a\n");
    ASSERT_EQ(bad.size(), 1u);
    // The line splits into eight fields, which bounds the count whatever number it states.
    EXPECT_LE(bad[0].InputCount, 8);
}

TEST(Catalog, Defaults)
{
    // Block 7 has two inputs and one output, block 8 one input and no output.
    auto gates = ParseLogicStruct("item|f|a|1|7|0|2|i1|i2|1|o1|c1\n"
                                  "item|f|b|1|8|0|1|i1|0\n");
    // The fields are line type, block ID, pin number and value; 5002 sets an input and 5004 an
    // output. Where the value kind is read depends on the number of fields.
    auto defaults = ParseLogicDefaults("5002|7|2|1|1 # eins\n"   // comment after the kind
                                       "5002|7|1|5|0|extra\n"     // 6 fields: kind not read
                                       "5002|7|3|9|1\n"           // no input 3: ignored
                                       "5004|7|1|abc|0|0|1\n"     // not a number: 0; 7 fields: kind read
                                       "5002|8|1|4|1\n"
                                       "5002|8|1|6|0\n"           // all pins set: the search stopped
                                       "5001|8|1|1|0|0|0\n");
    // Seven lines, of which only the 5001 line is left out. The line for the absent input 3 is
    // still in the list and has no effect until applied, when no pin matches.
    ASSERT_EQ(defaults.size(), 6u);
    // A comment after the value keeps the value; the cut line has 4 fields, so kind 0.
    auto commented = ParseLogicDefaults("5002|7|2|1 # eins|1\n");
    EXPECT_EQ(commented[0].Value, "1");
    EXPECT_EQ(commented[0].ValueKind, 0);
    EXPECT_EQ(defaults[0].Value, "1");
    EXPECT_EQ(defaults[0].ValueKind, 1);
    EXPECT_EQ(defaults[1].ValueKind, 0);
    ApplyLogicDefaults(gates, defaults);
    // Set by the second line, "5002|7|1|5|0|extra".
    EXPECT_EQ(gates[0].Inputs[0].Default, "5");
    EXPECT_EQ(gates[0].Inputs[1].Default, "1");
    EXPECT_EQ(gates[0].Inputs[1].ValueKind, 1);
    // "abc" became "0", but the kind in the seventh field was still taken.
    EXPECT_EQ(gates[0].Outputs[0].Default, "0");
    EXPECT_EQ(gates[0].Outputs[0].ValueKind, 1);
    // The first line for a pin wins: "4" stays and the later "6" is ignored.
    EXPECT_EQ(gates[1].Inputs[0].Default, "4");
}

TEST(Catalog, ModuleFile)
{
    TLogikGatter g;
    // Without a 5000 header line there is no module, and the result is false.
    EXPECT_FALSE(ParseLogicModule("# nur Kommentar\n\n", "/m/12345.qzl", 12345, g));
    // A module file describes one block, so its 5002 and 5004 lines start with the pin number and
    // carry no block ID.
    ASSERT_TRUE(ParseLogicModule(
        "5002|1|7|0\n" // before the header: ignored
        "5000|\"Ordner\\Name\\Teil\"|1|2|\"E1\"|\"E2\"|1|\"A\"|\"Cmd\" # Kommentar\n"
        "5002|1|\"a#b\" x|1 # Text\n"
        "5002|2|42|0\n"
        "5002|3|1|0\n"
        "5004|1|\"txt\"|0|0|1\n",
        "/m/12345.qzl", 12345, g));
    // Only the first backslash separates folder and name; a further one belongs to the name.
    EXPECT_EQ(g.Folder, "Ordner");
    EXPECT_EQ(g.Name, "Name\\Teil");
    // Kind 4 marks a module and is not in the text, just as the ID comes from the argument.
    EXPECT_EQ(g.Kind, 4);
    EXPECT_EQ(g.ID, 12345);
    EXPECT_EQ(g.IsModule, 1);
    EXPECT_EQ(g.UidFlag, 1);
    EXPECT_EQ(g.ModuleFile, "/m/12345.qzl");
    EXPECT_EQ(g.HelpPage, "");
    ASSERT_EQ(g.InputCount, 2);
    // A '#' inside quotes does not start a comment, and what follows the closing quote is dropped.
    // The 7 from the line before the header left no trace.
    EXPECT_EQ(g.Inputs[0].Default, "a#b");
    EXPECT_EQ(g.Inputs[0].ValueKind, 1);
    EXPECT_EQ(g.Inputs[1].Default, "42");
    ASSERT_EQ(g.Outputs.size(), 1u);
    EXPECT_EQ(g.Outputs[0].CommandText, "Cmd");
    EXPECT_EQ(g.Outputs[0].Default, "txt");
    EXPECT_EQ(g.Outputs[0].ValueKind, 1);

    // Reuses the filled object on purpose: the empty name shows that parsing replaces what an
    // earlier module left there.
    ASSERT_TRUE(ParseLogicModule("5000|\"Nur Ordner\"|0|0|0\n", "f", 10000, g));
    EXPECT_EQ(g.Folder, "Nur Ordner");
    EXPECT_EQ(g.Name, "");
}

TEST(Catalog, ModuleIdsAndSharedIds)
{
    // The first five characters must be digits forming a number from 10000 to 19999. 09999 and
    // 20000 miss that range by one, and a sign does not count as a digit.
    struct Case { const char* name; int id; } cases[] = {
        {"12345abc.qzl", 12345}, {"10000.qzl", 10000}, {"19999x.qzl", 19999}, {"09999.qzl", -1},
        {"20000.qzl", -1}, {"abcde.qzl", -1}, {"1234.qzl", -1}, {"+1234.qzl", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(LogicModuleId(c.name), c.id) << c.name;

    std::vector<TLogikExItem> load;
    std::vector<int> conflicts;
    // The three files for 10001 are not listed in name order, and 10002 has its extension in
    // capitals. Names without a valid ID are passed over and are no conflict.
    SelectLogicModules({"10001c.qzl", "10002.QZL", "10001a.qzl", "readme.txt", "10001b.qzl", "10003.qzl",
                        "10003x.qzl", "abc.qzl"},
                       load, conflicts);
    EXPECT_EQ(conflicts, (std::vector<int>{10001, 10003}));
    // No file of a shared ID is loaded, not even the first, so just 10002 is left.
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0].FileName, "10002.QZL");
}

TEST(Catalog, ReadLogicModulesReportsASharedIdOnceAndLoadsNoneOfIt)
{
    qztest::TempProgramFolder folder;
    // The same text for each file: the ID comes from the file name, so equal contents do not
    // matter.
    const std::string mod = "5000|\"Modul\\M\"|0|1|\"E\"|1|\"A\"|\"\"\n";
    folder.Write("logic/11111_b.qzl", mod);
    folder.Write("logic/11111_a.qzl", mod);
    folder.Write("logic/11111_c.qzl", mod);
    folder.Write("logic/12000.qzl", mod);
    folder.Write("logic/12001.qzl", "# leer\n");
    TQz2App app;
    app.Lang.ReadXml(R"(<language><windows><window id="msg">
        <field id="logic_err_id">Doppelte ID %d</field></window></windows></language>)");
    ScriptedUi ui;
    UiScope scope(ui);
    app.ReadLogicModules();
    // Three files share 11111, yet the user sees one message.
    ASSERT_EQ(ui.CountCalls("message"), 1);
    EXPECT_EQ(ui.calls[0].text, "Doppelte ID 11111");
    // FindGate gives an index into Gates, or -1 for an unknown ID.
    EXPECT_EQ(app.FindGate(11111), -1);
    ASSERT_EQ(app.GateCount(), 1); // the empty module adds nothing
    EXPECT_EQ(app.FindGate(12000), 0);
    EXPECT_EQ(app.Gates[0].ModuleFile, folder.Path() + "logic/12000.qzl");
}

TEST(Catalog, MissingFiles)
{
    qztest::TempProgramFolder folder;
    TQz2App app;
    ScriptedUi ui;
    UiScope scope(ui);
    app.ReadLogicGates();
    app.ReadDataTypes();
    app.ReadLogicModules();
    // The two missing tables are reported in reading order. The missing module folder is created
    // without a message, as the check further down shows.
    ASSERT_EQ(ui.CountCalls("message"), 2);
    EXPECT_NE(ui.calls[0].text.find("dat/logstruc.txt"), std::string::npos);
    EXPECT_NE(ui.calls[1].text.find("dat/minmax.txt"), std::string::npos);
    EXPECT_EQ(app.GateCount(), 0);
    EXPECT_TRUE(app.DataTypes.empty());
    EXPECT_TRUE(FolderExists(folder.Path() + "logic"));

    // Without logik.dat the defaults stay "0".
    folder.Write("dat/logstruc.txt", "item|f|a|1|7|0|1|i1|0\n");
    app.ReadLogicGates();
    ASSERT_EQ(app.GateCount(), 1);
    EXPECT_EQ(app.Gates[0].Inputs[0].Default, "0");
    // Still the two messages from before: the absent defaults file is not reported.
    EXPECT_EQ(ui.CountCalls("message"), 2);
}

TEST(Catalog, DataTypes)
{
    TQz2App app;
    // The fields are number, code, first minimum and maximum, flag, second minimum and maximum.
    // Five lines make a table of five, so number 9 has no place and slot 4 stays unfilled.
    app.DataTypes = ParseDataTypes("# Kommentar\n"
                                   "0|1|0|1|1|-5|5\n"
                                   "1|x|a|1|7|0|1\n"        // bad number: ranges 0, texts gone
                                   "3|0|1,5|2,5|300|0|9\n"  // ',' accepted; flag out of range: 1
                                   "9|5|0|1|1|0|1\n"        // beyond the table size: skipped
                                   "2|0|1|2||3|x\n");       // range 2 bad: all four 0, texts kept
    ASSERT_EQ(app.DataTypes.size(), 5u);
    EXPECT_EQ(app.GetDataTypeCode(0), 1);
    // Variant 1 selects the first range (0 to 1 here), any other the second (-5 to 5).
    EXPECT_EQ(app.GetDataTypeMin(1, 0), 0);
    EXPECT_EQ(app.GetDataTypeMin(2, 0), -5);
    EXPECT_EQ(app.GetDataTypeMin(0, 0), -5); // any variant but 1
    EXPECT_EQ(app.GetDataTypeMax(7, 0), 5);
    EXPECT_EQ(app.GetDataTypeMaxText(0), "1");
    EXPECT_EQ(app.GetDataTypeFlag(0), 1);

    // The unreadable code also cost the ranges and texts, but the flag 7 was kept.
    EXPECT_EQ(app.GetDataTypeCode(1), 0);
    EXPECT_EQ(app.GetDataTypeMinText(1), "");
    EXPECT_EQ(app.GetDataTypeMax(1, 1), 0);
    EXPECT_EQ(app.GetDataTypeFlag(1), 7);

    EXPECT_DOUBLE_EQ(app.GetDataTypeMin(1, 3), 1.5);
    EXPECT_DOUBLE_EQ(app.GetDataTypeMax(1, 3), 2.5);
    // The text is stored with a point even though the file had a comma.
    EXPECT_EQ(app.GetDataTypeMinText(3), "1.5");
    EXPECT_EQ(app.GetDataTypeFlag(3), 1);

    // The first range, 1 to 2, was readable, but the "x" in the second one clears both.
    EXPECT_EQ(app.GetDataTypeMax(1, 2), 0);
    EXPECT_EQ(app.GetDataTypeMaxText(2), "2");
    EXPECT_EQ(app.GetDataTypeFlag(2), 1); // empty flag: default

    // Within the table size but not in the file; and outside the table.
    EXPECT_EQ(app.GetDataTypeCode(4), 0);
    EXPECT_EQ(app.GetDataTypeFlag(4), 0);
    // Outside the table the texts are "0", whereas a damaged entry inside it gives empty ones.
    for (int n : {-1, 5, 100}) {
        EXPECT_EQ(app.GetDataTypeCode(n), 0);
        EXPECT_EQ(app.GetDataTypeMinText(n), "0");
        EXPECT_EQ(app.GetDataTypeMaxText(n), "0");
        EXPECT_EQ(app.GetDataTypeFlag(n), 0);
        EXPECT_EQ(app.GetDataTypeMin(1, n), 0);
    }
}

// The shipped catalogue: loads without a message and agrees with logik.dat,
// which the compiler hands to the server as it stands.
TEST(Catalog, ShippedFilesAreCompleteAndConsistent)
{
    // The files are copied because ReadLogicModules creates a missing "logic" folder, which would
    // otherwise appear in the source tree.
    qztest::TempProgramFolder folder;
    const std::string dist = std::string(QZ_SOURCE_DIR) + "/dist/";
    for (const char* f : {"dat/logstruc.txt", "dat/logik.dat", "dat/minmax.txt"})
        folder.Write(f, *ReadFile(dist + f));
    TQz2App app;
    ScriptedUi ui;
    UiScope scope(ui);
    app.ReadLogicGates();
    app.ReadLogicModules();
    app.ReadDataTypes();
    EXPECT_EQ(ui.CountCalls("message"), 0);
    // A lower bound, so that blocks can be added without a change here.
    ASSERT_GE(app.GateCount(), 40);

    std::set<int> ids;
    for (const auto& g : app.Gates) {
        EXPECT_TRUE(ids.insert(g.ID).second) << "duplicate id " << g.ID;
        // 10000 to 19999 belongs to the module files; a shipped block in that range could clash
        // with a user's module.
        EXPECT_TRUE(g.ID > 0 && (g.ID < 10000 || g.ID > 19999)) << g.ID;
        // Kind 4 is left to modules.
        EXPECT_TRUE(g.Kind >= 1 && g.Kind <= 3) << g.ID;
        EXPECT_FALSE(g.Folder.empty() || g.Name.empty()) << g.ID;
        EXPECT_GE(g.InputCount, 1) << g.ID;
        EXPECT_GE(g.Outputs.size(), 1u) << g.ID;
        for (const auto& i : g.Inputs)
            EXPECT_FALSE(i.Name.empty()) << g.ID;
        for (const auto& o : g.Outputs)
            EXPECT_FALSE(o.Name.empty()) << g.ID;
        EXPECT_TRUE(FileExists(dist + "hlp/" + g.HelpPage + ".html")) << g.HelpPage;
    }

    // Every block has one 5001 line with its pin counts and exactly one
    // default line per pin; no line names an unknown block.
    std::map<int, int> headers, inputs, outputs;
    for (const auto& raw : SplitLines(*ReadFile(dist + "dat/logik.dat"))) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        auto f = SplitTokens(line, '|');
        ASSERT_GE(f.size(), 3u) << line;
        int kind = *ParseInt(f[0]), id = *ParseInt(f[1]);
        int g = app.FindGate(id);
        // Has to stop the test: -1 would be used as an index on the next line.
        ASSERT_GE(g, 0) << line;
        const auto& gate = app.Gates[g];
        if (kind == 5001) {
            // Fields 2 and 3 hold the input and output counts and must match the struct file,
            // since the two files describe the same pins separately.
            ASSERT_EQ(f.size(), 7u) << line;
            EXPECT_EQ(*ParseInt(f[2]), gate.InputCount) << line;
            EXPECT_EQ(*ParseInt(f[3]), int(gate.Outputs.size())) << line;
            ++headers[id];
        } else if (kind == 5002) {
            EXPECT_EQ(f.size(), 5u) << line;
            // Pin numbers start at 1, so the input count itself is still valid.
            int k = *ParseInt(f[2]);
            EXPECT_TRUE(k >= 1 && k <= gate.InputCount) << line;
            ++inputs[id];
        } else if (kind == 5004) {
            EXPECT_EQ(f.size(), 7u) << line;
            int k = *ParseInt(f[2]);
            EXPECT_TRUE(k >= 1 && k <= int(gate.Outputs.size())) << line;
            ++outputs[id];
        } else {
            ADD_FAILURE() << "unexpected line " << line;
        }
    }
    for (const auto& g : app.Gates) {
        // A block without a line yields 0 from the map and is reported as a mismatch.
        EXPECT_EQ(headers[g.ID], 1) << g.ID;
        EXPECT_EQ(inputs[g.ID], g.InputCount) << g.ID;
        EXPECT_EQ(outputs[g.ID], int(g.Outputs.size())) << g.ID;
    }
    // A block with text pins exists (for 14-byte text objects).
    int text = app.FindGate(1405);
    ASSERT_GE(text, 0);
    EXPECT_EQ(app.Gates[text].Inputs[1].ValueKind, 1);
    EXPECT_EQ(app.Gates[text].Outputs[0].ValueKind, 1);
    EXPECT_EQ(app.Gates[app.FindGate(1304)].Inputs[1].Default, "180");

    // Data formats 0..14 of the communication objects.
    ASSERT_EQ(app.DataTypes.size(), 15u);
    // For each format the minimum must not exceed the maximum, the limits must be readable as
    // numbers, and the code has to lie within the first range.
    for (int n = 0; n < 15; ++n) {
        EXPECT_LE(app.GetDataTypeMin(1, n), app.GetDataTypeMax(1, n)) << n;
        EXPECT_LE(app.GetDataTypeMin(2, n), app.GetDataTypeMax(2, n)) << n;
        EXPECT_TRUE(ParseFloat(app.GetDataTypeMinText(n))) << n;
        EXPECT_TRUE(ParseFloat(app.GetDataTypeMaxText(n))) << n;
        double code = app.GetDataTypeCode(n);
        EXPECT_TRUE(code >= app.GetDataTypeMin(1, n) && code <= app.GetDataTypeMax(1, n)) << n;
    }
    EXPECT_EQ(app.GetDataTypeMax(1, 0), 1);
    EXPECT_EQ(app.GetDataTypeMax(1, 2), 255);
    EXPECT_EQ(app.GetDataTypeMax(1, 4), 100);
    EXPECT_EQ(app.GetDataTypeMax(1, 13), 15);
    EXPECT_DOUBLE_EQ(app.GetDataTypeMin(1, 7), -671088.64);
    // Together with the loop above, this leaves these formats no positive value in the first
    // range.
    for (int n : {10, 11, 12})
        EXPECT_EQ(app.GetDataTypeMax(1, n), 0) << n;
}

namespace {

// Switches LC_NUMERIC to German for the scope; generates the locale into a
// temporary folder when the system has none. Restores "C".
class GermanNumbers {
public:
    GermanNumbers()
    {
        // An installed locale is used first; generating one is the slower fallback.
        if (try_set())
            return;
        if (!dir_.isValid())
            return;
        QProcess p;
        p.start("localedef", {"-i", "de_DE", "-f", "UTF-8", dir_.path() + "/de_DE.UTF-8"});
        if (!p.waitForFinished(60000) || p.exitCode() > 1)
            return; // exit code 1: warnings only
        // glibc looks for locales in LOCPATH, so it must be set before the second attempt.
        setenv("LOCPATH", dir_.path().toUtf8().constData(), 1);
        usedLocPath_ = true;
        try_set();
    }
    ~GermanNumbers()
    {
        // The locale is process-wide; left in force, it would change number formatting in the
        // tests that follow.
        std::setlocale(LC_NUMERIC, "C");
        if (usedLocPath_)
            unsetenv("LOCPATH");
    }
    bool ok() const { return ok_; }

private:
    bool try_set()
    {
        // The name alone is not enough: the decimal point is checked too, as the comma is what the
        // test depends on.
        ok_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr
              && std::string(std::localeconv()->decimal_point) == ",";
        return ok_;
    }
    // Removed after the destructor body, when the locale is already back to "C".
    QTemporaryDir dir_;
    bool ok_ = false;
    bool usedLocPath_ = false;
};

} // namespace

TEST(Catalog, DataTypesUnderAGermanLocale)
{
    GermanNumbers german;
    // A machine without the locale and without localedef skips the test instead of failing it.
    if (!german.ok())
        GTEST_SKIP() << "no German locale available (neither installed nor generated by localedef)";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    ASSERT_EQ(std::string(buf), "1,5"); // the locale is really in force
    // Points and commas must both be read whatever the locale. A plain strtod would stop at the
    // point here and turn -671088.64 into -671088.
    auto table = ParseDataTypes("0|0|-671088.64|670760.96|1|-671088.64|670760.96\n"
                                "1|0|0,5|2,5|1|0|3\n");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_DOUBLE_EQ(table[0].Min1, -671088.64);
    EXPECT_DOUBLE_EQ(table[0].Max2, 670760.96);
    EXPECT_DOUBLE_EQ(table[1].Min1, 0.5);
    EXPECT_DOUBLE_EQ(table[1].Max2, 3);

    // The same check on the shipped table, whose limits are written in the file and must not lose
    // their decimals on a German system.
    auto shipped = ParseDataTypes(*ReadFile(std::string(QZ_SOURCE_DIR) + "/dist/dat/minmax.txt"));
    ASSERT_EQ(shipped.size(), 15u);
    EXPECT_DOUBLE_EQ(shipped[7].Max1, 670760.96);
}
