/*
 * Builds and runs a dialog that imports a text file into the open project, either as a
 * group-address list or as an OPC export. The constructor creates the controls and reads the two
 * keyword tables; a Setup call then picks the mode, which decides the enabled options and the file
 * filter. OK checks the chosen path and hands over to the import of that mode, which reads the
 * file, passes its lines to the free function of the same name and shows the counts. A path or
 * read error leaves the dialog open for another try.
 */
#include "editors/objects/formets.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

// readTables must stay behind the creation of cbLanguage, which it fills. No Setup call is made
// here, so mode_ keeps its initial 1 until the caller makes one.
TFImport::TFImport(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FImport");
    lblFilename = NewControl<QLabel>(this, "lblFilename", CtrlKind::Label);
    editFile = NewControl<QLineEdit>(this, "editFile", CtrlKind::Edit);
    btnFile = NewControl<QPushButton>(this, "btnFile", CtrlKind::Other);
    btnFile->setText("...");
    FitPickedObjectField(editFile, btnFile);
    lblLanguage = NewControl<QLabel>(this, "lblLanguage", CtrlKind::Label);
    cbLanguage = NewControl<QComboBox>(this, "cbLanguage", CtrlKind::Other);
    lblCentral = NewControl<QLabel>(this, "lblCentral", CtrlKind::Label);
    cbCentral = NewControl<QCheckBox>(this, "cbCentral", CtrlKind::Other);
    lblEmpty = NewControl<QLabel>(this, "lblEmpty", CtrlKind::Label);
    cbEmpty = NewControl<QCheckBox>(this, "cbEmpty", CtrlKind::Other);
    lblSync = NewControl<QLabel>(this, "lblSync", CtrlKind::Label);
    cbSync = NewControl<QCheckBox>(this, "cbSync", CtrlKind::Other);
    pgBar = new QProgressBar(this);
    MarkControl(pgBar, "pgBar", CtrlKind::Other);
    pgBar->hide();
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);

    auto* grid = new QGridLayout;
    grid->addWidget(lblFilename, 0, 0);
    auto* file = new QHBoxLayout;
    file->addWidget(editFile, 1);
    file->addWidget(btnFile);
    grid->addLayout(file, 0, 1);
    grid->addWidget(lblLanguage, 1, 0);
    grid->addWidget(cbLanguage, 1, 1);
    int row = 2;
    // Only the first element names std::pair: the element type is deduced from it, and the bare
    // braces after it convert to that type. The rows run 2, 3, 4; the increment sits in the second
    // addWidget so that box and label share a row.
    for (auto [l, c] : {std::pair{lblCentral, cbCentral}, {lblEmpty, cbEmpty}, {lblSync, cbSync}}) {
        grid->addWidget(c, row, 0, Qt::AlignRight);
        grid->addWidget(l, row++, 1);
        l->setBuddy(c); // the label beside the box is its caption
    }
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(pgBar);
    layout->addLayout(buttons);

    ApplyFormTexts(this, "etsimport");
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnFile, &QPushButton::clicked, this, [this] { btnFileClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("etsimport"); });
    readTables();
}

// The files are read independently: a failure is reported, leaves that table empty and turns the
// result false, but the other file is still read.
bool TFImport::readTables()
{
    bool ok = true;
    const std::string importFile = RealPath("dat\\import.txt");
    std::string error;
    if (const auto lines = ReadCp1252Lines(importFile, &error)) {
        languages_ = ParseImportTable(*lines);
    } else {
        App().ShowFileUnreadable(importFile, error, TextFileCap());
        ok = false;
    }
    const std::string opcFile = RealPath("dat\\importopc.txt");
    if (const auto lines = ReadCp1252Lines(opcFile, &error)) {
        opcTypes_ = ParseOpcTable(*lines);
    } else {
        App().ShowFileUnreadable(opcFile, error, TextFileCap());
        ok = false;
    }
    // Entries are added in the order of languages_, because ImportGroupList uses the combo index
    // directly as the index into that vector.
    for (const TImportLanguage& l : languages_)
        cbLanguage->addItem(ToQ(l.name));
    cbLanguage->setCurrentIndex(languages_.empty() ? -1 : 0);
    return ok;
}

void TFImport::setOptionsEnabled(bool on)
{
    // cbSync is left out on purpose: both imports read it, while the language, central and empty
    // options matter only to the text import.
    for (QWidget* w : {static_cast<QWidget*>(cbLanguage), static_cast<QWidget*>(lblLanguage),
                       static_cast<QWidget*>(cbCentral), static_cast<QWidget*>(lblCentral),
                       static_cast<QWidget*>(cbEmpty), static_cast<QWidget*>(lblEmpty)})
        w->setEnabled(on);
}

void TFImport::SetupTextImport()
{
    mode_ = 1;
    setOptionsEnabled(true);
    // Without a language row the printout cannot be read.
    btnOk->setEnabled(!languages_.empty());
}

void TFImport::SetupOpcImport()
{
    mode_ = 2;
    setOptionsEnabled(false);
    // Needed when SetupTextImport ran before with an empty language table and disabled the button;
    // the OPC import uses no language row.
    btnOk->setEnabled(true);
}

void TFImport::btnFileClick()
{
    FileDialogSpec spec;
    spec.defaultExt = mode_ == 1 ? "txt" : "esf";
    spec.filter = mode_ == 1 ? "*.txt|*.txt|*.*|*.*" : "*.esf|*.esf|*.*|*.*";
    const std::string current = PathFromQ(editFile->text());
    // The dialog starts at the current file only if that file still exists, otherwise in the
    // program folder. Cancelling leaves the edit unchanged.
    if (!current.empty() && FileExists(current)) {
        spec.folder = FolderOf(current);
        spec.fileName = FileNameOf(current);
    } else {
        spec.folder = ProgramFolder();
    }
    std::string path;
    if (CurrentUi().OpenFile(spec, path))
        editFile->setText(PathToQ(path));
}

void TFImport::btnOkClick()
{
    const std::string file = PathFromQ(editFile->text());
    if (file.empty()) {
        App().ShowMsg("etsimport.msg_nofile");
        return;
    }
    if (!FileExists(file)) {
        App().ShowMsg("etsimport.msg_file_not_exist");
        return;
    }
    if (mode_ == 1)
        ImportGroupList();
    else
        ImportOpc();
}

// Every line: the bar repaints itself only when its shown value changes.
void TFImport::showProgress(int pos, int range)
{
    // The range has to come first, since QProgressBar ignores a value outside its range: with the
    // default 0 to 100, position 250 of 1000 would be dropped. A range of 0 shows Qt's busy
    // indicator.
    pgBar->setRange(0, range);
    pgBar->setValue(pos);
}

void TFImport::ImportGroupList()
{
    const int language = cbLanguage->currentIndex();
    // With an empty table the index is -1, and the method returns without a message.
    if (language < 0 || language >= int(languages_.size()))
        return;
    const std::string file = PathFromQ(editFile->text());
    std::string error;
    const auto lines = ReadCp1252Lines(file, &error);
    if (!lines) {
        App().ShowFileUnreadable(file, error, TextFileCap());
        return;
    }
    TImportOptions options;
    options.centrals = cbCentral->isChecked();
    options.empty = cbEmpty->isChecked();
    options.sync = cbSync->isChecked();
    pgBar->show();
    TQz2Project& p = Project();
    // The qz:: prefix is required: inside the class the plain name would find this member function
    // instead of the free one that does the import.
    const TImportCounts c = qz::ImportGroupList(p, languages_[size_t(language)], *lines, options,
                                                [this](int pos, int range) { showProgress(pos, range); });
    p.SetModified();
    imported_ = 1;
    // The line breaks are arguments too, one before each count, so the order here must match the
    // placeholders of the language text.
    App().ShowMsgFmt("etsimport.msg_importstate", "\r\n", c.created, "\r\n", c.synced, "\r\n", c.centrals);
    accept();
}

void TFImport::ImportOpc()
{
    const std::string file = PathFromQ(editFile->text());
    std::string error;
    const auto lines = ReadCp1252Lines(file, &error);
    if (!lines) {
        App().ShowFileUnreadable(file, error, TextFileCap());
        return;
    }
    pgBar->show();
    TQz2Project& p = Project();
    const TImportCounts c = qz::ImportOpc(p, opcTypes_, *lines, cbSync->isChecked(),
                                          [this](int pos, int range) { showProgress(pos, range); });
    // Skipped entries do not count as a change: 0 created, 0 synced and 12 skipped shows the
    // no-import message and does not mark the project modified.
    if (c.created + c.synced > 0) {
        p.SetModified();
        App().ShowMsgFmt("etsimport.msg_opcstate", "\r\n", c.created, "\r\n", c.synced, "\r\n", c.skipped);
    } else {
        App().ShowMsg("etsimport.msg_noimport");
    }
    // Set even when nothing was taken over, so Imported() tells that a run was completed, not that
    // the project changed.
    imported_ = 1;
    accept();
}

} // namespace qz
