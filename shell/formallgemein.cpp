/*
 * Shows the program settings on two tabs and moves them between the settings store and the
 * controls. The constructor builds and connects the controls but reads no setting, so LoadSettings
 * has to run before the dialog is shown. Without it, OK would store an empty paint path and mode
 * 2, because btnOkClick writes whatever the controls hold. Cancel writes nothing, and the browse
 * button changes only the edit field.
 */
#include "shell/formallgemein.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz {

TFSetting::TFSetting(QWidget* owner) : QDialog(owner)
{
    setObjectName("FSetting");
    auto* layout = new QVBoxLayout(this);
    PageControl1 = NewControl<QTabWidget>(this, "PageControl1", CtrlKind::PageControl);
    tsSettings = NewControl<QWidget>(PageControl1, "tsSettings", CtrlKind::TabSheet);
    tsExternal = NewControl<QWidget>(PageControl1, "tsExternal", CtrlKind::TabSheet);
    PageControl1->addTab(tsSettings, "tsSettings");
    PageControl1->addTab(tsExternal, "tsExternal");

    auto* s = new QVBoxLayout(tsSettings);
    lblSaveBeforeTrans = NewControl<QLabel>(tsSettings, "lblSaveBeforeTrans", CtrlKind::Label);
    rbSbTMode1 = NewControl<QRadioButton>(tsSettings, "rbSbTMode1", CtrlKind::RadioButton);
    rbSbTMode2 = NewControl<QRadioButton>(tsSettings, "rbSbTMode2", CtrlKind::RadioButton);
    rbSbTMode3 = NewControl<QRadioButton>(tsSettings, "rbSbTMode3", CtrlKind::RadioButton);
    s->addWidget(lblSaveBeforeTrans);
    s->addWidget(rbSbTMode1);
    s->addWidget(rbSbTMode2);
    s->addWidget(rbSbTMode3);
    s->addStretch();

    auto* e = new QGridLayout(tsExternal);
    lblPaint = NewControl<QLabel>(tsExternal, "lblPaint", CtrlKind::Label);
    editPaint = NewControl<QLineEdit>(tsExternal, "editPaint", CtrlKind::Edit);
    btnPaint = NewControl<QPushButton>(tsExternal, "btnPaint", CtrlKind::Other);
    btnPaint->setText("...");
    btnPaint->setFixedWidth(32);
    e->addWidget(lblPaint, 0, 0, 1, 2);
    e->addWidget(editPaint, 1, 0);
    e->addWidget(btnPaint, 1, 1);
    e->setRowStretch(2, 1);

    layout->addWidget(PageControl1);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnOk->setDefault(true);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    layout->addLayout(buttons);
    resize(460, 260);

    ApplyFormTexts(this, "settings");

    connect(btnPaint, &QPushButton::clicked, this, [this] { btnPaintClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("settings"); });
}

void TFSetting::LoadSettings()
{
    editPaint->setText(PathToQ(App().Settings.ReadString("bin_paint", "")));
    // A missing, unreadable or unlisted mode ends as 2: text that ParseInt refuses becomes 2
    // through value_or, and a stored 7 is neither 1 nor 3, so rbSbTMode2 is checked.
    const int mode = ParseInt(App().Settings.ReadString("save_before_trans", "2")).value_or(2);
    // Exactly one of the three calls passes true. Radio buttons under one parent exclude each
    // other, so this also clears the earlier choice when settings are loaded again.
    rbSbTMode1->setChecked(mode == 1);
    rbSbTMode3->setChecked(mode == 3);
    rbSbTMode2->setChecked(mode != 1 && mode != 3);
}

void TFSetting::btnPaintClick()
{
    FileDialogSpec spec;
    // Programs here have no extension: every file is offered.
    spec.filter = App().GetText("settings", "filter_all") + "|*";
    const std::string current = PathFromQ(editPaint->text());
    // An empty path or one whose file is gone leaves folder and name at the spec's defaults.
    if (!current.empty() && FileExists(current)) {
        spec.folder = FolderOf(current);
        spec.fileName = FileNameOf(current);
    }
    std::string path;
    // Cancel, or a path with no file behind it, leaves the field as it was.
    if (CurrentUi().OpenFile(spec, path) && FileExists(path))
        editPaint->setText(PathToQ(path));
}

void TFSetting::btnOkClick()
{
    // A typed path is stored as it stands; only the browse button tests that the file exists.
    App().Settings.WriteString("bin_paint", PathFromQ(editPaint->text()));
    // No button checked gives 2, the same default LoadSettings uses.
    const char* mode = rbSbTMode1->isChecked() ? "1" : rbSbTMode3->isChecked() ? "3" : "2";
    App().Settings.WriteString("save_before_trans", mode);
    accept();
}

} // namespace qz
