// The shipped demo project as a newcomer meets it: the HTML preview of its
// user's pages crawled in headless Chromium (driven over the DevTools pipe
// by tests/browser/cdp.py, the site served on a loopback port): every page
// is reached, no link or picture is broken, no page logs an error, and no
// element is drawn without size or text at font size 0.
#include "browser/cdp.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/preview.h"

#include <QImage>
#include <QJsonObject>
#include <map>
#include <set>

namespace qztest {
namespace {

// Per page: its links and clicks, its pictures with their decoded and drawn
// sizes, the elements without area, the texts too small to read.
const std::string kFacts = std::string("(() => { const links = [], clicks = [];") + kPageLinks + R"JS(
  const imgs = [...document.images].map(i => [i.getAttribute('src'), i.naturalWidth, i.width, i.height]);
  const all = [...document.body.querySelectorAll('*')].filter(e => e.tagName != 'BR' && e.tagName != 'SCRIPT');
  const flat = all.filter(e => { const r = e.getBoundingClientRect(); return r.width == 0 || r.height == 0; })
                  .map(e => e.outerHTML.slice(0, 120));
  const tiny = all.filter(e => [...e.childNodes].some(n => n.nodeType == 3 && n.textContent.trim()))
                  .filter(e => parseFloat(getComputedStyle(e).fontSize) < 6)
                  .map(e => e.outerHTML.slice(0, 120));
  return {links, clicks, imgs, flat, tiny, texts: document.body.innerText.length};
})())JS";

class DemoPreviewTest : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();

    // The preview of the demo's user, as the user editor writes it, copied
    // into www/demo/; returns www/.
    std::string PreviewOfTheUser()
    {
        EXPECT_TRUE(p.Load(Demo()));
        fs::copy_file(std::string(QZ_SOURCE_DIR) + "/dist/dat/xprev1.jpg", dir + "dat/xprev1.jpg");
        int user = -1;
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == 13001)
                user = i;
        EXPECT_GT(user, 0) << "the demo has a user";
        const qz::TQz2Line u(p.GetLine(user));
        qz::TQz2Preview preview;
        preview.Title = u.GetStr(4);
        preview.Run(u.GetInt(20), u.GetInt(21), u.GetInt(31), 0, u.GetInt(32));
        const std::string www = dir + "www/";
        fs::create_directories(www);
        fs::copy(dir + "htmlprev", www + "demo", fs::copy_options::recursive);
        return www;
    }
};

TEST_F(DemoPreviewTest, TheUsersPagesCrawlCleanInChromium)
{
    if (Chromium().empty())
        GTEST_SKIP() << "chromium is not installed (tools/deps.sh installs it)";
    ASSERT_TRUE(p.Load(Demo()));
    fs::copy_file(std::string(QZ_SOURCE_DIR) + "/dist/dat/xprev1.jpg", dir + "dat/xprev1.jpg");
    // The demo's user, previewed as the user editor does it.
    int user = -1;
    for (int i = 0; i < p.LineCount(); ++i)
        if (qz::TQz2Line(p.GetLine(i)).IsType(13001))
            user = i;
    ASSERT_GE(user, 0) << "the demo has a user";
    const qz::TQz2Line u(p.GetLine(user));
    ASSERT_GT(u.GetInt(20), 0) << "a start menu";
    ASSERT_GT(u.GetInt(21), 0) << "a start query";
    ASSERT_GT(u.GetInt(32), 0) << "a start page";
    {
        qz::TQz2Preview preview;
        preview.Title = u.GetStr(4);
        preview.Run(u.GetInt(20), u.GetInt(21), u.GetInt(31), 0, u.GetInt(32));
        ASSERT_EQ(preview.StartPage, dir + "htmlprev/index.html");
    }
    const std::string www = dir + "www/", screens = std::string(QZ_APP_DIR) + "/../screens/";
    fs::create_directories(screens);
    fs::create_directories(www);
    fs::copy(dir + "htmlprev", www + "demo", fs::copy_options::recursive);
    std::set<std::string> written;
    for (const std::string& f : qz::ListFolder(www + "demo", true, false))
        if (f.ends_with(".html"))
            written.insert(f);

    QJsonArray commands;
    commands.append(QJsonObject{{"crawl", "{site}/demo/index.html"}, {"facts", QString::fromStdString(kFacts)}});
    commands.append(QJsonObject{{"open", "{site}/demo/index.html"}});
    commands.append(QJsonObject{{"screenshot", QString::fromStdString(screens + "demo_preview_menu.png")}});
    const QJsonArray r = RunCdp(commands, dir, www);
    ASSERT_EQ(r.size(), commands.size());

    const QJsonObject pages = r[0].toObject();
    std::set<std::string> reached;
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        const std::string url = it.key().toStdString(), name = url.substr(url.rfind('/') + 1);
        reached.insert(name);
        const QJsonObject f = it.value().toObject();
        auto json = [](const QJsonValue& v) { return QJsonDocument(v.toArray()).toJson().toStdString(); };
        EXPECT_TRUE(written.count(name)) << "link to a missing page: " << name;
        EXPECT_TRUE(f["errors"].toArray().isEmpty()) << name << ": " << json(f["errors"]);
        EXPECT_TRUE(f["flat"].toArray().isEmpty()) << name << ": elements without area " << json(f["flat"]);
        EXPECT_TRUE(f["tiny"].toArray().isEmpty()) << name << ": texts too small " << json(f["tiny"]);
        EXPECT_GT(f["texts"].toInt(), 0) << name << " shows no text";
        const QJsonArray imgs = f["imgs"].toArray();
        EXPECT_FALSE(imgs.isEmpty()) << name;
        for (const QJsonValue& v : imgs) {
            const QJsonArray img = v.toArray();
            EXPECT_GT(img[1].toInt(), 0) << name << ": broken picture '" << img[0].toString().toStdString() << "'";
            EXPECT_GT(img[2].toInt() * img[3].toInt(), 0) << name << ": " << img[0].toString().toStdString();
        }
        for (const QJsonValue& c : f["clicks"].toArray()) {
            const std::string t = c.toString().toStdString();
            EXPECT_TRUE(t == "#" || t == "javascript: history.back();" || written.count(t)) << name << ": " << t;
        }
    }
    EXPECT_EQ(reached, written) << "every page is reached from the start page";
    // Menu and query pages, their function pages and the visualisation pages.
    EXPECT_GE(reached.size(), 10u);
    EXPECT_TRUE(r[1].toObject()["errors"].toArray().isEmpty());
}

// Per page: the spacer pictures, the pictures of the function pages'
// buttons, and the elements of a visualisation page: box, background
// colour, and whether a picture or a text of its own is drawn in it.
const char* kSpacerFacts = R"JS((() => { const links = [], clicks = [];)JS" R"JS(
  for (const a of document.querySelectorAll('a[href]'))
    if (!a.getAttribute('href').startsWith('javascript:')) links.push(a.href);
  for (const d of document.querySelectorAll('[onclick]')) {
    const m = /^doClick\('([^']*)'\)$/.exec(d.getAttribute('onclick'));
    if (m && !m[1].startsWith('javascript:') && m[1] != '#') links.push(new URL(m[1], location.href).href);
  }
  const spacers = [...document.images].filter(i => i.getAttribute('src') == 'img/x0.png').length;
  const buttons = [...document.querySelectorAll('td[colspan="2"] > img')].map(i => i.getAttribute('src'));
  const elements = [...document.querySelectorAll('div[style*="position:absolute"] div[style*="position:absolute"]')]
    .map(d => { const r = d.getBoundingClientRect();
                return [r.left, r.top, r.right, r.bottom, getComputedStyle(d).backgroundColor,
                        d.querySelector('img:not([src="img/x0.png"])') != null || d.innerText.trim() != '']; });
  return {links, spacers, buttons, elements};
})())JS";

// The spacer "X0" stretched over a box or a camera hides nothing: each page
// looks the same with every spacer taken away, the camera shows its teal
// fill and the box inside the transparent frame its own colour; every button
// of a function page shows a picture of its own.
TEST_F(DemoPreviewTest, SpacersHideNothingAndEveryButtonHasItsOwnPicture)
{
    if (Chromium().empty())
        GTEST_SKIP() << "chromium is not installed (tools/deps.sh installs it)";
    const std::string www = PreviewOfTheUser();
    QJsonArray crawl;
    crawl.append(QJsonObject{{"crawl", "{site}/demo/index.html"}, {"facts", kSpacerFacts}});
    const QJsonObject pages = RunCdp(crawl, dir, www)[0].toObject();
    ASSERT_FALSE(pages.isEmpty());

    QJsonArray shots;
    std::vector<std::string> names;
    std::map<std::string, QJsonArray> elementsOf;
    int maskPages = 0;
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        const std::string url = it.key().toStdString(), name = url.substr(url.rfind('/') + 1);
        const QJsonObject f = it.value().toObject();
        // The twelve buttons of a mask page, each its own picture.
        const QJsonArray buttons = f["buttons"].toArray();
        if (!buttons.isEmpty()) {
            ++maskPages;
            EXPECT_EQ(buttons.size(), 12) << name;
            std::map<QByteArray, std::string> seen;
            for (const QJsonValue& b : buttons) {
                const std::string src = b.toString().toStdString();
                const QImage img(QString::fromStdString(www + "demo/" + src));
                ASSERT_FALSE(img.isNull()) << name << ": " << src;
                EXPECT_EQ(img.size(), QSize(260, 50)) << src << " is drawn at the size it is shown";
                const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
                const QByteArray pixels(reinterpret_cast<const char*>(rgb.constBits()), int(rgb.sizeInBytes()));
                const auto [at, fresh] = seen.emplace(pixels, src);
                EXPECT_TRUE(fresh) << name << ": " << src << " looks like " << at->second;
            }
        }
        if (f["spacers"].toInt() == 0)
            continue;
        names.push_back(name);
        elementsOf[name] = f["elements"].toArray();
        const std::string shot = dir + name + ".png";
        shots.append(QJsonObject{{"open", "{site}/demo/" + QString::fromStdString(name)}});
        shots.append(QJsonObject{{"screenshot", QString::fromStdString(shot + ".with.png")}});
        shots.append(QJsonObject{{"eval", "[...document.images].filter(i => i.getAttribute('src') == 'img/x0.png')"
                                          ".forEach(i => i.style.visibility = 'hidden'); 0"}});
        shots.append(QJsonObject{{"screenshot", QString::fromStdString(shot + ".without.png")}});
    }
    EXPECT_GE(maskPages, 3) << "timer, value and date pages";
    ASSERT_FALSE(names.empty());
    RunCdp(shots, dir, www);
    bool sawCamera = false, sawBoxInFrame = false;
    for (const std::string& name : names) {
        const QImage with(QString::fromStdString(dir + name + ".png.with.png"));
        const QImage without(QString::fromStdString(dir + name + ".png.without.png"));
        ASSERT_FALSE(with.isNull()) << name;
        EXPECT_TRUE(with.convertToFormat(QImage::Format_RGB32) == without.convertToFormat(QImage::Format_RGB32))
            << name << ": a spacer paints over what lies under it";
        // Each element with a fill of its own shows it at its centre, unless
        // a picture or a later filled element lies on top of it there.
        const QJsonArray& elements = elementsOf[name];
        auto filled = [](const QJsonArray& e) { return e[4].toString() != "rgba(0, 0, 0, 0)"; };
        for (int k = 0; k < elements.size(); ++k) {
            const QJsonArray e = elements[k].toArray();
            if (!filled(e) || e[5].toBool())
                continue;
            const int x = int((e[0].toDouble() + e[2].toDouble()) / 2), y = int((e[1].toDouble() + e[3].toDouble()) / 2);
            bool covered = x >= with.width() || y >= with.height(), inFrame = false;
            for (int j = k + 1; j < elements.size() && !covered; ++j) {
                const QJsonArray o = elements[j].toArray();
                const bool over =
                    x >= o[0].toDouble() && x < o[2].toDouble() && y >= o[1].toDouble() && y < o[3].toDouble();
                covered = over && (filled(o) || o[5].toBool());
                inFrame = inFrame || over;
            }
            if (covered)
                continue;
            // "rgb(r, g, b)" as the browser computes it.
            const QStringList rgb = e[4].toString().remove("rgb(").remove(")").split(", ");
            ASSERT_EQ(rgb.size(), 3) << e[4].toString().toStdString();
            const QColor fill(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
            EXPECT_EQ(with.pixelColor(x, y).name().toStdString(), fill.name().toStdString())
                << name << ": the fill of the element at " << x << "," << y << " is hidden";
            sawCamera = sawCamera || fill.name() == "#008080";
            sawBoxInFrame = sawBoxInFrame || inFrame;
        }
    }
    EXPECT_TRUE(sawCamera);
    EXPECT_TRUE(sawBoxInFrame);
}

} // namespace
} // namespace qztest
