#pragma once
// Headless Chromium for the tests of written sites: the browser found on
// this machine, the commands of tests/browser/cdp.py run in one tab, and the
// script piece that gathers a page's links and element clicks.
#include "platform/files.h"
#include "shell/shellfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdlib>
#include <string>

namespace qztest {

inline std::string Chromium()
{
    for (const char* c : {"/usr/bin/chromium", "/usr/lib/chromium/chromium"})
        if (qz::FileExists(c))
            return c;
    return {};
}

// Statements that fill the arrays `links` (anchors and the pages that
// element clicks open, as full addresses) and `clicks` (every doClick
// target as written, or '?' and the handler when it is no doClick).
inline const char* kPageLinks = R"JS(
  for (const a of document.querySelectorAll('a[href]'))
    if (!a.getAttribute('href').startsWith('javascript:')) links.push(a.href);
  for (const d of document.querySelectorAll('[onclick]')) {
    const m = /^doClick\('([^']*)'\)$/.exec(d.getAttribute('onclick'));
    clicks.push(m ? m[1] : '?' + d.getAttribute('onclick'));
    if (m && !m[1].startsWith('javascript:') && m[1] != '#') links.push(new URL(m[1], location.href).href);
  }
)JS";

// Runs the commands in one browser, the folder `site` served as "{site}";
// work is a fresh folder for the profile and the files. One result per
// command.
inline QJsonArray RunCdp(const QJsonArray& commands, const std::string& work, const std::string& site)
{
    const std::string in = work + "commands.json", out = work + "result.json";
    WriteText(in, QJsonDocument(commands).toJson().toStdString());
    const std::string cmd = "QZ_CDP_PROFILE='" + work + "profile' /usr/bin/python3 '" + QZ_SOURCE_DIR +
                            "/tests/browser/cdp.py' '" + Chromium() + "' '" + in + "' '" + out + "' '" + site + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const QJsonArray result = QJsonDocument::fromJson(QByteArray::fromStdString(ReadText(out))).array();
    EXPECT_EQ(result.size(), commands.size());
    return result;
}

} // namespace qztest
