// The kind pages and the sources of the menu editor, driven by control
// name; pickers answer by script on top of the program's wiring.
#include "forms/validators.h"
#include "menutest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace qztest {
namespace {

using qz::TFMenu;
namespace menu = qz::menu;

// Changes menu items through the controls of the opened editor and then checks the project lines
// those changes leave behind. SetUp creates one page below which the tests hang their items. A
// test first adds the lines it needs and, where a picker is involved, registers its answer before
// the click that asks for it. OnItem then selects the item's node and runs the test's steps while
// the window is open. Stored and LineOf read the project afresh on each call, so the final checks
// come after the window has closed.
class MenuPagesTest : public MenuTest {
protected:
    int page = 0;
    void SetUp() override
    {
        MenuTest::SetUp();
        page = AddItem(0, 0, "Seite");
    }
    // The named picker answers `id` (0: cancelled).
    void Answer(qz::TPickerName name, int id)
    {
        // The picker runs long after Answer has returned, so id is captured by value. A cancel
        // returns false and leaves v as the caller filled it. Registering the same name again
        // replaces the earlier answer, which lets one test cancel first and pick afterwards.
        qz::RegisterPicker(name, [id](QWidget*, std::vector<int>& v) {
            if (id <= 0)
                return false;
            v[0] = id;
            return true;
        });
    }
    // Opens the editor on the item; body runs with it selected.
    void OnItem(int item, const std::function<void(TFMenu&)>& body)
    {
        // The handler gives 0 whatever body did, and the tests still expect changed lines
        // afterwards. Edits therefore have to reach the project without an accepting result.
        Open([&](TFMenu& f) {
            f.tvData->setCurrentItem(NodeOf(f.tvData, item));
            body(f);
            return 0;
        });
    }
    // Gives a parsed copy of the line. A change to it counts only after BuildMenuItemLine and
    // SetLine have written it back, and a copy taken before an edit does not follow that edit.
    menu::TMenuItem Stored(int id) { return menu::ReadMenuItem(LineOf(id)); }
};

TEST_F(MenuPagesTest, PickingTheValueObjectTakesItsLimitsAndBadNumbersStayAsTyped)
{
    const int obj = p.NewID();
    // Fields count from 1: the ID is field 2, the limits -10 and 40 are fields 6 and 7, and the
    // group address is field 15. Picking this object copies the limits into fields 21 and 22 of
    // the value item.
    p.AddLine("11002|" + Id(obj) + "|Temperatur|0|0|-10|40|1||0|0|0|0|0|7/7/7|0|1|0|1|0|0", true);
    const int value = AddItem(3, page, "Wert");
    Answer(qz::picker::kCommObject, obj);
    OnItem(value, [&](TFMenu& f) {
        // The value page only has to be among the tabs; it need not be the one in front.
        EXPECT_EQ(f.pcData->currentWidget() == f.tsVal || f.pcData->indexOf(f.tsVal) >= 0, true);
        f.btnKObjWert->click();
        EXPECT_EQ(f.editValMin->text(), "-10");
        EXPECT_EQ(f.editValMax->text(), "40");
        EXPECT_EQ(f.editValKomma->text(), "0");
        // With the whole text selected, the typed x replaces -10. Without this the field would
        // hold "-10x" and the stored check below would fail. Real key events are used because
        // setText bypasses a line edit's validator.
        f.editValMin->selectAll();
        QTest::keyClicks(f.editValMin, "x");
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editValMin));
    });
    const menu::TMenuItem m = Stored(value);
    EXPECT_EQ(m.FieldInt(20), obj);
    EXPECT_EQ(m.Field(21), "x") << "stored as typed";
    EXPECT_EQ(m.Field(22), "40");
    EXPECT_EQ(m.Field(24), "0");
}

// The decimal places take any whole number of 0 and above, also typed after
// the "0" the field holds.
TEST_F(MenuPagesTest, DecimalPlacesTakeEveryWholeNumberFromZero)
{
    const int value = AddItem(3, page, "Wert");
    struct TCase {
        const char* typed; // after the field's "0"
        bool red;
        const char* stored;
    };
    // The keys land behind the "0", so "2" makes "02" and is stored as "2", without the leading
    // zero. "-" makes "0-", which is no number: it turns red and is stored exactly as typed.
    const TCase cases[] = {
        {"1", false, "1"}, {"", false, "0"}, {"2", false, "2"}, {"-", true, "0-"}, {"x", true, "0x"},
    };
    for (const TCase& c : cases) {
        OnItem(value, [&](TFMenu& f) {
            // The cases share one item, so the field still shows what the previous case stored,
            // such as "0-". Each case has to start again from "0".
            f.editValKomma->setText("0");
            f.editValKomma->setFocus();
            // Puts the cursor at the end with nothing selected, so that the keys append. Over a
            // selection, "x" would give "x" instead of the expected "0x".
            f.editValKomma->end(false);
            QTest::keyClicks(f.editValKomma, c.typed);
            // keyClicks sends nothing for an empty string, so this case would make no edit at all.
            // Deleting the 0 and typing it again forces one whose result equals the start.
            if (!*c.typed) // an edit that ends on the field's own "0"
                QTest::keyClick(f.editValKomma, Qt::Key_Backspace), QTest::keyClicks(f.editValKomma, "0");
            EXPECT_EQ(qz::IsEditMarkedInvalid(f.editValKomma), c.red) << c.typed;
        });
        EXPECT_EQ(Stored(value).Field(24), c.stored) << c.typed;
    }
}

TEST_F(MenuPagesTest, QuickEntryByGroupAddressChoosesTheValueObject)
{
    const int obj = p.NewID();
    p.AddLine("11002|" + Id(obj) + "|Licht|0|0|0|100|1||0|0|0|0|0|3/4/5|0|1|0|1|0|0", true);
    const int value = AddItem(3, page, "Wert");
    OnItem(value, [&](TFMenu& f) {
        f.editFastCObj->setFocus();
        // The blank and the point become slashes while typing, which is checked before Return.
        // Only Return looks up the object with that address, takes it over and empties the field
        // for the next entry.
        QTest::keyClicks(f.editFastCObj, "3 4.5");
        EXPECT_EQ(f.editFastCObj->text(), "3/4/5");
        QTest::keyClick(f.editFastCObj, Qt::Key_Return);
        EXPECT_TRUE(f.editKObjWert->text().startsWith("Licht"));
        EXPECT_TRUE(f.editFastCObj->text().isEmpty());
    });
    EXPECT_EQ(Stored(value).FieldInt(20), obj);
    EXPECT_EQ(Stored(value).Field(22), "100");
}

TEST_F(MenuPagesTest, SingleTargetPagesStoreThePickedObjectAndACancelNothing)
{
    struct Case {
        int kind;
        qz::TPickerName picker;
        std::string line;
        // A pointer to member lets the table name a button before any editor exists; f.*c.button
        // finds it in the window that is open. The % in each line is the place for the target's
        // ID, which is known only inside the loop.
        QPushButton* TFMenu::*button;
    } cases[] = {{2, qz::picker::kTimer, "14010|%|Uhr|0", &TFMenu::btnTimer},
                 {5, qz::picker::kVacationCalendar, "14020|%|Urlaub|0", &TFMenu::btnVac},
                 {10, qz::picker::kCameraArchive, "16100|%|Kameraarchiv", &TFMenu::btnCamArchiv},
                 {11, qz::picker::kMessageArchive, "16300|%|Meldungen", &TFMenu::btnMsgArchive},
                 {12, qz::picker::kExtendedTimer, "14030|%|Erweitert|0|0|1|0|0", &TFMenu::btnTimerEx}};
    for (const Case& c : cases) {
        const int target = p.NewID();
        std::string line = c.line;
        line.replace(line.find('%'), 1, Id(target));
        p.AddLine(line, true);
        const int item = AddItem(c.kind, page, "Eintrag");
        // The whole line is kept, not just field 20, so the check after the cancel also catches a
        // change made merely by opening the editor and selecting the item.
        const std::string before = LineOf(item);
        Answer(c.picker, 0);
        OnItem(item, [&](TFMenu& f) {
            EXPECT_GE(f.pcData->indexOf((f.*c.button)->parentWidget()), 0) << "the kind's page is shown";
            (f.*c.button)->click();
        });
        EXPECT_EQ(LineOf(item), before) << c.kind;
        Answer(c.picker, target);
        OnItem(item, [&](TFMenu& f) {
            EXPECT_GE(f.pcData->indexOf((f.*c.button)->parentWidget()), 0) << "the kind's page is shown";
            (f.*c.button)->click();
        });
        EXPECT_EQ(Stored(item).FieldInt(20), target) << c.kind;
        // The target is the last field of these kinds, so a line of 20 fields shows that nothing
        // was appended behind it.
        EXPECT_EQ(qz::SplitTokens(LineOf(item), '|').size(), 20u) << c.kind;
    }
}

TEST_F(MenuPagesTest, ChoosingAnotherArchiveResetsTheGraphLines)
{
    const int a1 = p.NewID(), a2 = p.NewID();
    p.AddLine("16200|" + Id(a1) + "|Eins", true);
    p.AddLine("16200|" + Id(a2) + "|Zwei", true);
    for (const char* caption : {"Innen", "Aussen"})
        p.AddLine("16201|" + Id(p.NewID()) + "|" + Id(a2) + "|" + caption, true);
    const int graph = AddItem(9, page, "Grafik");
    {
        menu::TMenuItem m = Stored(graph);
        m.SetField(20, a1);
        m.SetField(21, 1);
        m.SetField(24, 2);
        m.SetField(25, 1);
        p.SetLine(IndexOf(graph), menu::BuildMenuItemLine(m));
    }
    Answer(qz::picker::kDataArchive, a2);
    OnItem(graph, [&](TFMenu& f) {
        f.btnGraphArchiv->click();
        EXPECT_EQ(f.cbLine[1]->count(), 3) << "no item, then the archive's two";
        EXPECT_EQ(f.cbLine[1]->itemText(2), "Aussen");
        EXPECT_TRUE(f.cbLine[1]->isEnabled()) << "a line graph";
        // A minimum/maximum graph uses line 1 only.
        f.cbGraphTyp->setCurrentIndex(0);
        EXPECT_FALSE(f.cbLine[1]->isEnabled());
        EXPECT_FALSE(f.cbLineTyp[0]->isEnabled());
        // Choosing an item for line 1 gives every client its caption.
        f.cbLine[0]->setCurrentIndex(1);
        EXPECT_EQ(f.editGa[3]->text(), "Innen");
    });
    const menu::TMenuItem m = Stored(graph);
    EXPECT_EQ(m.FieldInt(20), a2);
    EXPECT_EQ(m.FieldInt(24), 0);
    // Field 25 is 1 before and after: the archive change clears it and the choice in cbLine[0]
    // sets it again. The proof of the reset is field 24, which falls from 2 to 0.
    EXPECT_EQ(m.FieldInt(25), 1);
    for (int n = 26; n <= 31; ++n)
        EXPECT_EQ(m.FieldInt(n), 0) << n;
    EXPECT_EQ(m.Field(menu::TMenuItem::GraphCaptionField(1, 4)), "Innen");
    EXPECT_EQ(qz::SplitTokens(LineOf(graph), '|').size(), 84u);
}

TEST_F(MenuPagesTest, CameraCommandsCancelledOrDeleted)
{
    const int cam = AddItem(8, page, "Kamera");
    // Field 3 holds the button, counted from 1, while the control arrays count from 0. The 2 here
    // therefore belongs to editCamCmd[1] and btnDelCmdCam[1].
    p.AddCommand("12102|" + Id(cam) + "|2|0|0|0|0", true);
    OnItem(cam, [&](TFMenu& f) {
        EXPECT_NE(f.editCamCmd[1]->text(), QString::fromStdString(p.GetCommandTextByIndex(-1)));
        // A new command for button 1 that the editor cancels leaves none.
        const int commands = p.CommandCount();
        // The command editor opens as a second modal window inside this click. The handler set by
        // Open returns 0 for a window that is not a TFMenu, and that acts as the cancel.
        f.btnCamCmd[0]->click();
        EXPECT_EQ(f.editCamCmd[0]->text(), QString::fromStdString(p.GetCommandTextByIndex(-1)));
        // Counts texts instead of comparing CommandCount, since a command that was dropped again
        // may remain as an empty entry. Only entries added since the click are looked at.
        int live = 0;
        for (int c = commands; c < p.CommandCount(); ++c)
            live += !p.GetCommandLine(c).empty();
        EXPECT_EQ(live, 0);
        // Deleting button 2's command asks nothing.
        f.btnDelCmdCam[1]->click();
        EXPECT_EQ(f.editCamCmd[1]->text(), QString::fromStdString(p.GetCommandTextByIndex(-1)));
    });
    for (const std::string& c : p.Commands)
        EXPECT_NE(c.rfind("12102|" + Id(cam) + "|", 0), 0u);
    EXPECT_EQ(Stored(cam).Field(menu::TMenuItem::CameraField(1, 1)), ".");
}

TEST_F(MenuPagesTest, IconPreviewsShowTheClientsPictureAndZoomOnlyWhenLarger)
{
    const std::string ico = dir + "proj/Demo/" + Client(0) + "/ico/";
    fs::create_directories(ico);
    QImage small(16, 16, QImage::Format_RGB32), big(200, 120, QImage::Format_RGB32);
    small.fill(Qt::red);
    big.fill(Qt::blue);
    ASSERT_TRUE(small.save(QString::fromStdString(ico + "klein.png")));
    ASSERT_TRUE(big.save(QString::fromStdString(ico + "gross.png")));
    const int iSmall = p.NewID(), iBig = p.NewID(), iMissing = p.NewID();
    p.AddLine("17301|" + Id(iSmall) + "|" + Client(0) + "|I\\K|K|klein.png|image/png", true);
    p.AddLine("17301|" + Id(iBig) + "|" + Client(0) + "|I\\G|G|gross.png|image/png", true);
    // This icon has a project line but no file in the client's ico folder. The preview has to stay
    // empty and offer no zoom.
    p.AddLine("17301|" + Id(iMissing) + "|" + Client(0) + "|I\\F|F|fehlt.png|image/png", true);
    struct Case {
        int icon;
        bool picture, zoom;
    } cases[] = {{iSmall, true, false}, {iBig, true, true}, {iMissing, false, false}};
    for (const Case& c : cases) {
        menu::TMenuItem m = Stored(page);
        m.clients[0].SetInt(menu::TClientRecord::kLineIcon, c.icon);
        p.SetLine(IndexOf(page), menu::BuildMenuItemLine(m));
        OnItem(page, [&](TFMenu& f) {
            const QPixmap shown = f.imgZeileIcon->pixmap();
            EXPECT_EQ(!shown.isNull(), c.picture) << c.icon;
            // isVisibleTo tells whether the button would show if the editor did, so the check does
            // not depend on the window being on the screen.
            EXPECT_EQ(f.sbZoom1->isVisibleTo(&f), c.zoom) << c.icon;
            if (c.picture) {
                // The middle pixel is compared because it lies well inside the filled area.
                // Setting the alpha bits makes it comparable with QColor::rgb, which is fully
                // opaque for these colours.
                EXPECT_EQ(shown.toImage().pixel(shown.width() / 2, shown.height() / 2) | 0xFF000000u,
                          (c.icon == iSmall ? QColor(Qt::red) : QColor(Qt::blue)).rgb());
            }
        });
    }
}

TEST_F(MenuPagesTest, TheCommandListOfACommandItem)
{
    const int item = AddItem(1, page, "Befehle");
    p.AddCommand("12101|" + Id(item) + "|0|0|0|0|0", true);
    p.AddCommand("12101|" + Id(item) + "|0|2|0|0|0", true);
    OnItem(item, [&](TFMenu& f) {
        EXPECT_GE(f.pcData->indexOf(f.tsCmd), 0);
        EXPECT_TRUE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsCmd)));
        EXPECT_FALSE(f.gbTitle->isVisibleTo(&f)) << "a command item has no page of its own";
        EXPECT_EQ(f.lvCmd->topLevelItemCount(), 2);
        // A new command that the command editor cancels adds no row.
        f.btnAddCmd->click();
        EXPECT_EQ(f.lvCmd->topLevelItemCount(), 2);
        // Del on a row asks, and on Yes deletes that command.
        ui.messageAnswers.push_back(qz::MsgResult::Yes);
        // The Yes is queued beforehand because the question comes up and is answered within the
        // key press.
        f.lvCmd->setCurrentItem(f.lvCmd->topLevelItem(0));
        QTest::keyClick(f.lvCmd, Qt::Key_Delete);
        EXPECT_EQ(f.lvCmd->topLevelItemCount(), 1);
    });
    // A row that vanished from the list proves only the display. Counting the project's commands
    // shows that the deletion reached the data as well.
    int left = 0;
    for (const std::string& c : p.Commands)
        left += c.rfind("12101|" + Id(item) + "|", 0) == 0;
    EXPECT_EQ(left, 1);
}

TEST_F(MenuPagesTest, SourcesMonthsAndUserGroups)
{
    const int holiday = AddItem(4, page, "Feiertag");
    p.UserGroupsFlag = true;
    OnItem(holiday, [&](TFMenu& f) {
        f.cbMonth->setCurrentIndex(11);
        // The sources serve dynamic texts only.
        EXPECT_FALSE(f.btnTextSrc->isEnabled());
        f.btnZeileText->click();
        EXPECT_TRUE(f.btnTextSrc->isEnabled());
        // A source kind change clears the source.
        f.cbTextSrc->setCurrentIndex(3);
        // The source kind is set before the source is picked. In the opposite order the change of
        // kind would clear the 5 again.
        qz::RegisterPicker(qz::picker::kMonth, [](QWidget*, std::vector<int>& v) {
            v[0] = 5;
            return true;
        });
        f.btnTextSrc->click();
        EXPECT_EQ(f.editTextSrc->text(), QString::fromStdString(qz::App().GetMonthName(5)));
        f.btnAllGrp->click();
    });
    menu::TMenuItem m = Stored(holiday);
    EXPECT_EQ(m.FieldInt(20), 11);
    EXPECT_EQ(m.textSourceKind, 3);
    EXPECT_EQ(m.textSource, 5);
    EXPECT_EQ(m.mask, 0xFFFF);
    // Opens the editor a second time on the stored values, kind 3 with source 5. Changing only the
    // kind has to bring the source back to 0.
    OnItem(holiday, [&](TFMenu& f) { f.cbTextSrc->setCurrentIndex(0); });
    m = Stored(holiday);
    EXPECT_EQ(m.textSourceKind, 0);
    EXPECT_EQ(m.textSource, 0);
}

} // namespace
} // namespace qztest
