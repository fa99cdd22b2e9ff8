/*
 * Drives a logged-in form by simulated clicks and direct calls, then checks the canvas pixels, the
 * page state and the requests that reached the peer. Each page test builds a fresh LoggedIn, so no
 * state carries over between them. The request lists are compared whole and in order, so adding,
 * dropping or moving a click also changes the expected vector. The last test needs no form and
 * feeds reply text straight into the readers.
 */
#include "client/qzgetcl.h"
#include "client/tags.h"
#include "loggedin.h"

#include <gtest/gtest.h>

using namespace qz::client;
using namespace qztest;


TEST(ListPage, DrawnWithColoursPicturesAndClickAreas)
{
    LoggedIn s;
    TForm1& f = *s.f;
    ASSERT_EQ(f.Canvas.image().size(), QSize(380, 270));
    EXPECT_EQ(s.pixel(2, 100), QColor(128, 128, 128));             // left border "xl1"
    EXPECT_EQ(s.pixel(12, 7), QColor(255, 0, 0));                  // title background
    EXPECT_EQ(s.pixel(12, kLinesTop + 1), QColor(0, 255, 0));      // odd line
    EXPECT_EQ(s.pixel(12, kLinesTop + kRow + 1), QColor(0, 0, 255));   // even line
    EXPECT_EQ(s.pixel(340, kLinesTop + 20), QColor(255, 255, 0));  // icon of line 1
    EXPECT_EQ(s.pixel(340, kLinesTop + 3 * kRow + 20), QColor(0x10, 0x10, 0x10));   // no picture
    EXPECT_EQ(s.pixel(340, 30), QColor(255, 0, 255));              // title button
    // Title + three clickable lines (line 4 is not) + the clickable buttons.
    int lines = 0;
    // A line's area is known by its span from kLeft to kLeft + 360; each comparison is a bool, so
    // a match adds 1.
    for (int i = 0; i < f.Canvas.clickAreaCount(); ++i)
        lines += f.Canvas.clickArea(i).Left == kLeft && f.Canvas.clickArea(i).Right == kLeft + 360;
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(f.Canvas.hitTest(Row(4).x(), Row(4).y()), nullptr);
    const TClickArea* a = f.Canvas.hitTest(Row(1).x(), Row(1).y());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ObjID, 11);
    EXPECT_EQ(a->HasCmd, 1);
    // Back is not offered on the start list; page down is.
    EXPECT_EQ(f.DrawPage.NavPic[0], "xln12");
    EXPECT_EQ(f.DrawPage.NavPic[2], "xln31");
    EXPECT_EQ(f.DrawPage.NavPic[4], "xln51");
    // The missing icon is asked for once only.
    f.doDrawListe();
    EXPECT_EQ(s.peer.count("PIC guiico ico_none"), 0);
    // The second draw misses the same icon again, yet the set of misses stays at one entry.
    EXPECT_EQ(f.S.MissingIcons.size(), 1u);
}

TEST(ListPage, CommandThenUpdateRedrawsTheChangedLine)
{
    LoggedIn s;
    s.click(Row(1));
    // The click sends the line's own id, and only then asks for the changes that the command
    // caused.
    EXPECT_EQ(s.requests(), (std::vector<std::string>{"cmd=lstcmd&id=11", "cmd=glu"}));
    EXPECT_EQ(s.f->S.List.Lines[0].Txt2, "Ein");
    // The literal is split because \x takes every hex digit that follows, and the c of "che" is
    // one.
    EXPECT_EQ(s.f->S.List.Lines[0].Txt1, "Licht K\xFC" "che");
    EXPECT_EQ(s.f->DrawPage.DrawLines[0].Txt2, "Ein");
    EXPECT_EQ(s.peer.count("BAD"), 0);
}

TEST(ListPage, PagingHistoryAndSubPages)
{
    LoggedIn s;
    TForm1& f = *s.f;
    s.click(Nav(3));   // page down
    EXPECT_EQ(f.PageStart, 5);
    ASSERT_EQ(f.S.List.Count(), 2);
    // DrawLines[2] is a slot with no list line behind it, as only two came; the assert keeps the
    // index in range.
    ASSERT_GT(f.DrawPage.DrawLines.size(), 2u);
    EXPECT_EQ(f.DrawPage.DrawLines[2].Ico, "xb0");
    EXPECT_EQ(f.DrawPage.NavPic[1], "xln21");
    EXPECT_EQ(f.Verlauf.count(), 1);   // same page: its entry is replaced
    s.click(Nav(2));   // page up
    EXPECT_EQ(f.PageStart, 1);
    s.click(Row(2));   // open list 2
    EXPECT_EQ(f.PageID, 2);
    EXPECT_EQ(f.DrawPage.NavPic[0], "xln11");
    s.click(Nav(1));   // back
    EXPECT_EQ(f.PageID, 1);
    EXPECT_EQ(f.Verlauf.count(), 1);
    s.click({340, 30});   // title: refresh
    s.click(Row(3));      // a mask line sends its command, then opens the mask
    EXPECT_EQ(f.PageKind, 10);
    f.doMaskeBack();
    EXPECT_EQ(f.PageKind, 1);
    // Back fetches list 1 again in full (fourth request), while the title click and the return
    // from the mask ask only for changes with cmd=glu.
    EXPECT_EQ(s.requests(), (std::vector<std::string>{
                                "cmd=gl&id=1&frm=5&cnt=4", "cmd=gl&id=1&frm=1&cnt=4", "cmd=gl&id=2&frm=1&cnt=4",
                                "cmd=gl&id=1&frm=1&cnt=4", "cmd=glu", "cmd=lstcmd&id=13", "cmd=getpag&id=13",
                                "cmd=glu"}));
    // A list whose reply names a visualisation page opens that page.
    s.click(Nav(3));
    s.click(Row(2));   // "Weiter" -> list 3 -> pop 7
    EXPECT_EQ(f.PageKind, 3);
    EXPECT_EQ(f.PageID, 7);
    EXPECT_EQ(f.S.Visu.Count(), 2);
    EXPECT_EQ(f.S.Visu.Elements[0].Txt, "Er sagt \"Hallo\"");
}

TEST(QueryPage, PagingCheckAndSubQuery)
{
    LoggedIn s;
    TForm1& f = *s.f;
    s.click(Nav(5));   // start query
    EXPECT_EQ(f.PageKind, 2);
    EXPECT_EQ(f.PageID, 5);
    EXPECT_EQ(f.DrawPage.NavPic[4], "xln53");   // qanz 2
    EXPECT_EQ(f.DrawPage.NavPic[3], "xln41");
    s.click(Nav(3));
    EXPECT_EQ(f.PageStart, 5);
    EXPECT_EQ(f.S.Query.Count(), 2);
    s.click(Nav(2));
    EXPECT_EQ(f.PageStart, 1);
    // Refresh: nothing changed, the page stays; a command changes it.
    f.doRefresh();
    EXPECT_EQ(f.S.Query.Count(), 4);
    s.click(Row(1));
    s.click(Row(3));   // type 1 does nothing on a query page
    s.click(Row(2));   // type 31 opens query 6
    EXPECT_EQ(f.PageID, 6);
    // Opening and paging send chk=0. The refresh and the reload after lstcmd send chk=1, and query
    // 6 starts with chk=0 again. The click on Row(3) leaves no request.
    EXPECT_EQ(s.requests(), (std::vector<std::string>{
                                "cmd=gq&id=5&frm=1&cnt=4&chk=0", "cmd=gq&id=5&frm=5&cnt=4&chk=0",
                                "cmd=gq&id=5&frm=1&cnt=4&chk=0", "cmd=gq&id=5&frm=1&cnt=4&chk=1",
                                "cmd=lstcmd&id=51", "cmd=gq&id=5&frm=1&cnt=4&chk=1",
                                "cmd=gq&id=6&frm=1&cnt=4&chk=0"}));
}

TEST(VisuPage, PopCycleIsBroken)
{
    LoggedIn s;
    s.f->getVisu(8);   // 8 -> 9 -> 8 ...
    EXPECT_EQ(s.f->PageKind, 3);
    EXPECT_EQ(s.f->PageID, 9);
    // The trailing & keeps longer command names that begin with cmd=gv out of the count.
    EXPECT_LE(s.peer.count("cmd=gv&"), 3);
    s.f->getVisu(10);   // 10 -> 7, which has no pop
    EXPECT_EQ(s.f->PageID, 7);
}

TEST(Replies, Readers)
{
    // The position counts from 1 and moves past each tag found; 0 means nothing is left, so it
    // must be set back to 1 before the next scan.
    int pos = 1;
    const std::string block = "<LINE id=\"1\"/><X a=\"2\"><LINE id=\"3\"/>";
    EXPECT_EQ(tagNext(block, "LINE", pos), " id=\"1\"/");
    EXPECT_EQ(tagNext(block, "LINE", pos), " id=\"3\"/");
    EXPECT_EQ(tagNext(block, "LINE", pos), "");
    EXPECT_EQ(pos, 0);
    pos = 1;
    EXPECT_EQ(tagNextAny(block, pos), "LINE id=\"1\"/");
    EXPECT_EQ(tagNextAny(block, pos), "X a=\"2\"");
    EXPECT_EQ(tagAttr(" id=\"4\" pid=\"5\"", "pid"), "5");
    // Values may hold bare quotes: here the value ends at the quote before the next attribute, and
    // in the next check at the last quote of the tag.
    EXPECT_EQ(tagAttrTxt(" txt=\"a \"b\"\" hcmd=\"1\"", "txt"), "a \"b\"");
    EXPECT_EQ(tagAttrLast(" pos=\"2\" txt=\"x\"y\" /", "txt"), "x\"y\"");
    EXPECT_EQ(tagBlock("<A>1</A>", "B"), "");
    EXPECT_EQ(tagNumber("12x"), 0);

    TQueryPage q;
    q.Txt1 = "alt";
    // A reply without a QRY tag gives false and leaves the old page standing.
    EXPECT_FALSE(readGq("<RET x=\"1\">", q, 4, 1));
    EXPECT_EQ(q.Txt1, "alt");
    EXPECT_TRUE(readGq("<RET><QRY txt1=\"neu\"/>", q, 4, 1));
    EXPECT_EQ(q.Txt1, "neu");

    TListPage l;
    // The limit of 2 drops the third line.
    readGl("<PAG txt1=\"T\" pop=\"7\"/><LINES><LINE id=\"1\"/><LINE id=\"2\"/><LINE id=\"3\"/></LINES>", l, 2);
    EXPECT_EQ(l.Pop, 7);
    EXPECT_EQ(l.Count(), 2);
    bool changed = false;
    // Line positions start at 1, so 0 lies below the range and 3 above the two lines kept; both
    // are passed over.
    readGlu("<LINES><LINE pos=\"0\" txt2=\"x\"/><LINE pos=\"3\" txt2=\"x\"/></LINES>", l, changed);
    EXPECT_FALSE(changed);

    TVisu v;
    // The unknown FOO tag makes no element, which leaves two.
    readGv("<VISU txt1=\"V\"/><ITEMS><ICO id=\"1\" ico=\"a\"/><CAM id=\"2\" url=\"u\"/><FOO/></ITEMS>", v);
    EXPECT_EQ(v.Count(), 2);
    EXPECT_TRUE(v.HasCam);
    // Position 1 is Elements[0]. The changed flag was still false from the list check, so this
    // call alone raises it.
    readGvu("<ITEMS><ICO pos=\"1\" ico=\"b\"/><BOX pos=\"1\" col=\"5\"/></ITEMS>", v, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(v.Elements[0].Ico, "b");
}
