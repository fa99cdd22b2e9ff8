// The three list editors opened by their launchers: new items, stored
// lines, owned blocks through the block launchers, pick mode, and the
// exchange files round-tripped into another project.
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "editors/objects/formipbi.h"
#include "editors/objects/formipempfang.h"
#include "editors/objects/formipsenden.h"
#include "editors/objects/ipblockdlg.h"
#include "forms/exportstep.h"
#include "forms/importstep.h"
#include "iptest.h"
#include "forms/treehelpers.h"
#include "platform/files.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qz;

namespace qztest {
namespace {

// Opens an editor through its launcher and plays the user's part in it. The scripts given to
// InEditor never press a closing button of the editor, yet their edits are in the project once the
// launcher has returned, and the tests read them there.
class EditorTest : public IPTest {
protected:
    // Runs the editor the launcher opens with the script in it.
    template <class F>
    void InEditor(const std::function<void()>& launch, std::function<void(F&)> script)
    {
        // Without this flag a launcher that opens no F would skip the script with all its checks,
        // and the test would pass.
        bool ran = false;
        // Also answers the dialogs which the script itself opens from the editor, because they
        // arrive here as nested calls. The editor class is tried first, then the export step, the
        // import step and the block dialog.
        ui.onModal = [&](QDialog& d) {
            if (auto* f = dynamic_cast<F*>(&d)) {
                ran = true;
                script(*f);
                return f->result();
            }
            // The exchange steps take what they offer.
            if (auto* x = dynamic_cast<TFGlobalCopyEx*>(&d)) {
                x->btnOk->click();
                return x->result();
            }
            if (auto* m = dynamic_cast<TFGlobalCopyIm*>(&d)) {
                // With 0 the step keeps the object it came up with.
                if (stepRecvObject)
                    m->RecvObject = stepRecvObject;
                m->btnOk->click();
                return m->result();
            }
            // A block dialog opened from the editor: accept as loaded.
            if (auto* b = dynamic_cast<TIPBlockDialog*>(&d)) {
                // Runs before the button is pressed, so what the script enters is part of the
                // accepted line, or is thrown away with a cancelled one.
                if (blockScript)
                    blockScript(*b);
                (blockOk ? b->btnOk : b->btnCancel)->click();
                return b->result();
            }
            // A dialog of any other class is answered with 0.
            return 0;
        };
        launch();
        // The handler refers to the local variables ran and script, so it must not outlive this
        // call.
        ui.onModal = nullptr;
        EXPECT_TRUE(ran);
    }
    // These three settings hold for all later InEditor calls of the same test. They need no reset
    // at its end, because GoogleTest builds a new fixture object for each test.
    std::function<void(TIPBlockDialog&)> blockScript;
    bool blockOk = true;
    int stepRecvObject = 0; // the one bus object the import step is given
    std::vector<int> LinesOfType(int type) const
    {
        std::vector<int> out;
        // Gives line numbers, not IDs, in rising order. Element 0 is thus the first line of its
        // type in the project, which the tests on block order rely on.
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == type)
                out.push_back(i);
        return out;
    }
    // findChild goes by the object name and gives null when there is no such action.
    static QAction* Action(QWidget& w, const char* name) { return w.findChild<QAction*>(name); }
};

TEST_F(EditorTest, NewReceiveTelegramIsStoredAsTypedWithItsBlocks)
{
    // With ID 0 there is no stored telegram to open, so the script has to create one.
    InEditor<TFIPEmpfang>([] { ShowIPReceiveEditor(nullptr, 0); }, [&](TFIPEmpfang& f) {
        // A failed ASSERT inside the script leaves only the lambda; InEditor and the checks after
        // it still run.
        ASSERT_NE(Action(f, "mnuNewItem"), nullptr);
        Action(f, "mnuNewItem")->trigger();
        ASSERT_GT(f.GetSelectedId(), 0);
        // A new telegram has 0 in field 7, which stands for the plain page; 1 brings up the
        // register page, as the next test shows.
        EXPECT_TRUE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsRecv)));
        EXPECT_FALSE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsRecvReg)));
        // Cleared first, so that the typed name replaces any caption the new item already has.
        f.editCaption->clear();
        // Key clicks pass through the field like real typing, including validators and the signals
        // for edited text, which setText would bypass.
        QTest::keyClicks(f.editCaption, "Wetter");
        QTest::keyClicks(f.editPort, "5000");
        QTest::keyClicks(f.editIP, "192.168.0.10");
        // Only stored here; it runs when btnAdd opens the block dialog.
        blockScript = [](TIPBlockDialog& b) {
            b.cbKind->setCurrentIndex(3);
            b.editHexVal->setText("FF");
        };
        f.findChild<QPushButton*>("btnAdd")->click();
        EXPECT_EQ(f.findChild<QTreeWidget*>("lvItems")->topLevelItemCount(), 1);
        // Cancelled Add leaves no line.
        blockOk = false;
        // The script still fills in the block, but now Cancel is pressed, so the list must stay at
        // one entry.
        f.findChild<QPushButton*>("btnAdd")->click();
        EXPECT_EQ(f.findChild<QTreeWidget*>("lvItems")->topLevelItemCount(), 1);
    });
    const auto telegrams = LinesOfType(22000);
    ASSERT_EQ(telegrams.size(), 1u);
    // TQz2Line counts its fields from 1: field 1 is the type, 2 the ID and 5 the caption.
    const TQz2Line l(p.GetLine(telegrams[0]));
    EXPECT_EQ(l.GetStr(5), "Wetter");
    EXPECT_EQ(l.GetStr(7), "0");
    EXPECT_EQ(l.GetStr(9), "5000");
    EXPECT_EQ(l.GetStr(10), "192.168.0.10");
    const auto blocks = LinesOfType(22004);
    ASSERT_EQ(blocks.size(), 1u);
    // Field 3 of the block repeats the ID in field 2 of the telegram; this is what ties a block to
    // its owner.
    EXPECT_EQ(p.GetLine(blocks[0]), "22004|2|" + l.GetStr(2) + "|0||3|FF|0|0|0|0|0");
}

TEST_F(EditorTest, ExpressionTelegramShowsOnlyTheRegisterPage)
{
    const int id = p.NewID();
    // The 1 in field 7 makes this an expression telegram.
    Add("22000|" + std::to_string(id) + "|0|0|R|0|1|0||||||0");
    InEditor<TFIPEmpfang>([id] { ShowIPReceiveEditor(nullptr, id); }, [&](TFIPEmpfang& f) {
        EXPECT_EQ(f.GetSelectedId(), id);
        EXPECT_TRUE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsRecvReg)));
        EXPECT_FALSE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsRecv)));
        // A pasted line break never reaches the stored line.
        f.memoReg->setPlainText("a\nb|\"c");
    });
    const TQz2Line l(p.GetLine(p.IDIndex.FindTypeID(22000, id)));
    // The break, the "|" and the quote are all dropped, so "a\nb|\"c" becomes "abc". A "|" left in
    // the text would split the field and shift those after it.
    EXPECT_EQ(l.GetStr(13), "abc");
    EXPECT_EQ(l.GetStr(7), "1");
}

TEST_F(EditorTest, SendTelegramPickModeReturnsOnlyAChosenTelegram)
{
    const int id = p.NewID();
    // The caption field holds the folder path too. "Ordner\Tor" is the telegram "Tor" in the
    // folder "Ordner", and the edit field shows only "Tor".
    Add("22500|" + std::to_string(id) + "|0|0|Ordner\\Tor|0|0|10.0.0.1|80|0");
    ui.onModal = [](QDialog& d) {
        if (auto* f = dynamic_cast<TFIPSenden*>(&d)) {
            EXPECT_TRUE(f->PickMode());
            EXPECT_TRUE(f->tbOk->isEnabled());
            EXPECT_EQ(FromQ(f->editCaption->text()), "Tor");
            f->tbOk->click();
            return f->result();
        }
        return 0;
    };
    // Goes in as the telegram to start on and comes back as the chosen one.
    int picked = id;
    EXPECT_TRUE(PickIPSendTelegram(nullptr, picked));
    EXPECT_EQ(picked, id);
    // Closed on a folder: nothing chosen.
    ui.onModal = [](QDialog& d) {
        if (auto* f = dynamic_cast<TFIPSenden*>(&d)) {
            // Moving from the telegram to a folder has to switch the OK button off again.
            f->tvData->setCurrentItem(f->tvData->topLevelItem(0));
            EXPECT_FALSE(f->tbOk->isEnabled());
            f->tbClose->click();
        }
        return 0;
    };
    // Starts on the same telegram as before, so the refusal comes from the folder selected in the
    // script and not from a missing start value.
    picked = id;
    EXPECT_FALSE(PickIPSendTelegram(nullptr, picked));
}

TEST_F(EditorTest, ConnectionEchoesCredentialsAndDisablesSendBlocksInUrlMode)
{
    const int id = p.NewID();
    // Field 8 is the mode, here 1 for the URL; fields 13 and 14 are the user and the password.
    Add("22700|" + std::to_string(id) + "|0|0|Geraet|10.0.0.2|80|1||/x||1|u|geheim|0|0||0|0");
    Add("22701|1|" + std::to_string(id) + "|0||2|41|0|0");
    InEditor<TFIPBi>([id] { ShowIPBiConnectionEditor(nullptr, id); }, [&](TFIPBi& f) {
        // The echo mode masks only the display; the field still holds the real text, which has to
        // reach the stored line unchanged.
        EXPECT_EQ(f.editPw->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.editUser->echoMode(), QLineEdit::Normal);
        auto* lvSend = f.findChild<QTreeWidget*>("lvSend");
        // A send block that is already there stays listed in URL mode; only adding is barred.
        EXPECT_EQ(lvSend->topLevelItemCount(), 1);
        EXPECT_FALSE(f.findChild<QPushButton*>("btnSendAdd")->isEnabled());
        f.rbFreeText->click();
        EXPECT_TRUE(f.findChild<QPushButton*>("btnSendAdd")->isEnabled());
    });
    const TQz2Line l(p.GetLine(p.IDIndex.FindTypeID(22700, id)));
    // The click on rbFreeText has turned the stored mode from 1 to 0.
    EXPECT_EQ(l.GetStr(8), "0");
    EXPECT_EQ(l.GetStr(14), "geheim");
}

TEST_F(EditorTest, FastChangeReachesEveryLevelAndDeleteTakesTheBlocksAlong)
{
    const int a = p.NewID(), b = p.NewID(), c = p.NewID();
    // A lies directly in "Haus", B one folder deeper and the third telegram outside. Their ports
    // in field 9 are 1, 2 and 3, so each result can be traced to its telegram.
    Add("22000|" + std::to_string(a) + "|0|0|Haus\\A|0|0|0|1|10.0.0.1|255.0.0.0||||0");
    Add("22000|" + std::to_string(b) + "|0|0|Haus\\Keller\\B|1|0|0|2|10.0.0.1|255.0.0.0||||0");
    Add("22000|" + std::to_string(c) + "|0|0|Anderes|0|0|0|3|10.0.0.1|255.0.0.0||||0");
    Add("22004|2|" + std::to_string(a) + "|0||3|FF|0|0|0|0|0");
    Add("22004|2|" + std::to_string(a) + "|0||3|EE|0|0|0|0|0");
    InEditor<TFIPEmpfang>([a] { ShowIPReceiveEditor(nullptr, a); }, [&](TFIPEmpfang& f) {
        // Up and down exchange the two block lines.
        auto* lv = f.findChild<QTreeWidget*>("lvItems");
        ASSERT_EQ(lv->topLevelItemCount(), 2);
        // The first entry can only move down, so Up must be off.
        lv->setCurrentItem(lv->topLevelItem(0));
        EXPECT_FALSE(f.findChild<QPushButton*>("btnUp")->isEnabled());
        ASSERT_TRUE(f.findChild<QPushButton*>("btnDown")->isEnabled());
        f.findChild<QPushButton*>("btnDown")->click();
        // Down exchanges the lines in the project and not just in the list: EE now comes first.
        // The selection goes along with the moved entry to the second place.
        EXPECT_EQ(TQz2Line(p.GetLine(LinesOfType(22004)[0])).GetStr(7), "EE");
        EXPECT_EQ(lv->currentItem(), lv->topLevelItem(1));
        // The folder "Haus" with its sub-folder gets port 6000.
        QTreeWidgetItem* haus = f.SelectedNode()->parent();
        ASSERT_EQ(NodeCaption(haus), "Haus");
        // The change of port acts on the selected node, so the folder has to be current before the
        // menu is prepared.
        f.tvData->setCurrentItem(haus);
        // Called by hand because no context menu is opened here; the visibility of the entry is
        // read only afterwards.
        f.PopupMenu1Popup();
        ASSERT_TRUE(f.mnuFastChange->menuAction()->isVisible());
        // The answer must be queued before the action is triggered, since the question comes up
        // during the trigger.
        ui.inputAnswers.push_back("6000");
        Action(f, "mnuChangePort")->trigger();
        // Deleting the telegram takes its blocks.
        f.tvData->setCurrentItem(haus->child(haus->child(0)->childCount() ? 1 : 0));
        // Stops the script before the delete if the wrong node is selected.
        ASSERT_EQ(f.GetSelectedId(), a);
        ui.messageAnswers.push_back(MsgResult::Yes);
        f.tbDeleteClick();
    });
    // Gives "-" for a telegram that no longer exists, so a deletion and a changed port can be read
    // the same way.
    auto port = [&](int id) {
        const int i = p.IDIndex.FindTypeID(22000, id);
        return i < 0 ? std::string("-") : TQz2Line(p.GetLine(i)).GetStr(9);
    };
    EXPECT_EQ(port(a), "-");
    // B got the new port although it lies in a sub-folder, while the telegram outside keeps its 3.
    EXPECT_EQ(port(b), "6000");
    EXPECT_EQ(port(c), "3");
    // Only A owned blocks, so its deletion must leave none.
    EXPECT_TRUE(LinesOfType(22004).empty());
}

// --- Exchange files -------------------------------------------------------------

class ExchangeTest : public EditorTest {
protected:
    // Runs the export of the item the launcher opens and returns the text of the written file. The
    // line type picks the editor class that InEditor waits for; a type that does not fit the
    // launcher fails there.
    std::string Export(const std::function<void()>& launch, int lineType)
    {
        const std::string file = dir + "x.exp";
        // Queued before the editor opens, because the export asks for the file name while the
        // script runs.
        ui.fileAnswers.push_back(file);
        // Written for the common base class, so one script serves all three editors.
        auto script = [](TIPListEditor& f) { f.tbExportClick(); };
        if (lineType == 22000)
            InEditor<TFIPEmpfang>(launch, script);
        else if (lineType == 22500)
            InEditor<TFIPSenden>(launch, script);
        else
            InEditor<TFIPBi>(launch, script);
        // Read at once, as each export of a test uses the same file name.
        return ReadText(file);
    }
    // Imports the file into the root of a fresh project's editor; the
    // mapping step maps each reference to `mapTo` by script.
    void Import(const std::string& text, int lineType)
    {
        const std::string file = dir + "in.exp";
        WriteText(file, text);
        // Answers the question for the file that tbImportClick opens.
        ui.fileAnswers.push_back(file);
        auto script = [](TIPListEditor& f) {
            f.tvData->setCurrentItem(f.tvData->topLevelItem(0));
            f.tbImportClick();
        };
        // ID 0 again, since a freshly reset project has no item to start on.
        const std::function<void()> launch = [lineType] {
            if (lineType == 22000)
                ShowIPReceiveEditor(nullptr, 0);
            else if (lineType == 22500)
                ShowIPSendEditor(nullptr, 0);
            else
                ShowIPBiConnectionEditor(nullptr, 0);
        };
        if (lineType == 22000)
            InEditor<TFIPEmpfang>(launch, script);
        else if (lineType == 22500)
            InEditor<TFIPSenden>(launch, script);
        else
            InEditor<TFIPBi>(launch, script);
    }
};

TEST_F(ExchangeTest, ConnectionFileNeverCarriesThePassword)
{
    const int id = p.NewID();
    Add("22700|" + std::to_string(id) + "|0|0|Geraet|10.0.0.2|80|1||/x||1|u|geheim|0|0||0|0");
    // This receive block refers to object 101, so the file must carry a description of that object
    // as well.
    Add("22701|2|" + std::to_string(id) + "|0||4|0|101|0|0|0|0");
    const std::string text = Export([id] { ShowIPBiConnectionEditor(nullptr, id); }, 22700);
    ASSERT_FALSE(text.empty());
    // Searches the whole text, so the password may not turn up in any other field either.
    EXPECT_EQ(text.find("geheim"), std::string::npos);
    const auto lines = SplitLines(text);
    // Header, project, library mark, connection and block make at least five lines; without them
    // the accesses below would run past the end.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], kHeaderIPBidir);
    EXPECT_EQ(lines[2], "LIB:NO");
    // rfind with position 0 tests how the line starts. The ID of the connection is replaced by a
    // tag that keeps the old number, and its block names the owner through a CHGID tag, so an
    // import can give out new numbers and still join the two.
    EXPECT_EQ(lines[3].rfind("22700|<?CMD CMD=\"ID\" OLDID=\"" + std::to_string(id) + "\" ?>|", 0), 0u);
    EXPECT_NE(lines[4].find("CHGID"), std::string::npos);
    EXPECT_NE(lines[4].find("<?OBJ TYPE=\"11002\" ID=\"101\""), std::string::npos);
}

TEST_F(ExchangeTest, ReceiveTelegramRoundTripGetsNewIdsAndItsBlocks)
{
    const int id = p.NewID();
    Add("22000|" + std::to_string(id) + "|0|0|Wetter|0|0|1|5000|10.0.0.1|255.0.0.0||||0");
    Add("22004|2|" + std::to_string(id) + "|0||3|FF|0|0|0|0|0");
    Add("22004|2|" + std::to_string(id) + "|0||1|4|0|0|0|0|0");
    const std::string text = Export([id] { ShowIPReceiveEditor(nullptr, id); }, 22000);
    ASSERT_FALSE(text.empty());
    // Into another project: the mapping step takes the values as they are.
    p.Reset();
    // The project was emptied just before, so every line found from here on comes from the file.
    Import(text, 22000);
    const auto telegrams = LinesOfType(22000);
    ASSERT_EQ(telegrams.size(), 1u);
    const TQz2Line l(p.GetLine(telegrams[0]));
    // The value of the new ID does not matter, only that there is one and that both blocks point
    // to it.
    EXPECT_NE(l.GetIntDef(2, 0), 0);
    EXPECT_EQ(l.GetStr(5), "Wetter");
    const auto blocks = LinesOfType(22004);
    ASSERT_EQ(blocks.size(), 2u);
    for (int b : blocks) {
        const TQz2Line bl(p.GetLine(b));
        EXPECT_EQ(bl.GetStr(2), "2"); // a direction, not a new ID
        EXPECT_EQ(bl.GetIntDef(3, 0), l.GetIntDef(2, 0));
    }
    // The blocks keep their order from the export: kind 3 was added before kind 1.
    EXPECT_EQ(TQz2Line(p.GetLine(blocks[0])).GetStr(6), "3");
}

TEST_F(ExchangeTest, FolderExportFlattensAndLibraryExportKeepsTheTelegrams)
{
    const int a = p.NewID(), b = p.NewID();
    Add("22500|" + std::to_string(a) + "|0|0|Haus\\A|0|0|10.0.0.1|80|0");
    Add("22500|" + std::to_string(b) + "|0|0|Haus\\Keller\\B|0|1|10.0.0.2|81|0");
    Add("22501|1|" + std::to_string(b) + "|0||2|41|0|0");
    // Goes from the selected telegram up to its folder, so that the export covers everything below
    // "Haus".
    auto onFolder = [](TIPListEditor& f) {
        QTreeWidgetItem* haus = f.SelectedNode()->parent();
        f.tvData->setCurrentItem(haus);
    };
    const std::string file = dir + "f.ies";
    ui.fileAnswers.push_back(file);
    InEditor<TFIPSenden>([a] { ShowIPSendEditor(nullptr, a); }, [&](TFIPSenden& f) {
        onFolder(f);
        f.tbExportClick();
        f.mnuExportGlobalClick();
    });
    auto lines = SplitLines(ReadText(file));
    // Drops the empty pieces left behind the last line break, so that the count below takes in
    // real lines only.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // Four head lines, then telegram B, its block and telegram A.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "LIB:YES");
    EXPECT_EQ(lines[3], "MODE:1");
    // In the walk's order (sub-folders first), the sub-folder flattened.
    EXPECT_NE(lines[4].find("|Haus\\B|"), std::string::npos);
    // The block follows directly after its telegram. Its direction 1 stays a plain number, and
    // only the owner becomes a tag with the old ID.
    EXPECT_EQ(lines[5].rfind("22501|1|<?CMD CMD=\"CHGID\" OLDID=\"" + std::to_string(b) + "\" ?>|", 0), 0u);
    EXPECT_NE(lines[6].find("|Haus\\A|"), std::string::npos);
    // Checked first because the next two lines go through the pointer.
    ASSERT_TRUE(p.GlobalLib);
    EXPECT_TRUE(p.GlobalLib->HasObject(a));
    EXPECT_TRUE(p.GlobalLib->HasObject(b));
}

TEST_F(ExchangeTest, WithoutModeOneTheChosenObjectGoesOnlyIntoBusTelegrams)
{
    // The record lines follow directly after "LIB:NO", with no MODE line between them. "Netz" has
    // 0 in field 6, "Bus" has 1.
    const std::string body = std::string(kHeaderIPRecv) + "\r\nPROJ:x\r\nLIB:NO\r\n"
                             "22000|<?CMD CMD=\"ID\" OLDID=\"5\" ?>|0|0|Netz|0|0|0|1|1.1.1.1|255.0.0.0||||77\r\n"
                             "22000|<?CMD CMD=\"ID\" OLDID=\"6\" ?>|0|0|Bus|1|0|0|||||x|77\r\n";
    // Handed to the import step by InEditor before it presses OK.
    stepRecvObject = 100;
    Import(body, 22000);
    const auto telegrams = LinesOfType(22000);
    ASSERT_EQ(telegrams.size(), 2u);
    for (int i : telegrams) {
        const TQz2Line l(p.GetLine(i));
        // Field 14 takes the chosen object only for the bus telegram. "Bus" goes from 77 to 100,
        // while "Netz" ends with 0.
        EXPECT_EQ(l.GetStr(14), l.GetStr(6) == "1" ? "100" : "0") << p.GetLine(i);
    }
}

TEST_F(ExchangeTest, ConnectionAndSendTelegramRoundTripsKeepTheirBlocks)
{
    const int c = p.NewID(), t = p.NewID();
    Add("22700|" + std::to_string(c) + "|0|0|Geraet|10.0.0.2|80|0||||1|adm|geheim|0|0||0|0");
    Add("22701|1|" + std::to_string(c) + "|0||3|FF|0|0");
    Add("22701|2|" + std::to_string(c) + "|0||0|0|0|0|0|0|0");
    Add("22500|" + std::to_string(t) + "|0|0|Tor|0|1|10.0.0.9|90|0");
    Add("22501|1|" + std::to_string(t) + "|0||2|41|0|1");
    const std::string bidir = Export([c] { ShowIPBiConnectionEditor(nullptr, c); }, 22700);
    const std::string send = Export([t] { ShowIPSendEditor(nullptr, t); }, 22500);
    p.Reset();
    // Raises the counter so that new IDs start above 900. An old ID carried over by mistake would
    // be lower and could not pass for a new one.
    p.LastID = 900;
    // Both imports go into the same project; the different line types keep their results apart.
    Import(bidir, 22700);
    Import(send, 22500);
    const auto cons = LinesOfType(22700);
    ASSERT_EQ(cons.size(), 1u);
    const TQz2Line l(p.GetLine(cons[0]));
    EXPECT_GT(l.GetIntDef(2, 0), 900);
    EXPECT_EQ(l.GetStr(6), "10.0.0.2");
    EXPECT_EQ(l.GetStr(13), "adm");
    // The user name comes back but the password is empty, because the export leaves it out.
    EXPECT_EQ(l.GetStr(14), "");
    const auto blocks = LinesOfType(22701);
    ASSERT_EQ(blocks.size(), 2u);
    // The send block (1) and the receive block (2) share one type and one owner, so both the
    // direction and the order must survive.
    EXPECT_EQ(TQz2Line(p.GetLine(blocks[0])).GetStr(2), "1");
    EXPECT_EQ(TQz2Line(p.GetLine(blocks[1])).GetStr(2), "2");
    for (int b : blocks)
        EXPECT_EQ(TQz2Line(p.GetLine(b)).GetIntDef(3, 0), l.GetIntDef(2, 0));
    const auto sends = LinesOfType(22500);
    ASSERT_EQ(sends.size(), 1u);
    const TQz2Line s(p.GetLine(sends[0]));
    EXPECT_EQ(s.GetStr(9), "90");
    const auto sblocks = LinesOfType(22501);
    ASSERT_EQ(sblocks.size(), 1u);
    // Everything but the owner comes back field for field.
    EXPECT_EQ(p.GetLine(sblocks[0]), "22501|1|" + s.GetStr(2) + "|0||2|41|0|1");
}

TEST_F(ExchangeTest, HostileFilesAreRefusedOrSkippedWithAMessage)
{
    // Another kind's header.
    ui.calls.clear();
    // A file of the send editor given to the receive editor: it is refused with a single message
    // and adds nothing.
    Import(std::string(kHeaderIPSend) + "\r\nPROJ:x\r\nLIB:NO\r\nMODE:1\r\n", 22000);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(LinesOfType(22500).empty());
    // Foreign line types and an owner tag that names nothing are skipped.
    ui.calls.clear();
    // Only the first telegram can be taken. The other five lines are skipped: a block whose owner
    // 6 is not in the file, a foreign type, a telegram without an ID tag, one with text after its
    // tag, and the block belonging to that one.
    const std::string body = std::string(kHeaderIPRecv) + "\r\nPROJ:x\r\nLIB:NO\r\nMODE:1\r\n"
                             "22000|<?CMD CMD=\"ID\" OLDID=\"5\" ?>|0|0|T|0|0|0|1|1.1.1.1|255.0.0.0||||0\r\n"
                             "22004|2|<?CMD CMD=\"CHGID\" OLDID=\"6\" ?>|0||3|FF|0|0|0|0|0\r\n"
                             "10001|0|Fremd|0|0|0|0|0|1|0|0\r\n"
                             "22000|7|0|0|OhneTag|0|0|0|1|1.1.1.1|255.0.0.0||||0\r\n"
                             // Text after the ID tag: the owned line would lose its telegram.
                             "22000|<?CMD CMD=\"ID\" OLDID=\"8\" ?>x|0|0|Rest|0|0|0|1|1.1.1.1|255.0.0.0||||0\r\n"
                             "22004|3|<?CMD CMD=\"CHGID\" OLDID=\"8\" ?>|0||3|FF|0|0|0|0|0\r\n";
    Import(body, 22000);
    const auto m = Messages();
    ASSERT_FALSE(m.empty());
    // The message has to give the number of skipped lines, which is five here.
    EXPECT_NE(m[0].find("5"), std::string::npos);
    EXPECT_EQ(LinesOfType(22000).size(), 1u);
    // Neither block has an owner that was taken, so none may be stored.
    EXPECT_TRUE(LinesOfType(22004).empty());
}

} // namespace
} // namespace qztest
