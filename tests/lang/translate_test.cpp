// Applying a window section's texts to a form by component name and kind.
#include "forms/controls.h"
#include "forms/translate.h"
#include "core/lang/mylang.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qz {
namespace {

// Applies window sections to real Qt widgets and checks what each kind of control makes of its
// text. LangOf turns a snippet into a table, TestForm builds the widgets with design texts, and
// TranslateForm then finds controls by object name and lets their kind decide between caption,
// hint, list entries and titles. The form has to be complete before TranslateForm runs, since
// columns and tabs are filled but not created. Texts change from UTF-8 to Windows-1252 in the
// table, so the section sign, two bytes in these literals, is the one byte 0xA7 that splits
// caption and hint.
TMyLang LangOf(const std::string& windows)
{
    TMyLang lang;
    EXPECT_TRUE(lang.ReadXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><language><windows>" + windows +
                             "</windows></language>"));
    return lang;
}

// Builds a form with one control of every kind, each with a design text.
struct TestForm {
    // Must be declared first: the initializers below pass its address as parent. Its destructor
    // deletes the children, so the plain pointers own nothing.
    QWidget form;
    QToolButton* tbSave = NewControl<QToolButton>(&form, "tbSave");
    QToolButton* tbPlain = NewControl<QToolButton>(&form, "tbPlain");
    QPushButton* btnPara = NewControl<QPushButton>(&form, "btnPara");
    QPushButton* btnHint = NewControl<QPushButton>(&form, "btnHint");
    // The kind is given because the class alone would make this an ordinary Button, which treats
    // its hint differently.
    QPushButton* btnOK = NewControl<QPushButton>(&form, "btnOK", CtrlKind::BitBtn);
    QPushButton* btnPick = NewControl<QPushButton>(&form, "btnPick", CtrlKind::BitBtn);
    QToolButton* sbZoom = NewControl<QToolButton>(&form, "sbZoom", CtrlKind::SpeedButton);
    QListWidget* lbItems = NewControl<QListWidget>(&form, "lbItems");
    QComboBox* cbKind = NewControl<QComboBox>(&form, "cbKind");
    QComboBox* cbEmpty = NewControl<QComboBox>(&form, "cbEmpty");
    QTreeWidget* lvList = NewControl<QTreeWidget>(&form, "lvList");
    QTableWidget* lvTable = NewControl<QTableWidget>(&form, "lvTable");
    // Without the mark a QTreeWidget counts as ListView, and its header would be translated.
    QTreeWidget* tvTree = NewControl<QTreeWidget>(&form, "tvTree", CtrlKind::TreeView);
    QTabWidget* pcPages = NewControl<QTabWidget>(&form, "pcPages");
    // The pages start without a parent; addTab hands them to the tab widget, which then deletes
    // them with the form.
    QWidget* tsOne = NewControl<QWidget>(nullptr, "tsOne");
    QWidget* tsTwo = NewControl<QWidget>(nullptr, "tsTwo");
    QTabBar* tcTabs = NewControl<QTabBar>(&form, "tcTabs");
    QLabel* lblCase = NewControl<QLabel>(&form, "lblCase");
    QLabel* pnlTop = NewControl<QLabel>(&form, "pnlTop", CtrlKind::Panel);
    QCheckBox* cbxOn = NewControl<QCheckBox>(&form, "cbxOn");
    QRadioButton* rbA = NewControl<QRadioButton>(&form, "rbA");
    QGroupBox* gbBox = NewControl<QGroupBox>(&form, "gbBox");
    QLineEdit* editName = NewControl<QLineEdit>(&form, "editName", CtrlKind::Edit);
    QMenu* mnuFile = NewControl<QMenu>(&form, "mnuFile");
    // Its parent is the menu, so it has to be declared after mnuFile.
    QAction* mnuSave = NewControl<QAction>(mnuFile, "mnuSave");

    TestForm()
    {
        // The design texts differ from those in the section, so a test can tell a translated
        // control from an untouched one.
        form.setWindowTitle("Design");
        // The list type is spelled out because it mixes two pointer types, from which no common
        // element type can be deduced.
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{tbSave, tbPlain, btnPara, btnHint, btnOK, btnPick, sbZoom})
            b->setText("design");
        tbPlain->setToolTip("old hint");
        lbItems->addItem("old");
        cbKind->addItem("old");
        cbEmpty->addItem("old");
        // Four columns against two titles in the section, and below three columns against four:
        // one case for too few parts and one for too many.
        lvList->setColumnCount(4);
        lvList->setHeaderLabels({"1", "2", "3", "4"});
        lvTable->setColumnCount(3);
        tvTree->setColumnCount(1);
        tvTree->setHeaderLabels({"tree"});
        // The tab shows "one", but its translation is looked up by the page's object name, tsOne.
        pcPages->addTab(tsOne, "one");
        pcPages->addTab(tsTwo, "two");
        for (const char* t : {"x", "y", "z"})
            tcTabs->addTab(t);
        editName->setText("typed");
        // Being a child does not put an action into the menu; addAction does.
        mnuFile->addAction(mnuSave);
    }
};

// Literals are split where a hex escape is followed by a letter from a to f, which would otherwise
// be read as part of it. The gaps and odd entries are deliberate input: tsTwo has no field,
// cbEmpty has no text, LBLCASE differs in case from its control, and editName has a text that must
// not be applied.
const char* kSection =
    "<window id=\"Test\">"
    "<field id=\"WinCaption\">Testfenster</field>"
    "<field id=\"tbSave\">Speichern\xC2\xA7Projekt speichern</field>"
    "<field id=\"tbPlain\">Neu</field>"
    "<field id=\"btnPara\">\xC2\xA7</field>"
    "<field id=\"btnHint\">\xC2\xA7Hinweis</field>"
    "<field id=\"btnOK\">&amp;\xC3\x9C""bernehmen \xE2\x82\xAC</field>"
    "<field id=\"btnPick\">\xC2\xA7W\xC3\xA4hlen</field>"
    "<field id=\"sbZoom\">Vergr\xC3\xB6\xC3\x9F""ern</field>"
    "<field id=\"lbItems\">a||c</field>"
    "<field id=\"cbKind\">x|y</field>"
    "<field id=\"cbEmpty\"></field>"
    "<field id=\"lvList\">Name|Wert</field>"
    "<field id=\"lvTable\">A|B|C|D</field>"
    "<field id=\"tvTree\">Baum</field>"
    "<field id=\"tsOne\">Allgemein</field>"
    "<field id=\"tcTabs\">A|B</field>"
    "<field id=\"LBLCASE\">Gr\xC3\xB6\xC3\x9F""e &amp;Name</field>"
    "<field id=\"pnlTop\">Oben</field>"
    "<field id=\"cbxOn\">An</field>"
    "<field id=\"rbA\">Variante A</field>"
    "<field id=\"gbBox\">Gruppe</field>"
    "<field id=\"editName\">Nicht setzen</field>"
    "<field id=\"mnuFile\">&amp;Datei</field>"
    "<field id=\"mnuSave\">&amp;Speichern</field>"
    "</window>";

TEST(TranslateForm, AppliesTextsByKind)
{
    const TMyLang lang = LangOf(kSection);
    TestForm f;
    // The section is stored as "Test" and asked for as "test": the case of the name does not
    // matter.
    TranslateForm(lang, "test", &f.form);

    EXPECT_EQ(f.form.windowTitle(), "Testfenster");
    // Tool button: caption and hint around the 0xA7; without one the hint stays.
    EXPECT_EQ(f.tbSave->text(), "Speichern");
    // The text is cut at the 0xA7: "Speichern" before it is the caption, the rest is the hint.
    EXPECT_EQ(f.tbSave->toolTip(), "Projekt speichern");
    EXPECT_EQ(f.tbPlain->text(), "Neu");
    EXPECT_EQ(f.tbPlain->toolTip(), "old hint");
    // Push button: the 0xA7 alone is a caption, a leading one makes a hint.
    EXPECT_EQ(f.btnPara->text(), QString(QChar(0xA7)));
    // With nothing before the 0xA7 the caption stays as designed and is not emptied.
    EXPECT_EQ(f.btnHint->text(), "design");
    EXPECT_EQ(f.btnHint->toolTip(), "Hinweis");
    // A push button with a picture shows its text, the tool tip repeats it
    // (without the mnemonic); a leading 0xA7 makes a hint only.
    EXPECT_EQ(f.btnOK->text(), QString::fromUtf8("&Übernehmen €"));
    // The '&' marks the shortcut letter in a caption, but a tool tip would show it as a character,
    // so it is removed there.
    EXPECT_EQ(f.btnOK->toolTip(), QString::fromUtf8("Übernehmen €"));
    EXPECT_EQ(f.btnPick->text(), "design");
    EXPECT_EQ(f.btnPick->toolTip(), QString::fromUtf8("Wählen"));
    // A speed button takes the hint only.
    EXPECT_EQ(f.sbZoom->text(), "design");
    EXPECT_EQ(f.sbZoom->toolTip(), QString::fromUtf8("Vergrößern"));
    // Lists: emptied, filled from the parts, first selected.
    ASSERT_EQ(f.lbItems->count(), 3);
    EXPECT_EQ(f.lbItems->item(0)->text(), "a");
    // "a||c" has three parts: an empty part still makes an entry, which keeps the positions of
    // those behind it.
    EXPECT_EQ(f.lbItems->item(1)->text(), "");
    EXPECT_EQ(f.lbItems->item(2)->text(), "c");
    EXPECT_EQ(f.lbItems->currentRow(), 0);
    ASSERT_EQ(f.cbKind->count(), 2);
    EXPECT_EQ(f.cbKind->itemText(1), "y");
    EXPECT_EQ(f.cbKind->currentIndex(), 0);
    // An element without text content stores no field: the list stays.
    EXPECT_EQ(f.cbEmpty->count(), 1);
    // Columns: as many titles as columns, missing parts empty.
    ASSERT_EQ(f.lvList->columnCount(), 4);
    // "Name|Wert" fills columns 0 and 1. Columns 2 and 3 lose their design titles "3" and "4" and
    // do not keep them.
    EXPECT_EQ(f.lvList->headerItem()->text(0), "Name");
    EXPECT_EQ(f.lvList->headerItem()->text(1), "Wert");
    EXPECT_EQ(f.lvList->headerItem()->text(2), "");
    EXPECT_EQ(f.lvList->headerItem()->text(3), "");
    ASSERT_EQ(f.lvTable->columnCount(), 3);
    // The fourth title, "D", is dropped and adds no column. The table had no header items before,
    // so this pointer is valid only because translating made one.
    EXPECT_EQ(f.lvTable->horizontalHeaderItem(2)->text(), "C");
    EXPECT_EQ(f.tvTree->headerItem()->text(0), "tree"); // a tree takes no text
    // Tabs.
    EXPECT_EQ(f.pcPages->tabText(0), "Allgemein");
    // Pages are translated one by one, so a page without a field keeps its title; in the tab bar
    // one text covers all tabs, and the third loses its "z".
    EXPECT_EQ(f.pcPages->tabText(1), "two");
    ASSERT_EQ(f.tcTabs->count(), 3);
    EXPECT_EQ(f.tcTabs->tabText(0), "A");
    EXPECT_EQ(f.tcTabs->tabText(1), "B");
    EXPECT_EQ(f.tcTabs->tabText(2), "");
    // Captions; the field id's case does not matter, '&' passes through.
    EXPECT_EQ(f.lblCase->text(), QString::fromUtf8("Größe &Name"));
    EXPECT_EQ(f.pnlTop->text(), "Oben");
    EXPECT_EQ(f.cbxOn->text(), "An");
    EXPECT_EQ(f.rbA->text(), "Variante A");
    EXPECT_EQ(f.gbBox->title(), "Gruppe");
    // What was typed into an edit field survives, although the section has a text under its name.
    EXPECT_EQ(f.editName->text(), "typed");
    EXPECT_EQ(f.mnuFile->title(), "&Datei");
    EXPECT_EQ(f.mnuSave->text(), "&Speichern");
}

TEST(TranslateForm, SectionWithoutCaptionEmptiesTitle)
{
    const TMyLang lang = LangOf("<window id=\"test\"><field id=\"tbPlain\">Neu</field></window>");
    TestForm f;
    TranslateForm(lang, "TEST", &f.form);
    // Once the section is found, the title is set even when WinCaption is absent. Controls differ:
    // without a field they keep their text, as btnPara shows.
    EXPECT_EQ(f.form.windowTitle(), "");
    EXPECT_EQ(f.tbPlain->text(), "Neu");
    EXPECT_EQ(f.btnPara->text(), "design");
}

TEST(TranslateForm, MissingSectionKeepsEverything)
{
    const TMyLang lang = LangOf(kSection);
    TestForm f;
    TranslateForm(lang, "other", &f.form);
    // With no section at all TranslateForm changes nothing, the title included, unlike the case of
    // a section without a caption.
    EXPECT_EQ(f.form.windowTitle(), "Design");
    EXPECT_EQ(f.tbSave->text(), "design");
    EXPECT_EQ(f.lbItems->count(), 1);
}

TEST(ControlKinds, InferredFromClassUnlessMarked)
{
    TestForm f;
    // Made without NewControl, so its kind can come only from its class. The frame shows that a
    // class without a kind of its own gives None.
    QPushButton plain;
    QFrame frame;
    // tsOne is a bare QWidget created without a kind and still counts as TabSheet, while the tab
    // widget around it is None: its titles belong to the pages.
    const std::vector<std::pair<const QObject*, CtrlKind>> cases{
        {f.tbSave, CtrlKind::ToolButton}, {&plain, CtrlKind::Button},   {f.btnOK, CtrlKind::BitBtn},
        {f.sbZoom, CtrlKind::SpeedButton}, {f.lbItems, CtrlKind::ListBox}, {f.cbKind, CtrlKind::ComboBox},
        {f.lvList, CtrlKind::ListView},   {f.lvTable, CtrlKind::ListView}, {f.tvTree, CtrlKind::TreeView},
        {f.tsOne, CtrlKind::TabSheet},    {f.pcPages, CtrlKind::None},   {f.tcTabs, CtrlKind::TabControl},
        {f.lblCase, CtrlKind::Label},     {f.pnlTop, CtrlKind::Panel},   {f.cbxOn, CtrlKind::CheckBox},
        {f.rbA, CtrlKind::RadioButton},   {f.gbBox, CtrlKind::GroupBox}, {f.editName, CtrlKind::Edit},
        {f.mnuFile, CtrlKind::MenuItem},  {f.mnuSave, CtrlKind::MenuItem}, {&frame, CtrlKind::None},
    };
    for (const auto& [object, kind] : cases)
        EXPECT_EQ(KindName(ControlKind(object)), std::string(KindName(kind))) << object->objectName().toStdString();
    EXPECT_EQ(f.btnOK->objectName(), "btnOK");
    EXPECT_FALSE(KindTakesText(CtrlKind::Edit));
    EXPECT_TRUE(KindTakesText(CtrlKind::TabControl));
}

// A button that shows only a picture is read by its hint; one with a text by
// its text.
TEST(TranslateForm, PictureButtonsAreNamedByTheirHint)
{
    const TMyLang lang = LangOf("<window id=\"Named\">"
                                "<field id=\"sbResize\">Bibliothek gr\xC3\xB6\xC3\x9F""er \xE2\x82\xAC</field>"
                                "<field id=\"btnPick\">\xC2\xA7W\xC3\xA4hlen</field>"
                                "<field id=\"tbSave\">Speichern\xC2\xA7Projekt speichern</field>"
                                "</window>");
    // read is the name a screen reader would get from the button after translating.
    struct TCase {
        const char* name;
        CtrlKind kind;
        QString read;
    };
    const TCase cases[] = {
        {"sbResize", CtrlKind::SpeedButton, QString::fromUtf8("Bibliothek gr\xC3\xB6\xC3\x9F""er \xE2\x82\xAC")},
        {"btnPick", CtrlKind::BitBtn, QString::fromUtf8("W\xC3\xA4hlen")},
        {"tbSave", CtrlKind::ToolButton, "Speichern"},
    };
    QWidget form;
    // All three are QToolButtons, so only the kind given here can cause a difference. They get an
    // icon but no text, and any caption found later comes from the section.
    for (const TCase& c : cases)
        NewControl<QToolButton>(&form, c.name, c.kind)->setIcon(form.style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    TranslateForm(lang, "named", &form);
    for (const TCase& c : cases) {
        auto* b = form.findChild<QToolButton*>(c.name);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        // Stops here, as the next line would go through a null pointer.
        ASSERT_NE(a, nullptr);
        // sbResize and btnPick received only a hint and are named by it. tbSave has the caption
        // "Speichern", which goes before its hint.
        EXPECT_EQ(a->text(QAccessible::Name), c.read) << c.name;
    }
}

} // namespace
} // namespace qz
