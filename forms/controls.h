#pragma once
// Control kinds: what kind of control the language texts expect of a widget,
// and how a widget is marked with its component name and kind.
//
// Mark every control of a form:
//   auto* btn = NewControl<QPushButton>(this, "btnOK", CtrlKind::Button);
//   MarkControl(action, "mnuSave", CtrlKind::MenuItem);
// The name becomes the objectName; the kind is kept in the dynamic property
// "qzKind". An unmarked object gets the kind of its Qt class:
//   QLabel -> Label            QCheckBox -> CheckBox      QRadioButton -> RadioButton
//   QGroupBox -> GroupBox      QToolButton -> ToolButton  QPushButton -> Button
//   QListWidget -> ListBox     QComboBox -> ComboBox      QTabBar -> TabControl
//   QTreeWidget, QTreeView, QTableWidget -> ListView (header titles)
//   QAction, QMenu (its title) -> MenuItem
//   a page widget of a QTabWidget -> TabSheet (its title is the tab text)
//   anything else -> None (no text)
// So mark explicitly where the class does not say it: a QPushButton showing a
// picture is BitBtn, a QToolButton of that sort SpeedButton, a QFrame or QLabel
// used as a panel Panel, and a QTreeWidget used as a tree TreeView (a tree
// takes no text; left unmarked it would get column titles). A QTabWidget
// marked TabControl takes its tab titles like a QTabBar.
//
// What each kind does with its text T (see TranslateForm):
//   Label, CheckBox, TabSheet, MenuItem, Panel, RadioButton, GroupBox: caption
//   ToolButton: "caption\xA7hint" -> caption and tool tip; else caption
//   BitBtn: caption, the tool tip repeats it; "\xA7hint" -> tool tip only
//   SpeedButton: tool tip only
//   Button: "\xA7hint" (longer than one character) -> tool tip; else caption
//   ListBox, ComboBox: the items, '|'-separated; item 0 selected
//   ListView: column titles, '|'-separated; TabControl: tab titles likewise
//   Edit, Memo, TreeView, PageControl, Other: none
class QAction;
class QKeySequence;
class QObject;
class QHBoxLayout;
class QToolBar;
class QToolButton;
class QWidget;

namespace qz {

enum class CtrlKind {
    None = 0, // not marked: the kind follows from the Qt class
    Label,
    CheckBox,
    TabSheet,
    ToolButton,
    MenuItem,
    BitBtn,
    SpeedButton,
    Button,
    Panel,
    RadioButton,
    GroupBox,
    ListBox,
    ComboBox,
    ListView,
    TabControl,
    // Kinds that take no text; marked so that tests can find controls.
    Edit,
    Memo,
    TreeView,
    PageControl,
    Other,
};

// Name of the dynamic property holding the kind (an int).
inline constexpr const char* kCtrlKindProperty = "qzKind";

// Sets objectName and, unless kind is None, the kind property. A Memo
// (multi-line field) moves the focus on Tab instead of typing a tab.
void MarkControl(QObject* object, const char* name, CtrlKind kind = CtrlKind::None);

template <class W>
W* NewControl(QWidget* parent, const char* name, CtrlKind kind = CtrlKind::None)
{
    W* w = new W(parent);
    MarkControl(w, name, kind);
    return w;
}

// A named menu entry of the window (shortcut optional).
QAction* NewMenuAction(QWidget* parent, const char* name);
QAction* NewMenuAction(QWidget* parent, const char* name, const QKeySequence& keys);
// A named text-only button on the tool bar; action, when given, receives the
// bar's action for it (the button is shown and hidden through that action).
QToolButton* AddToolButton(QToolBar* bar, const char* name, QAction** action = nullptr);

// The marked kind, or the kind of the Qt class when none is marked.
CtrlKind ControlKind(const QObject* object);
// True for the kinds that take a text from the language table.
bool KindTakesText(CtrlKind kind);
// "Label", "ToolButton", ... (for messages and tests).
const char* KindName(CtrlKind kind);

// Help on the left, OK and Cancel on the right, as in every small dialog;
// Tab visits them in that order. Help is never the default button.
QHBoxLayout* DialogButtonRow(QWidget* help, QWidget* ok, QWidget* cancel);

} // namespace qz
