// The small shared dialogs: progress window, template list, picture window.
#include "project/projecttest.h"

#include "forms/picturedlg.h"
#include "forms/progressdlg.h"
#include "forms/templatelist.h"
#include "platform/qt/qtext.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QPushButton>
#include <QTreeWidget>

using namespace qz;
using qztest::ProjectTest;

// Drives the progress window, the template list and the picture window through their own widgets
// and compares what these show with the state behind them. The list tests write raw lines into the
// one project that Project() returns, let the dialog fill its rows from them, then click its
// buttons and check both the rows and the project lines. That project is shared, so it is reset
// before and after each test.
class DialogTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // The tests use fixed IDs such as 11 or 21 and compare whole lists, so a line left in the
        // project would upset them.
        Project().Reset();
    }
    void TearDown() override
    {
        Project().Reset();
        ProjectTest::TearDown();
    }
    // Takes column 0 of the top-level rows from top to bottom, so comparing the result checks the
    // order as well as the texts.
    static QStringList captions(const TFTemplate& f)
    {
        QStringList out;
        for (int i = 0; i < f.lvItems->topLevelItemCount(); ++i)
            out << f.lvItems->topLevelItem(i)->text(0);
        return out;
    }
};

TEST_F(DialogTest, ProgressWindow)
{
    TFProgress f;
    f.SetRange(0, 10);
    f.SetCancellable(true);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowCloseButtonHint);
    f.show();
    f.Step("eins", 1, 1);
    EXPECT_TRUE(f.lblCnt->text().isEmpty()) << "no count format";
    EXPECT_EQ(f.lblMsg->text(), "eins");
    EXPECT_TRUE(f.IsRunning());
    f.close();
    EXPECT_FALSE(f.IsRunning());

    TFProgress g;
    g.SetCancellable(false);
    EXPECT_FALSE(g.windowFlags() & Qt::WindowCloseButtonHint);
    // The count label stays empty until a format is set; here the 2 comes from Step and the 5 from
    // the upper end of the range.
    g.CountFormat = "%d von %d";
    g.SetRange(0, 5);
    g.Step("", 2, 2);
    EXPECT_EQ(g.lblCnt->text(), "2 von 5");
    EXPECT_EQ(g.pbDel->value(), 2);
}

TEST_F(DialogTest, TemplateListMovesAndDeletesWhatTheRowShows)
{
    TQz2Project& p = Project();
    // Menu items, then their templates (type, 0, the item's ID).
    p.AddLine("12001|11|0|0|Alpha", false);
    p.AddLine("12001|12|0|0|Beta", false);
    p.AddLine("12001|13|0|0|Gamma", false);
    const int first = p.AddLine("12002|0|11", false);
    p.AddLine("12002|0|12", false);
    p.AddLine("12002|0|13", false);
    TFTemplate f;
    f.SetupMenuTemplates();
    EXPECT_EQ(captions(f), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_TRUE(f.btnDel->isEnabled());
    EXPECT_FALSE(f.btnUp->isEnabled());
    EXPECT_TRUE(f.btnDown->isEnabled());

    f.lvItems->setCurrentItem(f.lvItems->topLevelItem(1));
    // The move swaps the contents of two project lines: first now refers to item 12 and first + 1
    // to item 11, while the selection follows Beta.
    f.btnUp->click();
    EXPECT_EQ(captions(f), (QStringList{"Beta", "Alpha", "Gamma"}));
    EXPECT_EQ(f.lvItems->currentItem()->text(0), "Beta");
    EXPECT_EQ(p.GetRefCaption(first, 1), "Beta");

    // The answer must be queued before the click, because the deletion asks for it while the click
    // is handled.
    ui.messageAnswers.push_back(MsgResult::Yes);
    f.btnDel->click();
    EXPECT_EQ(captions(f), (QStringList{"Alpha", "Gamma"}));
    // Deleting blanks the line but keeps its slot, so the index first + 1 still fits.
    EXPECT_EQ(p.Lines[size_t(first)], "") << "the template of Beta was deleted";
    EXPECT_EQ(p.Lines[size_t(first + 1)], "12002|0|11");
    EXPECT_NE(p.IDIndex.FindID(12), -1) << "the item itself stays";

    f.lvItems->setCurrentItem(f.lvItems->topLevelItem(1));
    EXPECT_FALSE(f.btnDown->isEnabled());
    EXPECT_TRUE(f.btnUp->isEnabled());
}

TEST_F(DialogTest, TemplateListRefusesAUsedTemplateAndFiltersByDesign)
{
    TQz2Project& p = Project();
    // Pages (field 4 the caption), their templates (field 3 the client's
    // design, field 4 the page's ID), and a template whose page is gone.
    p.AddLine("18001|21|Design|Startseite", false);
    p.AddLine("18001|22|design|Keller", false);
    p.AddLine("18201|1|Design|21", false);
    p.AddLine("18201|2|design|22", false);
    const int third = p.AddLine("18201|3|Design|22", false);
    p.AddLine("18201|5|Design|99", false);
    p.AddLine("12002|4|1", false); // names template 1
    TFTemplate f;
    f.SetupVisuTemplates("Design");
    EXPECT_EQ(captions(f), (QStringList{"Startseite", "Keller", ToQ(App().GetWord(4))}));
    EXPECT_EQ(f.lvItems->topLevelItem(1)->text(1), QString::number(third));
    f.btnDel->click();
    EXPECT_EQ(ui.calls.back().text, App().GetTextByKey("msg.listitem_used"));
    EXPECT_NE(p.IDIndex.FindID(1), -1);

    f.Setup(99999, -1, {});
    EXPECT_EQ(f.lvItems->topLevelItemCount(), 0);
    EXPECT_FALSE(f.btnDel->isEnabled());
    EXPECT_FALSE(f.btnUp->isEnabled());
    EXPECT_FALSE(f.btnDown->isEnabled());
}

TEST_F(DialogTest, DialogTextsComeFromTheLanguageFile)
{
    TFTemplate f;
    EXPECT_EQ(f.btnClose->text(), QString::fromUtf8("Schließen"));
    EXPECT_EQ(f.windowTitle(), "Vorlagen");
    TFImagePrev img;
    EXPECT_EQ(img.windowTitle(), "Bildvorschau");
    EXPECT_FALSE(img.tbClose->toolTip().isEmpty());
}
