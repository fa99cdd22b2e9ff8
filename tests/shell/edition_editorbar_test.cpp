// Edition from the program's file name, and the editor bar file and widget.
#include "core/app/edition.h"
#include "shell/editorbar.h"
#include "shellfixture.h"

#include <QListWidget>

namespace qz {
namespace {

// The cases pin the rule: only the part after the last slash counts, its case must match, and a
// lower-case ".exe" is accepted while ".EXE" is not. "/usr/bin/" leaves an empty name and so ends
// as Other, just like the empty path.
TEST(Edition, FromProgramFileName)
{
    struct Case {
        const char* argv0;
        TEdition edition;
    } cases[] = {
        {"tqztav21", TEdition::Larivo},
        {"/opt/qz/tqztav21", TEdition::Larivo},
        {"./build/app/tvxtav21", TEdition::Brasko},
        {"tvxtav21.exe", TEdition::Brasko},
        {"TQZTAV21", TEdition::Other},        // case-sensitive
        {"Tvxtav21", TEdition::Other},
        {"tqztav21.EXE", TEdition::Other},
        {"tqztav21-copy", TEdition::Other},
        {"editor", TEdition::Other},
        {"", TEdition::Other},
        {"/usr/bin/", TEdition::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditionFromProgramPath(c.argv0), c.edition) << c.argv0;
}

// SetEdition changes the global flags and the limits together, so both are checked after each
// switch. Other raises neither flag but still has limits of its own. The test ends on Larivo and
// does not put back the edition it found.
TEST(Edition, LimitsAndFlags)
{
    SetEdition(TEdition::Brasko);
    EXPECT_TRUE(IsBraskoEdition);
    EXPECT_FALSE(IsLarivoEdition);
    EXPECT_EQ(EditionLimits().MaxCamArchiveTotal, 400);
    EXPECT_EQ(EditionLimits().MaxSimulationSize, 60000);
    EXPECT_EQ(EditionLimits().MaxDataArchiveTotal, 4000000);
    EXPECT_EQ(EditionLimits().MaxDataArchiveItems, 128);
    SetEdition(TEdition::Other);
    EXPECT_FALSE(IsBraskoEdition);
    EXPECT_FALSE(IsLarivoEdition);
    EXPECT_EQ(EditionLimits().MaxCamArchiveTotal, 200);
    EXPECT_EQ(EditionLimits().MaxSysListSize, 50000);
    EXPECT_EQ(EditionLimits().MaxDataArchiveItems, 128);
    SetEdition(TEdition::Larivo);
    EXPECT_TRUE(IsLarivoEdition);
    EXPECT_EQ(EditionLimits().MaxMsgArchiveTotal, 200000);
}

TEST(EditorBarTable, ReadsSectionsAndIgnoresBadLines)
{
    TEditorBarTable t;
    // An item line gives group and position first, both counted from 1, then the code: "9,20,138"
    // lands in items[8][19]. Positions above 20 or below 1 are dropped, and a caption ends at the
    // next comma, as a group name ends at a second "=".
    t.ReadText("1=before any section\n"
               "[group]\n"
               "# comment\n"
               "  1=Projekt=ignored  \n"
               "10=out of range\n"
               "x=no number\n"
               "2=\n"
               "[items]\n"
               "1,1,101,0,Einstellungen\n"
               "1,2,abc,0,Keine Zahl\n"
               "1,21,102,0,zu weit\n"
               "0,1,102,0,zu klein\n"
               "9,20,138,0,Letzter,Rest\n"
               "[ITEMS]\n"
               "3,1,110,0,nicht gelesen\n");
    EXPECT_EQ(t.groups[0], "Projekt");
    EXPECT_EQ(t.groups[1], "");
    EXPECT_EQ(t.items[0][0].code, 101);
    // The fourth field of the line is 0, yet image 1 is expected: the image number is not taken
    // from that field.
    EXPECT_EQ(t.items[0][0].image, 1);
    EXPECT_EQ(t.items[0][0].caption, "Einstellungen");
    EXPECT_EQ(t.items[0][1].code, 0); // not a number
    EXPECT_EQ(t.items[8][19].code, 138);
    EXPECT_EQ(t.items[8][19].caption, "Letzter");
    // "[ITEMS]" is no section marker: the line after it is read as an item
    // line of the section still open.
    EXPECT_EQ(t.items[2][0].code, 110);
    ASSERT_NE(t.Find(138), nullptr);
    EXPECT_EQ(t.Find(999), nullptr);
}

TEST(EditorBarTable, ShippedFileHasNineGroupsAndEveryCode)
{
    TEditorBarTable t;
    t.ReadFile(std::string(QZ_SOURCE_DIR) + "/dist/dat/outbar.txt");
    for (const auto& g : t.groups)
        EXPECT_FALSE(g.empty());
    // The codes must run from 101 to 138 without a gap. Find gives nullptr for a missing code, so
    // the ASSERT has to stop the test before the entry is read.
    for (int code = 101; code <= 138; ++code) {
        const TEditorBarEntry* e = t.Find(code);
        ASSERT_NE(e, nullptr) << code;
        EXPECT_FALSE(e->caption.empty()) << code;
        // Image numbers below 10 get a leading zero in the file name: image 7 needs bar07.png.
        EXPECT_TRUE(FileExists(std::string(QZ_SOURCE_DIR) + "/dist/dat/img/bar" +
                               (e->image < 10 ? "0" : "") + std::to_string(e->image) + ".png"))
            << code;
    }
}

TEST(EditorBar, DotGroupCodeZeroAndHiddenItems)
{
    TEditorBarTable t;
    t.ReadText("[group]\n1=Eins\n2=Zwei\n3=.\n4=Vier\n"
               "[items]\n"
               "1,1,101,0,A\n1,2,103,0,Listenlogik\n1,3,112,0,Texte\n1,4,104,0,D\n"
               "2,1,105,0,E\n2,2,0,0,Ende\n2,3,106,0,nie\n"
               "4,1,107,0,nie\n");
    TEditorBar bar;
    // With both switches off the items 103 and 112 are hidden but keep their places, so the group
    // still counts four and index 3 still means table position 4.
    FillEditorBar(bar, t, false, false);
    ASSERT_EQ(bar.GroupCount(), 2); // "." hides group 3 and all after it
    EXPECT_EQ(bar.ItemCount(0), 4);
    EXPECT_TRUE(bar.ItemVisible(0, 0));
    EXPECT_FALSE(bar.ItemVisible(0, 1)); // 103 without list logic
    EXPECT_FALSE(bar.ItemVisible(0, 2)); // 112 without 14-byte texts
    EXPECT_TRUE(bar.ItemVisible(0, 3));
    EXPECT_EQ(bar.ItemCaption(0, 3), "D"); // positions equal table positions
    EXPECT_EQ(bar.ItemCount(1), 1);        // code 0 ends the group

    FillEditorBar(bar, t, true, true);
    EXPECT_TRUE(bar.ItemVisible(0, 1));
    EXPECT_TRUE(bar.ItemVisible(0, 2));

    // A click reports the table position; a hidden item cannot be clicked.
    FillEditorBar(bar, t, false, false);
    std::vector<std::pair<int, int>> clicks;
    // ClickItem works on the current group, hence setCurrentIndex first. Of the two clicks only
    // the one on item 3 may arrive.
    QObject::connect(&bar, &TEditorBar::ItemClicked, [&](int g, int i) { clicks.emplace_back(g, i); });
    bar.setCurrentIndex(0);
    bar.ClickItem(1);
    bar.ClickItem(3);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(0, 3));
}

TEST(EditorBar, NoFileGivesNineEmptyGroups)
{
    TEditorBarTable t;
    // A file that cannot be read leaves the table empty. Empty group names do not end the bar as
    // "." does, so all nine groups remain.
    t.ReadFile("/nonexistent/outbar.txt");
    TEditorBar bar;
    FillEditorBar(bar, t, true, true);
    EXPECT_EQ(bar.GroupCount(), 9);
    for (int g = 0; g < 9; ++g)
        EXPECT_EQ(bar.ItemCount(g), 0);
}

} // namespace
} // namespace qz
