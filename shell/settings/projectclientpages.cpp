// The clients page and the user-groups page of the settings window.
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "shell/launchers.h"
#include "shell/settings/formproject.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

// Builds the clients page and the user-groups page and carries out their commands on the project.
// A row of lvClients has no stored key: its position plus one is the client's number, and that
// number minus one is the index into both ClientLines and Clients. Rows and vectors must therefore
// stay in the same order, and adding or deleting a client has to change both sides. The
// user-groups page likewise finds a name by its row in the list. Commands that alter a settings
// line report its type through MarkSettingsChanged.
QGroupBox* TFProject::buildClientsPage()
{
    gbClients = NewControl<QGroupBox>(pnPages, "gbClients", CtrlKind::GroupBox);
    pages[10005] = gbClients;
    QWidget* p = gbClients;
    auto* v = new QVBoxLayout(gbClients);
    lvClients = NewControl<QTreeWidget>(p, "lvClients", CtrlKind::ListView);
    lvClients->setColumnCount(6);
    lvClients->setRootIsDecorated(false);
    v->addWidget(lvClients);
    auto* buttons = new QHBoxLayout;
    btnAddClient = NewControl<QPushButton>(p, "btnAddClient", CtrlKind::Button);
    btnDelClient = NewControl<QPushButton>(p, "btnDelClient", CtrlKind::Button);
    btnToggleVisu = NewControl<QPushButton>(p, "btnToggleVisu", CtrlKind::Button);
    btnToggleTransfer = NewControl<QPushButton>(p, "btnToggleTransfer", CtrlKind::Button);
    btnClientImg = NewControl<QPushButton>(p, "btnClientImg", CtrlKind::Button);
    for (QPushButton* b : {btnAddClient, btnDelClient, btnToggleVisu, btnToggleTransfer, btnClientImg})
        buttons->addWidget(b);
    buttons->addStretch();
    v->addLayout(buttons);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // The entries start without text; their names are set by MarkControl, and the texts follow
    // further down.
    mnuClientSym = PopupMenu1->addAction(QString());
    MarkControl(mnuClientSym, "mnuClientSym", CtrlKind::MenuItem);
    mnuClientFont = PopupMenu1->addAction(QString());
    MarkControl(mnuClientFont, "mnuClientFont", CtrlKind::MenuItem);
    mnuClientDynSym = PopupMenu1->addAction(QString());
    MarkControl(mnuClientDynSym, "mnuClientDynSym", CtrlKind::MenuItem);
    mnuClientDynTxt = PopupMenu1->addAction(QString());
    MarkControl(mnuClientDynTxt, "mnuClientDynTxt", CtrlKind::MenuItem);
    mnuClientDynBox = PopupMenu1->addAction(QString());
    MarkControl(mnuClientDynBox, "mnuClientDynBox", CtrlKind::MenuItem);
    mnuClientVisuBG = PopupMenu1->addAction(QString());
    MarkControl(mnuClientVisuBG, "mnuClientVisuBG", CtrlKind::MenuItem);
    mnuClientSysSym = PopupMenu1->addAction(QString());
    MarkControl(mnuClientSysSym, "mnuClientSysSym", CtrlKind::MenuItem);
    mnuClientSysFont = PopupMenu1->addAction(QString());
    MarkControl(mnuClientSysFont, "mnuClientSysFont", CtrlKind::MenuItem);
    ApplyFormTexts(gbClients, "project");
    // The menu is a child of the window and not of gbClients, so it needs a call of its own.
    ApplyFormTexts(PopupMenu1, "project");

    connect(btnAddClient, &QPushButton::clicked, this, [this] { btnAddClientClick(); });
    connect(btnDelClient, &QPushButton::clicked, this, [this] { btnDelClientClick(); });
    connect(btnToggleVisu, &QPushButton::clicked, this, [this] { btnToggleVisuClick(); });
    connect(btnToggleTransfer, &QPushButton::clicked, this, [this] { btnToggleTransferClick(); });
    connect(btnClientImg, &QPushButton::clicked, this, [this] { PopupClientMenu(); });
    // Filling the list also moves the current item, so the buttons are left alone while loading_
    // is set.
    connect(lvClients, &QTreeWidget::currentItemChanged, this, [this] {
        if (!loading_)
            UpdateListButtons();
    });
    // Qt::WidgetShortcut limits the key to the moments when the list itself has the focus. With a
    // wider context, Delete pressed elsewhere in the window would start removing a client.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), lvClients, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, [this] { btnDelClientClick(); });
    // Evaluated when a menu entry is triggered, not when it is connected, so it follows the
    // selection. It counts from 0, unlike the client numbers used below, and gives -1 when no row
    // is current.
    auto design = [this] { return lvClients->indexOfTopLevelItem(lvClients->currentItem()); };
    connect(mnuClientSym, &QAction::triggered, this, [=, this] { ShowIconEditor(this, design()); });
    connect(mnuClientFont, &QAction::triggered, this, [=, this] { PickFont(this, 0, design(), false); });
    connect(mnuClientDynSym, &QAction::triggered, this, [=, this] { PickDynamicIcon(this, design(), 0, false); });
    connect(mnuClientDynTxt, &QAction::triggered, this, [=, this] { PickDynamicText(this, design(), 0, false); });
    connect(mnuClientDynBox, &QAction::triggered, this, [=, this] { PickDynamicBox(this, design(), 0, false); });
    connect(mnuClientVisuBG, &QAction::triggered, this, [=, this] { ShowBackgroundEditor(this, design(), 0); });
    connect(mnuClientSysSym, &QAction::triggered, this, [=, this] { ShowSystemIconEditor(this, design()); });
    connect(mnuClientSysFont, &QAction::triggered, this, [=, this] { ShowSystemFontEditor(this, 0, design()); });
    return gbClients;
}

// Opens the menu at the lower left corner of the button. popup() returns at once, and the choice
// arrives later through the triggered signals.
void TFProject::PopupClientMenu()
{
    PopupMenu1->popup(btnClientImg->mapToGlobal(QPoint(0, btnClientImg->height())));
}

// client counts from 1, so client 1 is element 0 of both vectors. at() throws for a number outside
// ClientLines, while the access to Clients is unchecked and relies on both having the same length.
void TFProject::fillClientRow(QTreeWidgetItem* row, int client)
{
    TQz2Project& p = Project();
    const TQz2Line line(p.ClientLines.at(size_t(client - 1)));
    const TClient& c = p.Clients[size_t(client - 1)];
    row->setText(0, ToQ(line.GetStr(3)));
    row->setText(1, ToQ(c.caption));
    // The flags appear in reverse order: flags[1] fills column 2 and flags[0] fills column 3.
    row->setText(2, ToQ(App().GetYesNoText(c.flags[1])));
    row->setText(3, ToQ(App().GetYesNoText(c.flags[0])));
    // A missing field counts as 0 and shows as no; the value 1 alone shows as yes.
    row->setText(4, ToQ(App().GetYesNoText(line.GetIntDef(5, 0) == 1)));
    row->setText(5, ToQ(App().GetYesNoText(line.GetIntDef(6, 0) == 1)));
}

// Ignores numbers outside 1 to the count of client lines. The row goes to the end of the list, so
// clients must be added in ascending order for position and number to agree.
void TFProject::AddClientRow(int client)
{
    if (client < 1 || client > int(Project().ClientLines.size()))
        return;
    fillClientRow(new QTreeWidgetItem(lvClients), client);
}

// Checks the limit before the user has to choose a design, and looks for a client of the same name
// before AddClient is called. The list, the change mark and the saved file follow only when
// AddClient returns 0.
void TFProject::btnAddClientClick()
{
    TQz2Project& p = Project();
    if (lvClients->topLevelItemCount() >= TQz2Project::kMaxClients) {
        App().ShowMsg("project.msg_cl_cnt");
        return;
    }
    std::string path, folder, name, description;
    if (PickClientDesign(this, path, folder, name, description) != 0)
        return;
    // Empty entries are skipped, and a line counts as a duplicate only if it has type 10005 and
    // the same name in field 3.
    for (const std::string& cl : p.ClientLines)
        if (!cl.empty() && TQz2Line(cl).GetIntDef(1, 0) == 10005 && TQz2Line(cl).GetStr(3) == name) {
            App().ShowMsg("project.msg_cl_exist");
            return;
        }
    // Results 1 and 2 lead to the same messages as the checks above. Any other value except 0 ends
    // the command without a message.
    const int result = p.AddClient(this, folder);
    if (result == 1) {
        App().ShowMsg("project.msg_cl_cnt");
        return;
    }
    if (result == 2) {
        App().ShowMsg("project.msg_cl_exist");
        return;
    }
    if (result != 0)
        return;
    // The count after adding serves as the number of the new client, which relies on AddClient
    // putting it last. With two clients before, the new one is number 3 and its row gets position
    // 2.
    AddClientRow(p.ClientCount());
    MarkSettingsChanged(10005);
    UpdateListButtons();
    p.Save();
}

void TFProject::btnDelClientClick()
{
    QTreeWidgetItem* row = lvClients->currentItem();
    if (!row)
        return;
    // Taken before the questions and used for both the project and the list, so the same entry
    // leaves both sides.
    const int position = lvClients->indexOfTopLevelItem(row);
    if (!App().AskWarningFmt("project.msg_cl_delete1", FromQ(row->text(0))))
        return;
    if (!App().AskYesNo("project.msg_cl_delete2"))
        return;
    TQz2Project& p = Project();
    MainLink().SetBusy(true);
    // The destructor runs on every way out of the method, also when RemoveClient throws, so the
    // busy state cannot stay on. On the normal way it runs last, after the row is gone, and saves
    // before it ends the busy state.
    struct Done {
        TQz2Project& p;
        ~Done()
        {
            // Saved also when the removal stopped half-way, so the file
            // matches what is left in memory.
            p.Save();
            MainLink().SetBusy(false);
        }
    } done{p};
    p.RemoveClient(position);
    // takeTopLevelItem hands the row over to the caller, so it must be deleted here. From then on
    // row points to freed memory.
    delete lvClients->takeTopLevelItem(position);
    MarkSettingsChanged(10005);
    UpdateListButtons();
}

// Switches field 5 between 0 and 1, then fits the client's pages to the size that belongs to the
// new value. Value 0 goes with sizes[0] and sizes[1], value 1 with sizes[2] and sizes[3].
void TFProject::btnToggleVisuClick()
{
    QTreeWidgetItem* row = lvClients->currentItem();
    if (!row || !App().AskYesNo("project.msg_visu_switch"))
        return;
    TQz2Project& p = Project();
    const int slot = lvClients->indexOfTopLevelItem(row) + 1;
    TQz2Line line(p.ClientLines.at(size_t(slot - 1)));
    const TClient& c = p.Clients[size_t(slot - 1)];
    // Only the value 1 leads back to 0. Anything else, such as an empty or missing field, becomes
    // 1.
    const bool toFirst = line.GetIntDef(5, 0) == 1;
    // Older or short lines may end before field 5, so the line is filled up to six fields before
    // the value is set.
    line.PadTo(6, "");
    line.SetInt(5, toFirst ? 0 : 1);
    const int width = toFirst ? c.sizes[0] : c.sizes[2];
    const int height = toFirst ? c.sizes[1] : c.sizes[3];
    p.ClientLines[size_t(slot - 1)] = line.GetText();
    row->setText(4, ToQ(App().GetYesNoText(!toFirst)));
    MarkSettingsChanged(10005);
    refitClientPages(line.GetStr(3), width, height);
}

void TFProject::refitClientPages(const std::string& client, int width, int height)
{
    TQz2Project& p = Project();
    std::vector<int> pageIds;
    for (int i = 1; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 18001 && TQz2Line(p.Lines[size_t(i)]).GetStr(3) == client)
            pageIds.push_back(p.IDIndex.GetID(i));
    for (int i = 1; i < p.LineCount(); ++i) {
        const int t = p.IDIndex.GetType(i);
        if (t != 18002 && t != 18005 && t != 18006 && t != 18007)
            continue;
        TQz2Line e(p.Lines[size_t(i)]);
        const int page = e.GetIntDef(3, 0);
        if (std::find(pageIds.begin(), pageIds.end(), page) == pageIds.end())
            continue;
        // Type 18002 keeps width and height in fields 14 and 15, the other three types in 7 and 8.
        // A missing value counts as 100.
        const int ew = e.GetIntDef(t == 18002 ? 14 : 7, 100);
        const int eh = e.GetIntDef(t == 18002 ? 15 : 8, 100);
        // An element larger than the page goes to the left or top edge,
        // never to a negative position.
        if (e.GetIntDef(5, 0) > width)
            e.SetInt(5, std::max(0, width - ew));
        // The test looks at where the element starts. With a height of 600, an element of height
        // 100 at 700 moves to 500, one at 550 stays, and one of height 800 at 700 would get -200
        // and is set to 0.
        if (e.GetIntDef(6, 0) > height)
            e.SetInt(6, std::max(0, height - eh));
        p.SetLineEx(i, e.GetText(), false);
    }
}

// The answer is the new value: yes writes 1 and no writes 0, whatever the field held before. So no
// does not cancel, and the line is marked as changed after either answer.
void TFProject::btnToggleTransferClick()
{
    QTreeWidgetItem* row = lvClients->currentItem();
    if (!row)
        return;
    const bool yes = App().AskYesNo("project.msg_transfer_switch");
    TQz2Project& p = Project();
    const int slot = lvClients->indexOfTopLevelItem(row) + 1;
    TQz2Line line(p.ClientLines.at(size_t(slot - 1)));
    line.PadTo(6, "");
    line.SetInt(6, yes ? 1 : 0);
    p.ClientLines[size_t(slot - 1)] = line.GetText();
    row->setText(5, ToQ(App().GetYesNoText(yes)));
    MarkSettingsChanged(10005);
}

// --- User groups --------------------------------------------------------------------

QGroupBox* TFProject::buildUserPage()
{
    gbUser = NewControl<QGroupBox>(pnPages, "gbUser", CtrlKind::GroupBox);
    pages[10004] = gbUser;
    QWidget* p = gbUser;
    auto* g = new QGridLayout(gbUser);
    cbUseUserGrp = NewControl<QCheckBox>(p, "cbUseUserGrp", CtrlKind::CheckBox);
    lblUserGrpTitle = NewControl<QLabel>(p, "lblUserGrpTitle", CtrlKind::Label);
    lblListUGrp = NewControl<QLabel>(p, "lblListUGrp", CtrlKind::Label);
    // Filled from the project's group names, not from the texts.
    lbUserGrp = NewControl<QListWidget>(p, "lbUserGrp", CtrlKind::Other);
    lbListUGrp = NewControl<QListWidget>(p, "lbListUGrp", CtrlKind::Other);
    // Both lists get their full number of empty rows at once, so later code can set the text of a
    // row by its number without creating it.
    for (int i = 0; i < TQz2Project::kGroupCount; ++i) {
        lbUserGrp->addItem(QString());
        lbListUGrp->addItem(QString());
    }
    btnRenGrp = NewControl<QPushButton>(p, "btnRenGrp", CtrlKind::Button);
    btnRenListGrp = NewControl<QPushButton>(p, "btnRenListGrp", CtrlKind::Button);
    g->addWidget(cbUseUserGrp, 0, 0, 1, 2);
    g->addWidget(lblUserGrpTitle, 1, 0);
    g->addWidget(lblListUGrp, 1, 1);
    g->addWidget(lbUserGrp, 2, 0);
    g->addWidget(lbListUGrp, 2, 1);
    g->addWidget(btnRenGrp, 3, 0);
    g->addWidget(btnRenListGrp, 3, 1);
    ApplyFormTexts(gbUser, "project");

    onCheck(cbUseUserGrp, [this] { cbUseUserGrpClick(); });
    // Selecting a row matters because the rename buttons are enabled only with a current row.
    for (QListWidget* l : {lbUserGrp, lbListUGrp})
        connect(l, &QListWidget::currentRowChanged, this, [this] {
            if (!loading_)
                UpdateUserGroupControls();
        });
    connect(btnRenGrp, &QPushButton::clicked, this, [this] { btnRenGrpClick(); });
    connect(btnRenListGrp, &QPushButton::clicked, this, [this] { btnRenListGrpClick(); });
    // A double click renames like the button. The lists are disabled while groups are off, so it
    // has no effect then.
    connect(lbUserGrp, &QListWidget::itemDoubleClicked, this, [this] { btnRenGrpClick(); });
    connect(lbListUGrp, &QListWidget::itemDoubleClicked, this, [this] { btnRenListGrpClick(); });
    return gbUser;
}

void TFProject::cbUseUserGrpClick()
{
    if (loading_)
        return;
    // The flag must be set before the next call, because UpdateUserGroupControls reads it from the
    // project and not from the box.
    Project().UserGroupsFlag = cbUseUserGrp->isChecked();
    UpdateUserGroupControls();
    // The switch is reported under 10001, the group names under 10004.
    MarkSettingsChanged(10001);
}

void TFProject::UpdateUserGroupControls()
{
    const bool on = Project().UserGroupsFlag;
    for (QWidget* w : std::initializer_list<QWidget*>{lblUserGrpTitle, lbUserGrp, lblListUGrp, lbListUGrp})
        w->setEnabled(on);
    // currentRow() is -1 without a selection, so each button needs both the flag and a chosen row
    // in its own list.
    btnRenGrp->setEnabled(on && lbUserGrp->currentRow() >= 0);
    btnRenListGrp->setEnabled(on && lbListUGrp->currentRow() >= 0);
}

// Serves both lists; clientGroups chooses which names of the project are changed. A row outside 0
// to kGroupCount - 1 is ignored, which covers the -1 of an empty selection.
void TFProject::renameGroup(QListWidget* list, bool clientGroups)
{
    const int row = list->currentRow();
    if (row < 0 || row >= TQz2Project::kGroupCount)
        return;
    // A reference, so the assignment below changes the project itself and not a copy.
    auto& names = clientGroups ? Project().GuiGroupNames : Project().ListGroupNames;
    const std::string answer =
        App().AskText("project.msg_ugrp_title", "project.msg_ugrp_msg", names[size_t(row)]);
    // An empty answer changes nothing, so a name can be replaced here but not cleared.
    if (answer.empty())
        return;
    list->item(row)->setText(ToQ(MaskPathChars2(answer)));
    names[size_t(row)] = answer;
    MarkSettingsChanged(10004);
}

void TFProject::btnRenGrpClick()
{
    renameGroup(lbUserGrp, true);
}

void TFProject::btnRenListGrpClick()
{
    renameGroup(lbListUGrp, false);
}

} // namespace qz
