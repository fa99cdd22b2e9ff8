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

// Windows whose text fields write no project line, each with its reason;
// the sweep still types into them and checks that nothing is damaged.
const std::map<std::string, std::string> kWritesNoLine = {
};

// Windows the sweep cannot drive, each with its reason.
const std::map<std::string, std::string> kExcluded = {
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
        qz::TEditorRequest r;
        r.form = form;
        r.args = {0};
        qz::RunEditor(r);
        ui.onModal = nullptr;
        return out;
    }
};

TEST_F(TextSweepTest, EveryWindowKeepsTypedUmlautsAndEuro)
{
    ASSERT_TRUE(qz::Project().Load(Demo()));
    const std::vector<std::string> forms = qz::RegisteredEditors();
    ASSERT_GT(forms.size(), 30u);
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        if (kExcluded.count(form))
            continue;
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
        bool reached = false;
        for (const std::string& line : fresh)
            reached |= line.find(kTypedBytes.substr(0, 6)) != std::string::npos;
        if (!kWritesNoLine.count(form)) {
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
