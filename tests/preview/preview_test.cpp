// The HTML preview site: page names and paging, the mark-up of list,
// function and visualisation pages, design values, pictures, escaping and
// the zip; the options dialog and the runs from the menu and user editors.
#include "editors/clientpages/formhtmlpreview.h"
#include "editors/clientpages/formmenu.h"
#include "editors/clientpages/formuser.h"
#include "forms/treehelpers.h"
#include "preview/previewfixture.h"
#include "shell/launchers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>

namespace qztest {
namespace {

using qz::TQz2Preview;

// Counts occurrences that do not overlap, as each search goes on behind the piece just found. The
// piece must not be empty: the position would then stay the same and the loop would not end.
int Count(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

class PreviewTest : public PreviewFixture {
protected:
    // The base set-up has to come first, since BuildProject fills the project that it prepares.
    // Each test then starts from the sample project and changes it as it needs.
    void SetUp() override
    {
        PreviewFixture::SetUp();
        BuildProject();
    }
};

TEST(PreviewText, ColoursAndEscapes)
{
    // The lowest byte is red, so the bytes come out in reverse order: 0x123456 gives 56, 34, 12.
    // In -1 the bits are all set, which gives white.
    const std::pair<long long, const char*> colours[] = {
        {255, "FF0000"}, {0, "000000"}, {0x00ff00, "00FF00"}, {0xff0000, "0000FF"}, {0x123456, "563412"}, {-1, "FFFFFF"}};
    for (const auto& [value, text] : colours)
        EXPECT_EQ(qz::PreviewColor(value), text) << value;
    EXPECT_EQ(qz::HtmlEscape("a<b>&\"c\""), "a&lt;b&gt;&amp;&quot;c&quot;");
    // Bytes above 0x7F pass through unescaped, as the page texts are single-byte cp1252. The
    // literal is split after \xfc because the following c would otherwise be read as another hex
    // digit.
    EXPECT_EQ(qz::HtmlEscape("Zur\xfc" "ck \x80"), "Zur\xfc" "ck \x80");
}

// A list page byte for byte: frame style 0, one picture column, the second
// title line in a role that has no system font.
TEST_F(PreviewTest, EmptyPageIsWrittenByteForByte)
{
    Design(0, 1);
    for (int i = 0; i < p.LineCount(); ++i)
        if (const qz::TQz2Line l(p.GetLine(i)); l.IsType(17502) && l.GetStr(5) == "Titel2")
            p.DeleteLine(i, false);
    TQz2Preview preview;
    preview.Run(startMenu, 0, 0, 0, 0);
    auto img = [](const std::string& key, int w, int h) {
        return "<img src=\"img/k_" + key + ".png\" border=0 width=" + S(w) + " height=" + S(h) + ">";
    };
    // No title was set, so the page shows three question marks; they are escaped here because two
    // of them before a < could be read as a trigraph. Five text columns and one picture column
    // make the six columns of 60 pixels that the 360 pixel spacers below span. The second title
    // line has no font values, hence its empty family and colour and the size 0.
    std::string want =
        "<html><head><title>?\?\?</title><script language=\"JavaScript\">function doClick(pLink) {"
        "location.href=pLink;}</script></head><body bgcolor=\"#ffffff\" topmargin=0 leftmargin=0"
        " marginwidth=0 marginheight=0>"
        "<table align=center border=0 cellspacing=0 cellpadding=0><tr><td colspan=5 align=center bgcolor=#c0c0ff>"
        "<span style=\"font-family:Arial;color:#FFFFFF;font-size:16pt;font-weight:bold;\">Titel Leer</span><br>"
        "<span style=\"font-family:;color:#;font-size:0pt;\">Unter</span></td><td bgcolor=#c0c0ff>"
        "<img src=\"img/icon_0.png\" border=0 width=60 height=44></td></tr>";
    // The page has no entries, so its four rows are filled with blanks and a spacer. The colours
    // alternate starting with the darker one: rows 1 and 3 take e0e0e0, rows 2 and 4 f0f0f0.
    for (int r = 1; r <= 4; ++r) {
        const std::string c = r % 2 ? "e0e0e0" : "f0f0f0";
        want += "<tr><td colspan=5 bgcolor=#" + c + ">&nbsp;</td><td bgcolor=#" + c + ">" + img("XB0", 60, 40) +
                "</td></tr>";
    }
    // The last digit of a button's key tells a linked button (1) from an inactive one (2). Only
    // the first and fourth buttons have a target here, and both lead to index.html.
    want += "<tr><td colspan=6>" + img("XL4", 360, 4) + "</td></tr><tr>" +
            "<td><a href=\"index.html\">" + img("XLN11", 60, 36) + "</a></td>" + "<td>" + img("XLN22", 60, 36) +
            "</td><td>" + img("XLN32", 60, 36) + "</td><td><a href=\"index.html\">" + img("XLN41", 60, 36) +
            "</a></td><td>" + img("XLN52", 60, 36) + "</td><td>" + img("XLN62", 60, 36) + "</td></tr>" +
            "<tr><td colspan=6>" + img("XL5", 360, 6) + "</td></tr></table></body></html>";
    EXPECT_EQ(Page(PageOf(Line(12001, emptyPage))), want);
}

TEST_F(PreviewTest, ImageBoxesPutPicturesBehindCells)
{
    p.Clients[0].flags[2] = true;
    TQz2Preview preview;
    preview.Run(startMenu, 0, 0, 0, 0);
    const std::string page = Page("index.html");
    // The pattern has no quote before the #, so it meets only the cells' form of the attribute.
    // The body tag writes its colour in quotes and does not count.
    EXPECT_EQ(page.find(" bgcolor=#"), std::string::npos) << "cells carry no colour";
    EXPECT_NE(page.find("<td style=\"background:url(img/k_XBLL3.png) no-repeat;\">"), std::string::npos);
    EXPECT_NE(page.find("<td colspan=5 align=center style=\"background:url(img/k_XBLL0.png) no-repeat;\">"),
              std::string::npos);
}

TEST_F(PreviewTest, NineEntriesGiveThreePagesLinkedInOrder)
{
    TQz2Preview preview;
    preview.Run(startMenu, 0, 0, 0, 0);
    // PageOf takes a line index and the number of the page's first entry, so the ID is turned into
    // its line first. With four rows a page, nine entries start pages at 0, 4 and 8; 12 would be a
    // fourth page and must not exist.
    const int s = Line(12001, startMenu);
    EXPECT_EQ(preview.StartPage, Site() + "index.html");
    EXPECT_FALSE(fs::exists(Site() + PageOf(s, 0))) << "the first page is index.html";
    const std::string first = Page("index.html"), second = Page(PageOf(s, 4)), third = Page(PageOf(s, 8));
    ASSERT_FALSE(second.empty());
    ASSERT_FALSE(third.empty());
    EXPECT_FALSE(fs::exists(Site() + PageOf(s, 12)));
    EXPECT_EQ(Count(first, "k_XLN22.png"), 1) << "no previous page";
    EXPECT_EQ(Count(first, "<a href=\"" + PageOf(s, 4) + "\"><img src=\"img/k_XLN31.png\""), 1);
    // The second page's way back has to use the name index.html. A link built by the usual naming
    // rule would lead to a file that is not written.
    EXPECT_EQ(Count(second, "<a href=\"index.html\"><img src=\"img/k_XLN21.png\""), 1);
    EXPECT_EQ(Count(third, "<a href=\"" + PageOf(s, 4) + "\"><img src=\"img/k_XLN21.png\""), 1);
    EXPECT_EQ(Count(third, "k_XLN32.png"), 1) << "no next page";
    EXPECT_EQ(Count(third, "&nbsp;"), 3) << "one entry, three empty rows";
    EXPECT_EQ(Count(first, "k_XLN12.png"), 1) << "the start has no back link";
    // The sub-page's second page links back to the start's page showing it.
    const int sub = Line(12001, subPage);
    EXPECT_EQ(Count(Page(PageOf(sub, 4)), "<a href=\"index.html\"><img src=\"img/k_XLN11.png\""), 1);
    // A command item has texts and icon but no link; a kind page has its function page.
    const int cmd = Line(12001, kindItem[1]);
    EXPECT_FALSE(fs::exists(Site() + PageOf(cmd)));
    for (int kind = 2; kind <= 12; ++kind)
        EXPECT_TRUE(fs::exists(Site() + PageOf(Line(12001, kindItem[kind])))) << kind;
}

TEST_F(PreviewTest, FunctionPagesUseTheirKeysAndSamples)
{
    TQz2Preview preview;
    preview.Run(startMenu, 0, 0, 0, 0);
    const std::string timer = Page(PageOf(Line(12001, kindItem[2])));
    std::string buttons;
    // The searched text is 30 characters long, so at + 30 is the start of the key behind k_, of
    // which five characters are taken. Joining the keys in page order lets one comparison find a
    // missing, doubled or swapped button.
    for (size_t at = timer.find("<td colspan=2><img src=\"img/k_"); at != std::string::npos;
         at = timer.find("<td colspan=2><img src=\"img/k_", at + 1))
        buttons += timer.substr(at + 30, 5) + " ";
    EXPECT_EQ(buttons, "XT010 XT020 XT030 XT040 XT050 XT060 XT070 XT080 XT090 XX100 XT110 XX120 ");
    const std::string value = Page(PageOf(Line(12001, kindItem[3])));
    // The degree sign is a single cp1252 byte in the page. The literal is split because the C
    // would otherwise belong to the hex escape.
    EXPECT_NE(value.find(">0.00\xb0" "C</span>"), std::string::npos);
    EXPECT_NE(Page(PageOf(Line(12001, kindItem[6]))).find(">?\?\?</span>"), std::string::npos) << "buddy: Title";
    // 320 x 240 sample in the 200 x 150 box, and 60 x 80 boxes in the archive grid.
    EXPECT_NE(Page(PageOf(Line(12001, kindItem[8]))).find("<img src=\"img/xprev1.jpg\" border=0 width=200 height=150>"),
              std::string::npos);
    const std::string archive = Page(PageOf(Line(12001, kindItem[10])));
    // The sample fills the height of 80 and keeps its aspect: 80 * 320 / 240 = 106.67, cut to 106.
    // The picture may thus be wider than its box of 60.
    EXPECT_EQ(Count(archive, "<img src=\"img/xprev1.jpg\" border=0 width=106 height=80>"), 4);
    EXPECT_EQ(Count(archive, "<td align=center width=\"200\" height=\""), 8);
    EXPECT_TRUE(fs::exists(Site() + "img/xprev1.jpg"));
}

TEST_F(PreviewTest, CameraPictureKeepsTheSampleAspect)
{
    // 640 x 480 and 480 x 640 in a 100 x 100 box; a sample without size keeps the box.
    const std::pair<QSize, std::string> cases[] = {
        {{640, 480}, "width=133 height=100"}, {{480, 640}, "width=100 height=133"}};
    // The shorter side fills the box and the longer one runs over it: 100 * 640 / 480 = 133.3, cut
    // to 133. Upright samples do the same with width and height exchanged.
    for (const auto& [size, want] : cases) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::gray);
        // The new sample has to be in place before the run, because the picture's size in the page
        // follows from it.
        ASSERT_TRUE(image.save(QString::fromStdString(dir + "dat/xprev1.jpg")));
        Design(2, 1, {{"CamW", "100"}, {"CamH", "100"}});
        TQz2Preview preview;
        preview.Run(startMenu, 0, 0, 0, 0);
        EXPECT_NE(Page(PageOf(Line(12001, kindItem[8]))).find("xprev1.jpg\" border=0 " + want), std::string::npos)
            << want;
    }
    // Without the sample file the page must not name it, as the image would point to nothing. The
    // 100 x 100 design of the last round is still in force.
    fs::remove(dir + "dat/xprev1.jpg");
    TQz2Preview preview;
    preview.Run(startMenu, 0, 0, 0, 0);
    const std::string camera = Page(PageOf(Line(12001, kindItem[8])));
    EXPECT_EQ(camera.find("xprev1.jpg"), std::string::npos);
    EXPECT_NE(camera.find("k_X0.png"), std::string::npos) << "spacer in place of the sample";
}

TEST_F(PreviewTest, DesignValuesAndTheirFallbacks)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> keys;
        int hasBorder, lines, columns;
    };
    // An unusable HasBorder counts as 0, be it a word or the out-of-range 7, whereas unusable
    // counts fall back to their defaults: LLineC "0" or "x" gives 4 and CAColAnz "0" gives 2. Key
    // names are matched with their case, so "hasborder" does not replace the 2 passed to Design.
    const Case cases[] = {
        {{{"HasBorder", "zwei"}}, 0, 4, 2},
        {{{"LLineC", "0"}, {"CAColAnz", "0"}, {"CARowAnz", "-3"}}, 2, 4, 2},
        {{{"hasborder", "1"}, {"LLineC", "x"}}, 2, 4, 2},
        {{{"LLineC", "3"}, {"HasBorder", "7"}, {"CAColAnz", "3"}}, 0, 3, 3},
    };
    for (const Case& c : cases) {
        Design(2, 1, c.keys);
        TQz2Preview preview;
        preview.Run(startMenu, 0, 0, 0, 0);
        EXPECT_EQ(preview.Values().HasBorder, c.hasBorder);
        EXPECT_EQ(preview.Values().LLineC, c.lines);
        EXPECT_EQ(preview.Values().CAColAnz, c.columns);
        // A row count below 1 would leave the archive page without rows; the second case asks for
        // -3.
        EXPECT_GE(preview.Values().CARowAnz, 1);
    }
    // A design without the key keeps frame style 2.
    auto& keys = p.Clients[0].keys;
    // This edits the keys of the live project, left by the last case. A missing key and an
    // unusable value differ: the first gives 2, the second 0.
    std::erase_if(keys, [](const qz::TKeyItem& k) { return k.field2 == "HasBorder"; });
    TQz2Preview preview;
    preview.Run(startMenu, 0, 0, 0, 0);
    EXPECT_EQ(preview.Values().HasBorder, 2);
}

TEST_F(PreviewTest, StartsCyclesAndTheFirstLine)
{
    {   // A start that names no line writes nothing.
        TQz2Preview preview;
        preview.Run(987654, 0, 0, 0, 0);
        EXPECT_TRUE(preview.StartPage.empty());
        // The folder must be empty and not merely lack index.html, so that pages under other names
        // would be noticed too.
        EXPECT_TRUE(qz::ListFolder(Site(), true, false).empty());
    }
    {   // A start of a function kind without entries writes no page.
        TQz2Preview preview;
        preview.Run(kindItem[2], 0, 0, 0, 0);
        EXPECT_TRUE(preview.StartPage.empty());
    }
    {   // Parent links in a cycle end.
        // B's ID is known only after it is added, so A starts without a parent and gets B as its
        // parent through field 3 afterwards. The chain then runs from A to B and back to A, and
        // Run has to visit each item once to come to an end.
        const int a = AddMenuItem(12001, 0, 0, "A"), b = AddMenuItem(12001, 0, a, "B");
        qz::TQz2Line l(p.GetLine(Line(12001, a)));
        l.SetInt(3, b);
        p.SetLine(Line(12001, a), l.GetRawText());
        TQz2Preview preview;
        preview.Run(a, 0, 0, 0, 0);
        EXPECT_TRUE(fs::exists(Site() + "index.html"));
        EXPECT_TRUE(fs::exists(Site() + PageOf(Line(12001, b))));
    }
    {   // An item on line 0 is named by the same rule.
        const std::string first = p.GetLine(0);
        p.SetLine(0, p.GetLine(Line(12001, emptyPage)));
        TQz2Preview preview;
        preview.Run(startMenu, 0, 3, 0, 0);
        // Line index 0 is a valid place and must not be taken for "not found". The name holds the
        // line and the first entry, both 0 here.
        EXPECT_TRUE(fs::exists(Site() + "p0_0.html"));
        EXPECT_FALSE(fs::exists(Site() + "index.html")) << "start kind 3 writes no index";
        p.SetLine(0, first);
    }
    // Start kind 2 without a start page: no index, the first page written is the start.
    TQz2Preview preview;
    preview.Run(startMenu, 0, 2, 0, 0);
    EXPECT_FALSE(fs::exists(Site() + "index.html"));
    EXPECT_EQ(preview.StartPage, Site() + PageOf(Line(12001, startMenu)));
}

TEST_F(PreviewTest, VisualisationPagesPlaceTheirElements)
{
    // Start kind 2 begins with a visualisation page, so index.html is page A, while page B is
    // named by its line in the usual way.
    auto preview = RunAll(2);
    const std::string a = Page("index.html"), b = Page(PageOf(Line(18001, visuB)));
    EXPECT_NE(a.find("<div style=\"position:absolute; left: 20px; top:30px; width:160px; height:24px; "
                     "line-height:24px; vertical-align:middle; text-align:left; color:#FF0000; cursor:pointer; "
                     "cursor:hand;\" onClick=\"doClick('" + PageOf(Line(18001, visuB)) +
                     "')\"><div style=\"margin-left:4px;\">Zu B \xe4\x80</div></div>"),
              std::string::npos);
    EXPECT_NE(a.find(">&lt;b&gt;&amp;&quot;x&quot;</div>"), std::string::npos) << "texts are escaped";
    // An element that opens a function gets a function page of its own, named by the element's
    // line and not by a menu item's. Both the link and the file behind it are checked, as either
    // could be missing alone.
    EXPECT_NE(a.find("doClick('" + PageOf(ElementLine("symbol_timer")) + "')"), std::string::npos);
    EXPECT_TRUE(fs::exists(Site() + PageOf(ElementLine("symbol_timer"))));
    EXPECT_TRUE(fs::exists(Site() + PageOf(ElementLine("box_camera"))));
    EXPECT_NE(a.find("<div style=\"position:absolute; background-color:#00FF00; left: 40px;"), std::string::npos);
    EXPECT_NE(a.find("<img src=\"visubg/grund_eg.png\" border=0 width=400 height=160>"), std::string::npos);
    EXPECT_TRUE(fs::exists(Site() + "visubg/grund_eg.png"));
    EXPECT_EQ(a.find("fremd"), std::string::npos) << "another client's element";
    // Back on the start page is no link; on page B it goes back.
    EXPECT_NE(a.find("<td><img src=\"img/k_XVN12.png\""), std::string::npos);
    EXPECT_NE(b.find("onClick=\"doClick('javascript: history.back();')\""), std::string::npos);
    // A click on '#' sets the address to the page itself, so this button leads nowhere.
    EXPECT_NE(b.find("onClick=\"doClick('#')\""), std::string::npos);
    EXPECT_NE(b.find("onClick=\"doClick('" + PageOf(Line(12001, startMenu)) + "')\""), std::string::npos);
    EXPECT_NE(b.find("onClick=\"doClick('" + PageOf(Line(12201, startQuery)) + "')\""), std::string::npos);
    EXPECT_NE(b.find("<div style=\"position:absolute; left: 10px; top:50px;"), std::string::npos)
        << "box of mode 2 has no colour";

    // The setting changes the project only, so the site has to be written again before the page is
    // read.
    SetFrameless(true);
    preview = RunAll(2);
    const std::string frameless = Page("index.html");
    EXPECT_EQ(frameless.find("k_XVN"), std::string::npos) << "no navigation";
    // Without the frame the background is 420 x 264 pixels, although its cell keeps 400 x 160. The
    // wrapping div is positioned absolutely, which keeps the larger picture from stretching the
    // cell.
    EXPECT_NE(frameless.find("<td align=left valign=top width=400 height=160 bgcolor=\"#d0d0d0\">"
                             "<div style=\"position:absolute;\"><img src=\"visubg/grund_eg.png\" border=0 width=420 "
                             "height=264>"),
              std::string::npos);
}

TEST_F(PreviewTest, NamesAndPicturesStayInsideTheSite)
{
    // An icon whose file name is a path, and a title with mark-up.
    const int bad = p.NewID();
    // The name has two parent steps in it. Followed as a path, it would lead out of the image
    // folder and the site.
    p.AddLine("17301|" + S(bad) + "|" + client + "|X|KEYB|..\\..\\secret.png|image/png", true);
    const int i = Line(12001, emptyPage);
    qz::TQz2Line l(p.GetLine(i));
    // The first three values are what the parent page shows for this item, the last three are the
    // titles and icon of the item's own page. Both halves name the bad icon, so index.html and the
    // page itself are checked below.
    l.SetStr(15, Record("<script>", "x", bad, "A & B", "\"q\"", bad));
    p.SetLine(i, l.GetRawText());
    TQz2Preview preview;
    preview.Title = "<i>";
    preview.Run(startMenu, 0, 0, 0, 0);
    const std::string page = Page(PageOf(i));
    EXPECT_NE(page.find("<title>&lt;i&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find(">A &amp; B</span>"), std::string::npos);
    EXPECT_NE(page.find(">&quot;q&quot;</span>"), std::string::npos);
    EXPECT_EQ(page.find("secret"), std::string::npos);
    EXPECT_NE(Page("index.html").find(">&lt;script&gt;</span>"), std::string::npos);
    EXPECT_EQ(Page("index.html").find("secret"), std::string::npos);
    // Looks for a copied file at any depth. The whole path is searched, so the test folder's own
    // name must not contain the word either.
    for (const auto& e : fs::recursive_directory_iterator(Site()))
        EXPECT_EQ(e.path().string().find("secret"), std::string::npos);
    // Each key's picture is copied once and named by its file.
    EXPECT_TRUE(fs::exists(Site() + "img/k_XLN11.png"));
    EXPECT_TRUE(fs::exists(Site() + "img/icon_0.png"));
}

TEST_F(PreviewTest, ASecondPreviewRemovesTheFirst)
{
    RunAll(0);
    ASSERT_TRUE(fs::exists(Site() + "index.html"));
    // The count is taken before the second object exists, because its constructor alone empties
    // the site folder; no Run is needed. The check against 10 at the end makes sure there was
    // something to remove.
    const size_t before = qz::ListFolder(Site(), true, false).size();
    TQz2Preview preview;
    EXPECT_TRUE(qz::ListFolder(Site(), true, false).empty());
    EXPECT_TRUE(qz::ListFolder(Site() + "img", true, false).empty());
    EXPECT_GT(before, 10u);
}

TEST_F(PreviewTest, ZipHoldsTheSiteForInfoZip)
{
    auto preview = RunAll(0);
    const std::string zip = dir + "site.zip";
    // The target already exists and is no archive, so saving has to replace it and not try to add
    // to it.
    WriteText(zip, "old contents, not a zip");
    std::string error;
    ASSERT_TRUE(preview->SaveAsZip(zip, error)) << error;
    // The result is 0 only when the shell found unzip and the archive passed its test. The single
    // quotes hold as long as the path contains none itself.
    EXPECT_EQ(std::system(("unzip -tq '" + zip + "' >/dev/null").c_str()), 0);
    const std::string out = dir + "unpacked/";
    fs::create_directories(out);
    ASSERT_EQ(std::system(("unzip -q '" + zip + "' -d '" + out + "'").c_str()), 0);
    for (const auto& e : fs::recursive_directory_iterator(Site())) {
        // Site() ends in a slash, so the rest is a relative path that can be put behind out.
        // Folders need only exist; regular files are compared byte for byte.
        const std::string rel = e.path().string().substr(Site().size());
        EXPECT_TRUE(fs::exists(out + rel)) << rel;
        if (e.is_regular_file()) {
            EXPECT_EQ(ReadText(out + rel), ReadText(e.path().string())) << rel;
        }
    }
    // A folder that cannot be written: the error, and no file of the name.
    const std::string bad = dir + "nofolder/site.zip";
    EXPECT_FALSE(preview->SaveAsZip(bad, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(bad));
}

// --- The options dialog and the editors' runs ------------------------------------

TEST_F(PreviewTest, OptionsDialog)
{
    qz::TFHtmlPreview d;
    EXPECT_EQ(d.cbClients->count(), p.ClientCount());
    EXPECT_EQ(d.cbClients->currentIndex(), 0);
    EXPECT_EQ(d.cbClients->currentText().toStdString(), p.Clients[0].caption);
    EXPECT_FALSE(d.editFilename->isEnabled());
    EXPECT_FALSE(d.btnFilename->isEnabled());
    d.cbSaveAsZIP->setChecked(true);
    EXPECT_TRUE(d.editFilename->isEnabled() && d.btnFilename->isEnabled() && d.lblFilename->isEnabled());
    // OK with the zip box ticked and no name must report the error and leave Confirmed false,
    // since callers go by that flag.
    d.btnOk->click();
    EXPECT_FALSE(d.Confirmed);
    EXPECT_TRUE(Shown("htmlpreview.err_file"));
    // The scripted answer has to be queued before the click, which asks for the file name at once.
    ui.fileAnswers.push_back(dir + "a.zip");
    d.btnFilename->click();
    EXPECT_EQ(d.editFilename->text().toStdString(), dir + "a.zip");
    d.btnOk->click();
    EXPECT_TRUE(d.Confirmed);
    EXPECT_EQ(d.ZipName, dir + "a.zip");
    d.cbSaveAsZIP->setChecked(false);
    EXPECT_FALSE(d.editFilename->isEnabled());

    const std::string screens = std::string(QZ_APP_DIR) + "/../screens/";
    fs::create_directories(screens);
    // The dialog is shown and its pending events are handled first, so that the picture is taken
    // of a finished layout.
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(QString::fromStdString(screens + "htmlpreview.png")));
    for (const std::string& f : TabOrderFaults(&d))
        ADD_FAILURE() << "Tab order " << f;
}

// Answers the options dialog: OK, with a zip name when given.
std::function<int(QDialog&)> AnswerOptions(const std::string& zip, bool* shown)
{
    // The zip name is copied because the function is called after AnswerOptions has returned.
    // shown is kept as a pointer, so the caller's flag must live as long as the function is in
    // use.
    return [zip, shown](QDialog& d) {
        auto* o = dynamic_cast<qz::TFHtmlPreview*>(&d);
        // Another dialog gets 0 and leaves the flag alone, so the caller notices when the options
        // dialog never appeared.
        if (!o)
            return 0;
        *shown = true;
        if (!zip.empty()) {
            o->cbSaveAsZIP->setChecked(true);
            o->editFilename->setText(QString::fromStdString(zip));
        }
        o->btnOk->click();
        return o->Confirmed ? 1 : 0;
    };
}

TEST_F(PreviewTest, MenuEditorPreviewsTheSelectedPage)
{
    bool optionsShown = false;
    auto options = AnswerOptions({}, &optionsShown);
    ui.messageAnswers.push_back(qz::MsgResult::Yes); // show in the browser
    // The handler is entered twice, the second time from within the first: opening the menu editor
    // calls it, and triggering the preview there opens the options dialog, which goes to options.
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<qz::TFMenu*>(&d);
        if (!f)
            return options(d);
        // A tree node may have no item behind it, so the pointer is tested before its ID is read.
        for (QTreeWidgetItemIterator it(f->tvData); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == subPage)
                f->tvData->setCurrentItem(*it);
        f->UpdateEnabling();
        EXPECT_TRUE(f->mnuPreview->isVisible() && f->mnuPreview->isEnabled());
        f->mnuPreview->trigger();
        return 0;
    };
    qz::PickMenuItem(nullptr, subPage, false);
    EXPECT_TRUE(optionsShown);
    EXPECT_TRUE(Shown("user.msg_showbrowser"));
    ASSERT_EQ(ui.CountCalls("document"), 1);
    // The path is taken from the call's text, or from its first argument when the text is empty.
    // Opening the document has to be the last recorded call.
    EXPECT_EQ(ui.calls.back().text.empty() ? ui.calls.back().args.at(0) : ui.calls.back().text,
              Site() + "index.html");
    // Only the selected page's branch: its parent's pages are not written.
    EXPECT_FALSE(fs::exists(Site() + PageOf(Line(12001, startMenu), 4)));
    EXPECT_NE(Page("index.html").find("k_XLN12.png"), std::string::npos) << "no back link from the start";
}

TEST_F(PreviewTest, UserEditorPreviewsTheStartOfTheChosenClient)
{
    // Fields 20 and 21 hold the menu and query starts, 31 the start kind and 32 the visualisation
    // page. Only the last two vary, so each run below differs just in how the user starts.
    auto user = [&](int kind, int visu) {
        const int id = p.NewID();
        p.AddLine(Fields(37, {{1, "13001"}, {2, S(id)}, {3, "Anna"}, {4, "anna"}, {20, S(startMenu)},
                              {21, S(startQuery)}, {31, S(kind)}, {32, S(visu)}, {18, "."}, {19, "."}}),
                  true);
        return id;
    };
    auto run = [&](int id, const std::string& zip) {
        bool optionsShown = false;
        auto options = AnswerOptions(zip, &optionsShown);
        // The handler refers to locals of this call and is replaced on each run. No dialog may
        // open through it once run has returned.
        ui.onModal = [&](QDialog& d) {
            if (auto* f = dynamic_cast<qz::TFBenutzer*>(&d)) {
                f->mnuPreview->trigger();
                return 0;
            }
            return options(d);
        };
        qz::ShowUserEditor(nullptr, id);
        EXPECT_TRUE(optionsShown);
    };
    // Start kind 2 without a page for the client: nothing is written.
    RunAll(0);
    run(user(2, 0), {});
    EXPECT_TRUE(Shown("user.msg_nostart"));
    // A new TQz2Preview empties the site folder, so the missing start has to be found before one
    // is created.
    EXPECT_TRUE(fs::exists(Site() + "index.html")) << "the previous preview stays";
    // Start kind 2 with a page, packed: the zip and its message, no browser.
    const std::string zip = dir + "anna.zip";
    run(user(2, visuA), zip);
    EXPECT_TRUE(Shown("user.msg_zip"));
    EXPECT_EQ(ui.CountCalls("document"), 0);
    EXPECT_EQ(std::system(("unzip -tq '" + zip + "' >/dev/null").c_str()), 0);
    // The page title is the value of field 4, "anna", and not the "Anna" of field 3.
    EXPECT_NE(Page("index.html").find("<title>anna</title>"), std::string::npos);
    EXPECT_NE(Page("index.html").find("visubg/grund_eg.png"), std::string::npos);
    // A zip that cannot be written is told, and no success follows.
    ui.calls.clear();
    run(user(1, 0), dir + "missing/x.zip");
    EXPECT_FALSE(Shown("user.msg_zip"));
    bool error = false;
    for (const auto& c : ui.calls)
        error = error || (c.what == "message" && c.kind == qz::MsgKind::Error);
    EXPECT_TRUE(error);
}

} // namespace
} // namespace qztest
