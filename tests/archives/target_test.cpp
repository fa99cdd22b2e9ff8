// The FTP target preview and the extension that follows the format.
#include "core/lang/mylang.h"
#include "editors/messages/ftptarget.h"
#include "platform/strings.h"

#include <gtest/gtest.h>

namespace {

// Compares FTP path building with tables of expected strings: FtpPreview turns a TFtpTarget into a
// path, while FtpExtension and ReplaceExtension give a name the ending of its format. The
// preview's moment is 25 January 2003, 09:34:27, which makes the expected strings constant. The
// picker test ties the shipped language file to FtpPreview, so a placeholder example changed on
// one side must be changed on the other.
TEST(FtpTarget, PreviewAtTheFixedMoment)
{
    struct Case {
        bool folders;
        const char* base;
        // Chooses the date folder: 0 gives 030125_09, 1 gives 030125, 2 gives 0301, 3 gives 03 and
        // 4 gives none.
        int kind;
        // Used when folders is false, and base is then ignored. In the row ending 6425, %w is 6
        // for Saturday, %W is 4 and %j is 25, unpadded; an unknown %q stays as typed.
        const char* file;
        const char* preview;
    } cases[] = {
        {true, "/data", 0, "", "/data/030125_09/log_030125-093427.csv"},
        {true, "/data/", 1, "", "/data/030125/log_030125-093427.csv"},
        {true, "data", 2, "", "data/0301/log_030125-093427.csv"},
        {true, "", 3, "", "03/log_030125-093427.csv"},
        {true, "", 0, "", "030125_09/log_030125-093427.csv"},
        {true, "x", 4, "", "x/log_030125-093427.csv"},
        {false, "ignored", 0, "/a/%Y%m%d.csv", "/a/20030125.csv"},
        {false, "", 0, "%d%d-%H%M%S-%y-%w%W%j", "2525-093427-03-6425"},
        {false, "", 0, "log%q%.txt", "log%q%.txt"},
    };
    for (const Case& c : cases) {
        qz::TFtpTarget t;
        t.dateFolders = c.folders;
        t.basePath = c.base;
        t.folderKind = c.kind;
        t.prefix = "log";
        t.postfix = ".csv";
        t.fileName = c.file;
        EXPECT_EQ(qz::FtpPreview(t), c.preview) << c.base << " " << c.file;
    }
}

// The placeholder picker's example of each placeholder is what the preview
// writes for it.
TEST(FtpTarget, PickerExamplesAreWhatThePreviewWrites)
{
    qz::TMyLang lang;
    lang.ReadFile(std::string(QZ_SOURCE_DIR) + "/dist/dat/lang.xml");
    const std::string items = lang.GetText("txtformat", "lng_ph_items");
    const std::vector<std::string> rows = qz::SplitTokens(items, '|');
    ASSERT_EQ(rows.size(), 10u) << items;
    for (const std::string& row : rows) {
        // The separator is the single byte 0xA7, so the text must be in a one-byte encoding; in
        // UTF-8 a stray lead byte would stay in the parts.
        const std::vector<std::string> parts = qz::SplitTokens(row, '\xA7');
        ASSERT_EQ(parts.size(), 3u) << row;
        qz::TFtpTarget t;
        t.fileName = parts[0];
        EXPECT_EQ(qz::FtpPreview(t), parts[2]) << parts[0] << " (" << parts[1] << ")";
    }
}

TEST(FtpTarget, ExtensionFollowsFormatAndCompression)
{
    EXPECT_EQ(qz::FtpExtension(0, false), ".html");
    EXPECT_EQ(qz::FtpExtension(3, false), ".html");
    EXPECT_EQ(qz::FtpExtension(1, false), ".csv");
    EXPECT_EQ(qz::FtpExtension(2, false), ".xml");
    EXPECT_EQ(qz::FtpExtension(7, false), "");
    EXPECT_EQ(qz::FtpExtension(1, true), ".zip");
    struct Case {
        const char* text;
        const char* after;
    } cases[] = {
        {"/arch.html", "/arch.csv"},
        {"_end", "_end.csv"},
        {"/v1.2/log", "/v1.2/log.csv"},
        {"c:\\v1.2\\log", "c:\\v1.2\\log.csv"},
        {"ftp.host:log", "ftp.host:log.csv"},
        {"a.b.xml", "a.b.csv"},
    };
    // Only a dot after the last slash, backslash or colon starts an extension, so /v1.2/log gains
    // .csv while a.b.xml loses just .xml.
    for (const Case& c : cases)
        EXPECT_EQ(qz::ReplaceExtension(c.text, ".csv"), c.after) << c.text;
    EXPECT_EQ(qz::ReplaceExtension("/arch.html", ""), "/arch");
}

} // namespace
