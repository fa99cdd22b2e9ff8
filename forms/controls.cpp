/*
 * Gives Qt objects a component name and a control kind, and reads the kind back. The creating
 * helpers all go through MarkControl, which stores the kind as a dynamic property; ControlKind
 * reads that property first and falls back to KindOfClass when there is no usable mark.
 * KindTakesText and KindName then work on the kind alone. DialogButtonRow stands apart and lays
 * out the three buttons of a dialog.
 */
#include "forms/controls.h"

#include "forms/focus.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVariant>

namespace qz {

QAction* NewMenuAction(QWidget* parent, const char* name)
{
    // The parent owns the action, but nothing here puts it into a menu; that is left to the
    // caller.
    auto* a = new QAction(parent);
    MarkControl(a, name, CtrlKind::MenuItem);
    return a;
}

QAction* NewMenuAction(QWidget* parent, const char* name, const QKeySequence& keys)
{
    QAction* a = NewMenuAction(parent, name);
    a->setShortcut(keys);
    return a;
}

QToolButton* AddToolButton(QToolBar* bar, const char* name, QAction** action)
{
    auto* b = NewControl<QToolButton>(bar, name, CtrlKind::ToolButton);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* a = bar->addWidget(b);
    if (action)
        *action = a;
    return b;
}

void MarkControl(QObject* object, const char* name, CtrlKind kind)
{
    if (!object)
        return;
    object->setObjectName(QString::fromUtf8(name));
    // With None an earlier mark stays in place, so marking again can change the name without
    // losing the kind.
    if (kind != CtrlKind::None)
        object->setProperty(kCtrlKindProperty, static_cast<int>(kind));
    // Tab leaves a multi-line field as it leaves any other: no text of the
    // project wants a tab character, and a keyboard user must get out.
    if (kind == CtrlKind::Memo) {
        // Neither of the two Qt editor classes derives from the other, so each needs its own cast.
        if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
            plain->setTabChangesFocus(true);
        else if (auto* rich = qobject_cast<QTextEdit*>(object))
            rich->setTabChangesFocus(true);
    }
}

namespace {

bool IsTabPage(const QObject* object)
{
    const auto* page = qobject_cast<const QWidget*>(object);
    if (!page)
        return false;
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent, not its parent. indexOf confirms that the widget really is one of the pages.
    const auto* stack = qobject_cast<const QStackedWidget*>(page->parent());
    const auto* tabs = stack ? qobject_cast<const QTabWidget*>(stack->parent()) : nullptr;
    return tabs && tabs->indexOf(const_cast<QWidget*>(page)) >= 0;
}

CtrlKind KindOfClass(const QObject* o)
{
    if (qobject_cast<const QLabel*>(o))
        return CtrlKind::Label;
    if (qobject_cast<const QCheckBox*>(o))
        return CtrlKind::CheckBox;
    if (qobject_cast<const QRadioButton*>(o))
        return CtrlKind::RadioButton;
    if (qobject_cast<const QToolButton*>(o))
        return CtrlKind::ToolButton;
    if (qobject_cast<const QPushButton*>(o))
        return CtrlKind::Button;
    if (qobject_cast<const QGroupBox*>(o))
        return CtrlKind::GroupBox;
    if (qobject_cast<const QListWidget*>(o))
        return CtrlKind::ListBox;
    if (qobject_cast<const QComboBox*>(o))
        return CtrlKind::ComboBox;
    // QTreeWidget derives from QTreeView, so this cast covers both.
    if (qobject_cast<const QTreeView*>(o) || qobject_cast<const QTableWidget*>(o))
        return CtrlKind::ListView;
    if (qobject_cast<const QTabBar*>(o))
        return CtrlKind::TabControl;
    if (qobject_cast<const QAction*>(o) || qobject_cast<const QMenu*>(o))
        return CtrlKind::MenuItem;
    // Asked last, so a page that is itself, say, a QGroupBox gets the kind of its class and not
    // TabSheet.
    if (IsTabPage(o))
        return CtrlKind::TabSheet;
    return CtrlKind::None;
}

} // namespace

CtrlKind ControlKind(const QObject* object)
{
    if (!object)
        return CtrlKind::None;
    bool ok = false;
    const int marked = object->property(kCtrlKindProperty).toInt(&ok);
    // An object without the property yields ok = false. Values outside 1 to Other are ignored as
    // well, so the cast gives a declared kind.
    if (ok && marked > 0 && marked <= static_cast<int>(CtrlKind::Other))
        return static_cast<CtrlKind>(marked);
    return KindOfClass(object);
}

bool KindTakesText(CtrlKind kind)
{
    // This relies on the order of the enum: Label to TabControl are the values 1 to 15, and Edit,
    // the first kind without text, is 16. A new kind must go on the right side of that border.
    return kind >= CtrlKind::Label && kind <= CtrlKind::TabControl;
}

const char* KindName(CtrlKind kind)
{
    switch (kind) {
    case CtrlKind::None: return "None";
    case CtrlKind::Label: return "Label";
    case CtrlKind::CheckBox: return "CheckBox";
    case CtrlKind::TabSheet: return "TabSheet";
    case CtrlKind::ToolButton: return "ToolButton";
    case CtrlKind::MenuItem: return "MenuItem";
    case CtrlKind::BitBtn: return "BitBtn";
    case CtrlKind::SpeedButton: return "SpeedButton";
    case CtrlKind::Button: return "Button";
    case CtrlKind::Panel: return "Panel";
    case CtrlKind::RadioButton: return "RadioButton";
    case CtrlKind::GroupBox: return "GroupBox";
    case CtrlKind::ListBox: return "ListBox";
    case CtrlKind::ComboBox: return "ComboBox";
    case CtrlKind::ListView: return "ListView";
    case CtrlKind::TabControl: return "TabControl";
    case CtrlKind::Edit: return "Edit";
    case CtrlKind::Memo: return "Memo";
    case CtrlKind::TreeView: return "TreeView";
    case CtrlKind::PageControl: return "PageControl";
    case CtrlKind::Other: return "Other";
    }
    // Reached only by a value that is no enumerator, such as a number cast to CtrlKind.
    return "None";
}

QHBoxLayout* DialogButtonRow(QWidget* help, QWidget* ok, QWidget* cancel)
{
    // Enter means OK, also while the focus rests on Help.
    if (auto* b = qobject_cast<QPushButton*>(help))
        b->setAutoDefault(false);
    if (auto* b = qobject_cast<QAbstractButton*>(help))
        HelpOnF1(b);
    // The row has no parent yet; the caller adds it to the dialog's layout. The three widgets
    // should already belong to the same window, as setTabOrder needs that.
    auto* row = new QHBoxLayout;
    row->addWidget(help);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    // Tab follows what the row shows.
    QWidget::setTabOrder(help, ok);
    QWidget::setTabOrder(ok, cancel);
    return row;
}

} // namespace qz
