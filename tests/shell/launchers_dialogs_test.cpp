// Launcher guards and result conventions, the input box, the settings
// dialog and the about box.
#include "editors/objects/formnames.h"
#include "editors/logic/formnames.h"
#include "editors/messages/formnames.h"
#include "editors/clientpages/formnames.h"
#include "editors/visu/formnames.h"
#include "shell/formabout.h"
#include "shell/formallgemein.h"
#include "shell/forminputbox.h"
#include "shell/dialogscripts.h"
#include "shell/launchers.h"
#include "shellfixture.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace qz {
namespace {

// Base of the launcher tests. Register replaces an editor with a fake that notes its request and
// answers at once, so a test sees what a launcher asks for and what it makes of the answer.
class LauncherTest : public qztest::ShellTest {
protected:
    std::vector<TEditorRequest> requests;
    void TearDown() override
    {
        // The fakes overrode entries of the wiring: its own go back.
        InstallStartupWiring();
        // The wiring is restored before the base class cleans up. The fakes hold a pointer to this
        // fixture and must not be reachable once it is gone.
        ShellTest::TearDown();
    }
    // An editor that records its request and answers chosen with id 42.
    void Register(TFormName form, std::function<void(const TEditorRequest&)> inside = {})
    {
        RegisterEditor(form, [this, inside](const TEditorRequest& r) {
            // The request is stored before the inner action runs, so requests[0] is the outermost
            // window and nested ones follow in the order of opening.
            requests.push_back(r);
            if (inside)
                inside(r);
            TEditorResult res;
            res.chosen = true;
            // ID, owner and output have three different values, so a launcher that returned the
            // wrong one would be noticed: the mail pickers below must deliver 7 and 9, not 42.
            res.id = 42;
            res.owner = 7;
            res.output = 9;
            return res;
        });
    }
};

// The launchers' answers when nothing was chosen: each case once with the
// editor taken out of the wiring, once with the wiring's own window closed.
struct NothingChosenCase {
    TFormName form;               // the editor the launcher opens
    std::function<void()> launch; // runs the launcher and checks its answer
};

// "Nothing chosen" looks different from launcher to launcher: 0 for a scene, -1 for a background
// or month, an empty text for a command, false for the others.
std::vector<NothingChosenCase> NothingChosenCases()
{
    return {
        {form::kSzene, [] { EXPECT_EQ(PickScene(nullptr, 5, true), 0); }},
        {form::kImage, [] { EXPECT_EQ(PickBackground(nullptr, 0, 5), -1); }},
        {form::kMonth, [] { EXPECT_EQ(PickMonth(nullptr, 1), -1); }},
        {form::kBefehle, [] { EXPECT_EQ(EditCommand(nullptr, 0), ""); }},
        {form::kArchiv,
         [] {
             // The two arguments start with different values, so the checks show that neither was
             // overwritten or swapped.
             int a = 3, o = 4;
             EXPECT_FALSE(PickDataArchiveFtpOutput(nullptr, a, o));
             EXPECT_EQ(a, 3);
             EXPECT_EQ(o, 4);
         }},
        {form::kImageNew,
         [] {
             TNewImage img;
             EXPECT_FALSE(AskNewImage(nullptr, 1, 0, 1, 0, 0, img));
         }},
        {form::kKObjekt,
         [] {
             // This launcher returns nothing, so the check is that its nesting counter is back at
             // 0. A counter left higher would make later windows open read-only or not at all.
             ShowCommObjectEditor(1);
             EXPECT_EQ(NestingCounters().commObjects, 0);
         }},
    };
}

// An editor not built yet: nothing opens and the launcher says so; only
// asking for a new image fails without a word.
TEST_F(LauncherTest, UnregisteredEditorOpensNothingAndSaysSo)
{
    const std::string notBuilt = App().GetTextByKey("msg.not_built");
    for (const NothingChosenCase& c : NothingChosenCases()) {
        SCOPED_TRACE(c.form.Str());
        // Each round starts from the full wiring, so only the editor of this case is missing.
        // Clearing the calls keeps the messages of one case from counting in the next.
        InstallStartupWiring();
        RegisterEditor(c.form, nullptr);
        ui.calls.clear();
        c.launch();
        EXPECT_EQ(ui.CountCalls("modal"), 0);
        const std::vector<std::string> said = Messages();
        if (c.form == form::kImageNew)
            EXPECT_TRUE(said.empty());
        else
            EXPECT_EQ(said, std::vector<std::string>{notBuilt});
    }
}

// The wiring's windows, shown and closed with Escape: the same answers.
TEST_F(LauncherTest, ClosedEditorWindowGivesTheLaunchersNothingAnswer)
{
    int shown = 0;
    // Escape takes the way a user would, through the dialog's own closing, and the result it
    // leaves is handed back as that of the modal run.
    ui.onModal = [&](QDialog& d) {
        ++shown;
        qztest::ShownAs<QDialog>(d);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    };
    // The archive picker opens only once FTP is on.
    Project().FtpFlag = true;
    for (const NothingChosenCase& c : NothingChosenCases()) {
        SCOPED_TRACE(c.form.Str());
        ui.calls.clear();
        shown = 0;
        c.launch();
        // Exactly one window must have opened; without this check a launcher that opened nothing
        // could give the same answer and pass.
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(LauncherTest, CommObjectNestingTwoWindowsSecondReadOnly)
{
    // The first window is editable and opens a picker, the second is read-only and tries a third,
    // which gets 0. The 42 of the second window must reach the first as its picked ID.
    int inner = -1;
    Register(form::kKObjekt, [&](const TEditorRequest& r) {
        if (!r.readOnly)
            inner = PickCommObject(0); // a picker from inside the editor
        else
            EXPECT_EQ(PickCommObject(0), 0); // a third window: refused silently
    });
    ShowCommObjectEditor(3);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].readOnly);
    EXPECT_FALSE(requests[0].pick);
    EXPECT_EQ(requests[0].owner, nullptr);
    EXPECT_TRUE(requests[1].readOnly);
    EXPECT_TRUE(requests[1].pick);
    EXPECT_EQ(inner, 42);
    EXPECT_EQ(NestingCounters().commObjects, 0);
    // The fakes open no dialogs, so an empty call list means that the refused third window gave no
    // message either.
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(LauncherTest, SequenceThreeWindowsAndCounterAfterException)
{
    int depth = 0;
    Register(form::kSequenz, [&](const TEditorRequest&) {
        ++depth;
        // The bound of 4 only keeps a broken limit from recursing forever. Normally the third
        // window asks for a fourth, which is refused, so three requests remain.
        if (depth < 4)
            PickSequence(nullptr, 0);
    });
    ShowSequenceEditor(nullptr, 0);
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[2].readOnly);
    EXPECT_EQ(NestingCounters().sequences, 0);

    // The return type is written out because the lambda only throws and would otherwise be deduced
    // as void.
    RegisterEditor(form::kSequenz, [](const TEditorRequest&) -> TEditorResult { throw std::runtime_error("x"); });
    EXPECT_THROW(ShowSequenceEditor(nullptr, 0), std::runtime_error);
    // The counter must go down while the exception passes through the launcher, or one failed
    // editor would use up a nesting level for good.
    EXPECT_EQ(NestingCounters().sequences, 0);
}

TEST_F(LauncherTest, LogicBlockThirdWindowShowsBuiltInText)
{
    // The flag starts as true so that the false checked below can only come from the refused call.
    bool third = true;
    Register(form::kLogik, [&](const TEditorRequest& r) {
        if (!r.readOnly) {
            int b = 0, o = 0;
            PickLogicBlockOutput(nullptr, b, o);
        } else {
            int b = 1, o = 2;
            third = PickLogicBlockOutput(nullptr, b, o);
            EXPECT_EQ(b, 1);
        }
    });
    ShowLogicBlockEditor(nullptr, 0);
    EXPECT_FALSE(third);
    ASSERT_EQ(Messages().size(), 1u);
    // The text is Latin-1. The literal is split after the second \xF6 because the following "ff"
    // would otherwise be read as further hex digits.
    EXPECT_EQ(Messages()[0], "Fenster k\xF6nnen nicht rekursiv ge\xF6" "ffnet werden");
    EXPECT_EQ(NestingCounters().logicBlocks, 0);
}

TEST_F(LauncherTest, ServiceChecksAndTheirRefusedResults)
{
    Register(form::kArchiv);
    Register(form::kMeldung);
    Register(form::kStatus);
    int a = 1, o = 2;
    // One "No" for each of the three launchers, as each asks whether to turn the service on.
    ui.messageAnswers = {MsgResult::No, MsgResult::No, MsgResult::No};
    // The refused results do not share one meaning: the data archive gives 1, the message archive
    // true and the status report false.
    EXPECT_EQ(PickDataArchiveMailOutput(nullptr, a, o), 1);
    EXPECT_TRUE(PickMessageArchiveMailOutput(nullptr, a, o));
    EXPECT_FALSE(PickStatusReportMailOutput(nullptr, a, o));
    EXPECT_TRUE(requests.empty());
    // A refusal must not touch the project: no service is turned on and nothing is marked as
    // changed.
    EXPECT_FALSE(Project().Modified);
    EXPECT_EQ(a, 1);
    EXPECT_TRUE(Shown("msg.no_email"));

    // "Yes" turns the service on, marks the project as changed and goes on to the editor, whose
    // owner and output arrive in a and o. The next launcher then finds the service on and needs no
    // further answer.
    ui.messageAnswers = {MsgResult::Yes};
    EXPECT_EQ(PickDataArchiveMailOutput(nullptr, a, o), 0);
    EXPECT_TRUE(Project().EmailFlag);
    EXPECT_TRUE(Project().Modified);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(o, 9);
    EXPECT_FALSE(PickMessageArchiveMailOutput(nullptr, a, o)); // false = chosen
}

TEST_F(LauncherTest, ClientAccessAndPickOnly)
{
    Register(form::kMenu);
    Register(form::kSysList);
    EXPECT_EQ(PickMenuItem(nullptr, 3, true), 0);
    EXPECT_TRUE(Shown("msg.no_client"));
    Project().ClientLines.push_back("10005|1|Design");
    EXPECT_EQ(PickMenuItem(nullptr, 3, true), 42);
    // The fake still answers 42, but without picking the launcher returns 0: the editor was only
    // shown.
    EXPECT_EQ(PickMenuItem(nullptr, 3, false), 0); // pick only
    EXPECT_FALSE(requests.back().pick);

    // With all three services off the list is refused and the count stays at the two menu
    // requests. HTTP alone is enough to open it.
    Project().EmailFlag = Project().FtpFlag = Project().HttpFlag = false;
    ShowSystemListEditor(nullptr, -1, 0);
    EXPECT_TRUE(Shown("msg.no_access"));
    EXPECT_EQ(requests.size(), 2u);
    Project().HttpFlag = true;
    ShowSystemListEditor(nullptr, -1, 0);
    EXPECT_EQ(requests.size(), 3u);
}

TEST_F(LauncherTest, AskNewImageTriesThreeTimes)
{
    // The exception must not leave AskNewImage. Each of the three failures is reported with the
    // text of the exception before the function gives up with false.
    RegisterEditor(form::kImageNew, [](const TEditorRequest&) -> TEditorResult { throw std::runtime_error("kein"); });
    TNewImage img;
    EXPECT_FALSE(AskNewImage(nullptr, 1, 0, 1, 0, 0, img));
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_NE(Messages()[0].find("System meldet: kein"), std::string::npos);
}

TEST_F(LauncherTest, InputBoxModes)
{
    // Runs the input box once, types the text, clicks OK and returns the answer with the result
    // text. Typing key by key lets the box filter or limit the input as it does for a user.
    auto typed = [&](int kind, const std::string& text, bool allowEmpty, int maxLength = -1) {
        std::string result = "unchanged";
        ui.onModal = [&](QDialog& d) {
            auto* box = qztest::ShownAs<TFInputBox>(d);
            EXPECT_NE(box, nullptr);
            if (!box)
                return 0;
            box->editVal->clear();
            QTest::keyClicks(box->editVal, QString::fromLatin1(text.c_str()));
            box->btnOk->click();
            // When OK rejects the input, Chosen stays false and the box counts as not confirmed.
            return box->Chosen;
        };
        const bool ok = AskInput(kind, nullptr, "Titel", "Frage", "", result, maxLength, allowEmpty);
        return std::make_pair(ok, result);
    };
    // Kind 3 takes a group address and returns it in its slash form, whatever separator was typed.
    EXPECT_EQ(typed(3, "1 2 3", false), std::make_pair(true, std::string("1/2/3")));
    EXPECT_EQ(typed(3, "", false).first, false);
    EXPECT_TRUE(Shown("inputbox.msg_notnull"));
    EXPECT_EQ(typed(4, "", true), std::make_pair(true, std::string("")));
    EXPECT_EQ(typed(2, "-17", false), std::make_pair(true, std::string("-17")));
    ui.calls.clear();
    EXPECT_FALSE(typed(2, "1.5", false).first);
    EXPECT_TRUE(Shown("inputbox.msg_noval"));
    // Seventeen letters are typed with a limit of fourteen, so the text ends at "n".
    EXPECT_EQ(typed(0, "abcdefghijklmnopq", false, 14).second, "abcdefghijklmn");
    EXPECT_EQ(typed(0, "a|b\"c", false).second, "abc");
    // Cancel leaves the result as it was.
    std::string result = "bleibt";
    ui.onModal = [](QDialog& d) {
        auto* box = qztest::ShownAs<TFInputBox>(d);
        EXPECT_NE(box, nullptr);
        if (box)
            box->btnCancel->click();
        return 0;
    };
    EXPECT_FALSE(AskInput(0, nullptr, "T", "F", "x", result, -1, true));
    EXPECT_EQ(result, "bleibt");
}

TEST_F(LauncherTest, SettingsDialog)
{
    // 7 matches none of the modes offered. The three dialogs below show what becomes of it: Cancel
    // keeps it, a plain OK replaces it, and a changed choice is stored.
    App().Settings.WriteString("save_before_trans", "7");
    App().Settings.WriteString("bin_paint", "/nonexistent/paint");
    {
        TFSetting d;
        d.LoadSettings();
        d.show();
        ASSERT_TRUE(d.isVisible());
        EXPECT_TRUE(d.rbSbTMode2->isChecked());
        d.btnPaint->click();
        ASSERT_EQ(ui.CountCalls("open"), 1);
        // The picker offers every file: a program without extension too.
        const std::vector<std::string> filter = SplitTokens(ui.calls.back().text, '|');
        // The filter is a label and a pattern separated by "|". A pattern such as "*.*" would fail
        // below, because "gimp" has no dot.
        ASSERT_EQ(filter.size(), 2u) << ui.calls.back().text;
        const QRegularExpression all(QRegularExpression::wildcardToRegularExpression(ToQ(filter[1])));
        for (const char* name : {"gimp", "mal-programm", "Zeichne.sh", "paint.exe"})
            EXPECT_TRUE(all.match(name).hasMatch()) << name;
        d.btnCancel->click();
    }
    EXPECT_EQ(App().Settings.ReadString("save_before_trans", ""), "7");
    {
        TFSetting d;
        d.LoadSettings();
        d.show();
        ASSERT_TRUE(d.isVisible());
        d.btnOk->click();
    }
    // OK writes the mode that the dialog shows, so the unknown 7 becomes the 2 it was displayed
    // as.
    EXPECT_EQ(App().Settings.ReadString("save_before_trans", ""), "2");
    {
        TFSetting d;
        d.LoadSettings();
        d.show();
        ASSERT_TRUE(d.isVisible());
        d.rbSbTMode3->setChecked(true);
        d.editPaint->setText("/usr/bin/gimp");
        d.btnOk->click();
    }
    EXPECT_EQ(App().Settings.ReadString("save_before_trans", ""), "3");
    EXPECT_EQ(App().Settings.ReadString("bin_paint", ""), "/usr/bin/gimp");
}

TEST_F(LauncherTest, AboutBoxOpensOnlyWebAddresses)
{
    TFAbout about;
    about.show();
    ASSERT_TRUE(about.isVisible());
    EXPECT_TRUE(about.lblTitle->isVisible());
    EXPECT_FALSE(about.lblTitle->text().isEmpty());
    TFAbout::OpenLabelAddress(about.lblFirmWeb);
    QLabel other;
    other.setText("file:///etc/passwd");
    TFAbout::OpenLabelAddress(&other);
    // Both labels were tried but only one call is counted: the file address was not passed on.
    ASSERT_EQ(ui.CountCalls("url"), 1);
}

} // namespace
} // namespace qz
