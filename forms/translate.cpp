/*
 * Looks up the texts of one window section and writes them into the form's named children,
 * choosing the setter by the child's kind and then by its Qt class. TranslateForm resolves the
 * section, sets the title and hands the texts it finds to Apply, which routes them to caption,
 * hint, items, column titles or tab titles. Several texts for one control arrive as a single
 * string split at '|'. An object whose class a setter does not handle is left as it is.
 */
#include "forms/translate.h"

#include "forms/controls.h"
#include "core/lang/mylang.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace qz {

namespace {

// Compared with the raw bytes of a text, before ToQ converts the pieces around it.
constexpr char kHintMark = '\xA7';

// The tab widget that shows this page, and its index there.
QTabWidget* TabOfPage(QWidget* page, int& index)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent, not its parent.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(page) : -1;
    return index >= 0 ? tabs : nullptr;
}

void SetCaption(QObject* o, const QString& text)
{
    // The plain QWidget test must stay last: labels, buttons, group boxes and menus are widgets
    // too and would get a window title instead of their text.
    if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
    else if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(text);
    else if (auto* w = qobject_cast<QWidget*>(o)) {
        int index = -1;
        if (QTabWidget* tabs = TabOfPage(w, index))
            tabs->setTabText(index, text);
        else
            w->setWindowTitle(text); // a page not yet shown in a tab widget, a bare panel
    }
}

void SetHint(QObject* o, const QString& text)
{
    // A button that shows only a picture is named by its hint, so that
    // assistive tools can read what it does.
    if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->text().isEmpty())
        b->setAccessibleName(text);
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setToolTip(text);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setToolTip(text);
}

void SetItems(QObject* o, const std::string& text)
{
    const std::vector<std::string> parts = SplitTokens(text, '|');
    // Filling from the language table is no user change: no change signals.
    if (auto* list = qobject_cast<QListWidget*>(o)) {
        const QSignalBlocker block(list);
        list->clear();
        for (const auto& p : parts)
            list->addItem(ToQ(p));
        // Refilling drops the former choice and makes the first entry current.
        list->setCurrentRow(0);
    } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
        const QSignalBlocker block(combo);
        combo->clear();
        for (const auto& p : parts)
            combo->addItem(ToQ(p));
        combo->setCurrentIndex(parts.empty() ? -1 : 0);
    }
}

// Title k is part k + 1 or empty; the count stays.
QString PartOrEmpty(const std::vector<std::string>& parts, int k)
{
    return k < static_cast<int>(parts.size()) ? ToQ(parts[static_cast<size_t>(k)]) : QString();
}

void SetColumns(QObject* o, const std::string& text)
{
    const std::vector<std::string> parts = SplitTokens(text, '|');
    // Tree and table widgets are item views as well, so they are tested before the general view
    // branch.
    if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
        QTreeWidgetItem* header = tree->headerItem();
        // The form fixes the number of columns: with three columns, "Name|Type" fills two titles
        // and blanks the third, and a fourth part would be ignored.
        for (int k = 0; k < tree->columnCount(); ++k)
            header->setText(k, PartOrEmpty(parts, k));
    } else if (auto* table = qobject_cast<QTableWidget*>(o)) {
        for (int k = 0; k < table->columnCount(); ++k) {
            QTableWidgetItem* item = table->horizontalHeaderItem(k);
            // A table column has no header item until one is set; the table takes ownership of the
            // new one.
            if (!item) {
                item = new QTableWidgetItem;
                table->setHorizontalHeaderItem(k, item);
            }
            item->setText(PartOrEmpty(parts, k));
        }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(o)) {
        if (QAbstractItemModel* model = view->model())
            for (int k = 0; k < model->columnCount(); ++k)
                model->setHeaderData(k, Qt::Horizontal, PartOrEmpty(parts, k));
    }
}

void SetTabs(QObject* o, const std::string& text)
{
    const std::vector<std::string> parts = SplitTokens(text, '|');
    if (auto* bar = qobject_cast<QTabBar*>(o)) {
        for (int k = 0; k < bar->count(); ++k)
            bar->setTabText(k, PartOrEmpty(parts, k));
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        for (int k = 0; k < tabs->count(); ++k)
            tabs->setTabText(k, PartOrEmpty(parts, k));
    }
}

void Apply(QObject* o, CtrlKind kind, const std::string& text)
{
    switch (kind) {
    case CtrlKind::Label:
    case CtrlKind::CheckBox:
    case CtrlKind::TabSheet:
    case CtrlKind::MenuItem:
    case CtrlKind::Panel:
    case CtrlKind::RadioButton:
    case CtrlKind::GroupBox:
        SetCaption(o, ToQ(text));
        break;
    case CtrlKind::ToolButton: {
        const size_t mark = text.find(kHintMark);
        if (mark != std::string::npos) {
            // Caption before hint, because SetHint reads the button's text: if the part before the
            // mark is empty, the hint also becomes the accessible name. With the mark between
            // them, "Open" and "Open a file" become caption and tool tip.
            SetCaption(o, ToQ(std::string_view(text).substr(0, mark)));
            SetHint(o, ToQ(std::string_view(text).substr(mark + 1)));
        } else {
            SetCaption(o, ToQ(text)); // the hint stays as the form set it
        }
        break;
    }
    case CtrlKind::BitBtn:
        // A push button with a picture still says what it does: the text is
        // its caption, and the tool tip repeats it. "\xA7hint" is a hint only.
        if (text.size() > 1 && text[0] == kHintMark) {
            SetHint(o, ToQ(std::string_view(text).substr(1)));
        } else {
            SetCaption(o, ToQ(text));
            // Drops an '&' that no other '&' follows, since a tool tip shows no shortcut letters:
            // "&Save" becomes "Save" and "A && B" becomes "A & B".
            SetHint(o, QString(ToQ(text)).remove(QRegularExpression("&(?!&)")));
        }
        break;
    case CtrlKind::SpeedButton:
        // The whole text is the hint, and SetHint also makes it the accessible name when the
        // button has no text.
        SetHint(o, ToQ(text));
        break;
    case CtrlKind::Button:
        // A text of the mark alone fails the size test and becomes the caption. Unlike BitBtn, a
        // caption here leaves the tool tip untouched.
        if (text.size() > 1 && text[0] == kHintMark)
            SetHint(o, ToQ(std::string_view(text).substr(1)));
        else
            SetCaption(o, ToQ(text));
        break;
    case CtrlKind::ListBox:
    case CtrlKind::ComboBox:
        SetItems(o, text);
        break;
    case CtrlKind::ListView:
        SetColumns(o, text);
        break;
    case CtrlKind::TabControl:
        SetTabs(o, text);
        break;
    default:
        break; // kinds without text
    }
}

} // namespace

void TranslateForm(const TMyLang& lang, const std::string& windowId, QWidget* form)
{
    if (!form)
        return;
    // Window and field names are looked up in upper case, so the case used in the form's code does
    // not matter.
    const int section = lang.FindWindow(UpperAscii(windowId));
    if (section < 0)
        return;
    std::string text;
    // The same string is reused for the fields below, so a missing title is cleared explicitly.
    if (!lang.GetField(section, "WINCAPTION", text))
        text.clear();
    form->setWindowTitle(ToQ(text));

    // Searches all depths, and for QObject rather than QWidget because actions are not widgets.
    const QList<QObject*> children = form->findChildren<QObject*>();
    for (QObject* child : children) {
        const QString name = child->objectName();
        if (name.isEmpty())
            continue;
        const CtrlKind kind = ControlKind(child);
        if (!KindTakesText(kind))
            continue;
        if (lang.GetField(section, UpperAscii(FromQ(name)), text))
            Apply(child, kind, text);
    }
}

} // namespace qz
