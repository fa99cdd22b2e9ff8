/*
 * Edits the caption and the interval setting of one logic block. LoadLine remembers the line
 * index, and BuildLine fetches that line from the project again and replaces just the edited
 * fields, so the others pass through untouched. The index must therefore still point to the same
 * line when BuildLine runs.
 */
#include "editors/logic/formlogikguibox.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

TFLoguiBox::TFLoguiBox(QWidget* owner) : QDialog(owner)
{
    setObjectName("TFLoguiBox");
    editCaption = NewControl<QLineEdit>(this, "editCaption", CtrlKind::Edit);
    editCaption->setMaxLength(50);
    InstallKeyFilter(editCaption);
    cbInterval = NewControl<QCheckBox>(this, "cbInterval");
    editInterval = NewControl<QLineEdit>(this, "editInterval", CtrlKind::Edit);
    InstallKeyFilter(editInterval);
    MarkEditIntAtLeast(editInterval, 0);
    lblInterval2 = NewControl<QLabel>(this, "lblInterval2");
    auto* form = new QFormLayout;
    form->addRow(NewControl<QLabel>(this, "lblCaption"), editCaption);
    form->addRow(cbInterval);
    form->addRow(lblInterval2, editInterval);
    btnOk = NewControl<QPushButton>(this, "btnOk");
    btnCancel = NewControl<QPushButton>(this, "btnCancel");
    btnHelp = NewControl<QPushButton>(this, "btnHelp");
    btnOk->setDefault(true);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("logicbox"); });
    connect(cbInterval, &QCheckBox::clicked, this, [this] { followInterval(); });
    ApplyFormTexts(this, "loguibox");
}

// Disabling the edit keeps its number, so ticking the box again brings it back.
void TFLoguiBox::followInterval()
{
    lblInterval2->setEnabled(cbInterval->isChecked());
    editInterval->setEnabled(cbInterval->isChecked());
}

void TFLoguiBox::LoadLine(int lineIndex)
{
    lineIndex_ = lineIndex;
    TQz2Line l(Project().GetLine(lineIndex));
    editCaption->setText(ToQ(l.GetStr(5)));
    cbInterval->setChecked(l.GetStr(11) == "1");
    editInterval->setText(ToQ(l.GetStr(12)));
    // With the interval off, an empty field 12 is shown as 0 and takes that value when the line is
    // built.
    if (!cbInterval->isChecked() && editInterval->text().isEmpty())
        editInterval->setText("0");
    // setChecked does not emit clicked, so the enabled state has to be set by hand here.
    followInterval();
}

void TFLoguiBox::btnOkClick()
{
    if (Trim(FromQ(editCaption->text())).empty()) {
        App().ShowMsg("loguixbox.err_caption");
        return;
    }
    // The number is checked while the box is ticked; when it is not, the text is saved as it
    // stands.
    if (cbInterval->isChecked() && !IsIntAtLeast(FromQ(editInterval->text()), 0)) {
        App().ShowMsg("loguixbox.err_interval");
        return;
    }
    Ok = true;
    accept();
}

std::string TFLoguiBox::BuildLine() const
{
    TQz2Line l(Project().GetLine(lineIndex_));
    l.SetStr(5, FromQ(editCaption->text()));
    const std::string on = cbInterval->isChecked() ? "1" : "0", interval = FromQ(editInterval->text());
    // Fields 11 and 12 may be absent from a line. After exactly 10 fields, appending puts both in
    // their places; after 8 they would land in fields 9 and 10, so such a short line gets just the
    // new caption.
    if (l.Count() == 10) {
        l.AddStr(on);
        l.AddStr(interval);
    } else {
        if (l.Count() >= 11)
            l.SetStr(11, on);
        if (l.Count() >= 12)
            l.SetStr(12, interval);
    }
    return l.GetText();
}

} // namespace qz
