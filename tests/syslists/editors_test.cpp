// The system list, status report and bus telegram log windows as the
// launchers open them, on the program's own wiring; the modal loop is
// answered by script.
#include "forms/toolbarcontrol.h"
#include "syslisttest.h"
#include "editors/messages/formeibprot.h"
#include "editors/messages/formstatus.h"
#include "editors/messages/formsyslist.h"
#include "forms/projecttree.h"
#include "forms/validators.h"
#include "shell/launchers.h"
#include "shell/launchtable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace qztest {
namespace {

// Opens the system list, status report and bus log windows through the launch and pick functions
// and checks the project lines they leave behind. A test installs its script first and launches
// second, because the launch call returns only after the script has driven the window. Dialogs
// opened from a window come back through the same ui.onModal hook, so scripts tell them apart by
// dynamic_cast. An answer to a question must be queued in ui.messageAnswers before the click that
// asks it. Results are then read from the lines by type number, with fields counted from 1.
class SysListEditorTest : public SysListsTest {
protected:
    void SetUp() override
    {
        SysListsTest::SetUp();
        // Switches on all three kinds of output for the tests; the last test clears EmailFlag
        // again to reach the refusal.
        p.EmailFlag = p.FtpFlag = p.HttpFlag = true;
    }
    // The list number is the position of the node under the root. The result is null without a
    // root or for a number out of range.
    static QTreeWidgetItem* ListNode(qz::TFSysList& f, int list)
    {
        QTreeWidgetItem* root = qz::TreeRoot(f.tvData);
        return root ? root->child(list) : nullptr;
    }
    // Answers every dialog of an added or edited output with OK.
    template <class F>
    void AddOutputsWithOk(std::function<void(F&)> inEditor)
    {
        // The script holds its own copy of inEditor, since it runs after this method has returned.
        // F is tested first, so the editor window is driven and the line dialogs it opens are
        // confirmed by btnOkClick; the returned 0 is not the OK.
        ui.onModal = [inEditor](QDialog& d) {
            if (auto* f = dynamic_cast<F*>(&d))
                inEditor(*f);
            else if (auto* l = dynamic_cast<qz::TLineDialog*>(&d))
                l->btnOkClick();
            return 0;
        };
    }
};

TEST_F(SysListEditorTest, LoginListSizeLineIsAppendedOnceThenReplaced)
{
    const std::vector<std::string> before = Lines();
    OnModal<qz::TFSysList>([](qz::TFSysList& f) {
        EXPECT_EQ(f.ListShown(), 0);
        EXPECT_EQ(f.pcData->currentWidget(), f.tsSetting);
        EXPECT_TRUE(f.editBufSize->text().isEmpty());
    });
    qz::ShowSystemListEditor(nullptr, 0, 0);
    EXPECT_EQ(Lines(), before) << "opening writes nothing";

    int index = -1;
    OnModal<qz::TFSysList>([&](qz::TFSysList& f) {
        // The first digit creates the line, and later keys rewrite it in place: 2, then 250, then
        // 2500000. index is taken after the first digit so that the end of the test can show the
        // line has not moved.
        QTest::keyClicks(f.editBufSize, "2");
        index = f.SizeLineIndex();
        EXPECT_EQ(FirstOfType(10014), "10014|0|2");
        QTest::keyClicks(f.editBufSize, "50");
        QTest::keyClicks(f.editBufSize, "0000");
        // The mark is only a warning to the user: the value is stored all the same, as the check
        // after the window closes shows.
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editBufSize)) << "above the edition's limit";
    });
    qz::ShowSystemListEditor(nullptr, 0, 0);
    EXPECT_EQ(CountType(10014), 1);
    EXPECT_EQ(p.GetLine(index), "10014|0|2500000") << "stored as typed, at the same index";
    OnModal<qz::TFSysList>([](qz::TFSysList& f) { EXPECT_EQ(f.editBufSize->text(), "2500000"); });
    qz::ShowSystemListEditor(nullptr, 0, 0);
}

TEST_F(SysListEditorTest, NewLoginOutputsTakeTheirLinesFromTheSizeField)
{
    // An empty size and one that is no number both give the outputs 100 lines; 250 is taken over
    // as it is.
    for (const char* size : {"", "abc", "250"}) {
        SCOPED_TRACE(size);
        AddOutputsWithOk<qz::TFSysList>([size](qz::TFSysList& f) {
            f.editBufSize->setText(size);
            f.pcData->setCurrentWidget(f.tsEMail);
            f.btnAddEMail->click();
            f.pcData->setCurrentWidget(f.tsFTP);
            f.btnAddFtp->click();
        });
        // The capture copies the script installed above before the assignment replaces it, so
        // inner is the old one and not a call to itself. The captions must be filled in before
        // inner presses OK.
        ui.onModal = [size, inner = ui.onModal](QDialog& d) {
            if (auto* m = dynamic_cast<qz::TFLoginEMail*>(&d))
                m->editCaption->setText("Mail");
            else if (auto* w = dynamic_cast<qz::TFFtpWin2*>(&d))
                w->editCaption->setText("Ftp");
            return inner(d);
        };
        qz::ShowSystemListEditor(nullptr, 0, 0);
        const int lines = std::string(size) == "250" ? 250 : 100;
        // The number of lines stands in field 12 of a login e-mail output but in field 8 of an FTP
        // output.
        EXPECT_EQ(qz::TQz2Line(FirstOfType(16531)).GetInt(12), lines);
        EXPECT_EQ(qz::TQz2Line(FirstOfType(16533)).GetInt(8), lines);
        // Both outputs go before the next round, or FirstOfType would find this round's lines
        // again. Field 2 holds the id that IndexOf needs.
        p.DeleteLine(IndexOf(16531, qz::TQz2Line(FirstOfType(16531)).GetInt(2)), true);
        p.DeleteLine(IndexOf(16533, qz::TQz2Line(FirstOfType(16533)).GetInt(2)), true);
    }
}

TEST_F(SysListEditorTest, ProposedKeysCountTheRowsAndCanCollide)
{
    std::vector<std::string> proposed;
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<qz::TFSysList*>(&d)) {
            f->pcData->setCurrentWidget(f->tsHttp);
            // Each click opens a TFDebugHttp, which enters this same script again in its second
            // branch and is confirmed there with the proposed key unchanged.
            for (int i = 0; i < 3; ++i)
                f->btnAddHttp->click();
            // Removing the first row lowers the count: "debug3" again.
            f->lvHttp->setCurrentItem(f->lvHttp->topLevelItem(0));
            ui.messageAnswers.push_back(qz::MsgResult::Yes);
            f->btnDelHttp->click();
            // Two rows are left, so the proposal is built for the third: "debug3", which the last
            // of the remaining rows already has.
            f->btnAddHttp->click();
        } else if (auto* h = dynamic_cast<qz::TFDebugHttp*>(&d)) {
            proposed.push_back(h->editHttpKey->text().toStdString());
            h->btnOkClick();
        }
        return 0;
    };
    qz::ShowSystemListEditor(nullptr, 2, 3);
    EXPECT_EQ(proposed, (std::vector<std::string>{"debug", "debug2", "debug3", "debug3"}));
    // Three outputs added, one deleted and one refused leave two lines.
    EXPECT_EQ(CountType(16512), 2) << "the colliding proposal is refused";
    EXPECT_TRUE(Shown("debughttp.err_key2"));
}

TEST_F(SysListEditorTest, BuddyMailPickerRefusesALoginRow)
{
    // One output for list 0 and one for list 1, so that the picker for list 1 has a row it must
    // refuse and a row it must accept.
    const int login = AddObject(16531, "0|Login|login|0|login.html|0|120|0|0|100|0|0");
    const int buddy = AddObject(16521, "0|Buddy|buddy|0|buddy.html|0|120|0");
    OnModal<qz::TFSysList>([&](qz::TFSysList& f) {
        EXPECT_TRUE(qz::ToolBarControlShown(f.tbOk));
        EXPECT_EQ(f.ListShown(), 1);
        EXPECT_EQ(f.pcData->currentWidget(), f.tsEMail);
        EXPECT_FALSE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsHttp))) << "only the e-mail page";
        f.tvData->setCurrentItem(ListNode(f, 0));
        f.lvEMail->setCurrentItem(f.lvEMail->topLevelItem(0));
        EXPECT_EQ(f.lvEMail->topLevelItem(0)->text(0), "Login");
        EXPECT_FALSE(f.tbOk->isEnabled()) << "a login row in the buddy picker";
        // Back to the list the picker was opened for; only a row chosen there enables OK.
        f.tvData->setCurrentItem(ListNode(f, 1));
        f.lvEMail->setCurrentItem(f.lvEMail->topLevelItem(0));
        ASSERT_TRUE(f.tbOk->isEnabled());
        f.tbOk->click();
    });
    int out = 0;
    EXPECT_TRUE(qz::PickSystemListMailOutput(nullptr, 1, out));
    EXPECT_EQ(out, buddy);
    (void)login;
    // A script that does nothing closes the window without a choice. out is set back to 0 first,
    // so that the check can tell an untouched value from the id found before.
    OnModal<qz::TFSysList>([](qz::TFSysList&) {});
    out = 0;
    EXPECT_FALSE(qz::PickSystemListMailOutput(nullptr, 1, out));
    EXPECT_EQ(out, 0);
}

TEST_F(SysListEditorTest, MainWindowRowsOpenTheirListAndPage)
{
    struct Case {
        int type, list;
        const char* page;
    };
    const Case cases[] = {{10014, 0, "tsSetting"}, {16511, 2, "tsEMail"}, {16512, 2, "tsHttp"}, {16513, 2, "tsFTP"},
                          {16521, 1, "tsEMail"},  {16522, 1, "tsHttp"},  {16523, 1, "tsFTP"},  {16531, 0, "tsEMail"},
                          {16532, 0, "tsHttp"},   {16533, 0, "tsFTP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Start values that no case expects, so a window that never opens fails the checks below.
        int list = -2;
        std::string page;
        OnModal<qz::TFSysList>([&](qz::TFSysList& f) {
            list = f.ListShown();
            page = f.pcData->currentWidget()->objectName().toStdString();
        });
        qz::RunLaunchCall(nullptr, qz::LaunchCallForRow(c.type, 0, 0));
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(page, c.page);
    }
    // The editor bar: the root, no page.
    bool root = false;
    OnModal<qz::TFSysList>([&](qz::TFSysList& f) {
        // The pages of a hidden window count as hidden too, so f.isVisible() is needed to give the
        // check on pcData a meaning.
        root = f.tvData->currentItem() == qz::TreeRoot(f.tvData) && f.isVisible() && !f.pcData->isVisible() && !qz::ToolBarControlShown(f.tbOk);
    });
    qz::RunLaunchCall(nullptr, qz::LaunchCallForCode(111, false, false));
    EXPECT_TRUE(root);
}

TEST_F(SysListEditorTest, EditAndCancelAndDeleteOfAnOutput)
{
    const int id = AddObject(16513, "0|Ftp|0|/d.html|0|120|0|1|/base|0|p|.h");
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<qz::TFSysList*>(&d)) {
            // Type and id come before the 12 fields given to AddObject, which makes 14.
            EXPECT_EQ(qz::TQz2Line(p.GetLine(IndexOf(16513, id))).Count(), 14);
            EXPECT_EQ(f->lvFTP->topLevelItemCount(), 1);
            // EXPECT does not stop the script, and ASSERT cannot be used in a function that
            // returns a value. Without this return a wrong count would lead to a null row below.
            if (f->lvFTP->topLevelItemCount() != 1)
                return 0;
            EXPECT_EQ(f->lvFTP->topLevelItem(0)->text(1), "/base...");
            f->lvFTP->setCurrentItem(f->lvFTP->topLevelItem(0));
            f->btnEditFtp->click();
            EXPECT_EQ(f->lvFTP->topLevelItem(0)->text(0), "Ftp2");
            f->btnAddFtp->click(); // cancelled: no line left
            ui.messageAnswers.push_back(qz::MsgResult::Yes);
            f->btnDelFtp->click();
            EXPECT_EQ(f->lvFTP->topLevelItemCount(), 0);
        } else if (auto* w = dynamic_cast<qz::TFDebugFTP*>(&d)) {
            // Only the dialog opened on the existing "Ftp" output is confirmed. The one opened by
            // the later add falls through without OK and so counts as cancelled.
            if (w->editCaption->text() == "Ftp") {
                w->editCaption->setText("Ftp2");
                w->btnOkClick();
            }
        }
        return 0;
    };
    qz::ShowSystemListEditor(nullptr, 2, 2);
    EXPECT_EQ(CountType(16513), 0);
}

// --- Status reports --------------------------------------------------------------------------------

TEST_F(SysListEditorTest, StatusReportWithLinesAndOutputsAndItsDelete)
{
    // The object the report line refers to: id 120, with 1/2/3 as its address field.
    AddLine("11002|120|Licht\\Flur|1|0|0|1|1||0|0|0|0|0|1/2/3|0|1|0|1|0|0");
    p.UserGroupsFlag = false;
    int report = 0;
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<qz::TFStatus*>(&d)) {
            f->tvData->setCurrentItem(qz::TreeRoot(f->tvData));
            f->tbNew->click();
            Type(f->editCaption, "Flur");
            // The id is read while the window is open, since the checks after the launch need it
            // to find the report's lines.
            report = f->GetSelectedId();
            f->btnAddALine->click();
            f->pcData->setCurrentWidget(f->tsHttp);
            f->btnAddHttp->click();
            f->btnAddHttp->click();
            f->pcData->setCurrentWidget(f->tsFtp);
            f->btnAddFtp->click();
            f->pcData->setCurrentWidget(f->tsEMail);
            f->btnAddMail->click();
        } else if (auto* i = dynamic_cast<qz::TFStatusItem*>(&d)) {
            i->TakeObject(120);
            qz::SetWidgetTag(i->btnCObj, 120);
            i->btnOkClick();
        } else if (auto* h = dynamic_cast<qz::TFStatusHttp*>(&d)) {
            h->editCaption->setText("Web");
            h->btnOkClick();
        } else if (auto* m = dynamic_cast<qz::TFStatusMailFtp*>(&d)) {
            m->editCaption->setText("Aus");
            m->btnOkClick();
        }
        return 0;
    };
    qz::RunLaunchCall(nullptr, qz::LaunchCallForCode(121, false, false));
    ASSERT_GT(report, 0);
    EXPECT_EQ(LineOf(16400, report), "16400|" + S(report) + "|Flur");
    // The line carries the report's id in field 3 and the object's id in field 5; the object's
    // 1/2/3 appears as 1_2_3.
    EXPECT_EQ(FirstOfType(16401), "16401|0|" + S(report) + "|Flur|120|0|1_2_3");
    EXPECT_EQ(CountType(16403), 2);
    EXPECT_EQ(qz::TQz2Line(FirstOfType(16403)).GetStr(8), "1") << "groups off: mask 1";
    EXPECT_EQ(qz::TQz2Line(FirstOfType(16403)).GetStr(7), "state");
    EXPECT_EQ(CountType(16404), 1);
    EXPECT_EQ(CountType(16402), 1);

    // Pick mode 1: OK needs the e-mail page.
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<qz::TFStatus*>(&d)) {
            EXPECT_EQ(f->pcData->currentWidget(), f->tsEMail);
            f->lvEMail->setCurrentItem(f->lvEMail->topLevelItem(0));
            EXPECT_TRUE(f->tbOk->isEnabled());
            // OK depends on the active page as well as on the row. Returning to the e-mail page
            // enables it again without choosing the row a second time.
            f->pcData->setCurrentWidget(f->tsData);
            EXPECT_FALSE(f->tbOk->isEnabled()) << "the data page is active";
            f->pcData->setCurrentWidget(f->tsEMail);
            f->tbOk->click();
        }
        return 0;
    };
    // r goes in as the report to open and comes back as the report chosen; out receives the id of
    // its e-mail output.
    int r = report, out = 0;
    EXPECT_TRUE(qz::PickStatusReportMailOutput(nullptr, r, out));
    EXPECT_EQ(r, report);
    EXPECT_EQ(out, qz::TQz2Line(FirstOfType(16402)).GetInt(2));

    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<qz::TFStatus*>(&d)) {
            ui.messageAnswers.push_back(qz::MsgResult::Yes);
            f->tbDelete->click();
        }
        return 0;
    };
    qz::PickStatusReport(nullptr, report, false);
    // Deleting the report takes its data line and all its outputs with it, so no line of the five
    // types may stay.
    for (int type : {16400, 16401, 16402, 16403, 16404})
        EXPECT_EQ(CountType(type), 0) << type;
}

// --- Bus telegram log ------------------------------------------------------------------------------

TEST_F(SysListEditorTest, BusLogSettingsLineIsWrittenOnTheFirstChange)
{
    const std::vector<std::string> before = Lines();
    OnModal<qz::TFEibProt>([](qz::TFEibProt& f) { EXPECT_EQ(f.pcData->currentWidget(), f.tsData); });
    qz::ShowBusLogEditor(nullptr);
    EXPECT_EQ(Lines(), before) << "opening writes nothing";

    OnModal<qz::TFEibProt>([](qz::TFEibProt& f) {
        // The 5 writes the settings line and the two zeros change it to 500, still as one line.
        QTest::keyClicks(f.editBufSize, "5");
        QTest::keyClicks(f.editBufSize, "00");
    });
    qz::ShowBusLogEditor(nullptr);
    ASSERT_EQ(CountType(16600), 1);
    qz::TQz2Line l(FirstOfType(16600));
    EXPECT_EQ(l.Count(), 8);
    EXPECT_EQ(l.GetStr(3), "500");
    EXPECT_GE(l.GetInt(5), 1);
    // Kept to show that opening the window again does not draw a new number.
    const int unique = l.GetInt(5);

    // New outputs take their lines from the size; "eibmon" is never numbered.
    std::vector<std::string> keys;
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<qz::TFEibProt*>(&d)) {
            f->pcData->setCurrentWidget(f->tsHttp);
            f->btnAddHttp->click();
            f->btnAddHttp->click();
        } else if (auto* h = dynamic_cast<qz::TFEibHttp*>(&d)) {
            keys.push_back(h->editHttpKey->text().toStdString());
            h->btnOkClick();
        }
        return 0;
    };
    qz::ShowBusLogEditor(nullptr);
    EXPECT_EQ(keys, (std::vector<std::string>{"eibmon", "eibmon"}));
    // Both adds propose the same key, so the second is refused and one output remains.
    EXPECT_EQ(CountType(16602), 1);
    EXPECT_TRUE(Shown("eibprothttp.err_key2"));
    EXPECT_EQ(qz::TQz2Line(FirstOfType(16602)).GetInt(8), 500);
    EXPECT_EQ(qz::TQz2Line(FirstOfType(16600)).GetInt(5), unique) << "taken once";
}

TEST_F(SysListEditorTest, BusLogUniqueNumberZeroIsRenewedAndProtKeepsTheObject)
{
    AddLine("11002|120|Licht\\Flur|1|0|0|1|1||0|0|0|0|0|1/2/3|0|1|0|1|0|0");
    // Size 100, object 120 and a unique number of 0 in field 5, which the window replaces as soon
    // as it opens.
    const int index = AddLine("16600|0|100|120|0|0|0|0");
    OnModal<qz::TFEibProt>([](qz::TFEibProt& f) {
        EXPECT_GE(f.UniqueNumber(), 1);
        EXPECT_TRUE(f.editCObj->text().startsWith("Flur")) << f.editCObj->text().toStdString();
        EXPECT_TRUE(f.editCObj->isEnabled());
        // Ticking the box disables the object's controls but leaves its id in field 4; the tick
        // itself is stored as 1 in field 6.
        f.cbProt->click();
        EXPECT_FALSE(f.editCObj->isEnabled());
        EXPECT_FALSE(f.btnCObj->isEnabled());
        EXPECT_FALSE(f.lblCObj->isEnabled());
    });
    qz::ShowBusLogEditor(nullptr);
    qz::TQz2Line l(p.GetLine(index));
    EXPECT_EQ(l.GetStr(4), "120") << "the object stays in the line";
    EXPECT_GE(l.GetInt(5), 1);
    EXPECT_EQ(l.GetStr(6), "1");

    // The object-caption switch is the project's, not the line's.
    p.ClearModified();
    // Modified was cleared just before, so finding it set at the end can only come from the
    // caption switch, while the settings line must stay the same.
    const std::string line = p.GetLine(index);
    const bool was = p.ObjectCaptionsFlag;
    OnModal<qz::TFEibProt>([](qz::TFEibProt& f) { f.cbUseCObjCaption->click(); });
    qz::ShowBusLogEditor(nullptr);
    EXPECT_EQ(p.GetLine(index), line);
    EXPECT_NE(p.ObjectCaptionsFlag, was);
    EXPECT_TRUE(p.Modified);
}

TEST_F(SysListEditorTest, BusLogPickersAnswerZeroWhenChosen)
{
    const int out = AddObject(16601, "0|Mail|0|.|0|eibmon.html|0|120|EIB-Monitor|0|0|100|0");
    OnModal<qz::TFEibProt>([](qz::TFEibProt& f) {
        EXPECT_EQ(f.pcData->currentWidget(), f.tsEMail);
        EXPECT_FALSE(f.tbOk->isEnabled()) << "no row yet";
        f.lvEMail->setCurrentItem(f.lvEMail->topLevelItem(0));
        ASSERT_TRUE(f.tbOk->isEnabled());
        f.tbOk->click();
    });
    int id = 0;
    // Here 0 means chosen and 1 means not chosen, the reverse of the two pickers above that return
    // true on success.
    EXPECT_EQ(qz::PickBusLogMailOutput(nullptr, id), 0);
    EXPECT_EQ(id, out);
    OnModal<qz::TFEibProt>([](qz::TFEibProt&) {});
    EXPECT_EQ(qz::PickBusLogMailOutput(nullptr, id), 1) << "closed without OK";
    // With e-mail switched off for the project the picker asks first, and the answer No ends it
    // with 1, just like closing the window.
    p.EmailFlag = false;
    ui.messageAnswers.push_back(qz::MsgResult::No);
    EXPECT_EQ(qz::PickBusLogMailOutput(nullptr, id), 1) << "e-mail refused";
    EXPECT_TRUE(Shown("msg.no_email"));
}

} // namespace
} // namespace qztest
