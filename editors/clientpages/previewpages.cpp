// The sample pages of the function kinds and the visualisation pages of
// the HTML preview.
#include "editors/clientpages/preview.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/visu/picture.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <QImage>

namespace qz {

namespace {

std::string Num(long long n) { return std::to_string(n); }
// Button keys carry two digits: 3 becomes "03", while 12 stays "12".
std::string Two(int n) { return n < 10 ? "0" + Num(n) : Num(n); }

// Continues the numbering of kRoleNames in preview.cpp, since the values index FontRoles; rMeld1
// is 8 and rWert 14.
enum Role { rTimer = 4, rDate, rUrlaub, rFT, rMeld1, rMeld2, rBuddy1, rBuddy2, rCamArch1, rCamArch2, rWert };

// The values are data, not just names: itemRow passes the number stored in the item's line, and
// element derives it from an action code. The order must therefore stay as it is, from 2 for
// kTimer to 12 for kTimerEx.
enum Kind { kTimer = 2, kValue, kHoliday, kVacation, kBuddy, kDate, kCamera, kGraph, kCamArchive, kMsgArchive,
            kTimerEx };

} // namespace

// --- Parts of the mask and view layouts ---------------------------------------------

std::string TQz2Preview::statusRow(const std::string& text, int role, const std::string& key)
{
    // The row is split 5 + 1 whatever BtnCol says; the six columns match the title block above it.
    return "<tr><td colspan=5 align=center" + cellBackground("XBML1", v_.MColBGInput) + ">" + fontSpan(text, role) +
           "</td><td" + cellBackground("XBMR1", v_.MColBGInput) + ">" + keyPicture(key, v_.LNavW, v_.MStatH) +
           "</td></tr>";
}

std::string TQz2Preview::functionNavBar(char letter, const std::array<std::string, 6>& entries,
                                        const std::string& back)
{
    // Adds the closing rows of a function page but not the end of the table. Only 'V' pages with
    // side pictures have eight columns, the outer two being the fillers that widen a view to the
    // size of a list.
    const int hb = v_.HasBorder;
    // Of the three heights only the one belonging to the page letter is used, so a caller can pass
    // all of them.
    auto separator = [&](const char* suffix, int listH, int maskH, int viewH) {
        const std::string X(1, letter);
        if (letter == 'V')
            return std::string(hb == 2 ? "<td colspan=8>" : "<td colspan=6>") +
                   keyPicture("XV" + std::string(suffix), v_.ViewW, viewH) + "</td>";
        return "<td colspan=6>" + keyPicture("X" + X + suffix, 6 * v_.LNavW, letter == 'L' ? listH : maskH) + "</td>";
    };
    std::string s;
    if (hb > 0)
        s += "<tr>" + separator("4", v_.LSep3H, v_.MSep3H, v_.VSep3H) + "</tr>";
    s += "<tr>";
    if (letter == 'V' && hb == 2)
        s += "<td>" + keyPicture("XV9", v_.LeftExt, v_.LNavH) + "</td>";
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        s += "<td>";
        // Only the first button is a link, back to the page the function was opened from; the
        // others are just pictures.
        if (i == 0)
            s += "<a href=\"" + back + "\">";
        // An entry starting with X is a design key and any other is an icon file, which is how
        // camera pages mix "XVN11" with their own icons. An empty entry goes the key way; the test
        // for empty must come first because e[0] is read next.
        s += !e.empty() && e[0] != 'X' && e[0] != 'x' ? filePicture(e, v_.LNavW, v_.LNavH)
                                                       : keyPicture(e, v_.LNavW, v_.LNavH);
        if (i == 0)
            s += "</a>";
        s += "</td>";
    }
    if (letter == 'V' && hb == 2)
        s += "<td>" + keyPicture("XV10", v_.RightExt, v_.LNavH) + "</td>";
    s += "</tr>";
    if (hb > 0)
        s += "<tr>" + separator("5", v_.LSep4H, v_.MSep4H, v_.VSep4H) + "</tr>";
    return s;
}

std::string TQz2Preview::viewTitleBlock(const std::string& icon, const std::string& t1, const std::string& t2)
{
    const int hb = v_.HasBorder;
    // Counterpart of titleBlock for views, and it too leaves the table open. With side pictures a
    // full row covers eight columns: six for navigation plus a filler on each side.
    const std::string span = hb == 2 ? "<td colspan=8>" : "<td colspan=6>";
    std::string s = "<table align=center border=0 cellspacing=0 cellpadding=0>";
    if (hb > 0) {
        s += "<tr>";
        // The side pictures span RowsView rows: top separator, title, XV3, work area, and the
        // three rows from the navigation bar, which is 7.
        if (hb == 2)
            s += "<td rowspan=" + Num(v_.RowsView) + ">" + keyPicture("XV1", v_.VBLeftW, v_.H) + "</td>";
        s += span + keyPicture("XV2", v_.ViewW, v_.LSep1H) + "</td>";
        if (hb == 2)
            s += "<td rowspan=" + Num(v_.RowsView) + ">" + keyPicture("XV6", v_.VBRightW, v_.H) + "</td>";
        s += "</tr>";
    }
    s += "<tr>";
    if (hb == 2)
        s += "<td>" + keyPicture("XV7", v_.LeftExt, v_.LTitleH) + "</td>";
    s += (v_.BtnCol == 2 ? "<td colspan=4 align=center" : "<td colspan=5 align=center") +
         cellBackground("XBVL0", v_.VColBGTitel) + ">";
    // 0 and 1 are the two title roles at the head of kRoleNames, which the enum in this file
    // leaves out.
    if (!t1.empty())
        s += fontSpan(t1, 0);
    if (!t2.empty())
        s += (t1.empty() ? "" : "<br>") + fontSpan(t2, 1);
    s += "</td>";
    s += (v_.BtnCol == 2 ? "<td colspan=2" : "<td") + cellBackground("XBVR0", v_.VColBGTitel) + ">";
    s += filePicture(icon, v_.LNavW, v_.LTitleH) + "</td>";
    if (hb == 2)
        s += "<td>" + keyPicture("XV8", v_.RightExt, v_.LTitleH) + "</td>";
    s += "</tr>";
    if (hb > 0)
        s += "<tr>" + span + keyPicture("XV3", v_.ViewW, v_.VSep2H) + "</td></tr>";
    return s;
}

// The sample is copied once and measured once per run.
bool TQz2Preview::copySample()
{
    if (!sampleChecked_) {
        // Set before the file is looked for, so a missing sample is not searched for again on each
        // camera page.
        sampleChecked_ = true;
        const std::string source = AppPath("dat\\xprev1.jpg");
        sampleThere_ = FileExists(source);
        const std::string target = PreviewFolder + "img/xprev1.jpg";
        if (sampleThere_ && !FileExists(target))
            CopyOneFile(source, target);
    }
    return sampleThere_;
}

std::string TQz2Preview::cameraPicture(int w, int h)
{
    // -1 means not measured yet. The copy in "img" is measured, so copySample has to run first; a
    // result of 0 stays for all later calls.
    if (sampleW_ < 0) {
        QImage image;
        std::string error;
        const std::string path = PreviewFolder + "img/xprev1.jpg";
        if (FileExists(path) && visu::LoadPicture(path, image, error)) {
            sampleW_ = image.width();
            sampleH_ = image.height();
        } else {
            sampleW_ = sampleH_ = 0;
        }
    }
    // A picture without size keeps the box.
    if (sampleW_ > 0 && sampleH_ > 0) {
        const double W = sampleW_, H = sampleH_;
        // A landscape picture keeps the given height and its width is calculated, any other keeps
        // the width. For a box of 100 x 100, a 640 x 480 sample becomes 133 x 100 and a 480 x 640
        // one 100 x 133.
        if (W > H)
            w = int(h / (H / W));
        else
            h = int(w / (W / H));
    }
    return pictureTag("xprev1.jpg", w, h);
}

// --- Function pages ---------------------------------------------------------------

void TQz2Preview::writeFunctionPage(const FuncPage& f)
{
    // The page is put together in s by one of three helpers: mask for twelve buttons under a
    // status row, view for one large area, line for a list with a single filled row. Each opens
    // the table and adds its navigation bar; the closing tags follow once after the switch.
    std::string s = pageStart();
    const std::string now = now_;
    auto mask = [&](const std::array<std::string, 12>& buttons, const std::array<std::string, 6>& nav,
                    const std::string& statusKey, const std::string& status, int role) {
        s += titleBlock('M', f.titleIcon, f.title1, f.title2);
        s += statusRow(status, role, statusKey);
        for (int r = 0; r < 4; ++r) {
            s += "<tr>";
            // Three buttons of two columns fill the six columns. Row 2, column 1 takes index 7,
            // which is button 8.
            for (int c = 0; c < 3; ++c)
                s += "<td colspan=2>" + keyPicture(buttons[size_t(3 * r + c)], 2 * v_.LNavW, v_.MButtonH) + "</td>";
            s += "</tr>";
        }
        s += functionNavBar('M', nav, f.backLink);
    };
    auto view = [&](const std::array<std::string, 6>& nav, const std::string& content, const std::string& bgKey) {
        s += viewTitleBlock(f.titleIcon, f.title1, f.title2);
        s += std::string(v_.HasBorder == 2 ? "<tr><td colspan=8 align=center width=\""
                                           : "<tr><td colspan=6 align=center width=\"") +
             Num(v_.ViewW) + "\" height=\"" + Num(v_.ViewH) + "\"" + cellBackground(bgKey, v_.VColBGWork) + ">";
        // Without content the X0 picture is stretched over the whole work area, so the page keeps
        // its size.
        s += content.empty() ? keyPicture("X0", v_.ViewW, v_.ViewH) : content;
        s += "</td></tr>";
        s += functionNavBar('V', nav, f.backLink);
    };
    auto line = [&](const std::array<std::string, 6>& nav, const std::string& key, const std::string& key2,
                    const std::string& t1, const std::string& t2, int role1, int role2) {
        s += titleBlock('L', f.titleIcon, f.title1, f.title2);
        const std::string file = pictureByKey(key);
        pictureByKey(key2); // copied, not shown
        // Kind -1 shows the icon without making it a link.
        s += row(1, {}, file, t1, t2, role1, role2, -1);
        // The remaining rows are written as unused ones, because the side pictures span a list of
        // LLineC rows here too.
        for (int r = 2; r <= v_.LLineC; ++r)
            s += row(r, {}, {}, {}, {}, 2, 3, -2);
        s += functionNavBar('L', nav, f.backLink);
    };
    auto buttons = [](auto key) {
        std::array<std::string, 12> b;
        // The callback gets the button number and its two-digit form; buttons count from 1, the
        // array from 0.
        for (int c = 1; c <= 12; ++c)
            b[size_t(c - 1)] = key(c, Two(c));
        return b;
    };
    auto series = [](const std::string& prefix, const std::string& suffix) {
        std::array<std::string, 6> n;
        // "XTN" with suffix "1" gives "XTN11" to "XTN61", all six in the same state.
        for (int i = 1; i <= 6; ++i)
            n[size_t(i - 1)] = prefix + Num(i) + suffix;
        return n;
    };
    // Holiday, vacation and date pages share their buttons.
    const auto calendarButtons = buttons([](int c, const std::string& cc) {
        // Button 1 becomes "XX011", while 10 and 12 end in 0 as "XX100" and "XX120".
        return "XX" + cc + (c == 10 || c == 12 ? "0" : "1");
    });
    const std::string empty = "00.00.0000 - 00.00.0000";

    switch (f.kind) {
    case kTimer:
        mask(buttons([](int c, const std::string& cc) {
                 // Buttons 10 and 12 use the shared XX pictures, the others the timer's own, such
                 // as "XT010" for button 1.
                 return c == 10 ? std::string("XX100") : c == 12 ? std::string("XX120") : "XT" + cc + "0";
             }),
             series("XTN", "1"), "XT001", "00:00 - 00:00", rTimer);
        break;
    case kValue: {
        // Two decimals give "0.00", with the unit appended directly; zero or fewer give a plain
        // "0" without a point.
        std::string sample = "0";
        if (f.decimals > 0)
            sample += "." + std::string(size_t(f.decimals), '0');
        mask(buttons([](int c, const std::string& cc) {
                 return c == 10 ? std::string("XW101") : c == 12 ? std::string("XW121") : "XX" + cc + "1";
             }),
             {"XWN11", "XWN21", "XWN30", "XWN40", "XWN51", "XWN61"}, "XW001", sample + f.unit, rWert);
        break;
    }
    case kHoliday:
        mask(calendarButtons, series("XFN", "1"), "XF001", empty, rFT);
        break;
    case kVacation:
        mask(calendarButtons, {"XUN11", "XUN20", "XUN30", "XUN40", "XUN51", "XUN61"}, "XU001", empty, rUrlaub);
        break;
    case kBuddy:
        line({"XAN11", "XAN20", "XAN31", "XAN41", "XAN51", "XAN61"}, "XA021", "XA020", Title, now, rBuddy1,
             rBuddy2);
        break;
    case kDate:
        mask(calendarButtons, {"XDN11", "XDN21", "XDN30", "XDN40", "XDN51", "XDN61"}, "XD001", now, rDate);
        break;
    case kCamera:
        // If there is no sample picture the content is empty and view draws its filler. The copy
        // is made before cameraPicture measures it.
        view({"XVN11", f.camIcons[0], f.camIcons[1], f.camIcons[2], f.camIcons[3], f.camIcons[4]},
             copySample() ? cameraPicture(v_.CamW, v_.CamH) : std::string(), "XBVC0");
        break;
    case kGraph:
        view({"XVN11", "XVN20", "XVN30", "XVN40", "XVN50", "XVN60"}, {}, "XBVG0");
        break;
    case kCamArchive: {
        std::string grid;
        if (copySample()) {
            // Both divisors are at least 1 after loadDesign. A view of 480 x 320 with 2 columns, 2
            // rows and a text height of 20 gives picture cells of 240 x 140.
            const int cw = v_.ViewW / v_.CAColAnz, ch = v_.ViewH / v_.CARowAnz - v_.CATextH1;
            grid = "<table border=0 cellpadding=0 cellspacing=0>";
            for (int r = 0; r < v_.CARowAnz; ++r) {
                grid += "<tr>";
                for (int c = 0; c < v_.CAColAnz; ++c)
                    grid += "<td align=center width=\"" + Num(cw) + "\" height=\"" + Num(ch) + "\">" +
                            cameraPicture(v_.CACamW1, v_.CACamH1) + "</td>";
                // Each archive row takes two table rows, the pictures first and the time texts
                // below them.
                grid += "</tr><tr>";
                for (int c = 0; c < v_.CAColAnz; ++c)
                    grid += "<td align=center width=\"" + Num(cw) + "\" height=\"" + Num(v_.CATextH1) + "\">" +
                            fontSpan("00.00.0000 00:00:00", rCamArch1) + "</td>";
                grid += "</tr>";
            }
            grid += "</table>";
        }
        view({"XVN11", "XBN20", "XBN31", "XBN41", "XBN51", "XBN61"}, grid, "XBVA0");
        break;
    }
    case kMsgArchive:
        line({"XAN11", "XAN20", "XAN31", "XAN41", "XAN51", "XAN61"}, "XA011", "XA010", "???", now, rMeld1, rMeld2);
        break;
    case kTimerEx:
        line({"XLN11", "XLN22", "XLN32", "XZ003", "XZ005", "XLN62"}, "XZ002", "XZ101", "12:34 * Mo,Fr",
             "??? * ???", rBuddy1, rBuddy2);
        break;
    default:
        // Leaves without writing a file. Both callers pass only kinds 2 to 12, so the links they
        // set lead to a page that exists.
        return;
    }
    s += "</table></body></html>";
    writeFile(f.name, s);
}

// --- Visualisation pages ------------------------------------------------------------

void TQz2Preview::writeVisuPages()
{
    // Pages are written in project line order. If no list page came before, the first one becomes
    // StartPage, unless Run finds an index page.
    for (int line : VisuPages)
        writeVisuPage(line);
}

std::string TQz2Preview::visuNavBar(int pageLine)
{
    const int hb = v_.HasBorder;
    // Without a border there is no separator, and the table row around it stays empty.
    auto separator = [&](const char* key, int h) {
        if (hb == 1)
            return "<td colspan=6>" + keyPicture(key, 6 * v_.LNavW, h) + "</td>";
        if (hb == 2)
            return "<td colspan=8>" + keyPicture(key, v_.ViewW, h) + "</td>";
        return std::string();
    };
    // A start that was not found has line -1 and shows its inactive picture without a link.
    auto start = [&](int line, const char* on, const char* off) {
        if (line >= 0)
            return "<td><a href=\"" + PageName(line, 0) + "\">" + keyPicture(on, v_.LNavW, v_.LNavH) + "</a></td>";
        return "<td>" + keyPicture(off, v_.LNavW, v_.LNavH) + "</td>";
    };
    std::string s = "<tr>" + separator("XV4", v_.VSep3H) + "</tr><tr>";
    if (hb == 2)
        s += "<td>" + keyPicture("XV9", v_.LeftExt, v_.LNavH) + "</td>";
    // The start page has no way back. Other pages use the browser's history, since elements on
    // several pages can lead to the same one and there is no fixed parent.
    if (pageLine == VisuStartLine)
        s += "<td>" + keyPicture("XVN12", v_.LNavW, v_.LNavH) + "</td>";
    else
        s += "<td><a href=\"javascript:history.back()\">" + keyPicture("XVN11", v_.LNavW, v_.LNavH) + "</a></td>";
    s += "<td>" + keyPicture("XVN20", v_.LNavW, v_.LNavH) + "</td><td>" + keyPicture("XVN30", v_.LNavW, v_.LNavH) +
         "</td>";
    s += start(MenuStartLine, "XVN41", "XVN42");
    s += start(QueryStartLine, "XVN51", "XVN52");
    s += start(VisuStartLine, "XVN61", "XVN62");
    if (hb == 2)
        s += "<td>" + keyPicture("XV10", v_.RightExt, v_.LNavH) + "</td>";
    s += "</tr><tr>" + separator("XV5", v_.VSep4H) + "</tr>";
    return s;
}

void TQz2Preview::writeVisuPage(int pageLine)
{
    const TQz2Line page(p_.Lines[size_t(pageLine)]);
    const std::string name = PageName(pageLine, 0);
    // Field 5 refers to a background object whose field 6 is the file name; the file is copied to
    // "visubg" on first use.
    const std::string background = backgroundPicture(p_.GetObjectField(page.GetIntDef(5, 0), 18101, 6));
    auto backgroundTag = [&](int w, int h) {
        return background.empty() ? emptyPicture(w, h)
                                  : "<img src=\"visubg/" + HtmlEscape(background) + "\" border=0 width=" + Num(w) +
                                        " height=" + Num(h) + ">";
    };
    std::string elements;
    // Elements are filed under the page ID, not the line number. Building them also writes the
    // function pages they open, with this page as the way back.
    if (auto it = elementsByPage_.find(page.GetIntDef(2, 0)); it != elementsByPage_.end())
        for (int line : it->second)
            elements += element(line, pageLine, name);

    std::string s = pageStart();
    // The text continues an open td tag and closes it, so a colspan can be put in front of it for
    // the framed form.
    const std::string cell = " align=left valign=top width=" + Num(v_.ViewW) + " height=" + Num(v_.ViewH) +
                             " bgcolor=\"#" + HtmlEscape(v_.VColBGWork) + "\">";
    if (!Frameless) {
        s += viewTitleBlock(iconFile(page.GetIntDef(8, 0)), page.GetStr(6), page.GetStr(7));
        s += std::string("<tr><td colspan=") + (v_.HasBorder == 2 ? "8" : "6") + cell;
        // The outer div is absolutely positioned without an offset: it stays at the cell's corner,
        // and the left and top values of the elements count from there.
        s += "<div style=\"position:absolute; color:red\">" + backgroundTag(v_.ViewW, v_.ViewH) + elements +
             "</div></td></tr>";
        s += visuNavBar(pageLine);
        s += "</table></body></html>";
    } else {
        // The frameless form has neither title nor navigation bar, so moving on depends on the
        // elements. Its background takes the full outer size of a list page instead of the work
        // area.
        s += "<table align=center border=0 cellpadding=0 cellspacing=0>";
        s += "<tr><td" + cell;
        s += "<div style=\"position:absolute;\">" + backgroundTag(v_.FramelessW, v_.H) + elements;
        s += "</div></td></tr></table></body></html>";
    }
    writeFile(name, s);
    if (StartPage.empty())
        StartPage = PreviewFolder + name;
}

std::string TQz2Preview::element(int line, int pageLine, const std::string& pageFile)
{
    const TQz2Line l(p_.Lines[size_t(line)]);
    const int type = l.GetIntDef(1, 0);
    // codeField holds the action code and B is the field from which the action's parameters are
    // counted. Both depend on the element type; the start values stand as they are for 18006.
    int codeField = 9, B = 16;
    if (type == 18005)
        B = 21;
    else if (type == 18002)
        codeField = 7;
    else if (type == 18007)
        B = 12;
    const int code = l.GetIntDef(codeField, 0);
    std::string link;
    switch (code) {
    case 1:
        // A target that is not among this client's pages leaves the element without a link.
        if (auto it = visuById_.find(l.GetIntDef(B, 0)); it != visuById_.end())
            link = PageName(it->second, 0);
        break;
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 19: {
        FuncPage f;
        // Action codes 3 to 12 are one above the function kinds, so code 3 is kind 2; 19 is the
        // exception and stands for kind 12.
        f.kind = code == 19 ? kTimerEx : code - 1;
        f.name = PageName(line, 0);
        f.backLink = pageFile;
        // t is the first title field, which lies behind the parameters of the action. For a text
        // element (B = 21) with code 4, unit and decimals are fields 24 and 25 and the titles
        // begin at 26.
        int t = B + 1;
        if (code == 7 || code == 8)
            t = B;
        else if (code == 4)
            t = B + 5;
        else if (code == 9)
            t = B + 8;
        else if (code == 10)
            t = B + 19;
        f.title1 = l.GetStr(t);
        f.title2 = l.GetStr(t + 1);
        f.titleIcon = iconFile(l.GetIntDef(t + 2, 0));
        if (code == 4) {
            f.unit = l.GetStr(B + 3);
            f.decimals = l.GetIntDef(B + 4, 0);
        }
        if (code == 9)
            for (int j = 0; j < 5; ++j)
                f.camIcons[size_t(j)] = iconFile(l.GetIntDef(B + 3 + j, 0));
        writeFunctionPage(f);
        link = f.name;
        break;
    }
    case 13:
        // There is nothing to go back to on the start page, so the element stays without a link
        // there.
        if (pageLine != VisuStartLine)
            link = "javascript: history.back();";
        break;
    // PageName returns an empty text for a start that was not found, and the element then gets
    // neither onClick nor the hand cursor.
    case 14: link = PageName(VisuStartLine, 0); break;
    case 15: link = PageName(MenuStartLine, 0); break;
    case 16: link = PageName(QueryStartLine, 0); break;
    case 17: link = "#"; break;
    default: break;
    }
    // Only names made here go into the script call.
    const std::string O = link.empty() ? std::string() : " onClick=\"doClick('" + link + "')\"";
    // Both cursor names are given because old browsers knew only "hand"; a browser skips the one
    // it does not know.
    const std::string U = link.empty() ? std::string() : " cursor:pointer; cursor:hand;";
    auto f = [&l](int n) { return HtmlEscape(l.GetStr(n)); };
    const std::string place = "left: " + f(5) + "px; top:" + f(6) + "px; ";
    // Text that is not a number counts as 0 and gives black, "000000".
    auto colour = [](const std::string& text) {
        auto v = ParseInt64(text);
        return PreviewColor(v ? *v : 0);
    };

    switch (type) {
    case 18005: {
        std::string align, open, close;
        // Field 17 is the margin on the aligned side, so it is used for left and right but not for
        // centred text. The extra div that carries it must be closed again after the text.
        switch (l.GetIntDef(16, -1)) {
        case 0:
            open = "<div style=\"margin-left:" + f(17) + "px;\">";
            close = "</div>";
            align = "text-align:left;";
            break;
        case 1: align = "text-align:center;"; break;
        case 2:
            open = "<div style=\"margin-right:" + f(17) + "px;\">";
            close = "</div>";
            align = "text-align:right;";
            break;
        default: break;
        }
        std::string T = align + " color:#" + colour(l.GetStr(18)) + ";";
        // A negative or unreadable colour means no background, so what lies behind the text shows
        // through.
        if (auto bg = ParseInt64(l.GetStr(19)); bg && *bg >= 0)
            T += " background-color:#" + PreviewColor(*bg) + ";";
        if (auto font = fonts_.find(l.GetIntDef(15, 0)); font != fonts_.end()) {
            const TQz2Line fl(p_.Lines[size_t(font->second)]);
            // Elements take family, size and weight from fields 5 to 7 of the font line, while
            // loadDesign reads 8 to 10 for the fixed text roles.
            T += " font-family:'" + HtmlEscape(fl.GetStr(5)) + "'; font-size:" + HtmlEscape(fl.GetStr(6)) + "pt;";
            if (fl.GetStr(7) == "1")
                T += " font-weight:bold;";
        }
        const std::string text = l.GetIntDef(12, 0) != 0 ? p_.GetDynText(l.GetIntDef(14, 0), 0) : l.GetStr(13);
        // A line height equal to the box height centres a single line of text vertically.
        return "<div style=\"position:absolute; " + place + "width:" + f(7) + "px; height:" + f(8) + "px; " +
               "line-height:" + f(8) + "px; vertical-align:middle; " + T + U + "\"" + O + ">" + open +
               HtmlEscape(text) + close + "</div>";
    }
    case 18002: {
        const std::string picture =
            l.GetIntDef(10, 0) == 1 ? dynIconFile(l.GetIntDef(11, 0)) : iconFile(l.GetIntDef(11, 0));
        // Pictures keep their size in fields 14 and 15, not in 7 and 8 like the other elements.
        // The div takes it as text, the picture tag as numbers.
        return "<div style=\"position:absolute; " + place + "width:" + f(14) + "px; height:" + f(15) + "px;" + U +
               "\"" + O + ">" + filePicture(picture, l.GetIntDef(14, 0), l.GetIntDef(15, 0)) + "</div>";
    }
    case 18006: {
        std::string fill;
        const int mode = l.GetIntDef(12, 0);
        // Mode 0 is a fixed colour and mode 1 one looked up in the project. A negative colour, or
        // any other mode, leaves the box without a fill.
        if (mode == 0) {
            if (auto c = ParseInt64(l.GetStr(13)); c && *c >= 0)
                fill = " background-color:#" + PreviewColor(*c) + ";";
        } else if (mode == 1) {
            const int c = p_.GetDynBoxColor(l.GetIntDef(13, 0), 0);
            if (c >= 0)
                fill = " background-color:#" + PreviewColor(c) + ";";
        }
        return "<div style=\"position:absolute;" + fill + " " + place + "width:" + f(7) + "px; height:" + f(8) +
               "px;" + U + "\"" + O + ">" + keyPicture("X0", l.GetIntDef(7, 0), l.GetIntDef(8, 0)) + "</div>";
    }
    case 18007:
        return "<div style=\"position:absolute; background-color:#008080; " + place + "width:" + f(7) +
               "px; height:" + f(8) + "px;" + U + "\"" + O + ">" +
               keyPicture("X0", l.GetIntDef(7, 0), l.GetIntDef(8, 0)) + "</div>";
    default:
        // collect files only the four types handled above, so this answers for none of the stored
        // elements.
        return {};
    }
}

} // namespace qz
