/*
 * Runs the preview of a menu page or a user's start page: a modal dialog asks for the client and
 * whether to zip, then the site is built and packed or opened in the browser. The dialog leaves
 * its answer in Confirmed, ClientIndex and ZipName, which the callers read once ShowModal has
 * returned. An empty ZipName stands for showing the pages instead of packing them. PreviewMenuPage
 * and PreviewUserStart both end in RunPreview, which turns an exception from the build into an
 * error message.
 */
#include "editors/clientpages/formhtmlpreview.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/preview.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace qz {

TFHtmlPreview::TFHtmlPreview(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FHtmlPreview");
    lblClient = NewControl<QLabel>(this, "lblClient", CtrlKind::Label);
    // Filled from the project: no text of its own.
    cbClients = NewControl<QComboBox>(this, "cbClients", CtrlKind::Other);
    lblSaveAsZIP = NewControl<QLabel>(this, "lblSaveAsZIP", CtrlKind::Label);
    cbSaveAsZIP = NewControl<QCheckBox>(this, "cbSaveAsZIP", CtrlKind::CheckBox);
    lblFilename = NewControl<QLabel>(this, "lblFilename", CtrlKind::Label);
    editFilename = NewControl<QLineEdit>(this, "editFilename", CtrlKind::Edit);
    btnFilename = NewControl<QPushButton>(this, "btnFilename", CtrlKind::Button);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnOk->setDefault(true);
    btnFilename->setFixedWidth(32);

    auto* grid = new QGridLayout;
    grid->addWidget(lblClient, 0, 0);
    grid->addWidget(cbClients, 0, 1, 1, 2);
    grid->addWidget(lblSaveAsZIP, 1, 0);
    grid->addWidget(cbSaveAsZIP, 1, 1, 1, 2);
    grid->addWidget(lblFilename, 2, 0);
    grid->addWidget(editFilename, 2, 1);
    grid->addWidget(btnFilename, 2, 2);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));
    setFixedSize(465, 154);
    ApplyFormTexts(this, "htmlpreview");
    RestoreWindowPos("htmlpreview", this);

    // The list position is the client's index in the project, and btnOkClick hands it on unchanged
    // as ClientIndex. Sorting or filtering this list would make the preview run for another
    // client.
    const TQz2Project& p = Project();
    for (int i = 0; i < p.ClientCount() && i < TQz2Project::kMaxClients; ++i)
        cbClients->addItem(ToQ(p.Clients[size_t(i)].caption));
    cbClients->setCurrentIndex(cbClients->count() > 0 ? 0 : -1);
    // The signals are connected below, so the enabled state of the file name row is set once by
    // hand here.
    cbSaveAsZIPClick();

    connect(cbSaveAsZIP, &QCheckBox::toggled, this, [this] { cbSaveAsZIPClick(); });
    connect(btnFilename, &QPushButton::clicked, this, [this] { btnFilenameClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("htmlpreview"); });
}

TFHtmlPreview::~TFHtmlPreview() { SaveWindowPos("htmlpreview", this); }

void TFHtmlPreview::cbSaveAsZIPClick()
{
    const bool on = cbSaveAsZIP->isChecked();
    lblFilename->setEnabled(on);
    editFilename->setEnabled(on);
    btnFilename->setEnabled(on);
}

void TFHtmlPreview::btnFilenameClick()
{
    FileDialogSpec spec;
    spec.caption = App().GetText("htmlpreview", "dlgSave");
    spec.filter = "*.zip|*.zip";
    spec.defaultExt = "zip";
    spec.fileName = PathFromQ(editFilename->text());
    std::string path;
    if (CurrentUi().SaveFile(spec, path))
        editFilename->setText(PathToQ(path));
}

void TFHtmlPreview::btnOkClick()
{
    // Cleared first, so that the early returns for a missing client or an empty zip name leave the
    // dialog open and unconfirmed.
    Confirmed = false;
    if (cbClients->currentIndex() < 0)
        return;
    ClientIndex = cbClients->currentIndex();
    if (cbSaveAsZIP->isChecked()) {
        ZipName = PathFromQ(editFilename->text());
        if (ZipName.empty()) {
            App().ShowMsg("htmlpreview.err_file");
            return;
        }
    } else {
        ZipName.clear();
    }
    Confirmed = true;
    accept();
}

namespace {

// Shows the wait cursor for the length of a scope. The destructor also runs when an exception
// leaves that scope, so the override cursor is taken off the stack again on failure.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Builds the site and packs or shows it; every failure is told and nothing
// claims success after it.
void RunPreview(const TFHtmlPreview& dialog, int menu, int query, int kind, int visu, const std::string* title)
{
    std::string start;
    try {
        // Lives in the try block, so the normal cursor is back before the error message or the
        // browser question appears.
        WaitCursor wait;
        TQz2Preview preview;
        if (title)
            preview.Title = *title;
        preview.Run(menu, query, kind, dialog.ClientIndex, visu);
        if (!dialog.ZipName.empty()) {
            std::string error;
            if (!preview.SaveAsZip(dialog.ZipName, error))
                throw std::runtime_error(dialog.ZipName + ": " + error);
        }
        // Copied out because the preview object ends with the try block, while the start page is
        // opened after it.
        start = preview.StartPage;
    } catch (const std::exception& e) {
        CurrentUi().Message(MsgKind::Error, App().Title(), e.what());
        return;
    }
    if (!dialog.ZipName.empty()) {
        App().ShowMsg("user.msg_zip");
        return;
    }
    // The question comes first, so after a yes an empty or nonexistent start page opens nothing.
    if (App().AskYesNo("user.msg_showbrowser") && !start.empty() && FileExists(start))
        CurrentUi().OpenDocument(start);
}

} // namespace

void PreviewMenuPage(QWidget* owner, int menuId)
{
    TFHtmlPreview dialog(owner);
    CurrentUi().ShowModal(dialog);
    if (!dialog.Confirmed)
        return;
    RunPreview(dialog, menuId, 0, 0, 0, nullptr);
}

void PreviewUserStart(QWidget* owner, const TUserStart& start)
{
    TFHtmlPreview dialog(owner);
    CurrentUi().ShowModal(dialog);
    if (!dialog.Confirmed)
        return;
    // The start page is stored per client. With visu pages 7 and 0 for the first two clients, kind
    // 2 runs for client index 0 and ends in the no-start message for index 1.
    const int visu = start.visu[size_t(dialog.ClientIndex)];
    // A kind other than 0, 1 or 2 counts as having a start and goes on to the run.
    const bool has = start.kind == 0 ? start.menu > 0 : start.kind == 1 ? start.query > 0
                   : start.kind == 2 ? visu > 0 : true;
    if (!has) {
        App().ShowMsg("user.msg_nostart");
        return;
    }
    RunPreview(dialog, start.menu, start.query, start.kind, visu, &start.login);
}

} // namespace qz
