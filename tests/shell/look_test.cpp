// The look every program sets up: German standard buttons and dialogs,
// German dates on screen with C numbers in files, captions that fit their
// cells, and settings that open without a red field.
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "forms/validators.h"
#include "platform/qt/applook.h"
#include "platform/qt/qtext.h"
#include "platform/qt/qtui.h"
#include "shell/editorbar.h"
#include "shell/mainwindow.h"
#include "shell/settings/formproject.h"
#include "accentprobe.h"
#include "shellfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidget>
#include <cstdio>

namespace qz {
namespace {

// Collects the button captions a user would see in box. isVisibleTo asks whether a button would
// show once box itself does, so hidden buttons drop out. The & of the keyboard shortcut is
// removed, so "&Ja" compares equal to "Ja".
QStringList buttonTexts(QWidget* box)
{
    QStringList texts;
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(box))
            texts << b->text().remove('&');
    // Button order in a dialog depends on the platform's style, so the captions are sorted, and
    // the expected lists in the tests must be written alphabetically, such as Abbrechen, Ja, Nein.
    texts.sort();
    return texts;
}

class LookTest : public qztest::ShellTest {};

TEST_F(LookTest, MessageAndInputBoxesSpeakGermanAndShowTheirAccentsWhole)
{
    const struct {
        MsgKind kind;
        QStringList buttons;
    } cases[] = {{MsgKind::Info, {"OK"}},
                 {MsgKind::Error, {"OK"}},
                 {MsgKind::Confirm, {"Ja", "Nein"}},
                 {MsgKind::Warning, {"Ja", "Nein"}},
                 {MsgKind::ConfirmCancel, {"Abbrechen", "Ja", "Nein"}}};
    // The literal is split after \xDC because a hex escape swallows the hex digits that follow,
    // and the b of the next word is one. The same goes for \xD6 before ffnen, while \xC4 before n
    // needs no split.
    const std::string title = "\xDC" "bertragen des Projekts an den Server";
    for (const auto& c : cases) {
        auto box = NewMessageBox(c.kind, title, "\xDC" "bertragen? \xC4nderungen \xD6" "ffnen", nullptr);
        box->show();
        QApplication::processEvents();
        EXPECT_EQ(buttonTexts(box.get()), c.buttons);
        EXPECT_EQ(qztest::CutAccents(box.get()), std::vector<std::string>{});
        // The title bar is drawn by the window system and cannot be measured here, so the
        // caption's width in bold serves instead, and the box must be at least 100 pixels wider
        // than that.
        QFont bold = box->font();
        bold.setBold(true);
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 100) << "title cut";
    }
    auto input = NewInputBox("Neues Projekt", "Name des neuen Projekts:", "", nullptr);
    input->show();
    QApplication::processEvents();
    EXPECT_EQ(buttonTexts(input.get()), (QStringList{"Abbrechen", "OK"}));
}

TEST_F(LookTest, FileDialogsSpeakGerman)
{
    QFileDialog dialog(nullptr, "Projekt", QString::fromStdString(dir));
    // lookInLabel and buttonBox are children of Qt's own dialog. A native dialog would offer no
    // such widgets, and the lookups below would return null.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    QApplication::processEvents();
    auto* lookIn = dialog.findChild<QLabel*>("lookInLabel");
    ASSERT_NE(lookIn, nullptr);
    EXPECT_NE(lookIn->text(), "Look in:");
    const QStringList buttons = buttonTexts(dialog.findChild<QDialogButtonBox*>("buttonBox"));
    EXPECT_TRUE(buttons.contains("Speichern")) << buttons.join(",").toStdString();
    EXPECT_TRUE(buttons.contains("Abbrechen")) << buttons.join(",").toStdString();
}

TEST_F(LookTest, DatesOnScreenAreGermanNumbersInFilesStayC)
{
    TFMain main;
    ASSERT_TRUE(main.OpenProject(Demo()));
    main.AddHistoryEntry("Demo-Haus", 0, 10001, 0);
    const QString when = main.lvHistory->topLevelItem(0)->text(TFMain::colSub2);
    // Matches a two-digit day, month and year and then the time, as in 05.03.24 14:07:09. The
    // pattern has no end anchor, so text after the seconds is accepted.
    EXPECT_TRUE(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d").match(when).hasMatch())
        << when.toStdString();
    // Two locales are at work: QLocale() gives Qt's default for the screen, while snprintf and
    // std::to_string follow the C library's locale. If that one turned German, numbers written
    // with them would get a comma.
    EXPECT_EQ(QLocale().toString(1.5), "1,5");
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1.5");
    EXPECT_EQ(std::to_string(2.5).substr(0, 3), "2.5");
}

// A caption of an icon list fits its cell: no word is wider than the cell,
// and all its wrapped lines fit under the icon.
std::string iconCaptionCut(QListWidget* list, QListWidgetItem* item)
{
    const QRect cell = list->visualItemRect(item);
    const QFontMetrics fm(list->font());
    // Qt's styles keep the focus frame margin plus one pixel free on both sides of an item's text.
    // With a frame margin of 2 this leaves 2 * (2 + 1) = 6 pixels less for the caption.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int textWidth = cell.width() - margin;
    const int lines = WrappedLineCount(list->font(), item->text(), textWidth);
    // Both tests are needed: a word wider than the cell cannot be wrapped and would be cut even
    // when the line count fits. An empty result means that the caption fits.
    if (LongestWordWidth(list->font(), item->text()) <= textWidth
        && list->iconSize().height() + lines * fm.lineSpacing() <= cell.height())
        return {};
    return FromQ(item->text()) + " (" + std::to_string(cell.width()) + "x" + std::to_string(cell.height()) + ")";
}

TEST_F(LookTest, EveryCaptionFitsItsCell)
{
    TFMain main;
    ASSERT_TRUE(main.OpenProject(Demo()));
    // Every editor on the desktop, so that every caption is there once.
    for (const auto& group : main.EditorBarTable.items)
        for (const TEditorBarEntry& e : group)
            if (e.code > 0)
                Project().AddDesktopLink(e.code);
    main.RefreshDesktop();
    main.AddHistoryEntry("Demo-Haus", 0, 10001, 0);
    main.resize(1200, 800);
    main.show();
    QApplication::processEvents();

    std::vector<std::string> cut;
    for (int g = 0; g < main.gxDesignBar->GroupCount(); ++g) {
        // The group is brought to the front and the events run first, so that its list is laid out
        // before the cells are measured.
        main.gxDesignBar->setCurrentIndex(g);
        QApplication::processEvents();
        QListWidget* list = main.gxDesignBar->GroupList(g);
        for (int i = 0; i < list->count(); ++i)
            if (!list->item(i)->isHidden())
                if (std::string c = iconCaptionCut(list, list->item(i)); !c.empty())
                    cut.push_back("bar: " + c);
    }
    ASSERT_GT(main.lvDesktop->count(), 30);
    for (int i = 0; i < main.lvDesktop->count(); ++i)
        if (std::string c = iconCaptionCut(main.lvDesktop, main.lvDesktop->item(i)); !c.empty())
            cut.push_back("desktop: " + c);

    // Checks the header captions of the visible columns; a caption needs its text width plus the
    // style's header margin on both sides. Misses go into the shared list cut, so one run reports
    // them together.
    auto columnCut = [&](QTreeWidget* list, const std::string& where) {
        const QFontMetrics header(list->header()->font());
        const QFontMetrics rows(list->font());
        const int margin = 2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list->header());
        for (int c = 0; c < list->columnCount(); ++c) {
            if (list->isColumnHidden(c))
                continue;
            const QString caption = list->headerItem()->text(c);
            if (header.horizontalAdvance(caption) + margin > list->columnWidth(c))
                cut.push_back(where + " header: " + FromQ(caption));
        }
    };
    // The date of a history row.
    const QString when = main.lvHistory->topLevelItem(0)->text(TFMain::colSub2);
    if (QFontMetrics(main.lvHistory->font()).horizontalAdvance(when) + 8 > main.lvHistory->columnWidth(TFMain::colSub2))
        cut.push_back("history date: " + FromQ(when));

    TFProject form(&main);
    form.LoadSettings(0);
    for (QTreeWidget* list : form.findChildren<QTreeWidget*>())
        if (!list->isHeaderHidden())
            columnCut(list, "settings " + list->objectName().toStdString());
    EXPECT_EQ(cut, std::vector<std::string>{});
}

// Every page caption of the settings tree shows whole in the tree's width.
std::vector<std::string> cutPageCaptions(QTreeWidget* tree)
{
    std::vector<std::string> cut;
    // The largest viewport less a scroll bar's width, so a caption counts as whole only if it
    // still fits when the vertical bar appears.
    const int available = tree->maximumViewportSize().width()
                          - tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QRect cell = tree->visualItemRect(*it);
        // cell.left() already holds the indentation of nested pages. A page at 40 with a text of
        // 120 pixels needs 40 + 120 + 6 = 166.
        const int needed = cell.left() + tree->fontMetrics().horizontalAdvance((*it)->text(0)) + 6;
        if (needed > available)
            cut.push_back(FromQ((*it)->text(0)));
    }
    return cut;
}

TEST_F(LookTest, TheSettingsTreeKeepsItsWidthAndCaptionsAcrossOpenings)
{
    TFMain main;
    ASSERT_TRUE(main.OpenProject(Demo()));
    int first = 0;
    // Each round builds a new form, so nothing carries over in the window object itself. Comparing
    // with the first round shows a tree that grows or shrinks a little from one opening to the
    // next.
    for (int opening = 0; opening < 3; ++opening) {
        TFProject form(&main);
        form.LoadSettings(0);
        form.show();
        QApplication::processEvents();
        if (opening == 0)
            first = form.tvData->width();
        EXPECT_EQ(form.tvData->width(), first) << "opening " << opening;
        EXPECT_EQ(cutPageCaptions(form.tvData), std::vector<std::string>{}) << "opening " << opening;
        form.close();
    }
    // A width dragged too small is stored, yet no caption is cut next time.
    App().Settings.WriteInteger("project.tree", 60);
    TFProject form(&main);
    form.LoadSettings(0);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(cutPageCaptions(form.tvData), std::vector<std::string>{});
}

TEST_F(LookTest, TheNetworkPageFieldsStartAndEndAlike)
{
    TFMain main;
    ASSERT_TRUE(main.OpenProject(Demo()));
    TFProject form(&main);
    form.LoadSettings(10006);
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    const QRect ip(form.editQzIP->mapTo(&form, QPoint(0, 0)), form.editQzIP->size());
    int compared = 0;
    for (QLineEdit* e : {form.editDefaultGW, form.editDNS1, form.editDNS2, form.editRouter, form.editRouterDNS1,
                         form.editMSN, form.editDynDomain}) {
        if (!e->isVisibleTo(&form))
            continue;
        ++compared;
        const QRect r(e->mapTo(&form, QPoint(0, 0)), e->size());
        EXPECT_EQ(r.left(), ip.left()) << e->objectName().toStdString();
        EXPECT_EQ(r.width(), ip.width()) << e->objectName().toStdString();
    }
    // Hidden fields are skipped above, so without this floor the test would pass on a page that
    // shows none of them.
    EXPECT_GE(compared, 3);
}

// Red fields of every settings page of the open project. The ISDN guard's
// default 0 and the empty numbers of unused SMS centres lie outside their
// marks by their own definition; every other field must open clean.
std::vector<std::string> redFields(TFProject& form)
{
    // findChildren does not depend on visibility, so fields on pages that are not showing are
    // looked at too.
    std::vector<std::string> red;
    for (QLineEdit* e : form.findChildren<QLineEdit*>()) {
        const QString name = e->objectName();
        if (name == "editSmsNum" || name.startsWith("editIsdnGuard") || name.startsWith("editIsdnMax"))
            continue;
        if (IsEditMarkedInvalid(e))
            red.push_back(name.toStdString() + "=" + FromQ(e->text()));
    }
    return red;
}

TEST_F(LookTest, TheTemplateAndTheDemoOpenWithoutARedField)
{
    TFMain main;
    ASSERT_TRUE(main.OpenProject(Demo()));
    {
        TFProject form(&main);
        form.LoadSettings(0);
        EXPECT_EQ(redFields(form), std::vector<std::string>{}) << "demo";
    }
    // The block above has destroyed the first form by now, so no settings window is left open on
    // the demo project while it is replaced.
    Project().Reset();
    ASSERT_TRUE(Project().New("Neu"));
    {
        TFProject form(&main);
        form.LoadSettings(0);
        EXPECT_EQ(redFields(form), std::vector<std::string>{}) << "template";
    }
}

} // namespace
} // namespace qz
