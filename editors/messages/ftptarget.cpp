/*
 * Turns an FTP target into a sample path at one fixed moment, checks and serialises it, and binds
 * it to a set of dialog controls. Each edit or mode change ends in UpdateFtpPreview, which reads
 * the controls back through Target, feeds FtpPreview and then runs the owner's callback. The
 * extension helpers work on plain strings, so a dialog can combine them with the file name or the
 * postfix.
 */
#include "editors/messages/ftptarget.h"

#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "editors/messages/archiveslauncher.h"
#include "forms/controls.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qz {

namespace {

// The search resumes behind the inserted text, so a replacement is not scanned again. from must
// not be empty, or the loop would not end.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string FtpPreview(const TFtpTarget& t)
{
    if (!t.dateFolders) {
        std::string name = t.fileName;
        // The pairs run one after another. The inserted texts are digits only, so none of them can
        // form a new placeholder for a later pair. Case matters: "cam_%Y%m%d" gives
        // "cam_20030125", while %M is the minute.
        static const std::pair<const char*, const char*> kMoment[] = {
            {"%d", "25"}, {"%m", "01"}, {"%y", "03"}, {"%Y", "2003"}, {"%H", "09"},
            {"%M", "34"}, {"%S", "27"}, {"%W", "4"},  {"%w", "6"},    {"%j", "25"}};
        for (const auto& [from, to] : kMoment)
            replaceAll(name, from, to);
        return name;
    }
    // Base "cams", folder kind 1, prefix "a" and postfix ".csv" give
    // "cams/030125/a_030125-093427.csv". An empty base path gets no leading slash.
    std::string path = t.basePath;
    if (!path.empty() && path.back() != '/')
        path += '/';
    static const char* const kFolders[4] = {"030125_09/", "030125/", "0301/", "03/"};
    // Kind -1, which Target returns when no entry is selected, adds no folder.
    if (t.folderKind >= 0 && t.folderKind <= 3)
        path += kFolders[t.folderKind];
    return path + t.prefix + "_030125-093427" + t.postfix;
}

std::string FtpExtension(int format, bool compress)
{
    // Compression wins over the format, because the uploaded file is then the archive.
    if (compress)
        return ".zip";
    switch (format) {
    case 0: case 3: return ".html";
    case 1: return ".csv";
    case 2: return ".xml";
    default: return {};
    }
}

std::string ReplaceExtension(const std::string& text, const std::string& extension)
{
    // With ".zip", "a.b.csv" becomes "a.b.zip", and "log.old/file" becomes "log.old/file.zip". An
    // empty new extension just removes the old one.
    const size_t dot = text.rfind('.');
    // A separator after the dot means the dot belongs to a folder name.
    if (dot == std::string::npos || text.find_first_of("\\:/", dot) != std::string::npos)
        return text + extension;
    return text.substr(0, dot) + extension;
}

// The connections capture this, so the object must stay at its address while the dialog can still
// send signals.
TFtpTargetControls::TFtpTargetControls(QWidget* d, QFormLayout* rows, std::function<void()> changed)
    : changed_(std::move(changed))
{
    auto label = [d](const char* name) { return NewControl<QLabel>(d, name, CtrlKind::Label); };
    auto edit = [d](const char* name) {
        auto* e = NewControl<QLineEdit>(d, name, CtrlKind::Edit);
        InstallKeyFilter(e);
        return e;
    };
    rbFtpPath1 = NewControl<QRadioButton>(d, "rbFtpPath1", CtrlKind::RadioButton);
    rbFtpPath2 = NewControl<QRadioButton>(d, "rbFtpPath2", CtrlKind::RadioButton);
    lblPath = label("lblPath");
    editPath = edit("editPath");
    lblFtpCat = label("lblFtpCat");
    cbFtpCat = NewControl<QComboBox>(d, "cbFtpCat", CtrlKind::ComboBox);
    lblFtpPre = label("lblFtpPre");
    editFtpPre = edit("editFtpPre");
    lblFtpPost = label("lblFtpPost");
    editFtpPost = edit("editFtpPost");
    lblFtpFile = label("lblFtpFile");
    editFtpFile = edit("editFtpFile");
    btnPath = NewControl<QPushButton>(d, "btnPath", CtrlKind::Button);
    btnPath->setText("...");
    btnPath->setAutoDefault(false);
    lblPreview = label("lblPreview");
    editPreview = edit("editPreview");
    editPreview->setReadOnly(true);

    rows->addRow(rbFtpPath1);
    rows->addRow(lblPath, editPath);
    rows->addRow(lblFtpCat, cbFtpCat);
    rows->addRow(lblFtpPre, editFtpPre);
    rows->addRow(lblFtpPost, editFtpPost);
    rows->addRow(rbFtpPath2);
    auto* file = new QHBoxLayout;
    file->addWidget(editFtpFile, 1);
    file->addWidget(btnPath);
    rows->addRow(lblFtpFile, file);
    rows->addRow(lblPreview, editPreview);

    auto update = [this] { UpdateFtpPreview(); };
    // toggled fires on switching on and on switching off, so one connection covers both directions
    // of the mode.
    QObject::connect(rbFtpPath1, &QRadioButton::toggled, d, update);
    for (QLineEdit* e : {editPath, editFtpPre, editFtpPost, editFtpFile})
        QObject::connect(e, &QLineEdit::textChanged, d, update);
    QObject::connect(cbFtpCat, &QComboBox::currentIndexChanged, d, update);
    QObject::connect(editFtpFile, &QLineEdit::textChanged, d, [this] { MarkEditDateFormat(editFtpFile); });
    QObject::connect(btnPath, &QPushButton::clicked, d, [this, d] { InsertPlaceholder(d, editFtpFile); });
}

bool TFtpTargetControls::DateFolders() const { return rbFtpPath1->isChecked(); }

void TFtpTargetControls::Load(const TFtpTarget& t)
{
    editPath->setText(ToQ(t.basePath));
    // A stored kind the box has no entry for becomes -1, and Target hands that -1 on.
    cbFtpCat->setCurrentIndex(t.folderKind >= 0 && t.folderKind < cbFtpCat->count() ? t.folderKind : -1);
    editFtpPre->setText(ToQ(t.prefix));
    editFtpPost->setText(ToQ(t.postfix));
    editFtpFile->setText(ToQ(t.fileName));
    (t.dateFolders ? rbFtpPath1 : rbFtpPath2)->setChecked(true);
    // Setting an unchanged text or radio state sends no signal, so the mark and the preview are
    // renewed explicitly here.
    MarkEditDateFormat(editFtpFile);
    UpdateFtpPreview();
}

// Returns the fields of both modes, so the values of the disabled one survive a save.
TFtpTarget TFtpTargetControls::Target() const
{
    TFtpTarget t;
    t.dateFolders = DateFolders();
    t.basePath = FromQ(editPath->text());
    t.folderKind = cbFtpCat->currentIndex();
    t.prefix = FromQ(editFtpPre->text());
    t.postfix = FromQ(editFtpPost->text());
    t.fileName = FromQ(editFtpFile->text());
    return t;
}

void TFtpTargetControls::UpdateFtpPreview()
{
    const bool folders = DateFolders();
    for (QWidget* w : std::initializer_list<QWidget*>{lblPath, editPath, lblFtpCat, cbFtpCat, lblFtpPre, editFtpPre,
                                                      lblFtpPost, editFtpPost})
        w->setEnabled(folders);
    for (QWidget* w : std::initializer_list<QWidget*>{lblFtpFile, editFtpFile, btnPath})
        w->setEnabled(!folders);
    editPreview->setText(ToQ(FtpPreview(Target())));
    // During Load this can run after a single field, so the callback may see a half-loaded target.
    if (changed_)
        changed_();
}

// The order is part of the line format. The file name is left out, so the caller has to write it
// in its own place.
void AddFtpTargetFields(TQz2Line& l, const TFtpTarget& t)
{
    l.AddBool(t.dateFolders);
    l.AddStr(t.basePath);
    l.AddInt(t.folderKind);
    l.AddStr(t.prefix);
    l.AddStr(t.postfix);
}

// Neither the base path nor the folder kind is checked. Without needAffixes, date folders pass in
// any case.
bool FtpTargetUsable(const TFtpTarget& t, bool needAffixes)
{
    if (t.dateFolders)
        return !needAffixes || (!t.prefix.empty() && !t.postfix.empty());
    // An empty file name would upload to no name.
    return !t.fileName.empty() && IsDateFormat(t.fileName);
}

void InsertPlaceholder(QWidget* owner, QLineEdit* edit)
{
    std::string placeholder;
    // When nothing was picked the edit stays as it is. Otherwise insert replaces any selection and
    // sends textChanged, which triggers the usual marking.
    if (PickArchivePlaceholder(owner, placeholder))
        edit->insert(ToQ(placeholder));
}

} // namespace qz
