/*
 * Writes the HTML site for one client into a folder on disk and can pack that folder into a zip.
 * Run first sorts the project's lines into tables and maps in one pass, then loads the design
 * values, and only then writes pages, because page sizes, colours and links depend on both. List
 * pages are reached by walking from a start item down the parent links, and a row that opens a
 * function page has that page written while the row itself is being built. Pictures are copied
 * when the markup first asks for them, with PictureMap remembering what was handled. SaveAsZip
 * packs whatever the folder holds, so it belongs after Run.
 */
#include "editors/clientpages/preview.h"

#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/zip.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>

namespace qz {

namespace {

// The position in this list is the role number and the index into FontRoles. The Role enums here
// and in previewpages.cpp count in the same order ("Wert" is 14, as is rWert), so a new or moved
// name has to be changed in all three places.
constexpr const char* kRoleNames[15] = {"Titel1", "Titel2", "Line1",  "Line2",  "Timer",
                                        "Date",   "Urlaub", "FT",     "Meld1",  "Meld2",
                                        "Buddy1", "Buddy2", "CamArch1", "CamArch2", "Wert"};
enum Role { rTitel1 = 0, rTitel2, rLine1, rLine2 };

std::string Num(long long n) { return std::to_string(n); }

// Fields 1 to 3 of a line without a full parse (the collecting pass).
void Head(const std::string& line, std::string_view& f1, std::string_view& f2, std::string_view& f3)
{
    // The results are views into line, so they are valid only while that string lives unchanged.
    // "12001|5|0|abc" gives "12001", "5" and "0".
    std::string_view s(line);
    std::string_view* out[3] = {&f1, &f2, &f3};
    for (int k = 0; k < 3; ++k) {
        const size_t bar = s.find('|');
        *out[k] = s.substr(0, bar);
        // After the last bar the rest becomes empty, so a short line yields empty fields instead
        // of running past its end.
        s = bar == std::string_view::npos ? std::string_view() : s.substr(bar + 1);
    }
}

int IntOr(std::string_view text, int def)
{
    // A field that does not parse as a number takes def; for the IDs read in collect that means 0.
    auto v = ParseInt(text);
    return v ? *v : def;
}

// Unquoted attribute values (bgcolor=#...): besides the mark-up characters,
// whatever would end the value is written as a character reference.
std::string UnquotedValue(const std::string& text)
{
    // Without quotes a blank would already end the attribute: "ff 00" has to go out as "ff&#32;00"
    // to remain one value.
    std::string out;
    for (char c : text) {
        switch (c) {
        case ' ': case '\t': case '\n': case '\r': case '\f': case '\'': case '=': case '`': case '&': case '<':
        case '>': case '"':
            out += "&#" + Num(static_cast<unsigned char>(c)) + ";";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string HtmlEscape(const std::string& text)
{
    // Texts with nothing to replace are returned as they are, without building a second string.
    if (text.find_first_of("&<>\"") == std::string::npos)
        return text;
    // The double quote is replaced as well, because the results are also placed inside
    // double-quoted attributes.
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string PreviewColor(long long colour)
{
    char buf[32];
    // The precision pads with zeros to six digits, which the three cuts below rely on. 255 prints
    // as "0000FF" and comes back as "FF0000": the last pair moves to the front and the first to
    // the end.
    std::snprintf(buf, sizeof buf, "%.6X", static_cast<unsigned>(colour));
    const std::string s(buf);
    return s.substr(4, 2) + s.substr(2, 2) + s.substr(0, 2);
}

// --- Lifecycle -------------------------------------------------------------------

TQz2Preview::TQz2Preview() : TQz2Preview(Project()) {}

TQz2Preview::TQz2Preview(TQz2Project& project) : p_(project)
{
    PreviewFolder = RealPath("htmlprev") + "/";
    // The chain stops at the first step that fails, and its order matters: the folder is emptied
    // before "img" and "visubg" are made, otherwise they would be deleted again.
    if (!MakeFolders(PreviewFolder) || !DeleteFolderContents(PreviewFolder, true) ||
        !MakeFolders(PreviewFolder + "img") || !MakeFolders(PreviewFolder + "visubg"))
        throw std::runtime_error(PreviewFolder + ": " + std::strerror(errno));
}

std::string TQz2Preview::PageName(int line, int offset) const
{
    // Callers pass -1 for a start or parent line that does not exist and test the result for being
    // empty to decide whether there is a link.
    if (line < 0)
        return {};
    if (line == IndexLine && offset == 0)
        return "index.html";
    return "p" + Num(line) + "_" + Num(offset) + ".html";
}

void TQz2Preview::writeFile(const std::string& name, const std::string& text)
{
    const std::string path = PreviewFolder + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    // Closing comes before the test so that an error while flushing the last bytes is noticed too.
    // A failed open also ends up in the throw below.
    out.close();
    if (!out)
        throw std::runtime_error(path + ": " + std::strerror(errno ? errno : EIO));
}

// --- Run -----------------------------------------------------------------------

void TQz2Preview::Run(int startMenu, int startQuery, int startKind, int clientIndex, int startVisu)
{
    TokenDelimiterScope scope('|');
    // The index counts from 0 and the message from 1, so index 3 is reported as client 4. The
    // check has to precede the accesses to ClientLines and Clients below.
    if (clientIndex < 0 || clientIndex >= p_.ClientCount() || clientIndex >= TQz2Project::kMaxClients)
        throw std::runtime_error("no client " + Num(clientIndex + 1));
    ClientIndex = clientIndex;
    // collect compares this name with field 3 of the client-bound lines, and the picture paths are
    // built from it, so it is set before either is used.
    ClientName = TQz2Line(p_.ClientLines[size_t(clientIndex)]).GetStr(3);
    const bool visu = startVisu > 0;
    collect(startMenu, startQuery, startVisu, visu);
    // The start lines are known only after collect. Any other startKind, or a start item that was
    // not found, gives -1, and then no page is named index.html.
    IndexLine = startKind == 0 ? MenuStartLine : startKind == 1 ? QueryStartLine : startKind == 2 ? VisuStartLine : -1;
    // Needs SysFonts from collect and has to finish before any page is written: LLineC decides how
    // lists are cut into sheets and so which page names exist.
    loadDesign();
    char buf[32];
    // The time is taken once per run, so the pages that show it agree with each other.
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M", &tm);
    now_ = buf;

    // A tree is written only if it was asked for and its start line was found. The last argument
    // is the list kind; 2 makes itemRow read some fields one place further on.
    if (startMenu > 0 && MenuStartLine >= 0)
        writeTree(MenuItems, startMenu, 1);
    if (startQuery > 0 && QueryStartLine >= 0)
        writeTree(QueryItems, startQuery, 2);
    if (visu && !VisuPages.empty())
        writeVisuPages();
    // writeListPage and writeVisuPage have already set StartPage to the first page written; an
    // index page takes precedence over that.
    if (FileExists(PreviewFolder + "index.html"))
        StartPage = PreviewFolder + "index.html";
}

void TQz2Preview::collect(int startMenu, int startQuery, int startVisu, bool visu)
{
    auto add = [](ItemTable& t, int id, int parent, int line) {
        // The size before push_back is the position the new item will get. emplace keeps the first
        // item of a repeated ID, while byParent lists each of them, so a duplicate still shows as
        // a row under its parent.
        t.byId.emplace(id, int(t.items.size()));
        t.byParent[parent].push_back(int(t.items.size()));
        t.items.push_back({id, parent, line});
    };
    // One pass serves all tables. They hold line numbers rather than copies, so the project's
    // lines must not be moved or removed until the pages are written.
    for (int i = 0; i < p_.LineCount(); ++i) {
        const std::string& line = p_.Lines[size_t(i)];
        if (line.empty())
            continue;
        std::string_view f1, f2, f3;
        Head(line, f1, f2, f3);
        const int type = IntOr(f1, 0);
        if (startMenu > 0 && type == 12001) {
            const int id = IntOr(f2, 0);
            add(MenuItems, id, IntOr(f3, 0), i);
            // The first line with the start ID wins, which matches the item that byId keeps.
            if (id == startMenu && MenuStartLine < 0)
                MenuStartLine = i;
        } else if (startQuery > 0 && type == 12201) {
            const int id = IntOr(f2, 0);
            add(QueryItems, id, IntOr(f3, 0), i);
            if (id == startQuery && QueryStartLine < 0)
                QueryStartLine = i;
        } else if (visu && type == 18001 && f3 == ClientName) {
            const int id = IntOr(f2, 0);
            VisuPages.push_back(i);
            visuById_.emplace(id, i);
            if (id == startVisu && VisuStartLine < 0)
                VisuStartLine = i;
        } else if (visu && (type == 18002 || type == 18005 || type == 18006 || type == 18007)) {
            // Elements are gathered under their page ID without a client test; those of a page
            // that is not in VisuPages are never looked up. Line order is kept and becomes the
            // order of the elements in the page.
            elementsByPage_[IntOr(f3, 0)].push_back(i);
        } else if (type == 17502 && f3 == ClientName) {
            SysFonts.push_back({i, TQz2Line(line).GetStr(5)});
        } else if (type == 17501 && f3 == ClientName) {
            fonts_.emplace(IntOr(f2, 0), i);
        }
    }
}

void TQz2Preview::loadDesign()
{
    const TClient& c = p_.Clients[size_t(ClientIndex)];
    struct IntKey {
        const char* key;
        int* value;
        int fallback;
    };
    Layout& v = v_;
    // Each entry ties a design key to its layout value. The third column applies when the key is
    // there but its text is not a number; a key that is missing leaves the default from Layout.
    const IntKey ints[] = {
        {"LLineC", &v.LLineC, 4},     {"LSpace", &v.LSpace, 0},     {"LBLeftW", &v.LBLeftW, 0},
        {"LBRightW", &v.LBRightW, 0}, {"LNavW", &v.LNavW, 0},       {"LSep1H", &v.LSep1H, 0},
        {"LSep2H", &v.LSep2H, 0},     {"LSep3H", &v.LSep3H, 0},     {"LSep4H", &v.LSep4H, 0},
        {"LTitleH", &v.LTitleH, 0},   {"LLineH", &v.LLineH, 0},     {"LNavH", &v.LNavH, 0},
        {"MSep2H", &v.MSep2H, 0},     {"MSep3H", &v.MSep3H, 0},     {"MSep4H", &v.MSep4H, 0},
        {"MStatH", &v.MStatH, 0},     {"MButtonH", &v.MButtonH, 0}, {"VBLeftW", &v.VBLeftW, 0},
        {"VBRightW", &v.VBRightW, 0}, {"VSep2H", &v.VSep2H, 0},     {"VSep3H", &v.VSep3H, 0},
        {"VSep4H", &v.VSep4H, 0},     {"CamW", &v.CamW, 100},       {"CamH", &v.CamH, 100},
        {"CAColAnz", &v.CAColAnz, 2}, {"CARowAnz", &v.CARowAnz, 2}, {"CATextH1", &v.CATextH1, 20},
        {"CACamH1", &v.CACamH1, 80},  {"CACamW1", &v.CACamW1, 60},  {"HasBorder", &v.HasBorder, 0},
        {"BtnCol", &v.BtnCol, 1},
    };
    struct TextKey {
        const char* key;
        std::string* value;
    };
    const TextKey texts[] = {
        {"LColBGTitel", &v.LColBGTitel}, {"LColBGZeile1", &v.LColBGZeile1}, {"LColBGZeile2", &v.LColBGZeile2},
        {"MColBGTitel", &v.MColBGTitel}, {"MColBGInput", &v.MColBGInput},   {"VColBGTitel", &v.VColBGTitel},
        {"VColBGWork", &v.VColBGWork},   {"BodyBG", &v.BodyBG},
    };
    // The list is gone through in order, so the last entry of a repeated key wins.
    for (const TKeyItem& k : c.keys) {
        for (const IntKey& e : ints)
            if (k.field2 == e.key)
                *e.value = IntOr(k.field3, e.fallback);
        for (const TextKey& e : texts)
            if (k.field2 == e.key)
                *e.value = k.field3;
    }
    // Values that divide must be 1 or more; frame styles and button columns
    // outside their range take the fallback.
    if (v.LLineC < 1)
        v.LLineC = 4;
    if (v.CAColAnz < 1)
        v.CAColAnz = 2;
    if (v.CARowAnz < 1)
        v.CARowAnz = 2;
    if (v.HasBorder < 0 || v.HasBorder > 2)
        v.HasBorder = 0;
    if (v.BtnCol != 2)
        v.BtnCol = 1;

    // With 4 rows of 40, a title of 30 and a navigation bar of 35, base is 225; four separators of
    // 5 make H 245 once there is a border.
    const int base = v.LLineC * v.LLineH + v.LTitleH + v.LNavH;
    v.H = v.HasBorder == 0 ? base : base + v.LSep1H + v.LSep2H + v.LSep3H + v.LSep4H;
    // What the side columns of a view are narrower than those of a list is put back as filler
    // columns, so both kinds of page come out equally wide. With LBLeftW 20 and VBLeftW 8 the left
    // filler is 12.
    v.LeftExt = v.LBLeftW - v.VBLeftW;
    v.RightExt = v.LBRightW - v.VBRightW;
    v.ViewW = 6 * v.LNavW + (v.HasBorder == 2 ? v.LeftExt + v.RightExt : 0);
    // The work area is what remains of H after the other rows of a view. From H 245, with
    // separators of 5, a title of 30 and a bar of 35, that leaves 160, the same as 4 rows of 40.
    v.ViewH = v.HasBorder == 0 ? v.LLineC * v.LLineH
                               : v.H - v.LSep1H - v.LTitleH - v.VSep2H - v.VSep3H - v.LNavH - v.VSep4H;
    v.FramelessW = 6 * v.LNavW + (v.HasBorder == 2 ? v.LBLeftW + v.LBRightW : 0);
    // These are the row counts the side pictures span, so a table row added to a page must be
    // counted here. A bordered mask has 11: three separators around title and status, four button
    // rows, and the navigation bar with its closing separator make up the total with title and
    // status.
    v.RowsList = v.LLineC + (v.HasBorder == 0 ? 2 : 6);
    v.RowsMask = v.HasBorder == 0 ? 7 : 11;
    v.RowsView = v.HasBorder == 0 ? 3 : 7;

    ImageBoxes = c.flags[2];
    Frameless = TQz2Line(p_.ClientLines[size_t(ClientIndex)]).GetStr(5) == "1";
    for (const TIconItem& icon : c.icons)
        iconKeys_.emplace(icon.field2, icon.field4);

    // Lines with an unknown role name are passed over. A later line of the same role replaces the
    // earlier one, even if its font reference leads nowhere and f is still at its defaults.
    for (const TQz2SysFontItem& s : SysFonts) {
        for (int r = 0; r < 15; ++r) {
            if (s.role != kRoleNames[r])
                continue;
            TQz2FontItem f;
            const int font = p_.GetObjectRef(s.line, 1);
            // The reference is tested for range and line type before its fields are read as a
            // font.
            if (font >= 0 && font < p_.LineCount() && TQz2Line(p_.Lines[size_t(font)]).IsType(17501)) {
                const TQz2Line fl(p_.Lines[size_t(font)]);
                f.Defined = true;
                f.Family = fl.GetStr(8);
                f.Size = fl.GetIntDef(9, 0);
                f.Bold = fl.GetStr(10) == "1";
                // The colour comes from the role's own line, whereas family, size and weight come
                // from the font line it refers to.
                f.Color = PreviewColor(TQz2Line(p_.Lines[size_t(s.line)]).GetIntDef(7, 0));
            }
            FontRoles[size_t(r)] = f;
        }
    }
}

// --- Pictures ------------------------------------------------------------------

std::string TQz2Preview::pictureByKey(const std::string& key)
{
    // Design keys and file names share this map, both in lower case. Unknown keys are not stored
    // and simply return an empty name, for which the callers draw an empty picture.
    const std::string lower = LowerAscii(key);
    if (auto it = PictureMap.find(lower); it != PictureMap.end())
        return it->second;
    auto icon = iconKeys_.find(key);
    if (icon == iconKeys_.end() || !IsSafeSegment(icon->second))
        return {};
    pictureByFile(icon->second);
    PictureMap.emplace(lower, icon->second);
    return icon->second;
}

std::string TQz2Preview::pictureByFile(const std::string& file)
{
    // Only one plain name may land in img/; anything else shows no picture.
    if (!IsSafeSegment(file))
        return {};
    const std::string lower = LowerAscii(file);
    // Insertion succeeds only the first time, so a picture used on many pages is copied once. The
    // name is returned whether or not there was a source file to copy.
    if (PictureMap.emplace(lower, file).second) {
        const std::string source = p_.ClientPath({ClientName, "ico", file});
        if (!source.empty() && FileExists(source))
            CopyOneFile(source, PreviewFolder + "img/" + file);
    }
    return file;
}

std::string TQz2Preview::backgroundPicture(const std::string& file)
{
    if (!IsSafeSegment(file))
        return {};
    // The prefix keeps backgrounds apart from icons in the shared map; otherwise a file name found
    // in both source folders would be copied for only one of them.
    if (PictureMap.emplace("vbg\\" + LowerAscii(file), file).second) {
        const std::string source = p_.ClientPath({ClientName, "visubg", file});
        if (!source.empty() && FileExists(source))
            CopyOneFile(source, PreviewFolder + "visubg/" + file);
    }
    return file;
}

std::string TQz2Preview::iconFile(int iconId) const { return p_.GetObjectField(iconId, 17301, 6); }

std::string TQz2Preview::dynIconFile(int dynIconId) const { return p_.GetDynIconFile(dynIconId); }

// --- Building blocks -------------------------------------------------------------

std::string TQz2Preview::pageStart() const
{
    // The doClick function defined here is what the onClick attributes written by element call.
    return "<html><head><title>" + HtmlEscape(Title) +
           "</title><script language=\"JavaScript\">function doClick(pLink) {location.href=pLink;}</script></head>"
           "<body bgcolor=\"#" + HtmlEscape(v_.BodyBG) + "\" topmargin=0 leftmargin=0 marginwidth=0 marginheight=0>";
}

// Texts are escaped: the site is opened from disk in the user's browser, and
// a text that came in with someone else's package must not bring script or
// mark-up into it. The clients never show mark-up either: display texts reach
// the server with '<' '>' as '[' ']'.
std::string TQz2Preview::fontSpan(const std::string& text, int role) const
{
    if (text.empty())
        return {};
    const TQz2FontItem& f = FontRoles[size_t(role)];
    std::string style = "font-family:" + f.Family + ";color:#" + f.Color + ";font-size:" + Num(f.Size) + "pt;";
    if (f.Bold)
        style += "font-weight:bold;";
    // The style is escaped as a whole because family and colour are project data inside a quoted
    // attribute.
    return "<span style=\"" + HtmlEscape(style) + "\">" + HtmlEscape(text) + "</span>";
}

std::string TQz2Preview::pictureTag(const std::string& file, int w, int h)
{
    return "<img src=\"img/" + HtmlEscape(file) + "\" border=0 width=" + Num(w) + " height=" + Num(h) + ">";
}

std::string TQz2Preview::emptyPicture(int w, int h)
{
    // Width and height are kept even without a picture, so the table cell retains its size.
    return "<img src=\"\" border=0 width=" + Num(w) + " height=" + Num(h) + ">";
}

std::string TQz2Preview::keyPicture(const std::string& key, int w, int h)
{
    const std::string file = pictureByKey(key);
    return file.empty() ? emptyPicture(w, h) : pictureTag(file, w, h);
}

std::string TQz2Preview::filePicture(const std::string& file, int w, int h)
{
    const std::string name = file.empty() ? file : pictureByFile(file);
    return name.empty() ? emptyPicture(w, h) : pictureTag(name, w, h);
}

std::string TQz2Preview::cellBackground(const std::string& key, const std::string& colour)
{
    // The result begins with a blank and is put inside an open td tag whose bracket the caller
    // closes. In picture mode a key without a file leaves the cell with no background; the colour
    // is not used instead.
    if (!ImageBoxes)
        return " bgcolor=#" + UnquotedValue(colour);
    const std::string file = pictureByKey(key);
    return file.empty() ? std::string() : " style=\"background:url(img/" + HtmlEscape(file) + ") no-repeat;\"";
}

std::string TQz2Preview::titleBlock(char letter, const std::string& icon, const std::string& t1,
                                    const std::string& t2)
{
    // Opens the table of a list ('L') or mask ('M') page and leaves it open for the caller's rows.
    // The letter is built into the picture keys: the left side is "XL1" or "XM1".
    const std::string X(1, letter);
    const int S = letter == 'L' ? v_.LSep2H : v_.MSep2H;
    const std::string& C = letter == 'L' ? v_.LColBGTitel : v_.MColBGTitel;
    const int R = letter == 'L' ? v_.RowsList : v_.RowsMask;
    std::string s = "<table align=center border=0 cellspacing=0 cellpadding=0>";
    if (v_.HasBorder > 0) {
        s += "<tr>";
        if (v_.HasBorder == 2)
            s += "<td rowspan=" + Num(R) + ">" + keyPicture("X" + X + "1", v_.LBLeftW, v_.H) + "</td>";
        s += "<td colspan=6>" + keyPicture("X" + X + "2", 6 * v_.LNavW, v_.LSep1H) + "</td>";
        if (v_.HasBorder == 2)
            s += "<td rowspan=" + Num(R) + ">" + keyPicture("X" + X + "6", v_.LBRightW, v_.H) + "</td>";
        s += "</tr>";
    }
    s += "<tr>";
    // Text and icon cells always add up to six navigation columns, either 4 + 2 or 5 + 1.
    s += (v_.BtnCol == 2 ? "<td colspan=4 align=center" : "<td colspan=5 align=center") +
         cellBackground("XB" + X + "L0", C) + ">";
    if (!t1.empty())
        s += fontSpan(t1, rTitel1);
    if (!t2.empty())
        s += (t1.empty() ? "" : "<br>") + fontSpan(t2, rTitel2);
    s += "</td>";
    s += (v_.BtnCol == 2 ? "<td colspan=2" : "<td") + cellBackground("XB" + X + "R0", C) + ">";
    s += filePicture(icon, v_.LNavW, v_.LTitleH) + "</td></tr>";
    if (v_.HasBorder > 0)
        s += "<tr><td colspan=6>" + keyPicture("X" + X + "3", 6 * v_.LNavW, S) + "</td></tr>";
    return s;
}

std::string TQz2Preview::row(int n, const std::string& link, const std::string& icon, const std::string& text1,
                             const std::string& text2, int role1, int role2, int kind)
{
    // n counts from 1 and picks the stripe colour. kind -2 or less is an unused row, -1 shows the
    // icon without a link, and 0 or more links the icon if there is a link.
    const int P = v_.BtnCol == 2 ? 2 * v_.LNavW : v_.LNavW;
    const std::string& C = n % 2 == 1 ? v_.LColBGZeile1 : v_.LColBGZeile2;
    const std::string K = "XBLL" + Num(n);
    const bool empty = kind <= -2;
    std::string s = "<tr>";
    s += (v_.BtnCol == 2 ? "<td colspan=4" : "<td colspan=5") + cellBackground(K, C) + ">";
    if (empty) {
        s += "&nbsp;";
    } else {
        // X0 is drawn one pixel high and LSpace wide, which indents the text.
        if (!text1.empty())
            s += keyPicture("X0", v_.LSpace, 1) + fontSpan(text1, role1);
        if (!text2.empty())
            s += (text1.empty() ? "" : "<br>") + keyPicture("X0", v_.LSpace, 1) + fontSpan(text2, role2);
    }
    s += "</td>";
    s += (v_.BtnCol == 2 ? "<td colspan=2" : "<td") + cellBackground(K, C) + ">";
    if (empty)
        s += keyPicture("XB0", P, v_.LLineH);
    else if (kind >= 0 && !link.empty())
        s += "<a href=\"" + link + "\">" + filePicture(icon, P, v_.LLineH) + "</a>";
    else
        s += filePicture(icon, P, v_.LLineH);
    return s + "</td></tr>";
}

// --- Menu and query trees ----------------------------------------------------------

void TQz2Preview::writeTree(const ItemTable& table, int startId, int listKind)
{
    struct Step {
        int id, parentLine, parentOffset;
    };
    static const std::vector<int> kNone;
    // Walks depth first with its own stack. Each step carries the line and sheet its back link
    // leads to; the start item has parent -1 and therefore none.
    std::vector<Step> stack{{startId, -1, 0}};
    // A cycle in the parent links would otherwise never end.
    std::unordered_set<int> visited;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        if (!visited.insert(step.id).second)
            continue;
        auto own = table.byId.find(step.id);
        if (own == table.byId.end())
            continue;
        const int ownLine = table.items[size_t(own->second)].line;
        auto children = table.byParent.find(step.id);
        const std::vector<int>& entries = children == table.byParent.end() ? kNone : children->second;

        TQz2Line l(p_.Lines[size_t(ownLine)]);
        // Each client has its own field from 15 on, holding parts divided by backslashes. sub
        // counts from 1 and returns an empty text for a part that is not there.
        const std::vector<std::string> rec = SplitTokens(l.GetStr(15 + ClientIndex), '\\');
        auto sub = [&rec](int n) { return size_t(n - 1) < rec.size() ? rec[size_t(n - 1)] : std::string(); };
        TPageItem page;
        page.Title1 = sub(7);
        page.Title2 = sub(8);
        page.IconFile = l.GetStr(9) == "1" ? dynIconFile(IntOr(sub(11), 0)) : iconFile(IntOr(sub(10), 0));
        page.ParentLine = step.parentLine;
        page.ParentOffset = step.parentOffset;
        page.OwnLine = ownLine;
        const int n = int(entries.size());
        if (n > 0) {
            // Ten entries at four per page give offsets 0, 4 and 8; at 8 there is no next page
            // because 12 is not below 10. The loop relies on loadDesign keeping LLineC at 1 or
            // more.
            for (int offset = 0; offset < n; offset += v_.LLineC) {
                page.FileName = PageName(ownLine, offset);
                page.HasPrevious = offset > 0;
                page.HasNext = offset + v_.LLineC < n;
                writeListPage(page, listKind, entries, offset, table);
            }
        } else if (l.GetIntDef(4, 0) == 0) {
            // An item of kind 0 without children still gets an empty list page, because the row
            // that shows it links there. Function kinds had their page written in itemRow.
            page.FileName = PageName(ownLine, 0);
            writeListPage(page, listKind, entries, 0, table);
        }
        // Children go on the stack last first, so they are written in order.
        for (int k = n - 1; k >= 0; --k) {
            const Item& e = table.items[size_t(entries[size_t(k)])];
            // Integer division rounds down to the sheet that showed the entry: entry 6 at four per
            // page gives offset 4, so going back returns to that sheet.
            stack.push_back({e.id, ownLine, (k / v_.LLineC) * v_.LLineC});
        }
    }
}

void TQz2Preview::writeListPage(const TPageItem& page, int listKind, const std::vector<int>& entries, int offset,
                                const ItemTable& table)
{
    std::string s = pageStart() + titleBlock('L', page.IconFile, page.Title1, page.Title2);
    // Always writes LLineC rows, filling up with unused ones, so that the page height and the row
    // span of the side pictures hold.
    for (int r = 1; r <= v_.LLineC; ++r) {
        const size_t at = size_t(offset + r - 1);
        if (at < entries.size())
            s += itemRow(r, table.items[size_t(entries[at])].line, listKind, page.FileName);
        else
            s += row(r, {}, {}, {}, {}, rLine1, rLine2, -2);
    }
    // In button order: up, previous, next, then the starts of menu, queries and visualisation. An
    // empty name selects the inactive picture, for instance "XLN32" instead of "XLN31".
    const std::string links[6] = {
        page.ParentLine >= 0 ? PageName(page.ParentLine, page.ParentOffset) : std::string(),
        page.HasPrevious ? PageName(page.OwnLine, offset - v_.LLineC) : std::string(),
        page.HasNext ? PageName(page.OwnLine, offset + v_.LLineC) : std::string(),
        PageName(MenuStartLine, 0),
        PageName(QueryStartLine, 0),
        PageName(VisuStartLine, 0),
    };
    s += "<tr><td colspan=6>" + keyPicture("XL4", 6 * v_.LNavW, v_.LSep3H) + "</td></tr><tr>";
    for (int i = 1; i <= 6; ++i) {
        const std::string& link = links[i - 1];
        s += "<td>";
        if (!link.empty())
            s += "<a href=\"" + link + "\">" + keyPicture("XLN" + Num(i) + "1", v_.LNavW, v_.LNavH) + "</a>";
        else
            s += keyPicture("XLN" + Num(i) + "2", v_.LNavW, v_.LNavH);
        s += "</td>";
    }
    s += "</tr><tr><td colspan=6>" + keyPicture("XL5", 6 * v_.LNavW, v_.LSep4H) + "</td></tr>";
    s += "</table></body></html>";
    writeFile(page.FileName, s);
    if (StartPage.empty())
        StartPage = PreviewFolder + page.FileName;
}

std::string TQz2Preview::itemRow(int r, int a, int listKind, const std::string& pageFile)
{
    const TQz2Line l(p_.Lines[size_t(a)]);
    const std::string record = l.GetStr(15 + ClientIndex);
    // An item with no record for this client keeps its place as a blank row without a link.
    if (record.empty())
        return row(r, {}, {}, {}, {}, rLine1, rLine2, a);
    const std::vector<std::string> rec = SplitTokens(record, '\\');
    auto sub = [&rec](int n) { return size_t(n - 1) < rec.size() ? rec[size_t(n - 1)] : std::string(); };
    const std::string text1 = sub(2);
    const std::string text2 = l.GetIntDef(6, 0) != 0 ? p_.GetDynText(IntOr(sub(4), 0), 0) : sub(3);
    const std::string icon = l.GetIntDef(7, 0) != 0 ? dynIconFile(IntOr(sub(6), 0)) : iconFile(IntOr(sub(5), 0));
    const int kind = l.GetIntDef(4, 0);
    std::string link;
    // Kind 0 leads to the list page that writeTree writes when it reaches this item. Kinds 2 to 12
    // get their page here, before the sheet containing the row is written; anything else has no
    // link.
    if (kind == 0) {
        link = PageName(a, 0);
    } else if (kind >= 2 && kind <= 12) {
        FuncPage f;
        f.kind = kind;
        f.name = PageName(a, 0);
        f.title1 = sub(7);
        f.title2 = sub(8);
        f.titleIcon = iconFile(IntOr(sub(10), 0));
        f.backLink = pageFile;
        const int shift = listKind == 2 ? 1 : 0; // query lines carry one field more
        f.unit = l.GetStr(23 + shift);
        f.decimals = l.GetIntDef(24 + shift, 0);
        for (int j = 1; j <= 5; ++j)
            f.camIcons[size_t(j - 1)] = iconFile(l.GetIntDef(22 + shift + 7 * ClientIndex + j, 0));
        writeFunctionPage(f);
        link = f.name;
    }
    return row(r, link, icon, text1, text2, rLine1, rLine2, a);
}

// --- Zip -----------------------------------------------------------------------------

bool TQz2Preview::SaveAsZip(const std::string& zipName, std::string& error)
{
    // An existing archive of the name is replaced, never extended.
    std::remove(zipName.c_str());
    ZipWriter zip(zipName);
    if (!zip.AddFolder(PreviewFolder) || !zip.Commit()) {
        // The message is fetched before the incomplete archive is removed. Commit is reached only
        // if every file could be added.
        error = zip.Error();
        std::remove(zipName.c_str());
        return false;
    }
    return true;
}

} // namespace qz
