// Every window the start-up wiring registers, opened through its runner on
// the demo project: a German text typed into each of its text fields reaches
// the saved project file as Windows-1252 bytes, comes back whole when the
// window is opened again, and OK without a change rewrites no byte.
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "platform/cp1252.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "shell/launchers.h"
#include "shellfixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace qztest {
namespace {

const QString kTyped = QString::fromUtf8("K\xC3\xBC" "che \xC3\x96l Stra\xC3\x9F" "e \xE2\x82\xAC");
const std::string kTypedBytes = "K\xFC" "che \xD6l Stra\xDF" "e \x80";

// What a user's keyboard sends: one key event per character, its text the
// character itself (QTest's helpers send Latin-1 only).
void TypeInto(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void PressKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// A field's name in the window: the object names on the way up, so that the
// same field is found again when the window is opened anew.
std::string FieldKey(const QWidget* w, const QWidget* top)
{
    std::string key;
    for (const QObject* o = w; o && o != top; o = o->parent()) {
        std::string name = qz::FromQ(o->objectName());
        if (name.empty() || name.rfind("qt_", 0) == 0)
            continue;
        key = key.empty() ? name : name + "/" + key;
    }
    return key;
}

QString FieldText(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

// The text fields a user can type into now.
std::vector<QWidget*> TextFields(QWidget* top)
{
    std::vector<QWidget*> out;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->isReadOnly() || e->echoMode() != QLineEdit::Normal)
                continue;
            if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
                continue;
            out.push_back(e);
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            if (!p->isReadOnly())
                out.push_back(p);
        }
    }
    return out;
}

// Types the text as a user does (select all, type over it) and leaves the
// field, which confirms it.
void Retype(QWidget* field, const QString& text)
{
    field->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(field))
        e->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(field))
        p->selectAll();
    PressKey(field, Qt::Key_Backspace);
    TypeInto(field, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

QObject* Named(QWidget* top, const char* name)
{
    for (QObject* o : top->findChildren<QObject*>(QString::fromLatin1(name)))
        return o;
    return nullptr;
}

bool Usable(QObject* o)
{
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isEnabled() && a->isVisible();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->isEnabled() && b->isVisible();
    return false;
}

void Press(QObject* o)
{
    if (auto* a = qobject_cast<QAction*>(o))
        a->trigger();
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->click();
}

// The button that confirms the window: OK where it shows one, else Close.
QObject* ConfirmButton(QWidget* top)
{
    for (const char* name : {"tbOk", "btnOk", "btnOK", "tbClose", "btnClose"})
        if (QObject* o = Named(top, name); o && Usable(o))
            return o;
    return nullptr;
}

// A list editor makes a new object first, so that its fields belong to a line.
void NewObject(QWidget* top, qz::ScriptedUi& ui)
{
    QObject* add = Named(top, "tbNew");
    if (!add)
        return;
    if (!Usable(add)) {
        if (auto* tree = qobject_cast<QTreeWidget*>(Named(top, "tvData")); tree && tree->topLevelItemCount() > 0)
            tree->setCurrentItem(tree->topLevelItem(0));
    }
    // A button that drops a menu of kinds is no single "new".
    if (auto* b = qobject_cast<QToolButton*>(add); b && b->menu())
        return;
    if (!Usable(add))
        return;
    ui.inputAnswers.push_back(qz::FromQ(kTyped));
    Press(add);
}

// Runs a function on every tab page of the window in turn, so that fields
// on hidden pages are reached.
template <class F>
void OnEveryPage(QWidget* top, F&& f)
{
    f();
    for (QTabWidget* tabs : top->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            f();
        }
    }
}

// The saved project file as lines.
std::multiset<std::string> SavedLines()
{
    const std::string text = qz::Project().BuildFileText(qz::Project().FileName, true);
    std::multiset<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        lines.insert(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::vector<std::string> NewLines(const std::multiset<std::string>& before, const std::multiset<std::string>& after)
{
    std::vector<std::string> out;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(out));
    return out;
}

// Damage the old conversions did: UTF-8 in the file, '?' for an umlaut,
// the replacement character.
bool Garbled(const std::string& line)
{
    for (const char* bad : {"\xC3\xBC", "\xC3\x96", "\xC3\x9F", "\xE2\x82\xAC", "\xEF\xBF\xBD", "K?che", "Stra?e",
                            "?l Stra"})
        if (line.find(bad) != std::string::npos)
            return true;
    return false;
}

struct Outcome {
    std::map<std::string, QString> typed;  // field -> what it holds after typing
    std::map<std::string, QString> shown;  // field -> what it shows on opening
    bool confirmed = false;
    std::string note;
};

// Windows the sweep opens and checks for damage but cannot yet confirm to
// have written the typed text, each with its reason. A window registered
// anew is not here: the sweep must confirm it or it fails.
const std::map<std::string, std::string> kUnconfirmed = {
    // Pickers: they choose, they write no line.
    {"TFChooseClient", "picks a shipped design; writes no line"},
    {"TFGet", "picks a page; writes no line"},
    {"TFMonth", "picks a month; writes no line"},
    {"TFSuchen", "searches objects; writes no line"},
    {"TFTxtFormat", "picks a placeholder or format; writes no line"},
    // Line dialogs: they open on a line their editor hands over and give the
    // line back to it; the sweep opens them without one.
    {"TFBefehle", "line dialog: needs an adapter that hands it a command line"},
    {"TFIPBiObjRecv", "line dialog: needs an adapter that hands it a block line"},
    {"TFIPBiObjSend", "line dialog: needs an adapter that hands it a block line"},
    {"TFIPReg", "line dialog: needs an adapter that hands it a register line"},
    {"TFImageNew", "line dialog of the image manager: needs a picture file and a design"},
    {"TFLogikAus", "line dialog: needs an adapter that hands it an output line"},
    {"TFLogikEin", "line dialog: needs an adapter that hands it an input line"},
    {"TFLogikGuiKonn", "line dialog of the logic page: needs a page and a connection"},
    {"TFSzeneAktor", "line dialog: needs an adapter that hands it a scene actor line"},
    {"TFVisuItem", "line dialog of the designer: needs an element line (its own test runs the demo's)"},
    // Editors whose new line takes more than one plain "new" button.
    {"TFAgfeo", "entries are made by kind under a display; needs an adapter"},
    {"TFGateway", "no plain new button; needs an adapter"},
    {"TFIPBi", "no plain new button; needs an adapter"},
    {"TFIPEmpfang", "no plain new button; needs an adapter"},
    {"TFImage", "a new image needs a picture file; needs an adapter"},
    {"TFLogik", "new blocks come from a menu of gate kinds; needs an adapter"},
    {"TFLogikGui", "the graphical page editor: texts are typed on the canvas; needs an adapter"},
    {"TFMenu", "menu items of a client; needs an adapter"},
    {"TFQuery", "query pages of a client; needs an adapter"},
    {"TFSchriftSys", "system fonts of a client: no text field on the demo"},
    {"TFTelefon", "OK does not close it on the demo; needs an adapter"},
    // Fixed trees: the settings fields sit on the page of the node chosen in
    // the tree, which the sweep does not choose.
    {"TFEibProt", "bus log: its fields show on the chosen node's page; needs an adapter"},
    {"TFSysList", "system lists: their fields show on the chosen list's page; needs an adapter"},
    {"TFTexte", "system text lists: no text field before a list is chosen; needs an adapter"},
    {"TFVisu", "the designer: element texts go through the element dialog"},
};

class TextSweepTest : public ShellTest {
protected:
    // Opens the window through its runner; script runs on the window shown.
    Outcome Open(const std::string& form, bool type)
    {
        Outcome out;
        int depth = 0;
        ui.onModal = [&](QDialog& d) {
            if (depth > 0)
                return 0; // a window it opens in turn is cancelled
            ++depth;
            d.show();
            QApplication::processEvents();
            if (type)
                NewObject(&d, ui);
            OnEveryPage(&d, [&] {
                for (QWidget* f : TextFields(&d)) {
                    const std::string key = FieldKey(f, &d);
                    if (!out.shown.count(key))
                        out.shown[key] = FieldText(f);
                    if (!type || out.typed.count(key))
                        continue;
                    Retype(f, kTyped);
                    out.typed[key] = FieldText(f);
                }
            });
            QObject* ok = ConfirmButton(&d);
            if (!ok) {
                out.note = "no OK or Close button";
            } else {
                Press(ok);
                QApplication::processEvents();
                out.confirmed = !d.isVisible();
                if (!out.confirmed)
                    out.note = "the window stayed open on " + qz::FromQ(ok->objectName());
            }
            const int r = d.result();
            d.hide();
            --depth;
            return r;
        };
        // A popup or a modal loop outside the UI seam would wait for a user:
        // it is closed and named.
        QTimer guard;
        guard.setInterval(100);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            for (QWidget* w : {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
                if (w && !dynamic_cast<QDialog*>(w)) {
                    out.note += " closed a popup " + qz::FromQ(w->objectName());
                    w->close();
                } else if (w && depth == 0) {
                    out.note += " closed a modal " + qz::FromQ(w->objectName());
                    w->close();
                }
            }
        });
        guard.start();
        qz::TEditorRequest r;
        r.form = qz::TFormName(form);
        r.args = {0};
        qz::RunEditor(r);
        ui.onModal = nullptr;
        return out;
    }
};

TEST_F(TextSweepTest, EveryWindowKeepsTypedUmlautsAndEuro)
{
    ASSERT_TRUE(qz::Project().Load(Demo()));
    const std::vector<std::string> forms = qz::RegisteredEditorForms();
    ASSERT_GT(forms.size(), 30u);
    // The list names registered windows only.
    for (const auto& [form, reason] : kUnconfirmed)
        EXPECT_TRUE(std::find(forms.begin(), forms.end(), form) != forms.end()) << form << " is not registered";
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        const auto before = SavedLines();
        const size_t messages = Messages().size();
        const Outcome first = Open(form, true);
        const auto written = SavedLines();
        const auto fresh = NewLines(before, written);
        std::string said;
        for (size_t i = messages; i < Messages().size(); ++i)
            said += " [" + Messages()[i] + "]";
        std::printf("%-16s fields %2zu  new lines %2zu  %s%s\n", form.c_str(), first.typed.size(), fresh.size(),
                    first.note.c_str(), said.c_str());
        for (const std::string& line : fresh)
            EXPECT_FALSE(Garbled(line)) << line;
        // A field's whole text, as Windows-1252 bytes, stands in a saved line.
        bool reached = false;
        for (const auto& [key, value] : first.typed) {
            const std::string bytes = qz::FromQ(value);
            if (bytes.size() < 6 || kTypedBytes.rfind(bytes, 0) != 0)
                continue;
            for (const std::string& line : fresh)
                reached |= line.find(bytes) != std::string::npos;
        }
        if (!kUnconfirmed.count(form)) {
            EXPECT_TRUE(first.confirmed) << first.note << said;
            EXPECT_TRUE(reached) << "no typed text reached a project line" << said;
        }
        // Opened again: the typed texts show as typed; OK changes nothing.
        const Outcome again = Open(form, false);
        for (const auto& [key, value] : first.typed) {
            auto it = again.shown.find(key);
            if (it == again.shown.end() || it->second == value)
                continue;
            EXPECT_FALSE(it->second.contains(QStringLiteral("che")) || it->second.contains(QStringLiteral("Stra")))
                << key << " shows \"" << qz::Cp1252ToUtf8(qz::FromQ(it->second)) << "\"";
        }
        const auto unchanged = SavedLines();
        for (const std::string& line : NewLines(written, unchanged))
            ADD_FAILURE() << "OK without a change rewrote: " << line;
    }
}

} // namespace
} // namespace qztest
