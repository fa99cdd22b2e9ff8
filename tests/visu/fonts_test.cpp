// The font editor and the system font editor, opened through their
// launchers on the program's own wiring, driven by control name.
#include "forms/toolbarcontrol.h"
#include "editors/visu/formschriften.h"
#include "editors/visu/formsysschrift.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "shell/editorwiring.h"
#include "shell/launchers.h"
#include "visutest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace qztest {
namespace {

using qz::TFSchriften;
using qz::TFSchriftSys;

// The launchers PickFont and ShowSystemFontEditor run a modal dialog. The test sets ui.onModal,
// which is called with that dialog, plays the user and returns the modal result, 0 for cancel. p
// is the open project.
class FontsTest : public VisuTest {
protected:
    void SetUp() override
    {
        VisuTest::SetUp();
        qz::InstallEditorWindows();
    }
    // The line of the object with that type and ID.
    std::string LineOf(int type, int id) { return p.GetLine(p.IDIndex.FindTypeID(type, id)); }
    // Walks the whole tree and compares the ID alone, so it relies on IDs being unique within the
    // tree. Nodes without an item are skipped, and the result is nullptr when nothing matches.
    static QTreeWidgetItem* NodeOf(QTreeWidget* tree, int id)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == id)
                return *it;
        return nullptr;
    }
};

TEST_F(FontsTest, PickModeMakesANewFontLineAndReturnsItsID)
{
    int made = 0;
    std::string fresh, edited;
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFSchriften*>(&d);
        if (!f)
            return 0;
        EXPECT_TRUE(qz::ToolBarControlShown(f->tbOk));
        // With the root selected the new font gets no folder, so its caption is the bare "?".
        f->tvData->setCurrentItem(qz::TreeRoot(f->tvData));
        Find<QToolButton>(f, "tbNew")->click();
        made = f->GetSelectedId();
        // Taken before the edits below, because an edit goes into the project line at once and not
        // when the dialog closes.
        fresh = LineOf(17501, made);
        EXPECT_TRUE(f->editCaption->hasFocus() || !f->isActiveWindow());
        Find<QLineEdit>(f, "editCaption")->selectAll();
        QTest::keyClicks(Find<QLineEdit>(f, "editCaption"), "Gross");
        Find<QCheckBox>(f, "cbClientFBold")->click();
        edited = LineOf(17501, made);
        Find<QToolButton>(f, "tbOk")->click();
        return 1;
    };
    const int chosen = qz::PickFont(nullptr, 0, 0, true);
    ASSERT_GT(made, 0);
    EXPECT_EQ(chosen, made);
    EXPECT_EQ(fresh, "17501|" + Id(made) + "|" + client + "|?|Helvetica|10|0|Helvetica|10|0|Arial_10_100");
    // Field 7, the client bold flag, has turned to 1. The eleventh field of the fresh line is
    // gone, because an edit rewrites the line with ten fields.
    EXPECT_EQ(edited, "17501|" + Id(made) + "|" + client + "|Gross|Helvetica|10|1|Helvetica|10|0");
    // The next opening selects the remembered font.
    EXPECT_EQ(p.GetPropertyInt("font"), made);
}

TEST_F(FontsTest, ANewFontGoesIntoTheFolderOfTheSelectedItem)
{
    const int inFolder = p.NewID();
    p.AddLine("17501|" + Id(inFolder) + "|" + client + "|Ordner\\Klein|Arial|8|0|Arial|8|0", true);
    int made = 0;
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFSchriften*>(&d);
        f->tvData->setCurrentItem(NodeOf(f->tvData, inFolder));
        // The edit shows the last part of the path "Ordner\Klein"; the folder part is left to the
        // tree.
        EXPECT_EQ(f->editCaption->text(), "Klein");
        EXPECT_EQ(f->cboClientFName->currentText(), "Arial");
        f->tbNewClick();
        made = f->GetSelectedId();
        return 0;
    };
    qz::PickFont(nullptr, 0, 0, false);
    ASSERT_GT(made, inFolder);
    EXPECT_EQ(qz::TQz2Line(LineOf(17501, made)).GetStr(4), "Ordner\\?");
}

TEST_F(FontsTest, SizesAreMarkedButStoredAsTyped)
{
    const int font = p.NewID();
    p.AddLine("17501|" + Id(font) + "|" + client + "|F|Arial|10|2|Arial|10|0", true);
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFSchriften*>(&d);
        EXPECT_FALSE(f->cbClientFBold->isChecked()); // only "1" is bold
        QLineEdit* size = Find<QLineEdit>(f, "editClientFSize");
        struct Case {
            const char* text;
            bool red;
        };
        // 4, 400 and an empty field pass, while 3, 4.5 and a leading plus are marked red. The mark
        // does not hold the text back: field 6 of the line gets it as typed, red or not. The case
        // "" relies on del() alone, as no key is clicked.
        for (const Case& c : {Case{"3", true}, Case{"4.5", true}, Case{"+5", true}, Case{"4", false},
                              Case{"400", false}, Case{"", false}}) {
            size->selectAll();
            size->del();
            QTest::keyClicks(size, c.text);
            EXPECT_EQ(qz::IsEditMarkedInvalid(size), c.red) << c.text;
            EXPECT_EQ(qz::TQz2Line(LineOf(17501, font)).GetStr(6), c.text);
        }
        // A folder as last selection is remembered as -1.
        f->tvData->setCurrentItem(qz::TreeRoot(f->tvData));
        EXPECT_EQ(f->GetSelectedId(), -1);
        EXPECT_FALSE(f->tbOk->isEnabled());
        return 0;
    };
    // A cancelled pick returns 0 even though a font was preselected. The last selection is stored
    // all the same: the root left -1 in the property.
    EXPECT_EQ(qz::PickFont(nullptr, font, 0, true), 0); // cancelled
    EXPECT_EQ(p.GetPropertyInt("font"), -1);
}

TEST_F(FontsTest, TheSystemFontEditorChangesOnlyFontAndColour)
{
    // The design's system fonts and fonts.
    int sysFont = -1, sysIndex = -1, otherFont = 0;
    for (int i = 0; i < p.LineCount(); ++i) {
        const qz::TQz2Line l(p.GetLine(i));
        if (l.GetInt(1) == 17502 && sysIndex < 0) {
            sysIndex = i;
            sysFont = l.GetInt(2);
        }
    }
    ASSERT_GE(sysIndex, 0);
    const qz::TQz2Line before(p.GetLine(sysIndex));
    // Any font but the one in use will do, and the last match stays. A different ID is needed, or
    // a change of field 6 could not be seen.
    for (int i = 0; i < p.LineCount(); ++i) {
        const qz::TQz2Line l(p.GetLine(i));
        if (l.GetInt(1) == 17501 && l.GetInt(2) != before.GetInt(6))
            otherFont = l.GetInt(2);
    }
    ASSERT_GT(otherFont, 0);
    const int lines = p.LineCount();
    ui.colorAnswers.push_back(0x00FF00);
    ui.onModal = [&](QDialog& d) {
        // The click on btnFont opens the font picker inside the system font editor, so this
        // handler is entered a second time, with the picker, before the first call has returned.
        if (auto* picker = dynamic_cast<TFSchriften*>(&d)) {
            picker->tvData->setCurrentItem(NodeOf(picker->tvData, otherFont));
            picker->tbOkClick();
            return 1;
        }
        auto* s = dynamic_cast<TFSchriftSys*>(&d);
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(s->findChild<QToolButton*>("tbOk"), nullptr);
        EXPECT_EQ(s->findChild<QToolButton*>("tbNew"), nullptr);
        EXPECT_TRUE(s->editCaption->isReadOnly());
        EXPECT_EQ(s->SelectedId(), sysFont);
        Find<QPushButton>(s, "btnFont")->click();
        Find<QPushButton>(s, "btnColor")->click();
        EXPECT_EQ(s->editFont->text().toStdString(), p.GetObjectCaption(otherFont, 17501));
        EXPECT_FALSE(s->editColor->text().isEmpty());
        return 0;
    };
    qz::ShowSystemFontEditor(nullptr, sysFont, 0);
    EXPECT_EQ(p.LineCount(), lines);
    const qz::TQz2Line after(p.GetLine(sysIndex));
    ASSERT_EQ(after.Count(), 7);
    // Type, ID, client, caption and key must be as before; font (field 6) and colour (field 7) are
    // the ones that may differ.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(after.GetStr(n), before.GetStr(n)) << n;
    EXPECT_EQ(after.GetInt(6), otherFont);
    EXPECT_EQ(after.GetInt(7), 0x00FF00);
}

TEST_F(FontsTest, ASystemFontWithoutFontShowsNoSelection)
{
    const int sys = p.NewID();
    // 999999 is meant to match no font line, so the caption lookup finds nothing and the edit
    // shows word 4 of the program's texts.
    p.AddLine("17502|" + Id(sys) + "|" + client + "|Waise|Titel9|999999|0", true);
    ui.onModal = [&](QDialog& d) {
        auto* s = dynamic_cast<TFSchriftSys*>(&d);
        EXPECT_EQ(s->editFont->text().toStdString(), qz::App().GetWord(4));
        return 0;
    };
    qz::ShowSystemFontEditor(nullptr, sys, 0);
    EXPECT_EQ(ui.CountCalls("modal"), 1);
}

} // namespace
} // namespace qztest
