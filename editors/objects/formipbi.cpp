/*
 * Edits bidirectional IP connections on tabbed pages for connection data, sending, receiving and
 * commands. The constructor builds the pages, attaches the owned block and command lists and wires
 * the edits so that changes are stored. loadFields spreads a line's fields over the controls, and
 * storeFields gives them back in the same field order, so the two must be changed together.
 * rbFreeTextClick keeps the enabled states in step with the options, both after a click and at the
 * end of loading. The receive kind is not editable here: it comes from the line and decides which
 * of the two receive pages is visible.
 */
#include "editors/objects/formipbi.h"

#include "core/line/qz2line.h"
#include "editors/objects/formipempfang.h"
#include "forms/controls.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QAction>
#include <QMenu>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz {

TFIPBi::TFIPBi(QWidget* owner) : TIPListEditor(owner, "FIPBi", "ipbi", 22700)
{
    tsData = NewIPPage(pcData, "tsData");
    tsSend = NewIPPage(pcData, "tsSend");
    tsRecv = NewIPPage(pcData, "tsRecv");
    tsRecvReg = NewIPPage(pcData, "tsRecvReg");
    tsCmd = NewIPPage(pcData, "tsCmd");

    // Adds one labelled edit row. The label is handed out through l only where its enabled state
    // has to follow an option later.
    auto edit = [](QWidget* page, QFormLayout* form, const char* label, const char* name, QLabel** l = nullptr) {
        auto* e = NewControl<QLineEdit>(page, name, CtrlKind::Edit);
        auto* lab = NewControl<QLabel>(page, label, CtrlKind::Label);
        form->addRow(lab, e);
        InstallKeyFilter(e);
        if (l)
            *l = lab;
        return e;
    };
    auto* form = new QFormLayout(tsData);
    editCaption = edit(tsData, form, "lblCaption", "editCaption");
    editIP = edit(tsData, form, "lblIP", "editIP");
    editPort = edit(tsData, form, "lblPort", "editPort");
    cbMaxLen = NewControl<QCheckBox>(tsData, "cbMaxLen", CtrlKind::CheckBox);
    form->addRow(cbMaxLen);
    editMaxLen = edit(tsData, form, "lblMaxLen", "editMaxLen", &lblMaxLen);
    // The caption appears in neither loadFields nor storeFields; the base class is given the edit
    // through this pointer.
    captionEdit_ = editCaption;

    auto* send = new QVBoxLayout(tsSend);
    rbFreeText = NewControl<QRadioButton>(tsSend, "rbFreeText", CtrlKind::RadioButton);
    send->addWidget(rbFreeText);
    // Send and receive blocks share line type 22701. They differ in the number after it, 1 here
    // and 2 for receiving, which also stands in the second field of their new-line formats.
    TOwnedList& sl = addOwnedList(tsSend, "Send", 22701, 1, "%d|1|%d|0||2|-|0", 1, "ipbi.rbFreeText_sel");
    sl.countRadio = rbFreeText;
    sl.enabled = [this] { return rbFreeText->isChecked(); };
    rbUrlPath = NewControl<QRadioButton>(tsSend, "rbUrlPath", CtrlKind::RadioButton);
    send->addWidget(rbUrlPath);
    auto* url = new QFormLayout;
    send->addLayout(url);
    editOnlyPath = edit(tsSend, url, "lblOnlyPath", "editOnlyPath", &lblOnlyPath);
    cbQuote = NewControl<QCheckBox>(tsSend, "cbQuote", CtrlKind::CheckBox);
    url->addRow(cbQuote);
    cbUsePw = NewControl<QCheckBox>(tsSend, "cbUsePw", CtrlKind::CheckBox);
    url->addRow(cbUsePw);
    editUser = edit(tsSend, url, "lblUser", "editUser", &lblUser);
    editPw = edit(tsSend, url, "lblPw", "editPw", &lblPw);
    // Only the password is a secret; the user name must be readable to be checked.
    editPw->setEchoMode(QLineEdit::Password);

    // A layout constructed with a widget installs itself there and is owned by it, so no pointer
    // is kept and layout() finds it below.
    new QVBoxLayout(tsRecv);
    lblRecvMsg = NewControl<QLabel>(tsRecv, "lblRecvMsg", CtrlKind::Label);
    tsRecv->layout()->addWidget(lblRecvMsg);
    addOwnedList(tsRecv, "Recv", 22701, 2, "%d|2|%d|0||0|-|0", 2, "ipbi.lblRecvMsg_sel").count = lblRecvMsg;
    new QVBoxLayout(tsRecvReg);
    memoReg = NewControl<QPlainTextEdit>(tsRecvReg, "memoReg", CtrlKind::Memo);
    memoReg->setMaximumHeight(60);
    tsRecvReg->layout()->addWidget(memoReg);
    lblRegData = NewControl<QLabel>(tsRecvReg, "lblRegData", CtrlKind::Label);
    tsRecvReg->layout()->addWidget(lblRegData);
    addOwnedList(tsRecvReg, "RegRecv", 22704, 0, "%d|2|%d|0||0||0", 3, "ipbi.lblRegData_sel").count = lblRegData;
    new QVBoxLayout(tsCmd);
    tsCmd->layout()->addWidget(NewControl<QLabel>(tsCmd, "lblCmdOk", CtrlKind::Label));
    addCommandList(tsCmd, "CmdOk", 22702);
    tsCmd->layout()->addWidget(NewControl<QLabel>(tsCmd, "lblCmdErr", CtrlKind::Label));
    addCommandList(tsCmd, "CmdErr", 22703);

    addNewTwins("mnuNewItem1", "mnuNewItem2", "mnuNewItemEx1", "mnuNewItemEx2");
    // 6 and 7 are the field numbers loadFields reads for address and port.
    addFastChange("mnuChangeIP", 6, 2, "");
    addFastChange("mnuChangePort", 7, 1, "");

    storeOnEdit(editCaption);
    storeOnEdit(editIP);
    // The range only affects the marking: storeFields writes the text as typed, so 70000 is marked
    // but not corrected there.
    storeOnEdit(editPort, [this] { MarkEditIntRange(editPort, 0, 65535); });
    storeOnEdit(editMaxLen, [this] { MarkEditIntRange(editMaxLen, 1, 500000); });
    storeOnEdit(editOnlyPath);
    storeOnEdit(editUser);
    storeOnEdit(editPw);
    // clicked, unlike toggled, is not emitted by setChecked, so filling the controls in loadFields
    // does not run this handler.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{rbFreeText, rbUrlPath, cbUsePw})
        connect(b, &QAbstractButton::clicked, this, [this] { rbFreeTextClick(); });
    connect(cbQuote, &QCheckBox::clicked, this, [this] { StoreItem(); });
    connect(cbMaxLen, &QCheckBox::clicked, this, [this] {
        lblMaxLen->setEnabled(cbMaxLen->isChecked());
        editMaxLen->setEnabled(cbMaxLen->isChecked());
        StoreItem();
    });
    connectExpression(memoReg);
    // Matches the initial recvKind_ of 0 until a line is loaded.
    pcData->setTabVisible(pcData->indexOf(tsRecvReg), false);
}

// User and password need both the URL mode and cbUsePw: with the URL path chosen and cbUsePw off,
// the path is editable but the login is not. Disabled edits keep their text, and storeFields still
// writes it.
void TFIPBi::rbFreeTextClick()
{
    const bool url = rbUrlPath->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblOnlyPath, editOnlyPath, cbUsePw, cbQuote})
        w->setEnabled(url);
    for (QWidget* w : std::initializer_list<QWidget*>{lblUser, editUser, lblPw, editPw})
        w->setEnabled(url && cbUsePw->isChecked());
    lblMaxLen->setEnabled(cbMaxLen->isChecked());
    editMaxLen->setEnabled(cbMaxLen->isChecked());
    // While a line is being loaded only the enabled states may change; storing here would write
    // the line back in the middle of loading.
    if (loading_)
        return;
    StoreItem();
    UpdateButtons();
}

// Field 8 selects the URL path for any non-zero value, while the other switches need exactly 1. A
// stored 2 in field 8 is therefore written back as 1.
void TFIPBi::loadFields(const TQz2Line& l)
{
    editIP->setText(ToQ(l.GetStr(6)));
    editPort->setText(ToQ(l.GetStr(7)));
    (l.GetIntDef(8, 0) != 0 ? rbUrlPath : rbFreeText)->setChecked(true);
    editOnlyPath->setText(ToQ(l.GetStr(10)));
    cbUsePw->setChecked(l.GetIntDef(12, 0) == 1);
    editUser->setText(ToQ(l.GetStr(13)));
    editPw->setText(ToQ(l.GetStr(14)));
    cbQuote->setChecked(l.GetIntDef(15, 0) == 1);
    recvKind_ = l.GetIntDef(16, 0) == 1 ? 1 : 0;
    pcData->setTabVisible(pcData->indexOf(tsRecv), recvKind_ == 0);
    pcData->setTabVisible(pcData->indexOf(tsRecvReg), recvKind_ == 1);
    memoReg->setPlainText(ToQ(l.GetStr(17)));
    editMaxLen->setText(ToQ(l.GetStr(18)));
    cbMaxLen->setChecked(l.GetIntDef(19, 0) == 1);
    // Called by hand, since the setChecked calls above emit no clicked signal and the enabled
    // states would stay those of the previous line.
    rbFreeTextClick();
}

std::vector<std::string> TFIPBi::storeFields() const
{
    // The first value belongs to field 6 and the fourteenth to field 19. The two empty strings
    // hold the places of fields 9 and 11, which loadFields does not read; removing one would shift
    // all later fields. The register text is kept only for receive kind 1.
    return {FromQ(editIP->text()),
            FromQ(editPort->text()),
            rbFreeText->isChecked() ? "0" : "1",
            "",
            FromQ(editOnlyPath->text()),
            "",
            cbUsePw->isChecked() ? "1" : "0",
            FromQ(editUser->text()),
            FromQ(editPw->text()),
            cbQuote->isChecked() ? "1" : "0",
            std::to_string(recvKind_),
            recvKind_ == 1 ? FromQ(memoReg->toPlainText()) : std::string(),
            FromQ(editMaxLen->text()),
            cbMaxLen->isChecked() ? "1" : "0"};
}

std::string TFIPBi::newLineFormat(int variant) const
{
    // The two formats differ only in field 16, the receive kind: variant 1 creates a line with
    // register entries, any other one with receive blocks. Field 8 is 0 in both, so new lines
    // start with free text.
    return variant == 1 ? "%d|%d|0|0|%s|||0||||0|||0|1||0|0" : "%d|%d|0|0|%s|||0||||0|||0|0||0|0";
}

} // namespace qz
