// The graphical logic editor through its launcher on the start-up wiring:
// the page tree, new elements and library drops, the popups per mouse-up
// code, the keys by focus, the dialogs, and cut, copy and paste of elements.
#include "compiler/qz2export.h"
#include "core/line/qz2line.h"
#include "core/project/mainlink.h"
#include "editors/logic/formlogikgui.h"
#include "editors/logic/formlogikguiausgang.h"
#include "editors/logic/formlogikguiblatt.h"
#include "editors/logic/formlogikguibox.h"
#include "editors/logic/formlogikguikonn.h"
#include "editors/logic/formlogikguitext.h"
#include "editors/logic/logicoverview.h"
#include "core/project/exchange.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "shell/launchers.h"
#include "shell/shellfixture.h"

#include <QApplication>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using qz::TQz2Line;

// These tests drive the logic editor window and its dialogs and then read the project lines that
// result. SetUp writes a page with a one-row input box and an empty output box into the global
// project. RunEditor opens the editor through its launcher and runs the test body at the moment
// the window would go modal, while dialogs opened from inside the body go to the dialog callback.
// The dialog tests skip the launcher, load a line into a dialog directly and look at its messages
// and the line it builds. LogicPasteTest adds a second page for moving elements within and between
// pages.
class LogicGuiTest : public qztest::ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();
    int page = 0, inBox = 0, outBox = 0;

    void SetUp() override
    {
        ShellTest::SetUp();
        const std::string dist = std::string(QZ_SOURCE_DIR) + "/dist/";
        // Files that are already in the test directory stay as they are; only absent ones are
        // filled in from the distribution.
        for (const char* f : {"dat/logstruc.txt", "dat/logik.dat", "dat/logicfmt.dat"})
            qztest::fs::copy_file(dist + f, dir + f, qztest::fs::copy_options::skip_existing);
        qztest::fs::copy(dist + "dat/xlogic", dir + "dat/xlogic",
                         qztest::fs::copy_options::recursive | qztest::fs::copy_options::skip_existing);
        // The gate table belongs to the global application object, so it is kept here before the
        // read replaces it, and TearDown puts it back. Otherwise the gates and use counts of one
        // test would leak into the next.
        saved_ = qz::App().Gates;
        qz::App().ReadLogicGates();
        // Use counts start from zero whatever the read delivered, because later tests compare them
        // and the menu order that follows from them.
        for (auto& g : qz::App().Gates)
            g.UseCount = 0;
        ASSERT_GE(qz::App().GateCount(), 5);
        page = p.NewID();
        p.AddLine("20100|" + Id(page) + "|0|0|Haus\\Licht|800|565", true);
        inBox = p.NewID();
        // Field 8 is the number of rows and has to agree with the 20108 lines that name this box
        // in field 4. Here that is one row, of kind 1 with value 5, which the paste tests look for
        // again.
        p.AddLine("20107|" + Id(inBox) + "|" + Id(page) + "|0|Ein|10|10|1", true);
        p.AddLine("20108|0|" + Id(page) + "|" + Id(inBox) + "||1|1|5", true);
        outBox = p.NewID();
        p.AddLine("20109|" + Id(outBox) + "|" + Id(page) + "|0|Aus|430|10|0", true);
    }
    void TearDown() override
    {
        qz::App().Gates = saved_;
        ShellTest::TearDown();
    }
    static std::string Id(int id) { return std::to_string(id); }

    // Lines of a type with field 3 = owner, in table order.
    std::vector<std::string> LinesOf(int type, int owner) const
    {
        // Tests index into this result: with one fixture box on the page, entry 0 is that box and
        // entry 1 the one added by the test. Keep the table order.
        std::vector<std::string> out;
        for (int i = 0; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == type && TQz2Line(p.GetLine(i)).GetIntDef(3, 0) == owner)
                out.push_back(p.GetLine(i));
        return out;
    }
    // Blank slots are left out, so a list from which a command was added and removed again
    // compares equal to the list before. The order still counts.
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < p.CommandCount(); ++i)
            if (!p.GetCommandLine(i).empty())
                out.push_back(p.GetCommandLine(i));
        return out;
    }
    // Runs the editor through its launcher; body drives the shown window,
    // nested dialogs go to the dialog script.
    void RunEditor(int pageId, const std::function<void(qz::TFLogikGui&)>& body)
    {
        // The flag is set before the body runs because the body opens further dialogs, which enter
        // this same hook again while the first call is still active. They must fall through to the
        // dialog callback instead of starting the body a second time.
        bool ran = false;
        ui.onModal = [&](QDialog& d) {
            if (auto* form = dynamic_cast<qz::TFLogikGui*>(&d); form && !ran) {
                ran = true;
                // The hook stands in for the modal loop, so the window has to be shown by hand
                // before focus, visibility or painting can be tested. Returning 0 afterwards ends
                // the modal call.
                form->show();
                body(*form);
                return 0;
            }
            return dialog ? dialog(d) : 0;
        };
        qz::ShowGraphicalLogicEditor(nullptr, pageId);
        // Without this check a launcher that opens no editor would let a test pass with its whole
        // body skipped.
        ASSERT_TRUE(ran);
    }
    // Adds a block through the catalogue index of gate ID and returns the line.
    static int GateIndex(int gate) { return qz::App().FindGate(gate); }

    // Answers dialogs opened while the editor runs; its return value becomes their modal result.
    // If a test leaves it empty, they end with 0.
    std::function<int(QDialog&)> dialog;
    std::vector<qz::TLogikGatter> saved_;
};

TEST_F(LogicGuiTest, ANewPageGetsItsLineAndTwoBoxes)
{
    dialog = [](QDialog& d) {
        auto* dlg = dynamic_cast<qz::TFLogikGuiPage*>(&d);
        // EXPECT is used with a plain if, since ASSERT returns without a value and cannot stand in
        // a lambda that returns int.
        EXPECT_TRUE(dlg);
        if (dlg) {
            dlg->editCaption->setText("Neu");
            dlg->btnOk->click();
        }
        return 1;
    };
    int newPage = 0;
    RunEditor(page, [&](qz::TFLogikGui& f) {
        // The new page is created from the tree root, so its stored name is plain "Neu", without a
        // folder part such as the "Haus\\" of the fixture page.
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        f.tbNew->click();
        newPage = f.PageID;
        EXPECT_TRUE(f.imgEdit->isVisible());
    });
    ASSERT_GT(newPage, 0);
    const int line = p.IDIndex.FindTypeID(20100, newPage);
    ASSERT_GE(line, 0);
    EXPECT_EQ(p.GetLine(line), "20100|" + Id(newPage) + "|0|0|Neu|800|565");
    const auto in = LinesOf(20107, newPage), out = LinesOf(20109, newPage);
    ASSERT_EQ(in.size(), 1u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(TQz2Line(in[0]).GetStr(6) + "," + TQz2Line(in[0]).GetStr(7), "10,10");
    EXPECT_EQ(TQz2Line(out[0]).GetStr(6) + "," + TQz2Line(out[0]).GetStr(7), "430,10");
    // The default caption contains the box's own ID, so the ID must be known before the caption is
    // written.
    EXPECT_NE(TQz2Line(in[0]).GetStr(5).find("(ID:" + TQz2Line(in[0]).GetStr(2) + ")"), std::string::npos);
}

TEST_F(LogicGuiTest, CancelledNewPageLeavesNoLine)
{
    dialog = [](QDialog& d) {
        if (auto* dlg = dynamic_cast<qz::TFLogikGuiPage*>(&d))
            dlg->btnCancel->click();
        return 0;
    };
    // Page lines carry 0 in field 3, so owner 0 finds the pages here.
    const int lines = int(LinesOf(20100, 0).size());
    RunEditor(page, [&](qz::TFLogikGui& f) {
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        f.tbNew->click();
    });
    EXPECT_EQ(int(LinesOf(20100, 0).size()), lines);
}

// Each library kind dropped at a point writes its line there.
TEST_F(LogicGuiTest, LibraryDropsWriteTheirLinesAtTheDropPoint)
{
    dialog = [](QDialog& d) {
        if (auto* t = dynamic_cast<qz::TFLogikGuiText*>(&d)) {
            t->memo->setPlainText("Zeile 1\n  Zeile 2  ");
            t->btnOk->click();
        }
        return 1;
    };
    RunEditor(page, [&](qz::TFLogikGui& f) {
        ASSERT_EQ(f.PageID, page);
        // Keeps the first tree entry of each kind. Folders have no positive kind and drop out.
        // Five kinds must exist, of which the test drops four.
        std::map<int, QTreeWidgetItem*> byKind;
        for (QTreeWidgetItemIterator it(f.tvElements); *it; ++it) {
            const int kind = (*it)->data(0, qz::kToolWinKindRole).toInt();
            if (kind > 0 && !byKind.count(kind))
                byKind[kind] = *it;
        }
        ASSERT_EQ(byKind.size(), 5u);
        EXPECT_TRUE(f.DropElement(byKind[1], 205, 305));
        EXPECT_TRUE(f.DropElement(byKind[2], 100, 200));
        EXPECT_TRUE(f.DropElement(byKind[3], 500, 250));
        EXPECT_TRUE(f.DropElement(byKind[4], 60, 400));
        // A folder carries no library item and is refused.
        EXPECT_FALSE(f.DropElement(qz::TreeRoot(f.tvElements), 10, 10));
        // Four drops succeeded and one was refused, yet a single element is selected: a drop
        // replaces the selection instead of adding to it.
        EXPECT_EQ(f.Model->SelectedCount(), 1);
    });
    const auto blocks = LinesOf(20101, page);
    ASSERT_EQ(blocks.size(), 1u);
    TQz2Line b(blocks[0]);
    EXPECT_EQ(b.GetStr(6) + "," + b.GetStr(7), "205,305");
    EXPECT_EQ(b.GetStr(5), "Baustein (ID:" + b.GetStr(2) + ")");
    // A new block is written in the long form, with the two interval fields at the end. Older
    // ten-field lines are covered by the block dialog test.
    EXPECT_EQ(b.Count(), 12);
    const auto in = LinesOf(20107, page), out = LinesOf(20109, page);
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(TQz2Line(in[1]).GetStr(6) + "," + TQz2Line(in[1]).GetStr(7), "100,200");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(TQz2Line(out[1]).GetStr(6) + "," + TQz2Line(out[1]).GetStr(7), "500,250");
    const auto texts = LinesOf(20106, page);
    ASSERT_EQ(texts.size(), 1u);
    // The dialog text had blanks around the second line. They are trimmed and the line break
    // becomes a mark, since an entry has to stay on one project line.
    EXPECT_EQ(TQz2Line(texts[0]).GetStr(5), "Zeile 1<BREAK/>Zeile 2");
    EXPECT_EQ(TQz2Line(texts[0]).GetStr(6) + "," + TQz2Line(texts[0]).GetStr(7), "60,400");
}

// Blocks stand in sub-folders by group; a missing icon file leaves no picture.
TEST_F(LogicGuiTest, TheLibraryShowsBlocksByGroupWithTheirIcons)
{
    // The icon goes before the window is constructed, because the library tree is already filled
    // when the constructor returns.
    qztest::fs::remove(dir + "dat/xlogic/ico1002.ico");
    qz::TFLogikGui f;
    QTreeWidgetItem *and2 = nullptr, *and4 = nullptr;
    for (QTreeWidgetItemIterator it(f.tvElements); *it; ++it) {
        if ((*it)->data(0, qz::kToolWinKindRole).toInt() != 1)
            continue;
        // The value role holds an index into Gates, not a gate ID, so the ID has to be looked up
        // through the table before it is compared.
        const int gate = qz::App().Gates[size_t((*it)->data(0, qz::kToolWinValueRole).toInt())].ID;
        if (gate == 1001)
            and2 = *it;
        else if (gate == 1002)
            and4 = *it;
    }
    ASSERT_TRUE(and2 && and4);
    EXPECT_EQ(and2->parent()->text(0).toStdString(), "Logik");
    EXPECT_FALSE(and2->icon(0).isNull());
    EXPECT_TRUE(and4->icon(0).isNull());
}

TEST_F(LogicGuiTest, PopupsFollowTheMouseUpCode)
{
    RunEditor(page, [&](qz::TFLogikGui& f) {
        // Presses and releases at one point, so it counts as a click and not a drag. LastPopup is
        // cleared first, which makes a click without a menu return an empty string instead of the
        // previous menu's name. The menu is hidden again so that it does not stay open over the
        // next click.
        auto rightClick = [&](int x, int y) {
            f.LastPopup = nullptr;
            f.imgEditMouseDown(x, y, Qt::RightButton, {});
            f.imgEditMouseUp(x, y, Qt::RightButton, {}, QPoint(0, 0));
            QMenu* m = f.LastPopup;
            if (m)
                m->hide();
            return m ? m->objectName().toStdString() : std::string();
        };
        EXPECT_EQ(rightClick(700, 500), "pmNewItem");
        EXPECT_TRUE(f.PlaceAtPoint);
        qz::TGuiDrawItem* in = f.Model->GetItem(f.Model->FindItemByID(inBox));
        qz::TGuiDrawItem* out = f.Model->GetItem(f.Model->FindItemByID(outBox));
        ASSERT_TRUE(in && out);
        // Three pixels below the top edge and halfway across hits the box itself, away from the
        // pins at its sides.
        EXPECT_EQ(rightClick(in->X + in->Width / 2, in->Y + 3), "pmInputBox");
        EXPECT_EQ(rightClick(out->X + out->Width / 2, out->Y + 3), "pmOutputBox");
        f.PlaceAtPoint = true;
        f.Model->SetDownPoint(300, 300);
        // AddBlock takes an index into the gate table, and GateIndex only translates the gate ID
        // 1001 into it. With PlaceAtPoint set, the block goes to the down point 300, 300, clear of
        // both boxes.
        f.AddBlock(GateIndex(1001));
        qz::TGuiDrawItem* b = f.Model->GetItem(f.Model->Count() - 1);
        ASSERT_TRUE(b);
        EXPECT_EQ(rightClick(b->X + b->Width / 2, b->Y + b->Height / 2), "pmItem");
        EXPECT_TRUE(f.mnuItemHelp->isVisible());
        EXPECT_TRUE(f.mnuItemExport->isVisible());
        // The table of codes.
        const std::pair<int, const char*> table[] = {{qz::muNothing, "pmNewItem"},      {qz::muBlock, "pmItem"},
                                                     {qz::muBlockInput, "pmInput"},     {qz::muOutputBoxRow, "pmInput"},
                                                     {qz::muBlockOutput, "pmOutput"},   {qz::muInputBoxRow, "pmOutput"},
                                                     {qz::muInputBox, "pmInputBox"},    {qz::muOutputBox, "pmOutputBox"},
                                                     {qz::muBlockInputEnd, "pmInputNode"}, {qz::muOutputRowEnd, "pmInputNode"}};
        // Pins share menus by direction, not by element: a block input and an output box row both
        // open pmInput, a block output and an input box row both open pmOutput.
        for (const auto& [code, name] : table) {
            QMenu* m = f.PopupForCode(code);
            ASSERT_TRUE(m) << code;
            EXPECT_EQ(m->objectName().toStdString(), name) << code;
        }
        EXPECT_EQ(f.PopupForCode(qz::muMoved), nullptr);
        // Only the block input offers its fixed value; only a block input end negates.
        f.PopupForCode(qz::muBlockInput);
        // The menu is not really opened, so its signal is sent by hand. PopupForCode has to come
        // first: the same menu shows different entries depending on the code it was last asked
        // for.
        emit f.pmInput->aboutToShow();
        EXPECT_TRUE(f.mnuInitVal->isVisible());
        EXPECT_FALSE(f.mnuInDelete->isVisible());
        f.PopupForCode(qz::muOutputBoxRow);
        emit f.pmInput->aboutToShow();
        EXPECT_FALSE(f.mnuInitVal->isVisible());
        EXPECT_TRUE(f.mnuInDelete->isVisible());
        f.PopupForCode(qz::muOutputRowEnd);
        emit f.pmInputNode->aboutToShow();
        EXPECT_FALSE(f.mnuNegConn->isVisible());
        f.PopupForCode(qz::muBlockInputEnd);
        emit f.pmInputNode->aboutToShow();
        EXPECT_TRUE(f.mnuNegConn->isVisible());
    });
}

TEST_F(LogicGuiTest, CtrlCCopiesElementsOnThePageAndTheNodeInTheTree)
{
    RunEditor(page, [&](qz::TFLogikGui& f) {
        QApplication::setActiveWindow(&f);
        f.WithCanvas([&](qz::LogicCanvas& c) { f.Model->SelectAll(c, true); });
        f.ScrollBox1->setFocus();
        QTest::keyClick(f.ScrollBox1, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(f.Model->HasClipboard());
        EXPECT_EQ(f.TreeClip.operation, qz::TTreeClipItem::None);
        // The element clipboard is emptied before the second key, otherwise the last check could
        // not tell whether Ctrl+C in the tree had filled it again.
        f.Model->ClearClipboard();
        f.tvData->setFocus();
        QTest::keyClick(f.tvData, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(f.TreeClip.operation, qz::TTreeClipItem::Copy);
        EXPECT_FALSE(f.Model->HasClipboard());
    });
}

// With the drawing area focused, the keys of its own table act on the page
// and every other shortcut still reaches the window: F1 help, F6 overview,
// Shift+F1 tree off.
TEST_F(LogicGuiTest, TheDrawingAreaTakesItsOwnKeysAndLetsTheWindowsShortcutsThrough)
{
    RunEditor(page, [&](qz::TFLogikGui& f) {
        f.activateWindow();
        // Shortcuts are delivered only to the active window, so the keys must wait until
        // activation has gone through.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        struct TCase {
            const char* what;
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            // These are differences per key press, while treeOff and selected are the state
            // afterwards. The cases share one window and build on each other: Escape expects the
            // selection that Ctrl+A made to be still there, and Shift+F1 comes last because it
            // leaves the tree switched off.
            int help, modals, inBoxes; // what the key adds
            bool treeOff;
            int selected; // -1: either
        };
        const TCase cases[] = {
            {"F1", Qt::Key_F1, Qt::NoModifier, 1, 0, 0, false, 0},
            {"F6", Qt::Key_F6, Qt::NoModifier, 0, 1, 0, false, 0},
            {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 0, 0, 0, false, 1},
            {"Escape", Qt::Key_Escape, Qt::NoModifier, 0, 0, 0, false, 1},
            {"Ctrl+F1", Qt::Key_F1, Qt::ControlModifier, 0, 0, 1, false, -1},
            {"Shift+F1", Qt::Key_F1, Qt::ShiftModifier, 0, 0, 0, true, -1},
        };
        for (const TCase& c : cases) {
            // Focus is set anew for each case, since a dialog or the case before may have taken it
            // away.
            f.ScrollBox1->setFocus(Qt::MouseFocusReason);
            const int help = ui.CountCalls("program"), modals = ui.CountCalls("modal");
            const size_t boxes = LinesOf(20107, page).size();
            QTest::keyClick(f.ScrollBox1, c.key, c.mods);
            EXPECT_EQ(ui.CountCalls("program") - help, c.help) << c.what;
            EXPECT_EQ(ui.CountCalls("modal") - modals, c.modals) << c.what;
            EXPECT_EQ(LinesOf(20107, page).size() - boxes, size_t(c.inBoxes)) << c.what;
            EXPECT_EQ(f.mnuTreeOff->isChecked(), c.treeOff) << c.what;
            if (c.selected >= 0) {
                EXPECT_EQ(f.Model->SelectedCount() > 0, c.selected == 1) << c.what;
            }
            EXPECT_TRUE(f.isVisible()) << c.what;
        }
    });
}

TEST_F(LogicGuiTest, PreviewScaleOutsideTheListOpensAsFifty)
{
    // A value that is not offered falls back to 50 and is not moved to its nearest neighbour: 90
    // gives 50, not 80, and 35 gives 50 as well. Text that is no number is treated alike. The
    // setting is read on construction, hence a new window each time.
    for (const auto& [stored, shown] : {std::pair{"35", 50}, {"90", 50}, {"20", 20}, {"80", 80}, {"x", 50}}) {
        qz::App().Settings.WriteString("logicgui.zoom", stored);
        qz::TFLogikGui f;
        EXPECT_EQ(f.PreviewScale, shown) << stored;
    }
}

TEST_F(LogicGuiTest, TheFontOutlivesTheWindow)
{
    qz::App().Settings.WriteString("logicgui.font.size", "30");
    {
        // The first window is gone before the next settings are written, so the second can take
        // its font only from the settings.
        qz::TFLogikGui f;
        EXPECT_EQ(f.Font.Size, 14); // clamped
    }
    qz::App().Settings.WriteString("logicgui.font.name", "Liberation Serif");
    qz::App().Settings.WriteString("logicgui.font.size", "11");
    qz::TFLogikGui f;
    EXPECT_EQ(f.Font.Name, "Liberation Serif");
    EXPECT_EQ(f.Font.Size, 11);
}

// The export and print entries reach the exchange and print units the
// wiring points them at.
TEST_F(LogicGuiTest, ExportAndPrintEntriesDoTheirWork)
{
    // The name is given without an extension; the export has to append ".zjl" itself, as the check
    // at the end shows.
    const std::string zjl = dir + "marked", pdf = dir + "page.pdf";
    ui.fileAnswers.push_back(zjl);
    qz::SetExportStepDialog([](QWidget*, std::vector<std::string>&) { return true; });
    qz::SetPrintDialogRunner([&](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    RunEditor(page, [&](qz::TFLogikGui& f) {
        ASSERT_FALSE(f.Model->Items.empty());
        for (auto& item : f.Model->Items)
            item->Selected = true;
        f.mnuItemExport->trigger();
        f.tbPrintBox->click();
    });
    qz::SetExportStepDialog(nullptr);
    qz::SetPrintDialogRunner(nullptr);
    EXPECT_TRUE(qztest::fs::exists(zjl + ".zjl"));
    ASSERT_TRUE(qztest::fs::exists(pdf));
    EXPECT_GT(qztest::fs::file_size(pdf), 0u);
    EXPECT_FALSE(Shown("msg.not_built"));
}

// The most-used list: at most six entries with its separator, the last
// block first with F3.
TEST_F(LogicGuiTest, MostUsedBlocksFollowTheFixedEntries)
{
    RunEditor(page, [&](qz::TFLogikGui& f) {
        // Gate k is added k + 1 times, so gate 0 has one use and gate 7 has eight. The extra call
        // afterwards makes gate 2 the last block, with four uses, which lets the test tell the
        // last used from the most used.
        for (int k = 0; k < 8; ++k)
            for (int n = 0; n <= k; ++n)
                f.AddBlock(k);
        f.AddBlock(2);
        f.BuildNewItemMenu();
        const QList<QAction*> all = f.pmNewItem->actions();
        // Six means the separator and five blocks. Eight gates were used, so the list has been cut
        // off.
        ASSERT_EQ(int(all.size()), f.FixedNewItems + 6);
        EXPECT_TRUE(all[f.FixedNewItems]->isSeparator());
        EXPECT_EQ(all[f.FixedNewItems + 1]->shortcut(), QKeySequence(Qt::Key_F3));
        EXPECT_NE(qz::FromQ(all[f.FixedNewItems + 1]->text()).find(qz::App().Gates[2].Name), std::string::npos);
        // Then by use count: entry 7 was used most.
        EXPECT_EQ(qz::FromQ(all[f.FixedNewItems + 2]->text()), qz::App().Gates[7].Name);
        // Building again must replace the variable part; if it appended, the count would rise to
        // twelve.
        f.BuildNewItemMenu();
        EXPECT_EQ(int(f.pmNewItem->actions().size()), f.FixedNewItems + 6);
    });
}

// The model's row editing reaches the window's output-row dialog.
TEST_F(LogicGuiTest, OutputRowEditingOpensTheRowDialog)
{
    const int row = p.NewID();
    p.AddLine("20110|" + Id(row) + "|" + Id(page) + "|" + Id(outBox) + "|Licht|1|1|0|0", true);
    {
        TQz2Line box(p.GetLine(p.IDIndex.FindTypeID(20109, outBox)));
        // Adding the row's line directly does not touch the box, so its row count in field 8 is
        // raised from 0 to 1 by hand to match.
        box.SetInt(8, 1);
        p.SetLine(p.IDIndex.FindTypeID(20109, outBox), box.GetText());
    }
    bool shown = false;
    dialog = [&](QDialog& d) {
        auto* o = dynamic_cast<qz::TFLogikGuiOutput*>(&d);
        shown = o != nullptr;
        if (o) {
            o->editCaption->setText("Neu");
            // The row has neither an object nor a command, and OK refuses such a row. The tag
            // supplies object 5 so that the dialog can close.
            qz::SetWidgetTag(o->btnCObj, 5);
            o->btnOk->click();
        }
        return 1;
    };
    RunEditor(page, [&](qz::TFLogikGui& f) {
        qz::TGuiDrawItem* out = f.Model->GetItem(f.Model->FindItemByID(outBox));
        ASSERT_TRUE(out && out->InputCount() == 1);
        // The pin is marked directly, as a click on the row would do, because the menu entry works
        // on the marked input.
        f.Model->InMarked = true;
        f.Model->InItem = f.Model->FindItemByID(outBox);
        f.Model->InPin = 0;
        f.mnuInProperty->trigger();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(TQz2Line(p.GetLine(p.IDIndex.FindTypeID(20110, row))).GetStr(5), "Neu");
}

// A double click on a block opens its dialog; OK stores caption and interval.
TEST_F(LogicGuiTest, DoubleClickOnABlockEditsIt)
{
    int shown = 0;
    dialog = [&](QDialog& d) {
        if (auto* b = dynamic_cast<qz::TFLoguiBox*>(&d)) {
            ++shown;
            b->editCaption->setText("Treppe");
            b->btnOkClick();
        }
        return 1;
    };
    RunEditor(page, [&](qz::TFLogikGui& f) {
        f.PlaceAtPoint = true;
        f.Model->SetDownPoint(300, 300);
        f.AddBlock(GateIndex(1001));
        qz::TGuiDrawItem* b = f.Model->GetItem(f.Model->Count() - 1);
        // The point lies in the block's head, 8 pixels in from the left and halfway down the head.
        const QPoint at(b->X + 8, b->Y + b->HeadHeight / 2);
        // As the widget gets them: press, release, double click, release.
        auto send = [&](QEvent::Type type) {
            QMouseEvent e(type, QPointF(at), QPointF(f.imgEdit->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.imgEdit, &e);
        };
        // The second press arrives as a double click and has its own release. The dialog must open
        // once for the whole sequence, which the counter checks after the run.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease})
            send(t);
        EXPECT_EQ(b->Captions.at(0), "Treppe");
    });
    EXPECT_EQ(shown, 1);
    const auto blocks = LinesOf(20101, page);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(TQz2Line(blocks[0]).GetStr(5), "Treppe");
}

// The panel width is kept, but not while the panel is switched off.
TEST_F(LogicGuiTest, TheLeftPanelWidthSurvivesTreeModeOff)
{
    // The inner scope destroys the window before the settings are read, so anything it stores on
    // closing is included. The width must still be 250, with the switched-off state kept under its
    // own key.
    qz::App().Settings.WriteString("logicgui.tree", "250");
    {
        qz::TFLogikGui f;
        f.SetTreeMode(0);
    }
    EXPECT_EQ(qz::App().Settings.ReadString("logicgui.tree", ""), "250");
    EXPECT_EQ(qz::App().Settings.ReadString("logicgui.tree.visible", ""), "0");
}

// --- Dialogs -----------------------------------------------------------------------------------

TEST_F(LogicGuiTest, PageDialogChecksInOrderAndShrinksOnlyWhileElementsFit)
{
    const int line = p.IDIndex.FindTypeID(20100, page);
    qz::TFLogikGuiPage d;
    // The folder is passed separately: the caption field shows only "Licht", and BuildLine puts
    // "Haus\\" in front again.
    d.LoadLine(line, "Haus\\", nullptr);
    EXPECT_EQ(d.editCaption->text().toStdString(), "Licht");
    EXPECT_GT(d.cbSize->count(), 0);
    EXPECT_EQ(d.cbSize->currentIndex(), -1); // 800 x 565 is no format
    d.editCaption->setText("");
    // Caption and width are now both wrong. Only the caption message is expected first; the size
    // message follows once the caption is filled, which fixes the order of the checks.
    d.editW->setReadOnly(false);
    d.editW->setText("abc");
    d.btnOkClick();
    EXPECT_TRUE(Shown("loguipage.err_caption"));
    EXPECT_FALSE(d.Ok);
    d.editCaption->setText("X");
    d.btnOkClick();
    EXPECT_TRUE(Shown("loguipage.err_size"));
    // A model whose element ends at 300 x 200.
    qz::TGuiDrawItems model(p, qz::App());
    // The element ends at 250 + 50 = 300 across and 150 + 50 = 200 down. A page of 299 x 200 is
    // refused and one of 300 x 200 accepted, so an element may touch the edge.
    auto it = std::make_unique<qz::TGuiDrawItem>(qz::ikText, 1, 250, 150, 0, 0, 800, 565);
    it->Width = 50;
    it->Height = 50;
    model.AddItem(std::move(it));
    qz::TFLogikGuiPage s;
    s.LoadLine(line, "Haus\\", &model);
    s.editW->setReadOnly(false);
    s.editH->setReadOnly(false);
    s.editW->setText("299");
    s.editH->setText("200");
    s.btnOkClick();
    EXPECT_TRUE(Shown("loguipage.err_small"));
    EXPECT_FALSE(s.Ok);
    s.editW->setText("300");
    s.btnOkClick();
    EXPECT_TRUE(s.Ok);
    EXPECT_EQ(s.BuildLine(), "20100|" + Id(page) + "|0|0|Haus\\Licht|300|200");
}

TEST_F(LogicGuiTest, PageFormatsSkipCommentsShortLinesAndEmptySizesAndKeepTen)
{
    // The first line is a comment, the second has no height and the third has no size, so none of
    // them counts. Of the twelve good formats F1 to F10 remain, the last with a width of 1000.
    std::string text = "# Formate\nzwei|10\nnull|0|0\n";
    for (int k = 1; k <= 12; ++k)
        text += "F" + std::to_string(k) + "|" + std::to_string(100 * k) + "|50\n";
    const auto f = qz::ParsePageFormats(text);
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(f[0].Name, "F1");
    EXPECT_EQ(f[9].Width, 1000);
}

TEST_F(LogicGuiTest, TextDialogTrimsLinesAndSplitsThemAgain)
{
    const std::string joined = qz::JoinTextLines({"eins", "  zwei  ", "drei"});
    EXPECT_EQ(joined, "eins<BREAK/>zwei<BREAK/>drei");
    EXPECT_EQ(qz::SplitTextLines(joined), (std::vector<std::string>{"eins", "zwei", "drei"}));
    const int line = p.AddLine("20106|77|" + Id(page) + "|0||5|5|0", false);
    qz::TFLogikGuiText d;
    d.LoadLine(line);
    d.btnOkClick();
    EXPECT_TRUE(Shown("loguitext.err_nodata"));
    // The bar separates the fields of a project line, so a typed one would shift all fields after
    // it. It is replaced by a question mark.
    QTest::keyClicks(d.memo, "a|b");
    EXPECT_EQ(d.GetText(), "a?b");
}

TEST_F(LogicGuiTest, BlockDialogAppendsOrReplacesTheIntervalFields)
{
    // The first line ends before the interval fields, the second has them as switch 1 and interval
    // 15. Ticking the box on the short line appends both fields, here 1 and 20.
    const int ten = p.AddLine("20101|60|" + Id(page) + "|0|Alt|10|10|1001|0|0", false);
    const int twelve = p.AddLine("20101|61|" + Id(page) + "|0|Neu|10|10|1001|0|0|1|15", false);
    qz::TFLoguiBox a;
    a.LoadLine(ten);
    EXPECT_EQ(a.editInterval->text().toStdString(), "0");
    EXPECT_FALSE(a.editInterval->isEnabled());
    a.cbInterval->click();
    EXPECT_TRUE(a.editInterval->isEnabled());
    a.editInterval->setText("x");
    a.btnOkClick();
    EXPECT_TRUE(Shown("loguixbox.err_interval"));
    a.editInterval->setText("20");
    a.btnOkClick();
    EXPECT_TRUE(a.Ok);
    EXPECT_EQ(a.BuildLine(), "20101|60|" + Id(page) + "|0|Alt|10|10|1001|0|0|1|20");
    qz::TFLoguiBox b;
    b.LoadLine(twelve);
    EXPECT_TRUE(b.cbInterval->isChecked());
    b.cbInterval->click();
    // Unticking clears only the switch in field 11. The 15 in field 12 stays, so the interval is
    // not lost when it is switched off.
    EXPECT_EQ(b.BuildLine(), "20101|61|" + Id(page) + "|0|Neu|10|10|1001|0|0|0|15");
    b.editCaption->setText("");
    b.btnOkClick();
    EXPECT_TRUE(Shown("loguixbox.err_caption"));
}

// Add, edit and delete commands, then Cancel: the command list is as before.
TEST_F(LogicGuiTest, OutputRowCancelPutsTheCommandsBack)
{
    const int row = p.NewID();
    const int line = p.AddLine("20110|" + Id(row) + "|" + Id(page) + "|" + Id(outBox) + "|Licht|1|1|0|2", false);
    p.AddCommand("20200|" + Id(row) + "|0|0|100|0|1|0", false);
    // A command of another row stands between the two of this one. It must not appear in the list,
    // hence two entries, and it must keep its place when the others are put back.
    p.AddCommand("20200|999|0|0|100|0|0|0", false);
    p.AddCommand("20200|" + Id(row) + "|0|0|101|0|0|0", false);
    const std::vector<std::string> before = Commands();
    const std::string edited = "20200|" + Id(row) + "|0|0|102|0|1|0";
    // Answers each request to edit a command with a fixed line, in place of the real command
    // dialog. It is a local object behind a global pointer, so the pointer is reset before the
    // test ends.
    struct Link : qz::TQz2MainLink {
        std::string answer;
        std::string EditCommand(const std::string&) override { return answer; }
    } link;
    link.answer = edited;
    qz::SetMainLink(&link);
    qz::TFLogikGuiOutput d;
    d.LoadLine(line);
    ASSERT_EQ(d.lvCmd->topLevelItemCount(), 2);
    d.btnAddCmdClick();
    EXPECT_EQ(d.lvCmd->topLevelItemCount(), 3);
    d.lvCmd->setCurrentItem(d.lvCmd->topLevelItem(0));
    d.btnEditCmdClick();
    d.lvCmd->setCurrentItem(d.lvCmd->topLevelItem(1));
    d.btnDelCmdClick();
    // The three steps have already changed the project's command list, before any OK. Cancel
    // therefore has to restore it and cannot just drop the dialog.
    EXPECT_NE(Commands(), before);
    d.btnCancel->click();
    qz::SetMainLink(nullptr);
    EXPECT_EQ(Commands(), before);
}

TEST_F(LogicGuiTest, OutputRowNeedsAnObjectOrACommand)
{
    const int row = p.NewID();
    // The last two fields, object and number of commands, are both 0. Either one would do, as the
    // output row test shows with an object alone.
    const int line = p.AddLine("20110|" + Id(row) + "|" + Id(page) + "|" + Id(outBox) + "|Licht|1|1|0|0", false);
    qz::TFLogikGuiOutput d;
    d.LoadLine(line);
    d.btnOkClick();
    EXPECT_TRUE(Shown("loguiout.err_nodata"));
    EXPECT_FALSE(d.Ok);
}

TEST_F(LogicGuiTest, ConnectionPickerListsOnlyConnectorRows)
{
    // Field 7 tells the rows apart: 1 is an object row and 2 a connector. The object row is there
    // to show that the picker leaves it out.
    p.AddLine("20110|" + Id(p.NewID()) + "|" + Id(page) + "|" + Id(outBox) + "|Objekt|1|1|5|0", true);
    const int conn = p.NewID();
    p.AddLine("20110|" + Id(conn) + "|" + Id(page) + "|" + Id(outBox) + "|Verbinder|2|2|0|0", true);
    qz::TFLogikGuiKonn d;
    d.Setup(page, 0);
    ASSERT_EQ(d.lvItems->topLevelItemCount(), 1);
    EXPECT_EQ(d.lvItems->topLevelItem(0)->text(0).toStdString(), "Verbinder");
    EXPECT_EQ(d.lvItems->topLevelItem(0)->text(1).toStdString(), "Aus");
    // Nothing is chosen yet, so OK is disabled. After the choice the dialog returns the row's ID
    // together with the page it is on.
    EXPECT_FALSE(d.btnOk->isEnabled());
    d.lvItems->setCurrentItem(d.lvItems->topLevelItem(0));
    d.btnOkClick();
    EXPECT_TRUE(d.Chosen);
    EXPECT_EQ(d.RowID, conn);
    EXPECT_EQ(d.PageID, page);
}

// --- Cut, copy and paste --------------------------------------------------------------------------

class LogicPasteTest : public LogicGuiTest {
protected:
    // A second page without elements, the target when elements are pasted across pages.
    int other = 0;
    void SetUp() override
    {
        LogicGuiTest::SetUp();
        other = p.NewID();
        p.AddLine("20100|" + Id(other) + "|0|0|Haus\\Andere|800|565", true);
    }
    // The caption is "B" plus the block's ID, so a pasted copy still tells which block it came
    // from. Field 10 is the group; blocks with the same number there belong together.
    int AddBlockLine(int x, int group)
    {
        const int id = p.NewID();
        p.AddLine("20101|" + Id(id) + "|" + Id(page) + "|0|B" + Id(id) + "|" + Id(x) + "|100|1001|0|" + Id(group)
                      + "|0|0",
                  true);
        return id;
    }
    // The input end comes first, then the output end that feeds it, in the order of fields 5 to 8.
    // Pins count from 0.
    void Connect(int inId, int inPin, int outId, int outPin)
    {
        p.AddLine("20105|0|" + Id(page) + "|0|" + Id(inId) + "|" + Id(inPin) + "|" + Id(outId) + "|" + Id(outPin)
                      + "|0",
                  true);
    }
    void Select(qz::TFLogikGui& f, std::initializer_list<int> ids)
    {
        // Sets the flag on every element, so whatever was selected before and is not in the list
        // is deselected.
        for (int k = 0; k < f.Model->Count(); ++k)
            if (qz::TGuiDrawItem* it = f.Model->GetItem(k))
                it->Selected = std::find(ids.begin(), ids.end(), it->ID) != ids.end();
    }
    void OpenPageNode(qz::TFLogikGui& f, int id)
    {
        f.tvData->setCurrentItem(qz::SelectNodeByID(f.tvData, id));
        ASSERT_EQ(f.PageID, id);
    }
};

// Arrow keys route only what the moved block touches; once the keys rest
// the window routes exactly, and the page shows what a full repaint draws.
TEST_F(LogicPasteTest, ArrowMovesSettleIntoTheExactPicture)
{
    // Block c stands left of a, and b right of it. Three wires touch a: from c, from the input box
    // and to b. The fourth runs from c straight to b past a, so a quick refresh that follows only
    // a's own wires can leave it different from the exact routing.
    const int a = AddBlockLine(200, 0), b = AddBlockLine(320, 0), c = AddBlockLine(120, 0);
    Connect(b, 0, a, 0);
    Connect(a, 0, c, 0);
    Connect(b, 1, c, 0);
    Connect(a, 1, inBox, 0);
    RunEditor(page, [&](qz::TFLogikGui& f) {
        ASSERT_TRUE(f.isVisible());
        Select(f, {a});
        f.Model->Current = f.Model->FindItemByID(a);
        const std::vector<std::string> before = LinesOf(20101, page);
        const int y0 = f.Model->GetItem(f.Model->Current)->Y;
        for (int k = 0; k < 3; ++k)
            f.HandleKey(Qt::Key_Down, false);
        EXPECT_TRUE(f.Model->SettlePending());
        EXPECT_TRUE(f.Model->LastRefresh.Quick);
        EXPECT_NE(LinesOf(20101, page), before); // stored at once, routes or not
        // The wait runs the event loop, without which the delayed exact routing could not start.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.Model->SettlePending(); }, 5000));
        qz::TQtTextMetrics metrics;
        // The expected picture is a full repaint into an image of the same size and format, so the
        // pixels can be compared one by one. The canvas is closed by its own scope before they are
        // read.
        QImage want(f.Picture.size(), f.Picture.format());
        want.fill(Qt::white);
        {
            qz::LogicCanvas canvas(&want, &metrics);
            f.Model->Repaint(canvas, true);
        }
        int differing = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                differing += want.pixel(x, y) != f.Picture.pixel(x, y);
        EXPECT_EQ(differing, 0);
        const qz::TGuiDrawItem* it = f.Model->GetItem(f.Model->FindItemByID(a));
        ASSERT_TRUE(it);
        // Three key presses move the block 15 pixels, 5 for each.
        EXPECT_EQ(it->Y, y0 + 15);
    });
}

// Row and pin operations draw the whole page anew; the window must show
// that picture, not only the marks around it.
TEST_F(LogicPasteTest, AWholePageRepaintReachesTheScreen)
{
    const int a = AddBlockLine(200, 0);
    RunEditor(page, [&](qz::TFLogikGui& f) {
        ASSERT_TRUE(f.isVisible());
        QTest::qWait(50);
        qz::TGuiDrawItem* it = f.Model->GetItem(f.Model->FindItemByID(a));
        ASSERT_TRUE(it);
        // The old place is remembered before the box is shifted. If only the marks were refreshed,
        // the screen would still show the box there, while Picture already has it 60 pixels
        // further right.
        const QRect was(it->X, it->Y, it->Width, it->Height);
        it->X += 60; // as a row edit changes a box without a move
        f.WithCanvas([&](qz::LogicCanvas& c) { f.Model->Repaint(c, true); });
        QTest::qWait(50);
        const QImage shown = f.screen()->grabWindow(f.winId()).toImage();
        const QPoint at = f.imgEdit->mapTo(&f, QPoint(0, 0));
        ASSERT_FALSE(shown.isNull());
        int stale = 0;
        for (int y = was.top(); y <= was.bottom(); ++y)
            for (int x = was.left(); x <= was.right(); ++x) {
                const QPoint on = at + QPoint(x, y);
                // Points outside the grabbed window are passed over, as the drawing area can be
                // larger than the part on screen.
                if (shown.rect().contains(on))
                    stale += shown.pixel(on) != f.Picture.pixel(x, y);
            }
        EXPECT_EQ(stale, 0);
    });
}

TEST_F(LogicPasteTest, TwoGroupedBlocksPastedTwiceMakeTwoNewGroups)
{
    // Both blocks are in group 77. After two pastes there are six blocks in three groups of two: a
    // paste keeps its blocks together but must not reuse the old number or that of the paste
    // before. The copy stays in the clipboard for the second paste.
    const int a = AddBlockLine(200, 77), b = AddBlockLine(300, 77);
    RunEditor(page, [&](qz::TFLogikGui& f) {
        Select(f, {a, b});
        f.Model->CopySelected();
        f.mnuPasteInClick(false);
        f.mnuPasteInClick(false);
    });
    std::map<int, int> groups;
    for (const std::string& l : LinesOf(20101, page))
        ++groups[TQz2Line(l).GetIntDef(10, 0)];
    ASSERT_EQ(groups.size(), 3u);
    for (const auto& [g, n] : groups)
        EXPECT_EQ(n, 2) << g;
}

TEST_F(LogicPasteTest, ACopyOnItsPageMovesFiveAndKeepsItsOutsideWiring)
{
    const int a = AddBlockLine(200, 0);
    Connect(a, 0, inBox, 0);
    RunEditor(page, [&](qz::TFLogikGui& f) {
        Select(f, {a});
        f.Model->CopySelected();
        f.mnuPasteInClick(false);
    });
    const auto blocks = LinesOf(20101, page);
    ASSERT_EQ(blocks.size(), 2u);
    TQz2Line orig(blocks[0]), copy(blocks[1]);
    // Five pixels right and below, on the element grid.
    EXPECT_LE(std::abs(copy.GetIntDef(6, 0) - orig.GetIntDef(6, 0) - 5), 1);
    EXPECT_LE(std::abs(copy.GetIntDef(7, 0) - orig.GetIntDef(7, 0) - 5), 1);
    int fed = 0;
    // Counts connections that lead from the input box into the copy. The original's own wire has a
    // different block ID in field 5 and is not counted, so exactly one new wire is expected.
    for (const std::string& l : LinesOf(20105, page))
        fed += TQz2Line(l).GetIntDef(5, 0) == copy.GetIntDef(2, 0) && TQz2Line(l).GetIntDef(7, 0) == inBox;
    EXPECT_EQ(fed, 1);
}

TEST_F(LogicPasteTest, ACopyToAnotherPageCarriesBoxRowsNotBlockWiring)
{
    const int a = AddBlockLine(200, 0), feeder = AddBlockLine(100, 0);
    // The two inputs are fed differently: pin 0 by a box row, pin 1 by a block that is not copied.
    // Only the first can go along, since the row can be rebuilt in a new input box on the other
    // page; the wire to the feeder is dropped.
    Connect(a, 0, inBox, 0);
    Connect(a, 1, feeder, 0);
    RunEditor(page, [&](qz::TFLogikGui& f) {
        Select(f, {a});
        f.Model->CopySelected();
        OpenPageNode(f, other);
        f.mnuPasteInClick(false);
    });
    const auto blocks = LinesOf(20101, other), boxes = LinesOf(20107, other), rows = LinesOf(20108, other),
               conns = LinesOf(20105, other);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(TQz2Line(boxes[0]).GetStr(8), "1");
    EXPECT_EQ(TQz2Line(boxes[0]).GetStr(5), qz::App().GetText("msg", "logui_ibcopy"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(TQz2Line(rows[0]).GetStr(7) + "|" + TQz2Line(rows[0]).GetStr(8), "1|5");
    ASSERT_EQ(conns.size(), 1u);
    TQz2Line c(conns[0]);
    // The copied wire must name the new block and the new box, not the IDs of the source page. It
    // starts at pin 0, as the new box has just the one row.
    EXPECT_EQ(c.GetIntDef(5, 0), TQz2Line(blocks[0]).GetIntDef(2, 0));
    EXPECT_EQ(c.GetIntDef(7, 0), TQz2Line(boxes[0]).GetIntDef(2, 0));
    EXPECT_EQ(c.GetStr(8), "0");
    EXPECT_EQ(LinesOf(20109, other).size(), 0u); // no boundary output box without rows
}

TEST_F(LogicPasteTest, ACutPastesOnceAndMovesItsLines)
{
    const int a = AddBlockLine(200, 0);
    // A fixed value on the block's pin 1. It has a line of its own that names the page, so it must
    // change pages together with the block.
    p.AddLine("20111|0|" + Id(page) + "|" + Id(a) + "||1|3", true);
    RunEditor(page, [&](qz::TFLogikGui& f) {
        Select(f, {a});
        f.Model->CutSelected();
        OpenPageNode(f, other);
        f.mnuPasteInClick(false);
        EXPECT_FALSE(f.Model->HasClipboard());
        f.mnuPasteInClick(false);
    });
    EXPECT_EQ(LinesOf(20101, page).size(), 0u);
    ASSERT_EQ(LinesOf(20101, other).size(), 1u);
    // The block keeps its ID, because a cut moves the existing line instead of writing a new one.
    // A second paste would give the same ID twice, which is why the first one empties the
    // clipboard.
    EXPECT_EQ(TQz2Line(LinesOf(20101, other)[0]).GetIntDef(2, 0), a);
    EXPECT_EQ(LinesOf(20111, other).size(), 1u);
}

// Deleting the source page empties the element clipboard: nothing is written.
TEST_F(LogicPasteTest, DeletingThePageClearsTheClipboard)
{
    const int a = AddBlockLine(200, 0);
    // Answers the question that the delete asks before it removes the page.
    ui.messageAnswers = {qz::MsgResult::Yes};
    RunEditor(page, [&](qz::TFLogikGui& f) {
        Select(f, {a});
        f.Model->CopySelected();
        f.tbDeleteClick();
        EXPECT_FALSE(f.Model->HasClipboard());
        OpenPageNode(f, other);
        // The count is taken after the other page is open, so it covers the paste alone.
        const int lines = p.LineCount();
        f.mnuPasteInClick(false);
        EXPECT_EQ(p.LineCount(), lines);
    });
    EXPECT_EQ(p.IDIndex.FindTypeID(20100, page), -1);
    EXPECT_EQ(LinesOf(20101, other).size(), 0u);
}

// An entry whose line left the source page is skipped, never pasted broken.
TEST_F(LogicPasteTest, AnEntryWhoseLineLeftThePageIsSkipped)
{
    const int a = AddBlockLine(200, 0), b = AddBlockLine(300, 0);
    RunEditor(page, [&](qz::TFLogikGui& f) {
        Select(f, {a, b});
        f.Model->CopySelected();
        const int line = p.IDIndex.FindTypeID(20101, b);
        // The line goes after the copy and before the paste, so the clipboard still lists b when
        // its line no longer exists. The caption checked at the end shows that the one pasted
        // block is a.
        p.DeleteLine(line, true);
        OpenPageNode(f, other);
        f.mnuPasteInClick(false);
    });
    ASSERT_EQ(LinesOf(20101, other).size(), 1u);
    EXPECT_EQ(TQz2Line(LinesOf(20101, other)[0]).GetStr(5), "B" + Id(a));
}

// A page drawn through the window is checked by the compiler.
TEST_F(LogicGuiTest, APageDrawnInTheWindowCompiles)
{
    RunEditor(page, [&](qz::TFLogikGui& f) {
        f.AddBlock(GateIndex(1001));
        EXPECT_EQ(f.LastBlock, GateIndex(1001));
        // SetUp zeroed the counts, so one added block must give exactly 1.
        EXPECT_EQ(qz::App().Gates[size_t(GateIndex(1001))].UseCount, 1);
        // F3 adds the last block again.
        f.ScrollBox1->setFocus();
        f.HandleKey(Qt::Key_F3, false);
    });
    const auto blocks = LinesOf(20101, page);
    ASSERT_EQ(blocks.size(), 2u);
    qz::TCompileResult r = qz::CompileProject(p, false, true, nullptr);
    // The result is still ok although messages about single elements are expected below, so both
    // have to be checked.
    ASSERT_TRUE(r.ok);
    int noInput = 0;
    for (const std::string& e : r.errorLines)
        noInput += e.find("|20101|131|" + Id(page)) != std::string::npos;
    // Neither block was wired, and the message is expected once for each. A count of 1 would mean
    // that the compiler missed a block or that F3 added none.
    EXPECT_EQ(noInput, 2);
}

} // namespace
