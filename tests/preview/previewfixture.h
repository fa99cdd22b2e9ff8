#pragma once
// A generated client for the HTML preview on the demo project: the layout
// keys of the design, a distinctly coloured picture for every key the pages
// ask for, a menu whose start page holds 9 entries (a sub-page, an empty
// page, one item of each other kind), a small query tree, two visualisation
// pages with text, symbol, box and camera elements and their functions.
#include "core/line/qz2line.h"
#include "core/menu/menuline.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/preview.h"
#include "platform/files.h"
#include "shell/shellfixture.h"

#include <QColor>
#include <QImage>
#include <map>
#include <set>

namespace qztest {

// Every key a preview page can ask for.
inline std::vector<std::string> PreviewKeys()
{
    std::vector<std::string> k = {"X0", "XB0", "XBLL0", "XBMR1", "XBML1", "XBVC0", "XBVG0", "XBVA0", "XVN12",
                                  "XT001", "XW001", "XF001", "XU001", "XD001", "XA021", "XA020", "XA011", "XA010",
                                  "XZ002", "XZ101", "XZ003", "XZ005"};
    for (const char* l : {"L", "M", "V"}) {
        for (int i = 1; i <= 10; ++i)
            k.push_back(std::string("X") + l + std::to_string(i));
        k.push_back(std::string("XB") + l + "L0");
        k.push_back(std::string("XB") + l + "R0");
    }
    for (int n = 1; n <= 12; ++n)
        k.push_back("XBLL" + std::to_string(n));
    for (int i = 1; i <= 6; ++i)
        for (int s = 0; s <= 2; ++s)
            for (const char* pre : {"XLN", "XTN", "XWN", "XFN", "XUN", "XAN", "XDN", "XVN", "XBN"})
                k.push_back(pre + std::to_string(i) + std::to_string(s));
    for (int c = 1; c <= 12; ++c) {
        char cc[3];
        std::snprintf(cc, sizeof cc, "%02d", c);
        for (const char* pre : {"XT", "XX", "XW"})
            for (const char* s : {"0", "1"})
                k.push_back(pre + std::string(cc) + s);
    }
    std::sort(k.begin(), k.end());
    k.erase(std::unique(k.begin(), k.end()), k.end());
    return k;
}

class PreviewFixture : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();
    std::string client;      // client name (folder)
    std::string ico;         // the client's ico folder
    int startMenu = 0, subPage = 0, emptyPage = 0, startQuery = 0, visuA = 0, visuB = 0;
    std::map<int, int> kindItem;          // menu kind -> item ID
    std::map<std::string, int> elements;  // name -> element ID
    std::vector<int> icons;               // icon IDs 1..n of the client

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(p.Load(Demo()));
        ASSERT_GT(p.ClientCount(), 0);
        client = qz::TQz2Line(p.ClientLines[0]).GetStr(3);
        ico = p.ClientPath({client, "ico"}) + "/";
        fs::create_directories(ico);
        fs::copy_file(std::string(QZ_SOURCE_DIR) + "/dist/dat/xprev1.jpg", dir + "dat/xprev1.jpg",
                      fs::copy_options::overwrite_existing);
        Design(2, 1);
    }

    static QColor ColourOf(size_t n) { return QColor::fromHsv(int((n * 47) % 360), 160 + int(n % 4) * 20, 230); }

    // The record-800 keys and the icon list of the client, with a picture
    // file of its own colour for every key; extra keys override.
    void Design(int hasBorder, int btnCol, const std::vector<std::pair<std::string, std::string>>& extra = {})
    {
        qz::TClient& c = p.Clients[0];
        c.flags[2] = false; // cells with colours unless a test asks for pictures
        c.keys = {{"LLineC", "4"},   {"LSpace", "6"},    {"LBLeftW", "30"},  {"LBRightW", "30"}, {"LNavW", "60"},
                  {"LSep1H", "10"},  {"LSep2H", "4"},    {"LSep3H", "4"},    {"LSep4H", "6"},    {"LTitleH", "44"},
                  {"LLineH", "40"},  {"LNavH", "36"},    {"MSep2H", "4"},    {"MSep3H", "4"},    {"MSep4H", "6"},
                  {"MStatH", "30"},  {"MButtonH", "40"}, {"VBLeftW", "10"},  {"VBRightW", "10"}, {"VSep2H", "4"},
                  {"VSep3H", "4"},   {"VSep4H", "6"},    {"CamW", "200"},    {"CamH", "150"},    {"CAColAnz", "2"},
                  {"CARowAnz", "2"}, {"CATextH1", "20"}, {"CACamH1", "80"},  {"CACamW1", "60"},
                  {"LColBGTitel", "c0c0ff"}, {"LColBGZeile1", "e0e0e0"}, {"LColBGZeile2", "f0f0f0"},
                  {"MColBGTitel", "c0ffc0"}, {"MColBGInput", "ffffc0"}, {"VColBGTitel", "ffc0c0"},
                  {"VColBGWork", "d0d0d0"}, {"BodyBG", "ffffff"},
                  {"HasBorder", std::to_string(hasBorder)}, {"BtnCol", std::to_string(btnCol)}};
        for (const auto& e : extra)
            c.keys.push_back({e.first, e.second});
        c.icons.clear();
        const std::vector<std::string> keys = PreviewKeys();
        for (size_t n = 0; n < keys.size(); ++n) {
            const std::string file = "k_" + keys[n] + ".png";
            c.icons.push_back({int(n), keys[n], "Vorschau\\" + keys[n], file, "image/png"});
            if (!qz::FileExists(ico + file)) {
                QImage image(4, 4, QImage::Format_RGB32);
                image.fill(ColourOf(n));
                image.save(QString::fromStdString(ico + file));
            }
        }
    }
    void SetFrameless(bool on)
    {
        qz::TQz2Line l(p.ClientLines[0]);
        l.PadTo(5, "0");
        l.SetStr(5, on ? "1" : "0");
        p.ClientLines[0] = l.GetRawText();
    }

    static std::string S(int v) { return std::to_string(v); }
    // A line of n fields "0" with the given fields set.
    static std::string Fields(int n, const std::map<int, std::string>& set)
    {
        std::vector<std::string> f(size_t(n), "0");
        for (const auto& [k, v] : set)
            f[size_t(k - 1)] = v;
        return qz::JoinFields(f);
    }
    int AddIcon(const std::string& file, QColor colour)
    {
        const int id = p.NewID();
        p.AddLine("17301|" + S(id) + "|" + client + "|Vorschau\\" + file + "|KEY" + S(id) + "|" + file + "|image/png",
                  true);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        image.save(QString::fromStdString(ico + file));
        return id;
    }
    // The client record of slot 1: row texts and icon, title texts and icon.
    std::string Record(const std::string& t1, const std::string& t2, int icon, const std::string& title1,
                       const std::string& title2, int titleIcon) const
    {
        return "0\\" + t1 + "\\" + t2 + "\\0\\" + S(icon) + "\\0\\" + title1 + "\\" + title2 + "\\0\\" +
               S(titleIcon) + "\\0";
    }
    int AddMenuItem(int type, int kind, int parent, const std::string& text, int extraFields = 0)
    {
        const int id = p.NewID();
        std::map<int, std::string> f = {{1, S(type)}, {2, S(id)}, {3, S(parent)}, {4, S(kind)}, {5, text},
                                        {14, "1"}};
        f[15] = Record(text, "Zweite " + text, icons[size_t(kind % icons.size())], "Titel " + text, "Unter", icons[0]);
        for (int s = 16; s <= 19; ++s)
            f[s] = qz::menu::kEmptyRecord;
        p.AddLine(Fields(19 + extraFields, f), true);
        return id;
    }
    // The element line of a type with fields set.
    int AddElement(const std::string& name, int type, int page, const std::map<int, std::string>& set)
    {
        const int id = p.NewID();
        std::map<int, std::string> f = set;
        f[1] = S(type);
        f[2] = S(id);
        f[3] = S(page);
        f[4] = "0";
        p.AddLine(Fields(60, f), true);
        elements[name] = id;
        return id;
    }

    void BuildProject()
    {
        // Only the fixture's pages: a crawl from the start reaches every one.
        for (int i = 0; i < p.LineCount(); ++i)
            if (qz::TQz2Line(p.GetLine(i)).IsType(18001))
                p.DeleteLine(i, false);
        // Row texts in the demo's standard font, red and grey.
        p.AddLine("17502|" + S(p.NewID()) + "|" + client + "|Systemschriften\\Zeile 1|Line1|35|255", true);
        p.AddLine("17502|" + S(p.NewID()) + "|" + client + "|Systemschriften\\Zeile 2|Line2|35|8421504", true);
        for (int n = 0; n < 6; ++n)
            icons.push_back(AddIcon("icon_" + S(n) + ".png", QColor::fromHsv(n * 60, 255, 200)));
        startMenu = AddMenuItem(12001, 0, 0, "Start");
        subPage = AddMenuItem(12001, 0, startMenu, "Unterseite");
        emptyPage = AddMenuItem(12001, 0, startMenu, "Leer");
        for (int kind = 1; kind <= 7; ++kind)
            kindItem[kind] = AddMenuItem(12001, kind, startMenu, "Art " + S(kind), kind == 3 ? 5 : 0);
        for (int kind = 8; kind <= 12; ++kind)
            kindItem[kind] = AddMenuItem(12001, kind, subPage, "Art " + S(kind), kind == 8 ? 40 : 0);
        // The value item: unit and two decimals.
        {
            const int i = p.IDIndex.FindTypeID(12001, kindItem[3]);
            qz::TQz2Line l(p.GetLine(i));
            l.SetStr(23, "\xb0" "C");
            l.SetStr(24, "2");
            p.SetLine(i, l.GetRawText());
        }
        startQuery = AddMenuItem(12201, 0, 0, "Abfragen", 1);
        AddMenuItem(12201, 0, startQuery, "Abfrage Seite", 1);
        AddMenuItem(12201, 2, startQuery, "Abfrage Uhr", 1);

        // Two visualisation pages with the demo's background on the first.
        int plan = 0;
        for (int i = 0; i < p.LineCount(); ++i)
            if (const qz::TQz2Line l(p.GetLine(i)); l.IsType(18101) && l.GetStr(5) == "GRUND_EG")
                plan = l.GetInt(2);
        visuA = p.NewID();
        visuB = p.NewID();
        p.AddLine("18001|" + S(visuA) + "|" + client + "|Seite A|" + S(plan) + "|Seite A \xe4 \x80|Erdgeschoss|" +
                      S(icons[1]),
                  true);
        p.AddLine("18001|" + S(visuB) + "|" + client + "|Seite B|0|Seite B|Keller|" + S(icons[2]), true);
        // Page A: a text to page B, a symbol to a timer page, a box to a camera
        // page, a camera element to the start page, a plain text.
        AddElement("text_to_b", 18005, visuA,
                   {{5, "20"}, {6, "30"}, {7, "160"}, {8, "24"}, {9, "1"}, {13, "Zu B \xe4\x80"}, {16, "0"},
                    {17, "4"}, {18, "255"}, {19, "-1"}, {21, S(visuB)}});
        AddElement("symbol_timer", 18002, visuA,
                   {{5, "200"}, {6, "40"}, {7, "3"}, {11, S(icons[3])}, {14, "32"}, {15, "32"}, {17, "Uhr"},
                    {18, "Schaltzeiten"}, {19, S(icons[4])}});
        AddElement("box_camera", 18006, visuA,
                   {{5, "40"}, {6, "100"}, {7, "80"}, {8, "50"}, {9, "9"}, {12, "0"}, {13, "65280"}, {19, S(icons[5])},
                    {24, "Kamera"}, {25, "Eingang"}, {26, S(icons[0])}});
        AddElement("camera_start", 18007, visuA, {{5, "150"}, {6, "120"}, {7, "64"}, {8, "48"}, {9, "14"}});
        AddElement("text_plain", 18005, visuA,
                   {{5, "10"}, {6, "200"}, {7, "100"}, {8, "20"}, {13, "<b>&\"x\""}, {16, "1"}, {18, "0"},
                    {19, "16777215"}});
        // Page B: back, to the menu, to the query, nowhere ("#").
        AddElement("text_back", 18005, visuB,
                   {{5, "10"}, {6, "10"}, {7, "120"}, {8, "20"}, {9, "13"}, {13, "Zur\xfc" "ck"}, {16, "2"},
                    {17, "3"}, {18, "0"}, {19, "-1"}});
        AddElement("box_menu", 18006, visuB, {{5, "10"}, {6, "50"}, {7, "60"}, {8, "30"}, {9, "15"}, {12, "2"}});
        AddElement("symbol_query", 18002, visuB,
                   {{5, "100"}, {6, "50"}, {7, "16"}, {11, S(icons[2])}, {14, "24"}, {15, "24"}});
        AddElement("camera_hash", 18007, visuB, {{5, "200"}, {6, "60"}, {7, "40"}, {8, "30"}, {9, "17"}});
        // An element of another client's page is collected, never written.
        AddElement("foreign", 18005, visuA + 1000, {{5, "1"}, {6, "1"}, {7, "1"}, {8, "1"}, {13, "fremd"}});
    }

    int Line(int type, int id) const { return p.IDIndex.FindTypeID(type, id); }
    int ElementLine(const std::string& name) const
    {
        const int id = elements.at(name);
        for (int type : {18002, 18005, 18006, 18007})
            if (int i = p.IDIndex.FindTypeID(type, id); i >= 0)
                return i;
        return -1;
    }
    std::string Site() const { return dir + "htmlprev/"; }
    std::string Page(const std::string& name) const { return ReadText(Site() + name); }
    std::string PageOf(int line, int offset = 0) const
    {
        return "p" + S(line) + "_" + S(offset) + ".html";
    }
    // A whole run as the user editor makes it: menu, query and pages.
    std::unique_ptr<qz::TQz2Preview> RunAll(int kind = 0, const std::string& title = "anna")
    {
        auto preview = std::make_unique<qz::TQz2Preview>();
        preview->Title = title;
        preview->Run(startMenu, startQuery, kind, 0, visuA);
        return preview;
    }
};

} // namespace qztest
