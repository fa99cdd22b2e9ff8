// The transfer dialog offscreen, against the loopback server, the portal and
// lrzsz behind the serial relay. The dialog's handlers are called directly;
// the warning window is answered by the scripted UI.
#include "compiler/transfer/formtransfer.h"
#include "compiler/transfer/formwarnung.h"
#include "core/app/qz2app.h"
#include "core/line/helpers.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "common/uicalls.h"
#include "platform/protect.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"
#include "platform/zip.h"
#include "transfer/peer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

using namespace qz;
using namespace qz::transfer;

namespace {

using Keys = std::vector<std::string>;
// Log keys of a network run that went through; the part after the colon is the argument of the
// text. The result of the version check is not included, so the tests append it with Concat.
const Keys kNetOk{"msg_net_connect:127.0.0.1", "msg_net_open", "msg_net_close", "msg_net_success"};

// Steady clock, so a change of the system time cannot bend a time limit. The value has no meaning
// by itself, just the difference of two.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The first list is taken by value, so kNetOk can be passed again and again without growing.
Keys Concat(Keys a, const Keys& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Fields(std::vector<std::pair<int, std::string>> set, int count)
{
    std::vector<std::string> f(static_cast<size_t>(count), "0");
    for (auto& [n, v] : set)
        f[static_cast<size_t>(n - 1)] = v;
    std::string s;
    for (size_t i = 0; i < f.size(); ++i)
        s += (i ? "|" : "") + f[i];
    return s;
}

// Gives each test a temporary program folder with a small project, two users and the files a
// package is built from. Open makes the dialog, the test calls its handlers, and the outcome is
// read from the logged keys, the calls recorded by ui, and the files under store, tsrc, trecv and
// proj/demo. Destroying the dialog writes transfer.dat, so the moment at which form is reset
// matters in many tests.
class TransferDialog : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // Initialised from tmp, so it has to stay declared after it; members are built in the order of
    // their declaration.
    std::string root = tmp.path().toStdString() + "/";
    ScriptedUi ui;
    std::unique_ptr<UiScope> scope;
    std::unique_ptr<TFTransfer> form;

    void SetUp() override
    {
        // The language file is read once per process; the later tests use the texts already
        // loaded.
        static bool lang = false;
        if (!lang) {
            App().Lang.ReadFile(std::string(QZ_SOURCE_DIR) + "/dist/dat/lang.xml");
            lang = true;
        }
        SetProgramFolder(root);
        MakeFolders(root + "proj/demo");
        MakeFolders(root + "tdaten/dat/sub");
        MakeFolders(root + "store");
        WriteFileAtomic(root + "tdaten/stamm.dat", "# stamm-datei\r\n10001|1\r\n");
        WriteFileAtomic(root + "tdaten/dat/sub/a.txt", "resource");
        WriteFileAtomic(root + "tdaten/dat/b.png", "PNGDATA");
        WriteFileAtomic(root + "tdaten/delrem.bef", "delrem");
        Project().Reset();
        // The folder of this file name is where the dialog keeps transfer.dat and trans.log, so it
        // has to exist before a run.
        Project().FileName = root + "proj/demo/demo.qz3";
        Project().Identity = "0123456789ABCDEF0123456789ABCDEF";
        SetNet("127.0.0.1", "1", 0);
        // The name offered to the user is the part behind the backslash, here admin. The viewer
        // has field 7 set instead of 16 and turns up in the debug download alone, which is why
        // SetupFromTheProject finds one user in mode 1 and two in mode 2.
        Project().AddLine(Fields({{1, "13001"}, {4, "GRP\\admin"}, {16, "1"}}, 20), false);
        Project().AddLine(Fields({{1, "13001"}, {4, "viewer"}, {7, "1"}}, 20), false);
        scope = std::make_unique<UiScope>(ui);
        // The warning window: Yes.
        ui.onModal = [](QDialog& d) {
            // A dialog without this button is not clicked and ends with the result it already has.
            // Tests that need another answer replace the script.
            if (auto* b = d.findChild<QPushButton*>("btnYes"))
                b->click();
            return d.result();
        };
    }
    void TearDown() override
    {
        // The dialog goes first, because its destructor still writes the settings next to the
        // project file and so needs the project and its folder. The UI scope and the project
        // follow.
        form.reset();
        scope.reset();
        Project().Reset();
        // The temporary folder disappears with the fixture, so the global program folder must not
        // keep pointing to it.
        SetProgramFolder(QZ_APP_DIR "/");
    }
    // Replaces the whole network line: address in field 3, network type in field 5, port in field
    // 33. The dialog takes its texts and warnings from it, so call this before the dialog is made.
    void SetNet(const std::string& address, const std::string& port, int type)
    {
        Project().SetSettingsLine(10006, Fields({{1, "10006"}, {3, address}, {5, std::to_string(type)}, {33, port}}, 34));
    }
    // Returns a reference to the dialog held by form. The next call destroys that dialog, so a
    // reference from an earlier call must not be used afterwards.
    TFTransfer& Open(int mode, int port, int scan = 1)
    {
        // The old dialog has to be gone before the new one is built, since its destructor writes
        // the transfer.dat that the new one reads. The assignment below would by itself build the
        // new one first.
        form.reset();
        SetNet("127.0.0.1", std::to_string(port), 0);
        form = std::make_unique<TFTransfer>();
        // Short limits, so that the scenarios in which the server does not answer end quickly.
        form->netTimeouts.receiveMs = 700;
        form->netTimeouts.ackMs = 700;
        form->netTimeouts.connectMs = 2000;
        form->netReplyTimeoutMs = 2000;
        form->Setup(mode, scan);
        // Entered after Setup, because loading the project and the stored settings fills these two
        // fields itself.
        form->dfUser->setEditText("admin");
        form->dfPassword->setText("secret");
        // Looked at as shown: a panel's visibility means nothing otherwise.
        form->show();
        return *form;
    }
    // Names of the files in the package the server stored. Folder entries are left out and the
    // order does not count.
    std::set<std::string> Received() const
    {
        std::set<std::string> names;
        for (const ZipEntryInfo& e : ListZip(root + "store/received.zip").entries)
            if (!e.isDirectory)
                names.insert(e.name);
        return names;
    }
    // Counts the message boxes with the text of this key. The comparison is by wording, because
    // the scripted UI records the text and not the key.
    int Messages(const std::string& key) const
    {
        int n = 0;
        for (const auto& c : ui.calls)
            n += c.what == "message" && c.text == App().GetTextByKey(key);
        return n;
    }
};

TEST_F(TransferDialog, SetupFromTheProject)
{
    // This line supplies the remote address; the dialog then shows port 80 with it.
    Project().AddLine(Fields({{1, "10040"}, {5, "10.0.0.9"}}, 6), false);
    SetNet("192.168.0.5", "8080", 3);
    TFTransfer f;
    f.Setup(1, 0);
    EXPECT_EQ(FromQ(f.windowTitle()), App().GetText("transfer", "wincaption1") + " " + App().GetText("transfer", "msg_scan"));
    EXPECT_EQ(FromQ(f.rbLocalQzIP->text()), App().GetTextFmt("transfer", "rbLocalQzIP", "192.168.0.5", "8080"));
    EXPECT_EQ(FromQ(f.rbRemoteQzIP->text()), App().GetTextFmt("transfer", "rbRemoteQzIP", "10.0.0.9", "80"));
    EXPECT_EQ(f.editQzPort2->text(), "8080");
    EXPECT_EQ(f.dfUser->count(), 1);
    EXPECT_EQ(f.dfUser->itemText(0), "admin");
    // Visibility is tested on a window that is really up, since children of a hidden one count as
    // invisible.
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_TRUE(f.gbData->isVisible());
    EXPECT_FALSE(f.gbDebug->isVisible());
    EXPECT_TRUE(f.pcData->isTabVisible(1));
    EXPECT_TRUE(f.rbLocalQzIP->isChecked());
    // The typed host belongs to a choice of its own, so it stays locked both for the local address
    // and for the portal.
    EXPECT_FALSE(f.dfHost->isEnabled());
    f.rbQzPortal->setChecked(true);
    EXPECT_TRUE(f.editQzName->isEnabled());
    EXPECT_FALSE(f.dfHost->isEnabled());

    TFTransfer d;
    d.Setup(2, 1);
    EXPECT_EQ(FromQ(d.windowTitle()), App().GetText("transfer", "wincaption2"));
    EXPECT_EQ(d.dfUser->count(), 2); // list access counts in the debug download
    // The debug download hides the second page, the serial one.
    EXPECT_FALSE(d.pcData->isTabVisible(1));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_TRUE(d.gbDebug->isVisible());
    EXPECT_FALSE(d.gbData->isVisible());
}

// Mode 1 over the network against each server scenario that matters.
TEST_F(TransferDialog, ProjectDataServerScenarios)
{
    // A version that differs is still a finished transfer: all network keys appear, and the
    // version error follows with a message box. An unknown user, a wrong password and a bad reply
    // signature end in the same key, err_net_auth, while a reply that does not come gives
    // err_net_noup.
    struct Case {
        std::string scenario;
        std::string password;
        Keys keys;
        const char* message; // shown after the run, or nullptr
    } cases[] = {
        {"success", "secret", Concat(kNetOk, {"msg_ver_ok"}), nullptr},
        {"split_ack", "secret", Concat(kNetOk, {"msg_ver_ok"}), nullptr},
        {"version106", "secret", Concat(kNetOk, {"msg_ver_err0"}), "transfer.msg_ver_err2"},
        {"unknown_user", "secret", {"msg_net_connect:127.0.0.1", "msg_net_open", "msg_net_close", "err_net_auth"}, nullptr},
        {"success", "wrong", {"msg_net_connect:127.0.0.1", "msg_net_open", "msg_net_close", "err_net_auth"}, nullptr},
        {"bad_reply_sig", "secret", {"msg_net_connect:127.0.0.1", "msg_net_open", "msg_net_close", "err_net_auth"}, nullptr},
        {"silent_reply", "secret", {"msg_net_connect:127.0.0.1", "msg_net_open", "msg_net_close", "err_net_noup"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario + "/" + c.password);
        // Both files are removed up front, so finding one afterwards proves that this run wrote
        // it.
        std::remove((root + "store/received.zip").c_str());
        std::remove((root + "proj/demo/trans.log").c_str());
        // Started anew for each case, with the scenario as argument and a port of its own; it ends
        // with the loop pass.
        qztest::PeerProcess server("transfer_server.py", {"--scenario", c.scenario, "--store", root + "store"});
        ASSERT_GT(server.port, 0);
        ui.calls.clear();
        TFTransfer& f = Open(1, server.port);
        // Replaces the password Open has entered, so this has to come after Open.
        f.dfPassword->setText(QString::fromStdString(c.password));
        f.btnStartClick();
        EXPECT_EQ(f.LoggedKeys(), c.keys);
        EXPECT_EQ(f.lbLog->count(), static_cast<int>(c.keys.size()));
        EXPECT_TRUE(f.btnStart->isEnabled());
        EXPECT_FALSE(f.btnStop->isEnabled());
        EXPECT_EQ(ui.CountCalls("modal"), 1); // the warning
        // Told from the number of keys: four from kNetOk plus one from the version check make 5,
        // while the refused runs log 4. A new failing case with five keys would be taken for a
        // success here.
        const bool ok = c.keys.size() == 5;
        EXPECT_EQ(f.SuccessCount(), ok ? 1 : 0);
        // The status panel stays visible after a finished run and is hidden again after a refused
        // one.
        EXPECT_EQ(f.pnNetStatus->isVisible(), ok);
        if (c.message) {
            EXPECT_EQ(Messages(c.message), 1);
        }
        const auto log = ReadFile(root + "proj/demo/trans.log");
        // The protocol file is written for finished transfers only, a wrong version included.
        EXPECT_EQ(log.has_value(), ok);
        if (ok) {
            // Progress: the body total first, then grown by the reply.
            const int64_t package = static_cast<int64_t>(ReadFile(root + "tsrc/qzup.zip")->size());
            // Strictly greater, because the total shown at the end has to include bytes of the
            // reply on top of what was sent.
            EXPECT_GT(f.lblSize->text().toLongLong(), package + 36);
            EXPECT_EQ(f.lblTransmit->text(), f.lblSize->text());
            EXPECT_EQ(f.pbNet->value(), f.pbNet->maximum());
            // The default choice sends the project data without the files of the dat folder.
            EXPECT_EQ(Received(), (std::set<std::string>{"version.dat", "stamm.dat"}));
            EXPECT_TRUE(StartsWith(*log, "START" + std::string(75, '=') + "\r\nDate:"));
            // The key is the identity set in SetUp, and the server's report has to stand in full
            // between it and the end mark.
            EXPECT_NE(log->find("Key:0123456789ABCDEF0123456789ABCDEF\r\nServer report\r\nall records read\r\nENDE"),
                      std::string::npos);
            // The log row: time, " - ", the text.
            const std::string row = FromQ(f.lbLog->item(3)->text());
            // The time takes the first 8 characters. Row 3 is the fourth key, msg_net_success.
            EXPECT_EQ(row.substr(8), " - " + App().GetText("transfer", "msg_net_success"));
        }
        if (c.password == "wrong") {
            EXPECT_TRUE(FileExists(root + "store/rejected"));
        }
    }
}

TEST_F(TransferDialog, PortalRouteAndInputChecks)
{
    qztest::PeerProcess server("transfer_server.py", {"--store", root + "store"});
    qztest::PeerProcess portal("portal.py", {"--answer", "good=url=http://127.0.0.1/start\\n"});
    ASSERT_GT(portal.port, 0);
    // The project's own address gets port 1, so a run that ignored the portal would not reach the
    // server.
    TFTransfer& f = Open(1, 1);
    f.rbQzPortal->setChecked(true);
    f.editQzPortal->setText("127.0.0.1");
    f.editQzName->setText("good");
    // The portal's answer names a host; the port to use with it comes from this field.
    f.editQzPort2->setText(QString::number(server.port));
    f.portalHttpPort = portal.port;
    f.btnStartClick();
    EXPECT_EQ(f.LoggedKeys(), Concat(Concat({"msg_net_portal"}, kNetOk), {"msg_ver_ok"}));

    // Second run in the same opening: the resend question, answered No.
    ui.messageAnswers = {MsgResult::No};
    f.btnStartClick();
    EXPECT_EQ(Messages("transfer.msg_resend"), 1);
    // Answering No stops the second run before it transfers, so the count stays at 1.
    EXPECT_EQ(f.SuccessCount(), 1);

    // The server works and the rest of the input is valid, so each refusal comes from the one
    // change. 70000 is above 65535, the highest port, and is noticed after the connect key has
    // been logged; the other two stop before it.
    struct Case {
        const char* name;
        std::function<void(TFTransfer&)> change;
        Keys keys;
    } cases[] = {
        {"no password", [](TFTransfer& t) { t.dfPassword->clear(); }, {"err_nopw"}},
        {"remote without line", [](TFTransfer& t) { t.rbRemoteQzIP->setChecked(true); }, {"err_ip_port"}},
        {"typed port too big", [](TFTransfer& t) {
             t.rbQzIP->setChecked(true);
             t.dfHost->setText("127.0.0.1");
             t.editQzPort->setText("70000");
         }, {"msg_net_connect:127.0.0.1", "err_system:port 70000 out of range"}},
    };
    for (const Case& c : cases) {
        // This destroys the dialog f refers to, so f is not to be used from here on.
        TFTransfer& t = Open(1, server.port);
        c.change(t);
        t.btnStartClick();
        EXPECT_EQ(t.LoggedKeys(), c.keys) << c.name;
        EXPECT_TRUE(t.btnStart->isEnabled()) << c.name;
        EXPECT_FALSE(t.pnNetStatus->isVisible()) << c.name;
    }
}

// What each mode puts into the package, and what it does with the reply.
TEST_F(TransferDialog, ModesPackAndSave)
{
    qztest::PeerProcess server("transfer_server.py", {"--store", root + "store"});
    MakeFolders(root + "out");
    // A remanent file with valid framing. It serves as the upload below and later as the good
    // download.
    WriteFramedMD5File(root + "out/remup.dat", "block one", "block two");
    // prepare runs on the opened dialog and sets what the mode needs. version.dat is in the
    // package in all modes. In mode 3 the data coming back is damaged, which is logged ahead of
    // the version result and does not stop the run.
    struct Case {
        const char* name;
        int mode;
        std::function<void(TFTransfer&)> prepare;
        std::set<std::string> sent;
        Keys tail; // after the network keys
    } cases[] = {
        {"all data", 1, [](TFTransfer& t) { t.rbAll->setChecked(true); },
         {"version.dat", "stamm.dat", "dat/sub/a.txt", "dat/b.png"}, {"msg_ver_ok"}},
        {"nothing, no reset.bef, delete memory", 1, [](TFTransfer& t) {
             t.rbNothing->setChecked(true);
             t.cbDelMem->setChecked(true);
         }, {"version.dat", "delrem.bef"}, {"msg_ver_ok"}},
        {"debug page", 2, [this](TFTransfer& t) { t.editDebugFile->setText(ToQ(root + "out/debug.html")); },
         {"version.dat"}, {"msg_ver_ok"}},
        {"remanent download, damaged", 3, [this](TFTransfer& t) { t.editRemDownFile->setText(ToQ(root + "out/rem.dat")); },
         {"version.dat"}, {"msg_corruptfile2", "msg_ver_ok"}},
        {"remanent upload", 4, [this](TFTransfer& t) { t.editRemUpFile->setText(ToQ(root + "out/remup.dat")); },
         {"version.dat", "rem.dat"}, {"msg_ver_ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise Received could read the package of the case before.
        std::remove((root + "store/received.zip").c_str());
        ui.calls.clear();
        TFTransfer& f = Open(c.mode, server.port);
        c.prepare(f);
        f.btnStartClick();
        EXPECT_EQ(f.LoggedKeys(), Concat(kNetOk, c.tail));
        EXPECT_EQ(Received(), c.sent);
        // Mode 1 and mode 4 ask first; the others run at once.
        EXPECT_EQ(ui.CountCalls("modal"), c.mode == 1 || c.mode == 4 ? 1 : 0);
        // The flag turns false through a damaged download, so modes that fetch no remanent data
        // leave it true.
        EXPECT_EQ(f.RemanentFileValid(), c.mode != 3);
    }
    EXPECT_EQ(ReadFile(root + "out/debug.html").value_or(""), "<html>debug</html>");
    // Damaged data must not reach the file the user chose.
    EXPECT_FALSE(FileExists(root + "out/rem.dat"));
    // Compared byte for byte: the upload goes into the package as it is, under the fixed name
    // rem.dat.
    EXPECT_EQ(*ReadZipEntry(root + "store/received.zip", "rem.dat"), *ReadFile(root + "out/remup.dat"));
    // Stored extensions, owner-only package that does not hold itself.
    {
        TFTransfer& f = Open(1, server.port);
        f.rbAll->setChecked(true);
        f.btnStartClick();
        for (const ZipEntryInfo& e : ListZip(root + "tsrc/qzup.zip").entries) {
            EXPECT_NE(e.name, "qzup.zip");
            if (e.name == "dat/b.png") {
                // Method 0 is the ZIP format's plain storing, without compression.
                EXPECT_EQ(e.method, 0);
            }
        }
        struct stat st {};
        ASSERT_EQ(::stat((root + "tsrc/qzup.zip").c_str(), &st), 0);
        // The mask leaves the permission bits: read and write for the owner, nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }

    // Input checks of the modes.
    for (int mode : {2, 3, 4}) {
        // Without a file name the three modes stop with the same key, before any network key is
        // logged.
        TFTransfer& f = Open(mode, server.port);
        f.btnStartClick();
        EXPECT_EQ(f.LoggedKeys(), Keys{"msg_no_remfile"}) << mode;
        EXPECT_TRUE(f.btnStart->isEnabled());
    }
    // A valid remanent download is copied; a damaged upload file is refused.
    TFTransfer& f = Open(3, server.port);
    f.editRemDownFile->setText(ToQ(root + "out/rem2.dat"));
    // Called directly with a local file, so the copy is tested without a transfer.
    f.SaveRemanentDownload(root + "out/remup.dat");
    EXPECT_TRUE(f.RemanentFileValid());
    EXPECT_EQ(ReadFile(root + "out/rem2.dat"), ReadFile(root + "out/remup.dat"));
    WriteFileAtomic(root + "out/bad.dat", "not framed");
    // One answer for each click of the file button, the damaged file first.
    ui.fileAnswers = {root + "out/bad.dat", root + "out/remup.dat"};
    f.btnRemUpFileClick();
    // A refused file does not stay in the field, so a later start could not send it.
    EXPECT_TRUE(f.editRemUpFile->text().isEmpty());
    EXPECT_EQ(f.LoggedKeys(), Keys{"msg_corruptfile1"});
    f.btnRemUpFileClick();
    EXPECT_EQ(FromQ(f.editRemUpFile->text()), root + "out/remup.dat");
}

TEST_F(TransferDialog, ServerVersionFile)
{
    // Expects 107. A higher number gives msg_ver_err1, a lower one msg_ver_err2, and no file at
    // all msg_ver_err3. Empty lines at the end are ignored: "107", "", "" still counts as one
    // line. The optional keeps a missing file apart from an empty one, which logs nothing.
    struct Case {
        const char* name;
        std::optional<std::string> content;
        Keys keys;
        const char* message;
    } cases[] = {
        {"107", "107\r\n", {"msg_ver_ok"}, nullptr},
        {"107 and empty lines", "107\r\n\r\n\r\n", {"msg_ver_ok"}, nullptr},
        {"108", "108", {"msg_ver_err0"}, "transfer.msg_ver_err1"},
        {"106", "106\r\n", {"msg_ver_err0"}, "transfer.msg_ver_err2"},
        // Another number of lines than one is not reported at all.
        {"two lines", "107\r\n108\r\n", {}, nullptr},
        {"two lines, first matching", "107\r\n107\r\n", {}, nullptr},
        {"empty", "", {}, nullptr},
        {"missing", std::nullopt, {"msg_ver_err3"}, "transfer.msg_ver_err3"},
    };
    MakeFolders(root + "trecv");
    for (const Case& c : cases) {
        ui.calls.clear();
        // The file of the case before would otherwise hide the missing-file case.
        std::remove((root + "trecv/version.dat").c_str());
        if (c.content)
            WriteFileAtomic(root + "trecv/version.dat", *c.content);
        TFTransfer& f = Open(1, 1);
        // Does the work that follows a transfer on the files in trecv, so no connection is made
        // and port 1 is never used.
        f.FinishTransfer();
        EXPECT_EQ(f.LoggedKeys(), c.keys) << c.name;
        EXPECT_EQ(ui.CountCalls("message"), c.message ? 1 : 0) << c.name;
        if (c.message) {
            EXPECT_EQ(Messages(c.message), 1) << c.name;
        }
    }
    // The server's report of too little remanent memory, after a damaged download.
    WriteFileAtomic(root + "trecv/version.dat", "107\r\n");
    WriteFileAtomic(root + "trecv/prot.dat", "x\r\nRem Hauptspeicher zu klein : 12\r\n");
    WriteFileAtomic(root + "trecv/rem.dat", "damaged");
    TFTransfer& f = Open(3, 1);
    // Has to run before FinishTransfer, which logs the version result and then the memory report;
    // the expected order of keys depends on it.
    f.SaveRemanentDownload(root + "trecv/rem.dat");
    f.FinishTransfer();
    EXPECT_EQ(f.LoggedKeys(), (Keys{"msg_corruptfile2", "msg_ver_ok", "msg_mem_low"}));
}

TEST_F(TransferDialog, WarningNeverAgainAndCostTexts)
{
    // Never again, answered No: this run stops, the next one starts at once.
    ui.onModal = [](QDialog& d) {
        d.findChild<QCheckBox*>("cbNeverAgain")->setChecked(true);
        d.findChild<QPushButton*>("btnNo")->click();
        return d.result();
    };
    TFTransfer& f = Open(1, 1);
    // With no password, a run that gets past the warning ends at once with err_nopw, which tells
    // it apart from one the warning stopped.
    f.dfPassword->clear();
    f.btnStartClick();
    EXPECT_TRUE(f.LoggedKeys().empty());
    EXPECT_TRUE(f.NeverAgain());
    f.btnStartClick();
    // Still one window after two starts: the second did not ask, although the first was answered
    // No.
    EXPECT_EQ(ui.CountCalls("modal"), 1);
    EXPECT_EQ(f.LoggedKeys(), Keys{"err_nopw"});
    form.reset(); // stores hidew=1
    EXPECT_NE(ReadFile(root + "proj/demo/transfer.dat")->find("hidew=1"), std::string::npos);
    // A fresh dialog knows the choice straight from its constructor, without Setup.
    EXPECT_TRUE(TFTransfer().NeverAgain());
    // Turns the warning on again for the cases below, which read its text.
    WriteFileAtomic(root + "proj/demo/transfer.dat", "hidew=0\r\n");

    // The warning texts by page and network type.
    std::string shown;
    // The script notes the text and returns without pressing Yes, so the run goes no further.
    ui.onModal = [&](QDialog& d) {
        shown = FromQ(d.findChild<QPlainTextEdit*>("Memo1")->toPlainText());
        return 0;
    };
    const std::string warn = App().GetText("transfer", "msg_warn");
    const std::string cost = App().GetText("transfer", "msg_warn_cost");
    const std::string cost2 = App().GetText("transfer", "msg_warn_cost2");
    // Page 0 is the network, page 1 the serial port. The general warning appears on the network
    // page; the cost text depends on the network type and can follow it or stand alone. With type
    // 0 on page 1 there is nothing to warn of, so no window opens and the run goes on to the port
    // check.
    struct Case {
        int type;
        int page;
        std::string expected;
    } cases[] = {
        {0, 0, "*** " + warn},
        {1, 0, "*** " + warn + "\n\n*** " + cost2},
        {4, 0, "*** " + warn + "\n\n*** " + cost},
        {6, 1, "*** " + cost},
        {0, 1, ""},
    };
    for (const Case& c : cases) {
        shown.clear();
        ui.calls.clear();
        // The old dialog writes its settings now, before the next one reads them.
        form.reset();
        SetNet("127.0.0.1", "1", c.type);
        form = std::make_unique<TFTransfer>();
        form->Setup(1, 1);
        form->pcData->setCurrentIndex(c.page);
        form->cbComPort->setEditText("+3"); // a COM run ends at once
        form->dfPassword->clear();
        form->btnStartClick();
        EXPECT_EQ(shown, c.expected) << c.type << "/" << c.page;
        EXPECT_EQ(ui.CountCalls("modal"), c.expected.empty() ? 0 : 1);
        if (c.expected.empty()) {
            EXPECT_EQ(form->LoggedKeys(), Keys{"err_com_port"});
        }
    }
}

// A remembered password that does not decrypt here (key lost, another user)
// leaves the field empty with one message naming the cause, never the cipher
// text; a clear password of an older file is still taken.
TEST_F(TransferDialog, ARememberedPasswordThatCannotBeReadHereIsAskedForAgain)
{
    const char* before = std::getenv("QZ_PROTECT_FOLDER");
    // Copied at once, because setenv may invalidate the pointer from getenv. After this, the
    // pointer serves just to tell whether the variable was set.
    const std::string saved = before ? before : "";
    setenv("QZ_PROTECT_FOLDER", (root + "key").c_str(), 1);
    const std::string path = root + "proj/demo/transfer.dat";
    // Protected with the key in the test's own folder, so the variable must be set before this
    // call. The bytes are Windows-1252: F6 is the o umlaut and 80 the euro sign, which the
    // expected text has as U+20AC.
    const std::string line = *ProtectText("Kennw\xF6rt \x80");
    struct Case {
        const char* name;
        std::string pw;
        bool dropKey;
        QString shown;
        bool unreadable; // one message, no password
    } cases[] = {
        {"clear, older file", "Gr\xFC\xDF \x80", false, QString::fromUtf8("Gr\u00fc\u00df \u20ac"), false},
        {"protected", line, false, QString::fromUtf8("Kennw\u00f6rt \u20ac"), false},
        {"protected, key gone", line, true, QString(), true},
    };
    for (const Case& c : cases) {
        // Removing the key affects all later cases too, so the one that needs it gone stands last.
        if (c.dropKey)
            std::filesystem::remove_all(root + "key");
        // savepw=1 is needed, as the password is ignored without it.
        WriteFileAtomic(path, "user=admin\r\nsavepw=1\r\npw=" + c.pw + "\r\n");
        ui.calls.clear();
        TFTransfer f;
        f.Setup(1, 1);
        EXPECT_EQ(f.dfPassword->text(), c.shown) << c.name;
        // The user name is still taken over when the password is unreadable, so just the password
        // has to be typed again.
        EXPECT_EQ(f.dfUser->currentText(), "admin") << c.name;
        const std::vector<std::string> none;
        EXPECT_EQ(qztest::MessagesShown(ui), c.unreadable ? qztest::kUnreadablePasswordMessage : none) << c.name;
    }
    // Later tests in the same process must not look for the key in a folder that is about to
    // vanish. A variable that was not set is removed rather than set to empty.
    if (before)
        setenv("QZ_PROTECT_FOLDER", saved.c_str(), 1);
    else
        unsetenv("QZ_PROTECT_FOLDER");
}

TEST_F(TransferDialog, SettingsRoundTrip)
{
    const std::string path = root + "proj/demo/transfer.dat";
    {
        // The inner block ends the dialog's life, and that is what writes the file read below.
        TFTransfer f;
        f.Setup(1, 1);
        f.dfUser->setEditText("admin");
        // E4 is the a umlaut in Windows-1252. It has to come back as the same character, checked
        // further down by its UTF-8 bytes C3 A4.
        f.dfPassword->setText(ToQ("s3cret\xe4"));
        f.cbSavePW->setChecked(true);
        f.rbQzPortal->setChecked(true);
        f.editQzName->setText("srv");
        f.pcData->setCurrentIndex(1);
        f.cbComPort->setEditText("/dev/ttyUSB0");
    }
    const std::string text = *ReadFile(path);
    const std::vector<std::string> lines = SplitLines(text);
    std::vector<std::string> keys;
    for (const std::string& l : lines)
        if (!l.empty())
            keys.push_back(l.substr(0, l.find('=')));
    // Fixes the keys and their order. They are names in a stored file and have to match letter for
    // letter, last_success_tpye included.
    EXPECT_EQ(keys, (std::vector<std::string>{"last_success", "last_success_tpye", "last_try", "last_try_type", "user",
                                              "comport", "transfer-type", "qzportalname", "savepw", "pw", "useportal",
                                              "hidew"}));
    // No run has taken place yet, so the fields about tries and successes are there but empty.
    EXPECT_NE(text.find("last_success=\r\n"), std::string::npos);
    EXPECT_NE(text.find("last_try_type=\r\n"), std::string::npos);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The file can hold a password, and its permissions are limited to the owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        TFTransfer f;
        f.Setup(1, 1);
        EXPECT_EQ(f.dfUser->currentText(), "admin");
        EXPECT_EQ(f.dfPassword->text(), QString::fromUtf8("s3cret\xc3\xa4"));
        EXPECT_TRUE(f.cbSavePW->isChecked());
        EXPECT_TRUE(f.rbQzPortal->isChecked());
        EXPECT_EQ(f.editQzName->text(), "srv");
        EXPECT_EQ(f.pcData->currentIndex(), 1);
        EXPECT_EQ(f.cbComPort->currentText(), "/dev/ttyUSB0");
        // Takes effect when the dialog closes: the password is wiped from the file, not merely
        // marked as unused.
        f.cbSavePW->setChecked(false);
    }
    EXPECT_NE(ReadFile(path)->find("savepw=0\r\npw=\r\n"), std::string::npos);
    // "savepw" 0 leaves the password field empty even with a "pw" value.
    WriteFileAtomic(path, "savepw=0\r\npw=plain\r\n");
    EXPECT_TRUE(TFTransfer().dfPassword->text().isEmpty());
    // An older clear-text password is taken and stored protected.
    WriteFileAtomic(path, "savepw=1\r\npw=plain\r\n");
    {
        TFTransfer f;
        EXPECT_EQ(f.dfPassword->text(), "plain");
    }
    // Closing the dialog has rewritten the file, so the clear text is gone without the user doing
    // anything.
    EXPECT_EQ(ReadFile(path)->find("plain"), std::string::npos);

    // After a run: the try is recorded.
    {
        TFTransfer& f = Open(1, 1);
        // The run fails for lack of a password, yet it counts as a try; last_success has to stay
        // empty.
        f.dfPassword->clear();
        f.btnStartClick();
        form.reset();
    }
    const std::string after = *ReadFile(path);
    EXPECT_NE(after.find("last_try_type=net\r\n"), std::string::npos);
    EXPECT_EQ(after.find("last_try=\r\n"), std::string::npos);
    EXPECT_NE(after.find("last_success=\r\n"), std::string::npos);
}

// --- the serial leg through the dialog ----------------------------------------------

struct SerialFixture {
    // Shortens the waits of the serial run. Call it between Open and btnStartClick, as the tests
    // here do, since Open makes a dialog with the default times.
    static void Shorten(TFTransfer& f)
    {
        f.serialTimings.uploadDelayMs = 200;
        f.serialTimings.downloadDelayMs = 300;
        f.serialTimings.zmodemRetryMs = 3000;
        f.serialTimings.xmodemBlockWaitMs = 1000;
        f.serialTimings.xmodemStartRetryMs = 1000;
        f.serialTimings.xmodemTimeoutMs = 20000;
    }
    // Ticks the run until it ends, stopWhen holds, or the time is up.
    static bool Drive(TFTransfer& f, int limitMs, const std::function<bool()>& stopWhen = {})
    {
        const int64_t end = NowMs() + limitMs;
        while (f.SerialRunning() && NowMs() < end) {
            // The test drives the run by hand; the condition is looked at after each tick, so it
            // sees the progress of that tick.
            f.SerialTick();
            if (stopWhen && stopWhen())
                return true;
        }
        return false;
    }
};

TEST_F(TransferDialog, SerialRunAgainstLrzsz)
{
    MakeFolders(root + "work");
    {
        // The reply the relay will send back. Commit finishes the archive, so it must happen
        // before the relay is started with the file.
        ZipWriter w(root + "reply.zip");
        w.AddData("version.dat", "107\r\n");
        w.AddData("prot.dat", "serial report\r\n");
        w.Commit();
    }
    qztest::PeerProcess relay("serial_relay.py", {"--work", root + "work", "--send", root + "reply.zip", "--limit", "40"});
    ASSERT_FALSE(relay.link.empty());
    TFTransfer& f = Open(1, 1);
    SerialFixture::Shorten(f);
    // The current page decides which way the run goes; page 1 is the serial one.
    f.pcData->setCurrentIndex(1);
    f.cbComPort->setEditText(ToQ(relay.link));
    // Returns while the run is still going, unlike a network start. That is why the button states
    // of a running transfer can be checked here, before Drive.
    f.btnStartClick();
    EXPECT_FALSE(f.btnStart->isEnabled());
    EXPECT_TRUE(f.btnStop->isEnabled());
    EXPECT_TRUE(f.pnComStatus->isVisible());
    SerialFixture::Drive(f, 60000);
    EXPECT_FALSE(f.SerialRunning());
    EXPECT_EQ(f.LoggedKeys(), (Keys{"msg_com_wait", "msg_com_open", "msg_com_close", "msg_com_success", "msg_ver_ok"}));
    EXPECT_EQ(f.SuccessCount(), 1);
    EXPECT_TRUE(f.btnStart->isEnabled());
    // What arrived at the other end must be the package byte for byte. The comparison sits inside
    // EXPECT_TRUE, so a mismatch does not print both archives.
    EXPECT_TRUE(ReadFile(root + "work/qzup.zip") == ReadFile(root + "tsrc/qzup.zip"));
    EXPECT_NE(ReadFile(root + "proj/demo/trans.log").value_or("").find("serial report"), std::string::npos);
    // Writes transfer.dat. For a serial run the type is "com" followed directly by the name of the
    // port.
    form.reset();
    EXPECT_NE(ReadFile(root + "proj/demo/transfer.dat")->find("last_success_tpye=com" + relay.link), std::string::npos);
}

TEST_F(TransferDialog, StopAndCloseInTheMiddle)
{
    // A large upload, stopped by the Stop button while ZModem runs.
    MakeFolders(root + "work");
    std::string big;
    uint32_t x = 1;
    // 4 << 20 is 4194304 bytes from a fixed-seed generator, the same in every run. Such data
    // hardly compresses, so the package stays large enough for the upload to be caught in the
    // middle. The 32-bit arithmetic wraps by design, and bits 23 to 30 of each value make the
    // byte; the first is 0x83.
    for (int i = 0; i < (4 << 20); ++i) {
        x = x * 1103515245 + 12345;
        big.push_back(static_cast<char>(x >> 23));
    }
    WriteFileAtomic(root + "tdaten/stamm.dat", big);
    {
        qztest::PeerProcess relay("serial_relay.py", {"--work", root + "work", "--legs", "handshake,up", "--limit", "30"});
        TFTransfer& f = Open(1, 1);
        SerialFixture::Shorten(f);
        f.pcData->setCurrentIndex(1);
        f.cbComPort->setEditText(ToQ(relay.link));
        f.btnStartClick();
        // Stops after more than 200000 bytes, so the upload has really begun and is far from its
        // end. If the run ended before that, Drive gives false and the test stops here.
        ASSERT_TRUE(SerialFixture::Drive(f, 30000, [&] { return f.lblComTransmit->text().toLongLong() > 200000; }));
        f.btnStopClick();
        EXPECT_FALSE(f.SerialRunning());
        EXPECT_TRUE(f.btnStart->isEnabled());
        EXPECT_FALSE(f.btnStop->isEnabled());
        EXPECT_EQ(f.SuccessCount(), 0);
        std::string out;
        // The other side reports its result a little later, so its output is polled up to 50 times
        // until the line shows up.
        for (int i = 0; i < 50 && out.find("UP ") == std::string::npos; ++i)
            out = relay.output(100);
        // Checked before the next line, which would also hold if nothing had been reported at all.
        EXPECT_NE(out.find("UP "), std::string::npos) << out;
        EXPECT_EQ(out.find("UP 0"), std::string::npos) << out; // rz was cancelled, not finished
    }
    // The same, ended by closing the dialog.
    {
        qztest::PeerProcess relay("serial_relay.py", {"--work", root + "work", "--legs", "handshake,up", "--limit", "30"});
        TFTransfer& f = Open(1, 1);
        SerialFixture::Shorten(f);
        f.pcData->setCurrentIndex(1);
        f.cbComPort->setEditText(ToQ(relay.link));
        f.btnStartClick();
        ASSERT_TRUE(SerialFixture::Drive(f, 30000, [&] { return f.lblComTransmit->text().toLongLong() > 200000; }));
        // Closing has to end the serial run just as Stop does, without a call to btnStopClick.
        f.btnCancelClick();
        EXPECT_FALSE(f.SerialRunning());
        std::string out;
        for (int i = 0; i < 50 && out.find("UP ") == std::string::npos; ++i)
            out = relay.output(100);
        EXPECT_EQ(out.find("UP 0"), std::string::npos) << out;
    }
    // The network leg: closing the dialog ends a silent wait at once.
    {
        // A small file gets the upload over quickly, so that the wait for the reply is what gets
        // interrupted.
        WriteFileAtomic(root + "tdaten/stamm.dat", "small");
        qztest::PeerProcess server("transfer_server.py", {"--scenario", "silent_reply", "--store", root + "store"});
        TFTransfer& f = Open(1, server.port);
        f.pcData->setCurrentIndex(0); // the last opening left the COM page
        // Well above the 5 seconds allowed below: if closing did not end the wait, the run would
        // take about 20 seconds and fail the check.
        f.netReplyTimeoutMs = 20000;
        // Closed once the upload is out and the reply is awaited.
        QTimer watch;
        // A network start does not return before the run is over, so the close has to come from a
        // timer that fires while the run handles events.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // A full bar means the upload is out. The value above 1 rules out a bar that looks
            // full because its total has not been set yet.
            if (f.pnNetStatus->isVisible() && f.pbNet->value() >= f.pbNet->maximum() && f.pbNet->value() > 1)
                f.btnCancelClick();
        });
        watch.start(20);
        const int64_t start = NowMs();
        f.btnStartClick();
        EXPECT_LT(NowMs() - start, 5000);
        // An interrupted wait is logged like a reply that never came, and the start button is free
        // again.
        EXPECT_EQ(f.LoggedKeys().back(), "err_net_noup");
        EXPECT_EQ(f.SuccessCount(), 0);
        EXPECT_TRUE(f.btnStart->isEnabled());
    }
}

} // namespace
