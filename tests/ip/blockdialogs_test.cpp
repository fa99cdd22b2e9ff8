// The three block dialogs through their launchers: a stored line loads and
// comes back field for field, the OK checks run in their order, the kind
// change clears the value objects but keeps the list object.
#include "common/textcut.h"
#include "editors/objects/formplatzhalter.h"
#include "editors/objects/ipblockdlg.h"
#include "iptest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace qz;

namespace qztest {
namespace {

// The launchers return the rebuilt line, so the tests can compare strings without reading the
// project again.
class BlockDialogTest : public IPTest {
protected:
    // Opens the launcher of kind on the line, presses OK, returns its result.
    std::string RoundTrip(int kind, const std::string& line)
    {
        const int i = Add(line);
        // Registers the script first, since the dialog opens only inside the launcher called in
        // the return statement.
        OnDialog<TIPBlockDialog>([](TIPBlockDialog& d) { d.btnOk->click(); });
        // Kind 1 is the send block and 2 the receive block; every other number goes to the
        // register entry.
        return kind == 1 ? EditIPSendBlock(nullptr, i) : kind == 2 ? EditIPReceiveBlock(nullptr, i)
                                                                   : EditIPRegisterEntry(nullptr, i);
    }
};

TEST_F(BlockDialogTest, EveryKindRebuildsItsStoredLine)
{
    // In each line field 3 is the owner, field 6 the kind and field 7 the value, counted from 1.
    // For kind 4 in "22501|1|300|0||4|2|101|1" the value is 2 and field 8 holds the object 101.
    // Types 22701 and 22704 go through the same dialogs as 22501, 22004 and 22001, and the type
    // has to come back unchanged.
    struct Case {
        int dialog;
        std::string line;
    } cases[] = {
        {1, "22501|1|300|0||2|41420D0A|0|1"},
        {1, "22701|1|400|7|x|3|FF00|0|0"},
        {1, "22501|1|300|0||4|2|101|1"},
        {1, "22501|1|300|0||5|7|101|0"},
        {1, "22501|1|300|0||6|313D616E|101|0"},
        {2, "22004|2|200|0||0|0|0|0|0|0|0"},
        {2, "22004|2|200|0||1|5|0|0|0|0|0"},
        {2, "22701|2|400|0||2|41|0|1|1|0|0"},
        {2, "22004|2|200|0||3|FF|0|0|0|0|0"},
        {2, "22004|2|200|0||4|0|100|1|0|1|3"},
        {2, "22004|2|200|0||5|3|101|0|0|0|0"},
        {2, "22004|2|200|0||6|6F6E3D31|101|0|1|0|0"},
        {2, "22004|2|200|0||8|4|0|1|0|0|0"},
        {3, "22001|2|201|0||4|0|101|0|0|1|2"},
        {3, "22704|2|401|0||5|1|100|0|0|0|0"},
        {3, "22001|2|201|0||6|6F6E3D31|0|1|0|0|0"},
        {3, "22001|2|201|0||99|0|0|0|0|0|0"},
    };
    for (const Case& c : cases) {
        // Names the stored line in the output of a failed comparison, as all cases share one
        // check.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RoundTrip(c.dialog, c.line), c.line);
    }
}

TEST_F(BlockDialogTest, NewLinesOfTheOwnersOpenAsTheirDefaults)
{
    // A new send block (text "-") is an empty fixed text.
    EXPECT_EQ(RoundTrip(1, "22501|1|300|0||2|-|0"), "22501|1|300|0||2||0|0");
    // A new register entry has no kind: it stays kind 0.
    EXPECT_EQ(RoundTrip(3, "22001|2|201|0||0||0"), "22001|2|201|0||0|0|0|0|0|0|0");
    EXPECT_EQ(RoundTrip(2, "22701|2|400|0||0|-|0"), "22701|2|400|0||0|0|0|0|0|0|0");
}

TEST_F(BlockDialogTest, OkChecksRunInOrderAndKeepTheDialogOpen)
{
    // The faults are already in the stored lines, so pressing OK on the loaded dialog is enough to
    // reach each check. For kind 8, for example, a value of 0 is refused with msg_fixlen while 3
    // is accepted, even without an object.
    struct Case {
        int dialog;
        std::string line;
        std::function<void(TIPBlockDialog&)> edit;
        std::string message; // empty: accepted
    } cases[] = {
        {1, "22501|1|1|0||2|5C71|0|0", {}, "ipbiobjsend.msg_hexerr"},
        {1, "22501|1|1|0||3||0|0", {}, "ipbiobjsend.msg_nohex"},
        {1, "22501|1|1|0||4|2|0|0", {}, "ipbiobjsend.msg_no_cobj"},
        {1, "22501|1|1|0||4|12|101|0", {}, "ipbiobjsend.msg_no_komma"},
        {1, "22501|1|1|0||6|783D6F6E|101|0", {}, "ipbiobjsend.msg_sendlist"},
        {1, "22501|1|1|0||6|313D6F6E|0|0", {}, "ipbiobjsend.msg_no_cobj"},
        {2, "22004|2|1|0||6||101|0|0|0|0", {}, "ipbiobjrecv.msg_sendlist"},
        {2, "22004|2|1|0||6|6F6E3D78|101|0|0|0|0", {}, "ipbiobjrecv.msg_sendlist"},
        {2, "22004|2|1|0||8|0|101|0|0|0|0", {}, "ipbiobjrecv.msg_fixlen"},
        {2, "22004|2|1|0||8|3|0|0|0|0|0", {}, ""},
        {2, "22004|2|1|0||5|0|0|0|0|0|0", {}, "ipbiobjrecv.msg_no_cobj"},
        {3, "22001|2|1|0||4|0|0|0|0|0|0", {}, "ipreg.msg_no_cobj"},
        {3, "22001|2|1|0||6|0|0|0|0|0|0", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Drops the calls of the case before, so that the message count belongs to this line
        // alone.
        ui.calls.clear();
        // A refused OK yields an empty string here, an accepted one the rebuilt line.
        const std::string result = RoundTrip(c.dialog, c.line);
        const auto m = Messages();
        if (c.message.empty()) {
            EXPECT_FALSE(result.empty());
            EXPECT_TRUE(m.empty());
        } else {
            EXPECT_TRUE(result.empty());
            // Exactly one message shows that the checks end at the first failure. The assertion
            // also protects the access to m[0]; when it fails, the remaining cases are not run.
            ASSERT_EQ(m.size(), 1u);
            EXPECT_EQ(m[0], App().GetTextByKey(c.message));
        }
    }
}

TEST_F(BlockDialogTest, KindChangeClearsValueObjectsButKeepsTheListObject)
{
    const int i = Add("22004|2|1|0||6|6F6E3D31|101|0|0|0|0");
    OnDialog<TIPBlockDialog>([](TIPBlockDialog& d) {
        // Makes sure that object 101 really was loaded, since otherwise there would be nothing for
        // the kind change to keep.
        EXPECT_NE(d.editListObj->text().toStdString(), App().GetText("word", "no_selection"));
        // The index in the box equals the kind number of the stored line: 6 as loaded, 4 for the
        // detour, then 6 again.
        d.cbKind->setCurrentIndex(4); // value from text
        d.cbKind->setCurrentIndex(6); // back to the case list
        d.btnOk->click();
    });
    // Both the list text and object 101 have to survive the detour through kind 4.
    EXPECT_EQ(EditIPReceiveBlock(nullptr, i), "22004|2|1|0||6|6F6E3D31|101|0|0|0|0");
}

// The object field shows a long caption whole, with a small "..." beside it,
// in each of the three dialogs.
TEST_F(BlockDialogTest, TheObjectFieldShowsTheWholeCaption)
{
    // The literal is split after \xFC and \xDF because a hex escape takes in every hex digit that
    // follows. The "c" of "che" and the "b" of "boden" would otherwise become part of the
    // character code.
    p.AddLine("11002|103|Erdgescho\xDF\\Wohnzimmer K\xFC" "che\\Temperatur Fu\xDF" "boden \x80|9|0|0|1|1||0|0|0|0|0|2/1/1|0|1|0|1|0|0",
              false);
    struct TCase {
        int kind;
        const char* line;
    };
    // Each line refers to the long-named object 103 in field 8, so the three dialogs show the same
    // caption.
    const TCase cases[] = {
        {1, "22501|1|300|0||4|2|103|1"},
        {2, "22004|2|200|0||4|0|103|1|0|1|3"},
        {3, "22001|2|201|0||4|0|103|0|0|1|2"},
    };
    for (const TCase& c : cases) {
        const int i = Add(c.line);
        std::vector<std::string> cut;
        int dots = 0;
        std::string shown;
        OnDialog<TIPBlockDialog>([&](TIPBlockDialog& d) {
            // Lets the layout settle first; before that the widths of the field and the button are
            // not final.
            QApplication::processEvents();
            shown = FromQ(d.editCObj->text());
            cut = CutTexts(&d);
            dots = d.btnCObj->width();
            // The dialog is only looked at, so it is cancelled and the launcher's result below is
            // ignored.
            d.btnCancel->click();
        });
        c.kind == 1 ? EditIPSendBlock(nullptr, i) : c.kind == 2 ? EditIPReceiveBlock(nullptr, i)
                                                                : EditIPRegisterEntry(nullptr, i);
        EXPECT_NE(shown.find("Temperatur"), std::string::npos) << c.kind << ": " << shown;
        EXPECT_TRUE(cut.empty()) << c.kind << ": " << ::testing::PrintToString(cut);
        // The width is in pixels; a wider button would take room from the caption beside it.
        EXPECT_LT(dots, 40) << c.kind;
    }
}

TEST_F(BlockDialogTest, AnInternalObjectShowsItsOwnCaption)
{
    const int i = Add("22004|2|1|0||4|0|102|0|0|0|0");
    std::string shown;
    OnDialog<TIPBlockDialog>([&](TIPBlockDialog& d) {
        shown = FromQ(d.editCObj->text());
        d.btnCancel->click();
    });
    // Cancel gives an empty string, the same result as in the refused cases above.
    EXPECT_EQ(EditIPReceiveBlock(nullptr, i), "");
    EXPECT_NE(shown, App().GetText("word", "no_selection"));
    EXPECT_NE(shown.find("Merker"), std::string::npos);
}

TEST_F(BlockDialogTest, FixedTextWithCrLfIsStoredWithItsSuffix)
{
    const int i = Add("22501|1|1|0||2|-|0");
    OnDialog<TIPBlockDialog>([](TIPBlockDialog& d) {
        // Only "AB" is typed; the line end comes from the two check boxes. The stored value is
        // 4142 for the text, then 0D for CR and 0A for LF.
        d.editFixText->setText("AB");
        d.cbCR->setChecked(true);
        d.cbLF->setChecked(true);
        d.btnOk->click();
    });
    EXPECT_EQ(EditIPSendBlock(nullptr, i), "22501|1|1|0||2|41420D0A|0|0");
}

// The hex-code picker is the wiring's code list: the code is chosen in it.
TEST_F(BlockDialogTest, HexCodeFromThePickerGoesInAtTheCursor)
{
    const int i = Add("22501|1|1|0||2|-|0");
    int pickers = 0;
    // Called twice, the second time from within the first: the block dialog's script clicks
    // btnPath, which opens the picker, and only after the picker is closed does the script go on
    // to btnOk. The picker is therefore told apart by its class.
    ui.onModal = [&](QDialog& d) {
        if (dynamic_cast<TFTxtFormat*>(&d))
            return Answer<TFTxtFormat>(d, [&](TFTxtFormat& f) {
                ++pickers;
                EXPECT_EQ(f.Mode(), 2);
                EXPECT_TRUE(f.editSel->isVisible());
                // Finds the row by the code in its third column, so the order of the list does not
                // matter.
                for (int r = 0; r < f.lvData->topLevelItemCount(); ++r)
                    if (f.lvData->topLevelItem(r)->text(2) == "13")
                        f.lvData->setCurrentItem(f.lvData->topLevelItem(r));
                EXPECT_EQ(f.Selection(), "13");
                f.btnOk->click();
            });
        return Answer<TIPBlockDialog>(d, [](TIPBlockDialog& f) {
            f.editFixText->setText("A");
            f.btnPath->click();
            f.btnOk->click();
        });
    };
    const std::string line = EditIPSendBlock(nullptr, i);
    EXPECT_EQ(pickers, 1);
    // Code 13 goes in as the four typed characters \x0D after the "A", hence the doubled
    // backslash. The expected value is built with TextToHex from that same text.
    EXPECT_EQ(line, "22501|1|1|0||2|" + TextToHex("A\\x0D") + "|0|0");
}

} // namespace
} // namespace qztest
