// transfer.dat, trans.log and the server's version file.
#include "compiler/transfer/transferfiles.h"
#include "platform/files.h"
#include "platform/protect.h"
#include "platform/strings.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qz::transfer;

namespace {

// Checks saving and loading of the transfer settings, trimming of the transfer log and the server
// version check, using real files in a temporary folder. Each test creates a Dir first, which
// points QZ_PROTECT_FOLDER at a path inside that folder before anything is saved or loaded. The
// tests then write a file, call the function and compare its result or the bytes on disk. dir must
// stay declared before path, because path is initialised from it.
struct Dir {
    QTemporaryDir dir;
    std::string path = dir.path().toStdString();
    Dir() { ::setenv("QZ_PROTECT_FOLDER", (path + "/key").c_str(), 1); }
};

TEST(TransferFiles, SettingsRoundTripWithProtectedPassword)
{
    Dir d;
    const std::string file = d.path + "/transfer.dat";
    TransferSettings s;
    s.user = "admin";
    s.comPort = "/dev/ttyUSB0";
    s.transferType = 1;
    s.portalName = "myserver";
    s.savePassword = true;
    // The value contains '=', which also separates key from value in the file, so a password cut
    // at such a character would fail the round trip.
    s.password = "s3cret=|x";
    s.usePortal = true;
    s.hideWarning = true;
    s.lastTry = "01.02.2025 10:00:00";
    s.lastTryType = "net";
    ASSERT_TRUE(SaveTransferSettings(file, s));
    const std::string text = *qz::ReadFile(file);
    EXPECT_EQ(text.find("s3cret"), std::string::npos); // never in clear text
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask keeps only the permission bits; 0600 lets the owner alone read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::vector<std::string> keys;
    for (const std::string& l : qz::SplitLines(text))
        if (!l.empty())
            keys.push_back(l.substr(0, l.find('=')));
    // Comparing whole vectors fixes the order and exact spelling of the keys, not just their
    // presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"last_success", "last_success_tpye", "last_try", "last_try_type", "user",
                                              "comport", "transfer-type", "qzportalname", "savepw", "pw", "useportal",
                                              "hidew"}));
    TransferSettings r = LoadTransferSettings(file);
    EXPECT_EQ(r.user, "admin");
    EXPECT_EQ(r.comPort, "/dev/ttyUSB0");
    EXPECT_EQ(r.transferType, 1);
    EXPECT_EQ(r.portalName, "myserver");
    EXPECT_TRUE(r.savePassword);
    EXPECT_EQ(r.password, "s3cret=|x");
    EXPECT_TRUE(r.usePortal);
    EXPECT_TRUE(r.hideWarning);

    // Not remembered: no password written, none restored.
    s.savePassword = false;
    // s still holds the password here, so the empty pw line shows that savePassword alone decides
    // whether it is written.
    ASSERT_TRUE(SaveTransferSettings(file, s));
    EXPECT_NE(qz::ReadFile(file)->find("pw=\r\n"), std::string::npos);
    EXPECT_EQ(LoadTransferSettings(file).password, "");
}

TEST(TransferFiles, OlderClearTextPasswordIsReadAndStoredProtected)
{
    Dir d;
    const std::string file = d.path + "/transfer.dat";
    // transfer-type is deliberately not a number; it must load as 0 without spoiling the other
    // keys.
    qz::WriteFileAtomic(file, "user=u\r\nsavepw=1\r\npw=plainold\r\ntransfer-type=x\r\n");
    TransferSettings s = LoadTransferSettings(file);
    EXPECT_EQ(s.password, "plainold");
    EXPECT_EQ(s.transferType, 0);
    ASSERT_TRUE(SaveTransferSettings(file, s));
    EXPECT_EQ(qz::ReadFile(file)->find("plainold"), std::string::npos);
    EXPECT_EQ(LoadTransferSettings(file).password, "plainold");
    // "savepw" 0: a stored value is not restored.
    qz::WriteFileAtomic(file, "savepw=0\r\npw=plainold\r\n");
    EXPECT_EQ(LoadTransferSettings(file).password, "");
    EXPECT_EQ(LoadTransferSettings(d.path + "/missing.dat").comPort, "1");
}

TEST(TransferFiles, LogKeepsTheLast50000Lines)
{
    Dir d;
    const std::string file = d.path + "/trans.log";
    std::vector<std::string> old;
    for (int i = 0; i < 49990; ++i)
        old.push_back("line " + std::to_string(i));
    qz::WriteFileAtomic(file, qz::JoinLines(old) + "\r\n");
    std::vector<std::string> report(15, "report");
    auto block = TransferLogBlock("01.02.2025 10:00:00", std::string(32, 'A'), report);
    // The 15 report lines gain four more, with an 80-character line at each end and the date
    // second.
    ASSERT_EQ(block.size(), 19u);
    EXPECT_EQ(block.front().size(), 80u);
    EXPECT_EQ(block.back().size(), 80u);
    EXPECT_EQ(block[1], "Date:01.02.2025 10:00:00");
    block.push_back("one more"); // 20 lines
    ASSERT_TRUE(AppendTransferLog(file, block));
    auto lines = qz::SplitLines(*qz::ReadFile(file));
    // The final line end can leave empty entries after splitting, which would distort the count.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    ASSERT_EQ(lines.size(), 50000u);
    EXPECT_EQ(lines.front(), "line 10");
    EXPECT_EQ(lines.back(), "one more");
}

TEST(TransferFiles, ServerVersion)
{
    Dir d;
    const std::string file = d.path + "/version.dat";
    // Blank lines after the number are ignored, but a second line with content makes the file
    // unreadable. Text that is no number counts as older.
    struct Case { const char* text; ServerVersion expected; } cases[] = {
        {"107", ServerVersion::Match},
        {"107\r\n\r\n\r\n", ServerVersion::Match},
        {"108\r\n", ServerVersion::Newer},
        {"106\r\n", ServerVersion::Older},
        {"abc\r\n", ServerVersion::Older},
        {"107\r\n2\r\n", ServerVersion::Unreadable},
        {"", ServerVersion::Unreadable},
    };
    for (const Case& c : cases) {
        qz::WriteFileAtomic(file, c.text);
        EXPECT_EQ(CheckServerVersion(file), c.expected) << c.text;
    }
    // An absent file has its own result, distinct from the empty file above.
    EXPECT_EQ(CheckServerVersion(d.path + "/none.dat"), ServerVersion::Missing);
}

} // namespace
