/*
 * Builds the editor for lines of type 22000 and translates between its controls and fields 6 to 14
 * of such a line. loadFields and storeFields mirror each other: the first value storeFields
 * returns belongs to field 6, and newLineFormat lays out a new line in the same positions, so a
 * change to one layout has to be made in all three. rbUseIPClick refreshes what is enabled and
 * then stores the item, unless loading_ says that an item is just being shown. Field 7, kept in
 * eval_, decides which of the two receive pages is visible.
 */
#include "editors/objects/formipempfang.h"

#include "core/line/qz2line.h"
#include "editors/objects/ipblocks.h"
#include "forms/controls.h"
#include "editors/objects/objectslauncher.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QAction>
#include <QMenu>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qz {

// Tabs appear in the order of the calls, and pc becomes the owner of the new page. The title stays
// empty here; the page is identified by the name given to MarkControl. TFIPSenden builds its pages
// with this function too.
QWidget* NewIPPage(QTabWidget* pc, const char* name)
{
    auto* page = new QWidget(pc);
    MarkControl(page, name, CtrlKind::TabSheet);
    pc->addTab(page, QString());
    return page;
}

TFIPEmpfang::TFIPEmpfang(QWidget* owner) : TIPListEditor(owner, "FIPEmpfang", "iprecv", 22000)
{
    tsData = NewIPPage(pcData, "tsData");
    tsRecv = NewIPPage(pcData, "tsRecv");
    tsRecvReg = NewIPPage(pcData, "tsRecvReg");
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
    // The label comes back through l because rbUseIPClick enables and disables label and edit as a
    // pair.
    auto edit = [&](const char* label, const char* name, QLabel*& l) {
        auto* e = NewControl<QLineEdit>(tsData, name, CtrlKind::Edit);
        l = NewControl<QLabel>(tsData, label, CtrlKind::Label);
        form->addRow(l, e);
        InstallKeyFilter(e);
        return e;
    };
    editPort = edit("lblPort", "editPort", lblPort);
    editIP = edit("lblIP", "editIP", lblIP);
    editIPMask = edit("lblIPMask", "editIPMask", lblIPMask);
    editMulticast = edit("lblMulticast", "editMulticast", lblMulticast);
    form->addRow(rbUseEIB);
    const TObjectRow obj = addObjectRow(tsData, form, 10);
    lblCObj = obj.label;
    editCObj = obj.caption;
    btnCObj = obj.button;
    editFastCObj = obj.fast;
    InstallKeyFilter(editCaption);
    // storeFields leaves the caption out, so the base class has to reach this edit through
    // captionEdit_.
    captionEdit_ = editCaption;

    lblData = NewControl<QLabel>(tsRecv, "lblData", CtrlKind::Label);
    // The layout must be installed first, since tsRecv->layout() on the next line would return
    // null without it.
    new QVBoxLayout(tsRecv);
    tsRecv->layout()->addWidget(lblData);
    owned_.reserve(2);
    addOwnedList(tsRecv, "Items", 22004, 0, "%d|2|%d|0||0||0", 2, "iprecv.lblData_sel").count = lblData;
    new QVBoxLayout(tsRecvReg);
    memoReg = NewControl<QPlainTextEdit>(tsRecvReg, "memoReg", CtrlKind::Memo);
    memoReg->setMaximumHeight(60);
    tsRecvReg->layout()->addWidget(memoReg);
    lblRegData = NewControl<QLabel>(tsRecvReg, "lblRegData", CtrlKind::Label);
    tsRecvReg->layout()->addWidget(lblRegData);
    addOwnedList(tsRecvReg, "RegItems", 22001, 0, "%d|2|%d|0||0||0", 3, "iprecv.lblRegData_sel").count = lblRegData;
    addCommandList(tsCmd, "Cmd1", 22003);

    addNewTwins("mnuNewItem", "mnuNewRegItem", "mnuNewItem2", "mnuNewRegItem2");
    mnuFastChange->setTitle(QString());
    // The first number is the field position that loadFields reads: 8 for the type, 9 port, 10
    // address, 11 mask. TFIPSenden keeps its values at other positions, so these numbers cannot be
    // copied between the two editors.
    addFastChange("mnuChangeTCP", 8, 0, "0");
    addFastChange("mnuChangeUDP", 8, 0, "1");
    addFastChange("mnuChangePort", 9, 1, "");
    addFastChange("mnuChangeIP", 10, 2, "");
    addFastChange("mnuChangeIPMask", 11, 2, "");

    storeOnEdit(editCaption);
    storeOnEdit(editPort, [this] { MarkEditIntRange(editPort, 0, 65535); });
    storeOnEdit(editIP, [this] { MarkEditIPAddress(editIP); });
    storeOnEdit(editIPMask, [this] { MarkEditIPAddress(editIPMask); });
    storeOnEdit(editMulticast, [this] { MarkEditIPAddress(editMulticast); });
    // clicked comes from the user and not from setChecked, so loadFields can set the radio buttons
    // without running this handler.
    connect(rbUseIP, &QRadioButton::clicked, this, [this] { rbUseIPClick(true); });
    connect(rbUseEIB, &QRadioButton::clicked, this, [this] { rbUseIPClick(true); });
    // This signal also fires when loadFields sets the index. At that moment the edits still hold
    // the previous item's texts, so loading_ has to be set during a load or a mixed line would be
    // stored.
    connect(cbType, &QComboBox::currentIndexChanged, this, [this] { rbUseIPClick(false); });
    connectExpression(memoReg);
    // eval_ starts at 0, which stands for the tsRecv page; loadFields switches the two tabs for
    // each item.
    pcData->setTabVisible(pcData->indexOf(tsRecvReg), false);
}

void TFIPEmpfang::rbUseIPClick(bool fromRadio)
{
    const bool net = rbUseIP->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblType, cbType, lblIP, editIP, lblPort, editPort, lblIPMask,
                                                      editIPMask})
        w->setEnabled(net);
    // The multicast address needs both the network choice and type index 2; with any other type it
    // stays visible but disabled.
    lblMulticast->setEnabled(net && cbType->currentIndex() == 2);
    editMulticast->setEnabled(net && cbType->currentIndex() == 2);
    for (QWidget* w : std::initializer_list<QWidget*>{lblCObj, editCObj, btnCObj, editFastCObj})
        w->setEnabled(!net);
    if (loading_)
        return;
    // A changed type leaves the tree image alone. The numbers 7 and 8 have to agree with imageOf,
    // which derives the same image from field 6 of a line.
    if (fromRadio)
        setNodeImage(net ? 7 : 8);
    StoreItem();
}

void TFIPEmpfang::loadFields(const TQz2Line& l)
{
    (l.GetIntDef(6, 0) == 1 ? rbUseEIB : rbUseIP)->setChecked(true);
    // Any value other than 1 counts as 0, so exactly one of the two receive tabs is shown. No
    // control displays eval_; it is kept here only to be written back by storeFields.
    eval_ = l.GetIntDef(7, 0) == 1 ? 1 : 0;
    pcData->setTabVisible(pcData->indexOf(tsRecv), eval_ == 0);
    pcData->setTabVisible(pcData->indexOf(tsRecvReg), eval_ == 1);
    cbType->setCurrentIndex(l.GetIntDef(8, 0));
    editPort->setText(ToQ(l.GetStr(9)));
    editIP->setText(ToQ(l.GetStr(10)));
    editIPMask->setText(ToQ(l.GetStr(11)));
    editMulticast->setText(ToQ(l.GetStr(12)));
    memoReg->setPlainText(ToQ(l.GetStr(13)));
    showObject(editCObj, btnCObj, l.GetIntDef(14, 0));
    rbUseIPClick(false);
}

std::vector<std::string> TFIPEmpfang::storeFields() const
{
    // The order is fixed by the field positions 6 to 14. A combo box without a selection reports
    // index -1, which is stored as 0. The object number is taken from the tag of btnCObj, not from
    // the caption beside it.
    return {rbUseIP->isChecked() ? "0" : "1",
            std::to_string(eval_),
            std::to_string(std::max(0, cbType->currentIndex())),
            FromQ(editPort->text()),
            FromQ(editIP->text()),
            FromQ(editIPMask->text()),
            FromQ(editMulticast->text()),
            FromQ(memoReg->toPlainText()),
            std::to_string(WidgetTag(btnCObj))};
}

// Variant 1 differs only in field 7, which is 1 instead of 0, so the new item opens with the
// register page.
std::string TFIPEmpfang::newLineFormat(int variant) const
{
    return variant == 1 ? "%d|%d|0|0|%s|0|1|0||||||0" : "%d|%d|0|0|%s|0|0|0||||||0";
}

int TFIPEmpfang::imageOf(const TQz2Line& l) const { return l.GetIntDef(6, 0) == 1 ? 8 : 7; }

} // namespace qz
