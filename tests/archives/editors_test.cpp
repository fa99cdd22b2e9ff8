// The camera and archive windows as the launchers open them, on the
// program's own wiring; the modal loop is answered by script.
#include "archivestest.h"
#include "editors/messages/formarchiv.h"
#include "editors/messages/formkamarchiv.h"
#include "editors/messages/formkamera.h"
#include "editors/messages/formmeldungen.h"
#include "editors/messages/outputdialogs.h"
#include "forms/validators.h"
#include "shell/launchers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace qztest {
namespace {

// Runs the windows from the launcher call to the stored line. A test prepares lines and switches,
// sets a script in ui.onModal, and then calls a Pick function, which hands each dialog it opens to
// that script instead of waiting for a user. When the call returns, the test reads the project
// lines and the values picked. The script must be in place before the call and stays until it is
// replaced; dialogs opened from another dialog go through it as well.
class ArchiveEditorTest : public ArchivesTest {
protected:
    // F has to be named by the caller, as it cannot be deduced from a lambda. Dialogs of another
    // class are closed without any action.
    template <class F>
    void OnModal(std::function<void(F&)> act)
    {
        // act is copied into the handler, because the parameter is gone by the time a dialog
        // opens.
        ui.onModal = [act](QDialog& d) {
            if (auto* f = dynamic_cast<F*>(&d))
                act(*f);
            // The same number is returned whether or not something was picked; a choice is made by
            // clicking the window's own OK button.
            return 0;
        };
    }
    // Real key events pass the validator and emit textEdited, which setText() does not. The old
    // text is selected first so that the keys replace it.
    static void Type(QLineEdit* e, const QString& text)
    {
        e->selectAll();
        QTest::keyClicks(e, text);
    }
};

TEST_F(ArchiveEditorTest, CameraPortBoxLoginAndTheFirstStore)
{
    const int id = p.NewID();
    AddLine(qz::NewCameraLine(id, "?"));
    // A new line is shorter than a stored one: fields 14 to 16 appear only when the window writes
    // it back.
    EXPECT_EQ(qz::TQz2Line(LineOf(15000, id)).Count(), 13);
    OnModal<qz::TFCamera>([&](qz::TFCamera& f) {
        EXPECT_FALSE(f.cbCamPort->isChecked());
        EXPECT_FALSE(f.editCamPort->isEnabled());
        EXPECT_FALSE(f.cbCamSec->isChecked());
        EXPECT_FALSE(f.editCamPw->isEnabled());
        EXPECT_EQ(f.editCamPw->echoMode(), QLineEdit::Password);
        f.cbCamPort->click();
        EXPECT_TRUE(f.editCamPort->isEnabled());
        // Stored as typed, the leading zero makes this a different text from "80", which matters
        // when the window is opened again.
        Type(f.editCamPort, "080");
        Type(f.editCamWaitStream, "150");
        // The mark is only a hint to the user: 150 is still stored in field 9, as checked after
        // the call.
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editCamWaitStream));
        f.cbCamPort->click(); // only disables the edit
    });
    // The script presses no OK, yet the edits are in the project afterwards; this window stores
    // when it closes.
    qz::PickCamera(nullptr, id, false);
    qz::TQz2Line l(LineOf(15000, id));
    EXPECT_EQ(l.Count(), 16);
    EXPECT_EQ(l.GetStr(12), "080");
    EXPECT_EQ(l.GetStr(9), "150");
    EXPECT_EQ(l.GetStr(14), "0");
    OnModal<qz::TFCamera>([&](qz::TFCamera& f) {
        EXPECT_TRUE(f.cbCamPort->isChecked()) << "any other text than 80 ticks it";
        f.cbCamSec->click();
        Type(f.editCamUser, "admin");
        Type(f.editCamPw, "geheim");
    });
    qz::PickCamera(nullptr, id, false);
    l = qz::TQz2Line(LineOf(15000, id));
    EXPECT_EQ(l.GetStr(14), "1");
    EXPECT_EQ(l.GetStr(16), "geheim");
    // The password may stand in the line but must not turn up in a message.
    for (const std::string& m : Messages())
        EXPECT_EQ(m.find("geheim"), std::string::npos);
}

TEST_F(ArchiveEditorTest, MailOutputPickerNeedsTheMailPageAndARow)
{
    p.EmailFlag = true;
    const int cam = p.NewID();
    AddLine(qz::NewCameraLine(cam, "Tor"));
    const int out = p.NewID();
    AddLine("15001|" + S(out) + "|" + S(cam) + "|Bild|Tor %d|t.jpg|0|120");
    OnModal<qz::TFCamera>([&](qz::TFCamera& f) {
        // Picking a mail output opens the window on the mail page straight away. OK follows the
        // active page, so it goes off and on again with the change of page.
        EXPECT_EQ(f.pcData->currentWidget(), f.tsMail);
        EXPECT_TRUE(f.tbOk->isEnabled());
        f.pcData->setCurrentWidget(f.tsData);
        EXPECT_FALSE(f.tbOk->isEnabled()) << "the data page is active";
        f.pcData->setCurrentWidget(f.tsMail);
        // click() does nothing on a disabled button; the check makes the failure show here and not
        // in the result. The assertion leaves only the script, not the test.
        ASSERT_TRUE(f.tbOk->isEnabled());
        f.tbOk->click();
    });
    // output starts at 0, so finding the number of the line in it proves that the picker wrote it.
    int camera = cam, output = 0;
    // Here 0 means that something was chosen.
    EXPECT_EQ(qz::PickCameraMailOutput(nullptr, camera, output), 0);
    EXPECT_EQ(camera, cam);
    EXPECT_EQ(output, out);
}

// An archive is renewed by getting another serial number in field 8. That happens when the new
// object of an item differs from the old one in field 4, not merely in its number.
TEST_F(ArchiveEditorTest, ItemObjectOfAnotherTypeRenewsTheArchive)
{
    AddLine("11002|120|A|1|0|0|1|1||0|0|0|0|0|1/0/1|0|1|0|1|0|0");
    AddLine("11002|121|B|1|0|0|1|1||0|0|0|0|0|1/0/2|0|1|0|1|0|0");
    AddLine("11002|122|C|9|0|0|1|1||0|0|0|0|0|1/0/3|0|1|0|1|0|0");
    const int archive = p.NewID();
    AddLine(qz::NewDataArchiveLine(archive, "Klima", 500));
    const int item = AddLine("16201|0|" + S(archive) + "|A|120|0|a|600");
    // The rows build on each other: 120 to 121 keeps the type 1, 121 to 122 goes from 1 to 9, and
    // 122 to itself changes nothing.
    struct Case {
        int object;
        bool renews;
    } cases[] = {{121, false}, {122, true}, {122, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const std::string before = qz::TQz2Line(LineOf(16200, archive)).GetStr(8);
        // The click on btnEditItem opens the item dialog at once, so this handler is entered a
        // second time before the first call has returned. The references it holds are good only
        // within this pass of the loop.
        ui.onModal = [&](QDialog& d) {
            if (auto* f = dynamic_cast<qz::TFArchiv*>(&d)) {
                f->lvItems->setCurrentItem(f->lvItems->topLevelItem(0));
                f->btnEditItem->click();
            } else if (auto* i = dynamic_cast<qz::TFArchiveItem*>(&d)) {
                qz::SetWidgetTag(i->btnCObj, c.object);
                i->btnOk->click();
            }
            return 0;
        };
        qz::PickDataArchive(nullptr, archive, false);
        EXPECT_EQ(qz::TQz2Line(p.GetLine(item)).GetInt(5), c.object);
        EXPECT_EQ(qz::TQz2Line(LineOf(16200, archive)).GetStr(8) != before, c.renews);
    }
    // With the old object gone its type is unknown: the archive is renewed.
    p.DeleteLine(IndexOf(11002, 122), true);
    // The script is set anew, as the one from the loop refers to a row and a text that no longer
    // exist.
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<qz::TFArchiv*>(&d)) {
            f->lvItems->setCurrentItem(f->lvItems->topLevelItem(0));
            f->btnEditItem->click();
        } else if (auto* i = dynamic_cast<qz::TFArchiveItem*>(&d)) {
            qz::SetWidgetTag(i->btnCObj, 120);
            i->btnOk->click();
        }
        return 0;
    };
    const std::string before = qz::TQz2Line(LineOf(16200, archive)).GetStr(8);
    qz::PickDataArchive(nullptr, archive, false);
    EXPECT_NE(qz::TQz2Line(LineOf(16200, archive)).GetStr(8), before) << "the old object is gone";
}

TEST_F(ArchiveEditorTest, FtpSwitchOffHidesTheOutputsButKeepsThem)
{
    p.FtpFlag = false;
    p.EmailFlag = true;
    const int archive = p.NewID();
    AddLine(qz::NewDataArchiveLine(archive, "A", 1));
    // The line is complete and belongs to the archive, so only the switch can keep it out of the
    // list.
    const std::string ftp = "16203|" + S(p.NewID()) + "|" + S(archive) + "|F|0|/a.html|0|10|0|0|0|120|0|0||0||.html|,";
    AddLine(ftp);
    OnModal<qz::TFArchiv>([&](qz::TFArchiv& f) {
        EXPECT_FALSE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsFtp)));
        EXPECT_TRUE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsEMail)));
        EXPECT_EQ(f.lvFtp->topLevelItemCount(), 0);
    });
    qz::PickDataArchive(nullptr, archive, false);
    // The window has written its archive back while the list was empty; the line must survive
    // that.
    EXPECT_EQ(CountType(16203), 1);
    p.FtpFlag = true;
    // With the switch on, the same line is listed again.
    OnModal<qz::TFArchiv>([&](qz::TFArchiv& f) { EXPECT_EQ(f.lvFtp->topLevelItemCount(), 1); });
    qz::PickDataArchive(nullptr, archive, false);
}

// With groups off a new output gets mask 1 and can be stored at once. With groups on it starts
// with mask 0, so OK is refused until a group is ticked.
TEST_F(ArchiveEditorTest, NewHttpOutputsGetNumberedKeysAndTheMaskOfTheSwitch)
{
    p.HttpFlag = true;
    const int archive = p.NewID();
    AddLine(qz::NewMessageArchiveLine(archive, "M", 1));
    for (bool groups : {false, true}) {
        p.UserGroupsFlag = groups;
        ui.onModal = [&](QDialog& d) {
            if (auto* f = dynamic_cast<qz::TFMeldung*>(&d))
                f->btnAddHttp->click();
            else if (auto* o = dynamic_cast<qz::TFArchivMFH*>(&d)) {
                // A new output has no caption, and that would be refused before the groups are
                // checked.
                o->editCaption->setText("Web");
                o->btnOk->click(); // refused while no group is ticked
                EXPECT_FALSE(o->Confirmed() && groups);
                // Closes the refused dialog of the second pass. In the first pass OK has already
                // been confirmed, and the output is stored all the same.
                o->reject();
            }
            return 0;
        };
        qz::PickMessageArchive(nullptr, archive, false);
    }
    // The first one stored (mask 1, no groups shown); the refused second one left no line.
    ASSERT_EQ(CountType(16303), 1);
    for (const std::string& l : Lines())
        if (l.rfind("16303|", 0) == 0) {
            EXPECT_EQ(qz::TQz2Line(l).GetStr(10), "msg");
            EXPECT_EQ(qz::TQz2Line(l).GetStr(11), "1");
        }
    EXPECT_EQ(qz::ProvisionalHttpOutput(qz::MessageArchiveOutputs(), 5, 500, 0).substr(0, 6), "16303|");
    p.UserGroupsFlag = false;
    // The last argument is the count of outputs there already: 0 gives the plain name and 1 gives
    // "archive2".
    EXPECT_EQ(qz::TQz2Line(qz::ProvisionalHttpOutput(qz::DataArchiveOutputs(), 5, 500, 1)).GetStr(10), "archive2");
    EXPECT_EQ(qz::TQz2Line(qz::ProvisionalHttpOutput(qz::DataArchiveOutputs(), 5, 500, 1)).GetStr(11), "1");
    p.UserGroupsFlag = true;
    EXPECT_EQ(qz::TQz2Line(qz::ProvisionalHttpOutput(qz::MessageArchiveOutputs(), 5, 500, 0)).GetStr(10), "msg");
    EXPECT_EQ(qz::TQz2Line(qz::ProvisionalHttpOutput(qz::MessageArchiveOutputs(), 5, 500, 0)).GetStr(11), "0");
}

TEST_F(ArchiveEditorTest, MessageMailPickerSaysFalseOnlyWhenChosen)
{
    const int archive = p.NewID();
    AddLine(qz::NewMessageArchiveLine(archive, "M", 1));
    const int out = p.NewID();
    AddLine("16302|" + S(out) + "|" + S(archive) + "|Mail|0|10|0|0|,|0||0|120");
    int a = archive, o = 0;
    // E-mail off and the user declines to switch it on.
    p.EmailFlag = false;
    // The answer is queued before the call, as the question comes up inside it.
    ui.messageAnswers.push_back(qz::MsgResult::No);
    EXPECT_TRUE(qz::PickMessageArchiveMailOutput(nullptr, a, o));
    p.EmailFlag = true;
    // An empty script closes the window without a choice, which counts as cancelled.
    OnModal<qz::TFMeldung>([](qz::TFMeldung&) {});
    EXPECT_TRUE(qz::PickMessageArchiveMailOutput(nullptr, a, o)) << "cancelled";
    OnModal<qz::TFMeldung>([](qz::TFMeldung& f) {
        ASSERT_TRUE(f.tbOk->isEnabled());
        f.tbOk->click();
    });
    // The sense is the reverse of PickMessageArchiveItem: false tells the caller that o holds a
    // chosen output.
    EXPECT_FALSE(qz::PickMessageArchiveMailOutput(nullptr, a, o));
    EXPECT_EQ(o, out);
}

TEST_F(ArchiveEditorTest, ItemPickerShowsNoOutputsAndWaitsForARow)
{
    // All outputs are switched on, so the hidden pages can only come from the item picking itself.
    p.EmailFlag = p.FtpFlag = p.HttpFlag = true;
    const int archive = p.NewID();
    AddLine(qz::NewMessageArchiveLine(archive, "M", 1));
    OnModal<qz::TFMeldung>([&](qz::TFMeldung& f) {
        for (QWidget* page : {f.tsEMail, f.tsHttp, f.tsFtp})
            EXPECT_FALSE(f.pcData->isTabVisible(f.pcData->indexOf(page)));
        EXPECT_FALSE(f.tbOk->isEnabled());
    });
    int a = archive, item = 0;
    EXPECT_FALSE(qz::PickMessageArchiveItem(nullptr, a, item));
    const int key = p.NewID();
    AddLine("16301|" + S(key) + "|" + S(archive) + "|K|T|S|0|1");
    OnModal<qz::TFMeldung>([&](qz::TFMeldung& f) {
        // The script selects no row, so the window must have made the single item current on its
        // own.
        EXPECT_TRUE(f.tbOk->isEnabled());
        f.tbOk->click();
    });
    // True means chosen here, and item receives field 2 of the line.
    EXPECT_TRUE(qz::PickMessageArchiveItem(nullptr, a, item));
    EXPECT_EQ(item, key);
}

TEST_F(ArchiveEditorTest, CameraArchiveKeepsItsNumberAndFillsTheRpcCaption)
{
    p.RpcFlag = true;
    OnModal<qz::TFCamArchive>([&](qz::TFCamArchive& f) {
        f.tvData->setCurrentItem(f.tvData->topLevelItem(0));
        f.tbNew->click();
        Type(f.editCaption, "Tor");
        // The Return key finishes the entry, and the caption is then taken over into the RPC
        // caption.
        QTest::keyClick(f.editCaption, Qt::Key_Return);
        EXPECT_EQ(f.editRpcCap->text(), "Tor");
        Type(f.editBufSize, "0");
        // As with the camera, a marked value is still stored: field 5 is "0" afterwards.
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editBufSize));
        EXPECT_EQ(f.editCamID->text().toStdString(), qz::App().GetTextByKey("word.no_selection"));
    });
    qz::PickCameraArchive(nullptr, 0, false);
    ASSERT_EQ(CountType(16100), 1);
    std::string line;
    // The new ID is not known beforehand, so the line is found by its type; the bar keeps longer
    // numbers out.
    for (const std::string& l : Lines())
        if (l.rfind("16100|", 0) == 0)
            line = l;
    const qz::TQz2Line l(line);
    EXPECT_EQ(l.GetStr(3), "Tor");
    EXPECT_EQ(l.GetStr(5), "0");
    // This name is formed from the ID when the line is made and does not follow the new caption.
    EXPECT_EQ(l.GetStr(7), "CAMA" + l.GetStr(2));
    EXPECT_EQ(l.GetStr(9), "Tor");
    EXPECT_FALSE(l.GetStr(10).empty());
}

} // namespace
} // namespace qztest
