// The shipped demo project as a newcomer meets it: the HTML preview of its
// user's pages crawled in headless Chromium (driven over the DevTools pipe
// by tests/browser/cdp.py, the site served on a loopback port): every page
// is reached, no link or picture is broken, no page logs an error, and no
// element is drawn without size or text at font size 0.
#include "browser/cdp.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/preview.h"

#include <QJsonObject>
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

} // namespace
} // namespace qztest
