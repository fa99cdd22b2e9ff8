/*
 * Builds the editor for lines of type 22500 and maps its controls to fields 6 to 10 of such a
 * line. The base class calls loadFields to show a line and storeFields to collect the values
 * again, in the same order and starting at field 6. rbUseIPClick switches between the network
 * fields and the object row, and stores only when a radio button was clicked. The layout resembles
 * that of TFIPEmpfang but is shorter and puts the address before the port, so field numbers differ
 * between the two.
 */
#include "editors/objects/formipsenden.h"

#include "core/line/qz2line.h"
#include "editors/objects/formipempfang.h"
#include "forms/controls.h"
#include "editors/objects/objectslauncher.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QAction>
#include <QMenu>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qz {

TFIPSenden::TFIPSenden(QWidget* owner) : TIPListEditor(owner, "FIPSenden", "ipsend", 22500)
{
    tsData = NewIPPage(pcData, "tsData");
    tsSend = NewIPPage(pcData, "tsSend");
    tsCmd = NewIPPage(pcData, "tsCmd");
    auto* form = new QFormLayout(tsData);
    editCaption = NewControl<QLineEdit>(tsData, "editCaption", CtrlKind::Edit);
    form->addRow(NewControl<QLabel>(tsData, "lblCaption", CtrlKind::Label), editCaption);
    rbUseIP = NewControl<QRadioButton>(tsData, "rbUseIP", CtrlKind::RadioButton);
    rbUseEIB = NewControl<QRadioButton>(tsData, "rbUseEIB", CtrlKind::RadioButton);
    form->addRow(rbUseIP);
    lblType = NewControl<QLabel>(tsData, "lblType", CtrlKind::Label);
    cbType = NewControl<QComboBox>(tsData, "cbType", CtrlKind::ComboBox);
    form->addRow(lblType, cbType);
    lblIP = NewControl<QLabel>(tsData, "lblIP", CtrlKind::Label);
    editIP = NewControl<QLineEdit>(tsData, "editIP", CtrlKind::Edit);
    form->addRow(lblIP, editIP);
    lblPort = NewControl<QLabel>(tsData, "lblPort", CtrlKind::Label);
    editPort = NewControl<QLineEdit>(tsData, "editPort", CtrlKind::Edit);
    form->addRow(lblPort, editPort);
    form->addRow(rbUseEIB);
    const TObjectRow obj = addObjectRow(tsData, form, -1);
    lblCObj = obj.label;
    editCObj = obj.caption;
    btnCObj = obj.button;
    editFastCObj = obj.fast;
    for (QLineEdit* e : {editCaption, editIP, editPort})
        InstallKeyFilter(e);
    // The caption is missing from storeFields, so the base class gets at it through this pointer.
    captionEdit_ = editCaption;

    // tsSend->layout() is used two lines below and would be null without this.
    new QVBoxLayout(tsSend);
    lblData = NewControl<QLabel>(tsSend, "lblData", CtrlKind::Label);
    tsSend->layout()->addWidget(lblData);
    // The list entry is kept by reference because its count label and its two move buttons are
    // filled in or renamed right after it has been created.
    TOwnedList& blocks = addOwnedList(tsSend, "Items", 22501, 0, "%d|1|%d|0||2|-|0", 1, "ipsend.lblData_sel");
    blocks.count = lblData;
    blocks.up->setObjectName("btnSendUp");
    blocks.down->setObjectName("btnSendDown");
    new QVBoxLayout(tsCmd);
    lblCmd1 = NewControl<QLabel>(tsCmd, "lblCmd1", CtrlKind::Label);
    tsCmd->layout()->addWidget(lblCmd1);
    addCommandList(tsCmd, "Cmd1", 22503);
    lblCmd2 = NewControl<QLabel>(tsCmd, "lblCmd2", CtrlKind::Label);
    tsCmd->layout()->addWidget(lblCmd2);
    addCommandList(tsCmd, "Cmd2", 22504);

    QAction* n = new QAction(this);
    MarkControl(n, "mnuNewItem", CtrlKind::MenuItem);
    // There is a single way to create an item here, so NewItem gets variant 0 and newLineFormat
    // ignores its argument.
    newActions = {n};
    PopupMenu1->addAction(n);
    connect(n, &QAction::triggered, this, [this] { NewItem(0); });
    // The field numbers follow loadFields: 7 is the type, 8 the address and 9 the port.
    addFastChange("mnuChangeTCP", 7, 0, "0");
    addFastChange("mnuChangeUDP", 7, 0, "1");
    addFastChange("mnuChangeIP", 8, 2, "");
    addFastChange("mnuChangePort", 9, 1, "");

    storeOnEdit(editCaption);
    storeOnEdit(editIP);
    // 0 to 65535 is the full range of a 16-bit port number.
    storeOnEdit(editPort, [this] { MarkEditIntRange(editPort, 0, 65535); });
    connect(rbUseIP, &QRadioButton::clicked, this, [this] { rbUseIPClick(true); });
    connect(rbUseEIB, &QRadioButton::clicked, this, [this] { rbUseIPClick(true); });
    // The type does not influence which fields are enabled, so the change is simply stored. The
    // signal also fires from setCurrentIndex in loadFields, when address and port still show the
    // previous item, hence the test of loading_.
    connect(cbType, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            StoreItem();
    });
}

// The network fields and the object row exclude each other, so one group is disabled whenever the
// other is enabled. loadFields passes false to refresh these states without writing anything.
void TFIPSenden::rbUseIPClick(bool fromRadio)
{
    const bool net = rbUseIP->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblType, cbType, lblIP, editIP, lblPort, editPort})
        w->setEnabled(net);
    for (QWidget* w : std::initializer_list<QWidget*>{lblCObj, editCObj, btnCObj, editFastCObj})
        w->setEnabled(!net);
    if (loading_ || !fromRadio)
        return;
    // The images 6 and 7 must match imageOf, which picks them from field 6 when the tree is built
    // from the lines.
    setNodeImage(net ? 6 : 7);
    StoreItem();
}

// Field 6 selects the object row only when it is exactly 1; a missing or different value selects
// the network fields. The two radio buttons share a parent, so checking one clears the other.
void TFIPSenden::loadFields(const TQz2Line& l)
{
    (l.GetIntDef(6, 0) == 1 ? rbUseEIB : rbUseIP)->setChecked(true);
    cbType->setCurrentIndex(l.GetIntDef(7, 0));
    editIP->setText(ToQ(l.GetStr(8)));
    editPort->setText(ToQ(l.GetStr(9)));
    showObject(editCObj, btnCObj, l.GetIntDef(10, 0));
    // Called last and explicitly, because setChecked does not emit clicked and the enabled states
    // would otherwise stay those of the previous item.
    rbUseIPClick(false);
}

std::vector<std::string> TFIPSenden::storeFields() const
{
    // Values for fields 6 to 10 in the order loadFields reads them. With nothing selected in
    // cbType the index is -1 and 0 is stored.
    return {rbUseIP->isChecked() ? "0" : "1", std::to_string(std::max(0, cbType->currentIndex())),
            FromQ(editIP->text()), FromQ(editPort->text()), std::to_string(WidgetTag(btnCObj))};
}

int TFIPSenden::imageOf(const TQz2Line& l) const { return l.GetIntDef(6, 0) == 1 ? 7 : 6; }

} // namespace qz
