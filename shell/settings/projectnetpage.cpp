// The network page and the gateway list of the project settings window.
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "shell/launchers.h"
#include "shell/settings/formproject.h"
#include "shell/settings/settingsedits.h"
#include "shell/settings/settingsqueries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

// Bare container for a block of fields. cboNetTypChange shows and hides several of these as a
// whole, so the parent a field is created with decides for which network types it can be seen.
QWidget* newPanel(QWidget* parent, const char* name)
{
    auto* w = NewControl<QWidget>(parent, name, CtrlKind::Other);
    return w;
}


} // namespace

QGroupBox* TFProject::buildNetPage()
{
    gbNet = NewControl<QGroupBox>(pnPages, "gbNet", CtrlKind::GroupBox);
    pages[10006] = gbNet;
    auto* v = new QVBoxLayout(gbNet);
    auto* top = new QGridLayout;
    editQzIP = NewIpEdit(gbNet, "editQzIP");
    editNetMask = NewIpEdit(gbNet, "editNetMask");
    cboNetTyp = NewControl<QComboBox>(gbNet, "cboNetTyp", CtrlKind::ComboBox);
    cbQzPort = NewControl<QCheckBox>(gbNet, "cbQzPort", CtrlKind::CheckBox);
    editQzPort = NewSettingsEdit(gbNet, "editQzPort");
    AddGridRow(top, NewControl<QLabel>(gbNet, "lblQzIP", CtrlKind::Label), editQzIP);
    AddGridRow(top, NewControl<QLabel>(gbNet, "lblNetMask", CtrlKind::Label), editNetMask);
    AddGridRow(top, NewControl<QLabel>(gbNet, "lblNetTyp", CtrlKind::Label), cboNetTyp);
    AddGridRow(top, cbQzPort, editQzPort);
    v->addLayout(top);

    // This panel, pnIsdn and pnRouter are alternatives stacked in the same layout. The type chosen
    // in cboNetTyp decides which one is visible, and hidden ones take no space.
    pnDNS = newPanel(gbNet, "pnDNS");
    {
        auto* g = new QGridLayout(pnDNS);
        editDefaultGW = NewIpEdit(pnDNS, "editDefaultGW");
        editDNS1 = NewIpEdit(pnDNS, "editDNS1");
        editDNS2 = NewIpEdit(pnDNS, "editDNS2");
        AddGridRow(g, NewControl<QLabel>(pnDNS, "lblDefaultGW", CtrlKind::Label), editDefaultGW);
        AddGridRow(g, NewControl<QLabel>(pnDNS, "lblDNS1", CtrlKind::Label), editDNS1);
        AddGridRow(g, NewControl<QLabel>(pnDNS, "lblDNS2", CtrlKind::Label), editDNS2);
    }
    pnIsdn = newPanel(gbNet, "pnIsdn");
    {
        auto* iv = new QVBoxLayout(pnIsdn);
        // The fields here show for each of the ISDN types. The portal and dynamic panels below
        // take turns beneath them.
        pnIsdnData = newPanel(pnIsdn, "pnIsdnData");
        auto* g = new QGridLayout(pnIsdnData);
        editMSN = NewSettingsEdit(pnIsdnData, "editMSN");
        editProvider = NewSettingsEdit(pnIsdnData, "editProvider");
        editProviderUser = NewSettingsEdit(pnIsdnData, "editProviderUser");
        editProviderPw = NewPasswordEdit(pnIsdnData, "editProviderPw");
        cbIsdnBeep = NewControl<QCheckBox>(pnIsdnData, "cbIsdnBeep", CtrlKind::CheckBox);
        AddGridRow(g, NewControl<QLabel>(pnIsdnData, "lblMSN", CtrlKind::Label), editMSN);
        AddGridRow(g, NewControl<QLabel>(pnIsdnData, "lblProvider", CtrlKind::Label), editProvider);
        AddGridRow(g, NewControl<QLabel>(pnIsdnData, "lblProviderUser", CtrlKind::Label), editProviderUser);
        AddGridRow(g, NewControl<QLabel>(pnIsdnData, "lblProviderPw", CtrlKind::Label), editProviderPw);
        g->addWidget(cbIsdnBeep, g->rowCount(), 1);
        iv->addWidget(pnIsdnData);

        pnIsdnPortal = newPanel(pnIsdn, "pnIsdnPortal");
        auto* gp = new QGridLayout(pnIsdnPortal);
        editIsdnPortalUrl = NewSettingsEdit(pnIsdnPortal, "editIsdnPortalUrl");
        editIsdnPortalPw = NewPasswordEdit(pnIsdnPortal, "editIsdnPortalPw");
        AddGridRow(gp, NewControl<QLabel>(pnIsdnPortal, "lblIsdnPortalUrl", CtrlKind::Label), editIsdnPortalUrl);
        AddGridRow(gp, NewControl<QLabel>(pnIsdnPortal, "lblIsdnPortalPw", CtrlKind::Label), editIsdnPortalPw);
        iv->addWidget(pnIsdnPortal);

        pnIsdnDyn = newPanel(pnIsdn, "pnIsdnDyn");
        auto* gd = new QGridLayout(pnIsdnDyn);
        editDynDomain = NewSettingsEdit(pnIsdnDyn, "editDynDomain");
        editDynUser = NewSettingsEdit(pnIsdnDyn, "editDynUser");
        editDynPw = NewPasswordEdit(pnIsdnDyn, "editDynPw");
        editDynHost = NewSettingsEdit(pnIsdnDyn, "editDynHost");
        editDynCheckIP = NewSettingsEdit(pnIsdnDyn, "editDynCheckIP");
        AddGridRow(gd, NewControl<QLabel>(pnIsdnDyn, "lblDynDomain", CtrlKind::Label), editDynDomain);
        AddGridRow(gd, NewControl<QLabel>(pnIsdnDyn, "lblDynUser", CtrlKind::Label), editDynUser);
        AddGridRow(gd, NewControl<QLabel>(pnIsdnDyn, "lblDynPw", CtrlKind::Label), editDynPw);
        AddGridRow(gd, NewControl<QLabel>(pnIsdnDyn, "lblDynHost", CtrlKind::Label), editDynHost);
        AddGridRow(gd, NewControl<QLabel>(pnIsdnDyn, "lblDynCheckIP", CtrlKind::Label), editDynCheckIP);
        iv->addWidget(pnIsdnDyn);
    }
    pnRouter = newPanel(gbNet, "pnRouter");
    {
        auto* rv = new QVBoxLayout(pnRouter);
        pnRouterData = newPanel(pnRouter, "pnRouterData");
        auto* g = new QGridLayout(pnRouterData);
        editRouter = NewIpEdit(pnRouterData, "editRouter");
        editRouterDNS1 = NewIpEdit(pnRouterData, "editRouterDNS1");
        editRouterDNS2 = NewIpEdit(pnRouterData, "editRouterDNS2");
        AddGridRow(g, NewControl<QLabel>(pnRouterData, "lblRouter", CtrlKind::Label), editRouter);
        AddGridRow(g, NewControl<QLabel>(pnRouterData, "lblRouterDNS1", CtrlKind::Label), editRouterDNS1);
        AddGridRow(g, NewControl<QLabel>(pnRouterData, "lblRouterDNS2", CtrlKind::Label), editRouterDNS2);
        rv->addWidget(pnRouterData);
        pnRouterPortal = newPanel(pnRouter, "pnRouterPortal");
        auto* gp = new QGridLayout(pnRouterPortal);
        editRouterPortalUrl = NewSettingsEdit(pnRouterPortal, "editRouterPortalUrl");
        editRouterPortalPw = NewPasswordEdit(pnRouterPortal, "editRouterPortalPw");
        AddGridRow(gp, NewControl<QLabel>(pnRouterPortal, "lblRouterPortalUrl", CtrlKind::Label), editRouterPortalUrl);
        AddGridRow(gp, NewControl<QLabel>(pnRouterPortal, "lblRouterPortalPw", CtrlKind::Label), editRouterPortalPw);
        rv->addWidget(pnRouterPortal);
    }
    v->addWidget(pnDNS);
    v->addWidget(pnIsdn);
    v->addWidget(pnRouter);

    v->addWidget(NewControl<QLabel>(gbNet, "lblGWList", CtrlKind::Label));
    lvGWList = NewControl<QTreeWidget>(gbNet, "lvGWList", CtrlKind::ListView);
    lvGWList->setColumnCount(4);
    lvGWList->setRootIsDecorated(false);
    // Column 3 holds the index of the project line behind each row. It is hidden from the user,
    // but editing and deleting find their line through it.
    lvGWList->setColumnHidden(3, true);
    v->addWidget(lvGWList);
    auto* buttons = new QHBoxLayout;
    btnAddGw = NewControl<QPushButton>(gbNet, "btnAddGw", CtrlKind::Button);
    btnEditGw = NewControl<QPushButton>(gbNet, "btnEditGw", CtrlKind::Button);
    btnDelGw = NewControl<QPushButton>(gbNet, "btnDelGw", CtrlKind::Button);
    buttons->addWidget(btnAddGw);
    buttons->addWidget(btnEditGw);
    buttons->addWidget(btnDelGw);
    buttons->addStretch();
    v->addLayout(buttons);
    ApplyFormTexts(gbNet, "project");
    AlignGridColumns(gbNet);

    // Handlers.
    for (QLineEdit* e : {editQzIP, editNetMask})
        onEdit(e, [e] { MarkEditIPAddress(e); }, [this, e] {
            if (e == editQzIP)
                Project().ServerAddress = FromQ(e->text());
            else
                Project().NetMask = FromQ(e->text());
            MarkSettingsChanged(10006);
            SaveCommonSettings();
        });
    for (QLineEdit* e : {editRouter, editRouterDNS1, editRouterDNS2, editDNS1, editDNS2, editDefaultGW})
        commonEdit(e, [e] { MarkEditIPAddress(e); });
    // Free text such as names, passwords and addresses by name: no marking is applied, hence the
    // null handler.
    for (QLineEdit* e : {editIsdnPortalUrl, editIsdnPortalPw, editDynDomain, editDynUser, editDynPw, editDynHost,
                         editDynCheckIP, editProviderUser, editProviderPw, editRouterPortalUrl, editRouterPortalPw})
        commonEdit(e, nullptr);
    for (QLineEdit* e : {editMSN, editProvider})
        commonEdit(e, [e] { MarkEditDigits(e); });
    // The web port is a TCP port: 0 and anything above 65535 are marked.
    commonEdit(editQzPort, [this] { MarkEditIntRange(editQzPort, 1, 65535); });
    onCheck(cbIsdnBeep, [this] {
        if (!loading_)
            SaveCommonSettings();
    });
    // The handler tests loading_ itself, because it has to set the enabled state of the port field
    // during a load as well.
    onCheck(cbQzPort, [this] { cbQzPortClick(); });
    connect(cboNetTyp, &QComboBox::currentIndexChanged, this, [this] { cboNetTypChange(); });
    connect(btnAddGw, &QPushButton::clicked, this, [this] { btnAddGwClick(); });
    connect(btnEditGw, &QPushButton::clicked, this, [this] { btnEditGwClick(); });
    connect(btnDelGw, &QPushButton::clicked, this, [this] { btnDelGwClick(); });
    connect(lvGWList, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditGwClick(); });
    // Skipped while loading, when rows come and go. UpdateListButtons also reads controls of other
    // pages, so those must exist once this can run.
    connect(lvGWList, &QTreeWidget::currentItemChanged, this, [this] {
        if (!loading_)
            UpdateListButtons();
    });
    // WidgetShortcut limits the key to the time the list itself has the focus. Delete pressed in a
    // text field of the page still edits the text and removes no gateway.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), lvGWList, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, [this] { btnDelGwClick(); });
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), lvGWList, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, [this] { btnEditGwClick(); });
    return gbNet;
}

void TFProject::loadNetworkPage()
{
    const std::string text = Project().GetSettingsLine(10006);
    loadBound(10006, text);
    const std::string port = TQz2Line(text).GetStr(33);
    // The box has no stored value of its own and means "not the standard port". "8080" ticks it
    // and "80" clears it; an empty field differs from "80" and ticks it as well.
    cbQzPort->setChecked(port != "80");
    // While loading_ is set this just enables or disables the port field. Otherwise it would also
    // save.
    cbQzPortClick();
    MarkEditIntRange(editQzPort, 1, 65535);
    cboNetTypChange();
}

// Shows the panel that fits the network type. Types 1 to 4 use pnIsdn, 5 and 6 use pnRouter, and
// any other valid index uses pnDNS. It also runs during a load, where it changes the view without
// saving.
void TFProject::cboNetTypChange()
{
    const int type = cboNetTyp->currentIndex();
    // Without a selection the index is -1, and the panels stay as they are.
    if (type >= 0) {
        const bool isdn = type >= 1 && type <= 4;
        const bool router = type == 5 || type == 6;
        pnDNS->setVisible(!isdn && !router);
        pnIsdn->setVisible(isdn);
        pnRouter->setVisible(router);
        if (isdn) {
            // Type 4, for example, shows pnIsdn with the dynamic fields and without the portal,
            // while type 3 does the opposite. For the other types the parent is hidden, so these
            // two need no change.
            pnIsdnDyn->setVisible(type == 2 || type == 4);
            pnIsdnPortal->setVisible(type == 1 || type == 3);
        }
    }
    if (!loading_) {
        // Saved first, because UpdateNetDependentControls asks the project and not the combo box.
        SaveCommonSettings();
        UpdateNetDependentControls();
    }
}

// Brings controls on other pages into line with the network type held by the project. Ticks are
// left as they are and just the enabled states change, so a setting comes back when the type
// allows it again.
void TFProject::UpdateNetDependentControls()
{
    const bool ext = Project().HasExternNet();
    for (QWidget* w : std::initializer_list<QWidget*>{lblMailExtern, cbMailExtern, lblFtp1Extern, cbFtp1Extern,
                                                      lblFtp2Extern, cbFtp2Extern})
        w->setEnabled(ext);
    cbNtpAllowClick();
    const bool pin = Project().AllowsPinRequest();
    lblPinRequest->setEnabled(pin);
    cbPinRequest->setEnabled(pin);
    // Runs after the box has been enabled or disabled, because the second PIN time depends on the
    // tick as well as on the project. Outside a load this also saves the settings.
    cbPinRequestClick();
}

// Clearing the box returns the port to 80 and locks the field; ticking it opens the field and
// keeps the number. loadNetworkPage calls this too, and then just the last line takes effect.
void TFProject::cbQzPortClick()
{
    if (!loading_) {
        // The text is set before the save, so that the line receives 80 and not the number that
        // was there before.
        if (!cbQzPort->isChecked())
            editQzPort->setText("80");
        SaveCommonSettings();
    }
    editQzPort->setEnabled(cbQzPort->isChecked());
}

// Appends a row to the list, which owns it from then on. Fields 3, 4 and 5 of the line fill the
// visible columns 0, 1 and 2, and the line index goes into the hidden column 3.
void TFProject::addGatewayRow(const std::string& text, int index)
{
    const TQz2Line l(text);
    auto* row = new QTreeWidgetItem(lvGWList);
    row->setText(0, ToQ(l.GetStr(3)));
    row->setText(1, ToQ(l.GetStr(4)));
    row->setText(2, ToQ(l.GetStr(5)));
    row->setText(3, QString::number(index));
}

// EditGateway works on a line that exists, so an empty one is added first and its index passed on.
// An empty result means that the dialog was given up, and the new line is taken out again before
// any row refers to it.
void TFProject::btnAddGwClick()
{
    TQz2Project& p = Project();
    const int index = p.AddLine("10007|0|||", false);
    const std::string result = EditGateway(this, index);
    if (result.empty()) {
        p.DeleteLine(index, false);
    } else {
        // The text goes through TQz2Line once, and the same string is then used for the project
        // and for the row, so the two agree.
        const std::string text = TQz2Line(result).GetText();
        p.SetLine(index, text);
        addGatewayRow(text, index);
    }
    UpdateListButtons();
}

// Edits the gateway behind the current row, from the button, by double click or with the Return
// key. The line keeps its index, so the three visible columns are rewritten and the hidden one
// stays.
void TFProject::btnEditGwClick()
{
    QTreeWidgetItem* row = lvGWList->currentItem();
    // The 2 goes with the hidden column 3, one less than the column number. The refresh list pairs
    // 9 with column 10 in the same way.
    const int index = RowLineIndex(row, 2);
    if (index <= 0)
        return;
    const std::string text = TQz2Line(EditGateway(this, index)).GetText();
    // An empty text means that nothing was accepted, so line and row keep their old content.
    if (text.empty())
        return;
    Project().SetLine(index, text);
    const TQz2Line l(text);
    row->setText(0, ToQ(l.GetStr(3)));
    row->setText(1, ToQ(l.GetStr(4)));
    row->setText(2, ToQ(l.GetStr(5)));
}

// The same 2 as in btnEditGwClick tells DeleteListItem where the line index is. The buttons are
// updated when it reports a deletion.
void TFProject::btnDelGwClick()
{
    if (DeleteListItem(Project(), lvGWList, lvGWList->currentItem(), 2))
        UpdateListButtons();
}

// Sets the buttons of the gateway, client, SNMP and refresh lists in one go, whichever list has
// changed. It reads controls from several pages, so these must all have been built before the
// first call.
void TFProject::UpdateListButtons()
{
    const bool gw = lvGWList->topLevelItemCount() > 0 && lvGWList->currentItem();
    btnDelGw->setEnabled(gw);
    btnEditGw->setEnabled(gw);
    const bool client = lvClients->topLevelItemCount() > 0 && lvClients->currentItem();
    btnDelClient->setEnabled(client);
    btnToggleVisu->setEnabled(client);
    btnClientImg->setEnabled(client);
    // The SNMP list can be changed when both boxes are ticked. Adding needs nothing more, while
    // editing and deleting also need a current row.
    const bool snmp = cbAllowSnmp->isChecked() && cbSnmpRecv->isChecked();
    btnSnmpAdd->setEnabled(snmp);
    btnSnmpDel->setEnabled(snmp && lvSnmp->currentItem());
    btnSnmpEdit->setEnabled(snmp && lvSnmp->currentItem());
    btnDelRefresh->setEnabled(lvRefresh->currentItem() != nullptr);
    btnEditRefresh->setEnabled(lvRefresh->currentItem() != nullptr);
}

} // namespace qz
