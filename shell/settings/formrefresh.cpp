/*
 * Lets the user edit one refresh profile and turns the result into line text. LoadLine comes
 * first: it fills the controls and notes which line they came from. OK runs CheckInput and closes
 * the dialog only if it passes; the caller then asks Chosen() and fetches the text with BuildLine.
 * LoadLine and BuildLine must agree on the field positions.
 */
#include "shell/settings/formrefresh.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "shell/settings/settingsedits.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

TFRefresh::TFRefresh(QWidget* owner) : QDialog(owner)
{
    setObjectName("FRefresh");
    auto* grid = new QGridLayout;
    int row = 0;
    // Takes row by reference, so the pairs and the check boxes after them share one counter:
    // lblKey lands in row 0, editChart in row 9 and cbAllowStream in row 10.
    auto add = [&](QLabel* l, QLineEdit* e) {
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row++, 1);
    };
    lblKey = NewControl<QLabel>(this, "lblKey", CtrlKind::Label);
    lblCaption = NewControl<QLabel>(this, "lblCaption", CtrlKind::Label);
    lblTimeout = NewControl<QLabel>(this, "lblTimeout", CtrlKind::Label);
    lblList = NewControl<QLabel>(this, "lblList", CtrlKind::Label);
    lblQuery = NewControl<QLabel>(this, "lblQuery", CtrlKind::Label);
    lblVisu = NewControl<QLabel>(this, "lblVisu", CtrlKind::Label);
    lblVisuCam = NewControl<QLabel>(this, "lblVisuCam", CtrlKind::Label);
    lblCamera = NewControl<QLabel>(this, "lblCamera", CtrlKind::Label);
    lblMask = NewControl<QLabel>(this, "lblMask", CtrlKind::Label);
    lblChart = NewControl<QLabel>(this, "lblChart", CtrlKind::Label);
    // Key and caption are filtered too: a pasted quote or backslash would
    // otherwise end up in the server's pages.
    editKey = NewSettingsEdit(this, "editKey");
    editCaption = NewSettingsEdit(this, "editCaption");
    editTimeout = NewSettingsEdit(this, "editTimeout");
    editList = NewSettingsEdit(this, "editList");
    editQuery = NewSettingsEdit(this, "editQuery");
    editVisu = NewSettingsEdit(this, "editVisu");
    editVisuCam = NewSettingsEdit(this, "editVisuCam");
    editCamera = NewSettingsEdit(this, "editCamera");
    editMask = NewSettingsEdit(this, "editMask");
    editChart = NewSettingsEdit(this, "editChart");
    add(lblKey, editKey);
    add(lblCaption, editCaption);
    add(lblTimeout, editTimeout);
    add(lblList, editList);
    add(lblQuery, editQuery);
    add(lblVisu, editVisu);
    add(lblVisuCam, editVisuCam);
    add(lblCamera, editCamera);
    add(lblMask, editMask);
    add(lblChart, editChart);
    cbAllowStream = NewControl<QCheckBox>(this, "cbAllowStream", CtrlKind::CheckBox);
    cbClient = NewControl<QCheckBox>(this, "cbClient", CtrlKind::CheckBox);
    cbHtml = NewControl<QCheckBox>(this, "cbHtml", CtrlKind::CheckBox);
    grid->addWidget(cbAllowStream, row++, 1);
    grid->addWidget(cbClient, row++, 1);
    grid->addWidget(cbHtml, row++, 1);

    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnOk->setDefault(true);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // No caption is set above, so this call has to come after the last control has been created.
    ApplyFormTexts(this, "refresh");

    // Marks the number fields during typing, more mildly than CheckInput: an empty field passes,
    // and so does a timeout of 5, which OK refuses. The lambda copies e because the loop variable
    // is gone when the signal fires. Being connected here, the marks also follow the texts set by
    // LoadLine.
    for (QLineEdit* e : {editTimeout, editList, editQuery, editVisu, editVisuCam, editCamera, editMask, editChart})
        connect(e, &QLineEdit::textChanged, this, [e] {
            const std::string t = FromQ(e->text());
            SetEditMark(e, t.empty() || IsIntAtLeast(t, 1));
        });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("refresh"); });
}

// Call before each use of the dialog: it clears the answer of an earlier OK, and CheckInput needs
// the index.
void TFRefresh::LoadLine(int lineIndex)
{
    chosen_ = 0;
    lineIndex_ = lineIndex;
    const TQz2Line l(Project().GetLine(lineIndex));
    // Fields count from 1: the type is field 1, field 2 is not read, and the key is field 3.
    editKey->setText(ToQ(l.GetStr(3)));
    editCaption->setText(ToQ(l.GetStr(4)));
    editTimeout->setText(ToQ(l.GetStr(5)));
    editList->setText(ToQ(l.GetStr(6)));
    editQuery->setText(ToQ(l.GetStr(7)));
    editVisu->setText(ToQ(l.GetStr(8)));
    editCamera->setText(ToQ(l.GetStr(9)));
    editMask->setText(ToQ(l.GetStr(10)));
    cbAllowStream->setChecked(l.GetBool(11));
    editChart->setText(ToQ(l.GetStr(12)));
    editVisuCam->setText(ToQ(l.GetStr(13)));
    cbClient->setChecked(l.GetBool(14));
    cbHtml->setChecked(l.GetBool(15));
}

std::string TFRefresh::BuildLine() const
{
    TQz2Line l;
    l.AddInt(10023);
    l.AddInt(0);
    // This is the order of the line, not of the screen: camera and mask follow visu as fields 9
    // and 10, while editVisuCam comes later as field 13. Swapping entries would make LoadLine put
    // values in the wrong controls.
    for (QLineEdit* e : {editKey, editCaption, editTimeout, editList, editQuery, editVisu, editCamera, editMask})
        l.AddStr(FromQ(e->text()));
    l.AddBool(cbAllowStream->isChecked());
    l.AddStr(FromQ(editChart->text()));
    l.AddStr(FromQ(editVisuCam->text()));
    l.AddBool(cbClient->isChecked());
    l.AddBool(cbHtml->isChecked());
    return l.GetText();
}

// Stops at the first failure, so the user gets one message at a time.
bool TFRefresh::CheckInput()
{
    const std::string key = FromQ(editKey->text());
    if (Project().CountRefreshKeyUses(key, lineIndex_, true) > 0) {
        App().ShowMsg("refresh.err_uniquekey");
        return false;
    }
    if (editCaption->text().isEmpty()) {
        App().ShowMsg("refresh.err_caption");
        return false;
    }
    // The timeout has a higher floor than the times below: 9 is refused, 10 passes.
    if (!IsIntAtLeast(FromQ(editTimeout->text()), 10)) {
        App().ShowMsg("refresh.err_to");
        return false;
    }
    for (QLineEdit* e : {editList, editQuery, editVisu, editVisuCam, editCamera, editMask, editChart})
        if (!IsIntAtLeast(FromQ(e->text()), 1)) {
            App().ShowMsg("refresh.err_time");
            return false;
        }
    // At least one of the two boxes must be ticked; both together are fine.
    if (!cbHtml->isChecked() && !cbClient->isChecked()) {
        App().ShowMsg("refresh.err_noaccess");
        return false;
    }
    return true;
}

void TFRefresh::btnOkClick()
{
    // A failed check leaves the dialog open with the input intact.
    if (!CheckInput())
        return;
    // Set before accept(), which emits accepted and ends exec(), so code run by either already
    // sees the answer.
    chosen_ = 1;
    accept();
}

} // namespace qz
