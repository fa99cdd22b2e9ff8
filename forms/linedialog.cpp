/*
 * Carries one project line through a modal edit: Run loads the line by index, shows the dialog and
 * returns the text a subclass rebuilds, or an empty string when OK was not accepted. LoadLine
 * keeps the first three fields as text so that Head can put them back in front of the edited ones.
 * A subclass must call Finish once its rows exist and before Run, since the buttons and the window
 * size are made there.
 */
#include "forms/linedialog.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "platform/ui.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qz {

TLineDialog::TLineDialog(QWidget* owner, const char* formName, std::string section)
    : QDialog(owner), section_(std::move(section))
{
    MarkControl(this, formName);
    auto* outer = new QVBoxLayout(this);
    rows_ = new QFormLayout;
    outer->addLayout(rows_);
}

QLineEdit* TLineDialog::AddEditRow(const char* labelName, const char* editName, QLabel** label)
{
    auto* l = NewControl<QLabel>(this, labelName, CtrlKind::Label);
    auto* e = NewControl<QLineEdit>(this, editName, CtrlKind::Edit);
    InstallKeyFilter(e);
    rows_->addRow(l, e);
    if (label)
        *label = l;
    return e;
}

void TLineDialog::Finish()
{
    // Created after the rows, so that Tab runs from the top down.
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::BitBtn);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::BitBtn);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::BitBtn);
    // With autoDefault off on the other two, Enter presses OK even while Help or Cancel has the
    // focus.
    btnOk->setDefault(true);
    btnHelp->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    // The cast relies on the constructor having installed a QVBoxLayout as the dialog's layout.
    static_cast<QVBoxLayout*>(layout())->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));
    ApplyFormTexts(this, section_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TLineDialog::showEvent(QShowEvent* event)
{
    layout()->activate();
    adjustSize();
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TLineDialog::LoadLine(int lineIndex)
{
    confirmed_ = false;
    lineIndex_ = lineIndex;
    const TQz2Line l(Project().GetLine(lineIndex));
    // Field 1 is kept as text as well as a number, so that Head writes it back exactly as it was
    // read.
    type_field_ = l.GetStr(1);
    type_ = l.GetIntZero(1);
    field2_ = l.GetStr(2);
    owner_ = l.GetStr(3);
    LoadFields(l);
}

TQz2Line TLineDialog::Head() const
{
    TQz2Line l;
    l.AddStr(type_field_);
    l.AddStr(field2_);
    l.AddStr(owner_);
    return l;
}

std::string TLineDialog::FirstFailure(std::initializer_list<TCheck> checks)
{
    for (const TCheck& c : checks)
        if (!c.ok)
            return c.key;
    return {};
}

void TLineDialog::btnOkClick()
{
    if (const std::string refused = Check(); !refused.empty()) {
        App().ShowMsg(refused);
        return;
    }
    confirmed_ = true;
    accept();
}

std::string TLineDialog::Run(int lineIndex)
{
    LoadLine(lineIndex);
    CurrentUi().ShowModal(*this);
    // The flag decides, not the modal result, so Escape or the window's close button also yields
    // an empty text.
    return confirmed_ ? BuildLine() : std::string();
}

} // namespace qz
