// Project queries: per-client values, camera aspect, swaps, properties,
// desktop links, look previews and service use.
#include "treefixture.h"

#include "core/line/qz2line.h"

using namespace qz;
using namespace qztest;

namespace {

// Asks the project for values worked out from its lines, such as per-client settings, camera
// sizes, references after a swap, desktop links and previews, and compares them with lines the
// case itself has added. Several cases change a line, a client or a command and ask again, so an
// answer kept from before the change would show up. No tree is filled; the cases need only the
// project and the main link.
class QueryTest : public TreeTest {};

// Entries start right after the client name, so in the line below entry 0 is 10, entry 3 is 13 and
// entry 12 is 22, the last one.
TEST_F(QueryTest, PerClientValuesFollowTheirLinesAndTheClientList)
{
    p.ClientLines.push_back("10005|0|Client1");
    p.ClientLines.push_back("10005|0|Client2");
    EXPECT_EQ(p.GetImageEntry17302(0, 3), 0); // none yet
    const int line = add("17302|0|Client1|10|11|12|13|14|15|16|17|18|19|20|21|22");
    EXPECT_EQ(p.GetImageEntry17302(0, 3), 13);
    EXPECT_EQ(p.GetImageEntry17302(0, 12), 22);
    EXPECT_EQ(p.GetImageEntry17302(1, 3), 0);
    p.SetLine(line, "17302|0|Client1|10|11|12|99|14|15|16|17|18|19|20|21|22");
    EXPECT_EQ(p.GetImageEntry17302(0, 3), 99);
    add("17503|0|Client2|7");
    EXPECT_EQ(p.GetDefaultFontID(1), 7);
    // The client list changes: slot 0 is another client now.
    p.ClientLines[0] = "10005|0|Client2";
    // ClientLines was written directly, with no call to tell the project, and the answer still has
    // to follow the new name in slot 0.
    EXPECT_EQ(p.GetImageEntry17302(0, 3), 0);
    EXPECT_EQ(p.GetDefaultFontID(0), 7);
    p.DeleteLine(line, true);
    p.ClientLines[0] = "10005|0|Client1";
    EXPECT_EQ(p.GetImageEntry17302(0, 3), 0);
    EXPECT_THROW(p.GetImageEntry17302(5, 0), std::out_of_range);
    EXPECT_THROW(p.GetImageEntry17303(0, 13), std::out_of_range);
}

// The picture is 320x240, or 4:3. Mode 1 fits it into the box, 200x120 giving 120*4/3=160 by 120;
// mode 2 derives the height from the width, 200*3/4=150; mode 3 the width from the height. Mode 7
// turns 5x5 into 100x100.
TEST_F(QueryTest, CameraAspect)
{
    add("15000|10|Cam|0|0|0|0|CAM10|0|320|240");
    add("15000|11|Ohne|0|0|0|0|CAM11|0|0|240");
    struct Case {
        int id, mode, width, height, expectW, expectH;
    } cases[] = {
        {10, 1, 200, 120, 160, 120}, {10, 2, 200, 0, 200, 150}, {10, 3, 0, 120, 160, 120},
        {10, 1, 100, 300, 100, 75},  {10, 7, 5, 5, 100, 100},
        {11, 1, 200, 120, 200, 120}, {11, 2, 200, 120, 200, 120}, // no picture size: unchanged
        {99, 2, 1, 2, 1, 2},                                      // no camera
    };
    for (const Case& c : cases) {
        int w = c.width, h = c.height;
        p.KeepCameraAspect(c.id, -1, c.mode, w, h);
        EXPECT_EQ(w, c.expectW) << c.id << " mode " << c.mode;
        EXPECT_EQ(h, c.expectH) << c.id << " mode " << c.mode;
    }
}

// References are stored as line indexes, so a swap has to rewrite them: the command on 701 pointed
// to b and must point to a afterwards, where 701 now stands.
TEST_F(QueryTest, SwapLinesKeepsObjectAndCommandReferencesOnTheirObjects)
{
    const int a = add("12001|700|0|1|A|0|0|0|0|9|0|9|0|0");
    const int b = add("12001|701|0|1|B|0|0|0|0|9|0|9|0|0");
    // A visualisation element naming the menu item A, a command naming B.
    add("18002|800|0|E|0|0|1|9|0|0|0|0|0|0|0|700");
    const int cmd = addCmd("14011|200|0|7|701");
    ASSERT_EQ(p.CommandRefs[size_t(cmd)], ".|" + std::to_string(b) + "|.");
    p.SwapLines(a, b);
    EXPECT_EQ(p.IDIndex.FindID(700), b);
    EXPECT_EQ(p.CommandRefs[size_t(cmd)], ".|" + std::to_string(a) + "|.");
    EXPECT_EQ(p.GetObjectRef(p.IDIndex.FindID(800), 3), b);
    EXPECT_EQ(p.IsLineUsed(a), 1);
    EXPECT_EQ(p.IsLineUsed(b), 1);
    p.DeleteCommand(cmd, true);
    EXPECT_EQ(p.IsLineUsed(a), 0);
}

TEST_F(QueryTest, PropertyMap)
{
    EXPECT_EQ(p.GetPropertyIntDef("project", 10001), 10001);
    p.SetPropertyInt("project", 10005);
    EXPECT_EQ(p.GetPropertyInt("project"), 10005);
    p.Properties.Set("bad", "x1");
    EXPECT_EQ(p.GetPropertyIntDef("bad", 4), 4);
    p.Reset();
    // Reset puts 0 into project instead of removing it, so the default 10001 no longer applies.
    EXPECT_EQ(p.GetPropertyIntDef("project", 10001), 0);
    EXPECT_EQ(p.GetPropertyInt("cobj.type"), 1);
}

// Knows bar entries up to code 138 only, so a link with code 200 can be stored but gets no row.
struct BarLink : TreeLink {
    bool GetEditorBarItem(int code, std::string& caption, int& image) override
    {
        if (code > 138)
            return false;
        caption = "E" + std::to_string(code);
        image = code - 100;
        return true;
    }
};

TEST_F(QueryTest, DesktopLinks)
{
    BarLink bar;
    SetMainLink(&bar);
    EXPECT_TRUE(p.AddDesktopLink(101));
    EXPECT_FALSE(p.AddDesktopLink(101));
    EXPECT_TRUE(p.AddDesktopLink(103)); // hidden without list logic
    EXPECT_TRUE(p.AddDesktopLink(138));
    EXPECT_TRUE(p.AddDesktopLink(200)); // not on the bar: no row
    auto rows = p.GetDesktopRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].caption, "E138");
    EXPECT_EQ(rows[1].image, 38);
    const int line = p.Desktop[0].lineIndex;
    EXPECT_EQ(p.GetLine(line), "99002|0|0|10|10|101");
    EXPECT_TRUE(p.DeleteDesktopLink(101));
    EXPECT_TRUE(p.GetLine(line).empty());
    EXPECT_EQ(p.Desktop[0].code, 103);
    EXPECT_EQ(p.Desktop[1].code, 138);
    EXPECT_FALSE(p.DeleteDesktopLink(101));
    // The count grows with each link, so the codes stay distinct and none is refused as a
    // duplicate.
    while (p.DesktopCount < TQz2Project::kMaxDesktopLinks)
        ASSERT_TRUE(p.AddDesktopLink(1000 + p.DesktopCount));
    EXPECT_FALSE(p.AddDesktopLink(5000));
    // bar ends with this scope, so the main link must go back to the fixture's before then.
    SetMainLink(&tlink);
}

TEST_F(QueryTest, LookPreviewsAndFonts)
{
    add("17101|30|C|T|K|2|x|Wert |1| °C");
    add("17101|31|C|T|K|2|x|Wert |0| °C");
    add("17101|32|C|T|K|1|Statisch");
    add("17101|33|C|T|K|4|x");
    add("17301|40|C|I|I40|lampe.png");
    add("17201|41|C|D|K|0|40");
    add("17501|50|C|F|Arial|12|1");
    EXPECT_EQ(p.GetDynText(30, 21), "Wert 21.0 °C");
    EXPECT_EQ(p.GetDynText(31, 21), "Wert 21 °C");
    EXPECT_EQ(p.GetDynText(32, 21), "Statisch");
    EXPECT_EQ(p.GetDynText(33, 21), "???");
    EXPECT_EQ(p.GetDynText(99, 21), "???");
    EXPECT_EQ(p.GetDynIconFile(41), "lampe.png");
    auto f = p.GetFontItem(50);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "Arial");
    EXPECT_EQ(f->size, 12);
    EXPECT_TRUE(f->bold);
    EXPECT_FALSE(p.GetFontItem(0));
    EXPECT_FALSE(p.GetFontItemAt(-1));
}

TEST_F(QueryTest, LooksOfAllClientsAndServiceUse)
{
    for (const char* c : {"10005|0|C1", "10005|0|C2", "10005|0|C3"})
        p.ClientLines.push_back(c);
    add("17101|30|C1|T|KEYA|1|a");
    add("17101|31|C2|T|KEYA|1|b");
    add("17101|32|C3|T|KEYB|1|c");
    std::array<int, 5> values{30, 0, 0, 0, 0};
    // values[0] is look 30 with key KEYA, so the slot of C2 gets its KEYA look 31, while C3 has
    // KEYB only and stays 0.
    p.FillClientLookRefs(30, values, 17101);
    EXPECT_EQ(values[1], 31);
    EXPECT_EQ(values[2], 0); // no look of that key
    values = {30, 77, 0, 0, 0};
    p.FillClientLookRefs(30, values, 17101);
    EXPECT_EQ(values[1], 77); // a look that was set stays

    EXPECT_FALSE(p.UsesMail());
    EXPECT_FALSE(p.UsesSnmpTrap());
    add("15001|11|10|Mail");
    addCmd("14011|200|0|13|x|101|1");
    EXPECT_TRUE(p.UsesMail());
    EXPECT_FALSE(p.UsesFtp());
    EXPECT_TRUE(p.UsesSnmpTrap());
}

} // namespace
