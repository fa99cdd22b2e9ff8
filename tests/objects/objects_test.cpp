// The communication objects editor, its picker nesting, the search dialog,
// the bus-tool import of our fixtures and the CSV round trip.
#include "objects/objectstest.h"

#include "forms/treehelpers.h"
#include "editors/objects/formets.h"
#include "editors/objects/formkobjekte.h"
#include "editors/objects/formsuchen.h"
#include "editors/objects/objectslauncher.h"
#include "editors/objects/objectsmodel.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QCheckBox>
#include <cstdio>
#include <unistd.h>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qz;

// Works the objects window, the search and the imports against a real project and compares stored
// lines field by field. The editor tests call the window's methods directly and use the modal hook
// only for nesting. The import tests parse a table, run the import on a list of file lines and
// then run it again, since a repeated import must find existing objects by address and add none.
// New ids follow from LastID, so tests that expect a certain id set it before anything is created.
class ObjectsEditorTest : public qztest::ObjectsTest {};

TEST_F(ObjectsEditorTest, NewObjectThenAddressAndFormatChangesAreStored)
{
    TQz2Project& p = Project();
    // The next object gets LastID + 1, hence id 7 and the names OBJ7 below.
    p.LastID = 6;
    TFKObjekt f;
    // The last three arguments are the object to select, the line type and the format filter; -1
    // sets no limit.
    f.Setup(false, 0, 11002, -1);
    f.tbNewClick();
    EXPECT_EQ(lineOfId(7), "11002|7|?|0|0|0|1|0||OBJ7|OBJ7|||1||0|0|0|1|0|0");
    // Selecting first lets the typed text replace the "?" of the new object.
    f.editCaption->selectAll();
    QTest::keyClicks(f.editCaption, "Lampe");
    f.editGrpAdr->setFocus();
    QTest::keyClicks(f.editGrpAdr, "1 2.3"); // separators become '/'
    f.cbFormat->setCurrentIndex(5);
    // Changing the format also resets the range: the upper limit in field 7 goes from 1 to 65535.
    EXPECT_EQ(lineOfId(7), "11002|7|Lampe|5|0|0|65535|0||OBJ7|OBJ7|||1|1/2/3|0|0|0|1|0|0");
    EXPECT_EQ(f.tvData->currentItem()->text(0), "Lampe, 1/2/3");
    f.cbRem->setChecked(true);
    // Field 21 is 0 until Rem is first switched on and then gets a number, which must survive
    // switching off and on again.
    const int uid = TQz2Line(lineOfId(7)).GetIntDef(21, 0);
    EXPECT_GT(uid, 0);
    f.cbRem->setChecked(false);
    f.cbRem->setChecked(true);
    EXPECT_EQ(TQz2Line(lineOfId(7)).GetIntDef(21, 0), uid);
}

TEST_F(ObjectsEditorTest, CopyPasteAndDeleteRefusedWhileUsed)
{
    TQz2Project& p = Project();
    // Well above the ids added below, so that a pasted copy cannot collide with them.
    p.LastID = 100;
    add("11002|1|Haus\\Lampe|0|0|0|1|0||OBJ1|OBJ1|||1|1/1/1|0|0|0|1|0|0");
    add("11002|2|Haus\\Schalter|0|0|0|1|0||OBJ2|OBJ2|||1|1/1/2|0|0|0|1|0|0");
    // A type 0 command with object 1 in field 5 makes object 1 a used one; object 2 stays unused.
    p.AddCommand("14011|50|1|0|1|4||1", false);
    p.UpdateAllRefs();
    TFKObjekt f;
    f.Setup(false, 2, -1, -1);
    ASSERT_EQ(f.GetSelectedId(), 2);
    f.Copy();
    // The paste target is the folder, so it is taken from the selected object before the selection
    // moves.
    QTreeWidgetItem* folder = f.tvData->currentItem()->parent();
    f.tvData->setCurrentItem(folder);
    ASSERT_TRUE(f.CanPaste());
    EXPECT_TRUE(f.Paste());
    int copies = 0;
    // The copy has an id of its own, so it is found by caption and address, the parts it shares
    // with the original.
    for (const std::string& l : p.Lines)
        if (StartsWith(l, "11002|") && l.find("Schalter") != std::string::npos && l.find("1/1/2") != std::string::npos)
            ++copies;
    EXPECT_EQ(copies, 2);

    // The used object stays.
    ui.messageAnswers = {MsgResult::Yes, MsgResult::Yes};
    SelectNodeByID(f.tvData, 1);
    EXPECT_FALSE(f.DeleteNode(f.tvData->currentItem(), true));
    EXPECT_FALSE(lineOfId(1).empty());
    SelectNodeByID(f.tvData, 2);
    EXPECT_TRUE(f.DeleteNode(f.tvData->currentItem(), true));
    EXPECT_TRUE(lineOfId(2).empty());
}

TEST_F(ObjectsEditorTest, PickerFilterAndReadOnlyNesting)
{
    add("11002|1|A|0|0|0|1|0||||||1|1/1/1|0|0|0|1|0|0");
    add("11002|2|B|10|||||||||||1|1/1/2|0|0|0|1|0|0");
    add("11001|3|Intern|0|0|0|1|0||||||1|100/1|0|0|0|0|0|0");
    {
        TFKObjekt f;
        f.Setup(false, 1, -1, 10);
        EXPECT_FALSE(f.tbOk->isEnabled()) << "format 0 under filter 10";
        SelectNodeByID(f.tvData, 2);
        EXPECT_TRUE(f.tbOk->isEnabled());
        f.tbOkClick();
        EXPECT_TRUE(f.Chosen());
        EXPECT_EQ(f.GetSelectedId(), 2);
    }
    {
        // An internal object asked for as a bus object: bus page, nothing selected.
        TFKObjekt f;
        f.Setup(false, 3, 11002, -1);
        EXPECT_EQ(f.Page(), 1);
        EXPECT_LE(f.GetSelectedId(), 0);
    }
    std::vector<bool> readOnly;
    int third = -1;
    // The hook runs again for a window opened inside it. The first window is writable and opens a
    // second one, which is read-only and asks for a third. That call returns 0 without reaching
    // the hook, which is why readOnly ends with two entries. Then the second window and after it
    // the first select object 1 and accept.
    ui.onModal = [&](QDialog& d) {
        auto& f = static_cast<TFKObjekt&>(d);
        readOnly.push_back(f.ReadOnly());
        if (OpenObjectWindows() == 1)
            RunObjectsEditor(nullptr, true, 1, -1, -1, false);
        else
            third = RunObjectsEditor(nullptr, true, 1, -1, -1, false);
        SelectNodeByID(f.tvData, 1);
        f.tbOkClick();
        return 1;
    };
    EXPECT_EQ(RunObjectsEditor(nullptr, true, 0, -1, 11002, false), 1);
    EXPECT_EQ(readOnly, (std::vector<bool>{false, true}));
    EXPECT_EQ(third, 0) << "a third window is refused";
    // The count of open windows must fall back to 0, or later tests would start with a nested
    // window.
    EXPECT_EQ(OpenObjectWindows(), 0);
}

TEST_F(ObjectsEditorTest, SearchByCaptionPathAndWords)
{
    // "Lamp" is the object's own name in 1 and 3 but only the folder's in 2, and "Lamp 10"
    // contains "Lamp 1" without matching it as whole words.
    add("11002|1|Flur\\Lamp 1|0|0|0|1|0||||||1|1/1/1|0|0|0|1|0|0");
    add("11002|2|Lamp\\Switch|0|0|0|1|0||||||1|1/1/2|0|0|0|1|0|0");
    add("11002|3|Flur\\Lamp 10|0|0|0|1|0||||||1|1/1/3|0|0|0|1|0|0");
    struct Case {
        std::string text;
        bool path, words;
        int field;
        std::vector<int> ids;
    };
    // With the path box on, a caption hit must lie in the object's own name, so "Lamp" drops
    // object 2; off, the folders count as well. Letter case plays no part: "lamp 1" finds "Lamp
    // 1".
    const Case cases[] = {
        {"Lamp", true, false, 0, {1, 3}},
        {"Lamp", false, false, 0, {1, 2, 3}},
        {"lamp 1", true, true, 0, {1}},
        {"1/1/2", true, false, 1, {2}},
        {"nichts", false, false, 0, {}},
    };
    for (const Case& c : cases) {
        TFSuchen f;
        // The field numbers 3 and 15 are the caption and the group address within an 11002 line,
        // in the order of the two names before them.
        f.Setup(11002, 3, {"caption", "grpadr"}, {3, 15});
        f.cbSearchIn->setCurrentIndex(c.field);
        EXPECT_EQ(f.cbPath->isEnabled(), c.field == 0);
        f.cbPath->setChecked(c.path);
        f.cbWords->setChecked(c.words);
        f.editSearch->setText(QString::fromLatin1(c.text.c_str()));
        f.RunSearch();
        std::vector<int> ids;
        for (int i = 0; i < f.lvSearch->topLevelItemCount(); ++i)
            ids.push_back(f.lvSearch->topLevelItem(i)->text(3).toInt());
        EXPECT_EQ(ids, c.ids) << c.text;
        f.btnGotoClick();
        // Without a hit there is no row to go to, so nothing counts as chosen.
        EXPECT_EQ(f.Chosen(), !c.ids.empty());
    }
}

class ImportTest : public qztest::ObjectsTest {
protected:
    std::vector<std::string> fixture(const char* name)
    {
        auto lines = ReadCp1252Lines(std::string(QZ_TEST_DIR) + "/fixtures/" + name);
        EXPECT_TRUE(lines);
        // An unreadable fixture has already failed the test; the empty list just avoids
        // dereferencing an empty optional.
        return lines ? *lines : std::vector<std::string>{};
    }
    static std::vector<std::string> objectLines()
    {
        std::vector<std::string> out;
        for (const std::string& l : Project().Lines)
            if (StartsWith(l, "1100"))
                out.push_back(l);
        return out;
    }
};

TEST_F(ImportTest, GroupAddressPrintoutGivesTheExpectedLines)
{
    const auto langs = ParseImportTable(*ReadCp1252Lines(RealPath("dat\\import.txt")));
    ASSERT_EQ(langs.size(), 2u);
    const std::vector<std::string> file = fixture("printout.txt");
    TImportCounts c = ImportGroupList(Project(), langs[0], file, {true, false, false});
    EXPECT_EQ(c.created, 3);
    EXPECT_EQ(c.centrals, 1);
    EXPECT_EQ(c.skipped, 1) << "the repeated address 1/2/3";
    // The literals are split after \xFC because a hex escape takes in every hex digit that
    // follows: "\xFCche" would read the c as part of the number. The last line links object 1 to
    // object 2.
    const std::vector<std::string> expected{
        "11002|1|HG 01/Erdgescho\xDF\\MG 2/K\xFC" "che\\Licht K\xFC" "che|0|0|0|1|0||COBJ1|COBJ1|Licht K\xFC" "che||0|1/2/3|0|0|0|1|0|0",
        "11002|2|HG 01/Erdgescho\xDF\\MG 2/K\xFC" "che\\Dimmer K\xFC" "che|0|0|0|1|0||COBJ2|COBJ2|Dimmer K\xFC" "che||0|1/2/4|0|0|0|1|0|0",
        "11002|3|HG 12/Obergescho\xDF\\Temperatur Bad|7|0|-671088.64|670760.96|0||COBJ3|COBJ3|Temperatur Bad||0|12/0/1|0|0|0|1|0|0",
        "11004|0|1|2",
    };
    EXPECT_EQ(objectLines(), expected);

    // A second run adds nothing; with the empty groups the unknown type comes in, cleaned.
    c = ImportGroupList(Project(), langs[0], file, {true, false, true});
    EXPECT_EQ(c.created, 0);
    EXPECT_EQ(c.centrals, 0);
    EXPECT_EQ(c.synced, 4) << "1/2/3 is named by two groups, each syncs it";
    EXPECT_EQ(objectLines(), expected);
    // Only the second flag is on now, and it lets in address 1/2/5, which the runs before left
    // out.
    c = ImportGroupList(Project(), langs[0], file, {false, true, false});
    EXPECT_EQ(c.created, 1);
    EXPECT_EQ(objectLines().back(),
              "11002|4|HG 01/Erdgescho\xDF\\MG 2/K\xFC" "che\\Rollladen  S\xFC" "d  x|0|0|0|1|0||COBJ4|COBJ4|Rollladen S\xFC" "dx||0|1/2/5|0|0|0|0|0|0");
}

TEST_F(ImportTest, OpcExportGivesTheExpectedLines)
{
    const auto types = ParseOpcTable(*ReadCp1252Lines(RealPath("dat\\importopc.txt")));
    const std::vector<std::string> file = fixture("export.esf");
    TImportCounts c = ImportOpc(Project(), types, file, false);
    EXPECT_EQ(c.created, 4);
    EXPECT_EQ(c.skipped, 2);
    // Address 1/3 has two parts and is stored that way; it is not filled up to three.
    const std::vector<std::string> expected{
        "11002|1|01 Erdgescho\xDF\\2 K\xFC" "che\\Licht K\xFC" "che|0|0|0|1|0||COBJ1|COBJ1|Licht K\xFC" "che||0|1/2/3|0|0|0|1|0|0",
        "11002|2|01 Erdgescho\xDF\\Heizung|7|0|-671088.64|670760.96|0||COBJ2|COBJ2|Heizung||0|1/3|0|0|0|1|0|0",
        "11002|3|Einzeln|2|0|0|255|0||COBJ3|COBJ3|Einzeln||0|1/4/1|0|0|0|1|0|0",
        "11002|4|01 Haus\\5 Etage\\Unbekannt|0|0|0|1|0||COBJ4|COBJ4|Unbekannt||0|1/5/1|0|0|0|1|0|0",
    };
    EXPECT_EQ(objectLines(), expected);
    // With the last argument false, addresses already in the project are left alone.
    c = ImportOpc(Project(), types, file, false);
    EXPECT_EQ(c.created, 0);
    EXPECT_EQ(objectLines(), expected);
}

TEST_F(ImportTest, DialogReportsMissingTablesAndNeedsALanguage)
{
    qztest::TempFolder empty;
    // The program folder is global and the window looks for its tables there, so it is set back
    // before the second window is made.
    SetProgramFolder(empty.path() + "/");
    TFImport f;
    f.SetupTextImport();
    EXPECT_FALSE(f.btnOk->isEnabled());
    EXPECT_EQ(messages(), 2) << "both table files are missing";
    SetProgramFolder(QZ_APP_DIR "/");
    TFImport g;
    g.SetupTextImport();
    EXPECT_TRUE(g.btnOk->isEnabled());
    g.btnOkClick();
    EXPECT_EQ(lastMessage(), App().GetText("etsimport", "msg_nofile"));
}

// The bar moves with every line of the file, also in a file of a few lines.
TEST_F(ImportTest, ProgressBarMovesWithEveryLine)
{
    SetProgramFolder(QZ_APP_DIR "/");
    for (int mode : {1, 2}) {
        const char* name = mode == 1 ? "printout.txt" : "export.esf";
        const size_t lines = fixture(name).size();
        // With two lines or fewer the check at the end would hold even if the bar stood still.
        ASSERT_GT(lines, 3u) << name;
        TFImport d;
        mode == 1 ? d.SetupTextImport() : d.SetupOpcImport();
        d.show();
        auto* bar = d.findChild<QProgressBar*>("pgBar");
        ASSERT_NE(bar, nullptr);
        std::vector<int> shown;
        // valueChanged fires only when the value differs from the last one, so two steps may be
        // absent from the list: a file of 10 lines needs at least 8 changes.
        QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { shown.push_back(v); });
        d.editFile->setText(ToQ(std::string(QZ_TEST_DIR) + "/fixtures/" + name));
        d.btnOkClick();
        EXPECT_GE(shown.size() + 2, lines) << name;
    }
}

TEST_F(ImportTest, CsvExportEditSyncRoundTrip)
{
    TQz2Project& p = Project();
    // The object created from the CSV row further down therefore becomes 11.
    p.LastID = 10;
    const int i1 = add("11002|1|Haus\\Licht; hinten|0|0|0|1|0||OBJ1|OBJ1|||1|1/1/1|1|0|0|1|0|0");
    const int i2 = add("11002|2|Haus\\Heizung|7|0|-10|40|0.5||OBJ2|OBJ2|||1|1/1/2|0|1|0|1|1|5");
    add("11001|3|Intern|0|0|0|1|0||OBJ3|OBJ3|||1|100/1|0|0|0|0|0|0");
    const int i4 = add("11002|4|Alt|0|0|0|1|0||COBJ4|COBJ4|Alt||0|1/1/4|0|0|0|1"); // 19 fields, an old import
    const std::vector<std::string> before = p.Lines;
    std::vector<std::string> rows{CsvHeaderQuoted()};
    for (const std::string& l : before)
        if (!l.empty())
            rows.push_back(BuildCsvRow(l));
    EXPECT_EQ(SplitCsvRow(rows[1]).size(), 14u) << "the ';' inside the text stays in it";

    TCsvSyncCounts c = SyncObjectsCsv(p, rows, 11002, true, true);
    ASSERT_TRUE(c.headerOk);
    EXPECT_EQ(c.updated, 1) << "only the short line is completed";
    EXPECT_EQ(p.Lines[size_t(i1)], before[size_t(i1)]);
    EXPECT_EQ(p.Lines[size_t(i2)], before[size_t(i2)]);
    // The short line had 19 fields; two zeros bring it to 21.
    EXPECT_EQ(p.Lines[size_t(i4)], "11002|4|Alt|0|0|0|1|0||COBJ4|COBJ4|Alt||0|1/1/4|0|0|0|1|0|0");

    // Edited in a spreadsheet: a new object, a caption with bad characters, Rem on.
    rows[2] = "\"2\";\"Haus\\Heiz|ung 'neu'\";\"5\";\"0\";\"-10\";\"40\";\"0.5\";\"\";\"1/1/2\";0;1;0;1;0";
    // Id 0 asks for a new object. The next two rows are the skipped ones: 999 is no object of the
    // project, and the last has too few columns.
    rows.push_back("0;\"Neu;mit Semikolon\";1;\"0\";\"0\";\"3\";\"0\";\"\";\"2/2/2\";1;0;0;1;1");
    rows.push_back("\"999\";\"x\";0;\"0\";\"0\";\"1\";\"0\";\"\";\"1/1/9\";0;0;0;1;0");
    rows.push_back("kaputt;zu;wenig");
    // Taken before the sync, because the new row has Rem on and must get the next number after it.
    const int uid = p.LastUID;
    c = SyncObjectsCsv(p, rows, 11002, true, true);
    EXPECT_EQ(c.created, 1);
    EXPECT_EQ(c.updated, 1);
    EXPECT_EQ(c.skipped, 2);
    // The bar and the single quotes are dropped from the caption. The format stands in quotes in
    // this row and is stored as 0, while the bare 1 of the new row is stored as 1. Rem is off in
    // the row, so fields 20 and 21 go from 1 and 5 to 0.
    EXPECT_EQ(p.Lines[size_t(i2)], "11002|2|Haus\\Heizung neu|0|0|-10|40|0.5||OBJ2|OBJ2|||1|1/1/2|0|1|0|1|0|0");
    EXPECT_EQ(p.Lines.back(),
              "11002|11|Neu;mit Semikolon|1|0|0|3|0||COBJ11|COBJ11|||0|2/2/2|1|0|0|1|1|" + std::to_string(uid + 1));

    // A header that is not recognised is reported through headerOk; the names are accepted with or
    // without quotes.
    EXPECT_FALSE(SyncObjectsCsv(p, {"ID,Text"}, 11002, true, true).headerOk);
    EXPECT_TRUE(SyncObjectsCsv(p, {kCsvHeaderBare}, 11002, true, true).headerOk);
}

TEST_F(ImportTest, AnExistingObjectNamedByTwoGroupsIsSyncedAndLinkedForEach)
{
    const auto langs = ParseImportTable(*ReadCp1252Lines(RealPath("dat\\import.txt")));
    add("11002|1|Alt\\Licht|5|0|0|1|0||OBJ1|OBJ1|||1|1/2/3|0|0|0|1|0|0");
    add("11002|2|Alt\\Ziel A|0|0|0|1|0||OBJ2|OBJ2|||1|1/2/7|0|0|0|1|0|0");
    add("11002|3|Alt\\Ziel B|0|0|0|1|0||OBJ3|OBJ3|||1|1/2/8|0|0|0|1|0|0");
    Project().LastID = 3;
    // Both groups have address 1/2/3, but their devices add a different second address: 1/2/7 is
    // object 2 and 1/2/8 is object 3.
    const std::vector<std::string> file{
        "Hauptgruppe;Haus;1",
        "Gruppenadresse;Licht;1/2/3",
        ";1.1.1;Schaltaktor;EIS 1;1/2/3 1/2/7",
        "Gruppenadresse;Licht auch;1/2/3",
        ";1.1.2;Schaltaktor;EIS 1;1/2/3 1/2/8",
    };
    const TImportCounts c = ImportGroupList(Project(), langs[0], file, {true, false, true});
    EXPECT_EQ(c.created, 0);
    EXPECT_EQ(c.synced, 2);
    EXPECT_EQ(c.centrals, 2) << "the second group's further address links as well";
    // The sync takes the format from EIS 1, so 5 becomes 0, while the caption in the project stays
    // and does not become "Licht" or "Licht auch".
    EXPECT_EQ(lineOfId(1), "11002|1|Alt\\Licht|0|0|0|1|0||OBJ1|OBJ1|||1|1/2/3|0|0|0|1|0|0");
    std::vector<std::string> centrals;
    for (const std::string& l : Project().Lines)
        if (StartsWith(l, "11004"))
            centrals.push_back(l);
    EXPECT_EQ(centrals, (std::vector<std::string>{"11004|0|1|2", "11004|0|1|3"}));
}

TEST_F(ImportTest, CsvExportThenSyncOfTheUnchangedFileReportsNothing)
{
    add("11002|1|Haus\\Licht|0|0|0|1|0||OBJ1|OBJ1|||1|1/1/1|1|0|0|1|0|0");
    add("11002|2|Haus\\Heizung|7|0|-10|40|0.5||OBJ2|OBJ2|||1|1/1/2|0|1|0|1|1|5");
    // Object 3 has a comma inside field 9, which must come through the file unchanged.
    add("11002|3|Keller\\Pumpe|1|1|0|1|0|0,1|OBJ3|OBJ3|||1|2/0/1|0|0|1|1|0|0");
    const std::vector<std::string> before = Project().Lines;
    const std::string file = tmp / "objekte.csv";
    TFKObjekt f;
    f.Setup(false, 1, 11002, -1);
    // This answers the file dialog of the export; the sync asks again and needs its own entry.
    ui.fileAnswers.push_back(file);
    f.CsvExport();
    const std::string text = *ReadFile(file);
    EXPECT_TRUE(EndsWith(text, "\r\n"));
    EXPECT_FALSE(EndsWith(text, "\r\n\r\n")) << "no empty line after the last row";
    // One header and three objects.
    EXPECT_EQ(SplitLines(text).size(), 4u);

    ui.fileAnswers.push_back(file);
    f.CsvSync(true, true);
    EXPECT_EQ(Project().Lines, before);
    // The three numbers are the counts of the sync, all 0 for an unchanged file.
    EXPECT_EQ(messageTexts().back(), App().GetTextFmt("cobj", "msg_csv_sync2", 0, 0, 0));
}

TEST_F(ImportTest, CsvIdsMatchOnlyAsTheExportWritesThem)
{
    // The ids "05", "+5" and "5.0" are equal to 5 as numbers, so a numeric comparison would
    // wrongly update this object.
    add("11002|5|Licht|0|0|0|1|0||OBJ5|OBJ5|||1|1/1/5|0|0|0|1|0|0");
    struct Case {
        const char* id;
        bool updates;
    } cases[] = {
        {"5", true}, {"\"5\"", true}, {"05", false}, {"\"05\"", false}, {"+5", false}, {"\"+5\"", false},
        {" 5", false}, {"5.0", false}, {"\"5", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // An earlier case may have renamed the object to "Neu", so the line is put back before the
        // next one.
        Project().SetLineEx(Project().IDIndex.FindID(5), "11002|5|Licht|0|0|0|1|0||OBJ5|OBJ5|||1|1/1/5|0|0|0|1|0|0",
                            false);
        const std::vector<std::string> rows{
            CsvHeaderQuoted(),
            std::string(c.id) + ";\"Neu\";0;\"0\";\"0\";\"1\";\"0\";\"\";\"1/1/5\";0;0;0;1;0"};
        const TCsvSyncCounts n = SyncObjectsCsv(Project(), rows, 11002, true, true);
        EXPECT_EQ(n.updated, c.updates ? 1 : 0);
        // An id that does not match must not turn into a new object either.
        EXPECT_EQ(n.created, 0);
        EXPECT_EQ(TQz2Line(lineOfId(5)).GetStr(3), c.updates ? "Neu" : "Licht");
    }
}

// A printout, an OPC export or a CSV file beyond the reader's cap is refused
// as too large, not as missing; nothing changes. The file is sparse: no disk
// space is used.
TEST_F(ImportTest, FilesBeyondTheCapAreReportedAsTooLarge)
{
    add("11002|1|Haus\\Licht|0|0|0|1|0||OBJ1|OBJ1|||1|1/1/1|1|0|0|1|0|0");
    const std::vector<std::string> before = Project().Lines;
    auto sparse = [&](const std::string& name) {
        const std::string path = tmp / name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_TRUE(f);
        // One byte more than the cap is the smallest size that has to be refused. ftruncate sets
        // the length without writing any data.
        EXPECT_EQ(::ftruncate(::fileno(f), off_t(TextFileCap()) + 1), 0);
        std::fclose(f);
        return path;
    };
    // Shifting by 20 turns bytes into units of 1024 * 1024.
    const std::string cap = std::to_string(TextFileCap() >> 20);
    auto tooLarge = [&](const std::string& path) { return App().GetTextFmt("msg", "file_too_large", path, cap); };
    // Both sides of the later comparisons come from this same text, so its number is checked once
    // by itself.
    EXPECT_NE(tooLarge("x").find("256"), std::string::npos);

    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // A name on disk is the file system's bytes, shown as such in the field.
        const std::string path =
            sparse(PathFromQ(ToQ(mode == 1 ? "Gruppenadressen gr\xf6\xdf" "er.txt" : "OPC-Export \x80.esf")));
        TFImport d;
        mode == 1 ? d.SetupTextImport() : d.SetupOpcImport();
        d.show();
        d.editFile->setText(PathToQ(path));
        d.btnOkClick();
        EXPECT_EQ(lastMessage(), tooLarge(path));
        EXPECT_EQ(Project().Lines, before);
    }

    // This name reaches the disk unconverted: a lone \xdf before a dot is not valid UTF-8, and the
    // message must still show the path byte for byte.
    const std::string csv = sparse("Objekte gro\xdf.csv");
    TFKObjekt f;
    f.Setup(false, 1, 11002, -1);
    ui.fileAnswers.push_back(csv);
    f.CsvSync(true, true);
    EXPECT_EQ(lastMessage(), tooLarge(csv));
    EXPECT_EQ(Project().Lines, before);
}
