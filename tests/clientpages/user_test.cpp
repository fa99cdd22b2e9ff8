// The user editor and the PIN dialog, opened through their launcher on the
// program's own wiring and driven by control name; the user lines and the
// secrets a new user gets.
#include "forms/toolbarcontrol.h"
#include "core/line/qz2line.h"
#include "editors/clientpages/formpin.h"
#include "editors/clientpages/formquery.h"
#include "editors/clientpages/formuser.h"
#include "editors/clientpages/userlines.h"
#include "forms/pickers.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "shell/launchers.h"
#include "shell/launchtable.h"
#include "shell/settings/formip.h"
#include "shell/shellfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <set>

namespace qztest {
namespace {

using qz::TFBenutzer;
using qz::TFPin;
using qz::TQz2Line;

// Loads the demo project into the global project object, which p refers to, so a test sees what
// the editor stored there. Tests add a user with AddUser, drive the form in Edit and then read the
// line back through LineOf.
class UserTest : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(p.Load(Demo()));
        ASSERT_GE(p.ClientCount(), 1);
    }
    std::string LineOf(int type, int id) { return p.GetLine(p.IDIndex.FindTypeID(type, id)); }
    // Walks the whole tree, nested nodes included. Nodes without an item are skipped, and nullptr
    // comes back if the ID has no node.
    static QTreeWidgetItem* NodeOf(QTreeWidget* tree, int id)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == id)
                return *it;
        return nullptr;
    }
    // The rest starts with field 3, the caption, as type and ID are put in front of it here.
    int AddUser(const std::string& rest)
    {
        const int id = p.NewID();
        p.AddLine("13001|" + std::to_string(id) + "|" + rest, true);
        return id;
    }
    // A complete user line after the ID.
    static std::string Rest(const std::string& caption, int pin = 123)
    {
        // Gives 37 fields together with type and ID. The PIN is a number here, so one with leading
        // zeros such as "0123" has to be typed into the form instead.
        return caption + "|anna|Anna|Pw1|0|0|1|" + std::to_string(pin)
               + "|0|0|1|0|0|0|0|.|.|0|0|0|1|0|0|12345|0|0|1|1|0|0|0|0|0|0|0";
    }
    // Runs the editor on the user; `script` drives the form.
    void Edit(int id, const std::function<void(TFBenutzer&)>& script)
    {
        // Shows that the launcher really opened the editor. Without it a launcher that does
        // nothing would leave the script unrun and its checks silently skipped.
        bool ran = false;
        // The handler in place is copied and gets the dialogs that are not the user editor. A test
        // with nested dialogs must therefore call SetUpInner before Edit; a handler set later
        // would replace this one.
        auto outer = ui.onModal;
        ui.onModal = [&, outer](QDialog& d) {
            if (auto* f = dynamic_cast<TFBenutzer*>(&d)) {
                ran = true;
                EXPECT_FALSE(qz::ToolBarControlShown(f->tbOk));
                script(*f);
                return 0;
            }
            return outer ? outer(d) : 0;
        };
        // The script runs inside this call, through the modal hook, so it may capture the test's
        // locals by reference. The lines are read only after the editor has returned.
        qz::ShowUserEditor(nullptr, id);
        ui.onModal = outer;
        EXPECT_TRUE(ran);
    }
    // Nested dialogs (IP and PIN) answer through this while the editor runs.
    std::function<int(QDialog&)> inner;
    void SetUpInner()
    {
        // Reads inner anew for each dialog, so a script can change the answer between two clicks.
        // With no answer set the result is 0, the same as a cancelled dialog.
        ui.onModal = [this](QDialog& d) { return inner ? inner(d) : 0; };
    }
};

bool AllIn(const std::string& s, std::string_view alphabet)
{
    // An empty string passes as well, which is why the callers check the length first.
    return s.find_first_not_of(alphabet) == std::string::npos;
}

TEST(UserSecrets, PasswordsAreFiveLettersOrDigitsAndWapPasswordsUseAllTenDigits)
{
    std::set<std::string> passwords;
    std::set<char> wapDigits;
    for (int k = 0; k < 1000; ++k) {
        const std::string pw = qz::GeneratePassword();
        ASSERT_EQ(pw.size(), 5u);
        ASSERT_TRUE(AllIn(pw, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) << pw;
        passwords.insert(pw);
        const std::string wap = qz::GenerateWapPassword();
        ASSERT_EQ(wap.size(), 5u);
        ASSERT_TRUE(AllIn(wap, "0123456789")) << wap;
        wapDigits.insert(wap.begin(), wap.end());
    }
    // Five places with 62 characters give 916132832 passwords. A thousand draws form 499500 pairs,
    // so with even draws a repeat turns up in roughly one run in 1800.
    EXPECT_EQ(passwords.size(), 1000u);
    // 9 included: the digits run 0 to 9.
    EXPECT_EQ(wapDigits.size(), 10u);
}

TEST(UserLines, NewLinesHaveTheirFormats)
{
    const std::string line = qz::NewUserLine(7, "Team\\?", "aB3xY", "000", "12345", false);
    // The backslash in the caption separates folder and name, and the PIN "000" is kept as text
    // with its zeros.
    EXPECT_EQ(line, "13001|7|Team\\?|||aB3xY|0|0|1|000|0|0|1|0|0|0|0|||0|0|0|1|0|0|12345|0|0|1|1|0|0|0|0|0|0|0");
    EXPECT_EQ(TQz2Line(line).Count(), 37);
    const TQz2Line groups(qz::NewUserLine(7, "?", "a", "000", "1", true));
    // These four fields are 1 in the line above; the last argument turns them to 0 and thereby
    // takes the rights for all groups away at the start.
    for (int f : {9, 13, 29, 30})
        EXPECT_EQ(groups.GetStr(f), "0") << f;
    EXPECT_EQ(qz::NewUserIPLine(7), "13002|0|7||");
    EXPECT_EQ(qz::NewUserPinLine(7), "13003|0|7||0");
}

TEST_F(UserTest, NewUserGetsItsLineInTheSelectedFolderWithFocusOnTheCaption)
{
    // Rest("") begins with the separator after the empty caption. It is cut off because the
    // caption given here already ends with one.
    const int folderUser = AddUser("Team\\Bert|" + Rest("").substr(1));
    int made = 0;
    Edit(0, [&](TFBenutzer& f) {
        // The selected user lies in the folder "Team", so the new caption has to become "Team\?".
        f.tvData->setCurrentItem(NodeOf(f.tvData, folderUser));
        Find<QToolButton>(&f, "tbNew")->click();
        made = f.GetSelectedId();
        EXPECT_EQ(f.pcData->currentWidget(), f.tsUser);
        // Qt gives a widget the focus only in the active window, which a test run may not have, so
        // the focus counts only when the form is active.
        EXPECT_TRUE(f.editCaption->hasFocus() || !f.isActiveWindow());
        for (QLineEdit* e : {f.editPw, f.editPIN, f.editWAPPw})
            EXPECT_EQ(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();
    });
    ASSERT_GT(made, 0);
    const TQz2Line l(LineOf(13001, made));
    EXPECT_EQ(l.Count(), 37);
    EXPECT_EQ(l.GetStr(3), "Team\\?");
    EXPECT_EQ(l.GetStr(10), "000");
    EXPECT_EQ(l.GetStr(6).size(), 5u);
    EXPECT_EQ(l.GetStr(26).size(), 5u);
    EXPECT_EQ(l.GetStr(23), "1");
    EXPECT_EQ(l.GetStr(9), "1"); // no user groups in the demo
    EXPECT_EQ(p.GetPropertyInt("user"), made);
}

TEST_F(UserTest, EditsAreStoredFieldByField)
{
    // Has to be set before the editor opens. The test without clients leaves it alone and finds
    // the group panel of the list page hidden.
    p.UserGroupsFlag = true;
    const int id = AddUser(Rest("Anna"));
    Edit(id, [&](TFBenutzer& f) {
        // isVisible needs the form itself and both enclosing tab pages to be showing, so all three
        // are brought up before the panel is checked.
        f.show();
        f.pcData->setCurrentWidget(f.tsAllow);
        f.pcAllow->setCurrentWidget(f.tsClient);
        EXPECT_TRUE(f.pnClientUserGrp->isVisible());
        f.editPIN->clear();
        QTest::keyClicks(f.editPIN, "0123");
        f.editUser->selectAll();
        QTest::keyClicks(f.editUser, "an na");
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editUser));
        // Each checked row sets the bit of its index: rows 0 and 15 give 1 + 32768 = 32769 in
        // field 29. The button for all groups sets the sixteen bits of field 9, 65535.
        f.clbClRead->item(0)->setCheckState(Qt::Checked);
        f.clbClRead->item(15)->setCheckState(Qt::Checked);
        f.cbClientInt->setCurrentIndex(2);
        f.cbStartWith->setCurrentIndex(1);
        Find<QPushButton>(&f, "btnAllGrp4")->click();
        f.cbUseIP->setChecked(true);
    });
    const TQz2Line l(LineOf(13001, id));
    EXPECT_EQ(l.GetStr(10), "0123");
    EXPECT_EQ(l.GetStr(4), "an na"); // red, yet stored as typed
    EXPECT_EQ(l.GetStr(29), "32769");
    EXPECT_EQ(l.GetStr(14), "2");
    EXPECT_EQ(l.GetStr(31), "1");
    EXPECT_EQ(l.GetStr(9), "65535");
    EXPECT_EQ(l.GetStr(37), "1");
    EXPECT_EQ(l.GetStr(18), ".");
    EXPECT_EQ(l.Count(), 37);
}

TEST_F(UserTest, StartPagesArePerClientSlotAndNeedClientSideAccess)
{
    // A second client slot (one design may serve one client only).
    p.ClientLines.push_back("10005|0|Zweiter|standard|0|1");
    const int id = AddUser(Rest("Anna"));
    // The page is tied to the second client by that client's field 3, here "Zweiter".
    const std::string client2 = TQz2Line(p.ClientLines[1]).GetStr(3);
    const int page = p.NewID();
    p.AddLine("18001|" + std::to_string(page) + "|" + client2 + "|Start|0|0|0|0|0", true);
    std::vector<int> asked;
    // Stands in for the page picker: it keeps the values it was called with, puts the chosen page
    // into the first one and returns true for a choice made.
    qz::RegisterPicker(qz::picker::kVisuPage, [&](QWidget*, std::vector<int>& v) {
        asked = v;
        v[0] = page;
        return true;
    });
    Edit(id, [&](TFBenutzer& f) {
        EXPECT_EQ(f.tabVisu->count(), 2);
        EXPECT_FALSE(f.btnVisu->isEnabled()); // no client-side access yet
        f.cbHtmlExt->setCurrentIndex(1);
        EXPECT_TRUE(f.btnVisu->isEnabled());
        // The current tab decides where the picked page goes. Tab 0 belongs to field 32 and tab 1
        // to field 33, so after this click field 32 must still be 0.
        f.tabVisu->setCurrentIndex(1);
        f.btnVisu->click();
        EXPECT_EQ(f.editVisu->text().toStdString(), "Start");
        f.tabVisu->setCurrentIndex(0);
        EXPECT_NE(f.editVisu->text().toStdString(), "Start");
    });
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], 1); // the client of the tab
    const TQz2Line l(LineOf(13001, id));
    EXPECT_EQ(l.GetStr(32), "0");
    EXPECT_EQ(l.GetStr(33), std::to_string(page));
    EXPECT_EQ(l.GetStr(28), "1");
}

TEST_F(UserTest, WithoutClientsOneTabAndNoClientSideAccess)
{
    // Deleting the first client moves the others up, so index 0 is right until none is left.
    while (p.ClientCount() > 0)
        p.DeleteClient(0);
    const int id = AddUser(Rest("Anna"));
    Edit(id, [&](TFBenutzer& f) {
        ASSERT_EQ(f.tabVisu->count(), 1);
        EXPECT_EQ(f.tabVisu->tabText(0).toStdString(), "-");
        for (QComboBox* c : {f.cbHtmlInt, f.cbHtmlExt, f.cbWapInt, f.cbWapExt, f.cbClientInt, f.cbClientExt})
            EXPECT_FALSE(c->isEnabled());
        EXPECT_FALSE(f.cbStartWith->isEnabled());
        f.show();
        f.pcData->setCurrentWidget(f.tsAllow);
        f.pcAllow->setCurrentWidget(f.tsList);
        // Shows that the page itself is up; otherwise the panel would count as invisible merely
        // because its page is hidden.
        EXPECT_TRUE(f.tsList->isVisible());
        EXPECT_FALSE(f.pnListUserGrp->isVisible());
    });
}

TEST_F(UserTest, IPLinesComeFromTheIPDialogAndACancelledOneLeavesNothing)
{
    const int id = AddUser(Rest("Anna"));
    // New lines go to the end, so the scan after the edit can start here and leaves out the IP
    // lines the demo may have.
    const int lines = p.LineCount();
    SetUpInner();
    Edit(id, [&](TFBenutzer& f) {
        EXPECT_FALSE(f.btnAddIP->isEnabled());
        f.cbUseIP->setChecked(true);
        ASSERT_TRUE(f.btnAddIP->isEnabled());
        inner = [](QDialog& d) {
            auto* ip = dynamic_cast<qz::TFIP*>(&d);
            EXPECT_NE(ip, nullptr);
            if (!ip)
                return 0;
            ip->editIP->setText("192.168.0.10");
            ip->btnOk->click();
            return 1;
        };
        f.btnAddIP->click();
        EXPECT_EQ(f.lvIP->topLevelItemCount(), 1);
        // From here on the IP dialog is cancelled, so the second click must add neither a row nor
        // a line.
        inner = [](QDialog&) { return 0; };
        f.btnAddIP->click();
        EXPECT_EQ(f.lvIP->topLevelItemCount(), 1);
        f.cbUseIP->setChecked(false);
        EXPECT_FALSE(f.lvIP->isEnabled());
        EXPECT_FALSE(f.btnEditIP->isEnabled());
    });
    int ipLines = 0;
    for (int i = lines; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 13002) {
            ++ipLines;
            EXPECT_EQ(p.GetLine(i), "13002|0|" + std::to_string(id) + "|192.168.0.10|255.255.255.255");
        }
    EXPECT_EQ(ipLines, 1); // the unchecked list keeps its line
}

TEST_F(UserTest, PinLinesAndDeletingTheUserTakesThemAlong)
{
    const int id = AddUser(Rest("Anna"));
    SetUpInner();
    inner = [](QDialog& d) {
        auto* pin = dynamic_cast<TFPin*>(&d);
        if (!pin)
            return 0;
        pin->editPin->setText("*0815");
        pin->btnOk->click();
        return 1;
    };
    // Queued ahead for the question asked when the user is deleted in the second Edit below.
    ui.messageAnswers.push_back(qz::MsgResult::Yes);
    Edit(id, [&](TFBenutzer& f) {
        f.btnAddPin->click();
        ASSERT_EQ(f.lvPin->topLevelItemCount(), 1);
        EXPECT_EQ(f.lvPin->topLevelItem(0)->text(0).toStdString(), "*0815");
        EXPECT_TRUE(f.btnEditPin->isEnabled());
    });
    // The PIN line has 0 in its ID field and cannot be looked up by ID, so it is found by type and
    // by the user in field 3.
    const int pinIndex = [&] {
        for (int i = 0; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == 13003 && TQz2Line(p.GetLine(i)).GetIntDef(3, 0) == id)
                return i;
        return -1;
    }();
    ASSERT_GE(pinIndex, 0);
    EXPECT_EQ(p.GetLine(pinIndex), "13003|0|" + std::to_string(id) + "|*0815|0");
    Edit(id, [&](TFBenutzer& f) { f.tbDelete->click(); });
    EXPECT_LT(p.IDIndex.FindTypeID(13001, id), 0);
    // Deleting empties the lines and leaves their places, so the index found earlier still points
    // to the same slot.
    EXPECT_TRUE(p.GetLine(pinIndex).empty());
}

TEST_F(UserTest, PinDialogTakesDigitsAfterOneOptionalStar)
{
    const int id = AddUser(Rest("Anna"));
    const int index = p.AddLine("13003|0|" + std::to_string(id) + "|0815|1", true);
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"0815", true}, {"*0815", true}, {"0*815", false}, {"*", false}, {"08 15", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh dialog for each text, so that Chosen cannot carry over from an accepted one.
        TFPin dialog;
        dialog.Load(index);
        // The demo's network type allows no PIN request: the flag is kept.
        EXPECT_FALSE(dialog.cbNet->isEnabled());
        EXPECT_TRUE(dialog.cbNet->isChecked());
        dialog.editPin->setText(c.text);
        const size_t before = Messages().size();
        dialog.btnOk->click();
        EXPECT_EQ(dialog.Chosen(), c.ok);
        // A refused text has to bring a message and an accepted one must bring none; Build gives
        // an empty line after a refusal.
        EXPECT_EQ(Messages().size() > before, !c.ok);
        EXPECT_EQ(dialog.Build(), c.ok ? "13003|0|" + std::to_string(id) + "|" + c.text + "|1" : "");
    }
}

TEST_F(UserTest, TheEditorBarAndAnErrorRowOpenTheEditor)
{
    const int id = AddUser(Rest("Anna"));
    std::vector<int> selected;
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<TFBenutzer*>(&d))
            selected.push_back(f->GetSelectedId());
        return 0;
    };
    qz::RunLaunchCall(nullptr, qz::LaunchCallForCode(106, false, false));
    qz::RunLaunchCall(nullptr, qz::LaunchCallForRow(13001, id, 0));
    ASSERT_EQ(selected.size(), 2u);
    // The call from the bar names no user, so only the call for the row has an ID to compare.
    EXPECT_EQ(selected[1], id);
}

TEST_F(UserTest, TheStartQueryIsPickedInTheQueryEditor)
{
    const int id = AddUser(Rest("Anna"));
    const int page = p.NewID();
    // A page (kind 0 in field 4) at the top level (parent 0 in field 3), with an entry for the
    // first client slot only.
    p.AddLine("12201|" + std::to_string(page) + "|0|0|Start|0|0|0|0|0|0|0|0|1|1\\Start\\\\0\\0\\0\\\\\\0\\0\\0|"
                  "0\\\\\\0\\0\\0\\\\\\0\\0\\0|0\\\\\\0\\0\\0\\\\\\0\\0\\0|"
                  "0\\\\\\0\\0\\0\\\\\\0\\0\\0|0\\\\\\0\\0\\0\\\\\\0\\0\\0|0|",
              true);
    SetUpInner();
    inner = [&](QDialog& d) {
        auto* q = dynamic_cast<qz::TFQuery*>(&d);
        if (!q)
            return 0;
        // The query editor shows its OK button when it is opened to pick something, whereas Edit
        // expects the user editor to hide its own.
        EXPECT_TRUE(qz::ToolBarControlShown(q->tbOk));
        q->tvData->setCurrentItem(NodeOf(q->tvData, page));
        q->tbOk->click();
        return 1;
    };
    Edit(id, [&](TFBenutzer& f) {
        f.cbClientInt->setCurrentIndex(1);
        f.btnQuery->click();
        EXPECT_EQ(f.editQuery->text().toStdString(), "Start");
    });
    // The form shows the caption of the picked page, while the line keeps its ID.
    EXPECT_EQ(TQz2Line(LineOf(13001, id)).GetStr(21), std::to_string(page));
}

} // namespace
} // namespace qztest
