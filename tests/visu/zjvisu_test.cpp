// The element package: a page's elements with commands, looks and pictures
// out to a *.zjvisu and into a client of another project; packages written
// by Info-ZIP; hostile packages refused with nothing written.
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "core/visu/elementline.h"
#include "core/visu/zjvisu.h"
#include "editors/visu/formget.h"
#include "editors/visu/formvisu.h"
#include "editors/visu/zjvisu.h"
#include "forms/importstep.h"
#include "forms/treehelpers.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/zip.h"
#include "shell/editorwiring.h"
#include "shell/launchers.h"
#include "visutest.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <fstream>
#include <map>

namespace qztest {
namespace {

namespace visu = qz::visu;

// Drives element packages through their whole life: a fixture fills a page of the loaded demo with
// elements and looks, the tests write it out, and then import it into the same project or another
// one. BuildSource has to run before elementOf or the look IDs mean anything. OpenOtherProject
// swaps the project behind p and points page at a new target page, while elementOf, the look IDs
// and client keep naming the source. A package meant for the other project is therefore written
// before that call. Dialogs are answered through ui.fileAnswers and ui.onModal.
class ZjvisuTest : public VisuTest {
protected:
    // IDs of the look lines, 0 until BuildSource has run. After OpenOtherProject they are still
    // the numbers of the source project, which lets tests compare old references with new ones.
    int icon = 0, dynIcon = 0, dynText = 0, dynBox = 0;
    std::map<std::string, int> elementOf; // caption -> ID in the source

    // Puts a new ID and the client between the type and the rest: "17401|DB|DYN_B|255" becomes
    // "17401|id|client|DB|DYN_B|255". The key therefore ends up in field 5, where the tests look
    // for it.
    int Look(const std::string& typeAndRest)
    {
        const int id = p.NewID();
        const size_t bar = typeAndRest.find('|');
        // substr(bar) keeps its leading bar, so no separator is added after the client.
        p.AddLine(typeAndRest.substr(0, bar) + "|" + Id(id) + "|" + client + typeAndRest.substr(bar), true);
        return id;
    }
    // Builds an element line from its parts. The entries of fixed are the line's fields from 7 on,
    // so fixed[4] is read back as field 11. The caption must be unique within a test, because
    // elementOf keeps one ID for each caption.
    int Element(int type, const std::string& caption, int x, int y, std::vector<std::string> fixed, int group,
                const std::vector<std::string>& function = {})
    {
        visu::TElementLine e;
        e.type = type;
        e.id = p.NewID();
        e.pageId = page;
        e.caption = caption;
        e.x = x;
        e.y = y;
        e.fixed = std::move(fixed);
        // FunctionCodeField counts fields of the line while fixed starts at field 7, hence the
        // minus 7: a function code in field 9 is fixed[2]. The entry must be a number, or stoi
        // throws.
        e.function = std::stoi(e.fixed[size_t(visu::FunctionCodeField(type) - 7)]);
        // The function decides how many fields the line carries. All of them start as "0", and the
        // loop below overwrites only those the caller gave; surplus values are dropped, so the
        // line keeps the length its function needs.
        e.functionFields.assign(size_t(visu::FunctionFieldCount(e.function)), "0");
        for (size_t k = 0; k < function.size() && k < e.functionFields.size(); ++k)
            e.functionFields[k] = function[k];
        e.group = group;
        p.AddLine(visu::WriteElementLine(e), true);
        elementOf[caption] = e.id;
        return e.id;
    }
    // A page with every element kind, a function with a command, the three
    // dynamic looks with conditions and an icon with its picture.
    void BuildSource()
    {
        // The icon comes first because the dynamic icon, its condition line and the element "Ico"
        // refer to it by ID.
        icon = Look("17301|Eigene\\Mein|MY_ICON|mine.png|image/png");
        const std::string ico = p.GetProjectFolder() + client + "/ico/";
        fs::create_directories(ico);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // an export reads it.
        std::ofstream(ico + "mine.png") << "picture";
        dynIcon = Look("17201|DI|DYN_I|0|" + Id(icon));
        // Condition lines have no ID of their own (field 2 is 0) and hang on their look through
        // field 3, which is the field LinesOf searches.
        p.AddLine("17202|0|" + Id(dynIcon) + "|0|1|" + Id(icon), true);
        dynText = Look("17101|DT|DYN_T|1|Standard||||");
        p.AddLine("17102|0|" + Id(dynText) + "|0|1|an", true);
        dynBox = Look("17401|DB|DYN_B|255");
        p.AddLine("17402|0|" + Id(dynBox) + "|0|1|65280", true);
        // "Sym" has both the smallest x and the smallest y of the five elements, so its corner
        // (100, 50) becomes the origin of the package. It shares group 7 with "Txt"; the others
        // are in group 0.
        const int sym = Element(18002, "Sym", 100, 50, {"2", "0", "0", "1", Id(dynIcon), "0", "0", "32", "32"}, 7);
        Element(18005, "Txt", 140, 80,
                {"60", "20", "0", "0", "0", "1", "0", Id(dynText), "0", "0", "0", "0", "0", "0"}, 7);
        Element(18006, "Box", 120, 60, {"50", "20", "0", "0", "0", "1", Id(dynBox), "0", "0"}, 0);
        Element(18007, "Cam", 200, 100, {"64", "48", "0", "0", "0"}, 0);
        Element(18002, "Ico", 150, 90, {"0", "0", "0", "0", Id(icon), "0", "0", "32", "32"}, 0);
        // The command names the symbol in field 2 and the page in field 5, so an import has two
        // references to renew in it.
        p.AddCommand("18003|" + Id(sym) + "|0|5|" + Id(page) + "|0|0", true);
    }
    // Lists what elementOf holds at the time of the call, including elements a test added after
    // BuildSource. The map hands them out sorted by caption, not in the order they were created.
    visu::TElementExport AllElements(bool withLooks)
    {
        visu::TElementExport r;
        r.pageId = page;
        r.withLooks = withLooks;
        for (const auto& [caption, id] : elementOf)
            r.elementIds.push_back(id);
        return r;
    }
    // Loads a copy of the demo as another project with a second client and
    // a page there; returns that client's name.
    std::string OpenOtherProject()
    {
        // Works on a copy of the project file and its folder, so the second project has its own
        // picture folders and the demo stays as it is.
        fs::copy_file(dir + "proj/Demo.qz3", dir + "proj/Other.qz3");
        fs::copy(dir + "proj/Demo", dir + "proj/Other", fs::copy_options::recursive);
        // p is the one shared project object. Line texts and counts still needed from the source
        // must be read before this call.
        p.Reset();
        EXPECT_TRUE(p.Load(dir + "proj/Other.qz3"));
        // A second client from a copy of the shipped design.
        fs::copy(dir + "designs/standard", dir + "designs/zweite", fs::copy_options::recursive);
        {
            const std::string design = dir + "designs/zweite/client.qzc";
            std::string text = *qz::ReadFile(design);
            text.replace(text.find("\n1|Standard|"), 10, "\n1|Zweite");
            std::ofstream(design, std::ios::binary) << text;
        }
        EXPECT_EQ(p.AddClient(nullptr, "zweite"), 0);
        // The client's name is read back from its line instead of being assumed. Index 1 relies on
        // the copied project already having one client.
        const std::string other = qz::TQz2Line(p.ClientLines[1]).GetStr(3);
        // From here on page is the target page, which Into and LinesOf(type, Id(page)) then use.
        page = p.NewID();
        p.AddLine("18001|" + Id(page) + "|" + other + "|Ziel|0|0|0|0|0", true);
        return other;
    }
    // With stored set, the elements go to the origin recorded in the package and the paste point
    // has no effect; otherwise the package's top left corner lands on (x, y). The page size is the
    // limit to which elements are pulled back.
    visu::TElementImport Into(int slot, int x, int y, bool stored)
    {
        visu::TElementImport r;
        r.pageId = page;
        r.slot = slot;
        r.pasteX = x;
        r.pasteY = y;
        r.storedOrigin = stored;
        r.pageWidth = 1024;
        r.pageHeight = 768;
        return r;
    }
    // The lines of a type whose field 3 is value.
    std::vector<qz::TQz2Line> LinesOf(int type, const std::string& field3)
    {
        std::vector<qz::TQz2Line> v;
        for (int i = 1; i < p.LineCount(); ++i) {
            qz::TQz2Line l(p.GetLine(i));
            if (l.GetIntDef(1, 0) == type && l.GetStr(3) == field3)
                v.push_back(l);
        }
        return v;
    }
    // The ID must exist with exactly this type, since the found index goes straight to GetLine.
    qz::TQz2Line LookOf(int type, int id) { return qz::TQz2Line(p.GetLine(p.IDIndex.FindTypeID(type, id))); }
};

TEST_F(ZjvisuTest, RoundTripIntoAClientOfAnotherProject)
{
    // The package has to be written while the source project is loaded; OpenOtherProject then
    // replaces that project.
    BuildSource();
    const std::string package = dir + "elements.zjvisu";
    std::string error;
    ASSERT_TRUE(visu::WriteElementPackage(p, AllElements(true), package, &error)) << error;
    // Info-ZIP reads what we wrote: the text, the four data files, the picture.
    ASSERT_EQ(std::system(("unzip -tq '" + package + "' >/dev/null").c_str()), 0);
    const qz::ZipListResult list = qz::ListZip(package);
    // A set, because the order of the entries in the archive doesn't matter here.
    std::set<std::string> names;
    for (const auto& e : list.entries)
        names.insert(e.name);
    EXPECT_EQ(names, (std::set<std::string>{"visu.dat", "data1.dat", "data2.dat", "data3.dat", "data4.dat", "mine.png"}));

    const std::string other = OpenOtherProject();
    std::vector<int> keep;
    ASSERT_TRUE(visu::ImportElementFile(p, nullptr, package, Into(1, 10, 10, false), keep));
    EXPECT_EQ(keep.size(), 5u);
    std::map<std::string, qz::TQz2Line> got;
    // Four types cover five elements, as "Sym" and "Ico" are both 18002. emplace ignores a second
    // line with the same caption, so a size of 5 means five different captions arrived.
    for (int type : {18002, 18005, 18006, 18007})
        for (const auto& l : LinesOf(type, Id(page)))
            got.emplace(l.GetStr(4), l);
    ASSERT_EQ(got.size(), 5u);
    // Placed at the paste point: the origin was (100, 50).
    EXPECT_EQ(got.at("Sym").GetStr(5) + "," + got.at("Sym").GetStr(6), "10,10");
    // Source position minus origin plus paste point: 140 - 100 + 10 = 50 and 80 - 50 + 10 = 40.
    // For "Cam" it is 200 - 100 + 10 = 110 and 100 - 50 + 10 = 60.
    EXPECT_EQ(got.at("Txt").GetStr(5) + "," + got.at("Txt").GetStr(6), "50,40");
    EXPECT_EQ(got.at("Cam").GetStr(5) + "," + got.at("Cam").GetStr(6), "110,60");
    // New IDs; the two of group 7 share a new group, group 0 stays.
    for (const auto& [caption, l] : got)
        EXPECT_NE(l.GetInt(2), elementOf[caption]) << caption;
    // The field that holds the group is asked for line by line, because lines differ in their
    // number of fixed and function fields.
    const int g1 = got.at("Sym").GetInt(visu::GroupFieldOfLine(got.at("Sym").GetText()));
    const int g2 = got.at("Txt").GetInt(visu::GroupFieldOfLine(got.at("Txt").GetText()));
    // Checked before the comparison, as two lost groups would also be equal, both being 0.
    EXPECT_GT(g1, 0);
    EXPECT_EQ(g1, g2);
    EXPECT_EQ(got.at("Box").GetInt(visu::GroupFieldOfLine(got.at("Box").GetText())), 0);
    // Looks come along into the target client, matched there by key.
    const qz::TQz2Line di = LookOf(17201, got.at("Sym").GetInt(11));
    EXPECT_EQ(di.GetStr(3), other);
    EXPECT_EQ(di.GetStr(5), "DYN_I");
    const qz::TQz2Line myIcon = LookOf(17301, di.GetInt(7));
    EXPECT_EQ(myIcon.GetStr(3), other);
    EXPECT_EQ(myIcon.GetStr(5), "MY_ICON");
    // "Ico" uses the icon directly and "Sym" reaches it through its dynamic icon. Both must end at
    // the same line, so the icon was brought in once and not once for each reference.
    EXPECT_EQ(got.at("Ico").GetInt(11), myIcon.GetInt(2));
    EXPECT_EQ(LookOf(17101, got.at("Txt").GetInt(14)).GetStr(5), "DYN_T");
    EXPECT_EQ(LookOf(17401, got.at("Box").GetInt(13)).GetStr(5), "DYN_B");
    // The condition lines must follow their looks and carry the new look ID in field 3, one for
    // each look as in the source.
    EXPECT_EQ(LinesOf(17202, Id(di.GetInt(2))).size(), 1u);
    EXPECT_EQ(LinesOf(17102, got.at("Txt").GetStr(14)).size(), 1u);
    EXPECT_EQ(LinesOf(17402, got.at("Box").GetStr(13)).size(), 1u);
    // The command belongs to the new symbol on the new page.
    int commands = 0;
    // Commands are kept in p.Commands, apart from the project's lines, so LinesOf would not find
    // them.
    for (const std::string& c : p.Commands) {
        const qz::TQz2Line l(c);
        if (l.GetIntDef(1, 0) == 18003 && l.GetInt(2) == got.at("Sym").GetInt(2)) {
            ++commands;
            EXPECT_EQ(l.GetInt(5), page);
        }
    }
    EXPECT_EQ(commands, 1);
    EXPECT_TRUE(fs::exists(p.GetProjectFolder() + other + "/ico/mine.png"));

    // A second import into the same client reuses its looks by key.
    const size_t looks = LinesOf(17201, other).size();
    // Emptied so that the loop below sees the IDs of the second import only; the page now holds
    // both sets of copies.
    keep.clear();
    ASSERT_TRUE(visu::ImportElementFile(p, nullptr, package, Into(1, 0, 0, true), keep));
    EXPECT_EQ(LinesOf(17201, other).size(), looks);
    // The stored origin places the copies where they were.
    for (int id : keep) {
        const qz::TQz2Line l(p.GetLine(p.IDIndex.FindID(id)));
        if (l.GetStr(4) == "Sym") {
            EXPECT_EQ(l.GetStr(5) + "," + l.GetStr(6), "100,50");
        }
    }
}

TEST_F(ZjvisuTest, WithoutLooksOnlyTheTextGoesWithKeyedReferences)
{
    BuildSource();
    const std::string package = dir + "plain.zjvisu";
    ASSERT_TRUE(visu::WriteElementPackage(p, AllElements(false), package));
    const qz::ZipListResult list = qz::ListZip(package);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].name, "visu.dat");
    std::vector<std::string> lines;
    // Reads the text back through the exchange code, so the checks below see the lines as an
    // import would get them.
    ASSERT_TRUE(qz::OpenExchangePackage(package, "visu.dat", lines));
    qz::App().ClearTempFolder();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "IMPORT:VISU,VERSION:1.0");
    EXPECT_EQ(lines[1], "PROJ:" + p.Identity);
    EXPECT_EQ(lines[2], "RELPOS:100x50");
    // The tag and the key must occur in the same line, which is why both finds are tested
    // together. The line in question is that of "Sym", whose field 11 refers to DYN_I.
    bool keyed = false;
    for (const std::string& l : lines)
        keyed = keyed || (l.find("<?OBJ") != std::string::npos && l.find("KEY=\"DYN_I\"") != std::string::npos);
    EXPECT_TRUE(keyed);
}

TEST_F(ZjvisuTest, APackageZippedByInfoZipImports)
{
    BuildSource();
    const std::string ours = dir + "ours.zjvisu", theirs = dir + "theirs.zjvisu", unpacked = dir + "unpacked";
    ASSERT_TRUE(visu::WriteElementPackage(p, AllElements(true), ours));
    fs::create_directories(unpacked);
    // Unpacks our package and packs the files again with the command line tools. The -j drops
    // directory names, so the entries stay flat as in a package of our own. The paths are quoted
    // for the shell.
    ASSERT_EQ(std::system(("cd '" + unpacked + "' && unzip -q '" + ours + "' && zip -qj '" + theirs + "' *").c_str()), 0);
    std::vector<int> keep;
    // This import goes back to the page the elements came from, so the page and the client's looks
    // already exist.
    ASSERT_TRUE(visu::ImportElementFile(p, nullptr, theirs, Into(0, 0, 0, true), keep));
    EXPECT_EQ(keep.size(), 5u);
}

// A package from parts: visu.dat's body and further files.
std::string Zip(const std::string& path, const std::map<std::string, std::string>& entries)
{
    // Python's zipfile is used because it keeps an entry name such as "../evil.png" as given.
    // Without a compression argument the entries are merely stored.
    std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
    int k = 0;
    for (const auto& [name, text] : entries) {
        // The parts are numbered on disk and get their entry name only inside the archive; a name
        // with "../" would otherwise already write its part to another folder.
        const std::string file = path + ".part" + std::to_string(k++);
        std::ofstream(file, std::ios::binary) << text;
        script += "z.write('" + file + "','" + name + "')\n";
    }
    script += "z.close()\n";
    std::ofstream(path + ".py") << script;
    EXPECT_EQ(std::system(("python3 '" + path + ".py' '" + path + "'").c_str()), 0);
    return path;
}

TEST_F(ZjvisuTest, HostilePackagesAreRefusedWithNothingWritten)
{
    BuildSource();
    std::vector<qz::TExportGui> looks;
    bool commands = false;
    // A correctly tagged element line, which most of the cases below build on, so that the refusal
    // comes from the part a case changes and not from the element.
    const std::string cam =
        visu::TagElementLine(p, p.GetLine(p.IDIndex.FindID(elementOf["Cam"])), 0, 0, false, looks, commands);
    const std::string head = "IMPORT:VISU,VERSION:1.0\r\nPROJ:X\r\nRELPOS:0x0\r\n";
    qz::TQz2Line rawId(cam), otherPage(cam);
    // Field 2 becomes a plain number and, in the other copy, field 3 a fixed page ID, where an
    // export writes tags. Accepting either would let a package choose IDs in the target project.
    rawId.SetStr(2, "5");
    otherPage.SetStr(3, Id(page));
    // Each case holds the entries of one package and the ID of the message its refusal must show.
    struct Case {
        std::string name;
        std::map<std::string, std::string> entries;
        std::string message;
    } cases[] = {
        {"no visu.dat", {{"data1.dat", ""}}, "msg.visu_no_package"},
        {"other header", {{"visu.dat", "IMPORT:MENU,VERSION:1.0\r\n" + cam + "\r\n"}}, "msg.visu_bad_header"},
        {"settings line", {{"visu.dat", head + cam + "\r\n10001|0|x|1|1|1|1\r\n"}}, "msg.import_refused_line"},
        {"menu line", {{"visu.dat", head + "12001|<?CMD CMD=\"ID\" OLDID=\"1\" ?>|0|x\r\n"}}, "msg.import_refused_line"},
        {"plain ID", {{"visu.dat", head + rawId.GetRawText() + "\r\n"}}, "msg.import_refused_line"},
        {"fixed page", {{"visu.dat", head + otherPage.GetRawText() + "\r\n"}}, "msg.import_refused_line"},
        {"orphan command",
         {{"visu.dat", head + cam + "\r\n18003|<?CMD CMD=\"CHGID\" OLDID=\"999\" ?>|0|5|<?NEW_PID?>|0|0\r\n"}},
         "msg.import_refused_line"},
        {"user in a data file", {{"visu.dat", head + cam + "\r\n"}, {"data3.dat", "23000|<?CMD CMD=\"ID\" OLDID=\"1\" ?>|x\r\n"}},
         "msg.import_refused_line"},
        {"path in a name", {{"visu.dat", head + cam + "\r\n"}, {"../evil.png", "x"}}, "msg.package_unsafe_entry"},
    };
    int k = 0;
    for (const Case& c : cases) {
        // Counted anew for each case, so a line left behind by one case is not charged to the
        // next.
        const int lines = p.LineCount(), commandCount = p.CommandCount();
        // Forgets the calls of the earlier case, since several cases expect the same message.
        ui.calls.clear();
        const std::string path = Zip(dir + "bad" + std::to_string(k++) + ".zjvisu", c.entries);
        std::vector<int> keep;
        // EXPECT instead of ASSERT, so that the remaining cases still run after a failure; the
        // case name tells which one failed.
        EXPECT_FALSE(visu::ImportElementFile(p, nullptr, path, Into(0, 0, 0, false), keep)) << c.name;
        EXPECT_TRUE(Shown(c.message)) << c.name;
        EXPECT_EQ(p.LineCount(), lines) << c.name;
        EXPECT_EQ(p.CommandCount(), commandCount) << c.name;
        EXPECT_TRUE(keep.empty()) << c.name;
    }
    EXPECT_FALSE(fs::exists(dir + "evil.png"));
}

TEST_F(ZjvisuTest, ElementsBeyondThePageArePulledBack)
{
    // The right edge would be at 900 + 300 = 1200, beyond the page width of 1024 that Into sets.
    const int wide = Element(18006, "Breit", 900, 10, {"300", "20", "0", "0", "0", "0", "0", "0", "0"}, 0);
    const std::string package = dir + "wide.zjvisu";
    visu::TElementExport r;
    r.pageId = page;
    r.elementIds = {wide};
    ASSERT_TRUE(visu::WriteElementPackage(p, r, package));
    std::vector<int> keep;
    ASSERT_TRUE(visu::ImportElementFile(p, nullptr, package, Into(0, 0, 0, true), keep));
    ASSERT_EQ(keep.size(), 1u);
    const qz::TQz2Line l(p.GetLine(p.IDIndex.FindID(keep[0])));
    // Pulled back to 1024 - 300 = 724, so the element keeps its width and ends exactly at the
    // page's edge.
    EXPECT_EQ(l.GetInt(5), 724);
}

TEST_F(ZjvisuTest, ExportTagsAndTheTwoWaysOut)
{
    BuildSource();
    // A symbol whose size follows its icon keeps the old size in its tag.
    const int follows = Element(18002, "Folgt", 5, 6, {"0", "0", "0", "0", Id(icon), "0", "1", "40", "30"}, 0);
    std::vector<qz::TExportGui> looks;
    // Starts as true so that the check below proves the call resets it for an element without
    // commands.
    bool commands = true;
    const qz::TQz2Line tagged(
        visu::TagElementLine(p, p.GetLine(p.IDIndex.FindID(follows)), 5, 6, false, looks, commands));
    EXPECT_FALSE(commands);
    EXPECT_EQ(tagged.GetStr(14), "<?CMD CMD=\"UPDICO\" OLDW=\"40\" OLDH=\"30\" ?>");
    EXPECT_EQ(tagged.GetStr(15), "");
    EXPECT_EQ(tagged.GetStr(3), "<?NEW_PID?>");
    // The origin passed in is the element's own position, so the relative x is 5 - 5 = 0.
    EXPECT_EQ(tagged.GetStr(5), "<?CMD CMD=\"POSX\" REL=\"0\" ?>");
    // The element refers to the icon directly and to no dynamic look, so a single look is
    // collected.
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].lineType, 17301);

    // To a file through the save dialog: a name without extension gets one.
    ui.fileAnswers.push_back(dir + "named");
    ASSERT_TRUE(visu::ExportElements(p, nullptr, AllElements(true)));
    EXPECT_TRUE(fs::exists(dir + "named.zjvisu"));
    EXPECT_TRUE(p.GlobalLib->Items.empty()); // the batch is gone again

    // To the library: the page is recorded, the elements wait there.
    visu::TElementExport lib = AllElements(true);
    lib.toLibrary = true;
    ASSERT_TRUE(visu::ExportElements(p, nullptr, lib));
    EXPECT_EQ(p.GlobalLib->VisuPageId, page);
    size_t items = 0;
    // The library also takes the looks, so only items of kind 1 are counted and compared with the
    // number of elements.
    for (const auto& it : p.GlobalLib->Items)
        if (it.kind == 1) {
            ++items;
            EXPECT_NE(it.text.find("<?CMD CMD=\"VISU_PID\" ?>"), std::string::npos);
        }
    EXPECT_EQ(items, elementOf.size());
    // Elements of another page are refused while the library holds these.
    const size_t before = p.GlobalLib->Items.size();
    // Any page other than the recorded one will do; the element IDs stay the same, so it is the
    // page alone that leads to the refusal.
    lib.pageId = page + 1000;
    EXPECT_FALSE(visu::ExportElements(p, nullptr, lib));
    EXPECT_TRUE(Shown("msg.lib_onepage_v"));
    EXPECT_EQ(p.GlobalLib->Items.size(), before);
}

TEST_F(ZjvisuTest, TheDesignerImportKeepsTheNewElementsOnTheReloadedPage)
{
    BuildSource();
    const std::string package = dir + "page.zjvisu";
    ASSERT_TRUE(visu::WriteElementPackage(p, AllElements(true), package));
    qz::TQz2Visu v;
    Open(v, 1024, 768);
    const size_t had = v.elements.size();
    // A leftover entry that belongs to no element of the page. The size check after the import
    // shows that the keep list was replaced and not extended.
    v.AddKeep(12345);
    ui.fileAnswers.push_back(package);
    ASSERT_TRUE(qz::ImportElements(v, nullptr, 300, 200, false));
    EXPECT_EQ(v.elements.size(), had + elementOf.size());
    ASSERT_EQ(v.keep.size(), elementOf.size());
    for (const auto& k : v.keep) {
        const qz::TQz2VisuItem* e = v.FindElement(k.id);
        ASSERT_NE(e, nullptr);
        // The package's left edge lands on x = 300, so no element may start further left.
        EXPECT_GE(e->left, 300);
    }
    // Cancelling the open dialog changes nothing.
    const int lines = p.LineCount();
    EXPECT_FALSE(qz::ImportElements(v, nullptr, 0, 0, false));
    EXPECT_EQ(p.LineCount(), lines);
}

TEST_F(ZjvisuTest, WithoutLooksTheImportStepIsAskedAndItsCancelChangesNothing)
{
    BuildSource();
    const std::string package = dir + "mapped.zjvisu";
    ASSERT_TRUE(visu::WriteElementPackage(p, AllElements(false), package));
    int steps = 0;
    // Counts the import step and answers every dialog with 0, which means cancel. The unchanged
    // counts below show that nothing is written before the step has been confirmed.
    ui.onModal = [&](QDialog& d) {
        steps += dynamic_cast<qz::TFGlobalCopyIm*>(&d) != nullptr;
        return 0;
    };
    const int lines = p.LineCount(), commands = p.CommandCount();
    std::vector<int> keep;
    EXPECT_FALSE(visu::ImportElementFile(p, nullptr, package, Into(0, 0, 0, true), keep));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(p.LineCount(), lines);
    EXPECT_EQ(p.CommandCount(), commands);
    EXPECT_TRUE(keep.empty());
}

} // namespace
} // namespace qztest

namespace qztest {
namespace {

std::set<std::string> EntryNames(const std::string& package)
{
    std::set<std::string> names;
    for (const auto& e : qz::ListZip(package).entries)
        names.insert(e.name);
    return names;
}

TEST_F(ZjvisuTest, TheDesignerEntriesExportTheSelectionAndImportIt)
{
    // Needed before ShowVisuEditor, which otherwise has no installed editor window to open.
    qz::InstallEditorWindows();
    BuildSource();
    const std::string withLooks = dir + "with.zjvisu", without = dir + "without.zjvisu";
    bool ran = false;
    int steps = 0;
    // Runs while the designer is open as a modal dialog. An ASSERT in here leaves only this lambda
    // and not the test, so the checks after ShowVisuEditor are still made.
    const auto body = [&](qz::TFVisu* f) {
        qz::TQz2Visu& v = f->Model();
        EXPECT_EQ(v.pageId, page);
        const size_t had = v.elements.size();
        auto* exportWith = Find<QAction>(f, "mnuExportItemsWithSym");
        auto* exportWithout = Find<QAction>(f, "mnuExportItems");
        auto* importItems = Find<QAction>(f, "mnuImportItems");
        // Over an element the export menu shows; without a selection it is off.
        f->popItemPopup(1);
        EXPECT_TRUE(Find<QAction>(f, "miExport")->isVisible());
        EXPECT_FALSE(Find<QAction>(f, "miNewItem")->isVisible());
        EXPECT_FALSE(exportWith->isEnabled());
        // Sets the flag on every element, so whatever was selected before is deselected as well.
        for (auto& e : v.elements)
            e->selected = e->id == elementOf["Ico"] || e->id == elementOf["Box"];
        f->popItemPopup(1);
        EXPECT_TRUE(exportWith->isEnabled());
        EXPECT_TRUE(Find<QAction>(f, "mnuExportGlobalLib")->isEnabled());
        ui.fileAnswers.push_back(withLooks);
        exportWith->trigger();
        // Without looks the export step comes first (cancelled here).
        exportWithout->trigger();
        // Only dialogs other than the designer are counted, so this is the export step. It was
        // answered with 0, hence no file.
        EXPECT_EQ(steps, 1);
        EXPECT_FALSE(fs::exists(without));

        // The object-bar button puts them back where they were exported from.
        ui.fileAnswers.push_back(withLooks);
        Find<QToolButton>(f, "tbDsImport")->click();
        // The originals stay on the page and the two copies lie on top of them.
        EXPECT_EQ(v.elements.size(), had + 2);
        EXPECT_EQ(f->StatusBar->currentMessage().toStdString(), std::to_string(had + 2) + " Elemente");
        EXPECT_EQ(v.keep.size(), 2u);
        for (const auto& k : v.keep) {
            const qz::TQz2VisuItem* e = v.FindElement(k.id);
            ASSERT_NE(e, nullptr);
            // The source positions of "Box" (120, 60) and "Ico" (150, 90). The order in the keep
            // list is left open.
            EXPECT_TRUE((e->left == 120 && e->top == 60) || (e->left == 150 && e->top == 90))
                << e->left << "x" << e->top;
        }
        // The menu entry over empty canvas imports at the mouse-down point.
        QTest::mousePress(f->imgEdit, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseRelease(f->imgEdit, Qt::LeftButton, {}, QPoint(300, 200));
        f->popItemPopup(2);
        EXPECT_FALSE(Find<QAction>(f, "miExport")->isVisible());
        EXPECT_TRUE(Find<QAction>(f, "miNewItem")->isVisible());
        ui.fileAnswers.push_back(withLooks);
        importItems->trigger();
        EXPECT_EQ(v.elements.size(), had + 4);
        EXPECT_EQ(f->StatusBar->currentMessage().toStdString(), std::to_string(had + 4) + " Elemente");
        ASSERT_EQ(v.keep.size(), 2u);
        // Starts above any coordinate on the page, so the first element sets both minimums.
        int left = 1 << 30, top = 1 << 30;
        for (const auto& k : v.keep) {
            const qz::TQz2VisuItem* e = v.FindElement(k.id);
            ASSERT_NE(e, nullptr);
            left = std::min(left, e->left);
            top = std::min(top, e->top);
        }
        // "Box" is the top left of the two and lands on the mouse point (300, 200); "Ico" keeps
        // its distance and lands on (330, 230).
        EXPECT_EQ(left, 300);
        EXPECT_EQ(top, 200);
        // A cancelled open dialog changes nothing.
        const int lines = p.LineCount();
        importItems->trigger();
        EXPECT_EQ(p.LineCount(), lines);
    };
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<qz::TFVisu*>(&d);
        // The flag keeps the body from running twice, and the ASSERT after the call uses it to
        // prove that the designer opened at all.
        if (f && !ran) {
            ran = true;
            body(f);
        }
        steps += f == nullptr;
        return 0;
    };
    qz::ShowVisuEditor(nullptr, page, 0);
    ASSERT_TRUE(ran);
    // "Ico" and "Box" need only the icon and the dynamic box, so data2.dat and data3.dat, present
    // when all five elements go out, are missing.
    EXPECT_EQ(EntryNames(withLooks), (std::set<std::string>{"visu.dat", "data1.dat", "data4.dat", "mine.png"}));
}

// The user's road: a page with texts in a real font, a page link, dynamic
// looks and a picture goes out to a package and, through the import dialog
// as the program installs it, onto a page of the second client of another
// project. The dialog maps to that client without asking for one; the
// lines come in as they left, but for IDs and the references mapped.
TEST_F(ZjvisuTest, APageMovesThroughTheImportDialogToAClientOfAnotherProject)
{
    BuildSource();
    int font = 0;
    // Stops at the first 12 point Arial of the source client. The ASSERT below guards against 0,
    // which would stand for no font in the comparisons.
    for (int i = 1; i < p.LineCount() && !font; ++i) {
        const qz::TQz2Line l(p.GetLine(i));
        if (l.GetIntDef(1, 0) == 17501 && l.GetStr(3) == client && l.GetStr(5) == "Arial" && l.GetStr(6) == "12")
            font = l.GetInt(2);
    }
    ASSERT_GT(font, 0);
    // The linked page itself isn't exported, so its ID means nothing in the target and the import
    // has to ask for a replacement.
    const int linked = p.NewID();
    p.AddLine("18001|" + Id(linked) + "|" + client + "|Nebenseite|0|0|0|0|0", true);
    // Field 9 function 1 (page) with its target in field 21; field 15 the font.
    Element(18005, "Gr\xFC\xDF" "e \x80", 30, 20, {"80", "20", "1", "0", "0", "0", "0", "0", Id(font), "0", "0", "0", "0", "0"},
            0, {Id(linked)});
    Element(18005, "Zweiter Text", 30, 50, {"80", "20", "0", "0", "0", "0", "0", "0", Id(font), "0", "0", "0", "0", "0"},
            7);
    // The lines are copied now because loading the other project takes them out of p.
    std::map<std::string, std::string> source; // caption -> element line
    for (const auto& [caption, id] : elementOf)
        source[caption] = p.GetLine(p.IDIndex.FindID(id));
    const std::string package = dir + "seite.zjvisu";
    ASSERT_TRUE(visu::WriteElementPackage(p, AllElements(true), package));
    const std::string picture = ReadText(p.GetProjectFolder() + client + "/ico/mine.png");

    const std::string other = OpenOtherProject();
    const int overview = p.NewID();
    // The literal is split after \xDC because a hex escape runs on through hex digits, and the
    // "be" that follows would be taken into it.
    p.AddLine("18001|" + Id(overview) + "|" + other + "|\xDC" "bersicht \x80|0|0|0|0|0", true);
    int otherFont = 0;
    for (int i = 1; i < p.LineCount() && !otherFont; ++i) {
        const qz::TQz2Line l(p.GetLine(i));
        if (l.GetIntDef(1, 0) == 17501 && l.GetStr(3) == other && l.GetStr(5) == "Arial" && l.GetStr(6) == "12"
            && l.GetStr(7) == "0")
            otherFont = l.GetInt(2);
    }
    ASSERT_GT(otherFont, 0);
    // With equal IDs a font that was never mapped would pass the comparison below unnoticed.
    ASSERT_NE(otherFont, font);

    int dialogs = 0, pickers = 0;
    // Called once for each modal dialog, and nested: clicking Edit in the import step opens the
    // page picker, which comes through this same hook while the outer call is still running.
    ui.onModal = [&](QDialog& d) {
        if (auto* g = dynamic_cast<qz::TFGet*>(&d)) {
            ++pickers;
            // The pages of the target client are offered.
            QTreeWidgetItem* node = nullptr;
            for (QTreeWidgetItemIterator it(g->tvData); *it; ++it)
                if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == overview)
                    node = *it;
            EXPECT_NE(node, nullptr);
            if (!node)
                return 0;
            g->tvData->setCurrentItem(node);
            g->btnOk->click();
            return 1;
        }
        auto* step = dynamic_cast<qz::TFGlobalCopyIm*>(&d);
        // An ASSERT can't be used in a lambda that returns a value, so a failed check is followed
        // by a plain return.
        EXPECT_NE(step, nullptr);
        if (!step)
            return 0;
        ++dialogs;
        // Widgets of a dialog that isn't shown report themselves as not visible, so it must be
        // shown before the visibility checks.
        step->show();
        EXPECT_TRUE(step->isVisible());
        // The client is the page's, shown and not to be changed.
        step->pcData->setCurrentWidget(step->tsGui);
        EXPECT_TRUE(step->cbClient->isVisible());
        EXPECT_EQ(qz::FromQ(step->cbClient->currentText()), other);
        EXPECT_FALSE(step->cbClient->isEnabled());
        step->pcData->setCurrentWidget(step->tsList);
        // The font is matched in that client; the page link is picked there.
        QTreeWidgetItem* fontRow = nullptr;
        QTreeWidgetItem* pageRow = nullptr;
        for (int r = 0; r < step->lvItems->topLevelItemCount(); ++r) {
            // Column 3 holds the line type of the reference and column 5 the ID it is mapped to.
            QTreeWidgetItem* row = step->lvItems->topLevelItem(r);
            if (row->text(3) == "17501")
                fontRow = row;
            if (row->text(3) == "18001")
                pageRow = row;
        }
        EXPECT_NE(fontRow, nullptr);
        EXPECT_NE(pageRow, nullptr);
        if (!fontRow || !pageRow)
            return 0;
        // Already filled in before the test touches the row: the font was matched without a
        // question.
        EXPECT_EQ(fontRow->text(5).toInt(), otherFont);
        step->lvItems->setCurrentItem(pageRow);
        // Returns only after the picker has closed, so the row can be read right away.
        step->btnEdit->click();
        EXPECT_EQ(pageRow->text(5).toInt(), overview);
        step->btnOk->click();
        return step->Result;
    };
    std::vector<int> keep;
    ASSERT_TRUE(visu::ImportElementFile(p, nullptr, package, Into(1, 0, 0, true), keep));
    EXPECT_EQ(dialogs, 1);
    // A single question was asked, for the page link; the other references were resolved without
    // the picker.
    EXPECT_EQ(pickers, 1);
    EXPECT_FALSE(Shown("globalcopyim.msg_no_client"));
    ASSERT_EQ(keep.size(), source.size());

    // Each line as it left, field by field: a field differs only where an
    // ID was given anew or a reference mapped into the target client.
    std::map<std::string, std::string> mapped = {{Id(font), Id(otherFont)}, {Id(linked), Id(overview)}};
    std::map<std::string, std::string> got;
    for (int id : keep) {
        const std::string line = p.GetLine(p.IDIndex.FindID(id));
        got[qz::TQz2Line(line).GetStr(4)] = line;
    }
    ASSERT_EQ(got.size(), source.size());
    const qz::TQz2Line sym(got.at("Sym"));
    const std::string newGroup = sym.GetStr(visu::GroupFieldOfLine(got.at("Sym")));
    // Finds the ID of a look in the target client by its key. A missing look gives "none", which
    // equals no field and so makes the comparison fail with a readable value.
    auto lookIn = [&](int type, const std::string& key) {
        for (const auto& l : LinesOf(type, other))
            if (l.GetStr(5) == key)
                return l.GetStr(2);
        return std::string("none");
    };
    mapped[Id(dynIcon)] = lookIn(17201, "DYN_I");
    mapped[Id(dynText)] = lookIn(17101, "DYN_T");
    mapped[Id(dynBox)] = lookIn(17401, "DYN_B");
    mapped[Id(icon)] = lookIn(17301, "MY_ICON");
    for (const auto& [caption, before] : source) {
        const qz::TQz2Line was(before), now(got.at(caption));
        // An ASSERT, as the loop below reads both lines by the same field numbers.
        ASSERT_EQ(now.Count(), was.Count()) << caption;
        const int groupField = visu::GroupFieldOfLine(before);
        // ID, page and group are handled before the mapped references, because their values are
        // renewed and must not be looked up in the map. What no branch claims has to be identical
        // to the source.
        for (int f = 1; f <= was.Count(); ++f) {
            const std::string a = was.GetStr(f), b = now.GetStr(f);
            if (f == 2) {
                EXPECT_NE(b, a) << caption << ": a new ID";
            } else if (f == 3) {
                EXPECT_EQ(b, Id(page)) << caption << ": on the target page";
            } else if (f == groupField && a != "0") {
                EXPECT_EQ(b, newGroup) << caption << ": one new group";
            } else if (mapped.count(a) && a != "0" && f > 8) {
                // Fields 5 to 8 are the element's corners, never a reference,
                // even where a coordinate equals a mapped ID.
                EXPECT_EQ(b, mapped[a]) << caption << " field " << f;
            } else {
                EXPECT_EQ(b, a) << caption << " field " << f;
            }
        }
    }
    const qz::TQz2Line greeting(got.at("Gr\xFC\xDF" "e \x80"));
    // Field 15 is the ninth fixed entry. Text elements have fourteen of them, fields 7 to 20, so
    // the first function field is 21.
    EXPECT_EQ(greeting.GetStr(15), Id(otherFont));
    EXPECT_EQ(greeting.GetStr(21), Id(overview));
    EXPECT_NE(newGroup, "7");
    // The picture came along unchanged.
    EXPECT_EQ(ReadText(p.GetProjectFolder() + other + "/ico/mine.png"), picture);
}

} // namespace
} // namespace qztest
