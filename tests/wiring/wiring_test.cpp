// The program's start-up wiring as a user gets it: every picker the code can
// ask for is registered, every editor-bar entry and every "..." opens its
// window or says that its editor is not built yet, and nothing else.
#include "editors/clientpages/formnames.h"
#include "editors/logic/formnames.h"
#include "editors/messages/formnames.h"
#include "editors/objects/formnames.h"
#include "editors/visu/formnames.h"
#include "shell/settings/formnames.h"
#include "core/app/edition.h"
#include "core/line/qz2line.h"
#include "editors/objects/formbefehle.h"
#include "editors/objects/formkobjekte.h"
#include "editors/objects/objectslauncher.h"
#include "forms/importstep.h"
#include "forms/pickers.h"
#include "platform/files.h"
#include "shell/launchers.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "shell/shellfixture.h"

#include <QComboBox>
#include <cxxabi.h>
#include <typeinfo>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <filesystem>
#include <deque>
#include <fstream>
#include <regex>
#include <set>

namespace qz {
namespace {

namespace fs = std::filesystem;

// Checks that names and line types found in the sources have a registered form or picker, and that
// buttons and entries of the running windows lead somewhere. Some tests scan the source tree as
// text with regular expressions; the others drive the real windows through the fixture. Its modal
// hook records each window's class in shown, runs the next step queued in inside and then closes
// the window, so a step must be queued before the action that opens its window. Outcome turns what
// one action did into an empty string or a description of the failure.
std::string sourceText(const fs::path& p)
{
    // A file that cannot be opened reads as an empty text, so a scan of it finds nothing.
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Every registry name made from a literal outside the names headers: the
// registries take only the headers' constants, so there should be none.
std::vector<std::string> namesMadeOutsideTheHeaders()
{
    std::vector<std::string> found;
    // Matches the type name directly followed by a bracket and a quote, as in TPickerName("Pick or
    // TFormName{ "Form.
    const std::regex made(R"(T(?:Picker|Form)Name\s*[{(]\s*")");
    // The tests folder is not in this list, so the made-up names used further down do not count. A
    // folder that does not exist makes the iterator throw, which fails the test instead of
    // skipping the folder.
    for (const char* dir : {"editors", "forms", "shell", "compiler", "core", "client"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(QZ_SOURCE_DIR) / dir)) {
            const auto ext = e.path().extension();
            if ((ext != ".cpp" && ext != ".h") || e.path().filename() == "pickers.h"
                || e.path().filename() == "formnames.h")
                continue;
            const std::string text = sourceText(e.path());
            // One hit is enough: a file is listed once, however many literals it holds.
            if (std::regex_search(text, made))
                found.push_back(e.path().string());
        }
    return found;
}

// The line types the exchange writer can make a reference of, and those the
// import step's own buttons pick.
std::set<int> referenceTypesInCode()
{
    std::set<int> types(std::begin(picker::kReferenceLineTypes), std::end(picker::kReferenceLineTypes));
    const std::string writer = sourceText(fs::path(QZ_SOURCE_DIR) / "core/project/exchangewrite.cpp");
    // The first argument of ref may itself hold one call: in ref(l.GetStr(3), 11101 the group
    // takes 11101. The group is the five-digit number in each of the three alternatives.
    const std::regex calls(R"((?:ref\([^,()]+(?:\([^()]*\))?,\s*|GetLibObjectText\(\d,\s*|plainTag\()(\d{5}))");
    for (auto it = std::sregex_iterator(writer.begin(), writer.end(), calls); it != std::sregex_iterator(); ++it)
        types.insert(std::stoi((*it)[1]));
    // The tables of outputs, lists, alarms and groups the writer refers to.
    const std::regex table(R"(static const int \w+\[\] = \{([0-9, ]+)\})");
    // A table gives its whole braced list first, and this pattern then picks the numbers from it:
    // {14030, 22500} yields both. The list has to stand on one line, since its pattern allows only
    // digits, commas and spaces.
    const std::regex number(R"(\d{5})");
    for (auto it = std::sregex_iterator(writer.begin(), writer.end(), table); it != std::sregex_iterator(); ++it) {
        // The copy must outlive the inner loop, because the regex iterator keeps pointing into the
        // string it was given.
        const std::string list = (*it)[1];
        for (auto n = std::sregex_iterator(list.begin(), list.end(), number); n != std::sregex_iterator(); ++n)
            types.insert(std::stoi(n->str()));
    }
    const std::string import = sourceText(fs::path(QZ_SOURCE_DIR) / "forms/importstep.cpp");
    // The first argument has to be a plain identifier, so a call such as pickInto(edit, 11101
    // gives 11101.
    const std::regex buttons(R"(pickInto\(\w+, (\d{5}))");
    for (auto it = std::sregex_iterator(import.begin(), import.end(), buttons); it != std::sregex_iterator(); ++it)
        types.insert(std::stoi((*it)[1]));
    return types;
}

// The window's own class ("qz::TFKObjekt"), also without a meta object.
std::string ClassOf(const QDialog& d)
{
    int status = 0;
    // The demangler allocates the name with malloc, hence the free below, which also accepts the
    // null of a failed call. typeid looks at the object's real class because QDialog is
    // polymorphic. On failure the mangled name is returned.
    char* name = abi::__cxa_demangle(typeid(d).name(), nullptr, nullptr, &status);
    std::string s = status == 0 && name ? name : typeid(d).name();
    std::free(name);
    return s;
}

// GoogleTest builds a new fixture object for each test, so neither the record nor a step left in
// the queue reaches the next test.
class WiringTest : public qztest::ShellTest {
protected:
    // Class names of the windows shown modally, in order.
    std::vector<std::string> shown;
    // Called in turn with the modal windows before each is closed (0).
    std::deque<std::function<void(QDialog&)>> inside;

    void SetUp() override
    {
        ShellTest::SetUp();
        SetEdition(TEdition::Larivo);
        ui.onModal = [this](QDialog& d) {
            // Recorded before the step runs, so a window always stands ahead of those opened from
            // inside it.
            shown.push_back(ClassOf(d));
            if (!inside.empty()) {
                // The step is taken off the queue before it is called: it may open another modal
                // window, which enters this hook again and must get the next step, not the same
                // one.
                auto f = std::move(inside.front());
                inside.pop_front();
                f(d);
            }
            return 0;
        };
    }

    int NotBuiltMessages() const
    {
        // The text is fetched by its key, so the comparison does not depend on the wording.
        const std::string text = App().GetTextByKey("msg.not_built");
        int n = 0;
        for (const auto& c : ui.calls)
            if (c.what == "message" && c.text == text)
                ++n;
        return n;
    }

    // Counts the messages whose whole text is one of the three questions about a service that is
    // off; each comparison adds 0 or 1.
    int ServiceQuestions() const
    {
        int n = 0;
        for (const char* key : {"msg.no_email", "msg.no_sms", "msg.no_ftp"})
            for (const auto& c : ui.calls)
                n += c.what == "message" && c.text == App().GetTextByKey(key);
        return n;
    }

    // What one action did: the windows it showed, else exactly one "not built
    // yet" and no other question. Empty when it did that.
    std::string Outcome(const std::function<void()>& action, std::string* opened = nullptr)
    {
        // Both records start empty so that they describe this action alone. When a step calls this
        // from within an open window, that window's own entry goes too, and the front of shown is
        // then the window the action opened.
        ui.calls.clear();
        shown.clear();
        action();
        const int messages = ui.CountCalls("message");
        // A window counts as success whatever messages came with it. Only then is opened written,
        // so callers pass an empty string and read a string still empty as "not built".
        if (!shown.empty()) {
            if (opened)
                *opened = shown.front();
            return {};
        }
        // Both counts are needed: one message in all, and that one with the expected text. A
        // second message of whatever kind ends in the failure text below.
        if (messages == 1 && NotBuiltMessages() == 1)
            return {};
        // A built editor behind a service that is off asks to switch it on;
        // declined (the script's answer), nothing opens.
        if (messages == 1 && ServiceQuestions() == 1)
            return {};
        // Two unexpected messages read "nothing opened, 2 messages; message: first; message:
        // second".
        std::string what = "nothing opened, " + std::to_string(messages) + " messages";
        for (const auto& c : ui.calls)
            what += "; " + c.what + ": " + c.text;
        return what;
    }

    // Clicks each "..." that the form shows in area; report gets the button,
    // the outcome ("" when fine) and the window it opened.
    void ClickEveryDots(QWidget* area, QWidget* form,
                        const std::function<void(QPushButton*, const std::string&, const std::string&)>& report)
    {
        for (QPushButton* b : area->findChildren<QPushButton*>()) {
            // isVisibleTo asks whether the button would show if the form did, so it also works
            // while the form itself is not on the screen. Disabled buttons are left out because
            // click() does nothing on them, which Outcome would report as a failure.
            if (b->text() != "..." || !b->isVisibleTo(form) || !b->isEnabled())
                continue;
            std::string cls;
            const std::string r = Outcome([&] { b->click(); }, &cls);
            report(b, r, cls);
        }
    }

    // Puts the flags and all lines into one string, so that two states can be compared at once.
    // With the services off and nothing modified it begins with 0000.
    std::string ProjectState() const
    {
        const TQz2Project& p = Project();
        std::string s = std::to_string(p.EmailFlag) + std::to_string(p.SmsFlag) + std::to_string(p.FtpFlag)
                        + std::to_string(p.Modified) + "\n";
        for (int i = 0; i < p.LineCount(); ++i)
            s += p.GetLine(i) + "\n";
        return s;
    }
};

TEST_F(WiringTest, EveryPickerFormAndReferenceTypeTheCodeNamesIsRegistered)
{
    EXPECT_EQ(namesMadeOutsideTheHeaders(), std::vector<std::string>{});
    for (TPickerName n : picker::kAll)
        EXPECT_NO_THROW(Picker(n)) << n.View();
    std::set<TFormName> forms;
    for (const auto& list : {std::vector<TFormName>(std::begin(form::kObjectsForms), std::end(form::kObjectsForms)),
                             std::vector<TFormName>(std::begin(form::kVisuForms), std::end(form::kVisuForms)),
                             std::vector<TFormName>(std::begin(form::kLogicForms), std::end(form::kLogicForms)),
                             std::vector<TFormName>(std::begin(form::kClientPagesForms), std::end(form::kClientPagesForms)),
                             std::vector<TFormName>(std::begin(form::kMessagesForms), std::end(form::kMessagesForms)),
                             std::vector<TFormName>(std::begin(form::kSettingsForms), std::end(form::kSettingsForms))})
        for (TFormName f : list) {
            // The set spans all six lists, so a name used in two different headers is reported as
            // well as one repeated in the same list.
            EXPECT_TRUE(forms.insert(f).second) << f.View() << " is named twice";
            EXPECT_TRUE(IsEditorRegistered(f)) << f.View() << " has a constant but no window";
        }
    // Keeps the loop above from passing merely because the lists have become empty.
    EXPECT_GT(forms.size(), 50u);
    const std::set<int> types = referenceTypesInCode();
    // A sample that must be found: a pattern that no longer fits the scanned code would only make
    // the set smaller, and the next loop would pass with less to check.
    for (int t : {11101, 14030, 22500, 22700, 23100, 23200, 24000, 24100, 24200, 20300, 18010, 16202, 16203, 15001})
        EXPECT_TRUE(types.count(t)) << t;
    for (int t : types)
        EXPECT_NE(FindLinePicker(t), nullptr) << "no picker for reference type " << t;
    // A name nobody declared is a programming error, never a silent button.
    EXPECT_THROW(Picker(TPickerName("PickNothing")), std::logic_error);
    // This lookup answers an unknown name with null, where Picker throws.
    EXPECT_EQ(FindPicker(TPickerName("PickNothing")), nullptr);
    std::vector<int> v{0};
    EXPECT_THROW(RunPicker(nullptr, TPickerName("PickNothing"), v), std::logic_error);
    EXPECT_THROW(LinePicker(99999), std::logic_error);
}

TEST_F(WiringTest, EveryEditorBarEntryOpensItsWindowOrSaysNotBuilt)
{
    TFMain w;
    ASSERT_TRUE(w.OpenProject(Demo()));
    // The services are off: the entries of editors not built must not ask to
    // switch them on.
    Project().EmailFlag = Project().SmsFlag = Project().FtpFlag = false;
    // Taken after the flags were switched off, so that this change is not held against the first
    // entry.
    const std::string before = ProjectState();
    TEditorBar* bar = w.gxDesignBar;
    int entries = 0;
    std::map<int, std::string> opened;
    for (int g = 0; g < bar->GroupCount(); ++g) {
        // ClickItem gets only the index of the item, so the group has to be the current one before
        // its entries are clicked.
        bar->setCurrentIndex(g);
        for (int i = 0; i < bar->ItemCount(g); ++i) {
            if (!bar->ItemVisible(g, i))
                continue;
            ++entries;
            std::string cls;
            const std::string caption = bar->ItemCaption(g, i);
            EXPECT_EQ(Outcome([&] { bar->ClickItem(i); }, &cls), "") << caption;
            // Group 2, item 3 is kept under 203, and the first group's items under 0, 1 and so on.
            // Keys stay distinct as long as a group has at most 100 items.
            opened[g * 100 + i] = cls.empty() ? "not built" : cls;
            EXPECT_EQ(ProjectState(), before) << caption << " changed the project";
        }
    }
    // An exact count of the visible entries: adding, removing or hiding one means changing this
    // number.
    EXPECT_EQ(entries, 36);
    // The built ones open their own window.
    EXPECT_EQ(opened[0], "qz::TFProject");
    EXPECT_EQ(opened[1], "qz::TFKObjekt");
}

TEST_F(WiringTest, EveryDotsButtonOfTheCommandEditorOpensAWindowOrSaysNotBuilt)
{
    Project().New("Wired");
    Project().Text14Flag = true;
    std::vector<std::string> failures;
    std::set<std::string> windows;
    int clicks = 0;
    // The step runs inside RunEditor below, so the locals it captures by reference are still
    // alive.
    inside.push_back([&](QDialog& d) {
        auto* f = dynamic_cast<TFBefehle*>(&d);
        // A failed ASSERT leaves only this lambda, not the test; clicks then stays 0 and the check
        // after RunEditor fails too.
        ASSERT_NE(f, nullptr);
        for (int t = 0; t < f->cbTyp->count(); ++t) {
            f->cbTyp->setCurrentIndex(t);
            QWidget* page = f->pcPanels->currentWidget();
            // The kinds of the page (mail source, alarm, ...) each show other buttons.
            QComboBox* kinds = nullptr;
            // The first box with more than one entry is taken for the kinds; the one named
            // cbVisuClient is passed over.
            for (QComboBox* c : page->findChildren<QComboBox*>())
                if (c->count() > 1 && c->objectName() != "cbVisuClient" && !kinds)
                    kinds = c;
            // A page without such a box still gets one pass.
            const int n = kinds ? kinds->count() : 1;
            for (int k = 0; k < n; ++k) {
                if (kinds)
                    kinds->setCurrentIndex(k);
                // By now the queue of steps is empty, so each window a button opens is just
                // recorded and closed.
                ClickEveryDots(page, f, [&](QPushButton* b, const std::string& r, const std::string& cls) {
                    ++clicks;
                    if (!r.empty())
                        failures.push_back(b->objectName().toStdString() + " (type " + std::to_string(t) + "): " + r);
                    windows.insert(cls.empty() ? "not built" : cls);
                });
            }
        }
    });
    // As the owner editors will open it: through the launcher, on a new line.
    TEditorRequest req;
    req.form = form::kBefehle;
    req.setup = "LoadLineText";
    req.texts = {"14011|5|1|0"};
    RunEditor(req);
    // If no button were clicked, the list of failures would be empty as well, so a minimum of
    // clicks is asked for.
    EXPECT_GT(clicks, 15);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_TRUE(windows.count("qz::TFKObjekt")) << "no button opened the communication objects";
}

TEST_F(WiringTest, TheTargetButtonsOfTheObjectsEditorOpenTheObjectPicker)
{
    Project().New("Wired");
    for (const char* l : {"11002|1|Licht|1|0|0|1|0||COBJ1|COBJ1|Licht||0|1/2/3|0|0|0|1|0|0",
                          "11002|2|Zentral|1|0|0|1|0||COBJ2|COBJ2|Zentral||0|1/2/4|0|0|0|1|0|0", "11004|0|1|2",
                          "11003|0|1|2"})
        Project().AddLine(l, true);
    Project().UpdateAllRefs();
    int clicks = 0;
    std::vector<std::string> results;
    inside.push_back([&](QDialog& d) {
        auto* f = dynamic_cast<TFKObjekt*>(&d);
        ASSERT_NE(f, nullptr);
        // The nodes are collected first, so that no iterator is running over the tree while nodes
        // are selected and windows open and close.
        std::vector<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(f->tvData); *it; ++it)
            nodes.push_back(*it);
        for (QTreeWidgetItem* n : nodes) {
            f->tvData->setCurrentItem(n);
            ClickEveryDots(f, f, [&](QPushButton* b, const std::string& r, const std::string& cls) {
                ++clicks;
                // A "not built" answer leaves both r and cls empty, so the entry ends after the
                // colon and fails the search for the class below. In this test only an opened
                // window will do.
                results.push_back(b->objectName().toStdString() + ": " + (r.empty() ? cls : r));
            });
        }
    });
    ShowCommObjectEditor(0);
    // Counts clicks, not different buttons: the same button clicked for two nodes counts twice.
    ASSERT_GE(clicks, 2) << "no watch or central target shown";
    for (const std::string& r : results)
        EXPECT_NE(r.find("qz::TFKObjekt"), std::string::npos) << r;
}

TEST_F(WiringTest, TheImportStepOffersAPickerForEveryReferenceType)
{
    ASSERT_TRUE(Project().New("Wired"));
    ASSERT_EQ(Project().AddClient(nullptr, "standard"), 0);
    // One line carries a reference for every type, with the type number as its ID too: 11101 would
    // get TYPE and ID 11101 and the text "ref 11101".
    std::string line = "18002|1";
    for (int t : picker::kReferenceLineTypes)
        line += "|<?OBJ TYPE=\"" + std::to_string(t) + "\" ID=\"" + std::to_string(t) + "\" TEXT=\"ref " +
                std::to_string(t) + "\" FMT=\"-1\" ?>";
    std::vector<std::string> text{line};
    TFGlobalCopyIm d;
    d.Setup(text, false, false, "OTHER", 0, 16);
    d.cbClient->setCurrentIndex(1);
    std::set<int> offered;
    for (int r = 0; r < d.lvItems->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = d.lvItems->topLevelItem(r);
        // Column 3 holds the type as text; a text that is no number gives 0, which stands for none
        // of the wanted types.
        const int type = row->text(3).toInt();
        d.lvItems->setCurrentItem(row);
        EXPECT_EQ(Outcome([&] { d.btnEdit->click(); }), "") << "type " << type;
        offered.insert(type);
    }
    // The loop above sees only rows that exist; this one finds the types that got no row.
    for (int t : picker::kReferenceLineTypes)
        EXPECT_TRUE(offered.count(t)) << "type " << t << " has no row";
}

TEST_F(WiringTest, AClientAddedOnTheClientsPageHasItsFolderAndLooks)
{
    ASSERT_TRUE(Project().New("Wired"));
    bool picked = false;
    inside.push_back([&](QDialog& settings) {
        auto* add = settings.findChild<QPushButton*>("btnAddClient");
        ASSERT_NE(add, nullptr);
        // Queued before the click, because the click opens the chooser modally and returns only
        // after it has closed.
        inside.push_back([&](QDialog& chooser) {
            auto* list = chooser.findChild<QTreeWidget*>("lvClients");
            ASSERT_NE(list, nullptr);
            ASSERT_GE(list->topLevelItemCount(), 1);
            list->setCurrentItem(list->topLevelItem(0));
            chooser.findChild<QPushButton*>("btnOk")->click();
            // Set last, so a failed ASSERT in either step leaves it false and the test stops right
            // after the settings window closes.
            picked = true;
        });
        add->click();
    });
    ShowProjectSettings(nullptr, 10005);
    ASSERT_TRUE(picked);
    ASSERT_EQ(Project().ClientCount(), 1);
    // The project window comes first because windows are recorded as they open, not as they close.
    EXPECT_EQ(shown, (std::vector<std::string>{"qz::TFProject", "qz::TFChooseClient"}));
    const std::string name = TQz2Line(Project().ClientLines[0]).GetStr(3);
    EXPECT_EQ(name, "Standard");
    EXPECT_TRUE(FolderExists(Project().ClientPath({name})));
    EXPECT_TRUE(FileExists(Project().ClientPath({name, "client.qzc"})));
    int looks = 0;
    for (int i = 0; i < Project().LineCount(); ++i) {
        const TQz2Line l(Project().GetLine(i));
        // Fields count from 1, and field 1 is the line type; a line without a number there gets 0
        // and is not counted.
        const int t = l.GetIntDef(1, 0);
        if ((t == 17101 || t == 17201 || t == 17401) && l.GetStr(3) == name)
            ++looks;
    }
    EXPECT_GT(looks, 0) << "the design's looks were not taken in";
}

TEST_F(WiringTest, TheDemoProjectHasAClient)
{
    ASSERT_TRUE(Project().Load(Demo()));
    ASSERT_EQ(Project().ClientCount(), 1);
    // The client's name from the line is also the name of its folder, here looked up in the dist
    // folder of the source tree.
    const std::string name = TQz2Line(Project().ClientLines[0]).GetStr(3);
    EXPECT_TRUE(FileExists(std::string(QZ_SOURCE_DIR) + "/dist/proj/Demo/" + name + "/client.qzc"));
}

} // namespace
} // namespace qz
