// F1 in every window explains what the window shows: each registered window,
// opened on the demo in edit and in pick mode, is asked for its help page
// through its own Help control, and every shown control whose caption comes
// from dat/lang.xml (buttons, check and radio boxes, labels, group titles,
// list columns, tabs, menu and context-menu entries) has that caption on the
// page. The page and any anchor the link names are shipped.
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "platform/qt/qtext.h"
#include "shell/mainwindow.h"
#include "wiring/windowwalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <unistd.h>

#include <iostream>
#include <map>
#include <set>

namespace qz {
namespace {

const std::string kPages = std::string(QZ_SOURCE_DIR) + "/dist/hlp/";

// Shown controls whose caption the page need not repeat, each with the reason.
struct TExempt {
    const char* form;
    const char* control;
    const char* reason;
};
const std::vector<TExempt> kExempt = {
};

bool Exempt(const std::string& form, const std::string& control)
{
    for (const TExempt& e : kExempt)
        if (form == e.form && control == e.control)
            return true;
    return false;
}

// A caption as the page would name it: no accelerator "&", no hint after
// "§", no trailing ":" or "…", single spaces, lower case.
QString Norm(QString s)
{
    s.replace("&&", QString(QChar(1)));
    s.remove('&');
    s.replace(QChar(1), '&');
    // A menu entry's text may carry its shortcut after a tab.
    for (QChar end : {QChar(0xA7), QChar('\t')})
        if (const int at = s.indexOf(end); at >= 0)
            s.truncate(at);
    if (Qt::mightBeRichText(s)) {
        QTextDocument doc;
        doc.setHtml(s);
        s = doc.toPlainText();
    }
    s = s.simplified();
    for (;;) {
        if (s.endsWith(':') || s.endsWith(QChar(0x2026)))
            s.chop(1);
        else if (s.endsWith("..."))
            s.chop(3);
        else
            break;
        s = s.trimmed();
    }
    return s.toLower();
}

bool SaysSomething(const QString& normed)
{
    for (QChar c : normed)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

// Every text the language file gives a field name, whole and by its "|" parts.
std::map<QString, std::set<QString>> LangTexts()
{
    std::map<QString, std::set<QString>> texts;
    for (const TMyHashItem& window : App().Lang.Windows())
        for (const TMyLangItem& item : window.Items()) {
            const QString text = ToQ(item.text);
            auto& set = texts[QString::fromStdString(item.id)];
            set.insert(Norm(text));
            for (const QString& part : text.split('|'))
                set.insert(Norm(part));
        }
    return texts;
}

struct TPage {
    bool found = false;
    QString text; // normalised
    std::string html;
    std::map<std::string, QString> rows; // anchor -> normalised text of its rows
};

QString PlainText(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText().simplified().toLower();
}

const TPage& Page(const std::string& file)
{
    static std::map<std::string, TPage> cache;
    auto [it, fresh] = cache.try_emplace(file);
    if (fresh) {
        QFile f(QString::fromStdString(kPages + file));
        if (f.open(QIODevice::ReadOnly)) {
            it->second.found = true;
            it->second.html = f.readAll().toStdString();
            it->second.text = PlainText(QString::fromUtf8(it->second.html));
            // A row is the line its anchors stand on; pages shared by windows may
            // hold an anchor in more than one row.
            static const QRegularExpression anchor("<a name=\"([^\"]+)\"");
            for (const QString& line : QString::fromUtf8(it->second.html).split('\n'))
                for (const QRegularExpressionMatch& m : anchor.globalMatch(line))
                    it->second.rows[m.captured(1).toStdString()] += PlainText(line) + " | ";
        }
    }
    return it->second;
}

// The caption stands in the text as a whole word or words.
bool PageNames(const QString& page, const QString& caption)
{
    for (qsizetype at = page.indexOf(caption); at >= 0; at = page.indexOf(caption, at + 1)) {
        const qsizetype end = at + caption.size();
        const bool before = at == 0 || !page[at - 1].isLetterOrNumber();
        const bool after = end >= page.size() || !page[end].isLetterOrNumber();
        if (before && after)
            return true;
    }
    return false;
}

struct TCaption {
    std::string control;
    QString caption; // as shown
};

using TMenus = std::set<const QMenu*>;

// Shown in a visible bar, or an entry of a menu the user can open.
bool Reachable(const QAction* a, const TMenus& reached)
{
    if (!a->isVisible())
        return false;
    for (QObject* o : a->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(o); bar && bar->isVisible())
            return true;
        if (auto* bar = qobject_cast<QToolBar*>(o); bar && bar->isVisible())
            return true;
        if (auto* menu = qobject_cast<QMenu*>(o); menu && reached.count(menu))
            return true;
    }
    return false;
}

// The menus the user can open from the menu bar or a shown button, with
// their submenus. Context menus are read while they are open.
TMenus ReachedMenus(QWidget* window)
{
    TMenus reached;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->menu() && tool->isVisible())
            reached.insert(tool->menu());
    size_t before = 0;
    do {
        before = reached.size();
        for (const QMenu* m : window->findChildren<QMenu*>())
            if (!reached.count(m) && Reachable(m->menuAction(), reached))
                reached.insert(m);
    } while (reached.size() != before);
    return reached;
}

// The shown entries of an open menu and of the submenus it shows.
void MenuCaptions(const QMenu* menu, std::vector<TCaption>& out)
{
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || a->objectName().isEmpty())
            continue;
        out.push_back({a->objectName().toStdString(), a->text()});
        if (a->menu())
            MenuCaptions(a->menu(), out);
    }
}

// Asks each shown widget that has a context menu for it, on its first item
// and on the first entry below it, and reads each menu that opens.
std::vector<TCaption> ContextMenuCaptions(QWidget* window)
{
    std::vector<TCaption> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->contextMenuPolicy() != Qt::CustomContextMenu)
            continue;
        std::vector<QPoint> at;
        QWidget* target = w;
        if (auto* view = qobject_cast<QAbstractItemView*>(w->parentWidget()); view && view->viewport() == w)
            target = view;
        if (auto* view = qobject_cast<QAbstractItemView*>(target); view && view->model()) {
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            QModelIndex leaf = first;
            while (leaf.isValid() && view->model()->rowCount(leaf) > 0) {
                if (auto* tree = qobject_cast<QTreeView*>(view))
                    tree->expand(leaf);
                leaf = view->model()->index(0, 0, leaf);
            }
            for (const QModelIndex& i : {first, leaf})
                if (i.isValid()) {
                    view->setCurrentIndex(i);
                    QApplication::processEvents();
                    at.push_back(view->visualRect(i).center());
                }
        }
        if (at.empty())
            at.push_back(target->rect().center());
        for (const QPoint& p : at) {
            emit target->customContextMenuRequested(p);
            QApplication::processEvents();
            while (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                MenuCaptions(menu, out);
                menu->close();
                QApplication::processEvents();
            }
        }
    }
    return out;
}

// The shown controls of the window that carry a caption, with their name.
std::vector<TCaption> ShownCaptions(QWidget* window)
{
    const TMenus reached = ReachedMenus(window);
    std::vector<TCaption> out;
    auto mine = [window](const QWidget* w) { return w->window() == window && w->isVisible(); };
    auto add = [&out](const QString& name, const QString& caption) {
        if (!caption.trimmed().isEmpty())
            out.push_back({name.toStdString(), caption});
    };
    for (QObject* o : window->findChildren<QObject*>()) {
        const QString name = o->objectName();
        if (name.isEmpty() || name.startsWith("qt_"))
            continue;
        if (auto* a = qobject_cast<QAction*>(o)) {
            if (!a->isSeparator() && Reachable(a, reached))
                add(name, a->text());
        } else if (auto* m = qobject_cast<QMenu*>(o)) {
            if (Reachable(m->menuAction(), reached))
                add(name, m->title());
        } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            if (mine(b))
                add(name, b->text().isEmpty() || ControlKind(b) == CtrlKind::SpeedButton ? b->toolTip() : b->text());
        } else if (auto* l = qobject_cast<QLabel*>(o)) {
            if (mine(l))
                add(name, l->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
            if (mine(g))
                add(name, g->title());
        } else if (auto* t = qobject_cast<QTabWidget*>(o)) {
            if (mine(t))
                for (int i = 0; i < t->count(); ++i)
                    if (t->isTabVisible(i))
                        add(t->widget(i)->objectName().isEmpty() ? name : t->widget(i)->objectName(), t->tabText(i));
        } else if (auto* tb = qobject_cast<QTabBar*>(o)) {
            if (mine(tb))
                for (int i = 0; i < tb->count(); ++i)
                    if (tb->isTabVisible(i))
                        add(name, tb->tabText(i));
        } else if (auto* v = qobject_cast<QAbstractItemView*>(o)) {
            QHeaderView* header = nullptr;
            if (auto* tree = qobject_cast<QTreeView*>(v))
                header = tree->isHeaderHidden() ? nullptr : tree->header();
            else if (auto* table = qobject_cast<QTableView*>(v))
                header = table->horizontalHeader();
            if (mine(v) && header && header->isVisible() && v->model())
                for (int c = 0; c < v->model()->columnCount(); ++c)
                    if (!header->isSectionHidden(c))
                        add(name, v->model()->headerData(c, Qt::Horizontal).toString());
        }
    }
    return out;
}

// What the window's own Help control opens: "page.html" or "page.html#anchor".
std::string HelpPageOf(QWidget* window, const ScriptedUi& ui)
{
    const size_t before = ui.calls.size();
    bool asked = false;
    for (const char* name : {"btnHelp", "tbHelp"})
        if (auto* b = window->findChild<QAbstractButton*>(name); !asked && b && b->isVisible() && b->isEnabled()) {
            b->click();
            asked = true;
        }
    for (const char* name : {"mnuHelp1", "mnuHelp", "mnuItemHelp"})
        if (auto* a = window->findChild<QAction*>(name); !asked && a && a->isEnabled()) {
            a->trigger();
            asked = true;
        }
    QApplication::processEvents();
    for (size_t i = ui.calls.size(); i > before; --i)
        if (ui.calls[i - 1].what == "program" && !ui.calls[i - 1].args.empty())
            return ui.calls[i - 1].args[0];
    return {};
}

struct TFindings {
    std::map<std::string, std::set<std::string>> gaps; // page -> "form: control „caption“"
    std::vector<std::string> faults;                   // no help, no page, no anchor
    int checked = 0;
    int settingsPages = 0;
};

class HelpCaptionsTest : public qztest::WindowWalkTest {
protected:
    std::string lockName_;
    std::map<QString, std::set<QString>> lang_;

    void SetUp() override
    {
        WindowWalkTest::SetUp();
        // A help viewer that another test started must not take the link.
        lockName_ = App().HelpLink.Config.lockName;
        App().HelpLink.Config.lockName = "[QZ3HELP-captions-" + std::to_string(::getpid()) + "]";
        lang_ = LangTexts();
    }

    void TearDown() override
    {
        App().HelpLink.Config.lockName = lockName_;
        WindowWalkTest::TearDown();
    }

    // The window as it shows now: its help page and each caption checked.
    void CheckShown(const std::string& form, QWidget* window, TFindings& found)
    {
        const std::string link = HelpPageOf(window, ui);
        if (link.empty()) {
            found.faults.push_back(form + ": no Help control opens a page");
            return;
        }
        const std::string file = link.substr(0, link.find('#'));
        const TPage& page = Page(file);
        if (!page.found) {
            found.faults.push_back(form + ": its help link opens " + file + ", which is not shipped");
            return;
        }
        if (const size_t hash = link.find('#'); hash != std::string::npos
            && page.html.find("<a name=\"" + link.substr(hash + 1) + "\"") == std::string::npos)
            found.faults.push_back(form + ": its help link names the anchor " + link + ", which the page lacks");
        // As opened, each context menu as it opens, then as it shows after
        // the context menus chose an entry.
        std::vector<TCaption> shown = ShownCaptions(window);
        const std::vector<TCaption> menus = ContextMenuCaptions(window);
        const std::vector<TCaption> after = ShownCaptions(window);
        shown.insert(shown.end(), menus.begin(), menus.end());
        shown.insert(shown.end(), after.begin(), after.end());
        for (const TCaption& c : shown) {
            const QString normed = Norm(c.caption);
            // Only captions the language file gives this control; a text the
            // window fills from data is no caption.
            const auto lang = lang_.find(QString::fromStdString(c.control).toUpper());
            if (!SaysSomething(normed) || lang == lang_.end() || !lang->second.count(normed))
                continue;
            ++found.checked;
            // A control the page has a row for is named in that row.
            const auto row = page.rows.find(c.control);
            const QString& where = row != page.rows.end() ? row->second : page.text;
            if (!PageNames(where, normed) && !Exempt(form, c.control))
                found.gaps[file].insert(form + ": " + c.control + " \u201E" + c.caption.toStdString() + "\u201C");
        }
    }

    // Each tab of each shown tab control in turn, then back.
    void CheckEveryTab(const std::string& form, QWidget* window, TFindings& found)
    {
        CheckShown(form, window, found);
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible())
                continue;
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i)
                if (i != was && tabs->isTabVisible(i) && tabs->isTabEnabled(i)) {
                    tabs->setCurrentIndex(i);
                    QApplication::processEvents();
                    CheckShown(form, window, found);
                }
            tabs->setCurrentIndex(was);
            QApplication::processEvents();
        }
    }

    // The project settings switch pages by their tree, each page with its
    // own help page: every node in turn.
    void CheckEveryPage(const std::string& form, QWidget* window, TFindings& found)
    {
        CheckEveryTab(form, window, found);
        auto* tree = window->objectName() == "FProject" ? window->findChild<QTreeWidget*>("tvData") : nullptr;
        if (!tree)
            return;
        QTreeWidgetItem* was = tree->currentItem();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (*it != was) {
                tree->setCurrentItem(*it);
                QApplication::processEvents();
                CheckEveryTab(form + " / " + (*it)->text(0).toStdString(), window, found);
                ++found.settingsPages;
            }
        tree->setCurrentItem(was);
        QApplication::processEvents();
    }
};

TEST_F(HelpCaptionsTest, EveryShownCaptionIsOnItsWindowsHelpPage)
{
    TFMain main;
    ASSERT_TRUE(main.OpenProject(Demo()));
    main.show();
    QApplication::processEvents();
    TFindings found;
    CheckEveryTab("TFMain", &main, found);
    ui.calls.clear();
    const int opened = WalkRegisteredWindows(&main, [&](const std::string& form, bool /*pick*/, QDialog& d) {
        // Pick mode adds the pick button; both modes report as one window.
        CheckEveryPage(form, &d, found);
    });
    EXPECT_GT(opened, 60);
    EXPECT_GT(found.checked, 1000);
    EXPECT_GT(found.settingsPages, 5);
    std::cout << opened << " windows opened, " << found.checked << " shown captions checked\n";

    std::string missing;
    int gaps = 0;
    for (const auto& [page, lines] : found.gaps) {
        missing += page + ":\n";
        for (const std::string& l : lines)
            missing += "  " + l + "\n";
        gaps += int(lines.size());
    }
    std::string faults;
    for (const std::string& f : std::set<std::string>(found.faults.begin(), found.faults.end()))
        faults += "  " + f + "\n";
    EXPECT_TRUE(faults.empty()) << "help links:\n" << faults;
    EXPECT_EQ(gaps, 0) << "captions the help page does not name:\n" << missing;
}

} // namespace
} // namespace qz
