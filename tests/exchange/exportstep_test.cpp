// The export step dialog, driven offscreen through the installed step: the
// references of an exchange text listed once, Cancel writes nothing, OK
// applies the new texts.
#include "exchange/exchangetest.h"

#include "common/textcut.h"

#include "forms/exportstep.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

using namespace qz;
using namespace qztest;

namespace {
std::string ref(int type, const std::string& id, const std::string& text, const std::string& tail = "")
{
    return "<?OBJ TYPE=\"" + std::to_string(type) + "\" ID=\"" + id + "\" TEXT=\"" + text + "\"" + tail + " ?>";
}
} // namespace

class ExportStepTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        InstallExportStepDialog();
    }
    void TearDown() override
    {
        SetExportStepDialog(nullptr);
        ExchangeTest::TearDown();
    }
    // Answers the modal episode: each (row text, answer) is edited, then
    // the button is clicked.
    void script(std::vector<std::pair<std::string, std::string>> edits, const char* button)
    {
        ui.onModal = [this, edits, button](QDialog& dialog) {
            auto& d = static_cast<TFGlobalCopyEx&>(dialog);
            rows = d.lvItems->topLevelItemCount();
            for (const auto& [text, answer] : edits) {
                for (int r = 0; r < rows; ++r)
                    if (FromQ(d.lvItems->topLevelItem(r)->text(1)) == text)
                        d.lvItems->setCurrentItem(d.lvItems->topLevelItem(r));
                ui.inputAnswers.push_back(answer);
                d.btnEdit->click();
            }
            for (int r = 0; r < rows; ++r)
                newTexts[FromQ(d.lvItems->topLevelItem(r)->text(1))] = FromQ(d.lvItems->topLevelItem(r)->text(2));
            dialog.findChild<QPushButton*>(button)->click();
            return dialog.result();
        };
    }
    // What an editor's file export does with the step.
    bool exportFile(std::vector<std::string>& lines)
    {
        const std::string file = tmp / "out.iex";
        if (!RunExportStep(nullptr, lines))
            return false;
        return WriteExchangeText(file, lines);
    }
    int rows = 0;
    std::map<std::string, std::string> newTexts;
};

TEST_F(ExportStepTest, CancelWritesNothing)
{
    std::vector<std::string> lines = {kHeaderVisu, "PROJ:SRC", "18002|1|" + ref(11002, "50", "Licht")};
    const auto before = lines;
    script({{"Licht", "Neu"}}, "btnCancel");
    EXPECT_FALSE(exportFile(lines));
    EXPECT_EQ(lines, before);
    EXPECT_FALSE(FileExists(tmp / "out.iex"));
}

TEST_F(ExportStepTest, OkAppliesNewTextsToEveryUse)
{
    const std::string lampe = ref(11002, "50", "Lampe", " FMT=\"1\""), lampeFmt = ref(11002, "50", "Lampe, 1");
    std::vector<std::string> lines = {
        kHeaderVisu,
        "PROJ:SRC",
        "18002|1|" + lampe + "|" + ref(17301, "9", "Ikone") + "|" + lampe,
        "18002|2|" + lampe + "|" + lampeFmt + "|" + ref(11002, "51", "Flur"),
        "18002|3|" + ref(89002, "v22700", "IP-Port 23"),
    };
    // Lampe: a bar and a quote become '?'; Ikone: its own text again means
    // unchanged; Flur: renamed, then cleared back.
    script({{"Lampe", "Neu|\"x"}, {"Ikone", "Ikone"}, {"Flur", "Gang"}, {"Flur", ""}}, "btnOk");
    ASSERT_TRUE(exportFile(lines));
    EXPECT_EQ(rows, 5); // Lampe once, Lampe with format, Ikone, Flur, the port
    EXPECT_EQ(newTexts["Lampe"], "Neu??x");
    EXPECT_EQ(newTexts["Ikone"], "");
    EXPECT_EQ(newTexts["Flur"], "");
    const std::string renamed = ref(11002, "50", "Neu??x", " FMT=\"1\"");
    EXPECT_EQ(lines[2], "18002|1|" + renamed + "|" + ref(17301, "9", "Ikone") + "|" + renamed);
    EXPECT_EQ(lines[3], "18002|2|" + renamed + "|" + lampeFmt + "|" + ref(11002, "51", "Flur"));
    const auto written = ReadFile(tmp / "out.iex");
    ASSERT_TRUE(written);
    EXPECT_NE(written->find(renamed), std::string::npos);
}

TEST_F(ExportStepTest, TextWithoutReferencesPassesUnchanged)
{
    std::vector<std::string> lines = {kHeaderMenu, "PROJ:SRC", "12001|<?CMD CMD=\"ID\" OLDID=\"4\" ?>|0|Menu"};
    const auto before = lines;
    script({}, "btnOk");
    ASSERT_TRUE(exportFile(lines));
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(lines, before);
    // A visualisation text without references is written without the step.
    std::vector<std::string> visu = {kHeaderVisu, "PROJ:SRC", "18002|<?CMD CMD=\"ID\" OLDID=\"4\" ?>|x"};
    ASSERT_TRUE(exportFile(visu));
    EXPECT_EQ(ui.CountCalls("modal"), 1);
    // A new text is cut to 50 characters.
    EXPECT_EQ(CleanNewRefText(std::string(60, 'a'), "b").size(), 50u);
    EXPECT_EQ(CleanNewRefText("a\\b<c>", "x"), "a?b?c?");
}

// Shown with long names, a new text beside them and a short one, the list
// cuts none of its texts; OK still applies the new text.
TEST_F(ExportStepTest, TheShownListCutsNoName)
{
    // The project's texts are in the Windows code page.
    const std::string longName = "Wohnzimmer Stehlampe \xFC" "ber dem Sofa, Gr\xF6\xDF" "e 12 \x80";
    const std::string newText = "K\xFC" "che Licht \xC4" "u\xDF" "ere Wand \x80 40";
    std::vector<std::string> lines = {kHeaderVisu, "PROJ:SRC",
                                      "18002|1|" + ref(11002, "50", longName) + "|" + ref(17301, "9", "Ik")};
    std::vector<std::string> cut;
    int shown = 0;
    ui.onModal = [&](QDialog& dialog) {
        auto& d = static_cast<TFGlobalCopyEx&>(dialog);
        d.show();
        QApplication::processEvents();
        for (int r = 0; r < d.lvItems->topLevelItemCount(); ++r)
            if (FromQ(d.lvItems->topLevelItem(r)->text(1)) == longName)
                d.lvItems->setCurrentItem(d.lvItems->topLevelItem(r));
        ui.inputAnswers.push_back(newText);
        d.btnEdit->click();
        // A narrower window scrolls sideways instead of cutting.
        for (int width : {0, 300}) {
            if (width)
                d.resize(width, d.height());
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            shown += d.lvItems->isVisible();
            for (const std::string& c : CutTexts(&d))
                cut.push_back(std::to_string(d.width()) + " px: " + c);
        }
        d.btnOk->click();
        return dialog.result();
    };
    ASSERT_TRUE(exportFile(lines));
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    EXPECT_NE(lines[2].find(ref(11002, "50", newText)), std::string::npos);
    const auto written = ReadFile(tmp / "out.iex");
    ASSERT_TRUE(written);
    EXPECT_NE(written->find(ref(11002, "50", newText)), std::string::npos);
}
