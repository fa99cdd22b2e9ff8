/*
 * Runs the start of the main window, from the entry file and the login dialog to the first list
 * page, against a loopback peer, and reads the outcome from the window's state, the peer's request
 * log and the cache folder. Entries are written before start is called, because that call goes
 * through the whole login. The fixture's work folder outlives the peers and windows of the inner
 * blocks, so a later start finds the disk cache an earlier one left. The last tests need no server
 * and give text and attributes straight to the parsers and the layout.
 */
#include "client/layout.h"
#include "client/qzgetcl.h"
#include "fixture.h"
#include "platform/protect.h"

#include <gtest/gtest.h>

using namespace qz::client;
using qztest::ClientFixture;
using qztest::Entry;
using qztest::Peer;

TEST(Login, ColdLoginSignsInOrderAndOpensTheStartList)
{
    // Declared before the window, so it is destroyed after it and is still there while the window
    // goes down.
    Peer peer;
    ClientFixture fx;
    fx.writeEntries({Entry("H1", peer.port)});
    auto f = fx.start();
    EXPECT_FALSE(f->Closing);
    EXPECT_EQ(f->PageKind, 1);
    EXPECT_EQ(f->PageID, 1);
    const std::vector<std::string> want = {"REQ init user=anna cid=d1 ref=r", "REQ 1 cmd=login",
                                           "REQ 2 cmd=getfont", "REQ 3 cmd=getattr",
                                           "REQ 4 cmd=gl&id=1&frm=1&cnt=4"};
    std::vector<std::string> got;
    // Picture lines are left out because they arrive in their own time; BAD lines are kept, so a
    // malformed request breaks the comparison below.
    for (const std::string& l : peer.log())
        if (qz::StartsWith(l, "REQ") || qz::StartsWith(l, "BAD"))
            got.push_back(l);
    EXPECT_EQ(got, want);
    EXPECT_EQ(f->windowTitle().toStdString(), "Haus H1 / anna / Version 2.1.050623");
    // Six buttons of 60 between two side borders of 10.
    EXPECT_EQ(f->width(), 380);
    EXPECT_EQ(f->height(), 270);
    // Login values: refresh 7 taken, a missing attribute counts as 60.
    EXPECT_EQ(f->S.RefreshList, 7);
    EXPECT_EQ(f->S.RefreshQuery, 9);
    EXPECT_EQ(f->S.RefreshVisu, 60);
    EXPECT_EQ(f->S.RefreshGraph, 60);
    // The timer counts milliseconds, so the refresh of 7 becomes 7000.
    EXPECT_EQ(f->Timer3.interval(), 7000);
    // Fonts: id 101 skipped, the lower-case key still finds its slot.
    EXPECT_EQ(f->S.Fonts.Fonts[2].Size, 14);
    EXPECT_EQ(f->S.SysFont[4].Size, 12);
    EXPECT_EQ(f->S.SysFont[7].Size, 8);
    // The disk cache holds what came.
    qztest::WaitForPictures(*f);
    EXPECT_TRUE(qz::FileExists(fx.work + "cache/H1/fonts/fonts"));
    EXPECT_TRUE(qz::FileExists(fx.work + "cache/H1/para/para"));
    EXPECT_TRUE(qz::FileExists(fx.work + "cache/H1/ico/ico_lamp"));
    EXPECT_EQ(qz::ReadFile(fx.work + "cache/H1/ico/hash.dat").value_or(""), "v1-i\r\n");
}

TEST(Login, WarmCacheSkipsFontsAndParametersUntilTheVersionChanges)
{
    ClientFixture fx;
    {
        Peer peer;
        fx.writeEntries({Entry("H1", peer.port)});
        // The window is a temporary that lives to the end of this statement: long enough for the
        // icons to reach the disk, and gone before the next login reads them.
        qztest::WaitForPictures(*fx.start());
    }
    {
        Peer peer;
        fx.writeEntries({Entry("H1", peer.port)});
        // The fixture cancels every dialog after the first, so a second login needs the count back
        // at zero.
        fx.dialogs = 0;
        auto f = fx.start();
        EXPECT_EQ(f->PageKind, 1);
        EXPECT_TRUE(f->S.FontsFromDisk);
        EXPECT_EQ(peer.count("cmd=getfont"), 0);
        EXPECT_EQ(peer.count("cmd=getattr"), 0);
        EXPECT_EQ(peer.count("PIC guiico ico_lamp"), 0);   // from the disk cache
        // Without the font and parameter requests the list moves up from the fourth numbered
        // request to the second.
        EXPECT_TRUE(peer.has("REQ 2 cmd=gl&id=1&frm=1&cnt=4"));
        EXPECT_EQ(f->S.SysFont[4].Size, 12);
        EXPECT_EQ(f->width(), 380);
    }
    {
        // No login writes this file, so its absence afterwards shows that a new version empties
        // the icon folder instead of replacing the icons one by one.
        qz::WriteFileAtomic(fx.work + "cache/H1/ico/stray.txt", "x");
        Peer peer({"--version", "v2"});
        fx.writeEntries({Entry("H1", peer.port)});
        fx.dialogs = 0;
        auto f = fx.start();
        EXPECT_FALSE(f->S.FontsFromDisk);
        EXPECT_EQ(peer.count("cmd=getfont"), 1);
        EXPECT_FALSE(qz::FileExists(fx.work + "cache/H1/ico/stray.txt"));
        qztest::WaitForPictures(*f);
        EXPECT_EQ(peer.count("PIC guiico ico_lamp"), 1);
    }
}

TEST(Login, DamagedFontsFileFallsBackToTheServer)
{
    ClientFixture fx;
    Peer peer;
    fx.writeEntries({Entry("H1", peer.port)});
    fx.start();
    // Text stands where a number belongs. Only the fonts are fetched again, since the parameter
    // file beside them is still good.
    qz::WriteFileAtomic(fx.work + "cache/H1/fonts/fonts", "1\r\n2\r\nArial\r\nkeine Zahl\r\n");
    fx.dialogs = 0;
    peer.clearLog();
    auto f = fx.start();
    EXPECT_EQ(peer.count("cmd=getfont"), 1);
    EXPECT_EQ(peer.count("cmd=getattr"), 0);
    EXPECT_EQ(f->S.Fonts.Fonts[2].Size, 14);
}

TEST(Login, CommandLineLoginOnceThenDialog)
{
    Peer peer;
    ClientFixture fx;
    fx.writeEntries({Entry("H1", peer.port, 0), Entry("H2", peer.port, 0)});
    {
        auto f = fx.start({"0", "h2", "j\xC3\xB6rg", "P\xC3\xA4sswort"});   // UTF-8 as argv gives it
        EXPECT_TRUE(f->Borderless);
        EXPECT_EQ(fx.dialogs, 0);
        EXPECT_EQ(f->PageKind, 1);
        EXPECT_EQ(peer.count("BAD"), 0);
        EXPECT_TRUE(peer.has("REQ init user=j\xC3\xB6rg cid=d1 ref=r"));
        EXPECT_EQ(f->S.RefreshList, 3);   // "reflst" 0 keeps the start value
    }
    {
        // An unknown entry shows the dialog.
        auto f = fx.start({"1", "NOPE", "anna", "geheim"});
        EXPECT_FALSE(f->Borderless);
        EXPECT_EQ(fx.dialogs, 1);
        EXPECT_EQ(f->PageKind, 1);
    }
    {
        // Constructed but not started: the constructor alone decides about the border, and one
        // argument is not enough to drop it.
        qz::client::TForm1 one({"0"}, fx.work);
        EXPECT_FALSE(one.Borderless);
    }
}

TEST(Login, CancelledDialogEndsWithoutLogout)
{
    ClientFixture fx;
    fx.dialogs = 1;   // every dialog is cancelled
    auto f = fx.start();
    EXPECT_TRUE(f->LoginCancelled);
    EXPECT_TRUE(f->Closing);
}

TEST(Login, WrongPasswordEndsWithTheServerText)
{
    Peer peer;
    ClientFixture fx;
    fx.password = "falsch";
    fx.writeEntries({Entry("H1", peer.port, 0)});
    auto f = fx.start();
    EXPECT_TRUE(f->Closing);
    ASSERT_EQ(fx.ui.CountCalls("message"), 1);
    EXPECT_EQ(fx.ui.calls.back().text, "Code falsch");
    // The refused sign-in stays the only request; no font, parameter or list command follows it.
    EXPECT_EQ(peer.count("REQ"), 1);
}

TEST(Login, ThroughThePortal)
{
    Peer peer({"--portal-port", "0"});
    ASSERT_GT(peer.portalPort, 0);
    ClientFixture fx;
    TClientPara e = Entry("P1", peer.port, 0);
    e.Portal = 1;
    e.Addr = "";
    e.PortalHost = "127.0.0.1";
    e.ServerName = "HAUS1";
    fx.writeEntries({e});
    auto f = fx.start({}, static_cast<uint16_t>(peer.portalPort));
    EXPECT_EQ(f->S.Link.ServerAddr, "127.0.0.1");
    EXPECT_EQ(f->PageKind, 1);
    EXPECT_TRUE(peer.has("PORTAL /qzlogin.php?qzname=HAUS1 host=127.0.0.1"));
}

TEST(Login, LoginValueDefaults)
{
    TLoginDat d;
    // The parser passes a 0 on as 0, and it is the login that then keeps its start value. Text
    // that is no number and a missing attribute both give 60.
    readLogin("<USR reflst=\"0\" refgraf=\"x\"/>", d);
    EXPECT_EQ(d.RefLst, 0);
    EXPECT_EQ(d.RefGraf, 60);
    EXPECT_EQ(d.RefQry, 60);
    TFontTables f;
    std::string sys = "<SYSFONTS>";
    for (int i = 0; i < 51; ++i)
        sys += "<FONT key=\"K" + std::to_string(i) + "\" size=\"1\"/>";
    readFonts(sys + "</SYSFONTS>", f);
    EXPECT_EQ(f.SysFonts.size(), 50u);
}

TEST(Layout, ParameterRules)
{
    auto lay = [](std::vector<TAttrItem> items) { return readParameter(TAttr{std::move(items)}, 0); };
    // A border value that is no number counts as 2. Keys must match in case, so "lnavw" is not
    // taken.
    EXPECT_EQ(lay({{"HASBORDER", "x"}}).HASBORDER, 2);
    EXPECT_EQ(lay({{"lnavw", "5"}}).LNAVW, 0);
    EXPECT_EQ(lay({{"BODYBG", "A0B1C2"}}).BODYBG, 0xA0B1C2);
    EXPECT_EQ(lay({{"BODYBG", "A0G1C2"}}).BODYBG, 0);
    // The last of two equal keys wins, so a value can be overridden by appending it to the items.
    EXPECT_EQ(lay({{"LNAVW", "1"}, {"LNAVW", "2"}}).LNAVW, 2);
    EXPECT_EQ(lay({{"BTNCOL", "2"}}).TitleCols, 4);
    EXPECT_EQ(lay({{"LLINEC", "99999"}}).LLINEC, kMaxLineCount);
    EXPECT_EQ(lay({{"LLINEC", "4"}}).ClientW, 0);   // no LNAVW: no window

    const std::vector<TAttrItem> base = {{"LNAVW", "60"}, {"LLINEH", "40"}, {"LLINEC", "4"}, {"LTITLEH", "50"},
                                         {"LNAVH", "40"}, {"LSEP1H", "5"}, {"LSEP4H", "7"}, {"LBLEFTW", "10"},
                                         {"LBRIGHTW", "12"}, {"VBLEFTW", "8"}};
    // The width is 6 * 60 = 360, and border 2 adds the sides 10 + 12 for 382. The height is 50 + 4
    // * 40 + 40 = 250; with a border 5 + 7 are added for 262, and the navigation bar moves from
    // 210 to 215. The unknown value 7 is laid out like 2.
    struct Case {
        const char* border;
        int w, h, titleTop, listLeft, navTop, frame1;
    } cases[] = {
        {"0", 360, 250, 0, 0, 210, 0},
        {"1", 360, 262, 5, 0, 215, 4},
        {"2", 382, 262, 5, 10, 215, 6},
        {"7", 382, 262, 5, 10, 215, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        auto items = base;
        items.push_back({"HASBORDER", c.border});
        TLayout L = lay(items);
        EXPECT_EQ(L.ClientW, c.w);
        EXPECT_EQ(L.ClientH, c.h);
        EXPECT_EQ(L.TitleTop, c.titleTop);
        EXPECT_EQ(L.ListLeft, c.listLeft);
        EXPECT_EQ(L.NavTop, c.navTop);
        EXPECT_EQ(L.GlobDrawBase[1], c.frame1);
    }
    auto items = base;
    TLayout L = readParameter(TAttr{items}, 1);
    // With 1 as second argument the 6 frame pieces are followed by 2 more and then by a pair for
    // each of the 4 lines. The first line's pair therefore sits at 6 + 2 = 8 and at 9.
    EXPECT_EQ(L.GlobDrawBase[1], 6 + 2 + 8);
    EXPECT_EQ(L.GlobDraw[1][8].Name, "xbll1");
    EXPECT_EQ(L.GlobDraw[1][9].Name, "xblr1");
}

// Server parameters at their extremes: every size is taken within its
// range, so the derived geometry is never negative and never overflows.
TEST(Layout, ParametersAtTheirExtremesGiveSaneGeometry)
{
    const char* keys[] = {"LSPACE", "LBLEFTW", "LBRIGHTW", "LNAVW", "LSEP1H", "LSEP2H", "LSEP3H", "LSEP4H",
                          "LTITLEH", "LLINEC", "LLINEH", "LNAVH", "VBLEFTW", "VBRIGHTW", "VSEP2H", "VSEP3H",
                          "VSEP4H", "MSEP2H", "MSEP3H", "MSEP4H", "MSTATH", "MBUTTONH", "CAMW", "CAMH"};
    for (const char* value : {"0", "-1", "-2147483648", "2147483647", "99999999999"}) {
        for (const char* border : {"0", "1", "2"}) {
            SCOPED_TRACE(std::string(value) + " border " + border);
            std::vector<TAttrItem> items;
            for (const char* k : keys)
                items.push_back({k, value});
            items.push_back({"HASBORDER", border});
            const TLayout L = readParameter(TAttr{items}, 1);
            EXPECT_GE(L.LNAVW, 0);
            EXPECT_LE(L.LNAVW, kMaxLayoutValue);
            EXPECT_LE(L.LLINEC, kMaxLineCount);
            for (int v : {L.ClientW, L.ClientH, L.NavTop, L.LinesTop, L.WorkTop, L.WorkW, L.WorkH}) {
                EXPECT_GE(v, 0);
                // A loose upper bound: the largest number of lines plus 16 further sizes, each at
                // its maximum.
                EXPECT_LE(v, (kMaxLineCount + 16) * kMaxLayoutValue);
            }
            EXPECT_LE(L.GlobDraw[1].size(), size_t(2 * kMaxLineCount + 16));
        }
    }
    // A negative width on one side only still gives a width of at least 0.
    const TLayout L = readParameter(TAttr{{{"LNAVW", "60"}, {"LBLEFTW", "-2147483648"}, {"HASBORDER", "2"}}}, 0);
    EXPECT_EQ(L.LBLEFTW, 0);
    EXPECT_EQ(L.ClientW, 360);
}
