// The import step dialog, driven offscreen: mapping, client switch, OK checks.
#include "exchange/exchangetest.h"

#include "forms/importstep.h"
#include "platform/qt/qtext.h"
#include "shell/dialogscripts.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

using namespace qz;
using namespace qztest;

class ImportStepTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        addClient("A");
        addClient("B");
        add("17301|20|A|Icon|KEY1|a.gif");
        add("17301|21|B|Icon|KEY1|b.gif");
        add("17301|22|A|Icon|ONLYA|c.gif");
        add("11002|30|Bus\\Ziel|1");
        // The wiring's picker of bus objects: the objects window, answered
        // by choosing `pick` in it.
        ui.onModal = [this](QDialog& d) {
            auto* objects = ShownAs<TFKObjekt>(d);
            EXPECT_NE(objects, nullptr);
            return objects ? ChooseCommObject(*objects, pick) : 0;
        };
    }
    QTreeWidgetItem* row(TFGlobalCopyIm& d, const std::string& text)
    {
        for (int r = 0; r < d.lvItems->topLevelItemCount(); ++r)
            if (FromQ(d.lvItems->topLevelItem(r)->text(0)) == text)
                return d.lvItems->topLevelItem(r);
        return nullptr;
    }
    int pick = 0;
};

TEST_F(ImportStepTest, MapsSwitchesClientAndChecksOk)
{
    auto& p = Project();
    const std::string bus = "<?OBJ TYPE=\"11002\" ID=\"50\" TEXT=\"Lampe, 1\" FMT=\"1\" ?>";
    std::vector<std::string> text = {
        "18002|1|" + bus + "|<?OBJ TYPE=\"17301\" ID=\"9\" TEXT=\"ic\" ALT=\"1\" KEY=\"KEY1\" ?>|"
            + "<?OBJ TYPE=\"17301\" ID=\"8\" TEXT=\"only\" ALT=\"1\" KEY=\"ONLYA\" ?>|" + bus,
        "22700|2|" + p.GetLibIPText(3, 22700, "adm") + "|" + p.GetLibIPText(2, 22700, "23"),
    };
    TFGlobalCopyIm d;
    d.Setup(text, false, false, "OTHER", 0, 16);
    ASSERT_EQ(d.lvItems->topLevelItemCount(), 5); // the bus object once
    d.show();
    EXPECT_TRUE(d.pnGui->isVisible());
    EXPECT_EQ(FromQ(row(d, "ic")->text(5)), "20"); // matched by key in client A
    EXPECT_EQ(FromQ(row(d, "only")->text(5)), "22");
    // A bus object from another project is not matched: OK refuses.
    d.VisuPage = 0;
    d.btnOk->click();
    EXPECT_EQ(d.Result, 0);
    EXPECT_EQ(lastMessage(), App().GetTextByKey("globalcopyim.msg_obj"));
    // Map it by hand, then switch to client B.
    pick = 30;
    d.lvItems->setCurrentItem(row(d, "Lampe, 1"));
    d.btnEdit->click();
    EXPECT_EQ(ui.CountCalls("modal"), 1) << "the objects window";
    EXPECT_EQ(FromQ(row(d, "Lampe, 1")->text(5)), "30");
    d.cbClient->setCurrentIndex(2);
    EXPECT_EQ(FromQ(row(d, "ic")->text(5)), "21");
    EXPECT_EQ(FromQ(row(d, "only")->text(5)), "0");      // no target, accepted
    EXPECT_EQ(FromQ(row(d, "Lampe, 1")->text(5)), "30"); // client-independent: kept
    // A user name is not a number and still passes; the page is missing.
    d.btnOk->click();
    EXPECT_EQ(lastMessage(), App().GetTextByKey("globalcopyim.msg_no_visupage"));
    d.VisuPage = 5;
    // A port must stay a whole number.
    ui.inputAnswers.push_back("http");
    d.lvItems->setCurrentItem(row(d, "IP-Port 23"));
    d.btnEdit->click();
    EXPECT_EQ(FromQ(row(d, "IP-Port 23")->text(5)), "23");
    // A user name with a bar and a quote is masked in the line.
    ui.inputAnswers.push_back("a|\"b");
    d.lvItems->setCurrentItem(row(d, "Benutzername adm"));
    d.btnEdit->click();
    d.btnOk->click();
    ASSERT_EQ(d.Result, 1);
    d.ApplyMapping();
    EXPECT_EQ(text[0], "18002|1|30|21|0|30");
    EXPECT_EQ(text[1], "22700|2|a??b|23");
}

TEST_F(ImportStepTest, OkWithNothingToAskClosesAtOnce)
{
    std::vector<std::string> text = {"1|2|3"};
    TFGlobalCopyIm d;
    d.Setup(text, false, false, "", 0, 0);
    d.show();
    ASSERT_TRUE(d.btnOk->isVisible());
    d.btnOk->click();
    EXPECT_EQ(d.Result, 1);
    EXPECT_FALSE(d.isVisible());
}

// A target of one client (a page's elements, menu items): the dialog shows
// that client, offers no other, and maps fonts and looks of it at once.
TEST_F(ImportStepTest, ATargetClientIsShownFixedAndMapsItsLooks)
{
    add("17501|40|B|Standard|Arial|12|0");
    std::vector<std::string> text = {
        "18005|1|<?OBJ TYPE=\"17301\" ID=\"9\" TEXT=\"ic\" ALT=\"1\" KEY=\"KEY1\" ?>|"
        "<?OBJ TYPE=\"17501\" ID=\"3\" TEXT=\"Schrift \xC4\x80\" ALT=\"2\" FN=\"Arial\" FS=\"12\" FB=\"0\" ?>",
    };
    TFGlobalCopyIm d;
    d.SetTargetClient(1);
    d.Setup(text, false, false, "OTHER", 0, 0);
    d.show();
    EXPECT_TRUE(d.pcData->isTabVisible(d.pcData->indexOf(d.tsGui)));
    EXPECT_EQ(d.pcData->currentWidget(), d.tsList) << "nothing to choose there";
    d.pcData->setCurrentWidget(d.tsGui);
    EXPECT_TRUE(d.cbClient->isVisible());
    EXPECT_FALSE(d.cbClient->isEnabled());
    EXPECT_EQ(FromQ(d.cbClient->currentText()), "B");
    EXPECT_EQ(FromQ(row(d, "ic")->text(5)), "21");
    EXPECT_EQ(FromQ(row(d, "Schrift \xC4\x80")->text(5)), "40");
    d.btnOk->click();
    ASSERT_EQ(d.Result, 1);
    d.ApplyMapping();
    EXPECT_EQ(text[0], "18005|1|21|40");
    TImportStepResult res;
    d.FillResult(res);
    EXPECT_EQ(res.clientIndex, 1);
    EXPECT_EQ(res.clientName, "B");
}
