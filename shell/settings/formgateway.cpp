/*
 * Lets the user edit one gateway line as three address fields and hands the result back as text. A
 * caller can fill the dialog with LoadLine, run it and take the text from BuildLine when Chosen()
 * is 1; the dialog itself writes nothing to the project. OK passes through CheckInput, so the
 * window is accepted only when all three fields hold an IP address.
 */
#include "shell/settings/formgateway.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "shell/settings/settingsedits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

TFGateway::TFGateway(QWidget* owner) : QDialog(owner)
{
    setObjectName("FGateway");
    lblGateway = NewControl<QLabel>(this, "lblGateway", CtrlKind::Label);
    lblNetIP = NewControl<QLabel>(this, "lblNetIP", CtrlKind::Label);
    lblMask = NewControl<QLabel>(this, "lblMask", CtrlKind::Label);
    editGateway = NewIpEdit(this, "editGateway");
    editNetIP = NewIpEdit(this, "editNetIP");
    editMask = NewIpEdit(this, "editMask");
    auto* grid = new QGridLayout;
    grid->addWidget(lblGateway, 0, 0);
    grid->addWidget(editGateway, 0, 1);
    grid->addWidget(lblNetIP, 1, 0);
    grid->addWidget(editNetIP, 1, 1);
    grid->addWidget(lblMask, 2, 0);
    grid->addWidget(editMask, 2, 1);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    ApplyFormTexts(this, "gateway");

    for (QLineEdit* e : {editGateway, editNetIP, editMask}) {
        // setText emits textChanged too, so texts put in by LoadLine get or lose their mark just
        // as typed ones do.
        connect(e, &QLineEdit::textChanged, this, [e] { SetEditMark(e, IsIPAddress(FromQ(e->text()))); });
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    }
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("gw"); });
}

void TFGateway::LoadLine(int lineIndex)
{
    // Forgets an earlier OK; without this a reused dialog that is cancelled would still report 1.
    chosen_ = 0;
    const TQz2Line l(Project().GetLine(lineIndex));
    editGateway->setText(ToQ(l.GetStr(3)));
    editNetIP->setText(ToQ(l.GetStr(4)));
    editMask->setText(ToQ(l.GetStr(5)));
}

std::string TFGateway::BuildLine() const
{
    TQz2Line l;
    // Fields 1 and 2 are written as constants, not taken from the loaded line. The three addresses
    // follow as fields 3 to 5, where LoadLine reads them.
    l.AddInt(10007);
    l.AddInt(0);
    l.AddStr(FromQ(editGateway->text()));
    l.AddStr(FromQ(editNetIP->text()));
    l.AddStr(FromQ(editMask->text()));
    return l.GetText();
}

bool TFGateway::CheckInput()
{
    // The checks run from top to bottom of the form and stop at the first bad field, so one
    // message is shown at a time.
    if (!IsIPAddress(FromQ(editGateway->text()))) {
        App().ShowMsg("gateway.err_ip");
        return false;
    }
    if (!IsIPAddress(FromQ(editNetIP->text()))) {
        App().ShowMsg("gateway.err_net");
        return false;
    }
    if (!IsIPAddress(FromQ(editMask->text()))) {
        App().ShowMsg("gateway.err_mask");
        return false;
    }
    return true;
}

void TFGateway::btnOkClick()
{
    if (!CheckInput())
        return;
    chosen_ = 1;
    accept();
}

} // namespace qz
