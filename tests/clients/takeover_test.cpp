// Design import, the take-over of other clients' looks, adding a client, and
// the shipped client design.
#include "clients/clienttest.h"

#include "forms/syncclient.h"
#include "core/ids/synclists.h"
#include "core/project/clientfields.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTreeWidget>
#include <gif_lib.h>

#include <algorithm>

using namespace qz;
using namespace qztest;

// Checks how a new client made from the design "demo" gets its looks, partly from the design and
// partly from a client already in the project. SetUp writes a client "Alt" as raw project lines
// and hooks the modal dialog, which then acts as the user: `choose` steers it, while `clients` and
// `shown` record what it offered. A test sets `choose` first, calls AddClient, then finds the
// results by key with idOfKey and by owner with linesOf. Other tests copy single looks, make file
// steps fail, or read the shipped design from disk without the fixture.
class TakeOverTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        InstallClientSyncDialog();
        addClientWithFile("Alt");
        // Only K1 gets a picture file, so a test can see it copied. The content is no decodable
        // image; just its existence is checked.
        WriteText(clientFolder("Alt") + "/ico/k1.gif", "GIF89a k1");
        k1 = add("17301|101|Alt|Icons\\K1|K1|k1.gif|image/gif");
        add("17301|102|Alt|Icons\\K2|K2|k2.gif|image/gif");
        add("17201|103|Alt|Knopf\\DIX|DIX|1|101");
        add("17202|0|103|0|0|101|0");
        add("17101|104|Alt|Texte\\DTX|DTX|1|a|b|c|d");
        add("17102|0|104|0|0|x");
        add("17401|105|Alt|Felder\\DBX|DBX|1");
        add("17402|0|105|0|0|7");
        add("17101|106|Alt|Texte\\DT5|DT5|1|a|b|c|d");
        // The client settings begin at field 15, with backslashes between their parts. Alt's part
        // 5 is 101, the ID of K1; in field 16, the slot of the next client, part 5 is 0.
        menu = add("12001|107|M|0|0|0|0|0|0|0|0|0|0|0|1\\a\\b\\0\\101\\0\\\\\\0\\0\\0|"
                   "0\\\\\\0\\0\\0\\\\\\0\\0\\0");
        // Lifts the ID counter above the hand-written IDs, so that new objects cannot collide with
        // them.
        Project().LastID = 1000;
        // The client count is read before the selection changes and the list after it, so `shown`
        // holds the looks of the chosen client. A negative `choose` cancels; any other dialog is
        // answered with 0.
        ui.onModal = [this](QDialog& d) {
            auto* f = dynamic_cast<TFClientSync*>(&d);
            if (!f)
                return 0;
            clients = f->cbClients->count();
            if (choose >= 0)
                f->cbClients->setCurrentIndex(choose);
            shown.clear();
            for (int i = 0; i < f->lvItems->topLevelItemCount(); ++i)
                shown.push_back(f->lvItems->topLevelItem(i)->text(1).toStdString());
            if (choose >= 0) {
                f->btnImport->click();
            } else {
                f->btnCancel->click();
            }
            return f->Result;
        };
    }
    int idOfKey(int type, const std::string& client, const std::string& key) const
    {
        const auto& p = Project();
        for (int i = 1; i < p.LineCount(); ++i) {
            TQz2Line l(p.Lines[size_t(i)]);
            if (p.IDIndex.GetType(i) == type && l.GetStr(3) == client && l.GetStr(5) == key)
                return l.GetIntDef(2, 0);
        }
        return -1;
    }
    // Here field 3 is the owning look's ID rather than a client name. The lines come back whole
    // and in project order, so tests can compare them literally.
    std::vector<std::string> linesOf(int type, int owner) const
    {
        std::vector<std::string> out;
        const auto& p = Project();
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == type && p.IDIndex.GetField3(i) == owner)
                out.push_back(p.Lines[size_t(i)]);
        return out;
    }
    // `choose` is an index into the dialog's client box. Its default 0 takes over from the first
    // client offered.
    int k1 = 0, menu = 0, choose = 0, clients = 0;
    std::vector<std::string> shown;
};

TEST_F(TakeOverTest, DesignImportBuildsLooksFontsAndDefaults)
{
    // Cancelling the dialog leaves Demo with only what the design itself brings.
    choose = -1;
    ASSERT_EQ(Project().AddClient(nullptr, "demo"), 0);
    const std::string c = "Demo";
    const int k2 = idOfKey(17301, c, "K2"), def = idOfKey(17301, c, "DEF"), later = idOfKey(17301, c, "LATER");
    ASSERT_GT(k2, 0);
    ASSERT_GT(def, 0);
    ASSERT_GT(later, 0);
    const int dt5 = idOfKey(17101, c, "DT5"), dt6 = idOfKey(17101, c, "DT6");
    EXPECT_EQ(linesOf(17102, dt5), (std::vector<std::string>{"17102|0|" + std::to_string(dt5) + "|0|0|Aus"}))
        << "a condition before its look is not imported";
    EXPECT_TRUE(linesOf(17102, dt6).empty()) << "field 5 other than 1: no conditions";
    const int di7 = idOfKey(17201, c, "DI7");
    EXPECT_EQ(TQz2Line(Project().GetLine(Project().IDIndex.FindID(di7))).GetStr(7), "0")
        << "default icon defined later in the file";
    // The condition's icon reference has become the project ID of K2, whereas the default icon
    // above stayed 0 because its icon follows later.
    EXPECT_EQ(linesOf(17202, di7),
              (std::vector<std::string>{"17202|0|" + std::to_string(di7) + "|0|1|" + std::to_string(k2) + "|0"}));
    const int db8 = idOfKey(17401, c, "DB8");
    EXPECT_EQ(linesOf(17402, db8), (std::vector<std::string>{"17402|0|" + std::to_string(db8) + "|0|0|255"}));

    // Fonts: the default is the design's number 2; a system font whose font
    // number matches nothing gets 0.
    std::vector<std::string> fonts, sysFonts;
    std::string firstSet, generalLine, furtherLine, fontLine;
    for (const auto& l : Project().Lines) {
        TQz2Line x(l);
        // Alt's lines share these types, so only lines naming Demo in field 3 may count.
        if (x.GetStr(3) != c)
            continue;
        switch (x.GetIntDef(1, 0)) {
        case 17501: fonts.push_back(l); break;
        case 17502: sysFonts.push_back(x.GetStr(6)); break;
        case 17302: firstSet = l; break;
        case 17304: generalLine = l; break;
        case 17308: furtherLine = l; break;
        case 17503: fontLine = l; break;
        default: break;
        }
    }
    // Must stop the test on failure, since fonts[1] is read next.
    ASSERT_EQ(fonts.size(), 2u);
    const std::string font2 = TQz2Line(fonts[1]).GetStr(2);
    EXPECT_EQ(TQz2Line(fonts[1]).GetStr(7), "1") << "flag";
    EXPECT_EQ(TQz2Line(fonts[1]).GetStr(11), "2");
    // The first system font resolves to the project ID of the design's second font; the second one
    // finds no match.
    EXPECT_EQ(sysFonts, (std::vector<std::string>{font2, "0"}));
    EXPECT_EQ(fontLine, "17503|0|Demo|" + font2);
    EXPECT_EQ(firstSet, "17302|0|Demo|" + std::to_string(def) + "|" + std::to_string(k2) + "|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(generalLine, "17304|0|Demo|" + std::to_string(k2));
    EXPECT_EQ(furtherLine, "17308|0|Demo|0");
    EXPECT_EQ(count(17303, c), 1);
    EXPECT_EQ(ui.CountCalls("modal"), 1);
    // The three are K2, DEF and LATER. Alt's K1 would make it four.
    EXPECT_EQ(count(17301, c), 3) << "cancel takes over nothing";
    // Client folder with the design's copies.
    EXPECT_TRUE(FileExists(clientFolder(c) + "/client.qzc"));
    EXPECT_TRUE(FolderExists(clientFolder(c) + "/visubg"));
}

TEST_F(TakeOverTest, TakesOverLooksWhoseKeysTheDesignLacks)
{
    auto& p = Project();
    ASSERT_EQ(p.AddClient(nullptr, "demo"), 0);
    ASSERT_EQ(ui.CountCalls("modal"), 1);
    EXPECT_EQ(clients, 1);
    // Makes the comparison independent of the order in the dialog's list.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Felder\\DBX", "Icons\\K1", "Knopf\\DIX", "Texte\\DTX"}))
        << "K2 and DT5 come with the design";
    const std::string c = "Demo";
    const int newK1 = idOfKey(17301, c, "K1");
    ASSERT_GT(newK1, 0);
    EXPECT_TRUE(FileExists(clientFolder(c) + "/ico/k1.gif")) << "the picture goes along";
    // Alt's DIX names icon 101. The copy must name Demo's K1 instead, or it would still point at
    // the other client's icon.
    const int dix = idOfKey(17201, c, "DIX");
    EXPECT_EQ(TQz2Line(p.GetLine(p.IDIndex.FindID(dix))).GetStr(7), std::to_string(newK1))
        << "the default icon names the copy taken over in the same run";
    EXPECT_EQ(linesOf(17202, dix), (std::vector<std::string>{"17202|0|" + std::to_string(dix) + "|0|0|"
                                                             + std::to_string(newK1) + "|0"}));
    EXPECT_EQ(linesOf(17102, idOfKey(17101, c, "DTX")).size(), 1u);
    EXPECT_EQ(linesOf(17402, idOfKey(17401, c, "DBX")).size(), 1u);
    // The three are DT5 and DT6 from the design and DTX from Alt.
    EXPECT_EQ(count(17101, c), 3) << "DT5 once, from the design";
    EXPECT_EQ(count(17301, "Alt"), 2) << "the other client is untouched";
    // The second client's settings of the menu item were converted after the take-over.
    TQz2Line r(TQz2Line(p.GetLine(menu)).GetStr(16), '\\');
    EXPECT_EQ(r.GetStr(5), std::to_string(newK1));
    // Refusals.
    EXPECT_EQ(p.AddClient(nullptr, "demo"), 2) << "the design's name is already a client";
    // A path leading out of the designs folder gets the same answer as a design that does not
    // exist.
    EXPECT_EQ(p.AddClient(nullptr, "../demo"), 3);
    EXPECT_EQ(p.AddClient(nullptr, "none"), 3);
    EXPECT_EQ(p.ClientCount(), 2);
}

TEST_F(TakeOverTest, SecondOfTwoClientsAndNothingToOffer)
{
    auto& p = Project();
    addClientWithFile("Neben");
    add("17301|120|Neben|Icons\\N|NK|n.gif|x");
    choose = 1;
    ASSERT_EQ(p.AddClient(nullptr, "demo"), 0);
    // The project has three clients by now, but only two are offered.
    EXPECT_EQ(clients, 2);
    EXPECT_EQ(shown, (std::vector<std::string>{"Icons\\N"}));
    EXPECT_GT(idOfKey(17301, "Demo", "NK"), 0);
    EXPECT_EQ(idOfKey(17301, "Demo", "K1"), -1) << "only the chosen client's looks";

    // A client whose looks' keys all come with the design: no dialog.
    TQz2ClientSync imported;
    // These are the keys of all looks in Alt and Neben, so neither has anything left to offer. The
    // modal count stays at the 1 from AddClient.
    for (const char* key : {"K1", "K2", "DIX", "DTX", "DBX", "DT5", "NK"})
        imported.Add(1, 0, key);
    p.ShowClientSync(nullptr, imported, "Demo");
    EXPECT_EQ(ui.CountCalls("modal"), 1);
}

TEST_F(TakeOverTest, CopyWithKeyCheck)
{
    auto& p = Project();
    addClientWithFile("Ziel");
    add("17301|130|Ziel|Icons\\K1|K1|z.gif|x");
    const int before = p.LineCount();
    // Ziel already has the key K1, so the last argument decides: 1 skips silently, 2 skips with a
    // message, 0 copies without looking at the key.
    p.CopyIconToClient(k1, "Ziel", 1);
    EXPECT_EQ(p.LineCount(), before);
    EXPECT_EQ(messages(), 0);
    p.CopyIconToClient(k1, "Ziel", 2);
    EXPECT_EQ(messages(), 1);
    p.CopyIconToClient(k1, "Ziel", 0);
    // One line more after all three calls also proves that the call with 2 added nothing.
    EXPECT_EQ(p.LineCount(), before + 1);
    EXPECT_TRUE(p.Modified);
}

// --- The shipped design -------------------------------------------------------------

TEST(ShippedDesign, CompleteWithDecodablePictures)
{
    const std::string folder = std::string(QZ_SOURCE_DIR) + "/dist/designs/standard/";
    std::vector<TDesignRecord> records;
    ASSERT_TRUE(ReadDesignRecords(folder + "client.qzc", records));
    EXPECT_EQ(ReadText(folder + "client.qzc").substr(0, 9), "!QZCLIENT");
    // Guards the access to records[0] and records[1] below.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].record, 0);
    EXPECT_EQ(records[0].Get(2), "1.1");
    EXPECT_EQ(records[1].record, 1);
    std::vector<std::string> pictures(std::begin(kTimerPictures), std::end(kTimerPictures));
    std::vector<std::string> framePictures;
    // Field 5 sorts the pictures: "image/png" goes to the frames, anything else must pass as a GIF
    // together with the timer pictures.
    for (const auto& r : records)
        if (r.record == 101 || r.record == 100)
            (r.Get(5) == "image/png" ? framePictures : pictures).push_back(r.Get(4));
    for (const auto& r : records) {
        if (r.record == 600) {
            EXPECT_TRUE(FileExists(folder + "files/" + r.Get(2))) << r.Get(2);
        }
    }
    // The frames, separators and buttons of the pages: PNG at their own sizes.
    EXPECT_GT(framePictures.size(), 100u);
    for (const auto& name : framePictures) {
        const QImage image(QString::fromStdString(folder + "ico/" + name), "PNG");
        EXPECT_FALSE(image.isNull()) << name;
    }
    // The icons: GIF, 32 pixels.
    for (const auto& name : pictures) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName((folder + "ico/" + name).c_str(), &error);
        ASSERT_NE(gif, nullptr) << name;
        // Opening reads only the file's header; the slurp decodes the images, and ImageCount is
        // complete only after it.
        EXPECT_EQ(DGifSlurp(gif), GIF_OK) << name;
        EXPECT_EQ(gif->SWidth, 32);
        EXPECT_EQ(gif->ImageCount, 1);
        DGifCloseFile(gif, &error);
    }
}

namespace {
// The hook gets just an operation and a path, so the part to fail reaches it through this global.
std::string g_failPart;
// False makes the step fail. An empty g_failPart is found in every path, so it must be set before
// the first file step.
bool failPart(std::string_view, const std::string& path) { return path.find(g_failPart) == std::string::npos; }
} // namespace

// A failed folder or copy is told, and the project stays as it was: no
// client line, no new ID, no folder left behind.
TEST_F(TakeOverTest, AddClientTellsAFailedStepAndChangesNothing)
{
    auto& p = Project();
    // Copies, not references, because they are compared after each failed attempt.
    const std::vector<std::string> lines = p.Lines, clientLines = p.ClientLines;
    const int lastId = p.LastID;
    SetFileFaultHook(failPart);
    for (const char* part : {"Demo/ico", "Demo/visubg", "Demo/client.qzc"}) {
        g_failPart = part;
        const size_t before = ui.calls.size();
        EXPECT_EQ(p.AddClient(nullptr, "demo"), 4) << part;
        // Exactly one call to the user interface means the message came and the take-over dialog
        // did not. It also guards the back() below.
        ASSERT_EQ(ui.calls.size(), before + 1) << part;
        EXPECT_NE(ui.calls.back().text.find(part), std::string::npos) << ui.calls.back().text;
        EXPECT_EQ(p.Lines, lines) << part;
        EXPECT_EQ(p.ClientLines, clientLines) << part;
        EXPECT_EQ(p.LastID, lastId) << part;
        EXPECT_FALSE(FolderExists(clientFolder("Demo"))) << part;
    }
    // The hook outlives the test object, so it must be removed. The import that follows succeeds
    // only if the failed rounds left nothing in its way.
    SetFileFaultHook(nullptr);
    choose = -1;
    EXPECT_EQ(p.AddClient(nullptr, "demo"), 0);
    EXPECT_TRUE(FileExists(clientFolder("Demo") + "/client.qzc"));
}

// A copied look's conditions: each numbered condition's copy is an object
// of its own, an unnumbered one stays unnumbered.
TEST_F(TakeOverTest, CopiedConditionsGetTheirOwnIds)
{
    auto& p = Project();
    addClientWithFile("Neben");
    const int look = add("17101|130|Alt|Texte\\N|NN|1|a|b|c|d");
    // One condition has its own ID 131, the other has 0, which stands for unnumbered.
    add("17102|131|130|0|0|x");
    add("17102|0|130|0|1|y");
    p.CopyDynTextToClient(look, "Neben", 0);
    const int copy = idOfKey(17101, "Neben", "NN");
    ASSERT_GT(copy, 0);
    const auto conds = linesOf(17102, copy);
    ASSERT_EQ(conds.size(), 2u);
    const int first = TQz2Line(conds[0]).GetIntDef(2, 0);
    EXPECT_GT(first, 131);
    // Both IDs must lead to different lines: the original keeps 131 and the copy is found under
    // its new ID.
    EXPECT_NE(p.IDIndex.FindID(first), p.IDIndex.FindID(131));
    // The default -1 keeps an unreadable field from passing as 0.
    EXPECT_EQ(TQz2Line(conds[1]).GetIntDef(2, -1), 0);
    EXPECT_EQ(linesOf(17102, 130).size(), 2u) << "the originals stay";

    // The client slot of a use goes by the last line with the ID.
    add("17201|140|Alt|Knopf\\A|A|1|0");
    add("17201|140|Neben|Knopf\\B|B|1|0");
    EXPECT_EQ(p.GetObjectClientSlot(140, 3, {17201}), p.ClientSlotOfName("Neben"));
}
