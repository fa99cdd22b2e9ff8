// The bus interface, remote bus-tool access, SNMP, SNMP trap,
// telephone-system and coordinates pages of the settings window.
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "shell/launchers.h"
#include "shell/settings/formip.h"
#include "shell/settings/formproject.h"
#include "shell/settings/settingsedits.h"
#include "shell/settings/settingsqueries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {


// Builds five pages of the settings window and handles their events. Each build method creates the
// controls, enters its group box in pages under a line type, applies the texts and then connects
// the handlers. A change usually takes two steps: a Click or Change method greys out what does not
// apply, then a Save method stores the page, which the check box and combo box handlers skip while
// loading_ is set. The SNMP list works differently, as each of its rows stands for a project line
// of its own that is added, edited or deleted directly.
QGroupBox* TFProject::buildEibPage()
{
    gbEIB = NewControl<QGroupBox>(pnPages, "gbEIB", CtrlKind::GroupBox);
    pages[10031] = gbEIB;
    QWidget* p = gbEIB;
    auto* v = new QVBoxLayout(gbEIB);
    auto* g = new QGridLayout;
    cbInterface = NewControl<QComboBox>(p, "cbInterface", CtrlKind::ComboBox);
    cbMaxTraffic = NewControl<QCheckBox>(p, "cbMaxTraffic", CtrlKind::CheckBox);
    editTraffic = NewSettingsEdit(p, "editTraffic");
    editEibNetIP = NewIpEdit(p, "editEibNetIP");
    editEibNetPort = NewSettingsEdit(p, "editEibNetPort");
    editEibNetPhys = NewSettingsEdit(p, "editEibNetPhys");
    lblTraffic = NewControl<QLabel>(p, "lblTraffic", CtrlKind::Label);
    lblEibNetIP = NewControl<QLabel>(p, "lblEibNetIP", CtrlKind::Label);
    lblEibNetPort = NewControl<QLabel>(p, "lblEibNetPort", CtrlKind::Label);
    lblEibNetPhys = NewControl<QLabel>(p, "lblEibNetPhys", CtrlKind::Label);
    AddGridRow(g, NewControl<QLabel>(p, "lblInterface", CtrlKind::Label), cbInterface);
    // rowCount() is one past the last row of the grid, so the box gets a new row of its own, in
    // column 1 with nothing in column 0.
    g->addWidget(cbMaxTraffic, g->rowCount(), 1);
    AddGridRow(g, lblTraffic, editTraffic);
    AddGridRow(g, lblEibNetIP, editEibNetIP);
    AddGridRow(g, lblEibNetPort, editEibNetPort);
    AddGridRow(g, lblEibNetPhys, editEibNetPhys);
    v->addLayout(g);

    cbAllowIEts = NewControl<QCheckBox>(p, "cbAllowIEts", CtrlKind::CheckBox);
    v->addWidget(cbAllowIEts);
    auto* r = new QGridLayout;
    editIEtsPort1 = NewSettingsEdit(p, "editIEtsPort1");
    editIEtsPort2 = NewSettingsEdit(p, "editIEtsPort2");
    editIEtsPort3 = NewSettingsEdit(p, "editIEtsPort3");
    cbIEtsUseIP = NewControl<QCheckBox>(p, "cbIEtsUseIP", CtrlKind::CheckBox);
    editIEtsIP = NewIpEdit(p, "editIEtsIP");
    editIEtsMask = NewIpEdit(p, "editIEtsMask");
    editIEtsObj1 = NewCaptionEdit(p, "editIEtsObj1");
    editIEtsObj2 = NewCaptionEdit(p, "editIEtsObj2");
    btnIEtsObj1 = NewPickButton(p, "btnIEtsObj1");
    btnIEtsObj2 = NewPickButton(p, "btnIEtsObj2");
    btnIEtsDelObj1 = NewClearButton(p, "btnIEtsDelObj1");
    btnIEtsDelObj2 = NewClearButton(p, "btnIEtsDelObj2");
    editIEtsTimeout = NewSettingsEdit(p, "editIEtsTimeout");
    lblIEtsIP = NewControl<QLabel>(p, "lblIEtsIP", CtrlKind::Label);
    lblIEtsMask = NewControl<QLabel>(p, "lblIEtsMask", CtrlKind::Label);
    QLabel* lblIEtsPort = NewControl<QLabel>(p, "lblIEtsPort", CtrlKind::Label);
    QLabel* lblIEtsUseIP = NewControl<QLabel>(p, "lblIEtsUseIP", CtrlKind::Label);
    QLabel* lblIEtsObj1 = NewControl<QLabel>(p, "lblIEtsObj1", CtrlKind::Label);
    QLabel* lblIEtsObj2 = NewControl<QLabel>(p, "lblIEtsObj2", CtrlKind::Label);
    QLabel* lblIEtsTimeout = NewControl<QLabel>(p, "lblIEtsTimeout", CtrlKind::Label);
    AddGridRow(r, lblIEtsPort, editIEtsPort1, editIEtsPort2, editIEtsPort3);
    AddGridRow(r, lblIEtsUseIP, cbIEtsUseIP);
    AddGridRow(r, lblIEtsIP, editIEtsIP);
    AddGridRow(r, lblIEtsMask, editIEtsMask);
    AddGridRow(r, lblIEtsObj1, editIEtsObj1, btnIEtsObj1, btnIEtsDelObj1);
    AddGridRow(r, lblIEtsObj2, editIEtsObj2, btnIEtsObj2, btnIEtsDelObj2);
    AddGridRow(r, lblIEtsTimeout, editIEtsTimeout);
    v->addLayout(r);
    v->addStretch();
    // The controls that depend on cbAllowIEts alone. The address and mask with their labels are
    // left out because they also need cbIEtsUseIP; cbAllowIEts is left out because it would
    // otherwise disable itself and could not be ticked again.
    ietsFields = {lblIEtsPort,   editIEtsPort1, editIEtsPort2, editIEtsPort3,  lblIEtsUseIP,   cbIEtsUseIP,
                  lblIEtsObj1,   lblIEtsObj2,   editIEtsObj1,  editIEtsObj2,   btnIEtsObj1,    btnIEtsObj2,
                  btnIEtsDelObj1, btnIEtsDelObj2, lblIEtsTimeout, editIEtsTimeout};
    // Runs once the controls exist and before the handlers are connected, so nothing it changes in
    // a control can reach them.
    ApplyFormTexts(gbEIB, "project");

    // The signal also comes when the index is set by code. The enabled state has to follow in that
    // case too, but saving while the page is being loaded would store half-filled controls, hence
    // the test of loading_.
    connect(cbInterface, &QComboBox::currentIndexChanged, this, [this] {
        cbInterfaceChange();
        if (!loading_)
            SaveBusInterface();
    });
    onCheck(cbMaxTraffic, [this] {
        cbMaxTrafficClick();
        if (!loading_)
            SaveBusInterface();
    });
    // The first function checks the content, here a whole number from 1 to 20, and the second one
    // stores it. The edits below follow the same pattern with their own limits.
    onEdit(editTraffic, [this] { MarkEditIntRange(editTraffic, 1, 20); }, [this] { SaveBusInterface(); });
    onEdit(editEibNetIP, [this] { MarkEditIPAddress(editEibNetIP); }, [this] { SaveBusInterface(); });
    onEdit(editEibNetPort, [this] { MarkEditIntRange(editEibNetPort, 1, 65535); }, [this] { SaveBusInterface(); });
    onEdit(editEibNetPhys, [this] { MarkEditPhysAddress(editEibNetPhys); }, [this] { SaveBusInterface(); });
    // Both boxes share one handler because cbAllowIEtsClick works out the enabled state from the
    // two ticks together.
    for (QCheckBox* b : {cbAllowIEts, cbIEtsUseIP})
        onCheck(b, [this] {
            cbAllowIEtsClick();
            if (!loading_)
                SaveRemoteBusAccess();
        });
    // e is captured by value: the loop variable is gone by the time the edit changes, and a
    // reference to it would dangle.
    for (QLineEdit* e : {editIEtsPort1, editIEtsPort2, editIEtsPort3})
        onEdit(e, [e] { MarkEditIntRange(e, 1, 65535); }, [this] { SaveRemoteBusAccess(); });
    for (QLineEdit* e : {editIEtsIP, editIEtsMask})
        onEdit(e, [e] { MarkEditIPAddress(e); }, [this] { SaveRemoteBusAccess(); });
    onEdit(editIEtsTimeout, [this] { MarkEditIntRange(editIEtsTimeout, 1, 300); }, [this] { SaveRemoteBusAccess(); });
    // The tag of the pick button holds the number of the chosen object, and the edit only shows
    // it. A result of 0 or less leaves tag, edit and project as they were.
    auto pick = [this](QPushButton* b, QLineEdit* e) {
        const int id = PickCommObject(WidgetTag(b));
        if (id <= 0)
            return;
        setObjectTag(b, e, id);
        SaveRemoteBusAccess();
    };
    // Tag 0 means that no object is set, so there is nothing to clear and no reason to save.
    auto clear = [this](QPushButton* b, QLineEdit* e) {
        if (WidgetTag(b) == 0)
            return;
        setObjectTag(b, e, 0);
        SaveRemoteBusAccess();
    };
    // The lambda takes a copy of pick, which is a local variable and ends with this method, while
    // the connection lives on.
    connect(btnIEtsObj1, &QPushButton::clicked, this, [=, this] { pick(btnIEtsObj1, editIEtsObj1); });
    connect(btnIEtsObj2, &QPushButton::clicked, this, [=, this] { pick(btnIEtsObj2, editIEtsObj2); });
    // The clear button hands over the pick button, since that is the one carrying the tag.
    connect(btnIEtsDelObj1, &QPushButton::clicked, this, [=, this] { clear(btnIEtsObj1, editIEtsObj1); });
    connect(btnIEtsDelObj2, &QPushButton::clicked, this, [=, this] { clear(btnIEtsObj2, editIEtsObj2); });
    return gbEIB;
}

// Works from the position in the list, so reordering the entries of cbInterface changes the
// meaning of these tests. Position 2 enables address, port and physical address, position 0 the
// physical address only. With any other position, or -1 for no selection, all six controls are
// disabled.
void TFProject::cbInterfaceChange()
{
    const int kind = cbInterface->currentIndex();
    // The element type is written out because labels and edits have different pointer types, from
    // which a plain braced list could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{lblEibNetIP, editEibNetIP, lblEibNetPort, editEibNetPort})
        w->setEnabled(kind == 2);
    lblEibNetPhys->setEnabled(kind == 0 || kind == 2);
    editEibNetPhys->setEnabled(kind == 0 || kind == 2);
}

void TFProject::cbMaxTrafficClick()
{
    lblTraffic->setEnabled(cbMaxTraffic->isChecked());
    editTraffic->setEnabled(cbMaxTraffic->isChecked());
}

// Sets the enabled state in two passes, first for the fields that follow cbAllowIEts, then for
// address and mask, which need both ticks. With cbAllowIEts off and cbIEtsUseIP still ticked, ip
// is false and the address is disabled; ticking cbAllowIEts again brings it back, because the
// inner tick was never removed.
void TFProject::cbAllowIEtsClick()
{
    const bool on = cbAllowIEts->isChecked();
    for (QWidget* w : ietsFields)
        w->setEnabled(on);
    const bool ip = on && cbIEtsUseIP->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblIEtsIP, editIEtsIP, lblIEtsMask, editIEtsMask})
        w->setEnabled(ip);
}

// --- SNMP agent and managers ------------------------------------------------------------

QGroupBox* TFProject::buildSnmpPage()
{
    gbSNMP = NewControl<QGroupBox>(pnPages, "gbSNMP", CtrlKind::GroupBox);
    pages[10032] = gbSNMP;
    QWidget* p = gbSNMP;
    auto* v = new QVBoxLayout(gbSNMP);
    cbAllowSnmp = NewControl<QCheckBox>(p, "cbAllowSnmp", CtrlKind::CheckBox);
    v->addWidget(cbAllowSnmp);
    auto* g = new QGridLayout;
    editSnmpPort = NewSettingsEdit(p, "editSnmpPort");
    lblSnmpPort = NewControl<QLabel>(p, "lblSnmpPort", CtrlKind::Label);
    AddGridRow(g, lblSnmpPort, editSnmpPort);
    v->addLayout(g);
    cbSnmpRecv = NewControl<QCheckBox>(p, "cbSnmpRecv", CtrlKind::CheckBox);
    v->addWidget(cbSnmpRecv);
    lvSnmp = NewControl<QTreeWidget>(p, "lvSnmp", CtrlKind::ListView);
    // Column 0 shows field 6 of the line, column 1 shows field 7, and column 2 keeps the index of
    // the line in the project. The columns must exist before one can be hidden, as Qt ignores the
    // call for an unknown column.
    lvSnmp->setColumnCount(3);
    lvSnmp->setRootIsDecorated(false);
    lvSnmp->setColumnHidden(2, true);
    v->addWidget(lvSnmp);
    auto* buttons = new QHBoxLayout;
    btnSnmpAdd = NewControl<QPushButton>(p, "btnSnmpAdd", CtrlKind::Button);
    btnSnmpEdit = NewControl<QPushButton>(p, "btnSnmpEdit", CtrlKind::Button);
    btnSnmpDel = NewControl<QPushButton>(p, "btnSnmpDel", CtrlKind::Button);
    buttons->addWidget(btnSnmpAdd);
    buttons->addWidget(btnSnmpEdit);
    buttons->addWidget(btnSnmpDel);
    buttons->addStretch();
    v->addLayout(buttons);
    ApplyFormTexts(gbSNMP, "project");

    for (QCheckBox* b : {cbAllowSnmp, cbSnmpRecv})
        onCheck(b, [this] {
            cbAllowSnmpClick();
            if (!loading_)
                SaveSnmpAgent();
        });
    // 0 lets the server choose the agent's port; the trap port must be named.
    onEdit(editSnmpPort, [this] { MarkEditIntAtLeast(editSnmpPort, 0); }, [this] { SaveSnmpAgent(); });
    connect(btnSnmpAdd, &QPushButton::clicked, this, [this] { btnSnmpAddClick(); });
    connect(btnSnmpEdit, &QPushButton::clicked, this, [this] { btnSnmpEditClick(); });
    // A double click takes the same way as the button. A disabled list gets no mouse events, so
    // this cannot start while the list is greyed out.
    connect(lvSnmp, &QTreeWidget::itemDoubleClicked, this, [this] { btnSnmpEditClick(); });
    connect(btnSnmpDel, &QPushButton::clicked, this, [this] { btnSnmpDelClick(); });
    connect(lvSnmp, &QTreeWidget::currentItemChanged, this, [this] { UpdateListButtons(); });
    return gbSNMP;
}

// The list needs both ticks, whereas port and second box need only the first. cbSnmpRecv keeps its
// tick while disabled, so the list returns as it was when the agent is allowed again.
void TFProject::cbAllowSnmpClick()
{
    const bool on = cbAllowSnmp->isChecked();
    lblSnmpPort->setEnabled(on);
    editSnmpPort->setEnabled(on);
    cbSnmpRecv->setEnabled(on);
    lvSnmp->setEnabled(on && cbSnmpRecv->isChecked());
    UpdateListButtons();
}

// Adds only the visible row; the line itself must already be in the project at the given index.
// That index goes into the hidden column as decimal text and is the row's only link to its line.
void TFProject::addSnmpRow(const std::string& text, int index)
{
    const TQz2Line l(text);
    auto* row = new QTreeWidgetItem(lvSnmp);
    row->setText(0, ToQ(l.GetStr(6)));
    row->setText(1, ToQ(l.GetStr(7)));
    row->setText(2, QString::number(index));
}

void TFProject::btnSnmpAddClick()
{
    TFIP dialog(this);
    dialog.Preset("", "");
    CurrentUi().ShowModal(dialog);
    if (dialog.Chosen() != 1)
        return;
    // Builds a line of seven fields: type 10033, three zeros, an empty text, then address and mask
    // as fields 6 and 7. This is the same start that head gives the bound lines, and addSnmpRow
    // reads the two values from these positions.
    TQz2Line l;
    l.AddInt(10033);
    for (int i = 0; i < 3; ++i)
        l.AddInt(0);
    l.AddStr("");
    l.AddStr(dialog.GetIP());
    l.AddStr(dialog.GetMask());
    // The line goes into the project first, because the row needs the index that AddLine returns.
    const int index = Project().AddLine(l.GetText(), true);
    MarkSettingsChanged(10033);
    addSnmpRow(l.GetText(), index);
    UpdateListButtons();
}

// Presets the dialog from the row, then writes to the project line found through the row's stored
// index. Without a current row, with a cancelled dialog or with an index of 0 or less nothing is
// changed.
void TFProject::btnSnmpEditClick()
{
    QTreeWidgetItem* row = lvSnmp->currentItem();
    if (!row)
        return;
    TFIP dialog(this);
    dialog.Preset(FromQ(row->text(0)), FromQ(row->text(1)));
    CurrentUi().ShowModal(dialog);
    if (dialog.Chosen() != 1)
        return;
    const int index = RowLineIndex(row, 1);
    if (index <= 0)
        return;
    TQz2Line l(Project().GetLine(index));
    // Each value is set only if the line already has that field, so a short line is not extended.
    // With six fields the address is replaced and the mask is dropped.
    if (l.Count() >= 6)
        l.SetStr(6, dialog.GetIP());
    if (l.Count() >= 7)
        l.SetStr(7, dialog.GetMask());
    Project().SetLine(index, l.GetText());
    // The row is refilled from the line as the project now holds it, not from the dialog, so it
    // also shows the truth when only one value was taken.
    const TQz2Line stored(Project().GetLine(index));
    row->setText(0, ToQ(stored.GetStr(6)));
    row->setText(1, ToQ(stored.GetStr(7)));
}

void TFProject::btnSnmpDelClick()
{
    if (DeleteListItem(Project(), lvSnmp, lvSnmp->currentItem(), 1))
        UpdateListButtons();
}

// --- SNMP trap -------------------------------------------------------------------------

QGroupBox* TFProject::buildTrapPage()
{
    gbSnmpTrap = NewControl<QGroupBox>(pnPages, "gbSnmpTrap", CtrlKind::GroupBox);
    pages[10034] = gbSnmpTrap;
    QWidget* p = gbSnmpTrap;
    auto* v = new QVBoxLayout(gbSnmpTrap);
    cbAllowSnmpTrap = NewControl<QCheckBox>(p, "cbAllowSnmpTrap", CtrlKind::CheckBox);
    v->addWidget(cbAllowSnmpTrap);
    auto* g = new QGridLayout;
    editSnmpTrapIP = NewIpEdit(p, "editSnmpTrapIP");
    editSnmpTrapPort = NewSettingsEdit(p, "editSnmpTrapPort");
    editSnmpTrapMIB = NewSettingsEdit(p, "editSnmpTrapMIB");
    editSnmpTrapComm = NewSettingsEdit(p, "editSnmpTrapComm");
    cbSnmpTrapCS = NewControl<QCheckBox>(p, "cbSnmpTrapCS", CtrlKind::CheckBox);
    QLabel* labels[] = {NewControl<QLabel>(p, "lblSnmpTrapIP", CtrlKind::Label),
                        NewControl<QLabel>(p, "lblSnmpTrapPort", CtrlKind::Label),
                        NewControl<QLabel>(p, "lblSnmpTrapMIB", CtrlKind::Label),
                        NewControl<QLabel>(p, "lblSnmpTrapComm", CtrlKind::Label),
                        NewControl<QLabel>(p, "lblSnmpTrapCS", CtrlKind::Label)};
    AddGridRow(g, labels[0], editSnmpTrapIP);
    AddGridRow(g, labels[1], editSnmpTrapPort);
    AddGridRow(g, labels[2], editSnmpTrapMIB);
    AddGridRow(g, labels[3], editSnmpTrapComm);
    AddGridRow(g, labels[4], cbSnmpTrapCS);
    v->addLayout(g);
    v->addStretch();
    // Everything that cbAllowSnmpTrap switches. The box itself must stay out of the list, or
    // clearing it would lock the page.
    trapFields = {labels[0], labels[1], labels[2], labels[3], labels[4], editSnmpTrapIP, editSnmpTrapPort,
                  editSnmpTrapMIB, editSnmpTrapComm, cbSnmpTrapCS};
    ApplyFormTexts(gbSnmpTrap, "project");

    // No test of loading_ here, because cbAllowSnmpTrapClick makes it itself around the parts that
    // change the project.
    onCheck(cbAllowSnmpTrap, [this] { cbAllowSnmpTrapClick(); });
    onEdit(editSnmpTrapIP, [this] { MarkEditIPAddress(editSnmpTrapIP); }, [this] { SaveSnmpTrap(); });
    onEdit(editSnmpTrapPort, [this] { MarkEditIntAtLeast(editSnmpTrapPort, 1); }, [this] { SaveSnmpTrap(); });
    // These two take free text, so no check function is passed.
    for (QLineEdit* e : {editSnmpTrapMIB, editSnmpTrapComm})
        onEdit(e, nullptr, [this] { SaveSnmpTrap(); });
    onCheck(cbSnmpTrapCS, [this] {
        if (!loading_)
            SaveSnmpTrap();
    });
    return gbSnmpTrap;
}

void TFProject::cbAllowSnmpTrapClick()
{
    if (!loading_) {
        // Traps cannot be switched off while the project still uses them: the tick is put back and
        // a message tells why. The code below then runs with the box ticked, so the flag stays
        // true and the fields stay enabled.
        if (!cbAllowSnmpTrap->isChecked() && Project().UsesSnmpTrap()) {
            // Silences the box until the end of this block, so putting the tick back sends no
            // signal to the handler connected above.
            QSignalBlocker block(cbAllowSnmpTrap);
            cbAllowSnmpTrap->setChecked(true);
            App().ShowMsg("msg.use_snmptrap");
        }
        Project().SnmpTrapFlag = cbAllowSnmpTrap->isChecked();
        MarkSettingsChanged(10034);
    }
    for (QWidget* w : trapFields)
        w->setEnabled(cbAllowSnmpTrap->isChecked());
    if (!loading_)
        SaveSnmpTrap();
}

// --- Telephone system and coordinates ----------------------------------------------------

QGroupBox* TFProject::buildAgfeoPage()
{
    gbAgfeo = NewControl<QGroupBox>(pnPages, "gbAgfeo", CtrlKind::GroupBox);
    pages[10036] = gbAgfeo;
    QWidget* p = gbAgfeo;
    auto* v = new QVBoxLayout(gbAgfeo);
    cbAllowAgfeo = NewControl<QCheckBox>(p, "cbAllowAgfeo", CtrlKind::CheckBox);
    v->addWidget(cbAllowAgfeo);
    auto* g = new QGridLayout;
    editAgfeoIP = NewIpEdit(p, "editAgfeoIP");
    editAgfeoPort = NewSettingsEdit(p, "editAgfeoPort");
    lblAgfeoIP = NewControl<QLabel>(p, "lblAgfeoIP", CtrlKind::Label);
    lblAgfeoPort = NewControl<QLabel>(p, "lblAgfeoPort", CtrlKind::Label);
    AddGridRow(g, lblAgfeoIP, editAgfeoIP);
    AddGridRow(g, lblAgfeoPort, editAgfeoPort);
    v->addLayout(g);
    v->addStretch();
    ApplyFormTexts(gbAgfeo, "project");
    // The enabled state is set in any case, also during loading; only the saving waits for a
    // change by the user.
    onCheck(cbAllowAgfeo, [this] {
        cbAllowAgfeoClick();
        if (!loading_)
            SaveTelephoneLink();
    });
    onEdit(editAgfeoIP, [this] { MarkEditIPAddress(editAgfeoIP); }, [this] { SaveTelephoneLink(); });
    onEdit(editAgfeoPort, [this] { MarkEditIntRange(editAgfeoPort, 1, 65535); }, [this] { SaveTelephoneLink(); });
    return gbAgfeo;
}

void TFProject::cbAllowAgfeoClick()
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblAgfeoIP, editAgfeoIP, lblAgfeoPort, editAgfeoPort})
        w->setEnabled(cbAllowAgfeo->isChecked());
}

QGroupBox* TFProject::buildCoordPage()
{
    gbCoord = NewControl<QGroupBox>(pnPages, "gbCoord", CtrlKind::GroupBox);
    pages[10037] = gbCoord;
    QWidget* p = gbCoord;
    auto* g = new QGridLayout(gbCoord);
    editCoord1 = NewSettingsEdit(p, "editCoord1");
    editCoord2 = NewSettingsEdit(p, "editCoord2");
    AddGridRow(g, NewControl<QLabel>(p, "lblCoord1", CtrlKind::Label), editCoord1);
    AddGridRow(g, NewControl<QLabel>(p, "lblCoord2", CtrlKind::Label), editCoord2);
    // The empty row below the last one takes the spare height, which keeps the two edits at the
    // top of the page.
    g->setRowStretch(g->rowCount(), 1);
    ApplyFormTexts(gbCoord, "project");
    for (QLineEdit* e : {editCoord1, editCoord2})
        onEdit(e, [e] { MarkEditNumber(e); }, [this] { SaveCoordinates(); });
    return gbCoord;
}

} // namespace qz
