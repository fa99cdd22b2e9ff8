// Opens every window of the shell offscreen on the demo project, writes a
// picture of each to build/screens/, and checks that the language file has
// filled every visible control that takes a text.
#include "editors/logic/formlogikgui.h"
#include "editors/logic/formlogikguiausgang.h"
#include "editors/logic/formlogikguiblatt.h"
#include "editors/logic/formlogikguibox.h"
#include "editors/logic/formlogikguikonn.h"
#include "editors/logic/formlogikguitext.h"
#include "forms/controls.h"
#include "core/app/edition.h"
#include "shell/formabout.h"
#include "shell/formallgemein.h"
#include "shell/forminputbox.h"
#include "shell/formstart.h"
#include "shell/mainwindow.h"
#include "compiler/transfer/formtransfer.h"
#include "compiler/transfer/formwarnung.h"
#include "forms/exportstep.h"
#include "forms/globalexport.h"
#include "forms/importstep.h"
#include "forms/picturedlg.h"
#include "forms/progressdlg.h"
#include "forms/syncclient.h"
#include "forms/templatelist.h"
#include "forms/usedby.h"
#include "core/line/qz2line.h"
#include "core/menu/menuline.h"
#include "editors/clientpages/formmenu.h"
#include "editors/objects/formbefehle.h"
#include "editors/objects/formets.h"
#include "editors/objects/formkobjekte.h"
#include "editors/objects/formsuchen.h"
#include "editors/objects/formplatzhalter.h"
#include "editors/objects/formtelefon.h"
#include "editors/objects/formtelefonnr.h"
#include "editors/objects/formtextbs14.h"
#include "editors/objects/formtexte.h"
#include "editors/visu/formget.h"
#include "editors/visu/formmonth.h"
#include "editors/visu/formschriften.h"
#include "editors/visu/formusergrp.h"
#include "editors/visu/formvisu.h"
#include "editors/visu/formvisuconvert.h"
#include "editors/visu/formvisupage.h"
#include "editors/visu/formboxbed.h"
#include "editors/visu/formiconbed.h"
#include "editors/visu/formoptik.h"
#include "editors/visu/formtext.h"
#include "editors/visu/formsysschrift.h"
#include "editors/visu/iconpackage.h"
#include "editors/visu/imagemanager.h"
#include "editors/visu/imagenew.h"
#include "editors/visu/chooseclient.h"
#include "editors/logic/formlogik.h"
#include "editors/logic/formlogikein.h"
#include "editors/logic/logicoverview.h"
#include "editors/visu/formvisuitem.h"
#include "shell/projmanager.h"
#include "shell/settings/formgateway.h"
#include "shell/settings/formip.h"
#include "shell/settings/formiptrans.h"
#include "shell/settings/formproject.h"
#include "shell/settings/formrefresh.h"
#include "accentprobe.h"
#include "shellfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <array>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace qz {
namespace {

// Names of visible text-taking controls that show no text.
std::vector<std::string> EmptyTexts(QWidget* form)
{
    // One entry per gap, as "name (kind)". A tree can appear several times, once for each visible
    // column without a title.
    std::vector<std::string> empty;
    auto check = [&](const QObject* o, const QString& text) {
        if (text.trimmed().isEmpty())
            empty.push_back(o->objectName().toStdString() + " (" + KindName(ControlKind(o)) + ")");
    };
    // The search covers QObject rather than QWidget because actions are no widgets and would be
    // missed. It goes down through all levels. Objects without a name are passed over, since a
    // report could not point to them.
    for (QObject* o : form->findChildren<QObject*>()) {
        if (o->objectName().isEmpty() || !KindTakesText(ControlKind(o)))
            continue;
        // Qt's own parts (the scroll buttons of a tab bar, a tool bar's
        // arrow for what does not fit) are not ours to name.
        if ((o->parent() && qobject_cast<QTabBar*>(o->parent())) || o->objectName().startsWith("qt_"))
            continue;
        if (auto* a = qobject_cast<QAction*>(o)) {
            // Separators carry no text by nature, and a hidden action shows none.
            if (!a->isSeparator() && a->isVisible())
                check(a, a->text());
            continue;
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            continue;
        // Menus must be dealt with before the visibility test below: they are closed while the
        // form is checked, so that test would drop them all.
        if (auto* m = qobject_cast<QMenu*>(w)) {
            // A popup menu shows no title; a menu of a menu bar does.
            if (!m->menuAction()->associatedObjects().isEmpty())
                check(m, m->title());
            continue;
        }
        // isVisibleTo asks whether the widget would show if the form did, so a hidden parent in
        // between counts as well.
        if (!w->isVisibleTo(form)) {
            // A tab page is hidden unless current; its title still shows.
            auto* tabs = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
            // A tab widget keeps its pages in an inner stack, so it is the page's grandparent.
            // indexOf gives -1 for a widget that merely lies at that depth. If the tab widget is
            // hidden too, its titles are not on view and are not checked.
            if (tabs && tabs->indexOf(w) >= 0 && tabs->isVisibleTo(form))
                check(w, tabs->tabText(tabs->indexOf(w)));
            continue;
        }
        // The current page comes here. It is tried before the other kinds, because its title
        // belongs to the tab widget and not to the page, whatever class the page has.
        if (auto* tabs = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
            tabs && tabs->indexOf(w) >= 0) {
            check(w, tabs->tabText(tabs->indexOf(w)));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            check(l, l->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // A speed button takes only a hint; it shows its picture.
            if (ControlKind(b) != CtrlKind::SpeedButton)
                check(b, b->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            check(g, g->title());
        } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
            // A hidden column shows no title, so it may be blank.
            for (int c = 0; c < t->columnCount(); ++c)
                if (!t->isColumnHidden(c))
                    check(t, t->headerItem()->text(c));
        }
    }
    return empty;
}

// Holds the one step all windows go through. Shoot takes the picture and makes the checks, and the
// test below only has to bring each window into a state worth showing.
class ScreensTest : public qztest::ShellTest {
protected:
    // Lies next to the application folder and not in the test's own dir, so the pictures of all
    // windows end up in one place.
    std::string screens = std::string(QZ_APP_DIR) + "/../screens/";

    // Shows the form, saves its picture and then looks for cut accents, a missing caption, empty
    // texts and a wrong Tab order. Every check reports without stopping, so one bad window does
    // not keep the later ones from being shot. With captioned false only the caption check is left
    // out.
    void Shoot(QWidget* form, const char* name, bool captioned = true)
    {
        form->show();
        // Lets the pending layout and paint events run first; otherwise the picture and the checks
        // could catch the form before it has its final size.
        QApplication::processEvents();
        std::filesystem::create_directories(screens);
        EXPECT_TRUE(form->grab().save(QString::fromStdString(screens + name + ".png"))) << name;
        // Capital umlauts show whole in every row, label and title.
        for (const std::string& cut : qztest::CutAccents(form))
            ADD_FAILURE() << name << ": accents cut in " << cut;
        if (captioned) {
            EXPECT_FALSE(form->windowTitle().trimmed().isEmpty()) << name << ": no caption";
        }
        const auto empty = EmptyTexts(form);
        // The findings are joined into one line, so a single failure names all gaps of the window.
        std::string list;
        for (const auto& e : empty)
            list += " " + e;
        EXPECT_TRUE(empty.empty()) << name << ": empty texts:" << list;
        std::string steps;
        for (const auto& f : qztest::TabOrderFaults(form))
            steps += " " + f;
        EXPECT_TRUE(steps.empty()) << name << ": Tab goes against the order the window shows:" << steps;
    }
};

// One long test, because the windows share the project that main opens. Later blocks add their own
// lines to it and depend on the demo's content, so main has to come first and stay alive to the
// end. The dialogs have main as parent but live on the stack: each is destroyed at the end of its
// block, before main, and takes itself off main's list of children.
TEST_F(ScreensTest, EveryShellWindowOnTheDemoProject)
{
    // Set before the first window is built, because the edition shows in the windows, as the title
    // check at the end proves.
    SetEdition(TEdition::Larivo);
    {
        TFSplash splash;
        splash.SetProgress(App().GetText("start", "msg_load_settings"), 35);
        // The splash has no caption of its own and takes no language texts.
        Shoot(&splash, "splash", false);
        EXPECT_FALSE(splash.lblMainTitle->text().isEmpty());
    }
    TFMain main;
    // ASSERT, since nearly everything below reads or extends the project opened here.
    ASSERT_TRUE(main.OpenProject(Demo()));
    main.resize(1200, 800);
    // Made-up entries, so that the error list and the history have something to show in the
    // pictures.
    main.FillErrorList({"0|16200|276", "1|10001|5|0|Beispielmeldung"});
    main.AddHistoryEntry("Demo-Haus", 0, 10001, 0);
    Shoot(&main, "main");
    // Controls on a page that is not current count as hidden and would escape the text check, so
    // every tab is brought to the front and shot: main_tab0, main_tab1 and so on.
    for (int i = 0; i < main.pcDetail->count(); ++i) {
        main.pcDetail->setCurrentIndex(i);
        Shoot(&main, ("main_tab" + std::to_string(i)).c_str());
    }
    {
        TFProjManager m(&main);
        m.Setup();
        Shoot(&m, "projmanager");
    }
    {
        TFSetting s(&main);
        s.LoadSettings();
        Shoot(&s, "settings");
        s.PageControl1->setCurrentIndex(1);
        Shoot(&s, "settings_external");
    }
    {
        TFAbout a(&main);
        Shoot(&a, "about");
    }
    {
        TFInputBox box(&main);
        box.SetupAddress("1/2/3");
        // The box is set up for an address only; its caption comes from the caller, and without it
        // the caption check would fail.
        box.setWindowTitle("Adresse");
        Shoot(&box, "inputbox");
    }
    {
        // The project settings window: every page, then the record dialogs.
        TFProject form(&main);
        form.LoadSettings(0);
        form.resize(1000, 700);
        // The pages are keyed by a code, which both picks the page and names its picture.
        for (const auto& [code, page] : form.pages) {
            form.ShowPage(code);
            Shoot(&form, ("project_" + std::to_string(code)).c_str());
        }
        form.FormClose();
        TFRefresh refresh(&main);
        Shoot(&refresh, "refresh");
        TFIP ip(&main);
        Shoot(&ip, "userip");
        TFIPTrans trans(&main);
        Shoot(&trans, "iptrans");
        TFGateway gateway(&main);
        Shoot(&gateway, "gateway");
    }
    {
        // The editors and dialogs of the other areas that exist.
        const int obj = Project().AddLine("11002|900|Licht Flur|1|0|0|0|0|0|0|0|0|0|0|1/1/1|0|0|0|0|0|0", false);
        // The demo already fills the project, so the added line must have an index above 0. The
        // dialogs below refer to object 900 and would have nothing to show without it.
        ASSERT_GT(obj, 0);
        TFKObjekt objects(&main);
        objects.Setup(false, 900, 11002, -1);
        objects.resize(1000, 700);
        Shoot(&objects, "cobj");
        Project().AddCommand("11002|900|0|0|900|0|1", false);
        TFBefehle command(&main);
        // The command was added just before, so it is the last one and sits at count minus one.
        command.LoadLine(Project().CommandCount() - 1);
        Shoot(&command, "cmd");
        TFSuchen search(&main);
        // The two lists run in parallel: "caption" goes with field 3 and "grpadr" with field 15.
        // Fields count from 1, so in the line added above field 3 is "Licht Flur" and field 15 is
        // "1/1/1".
        search.Setup(11002, 3, {"caption", "grpadr"}, {3, 15});
        Shoot(&search, "search");
        TFChooseClient chooseClient(&main);
        chooseClient.ScanDesigns();
        Shoot(&chooseClient, "getclient");
        // The element dialog, one shot per kind.
        {
            const char* lines[] = {"18002|%d|0|S|0|0|9|0|0|0|0|0|1|32|32", "18005|%d|0|T|0|0|80|20|4|0|0|0|Text",
                                   "18006|%d|0|B|0|0|50|40|10", "18007|%d|0|C|0|0|160|120|2"};
            // Runs in step with the lines above: the same k picks the line and its loader, so k =
            // 1 loads the 18005 line with LoadText. A further kind needs an entry in both arrays
            // and a higher limit in the loop.
            void (TFVisuItem::*load[])(int, int, int, int, int, int, int) = {
                &TFVisuItem::LoadSymbol, &TFVisuItem::LoadText, &TFVisuItem::LoadBox, &TFVisuItem::LoadCamera};
            for (int k = 0; k < 4; ++k) {
                std::string line = lines[k];
                // Puts a new ID in place of the two characters of the marker. With an ID of 950
                // the second line would begin "18005|950|0|T". The line must be in the project
                // before the dialog can load it by index.
                line.replace(line.find("%d"), 2, std::to_string(Project().NewID()));
                const int index = Project().AddLine(line, false);
                TFVisuItem item(&main);
                (item.*load[k])(0, 0, index, 0, 0, 800, 600);
                Shoot(&item, ("visuitem" + std::to_string(k + 1)).c_str());
            }
        }
        TFImport import(&main);
        import.SetupTextImport();
        Shoot(&import, "etsimport");
        transfer::TFTransfer transferDialog(&main);
        transferDialog.Setup(1, 1);
        Shoot(&transferDialog, "transfer");
        transfer::TFWarnung warning(&main);
        Shoot(&warning, "warnung");
        // The shared small dialogs, shown bare.
        TFProgress progress(&main);
        Shoot(&progress, "progress", false);
        TFTemplate templates(&main);
        Shoot(&templates, "templates");
        TFImagePrev picture(&main);
        Shoot(&picture, "imgprev");
        TFQuerverweis usedBy(&main);
        Shoot(&usedBy, "usedby");
        TFClientSync sync(&main);
        Shoot(&sync, "syncclient");
        TFGlobalCopyIm importStep(&main);
        Shoot(&importStep, "globalcopyim");
        TFGlobalCopyEx exportStep(&main);
        Shoot(&exportStep, "globalcopyex");
        TFGlobalExport libraryExport(&main);
        Shoot(&libraryExport, "globalexport");
    }
    {
        // The list logic editor with its two line dialogs, and the page overview.
        App().ReadLogicGates();
        // The block's ID is drawn first because the input and output lines name it in field 3.
        // With an ID of 950 they begin "20001|0|950" and "20002|0|950".
        const int block = Project().NewID();
        Project().AddLine("20000|" + std::to_string(block) + "|Halle\\UND|0|1001|0", false);
        const int input = Project().AddLine("20001|0|" + std::to_string(block) + "|1|0|0|1", false);
        const int output = Project().AddLine("20002|0|" + std::to_string(block) + "|1|0", false);
        TFLogik logic(&main);
        // The editor is given the block's ID, while the two line dialogs below take the line index
        // that AddLine returned. Both are plain ints, so the compiler would not notice a mix-up.
        logic.Setup(false, block, false);
        logic.resize(900, 600);
        Shoot(&logic, "logic");
        TFLogikEin logicInput(&main);
        logicInput.LoadLine(input);
        Shoot(&logicInput, "loginput");
        TFLogikAus logicOutput(&main);
        logicOutput.LoadLine(output);
        Shoot(&logicOutput, "logoutput");
        TFLogikGuiPreview preview(&main);
        preview.resize(420, 300);
        // The picture area is stretched over the whole window by hand. The picture must be created
        // before it can be shown; at 1600 by 1131 it has nearly the same shape as the area, 1.41
        // to 1.4.
        preview.imgPreview->setGeometry(0, 0, 420, 300);
        preview.CreatePicture(1600, 1131);
        preview.ShowPicture();
        Shoot(&preview, "loguipreview");
    }
    {
        // The font windows of the demo's client.
        TFSchriften fonts(&main);
        fonts.Setup(0, 0);
        Shoot(&fonts, "font");
        TFSchriftSys sysFonts(&main);
        sysFonts.Setup(0, 0);
        Shoot(&sysFonts, "sysfont");
    }
    {
        // The designer with the demo's living room open, and its dialogs.
        int living = 0;
        // Looks for a page line (18001) by name and takes its ID from field 2. The ID is looked up
        // because the designer and several dialogs below need it. If there were several matches,
        // the last would count; with none, living stays 0 and the ASSERT ends the test.
        for (int i = 0; i < Project().LineCount(); ++i)
            if (const TQz2Line l(Project().GetLine(i)); l.IsType(18001) && l.GetPathName(4) == "Wohnzimmer")
                living = l.GetInt(2);
        ASSERT_GT(living, 0);
        TFVisu designer(&main);
        designer.Setup(living, 0);
        // Setup alone must have drawn the page; an empty canvas would still give a picture file
        // and pass unnoticed.
        EXPECT_FALSE(designer.CanvasImage().isNull());
        Shoot(&designer, "visu");
        TFVisuPage page(&main);
        // LoadLine wants a line index, so the page's ID is turned into one through the index of
        // types and IDs.
        page.LoadLine(Project().IDIndex.FindTypeID(18001, living), nullptr);
        Shoot(&page, "visupage");
        TFUserGrp groups(&main);
        // The braces set all 16 counters to zero; only entries 1 and 2 get a value.
        std::array<int, 16> counters{};
        counters[1] = 1;
        counters[2] = 2;
        groups.Setup(counters, 2);
        Shoot(&groups, "visuug");
        TFGet get(&main);
        get.SetupPages(0, living);
        Shoot(&get, "getvisu");
        TFMonth month(&main);
        month.SetMonth(4);
        Shoot(&month, "getmonth");
        TFVisuConvert convert(&main);
        convert.Setup(living);
        Shoot(&convert, "visuconvert");
        // The looks editor of each kind and the condition dialogs.
        for (int kind = 1; kind <= 3; ++kind) {
            // A fresh window for each kind, so nothing from the setup before can show in the next
            // picture.
            TFOptik looks(&main);
            if (kind == 1)
                looks.SetupDynamicTexts(0, 0);
            else if (kind == 2)
                looks.SetupDynamicIcons(0, 0);
            else
                looks.SetupDynamicBoxes(0, 0);
            Shoot(&looks, kind == 1 ? "dyntext" : kind == 2 ? "dynicon" : "dynbox");
        }
        // One line serves all three dialogs below. It is deleted after the last of them, and no
        // line is added in between, so the index stays good until then.
        const int line = Project().AddLine("17402|0|0|1|2|-1", false);
        TFText text(&main);
        text.LoadLine(line);
        Shoot(&text, "textbs");
        TFIconBed icon(&main);
        icon.LoadLine(line, 0);
        Shoot(&icon, "dynimgitem");
        TFBoxBed box(&main);
        box.LoadLine(line);
        Shoot(&box, "dynboxitm");
        Project().DeleteLine(line, false);
        // The image manager in its three modes, the new-image dialog and
        // the icon export check list.
        TFImage icons(&main);
        // Each mode gets a window of its own, set up by its own method.
        icons.SetupIcons(0, 0, -1, -1);
        Shoot(&icons, "image");
        TFImage backgrounds(&main);
        backgrounds.SetupBackgrounds(false, 0, 0);
        Shoot(&backgrounds, "visubg");
        TFImage systemIcons(&main);
        systemIcons.SetupSystemIcons(0);
        Shoot(&systemIcons, "sysico");
        TFImageNew newImage(&main);
        newImage.Setup(2, 0, -1, -1, 1);
        Shoot(&newImage, "newimage");
        TFClientExport check(&main);
        // The lines are given by hand, a header, a client and one image below it, so the check
        // list can be shown without an export file.
        check.Setup({"IMPORT:IMAGE,VERSION:1.0", "0|Client", "17301|0|-|Ordner\\Bild|I1|I1.gif|image/gif"});
        Shoot(&check, "clientex");
        // System text lists, the picker in its three modes, a 14-byte text
        // in list mode and a telephone function with a remote number.
        TFTexte texts(&main);
        texts.ShowTab(7);
        Shoot(&texts, "textlist");
        for (int mode = 1; mode <= 3; ++mode) {
            TFTxtFormat picker(&main);
            // The conditional is used only to choose the call: mode 1 sets up placeholders, 2 the
            // hex formats and 3 the project's clients. The picture names below follow the same
            // order.
            mode == 1 ? picker.SetupPlaceholders() : mode == 2 ? picker.SetupHexFormats() : picker.SetupProjectClients();
            Shoot(&picker, mode == 1 ? "txtformat" : mode == 2 ? "txtformat_hex" : "txtformat_cl");
        }
        TQz2Project& p = Project();
        const int text14 = p.NewID();
        p.AddLine("11101|" + std::to_string(text14) + "|Anzeigen\\Zustand|1||||Aus", false);
        // The list entry names its text by ID in field 3, so the text's ID has to be known before
        // this line is built.
        p.AddLine("11102|0|" + std::to_string(text14) + "|1|5|Niedrig", false);
        TFTextBs14 t14(&main);
        t14.Setup(text14);
        Shoot(&t14, "text14");
        // The remote number's line carries its own ID in field 2 and that of the telephone
        // function in field 3, which ties the two together.
        const int phone = p.NewID(), remote = p.NewID();
        p.AddLine("21001|" + std::to_string(phone) + "|Haus|*12|1", false);
        const int remoteLine =
            p.AddLine("21002|" + std::to_string(remote) + "|" + std::to_string(phone) + "|Anna|0711", false);
        TFTelefon tel(&main);
        tel.Setup(phone);
        Shoot(&tel, "tel");
        TFTelefonNr telItem(&main);
        telItem.LoadLine(remoteLine);
        Shoot(&telItem, "telitem");
    }
    {
        // The graphical logic editor on a page with boxes and a block, and its dialogs.
        for (const char* f : {"dat/logstruc.txt", "dat/logik.dat", "dat/logicfmt.dat"})
            std::filesystem::copy_file(std::string(QZ_SOURCE_DIR) + "/dist/" + f, dir + f,
                                       std::filesystem::copy_options::skip_existing);
        // Keeps the gates, because the next call reads them again with the copied dat files in
        // place. They are put back at the end of the graphical editor's part.
        const auto gates = App().Gates;
        App().ReadLogicGates();
        const int page = Project().NewID();
        Project().AddLine("20100|" + std::to_string(page) + "|0|0|Logik\\Flur|800|565", true);
        const int in = Project().NewID();
        Project().AddLine("20107|" + std::to_string(in) + "|" + std::to_string(page) + "|0|Ein|10|10|1", true);
        // Ties the row to its page by field 3 and to its box by field 4, so both IDs must exist by
        // now. The output row further down is built the same way.
        Project().AddLine("20108|0|" + std::to_string(page) + "|" + std::to_string(in) + "||1|1|1", true);
        const int out = Project().NewID();
        const int outLine =
            Project().AddLine("20109|" + std::to_string(out) + "|" + std::to_string(page) + "|0|Aus|430|10|0", true);
        TFLogikGui logic(&main);
        logic.Setup(page);
        logic.resize(1100, 750);
        // Stands in for a mouse press: the flag and the point have to be set before AddBlock,
        // which takes no position of its own.
        logic.PlaceAtPoint = true;
        logic.Model->SetDownPoint(200, 100);
        logic.AddBlock(0);
        Shoot(&logic, "logicgui");
        TFLogikGuiPage pageDlg(&main);
        // The dialog gets a bare pointer to the model, which still belongs to logic. Since logic
        // is declared first, it outlives the dialog.
        pageDlg.LoadLine(Project().IDIndex.FindTypeID(20100, page), "Logik\\", logic.Model.get());
        Shoot(&pageDlg, "loguipage");
        const int textLine = Project().AddLine("20106|0|" + std::to_string(page) + "|0|Flur<BREAK/>Licht|5|5|0", false);
        TFLogikGuiText text(&main);
        text.LoadLine(textLine);
        Shoot(&text, "loguitext");
        TFLoguiBox block(&main);
        // The block added above is the last item of the model. Its ID is turned into the index of
        // its 20101 line, which is what LoadLine takes.
        block.LoadLine(Project().IDIndex.FindTypeID(20101, logic.Model->GetItem(logic.Model->Count() - 1)->ID));
        Shoot(&block, "loguibox");
        const int rowLine = Project().AddLine("20110|" + std::to_string(Project().NewID()) + "|" + std::to_string(page)
                                                  + "|" + std::to_string(out) + "|Licht|1|2|0|0",
                                              false);
        TFLogikGuiOutput row(&main);
        row.LoadLine(rowLine);
        Shoot(&row, "loguiout");
        TFLogikGuiKonn conn(&main);
        conn.Setup(page, 0);
        Shoot(&conn, "loguiconn");
        (void)outLine;
        // The menu windows below no longer need the gates read for the editor.
        App().Gates = gates;
        // The menu editor on a page and on one item of every kind page.
        {
            TQz2Project& p = Project();
            int top = 0, id = 0;
            // NewMenuItemLine returns the text of the line and hands the new ID back through its
            // last argument. So top is 0 before the call and afterwards names the page under which
            // the items are hung.
            p.AddLine(menu::NewMenuItemLine(p, menu::kPage, 0, 1, top), false);
            std::vector<std::pair<int, int>> items;
            for (int kind : {2, 3, 4, 5, 8, 9, 10, 11, 12, 1}) {
                p.AddLine(menu::NewMenuItemLine(p, kind, top, 1, id), false);
                // The variable id is overwritten in each round, so it is stored here together with
                // its kind for the second loop.
                items.emplace_back(kind, id);
            }
            TFMenu m(&main);
            m.Setup(top);
            Shoot(&m, "menu");
            for (const auto& [kind, item] : items) {
                // The same window is loaded again with each item, which also tries the change from
                // one kind to the next.
                m.Setup(item);
                // The number of tabs is read after Setup, so the last tab is found however many
                // the item has.
                m.pcData->setCurrentIndex(m.pcData->count() - 1);
                Shoot(&m, ("menu_kind" + std::to_string(kind)).c_str());
            }
        }
    }
    // Changed before the second main window is built, since the title and the desktop background
    // it is checked for belong to the edition.
    SetEdition(TEdition::Brasko);
    {
        TFMain brasko;
        ASSERT_TRUE(brasko.OpenProject(Demo()));
        EXPECT_TRUE(brasko.windowTitle().contains("Brasko"));
        // The background is checked apart from the picture, because a desktop without one would
        // still be saved without complaint.
        EXPECT_FALSE(brasko.lvDesktop->Background.isNull());
        Shoot(&brasko, "main_brasko");
    }
    // The edition is global, so it is set back for whatever runs later in the same process.
    SetEdition(TEdition::Larivo);
}

} // namespace
} // namespace qz
