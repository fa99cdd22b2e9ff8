// Every registered window used with the keyboard as a person does, on the
// start-up wiring: a name typed at once after Neu is stored as typed, F1
// answers with the window's help page, Tab leaves every multi-line field,
// Escape closes, and the editor bar opens an editor by keys alone.
#include "core/app/edition.h"
#include "core/line/qz2line.h"
#include "editors/logic/formlogikgui.h"
#include "forms/editorregistry.h"
#include "platform/qt/qtext.h"
#include "shell/editorbar.h"
#include "shell/launchers.h"
#include "shell/mainwindow.h"
#include "shell/settings/formproject.h"
#include "shell/shellfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <map>
#include <set>

namespace qz {
namespace {

// What the user types at once after Neu, and its stored bytes.
const char* const kTypedUtf8 = "Küche Öl €";
const std::string kStored = "K\xFC" "che \xD6l \x80";

// The window shown last: where keys go while no widget has the focus.
QPointer<QWidget> gShown;

// One key pressed and let go, through the shortcut override as a keyboard
// sends it, to whatever has the focus.
void PressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QWidget* to = QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    if (!to)
        to = gShown;
    ASSERT_NE(to, nullptr) << "nothing has the focus";
    QTest::sendKeyEvent(QTest::Press, to, key, text, mods);
    if (QWidget* still = QApplication::focusWidget(); still == to)
        QTest::sendKeyEvent(QTest::Release, to, key, text, mods);
}

// Characters typed one by one; QTest::keyClicks knows Latin-1 only.
void Type(const QString& text)
{
    for (QChar c : text) {
        const QChar up = c.toUpper();
        const Qt::KeyboardModifiers mods = c != up || !c.isLetter() ? Qt::NoModifier : Qt::ShiftModifier;
        PressKey(c == ' ' ? Qt::Key_Space : Qt::Key(up.unicode()), mods, QString(c));
    }
}

void ShowActive(QWidget& w)
{
    gShown = &w;
    w.show();
    w.activateWindow();
    // The offscreen platform leaves a window opened from another inactive.
    if (!w.isActiveWindow())
        QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w)) << w.objectName().toStdString();
}

// The button a user sees for a tool-bar control: the widget, or the tool
// button of its action.
QToolButton* ShownToolButton(QWidget& form, const char* name)
{
    for (QObject* o : form.findChildren<QObject*>(name)) {
        if (auto* b = qobject_cast<QToolButton*>(o); b && b->isVisible())
            return b;
        if (auto* a = qobject_cast<QAction*>(o); a && a->isVisible())
            for (QObject* shown : a->associatedObjects())
                if (auto* b = qobject_cast<QToolButton*>(shown); b && b->isVisible())
                    return b;
    }
    return nullptr;
}

QPushButton* OkButton(QWidget& d)
{
    for (const char* name : {"btnOk", "btnOK", "btnOk1"})
        if (auto* b = d.findChild<QPushButton*>(name); b && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

// The first usable entry of a menu, in its submenus too.
QAction* FirstEntry(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || !a->isEnabled() || a->isSeparator())
            continue;
        if (!a->menu())
            return a;
        if (QAction* inner = FirstEntry(a->menu()))
            return inner;
    }
    return nullptr;
}

// Chooses the first entry of an open popup menu, if one is open.
bool TakeFirstOfPopup()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    QAction* a = FirstEntry(menu);
    menu->close();
    if (a)
        a->trigger();
    return a != nullptr;
}

// The path segment after the last '\' of each field of the line.
std::vector<std::string> Captions(const std::string& line)
{
    std::vector<std::string> out;
    TQz2Line l(line);
    for (int f = 1; f <= l.Count(); ++f) {
        const std::string s = l.GetStr(f);
        out.push_back(s.substr(s.rfind('\\') == std::string::npos ? 0 : s.rfind('\\') + 1));
    }
    return out;
}

class KeyboardRoadTest : public qztest::ShellTest {
protected:
    decltype(App().Gates) gates_;
    std::unique_ptr<TFMain> main_;

    void SetUp() override
    {
        ShellTest::SetUp();
        SetEdition(TEdition::Larivo);
        for (const char* f : {"dat/logstruc.txt", "dat/logik.dat", "dat/logicfmt.dat"})
            std::filesystem::copy_file(std::string(QZ_SOURCE_DIR) + "/dist/" + f, dir + f,
                                       std::filesystem::copy_options::skip_existing);
        gates_ = App().Gates;
        App().ReadLogicGates();
        main_ = std::make_unique<TFMain>();
        ASSERT_TRUE(main_->OpenProject(Demo()));
        Project().Text14Flag = true;
        TQz2Project& p = Project();
        p.AddLine("11101|" + std::to_string(p.NewID()) + "|Anzeigen\\Zustand \xC4\x80|1||||Aus", false);
        p.AddLine("21001|" + std::to_string(p.NewID()) + "|Haus \xFC|*12|1", false);
    }

    void TearDown() override
    {
        main_.reset();
        App().Gates = gates_;
        ShellTest::TearDown();
    }

    // Runs every registered window in edit mode; `use` gets the first window
    // each one shows, shown and active. Windows it opens itself go to
    // `inner` (default: cancelled).
    void ForEveryWindow(const std::function<void(const std::string& form, QDialog&)>& use,
                        const std::function<int(QDialog&)>& inner = {})
    {
        for (const std::string& form : RegisteredEditorForms()) {
            int depth = 0;
            bool seen = false;
            ui.onModal = [&](QDialog& d) {
                if (depth > 0 || seen)
                    return inner ? inner(d) : 0;
                seen = true;
                ++depth;
                ShowActive(d);
                use(form, d);
                --depth;
                return d.result();
            };
            TEditorRequest req;
            req.owner = main_.get();
            req.form = TFormName(form);
            RunEditor(req);
            ui.onModal = nullptr;
        }
    }

    // The help pages asked for since `from`: "page.html" without anchor.
    std::vector<std::string> HelpPagesSince(size_t from) const
    {
        std::vector<std::string> pages;
        for (size_t i = from; i < ui.calls.size(); ++i)
            if (ui.calls[i].what == "program" && !ui.calls[i].args.empty()
                && ui.calls[i].text.find("hilfe") != std::string::npos)
                pages.push_back(ui.calls[i].args[0].substr(0, ui.calls[i].args[0].find('#')));
        return pages;
    }
};

// Neu, then "Küche Öl €" typed at once: the new entry's caption is stored
// exactly so, in the project's Windows-1252 bytes and in the saved file.
TEST_F(KeyboardRoadTest, ANameTypedAtOnceAfterNewIsStoredAsTyped)
{
    std::set<std::string> pressed;
    std::map<std::string, std::string> faults;
    std::string current;
    size_t linesBefore = 0;
    std::vector<std::string> before;
    // A dialog that Neu opens (a new page): typed into at once, then OK.
    // (A dialog that refuses OK for a reason of its own, such as a missing
    // picture, shows the typed name in its caption field instead.)
    std::set<std::string> shownInDialog;
    auto inner = [&](QDialog& d) {
        ShowActive(d);
        Type(QString::fromUtf8(kTypedUtf8));
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (QPushButton* ok = OkButton(d))
            ok->click();
        if (d.isVisible() && field && field->text() == QString::fromUtf8(kTypedUtf8))
            shownInDialog.insert(current);
        return d.result();
    };
    auto use = [&](const std::string& form, QDialog& d) {
        QToolButton* neu = ShownToolButton(d, "tbNew");
        if (!neu)
            return;
        if (!neu->isEnabled())
            if (auto* tree = d.findChild<QTreeWidget*>("tvData"); tree && tree->topLevelItemCount() > 0)
                tree->setCurrentItem(tree->topLevelItem(0));
        if (!neu->isEnabled())
            return;
        pressed.insert(form);
        current = form;
        before = Project().Lines;
        linesBefore = before.size();
        const size_t modals = size_t(ui.CountCalls("modal"));
        if (neu->menu() && neu->popupMode() == QToolButton::InstantPopup) {
            // The menu would run its own loop: its first entry, as chosen.
            if (QAction* a = FirstEntry(neu->menu()))
                a->trigger();
        } else {
            QTest::mouseClick(neu, Qt::LeftButton);
            if (TakeFirstOfPopup())
                ShowActive(d); // the closed popup took the activation along
        }
        QApplication::processEvents();
        // Typed at once into what has the focus, unless Neu's dialog took it.
        QWidget* typedInto = QApplication::focusWidget();
        if (size_t(ui.CountCalls("modal")) == modals)
            Type(QString::fromUtf8(kTypedUtf8));
        else
            ShowActive(d); // back in the window after Neu's dialog
        PressKey(Qt::Key_Tab);
        // The stored caption: a field of a new or changed line.
        bool found = false;
        for (size_t i = 1; i < Project().Lines.size(); ++i) {
            const std::string& l = Project().Lines[i];
            if ((i < linesBefore && l == before[i]) || l.find("che") == std::string::npos)
                continue;
            for (const std::string& c : Captions(l))
                found = found || c == kStored;
            if (!found && l.find("K\xFC" "che") != std::string::npos)
                faults[form] = l;
        }
        if (!found && !faults.count(form) && !shownInDialog.count(form))
            faults[form] = "no line holds the name typed into "
                + (typedInto ? typedInto->objectName().toStdString() : std::string("nothing"))
                + (Messages().empty() ? std::string() : "; said: " + Messages().back());
    };
    ForEveryWindow(use, inner);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // The editors a person names first are among them.
    for (const char* form : {"TFKObjekt", "TFTimer", "TFSzene", "TFSequenz", "TFUrlaub", "TFTimerEx", "TFCamera",
                             "TFLogikGui", "TFVisu", "TFLogik", "TFTextBs14", "TFIPEmpfang"})
        EXPECT_TRUE(pressed.count(form)) << form << ": Neu was not reached";
    EXPECT_GE(pressed.size(), 25u) << ::testing::PrintToString(pressed);
    // On disk as typed.
    ASSERT_TRUE(Project().Save());
    const std::string saved = qztest::ReadText(Project().FileName);
    size_t count = 0;
    for (size_t at = saved.find(kStored); at != std::string::npos; at = saved.find(kStored, at + 1))
        count += at > 0 && saved[at - 1] != '?';
    EXPECT_GE(count, pressed.size() - faults.size() - shownInDialog.size());
}

// F1 in every registered window starts the help viewer on a page that the
// program folder ships; in the logic window also while the drawing area
// has the focus.
TEST_F(KeyboardRoadTest, F1InEveryWindowOpensItsHelpPage)
{
    const std::string hlp = std::string(QZ_SOURCE_DIR) + "/dist/hlp/";
    std::map<std::string, std::string> faults;
    int windows = 0;
    auto expectPage = [&](const std::string& what, size_t from) {
        const std::vector<std::string> pages = HelpPagesSince(from);
        if (pages.size() != 1)
            faults[what] = std::to_string(pages.size()) + " help starts";
        else if (!std::filesystem::exists(hlp + pages[0]))
            faults[what] = pages[0] + " is not shipped";
    };
    ForEveryWindow([&](const std::string& form, QDialog& d) {
        ++windows;
        const size_t from = ui.calls.size();
        PressKey(Qt::Key_F1);
        expectPage(form, from);
        if (auto* logic = dynamic_cast<TFLogikGui*>(&d)) {
            logic->ScrollBox1->setFocus(Qt::MouseFocusReason);
            const size_t at = ui.calls.size();
            PressKey(Qt::Key_F1);
            expectPage(form + " drawing area", at);
            const std::vector<std::string> pages = HelpPagesSince(at);
            EXPECT_EQ(pages, std::vector<std::string>{"logic.html"});
        }
    });
    EXPECT_GT(windows, 40);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// Tab leaves every multi-line field and types nothing; OK is the default
// button; Escape closes every window without taking anything.
TEST_F(KeyboardRoadTest, TabLeavesEveryMultiLineFieldEnterIsOkEscapeCloses)
{
    std::map<std::string, std::string> faults;
    std::set<std::string> memos;
    ForEveryWindow([&](const std::string& form, QDialog& d) {
        if (auto* settings = dynamic_cast<TFProject*>(&d))
            settings->ShowPage(10001); // the project page with its comment
        std::vector<QWidget*> fields;
        for (QPlainTextEdit* m : d.findChildren<QPlainTextEdit*>())
            fields.push_back(m);
        for (QTextEdit* m : d.findChildren<QTextEdit*>())
            fields.push_back(m);
        // Every page of the window, so that fields on hidden tabs show.
        for (QWidget* field : fields) {
            for (QWidget* w = field; w && w != &d; w = w->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                    tabs->setCurrentWidget(w);
            if (!field->isVisible() || !field->isEnabled())
                continue;
            const QString name = field->objectName();
            memos.insert(form + "." + name.toStdString());
            field->setFocus(Qt::TabFocusReason);
            auto text = [field] {
                if (auto* p = qobject_cast<QPlainTextEdit*>(field))
                    return p->toPlainText();
                return static_cast<QTextEdit*>(field)->toPlainText();
            };
            const QString was = text();
            PressKey(Qt::Key_Tab, Qt::NoModifier, "\t");
            if (QApplication::focusWidget() == field)
                faults[form + "." + name.toStdString()] = "Tab kept the focus";
            else if (text() != was)
                faults[form + "." + name.toStdString()] = "Tab typed into the field";
        }
        // Enter means OK: the OK button is the window's default.
        if (QPushButton* ok = OkButton(d); ok && !ok->isDefault())
            faults[form + ".btnOk"] = "OK is not the default button";
        const int lines = Project().LineCount();
        PressKey(Qt::Key_Escape);
        QApplication::processEvents();
        if (d.isVisible())
            faults[form] = "Escape did not close the window";
        else if (d.result() != QDialog::Rejected)
            faults[form] = "Escape closed with OK";
        EXPECT_EQ(Project().LineCount(), lines) << form;
    });
    EXPECT_TRUE(memos.count("TFProject.memComment")) << ::testing::PrintToString(memos);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The editor bar by keys alone: Tab reaches the group buttons, Space or
// Enter opens a group, Tab goes into its entries, the arrows walk them and
// Enter or Space opens the entry's editor; a double click opens it once.
TEST_F(KeyboardRoadTest, TheEditorBarOpensAnEditorByKeysAlone)
{
    TFMain& main = *main_;
    ShowActive(main);
    TEditorBar* bar = main.gxDesignBar;
    ASSERT_GE(bar->GroupCount(), 2);
    const QList<QAbstractButton*> groups =
        bar->findChildren<QAbstractButton*>("qt_toolbox_toolboxbutton", Qt::FindDirectChildrenOnly);
    ASSERT_EQ(groups.size(), bar->GroupCount());
    std::vector<std::string> opened;
    ui.onModal = [&](QDialog& d) {
        opened.push_back(d.objectName().toStdString());
        return 0;
    };
    // From the window's first control, Tab alone reaches the bar's first group.
    main.activateWindow();

    int tabs = 0;
    while (QApplication::focusWidget() != groups[0] && tabs < 200) {
        PressKey(Qt::Key_Tab);
        ++tabs;
    }
    ASSERT_EQ(QApplication::focusWidget(), groups[0]) << "Tab never reached the editor bar";

    struct TCase {
        int group;
        Qt::Key open;   // key that opens the group
        int downs;      // arrows from the first entry
        Qt::Key choose; // key that opens the entry
    };
    const TCase cases[] = {
        {1, Qt::Key_Space, 1, Qt::Key_Return},
        {0, Qt::Key_Return, 0, Qt::Key_Space},
        {1, Qt::Key_Enter, 2, Qt::Key_Enter},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.group);
        groups[c.group]->setFocus(Qt::TabFocusReason);
        PressKey(c.open);
        ASSERT_EQ(bar->OpenGroup(), c.group) << "the key did not open the group";
        QListWidget* list = bar->GroupList(c.group);
        PressKey(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), list) << "Tab from the group button did not reach its entries";
        list->setCurrentRow(0);
        for (int k = 0; k < c.downs; ++k)
            PressKey(Qt::Key_Down);
        const int row = list->currentRow();
        ASSERT_TRUE(bar->ItemVisible(c.group, row));
        const TEditorBarEntry& entry = main.EditorBarTable.items[size_t(c.group)][size_t(row)];
        opened.clear();
        ui.messageAnswers.clear();
        const size_t calls = ui.calls.size();
        PressKey(c.choose);
        EXPECT_TRUE(opened.size() == 1 || ui.calls.size() > calls)
            << entry.caption << ": " << ::testing::PrintToString(opened);
        // Tab goes on to the next group's button.
        list->setFocus(Qt::TabFocusReason);
        PressKey(Qt::Key_Tab);
        if (c.group + 1 < groups.size()) {
            EXPECT_EQ(QApplication::focusWidget(), groups[c.group + 1]);
        }
    }

    // A double click opens the entry once.
    bar->setCurrentIndex(0);
    QListWidget* list = bar->GroupList(0);
    opened.clear();
    const QRect r = list->visualItemRect(list->item(1));
    // As a mouse sends it: a click, then the second press as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(opened.size(), 1u) << ::testing::PrintToString(opened);
    ui.onModal = nullptr;
}

} // namespace
} // namespace qz
