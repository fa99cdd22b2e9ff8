// The global library's dialog, driven offscreen: the lists it builds, the
// removals, the ticks of internal objects, and the package it writes, read
// by Info-ZIP and imported back.
#include "exchange/exchangetest.h"

#include "core/app/qz2app.h"
#include "forms/globalexport.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"

#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>

using namespace qz;
using namespace qztest;

namespace {
// The text is put in unescaped, so it must hold no quote.
std::string tag(int type, int id, const std::string& text)
{
    return "<?OBJ TYPE=\"" + std::to_string(type) + "\" ID=\"" + std::to_string(id) + "\" TEXT=\"" + text + "\" ?>";
}
// Stands in field 2, where a project line has its own ID; the import puts a new ID there.
std::string idTag(int id) { return CmdTag("ID", "OLDID", std::to_string(id)); }
// Begins and ends with a bar and fills fields 3 and 4, so what is appended starts at field 5.
const std::string kLogicHead = "|<?CMD CMD=\"LOG_PID\" ?>|<?CMD CMD=\"LOG_GRP\" ?>|";

// Matches the whole cell text and gives null when no row has it; select() turns that null into a
// test failure.
QTreeWidgetItem* findRow(QTreeWidget* list, int column, const std::string& text)
{
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        if (FromQ(list->topLevelItem(r)->text(column)) == text)
            return list->topLevelItem(r);
    return nullptr;
}
// Sorted, so the expected texts are written alphabetically and do not depend on the order of the
// rows.
std::vector<std::string> column(QTreeWidget* list, int c)
{
    std::vector<std::string> out;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        out.push_back(FromQ(list->topLevelItem(r)->text(c)));
    std::sort(out.begin(), out.end());
    return out;
}
using Texts = std::vector<std::string>;
} // namespace

class GlobalExportTest : public ExchangeTest {
protected:
    // Two logic elements and a send telegram; element 100 refers to an
    // internal object, a system status object, a bus object and the
    // exported telegram; element 200 to the bus object; a link joins them.
    void SetUp() override
    {
        ExchangeTest::SetUp();
        InstallGlobalExportDialog();
        add("11001|60|Intern\\A|1");
        add("11001|61|Intern\\Status|1");
        // Objects 60 and 61 have lines of the same form; this line refers to 61, which the tests
        // expect to start unticked.
        add("10002|70|61");
        add("11002|50|Licht|1");
        add("22500|400|0|0|T1|0|0|10.0.0.9|80|0");
        auto& lib = *Project().GlobalLib;
        lib.NextSerial(1);
        // The size comes back in the package header as "LOGIC:y,1600,1131".
        lib.SetLogicPage(5, 1600, 1131);
        // The references land in fields 5 to 8: A, Licht, T1, Status. The import test checks the
        // first three by these numbers.
        lib.AddObject(100, "20101|" + idTag(100) + kLogicHead + tag(11001, 60, "A") + "|" + tag(11002, 50, "Licht")
                               + "|" + tag(22500, 400, "T1") + "|" + tag(11001, 61, "Status"));
        lib.AddObject(200, "20101|" + idTag(200) + kLogicHead + tag(11002, 50, "Licht") + "|0|0|0");
        lib.AddObject(400, "22500|" + idTag(400) + "|0|0|T1|0|0|10.0.0.9|80|0");
    }
    void TearDown() override
    {
        TQz2GlobalLib::SetExportDialog(nullptr);
        ExchangeTest::TearDown();
    }
    // The dialog's Delete and Edit buttons work on the current row, so this comes before each
    // click on them.
    void select(QTreeWidget* list, QTreeWidgetItem* row)
    {
        ASSERT_TRUE(row);
        list->setCurrentItem(row);
    }
};

TEST_F(GlobalExportTest, ListsTicksAndRemovals)
{
    auto& lib = *Project().GlobalLib;
    // The link is a fourth library item but gets no row of its own, hence three rows below.
    lib.AddLink(100, 200, "20200|" + idTag(900) + "|x");
    TFGlobalExport d;
    d.Setup(lib, 1);
    d.show();
    EXPECT_TRUE(d.btnOk->isVisible());
    EXPECT_FALSE(d.btnExport->isVisible());
    EXPECT_EQ(d.lvExportObj->topLevelItemCount(), 3);
    ASSERT_EQ(column(d.lvCObj, 0), (Texts{"A", "Status"}));
    EXPECT_EQ(findRow(d.lvCObj, 0, "A")->checkState(0), Qt::Checked);
    EXPECT_EQ(findRow(d.lvCObj, 0, "Status")->checkState(0), Qt::Unchecked); // a system status object
    // The telegram travels along; the unticked system object stays a reference.
    EXPECT_EQ(column(d.lvText, 1), (Texts{"Licht", "Status"}));
    // An unticked object no longer travels along, so its reference joins the list of those
    // resolved by text.
    findRow(d.lvCObj, 0, "A")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(column(d.lvText, 1), (Texts{"A", "Licht", "Status"}));
    d.btnAll->click();
    EXPECT_EQ(column(d.lvText, 1), (Texts{"Licht"}));
    d.btnNo->click();
    EXPECT_EQ(column(d.lvText, 1), (Texts{"A", "Licht", "Status"}));
    d.btnAll->click();

    // Removing the telegram makes its reference one by text.
    select(d.lvExportObj, findRow(d.lvExportObj, 2, "400"));
    d.btnDel->click();
    EXPECT_EQ(column(d.lvText, 1), (Texts{"Licht", "T1"}));
    // Removing element 100 takes its link and the references only it used.
    select(d.lvExportObj, findRow(d.lvExportObj, 2, "100"));
    d.btnDel->click();
    // Of the four items the telegram, element 100 and the link are gone. Licht stays listed
    // because element 200 still uses it.
    ASSERT_EQ(d.Items.size(), 1u);
    EXPECT_EQ(d.Items[0]->ownerId, 200);
    EXPECT_EQ(d.lvCObj->topLevelItemCount(), 0);
    EXPECT_EQ(column(d.lvText, 1), (Texts{"Licht"}));
    select(d.lvExportObj, d.lvExportObj->topLevelItem(0));
    d.btnDel->click();
    EXPECT_EQ(d.lvText->topLevelItemCount(), 0);
    // Removed keeps the order of the clicks and does not name the link.
    EXPECT_EQ(d.Removed, (Texts{"400", "100", "200"}));
    EXPECT_EQ(lib.Items.size(), 4u); // the library is untouched until confirmed
}

// Cancel runs first on purpose: the second pass can only select element 100 if the cancelled
// removal left it in the library.
TEST_F(GlobalExportTest, ReviewAppliesRemovalsOnlyOnOk)
{
    auto& lib = *Project().GlobalLib;
    lib.AddLink(100, 200, "20200|" + idTag(900) + "|x");
    for (const char* button : {"btnCancel", "btnOk"}) {
        ui.onModal = [&, button](QDialog& dialog) {
            auto& d = static_cast<TFGlobalExport&>(dialog);
            select(d.lvExportObj, findRow(d.lvExportObj, 2, "100"));
            d.btnDel->click();
            dialog.findChild<QPushButton*>(button)->click();
            return dialog.result();
        };
        lib.ShowDialog(nullptr, 1);
    }
    EXPECT_FALSE(lib.HasObject(100));
    ASSERT_EQ(lib.Items.size(), 2u); // the link went with element 100
    EXPECT_TRUE(lib.IsModified());
    // With an empty library, the call answers with a message.
    lib.Clear();
    lib.ShowDialog(nullptr, 1);
    EXPECT_EQ(lastMessage(), App().GetTextByKey("msg.lib_no_items"));
}

TEST_F(GlobalExportTest, ExportWritesPackageThatImports)
{
    auto& lib = *Project().GlobalLib;
    const std::string file = tmp / "lib.qzlib";
    // Queued ahead for the save dialog that the Export click opens.
    ui.fileAnswers.push_back(file);
    ui.onModal = [&](QDialog& dialog) {
        auto& d = static_cast<TFGlobalExport&>(dialog);
        d.show();
        EXPECT_FALSE(d.btnOk->isVisible());
        select(d.lvText, findRow(d.lvText, 1, "Licht"));
        // The answer must be queued before the click, because the click itself runs the input
        // prompt.
        ui.inputAnswers.push_back("Neu");
        d.btnEdit->click();
        d.btnExport->click();
        return dialog.result();
    };
    lib.ShowDialog(nullptr, 2);
    EXPECT_FALSE(lib.IsModified());
    EXPECT_EQ(App().ExchangeFolder, FolderOf(file));
    ASSERT_TRUE(FileExists(file));
    // Lets unzip test the archive; exit code 0 means it found no errors.
    ASSERT_EQ(std::system(("unzip -tq '" + file + "' >/dev/null").c_str()), 0);
    std::string dat;
    if (FILE* f = popen(("unzip -p '" + file + "' qzlib.dat").c_str(), "r")) {
        char buf[4096];
        // Appends by the count read, so the data needs no terminating zero.
        for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
            dat.append(buf, n);
        pclose(f);
    }
    const auto lines = SplitLines(dat);
    // Seven header lines, the carried object, two elements and the telegram make 11.
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(Texts(lines.begin(), lines.begin() + 7),
              (Texts{"IMPORT:QZLIB,VERSION:1.0", "PROJ:SRC", "LOGIC:y,1600,1131", "VISU:n", "MENU:n", "QUERY:n",
                     "STATUS:0,1,0,2,0,0,0,0,1"}));
    EXPECT_EQ(lines[7].substr(0, 6 + idTag(60).size()), "11001|" + idTag(60)); // the carried object first
    // References to what the package contains are no longer OBJ tags: object 60 is named by CHGID,
    // telegram 400 by LINKID.
    EXPECT_NE(dat.find(CmdTag("CHGID", "OLDID", "60")), std::string::npos);
    EXPECT_NE(dat.find(CmdTag("LINKID", "OLDID", "400")), std::string::npos);
    EXPECT_NE(dat.find(tag(11002, 50, "Neu")), std::string::npos); // the new text is applied
    // Both elements referred to Licht, so one new text has to replace every use.
    EXPECT_EQ(dat.find("Licht"), std::string::npos);

    // Into another project: the bus object is mapped, the rest is new.
    Project().Reset();
    Project().FileName = tmp / "proj/test.qz3";
    add("11002|7|Ziel\\Lampe|1");
    // New IDs start above 2000, clear of the old 60, 100, 200 and 400, so an old ID left in a line
    // cannot pass for a new one.
    Project().LastID = 2000;
    // Read by the fixture's scripted import step, which turns both references to bus object 50
    // into 7.
    map["11002:50"] = 7;
    TLibImportReport report;
    ASSERT_TRUE(Project().ImportLibraryFile(nullptr, file, &report));
    EXPECT_EQ(report.logic, 2);
    EXPECT_EQ(report.ipSend, 1);
    const auto carried = linesOf(11001);
    ASSERT_EQ(carried.size(), 1u);
    const auto elems = linesOf(20101), sends = linesOf(22500);
    ASSERT_EQ(elems.size(), 2u);
    ASSERT_EQ(sends.size(), 1u);
    // Element 100 must name the carried object and the telegram by the new IDs their own lines
    // received, not by the old 60 and 400.
    EXPECT_EQ(field(elems[0], 5), field(carried[0], 2));
    EXPECT_EQ(field(elems[0], 6), "7");
    EXPECT_EQ(field(elems[0], 7), field(sends[0], 2));
    EXPECT_EQ(field(elems[1], 5), "7");
}

// No file answer is queued, so the save dialog comes back cancelled. The removal made before it
// still reaches the library, which then counts as modified.
TEST_F(GlobalExportTest, CancelledSaveWritesNothingButKeepsRemovals)
{
    auto& lib = *Project().GlobalLib;
    ui.onModal = [&](QDialog& dialog) {
        auto& d = static_cast<TFGlobalExport&>(dialog);
        select(d.lvExportObj, findRow(d.lvExportObj, 2, "200"));
        d.btnDel->click();
        d.btnExport->click(); // the save dialog is cancelled
        return dialog.result();
    };
    lib.ShowDialog(nullptr, 2);
    EXPECT_EQ(ui.CountCalls("save"), 1);
    EXPECT_TRUE(lib.IsModified());
    EXPECT_FALSE(lib.HasObject(200));
    EXPECT_TRUE(lib.HasObject(100));
}
