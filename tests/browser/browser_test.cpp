// The written preview site in headless Chromium (driven over the DevTools
// pipe by cdp.py, pages served on a loopback port): no script errors, every
// link and click target exists, every picture loads, clicks land where the
// pages say, element boxes sit where their lines put them, texts read back,
// rows and column spans follow the frame style, and the zip unpacked by
// Info-ZIP crawls the same. One browser start for all of it.
#include "browser/cdp.h"
#include "preview/previewfixture.h"

#include <QJsonObject>
#include <set>

namespace qztest {
namespace {

const std::string kFacts = std::string("(() => { const links = [], clicks = [];") + kPageLinks + R"JS(
  const imgs = [...document.images].filter(i => i.getAttribute('src')).map(i => [i.getAttribute('src'), i.naturalWidth]);
  return {links, clicks, imgs};
})())JS";

class BrowserTest : public PreviewFixture {
protected:
    std::string www, screens;
    QJsonArray commands;

    void SetUp() override
    {
        PreviewFixture::SetUp();
        if (Chromium().empty())
            GTEST_SKIP() << "chromium is not installed (tools/deps.sh installs it)";
        BuildProject();
        www = dir + "www/";
        fs::create_directories(www);
        screens = std::string(QZ_APP_DIR) + "/../screens/";
        fs::create_directories(screens);
    }
    // Keeps the current site under www/<name>/.
    void Keep(const std::string& name)
    {
        fs::copy(Site(), www + name, fs::copy_options::recursive);
    }
    void Add(const char* what, const std::string& value)
    {
        commands.append(QJsonObject{{what, QString::fromStdString(value)}});
    }
    void Crawl(const std::string& start)
    {
        commands.append(
            QJsonObject{{"crawl", QString::fromStdString(start)}, {"facts", QString::fromStdString(kFacts)}});
    }
    // Runs the commands in one browser; one result per command.
    QJsonArray Run() { return RunCdp(commands, dir, www); }
    static std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }
    static std::string Tail(const QJsonValue& v)
    {
        const std::string s = Str(v);
        return s.substr(s.rfind('/') + 1);
    }
    // Pages of a crawl by file name, checked: no script error, pictures loaded.
    std::set<std::string> CheckCrawl(const QJsonObject& pages, const std::string& folder)
    {
        std::set<std::string> names;
        for (auto it = pages.begin(); it != pages.end(); ++it) {
            const std::string url = it.key().toStdString(), name = url.substr(url.rfind('/') + 1);
            names.insert(name);
            const QJsonObject f = it.value().toObject();
            EXPECT_TRUE(qz::FileExists(www + folder + name)) << "link to a missing page: " << name;
            EXPECT_TRUE(f["errors"].toArray().isEmpty()) << name << ": " << QJsonDocument(f["errors"].toArray()).toJson().toStdString();
            for (const QJsonValue& img : f["imgs"].toArray())
                EXPECT_GT(img.toArray()[1].toInt(), 0) << name << ": " << Str(img.toArray()[0]);
            for (const QJsonValue& c : f["clicks"].toArray()) {
                const std::string t = Str(c);
                EXPECT_TRUE(t == "#" || t == "javascript: history.back();" || qz::FileExists(www + folder + t))
                    << name << ": doClick('" << t << "')";
            }
        }
        return names;
    }
    std::set<std::string> HtmlFiles(const std::string& folder) const
    {
        std::set<std::string> out;
        for (const std::string& f : qz::ListFolder(www + folder, true, false))
            if (f.ends_with(".html"))
                out.insert(f);
        return out;
    }
};

TEST_F(BrowserTest, SiteCrawlsClicksAndLaysOut)
{
    const int s = Line(12001, startMenu), sub = Line(12001, subPage), a = Line(18001, visuA),
              b = Line(18001, visuB);
    const std::string pa = PageOf(a), pb = PageOf(b);
    // The whole site, its zip unpacked by Info-ZIP, the frame variants, a frameless client.
    auto preview = RunAll(0);
    Keep("site");
    std::string error;
    ASSERT_TRUE(preview->SaveAsZip(dir + "site.zip", error)) << error;
    fs::create_directories(www + "zipped");
    ASSERT_EQ(std::system(("unzip -q '" + dir + "site.zip' -d '" + www + "zipped'").c_str()), 0);
    for (int hb = 0; hb <= 2; ++hb)
        for (int bc = 1; bc <= 2; ++bc) {
            Design(hb, bc);
            RunAll(0);
            Keep("v" + S(hb) + S(bc));
        }
    Design(2, 1);
    SetFrameless(true);
    RunAll(2);
    Keep("frameless");
    SetFrameless(false);

    Crawl("{site}/site/index.html");                                        // 0
    Crawl("{site}/zipped/index.html");                                      // 1
    Add("open", "{site}/site/index.html");                                  // 2
    Add("click", "document.querySelector('a[href=\"" + PageOf(sub) + "\"] img')"); // 3 row icon -> child
    Add("click", "document.querySelector('img[src=\"img/k_XLN11.png\"]')");       // 4 back -> index
    Add("click", "document.querySelector('img[src=\"img/k_XLN31.png\"]')");       // 5 next
    Add("click", "document.querySelector('img[src=\"img/k_XLN21.png\"]')");       // 6 previous
    Add("screenshot", screens + "preview_list.png");                        // 7
    Add("open", "{site}/site/" + pa);                                       // 8
    Add("screenshot", screens + "preview_visu.png");                        // 9
    const std::string geometry =
        "[...document.querySelectorAll('td > div > div')].map(d => [d.offsetLeft, d.offsetTop, d.offsetWidth, "
        "d.offsetHeight, d.innerText])";
    Add("eval", geometry);                                                  // 10
    Add("click", "document.querySelector('[onclick*=\"" + pb + "\"]')");     // 11 element -> page B
    Add("click", "document.querySelector('[onclick*=\"history.back\"]')");  // 12 element: back
    Add("click", "document.querySelector('[onclick*=\"" + pb + "\"]')");     // 13
    Add("click", "document.querySelector('a[href=\"javascript:history.back()\"] img')"); // 14 nav back
    Add("click", "document.querySelector('[onclick*=\"" + PageOf(ElementLine("symbol_timer")) + "\"]')"); // 15
    Add("screenshot", screens + "preview_mask.png");                        // 16
    Add("click", "document.querySelector('a[href=\"" + pa + "\"] img')");    // 17 function page back link
    Add("open", "{site}/site/" + PageOf(Line(12001, kindItem[8])));          // 18
    Add("screenshot", screens + "preview_view.png");                        // 19
    Add("open", "{site}/frameless/index.html");                             // 20
    Add("screenshot", screens + "preview_visu_frameless.png");              // 21
    Add("eval", "[document.images.length, document.images[0].width, document.images[0].height, " + geometry + "]"); // 22
    const size_t variants = commands.size();
    for (int hb = 0; hb <= 2; ++hb)
        for (int bc = 1; bc <= 2; ++bc) {
            Add("open", "{site}/v" + S(hb) + S(bc) + "/index.html");
            Add("eval", "(() => { const t = document.querySelector('table'); const r = t.rows[" +
                            S(hb == 0 ? 1 : 3) + "]; return [t.rows.length, [...t.rows[" + S(hb == 0 ? 0 : 1) +
                            "].cells].map(c => c.colSpan), [...r.cells].map(c => c.colSpan), "
                            "t.rows[0].cells[0].rowSpan]; })()");
        }
    const QJsonArray r = Run();
    ASSERT_EQ(r.size(), commands.size());

    // Crawls: every page reached, the zip the same.
    const std::set<std::string> reached = CheckCrawl(r[0].toObject(), "site/");
    EXPECT_EQ(reached, HtmlFiles("site"));
    EXPECT_EQ(CheckCrawl(r[1].toObject(), "zipped/"), reached);
    EXPECT_GT(reached.size(), 20u);

    // Clicks through the list pages.
    EXPECT_EQ(Tail(r[3]), PageOf(sub));
    EXPECT_EQ(Tail(r[4]), "index.html");
    EXPECT_EQ(Tail(r[5]), PageOf(s, 4));
    EXPECT_EQ(Tail(r[6]), "index.html");

    // Element boxes: fields 5 to 8 (symbols: 5, 6, 14, 15), texts read back.
    const std::map<std::string, std::array<int, 4>> boxes = {
        {"text_to_b", {20, 30, 160, 24}}, {"symbol_timer", {200, 40, 32, 32}}, {"box_camera", {40, 100, 80, 50}},
        {"camera_start", {150, 120, 64, 48}}, {"text_plain", {10, 200, 100, 20}}};
    std::vector<std::array<int, 4>> got;
    std::vector<std::string> texts;
    for (const QJsonValue& v : r[10].toArray()) {
        const QJsonArray e = v.toArray();
        got.push_back({e[0].toInt(), e[1].toInt(), e[2].toInt(), e[3].toInt()});
        texts.push_back(e[4].toString().toStdString());
    }
    ASSERT_EQ(got.size(), boxes.size());
    for (const char* n : {"text_to_b", "symbol_timer", "box_camera", "camera_start", "text_plain"})
        EXPECT_NE(std::find(got.begin(), got.end(), boxes.at(n)), got.end()) << n;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Zu B \u00e4\u20ac"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "<b>&\"x\""), texts.end());

    // Element and navigation clicks, history included.
    EXPECT_EQ(Tail(r[11]), pb);
    EXPECT_EQ(Tail(r[12]), pa);
    EXPECT_EQ(Tail(r[13]), pb);
    EXPECT_EQ(Tail(r[14]), pa);
    EXPECT_EQ(Tail(r[15]), PageOf(ElementLine("symbol_timer")));
    EXPECT_EQ(Tail(r[17]), pa);

    // Frameless: the background alone at the frameless size, boxes as framed.
    const QJsonArray fl = r[22].toArray();
    EXPECT_EQ(fl[1].toInt(), 420);
    EXPECT_EQ(fl[2].toInt(), 264);
    EXPECT_EQ(fl[3].toArray().size(), int(boxes.size()));

    // Rows and column spans by frame style and picture columns.
    size_t at = variants;
    for (int hb = 0; hb <= 2; ++hb)
        for (int bc = 1; bc <= 2; ++bc) {
            const QJsonArray v = r[int(at + 1)].toArray();
            at += 2;
            const std::string what = "HasBorder " + S(hb) + " BtnCol " + S(bc);
            EXPECT_EQ(v[0].toInt(), hb == 0 ? 8 : 10) << what;
            const QJsonArray title = v[1].toArray(), row = v[2].toArray();
            ASSERT_EQ(row.size(), 2) << what;
            EXPECT_EQ(row[0].toInt(), bc == 2 ? 4 : 5) << what;
            EXPECT_EQ(row[1].toInt(), bc == 2 ? 2 : 1) << what;
            EXPECT_EQ(title.size(), 2) << what;
            EXPECT_EQ(title[0].toInt(), bc == 2 ? 4 : 5) << what;
            if (hb == 2) {
                EXPECT_EQ(v[3].toInt(), 10) << what << ": side frame spans every row";
            }
        }
}

} // namespace
} // namespace qztest
