#include "editors/messages/outputdialogs.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace qz {

namespace {

QLineEdit* edit(QWidget* parent, const char* name, bool filtered = true)
{
    auto* e = NewControl<QLineEdit>(parent, name, CtrlKind::Edit);
    if (filtered)
        InstallKeyFilter(e);
    return e;
}

QLabel* label(QWidget* parent, const char* name) { return NewControl<QLabel>(parent, name, CtrlKind::Label); }

QPushButton* dots(QWidget* parent, const char* name)
{
    auto* b = NewControl<QPushButton>(parent, name, CtrlKind::Button);
    b->setText("...");
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* beside(QWidget* a, QWidget* b)
{
    auto* h = new QHBoxLayout;
    h->addWidget(a, 1);
    h->addWidget(b);
    return h;
}

TTimeWindowEdits timeRow(QWidget* parent, QFormLayout* rows, bool markSeconds)
{
    TTimeWindowEdits t;
    t.lblTime = label(parent, "lblTime");
    t.editHour = edit(parent, "editHour");
    t.editMin = edit(parent, "editMin");
    t.editSec = edit(parent, "editSec");
    auto* h = new QHBoxLayout;
    for (QLineEdit* e : {t.editHour, t.editMin, t.editSec})
        h->addWidget(e);
    rows->addRow(t.lblTime, h);
    QObject::connect(t.editHour, &QLineEdit::textChanged, parent, [e = t.editHour] { MarkEditIntAtLeast(e, 0); });
    QObject::connect(t.editMin, &QLineEdit::textChanged, parent, [e = t.editMin] { MarkEditIntRange(e, 0, 59); });
    if (markSeconds)
        QObject::connect(t.editSec, &QLineEdit::textChanged, parent, [e = t.editSec] { MarkEditIntRange(e, 0, 59); });
    return t;
}

void markAtLeast0(QWidget* parent, std::initializer_list<QLineEdit*> edits)
{
    for (QLineEdit* e : edits)
        QObject::connect(e, &QLineEdit::textChanged, parent, [e] { MarkEditIntAtLeast(e, 0); });
}

std::string text(const QLineEdit* e) { return FromQ(e->text()); }

void setIndex(QComboBox* box, int index) { box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1); }

} // namespace

// --- Time window -----------------------------------------------------------------------------

bool TTimeWindowEdits::Valid() const { return IsTimeHMS(text(editHour), text(editMin), text(editSec)); }

bool TTimeWindowEdits::AllZero(const QLineEdit* lines) const
{
    for (const QLineEdit* e : std::initializer_list<const QLineEdit*>{lines, editHour, editMin, editSec})
        if (e->text() != "0")
            return false;
    return true;
}

int64_t TTimeWindowEdits::Seconds() const { return HMSToSeconds(text(editHour), text(editMin), text(editSec)); }

void TTimeWindowEdits::Load(int64_t seconds)
{
    const int64_t s = seconds < 0 ? 0 : seconds;
    editHour->setText(QString::number(s / 3600));
    editMin->setText(QString::number(s / 60 % 60));
    editSec->setText(QString::number(s % 60));
}

std::vector<std::string> FtpServerCaptions()
{
    const TQz2Project& p = Project();
    return {TQz2Line(p.GetSettingsLine(10012)).GetStr(12), TQz2Line(p.GetSettingsLine(10013)).GetStr(12)};
}

// --- E-mail and HTTP outputs ---------------------------------------------------------------------

TFArchivMFH::TFArchivMFH(QWidget* owner) : TLineDialog(owner, "FArchivMFH", "archivemh")
{
    QFormLayout* rows = Rows();
    editCaption = AddEditRow("lblCaption", "editCaption");
    time = timeRow(this, rows, true);
    editLines = AddEditRow("lblLines", "editLines");
    auto combo = [&](const char* labelName, const char* name, QLabel** l = nullptr) {
        QLabel* lb = label(this, labelName);
        auto* c = NewControl<QComboBox>(this, name, CtrlKind::ComboBox);
        rows->addRow(lb, c);
        if (l)
            *l = lb;
        return c;
    };
    cbFormat = combo("lblFormat", "cbFormat");
    cbSort = combo("lblSort", "cbSort");
    cbSep = combo("lblSep", "cbSep", &lblSep);
    cbSep->setEditable(true);
    InstallKeyFilter(cbSep);

    pnMail = NewControl<QWidget>(this, "pnMail", CtrlKind::Panel);
    auto* mail = new QFormLayout(pnMail);
    mail->setContentsMargins(0, 0, 0, 0);
    cbMailSendFile = NewControl<QCheckBox>(pnMail, "cbMailSendFile", CtrlKind::CheckBox);
    mail->addRow(cbMailSendFile);
    lblMailFilename = label(pnMail, "lblMailFilename");
    editMailFilename = edit(pnMail, "editMailFilename");
    btnMailFilename = dots(pnMail, "btnMailFilename");
    mail->addRow(lblMailFilename, beside(editMailFilename, btnMailFilename));
    editMailTO = edit(pnMail, "editMailTO");
    mail->addRow(label(pnMail, "lblMailTO"), editMailTO);
    editMailAge = edit(pnMail, "editMailAge");
    mail->addRow(label(pnMail, "lblMailAge"), editMailAge);
    // The subject takes any character the line syntax allows.
    editMailSubject = edit(pnMail, "editMailSubject", false);
    btnMailSubject = dots(pnMail, "btnMailSubject");
    mail->addRow(label(pnMail, "lblMailSubject"), beside(editMailSubject, btnMailSubject));
    cbMailCompress = NewControl<QCheckBox>(pnMail, "cbMailCompress", CtrlKind::CheckBox);
    mail->addRow(cbMailCompress);
    rows->addRow(pnMail);

    pnHttp = NewControl<QWidget>(this, "pnHttp", CtrlKind::Panel);
    auto* http = new QFormLayout(pnHttp);
    http->setContentsMargins(0, 0, 0, 0);
    editHttpKey = edit(pnHttp, "editHttpKey");
    http->addRow(label(pnHttp, "lblHttpKey"), editHttpKey);
    lblUserGrp = label(pnHttp, "lblUserGrp");
    clbUserGrp = NewControl<QListWidget>(pnHttp, "clbUserGrp", CtrlKind::Other);
    http->addRow(lblUserGrp, clbUserGrp);
    btnAllGrp = NewControl<QPushButton>(pnHttp, "btnAllGrp", CtrlKind::Button);
    btnNoGrp = NewControl<QPushButton>(pnHttp, "btnNoGrp", CtrlKind::Button);
    btnAllGrp->setAutoDefault(false);
    btnNoGrp->setAutoDefault(false);
    auto* grpButtons = new QHBoxLayout;
    grpButtons->addWidget(btnAllGrp);
    grpButtons->addWidget(btnNoGrp);
    grpButtons->addStretch();
    http->addRow(grpButtons);
    rows->addRow(pnHttp);

    markAtLeast0(this, {editLines, editMailTO, editMailAge});
    connect(editMailFilename, &QLineEdit::textChanged, this, [this] { MarkEditDateFormat(editMailFilename); });
    connect(editMailSubject, &QLineEdit::textChanged, this, [this] { MarkEditDateFormat(editMailSubject); });
    connect(editHttpKey, &QLineEdit::textChanged, this, [this] { MarkEditKeyName(editHttpKey); });
    connect(cbMailSendFile, &QCheckBox::clicked, this, [this] { applySendFile(); });
    connect(cbMailCompress, &QCheckBox::clicked, this, [this] { applySendFile(); });
    connect(btnMailFilename, &QPushButton::clicked, this, [this] { InsertPlaceholder(this, editMailFilename); });
    connect(btnMailSubject, &QPushButton::clicked, this, [this] { InsertPlaceholder(this, editMailSubject); });
    connect(btnAllGrp, &QPushButton::clicked, this, [this] { SetCheckListMask(clbUserGrp, 0xFFFF); });
    connect(btnNoGrp, &QPushButton::clicked, this, [this] { SetCheckListMask(clbUserGrp, 0); });
    Finish();
    for (const std::string& name : Project().ListGroupNames) {
        auto* item = new QListWidgetItem(ToQ(name), clbUserGrp);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TFArchivMFH::applyMode(int mode)
{
    mode_ = mode;
    setWindowTitle(ToQ(App().GetTextByKey(mode == 1 ? "archivemh.wincaption1" : "archivemh.wincaption2")));
    pnMail->setVisible(mode == 1);
    pnHttp->setVisible(mode == 3);
    const bool groups = Project().UserGroupsFlag;
    for (QWidget* w : std::initializer_list<QWidget*>{lblUserGrp, clbUserGrp, btnAllGrp, btnNoGrp})
        w->setVisible(groups);
}

void TFArchivMFH::LoadMail(int lineIndex)
{
    index_ = lineIndex;
    applyMode(1);
    LoadLine(lineIndex);
}

void TFArchivMFH::LoadHttp(int lineIndex)
{
    index_ = lineIndex;
    applyMode(3);
    LoadLine(lineIndex);
}

std::string TFArchivMFH::RunMail(int lineIndex)
{
    index_ = lineIndex;
    applyMode(1);
    return Run(lineIndex);
}

std::string TFArchivMFH::RunHttp(int lineIndex)
{
    index_ = lineIndex;
    applyMode(3);
    return Run(lineIndex);
}

bool TFArchivMFH::separatorShown() const { return LineType() != 16302 && LineType() != 16303; }

void TFArchivMFH::applySendFile()
{
    const bool on = cbMailSendFile->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblMailFilename, editMailFilename, btnMailFilename})
        w->setEnabled(on);
}

void TFArchivMFH::LoadFields(const TQz2Line& l)
{
    editCaption->setText(ToQ(l.GetStr(4)));
    time.Load(l.GetIntDef(5, 0));
    editLines->setText(ToQ(l.GetStr(6)));
    setIndex(cbFormat, l.GetIntDef(7, -1));
    setIndex(cbSort, l.GetIntDef(8, -1));
    separator_ = l.GetStr(9);
    cbSep->setEditText(ToQ(separator_));
    const bool shown = separatorShown();
    lblSep->setVisible(shown);
    cbSep->setVisible(shown);
    if (mode_ == 1) {
        cbMailSendFile->setChecked(l.GetStr(10) == "1");
        editMailFilename->setText(ToQ(l.GetStr(11)));
        editMailTO->setText(ToQ(l.GetStr(12)));
        editMailAge->setText(ToQ(l.GetStr(13)));
        editMailSubject->setText(ToQ(l.GetStr(14)));
        cbMailCompress->setChecked(l.GetStr(15) == "1");
        applySendFile();
        MarkEditDateFormat(editMailFilename);
        MarkEditDateFormat(editMailSubject);
    } else if (mode_ == 3) {
        editHttpKey->setText(ToQ(l.GetStr(10)));
        SetCheckListMask(clbUserGrp, uint32_t(l.GetIntDef(11, 0)));
        MarkEditKeyName(editHttpKey);
    }
    adjustSize();
}

std::string TFArchivMFH::BuildLine() const
{
    TQz2Line l = Head();
    l.AddStr(text(editCaption));
    l.AddInt(time.Seconds());
    l.AddStr(text(editLines));
    l.AddInt(cbFormat->currentIndex());
    l.AddInt(cbSort->currentIndex());
    l.AddStr(separatorShown() ? FromQ(cbSep->currentText()) : separator_);
    if (mode_ == 1) {
        l.AddBool(cbMailSendFile->isChecked());
        l.AddStr(text(editMailFilename));
        l.AddStr(text(editMailTO));
        l.AddStr(text(editMailAge));
        l.AddStr(text(editMailSubject));
        l.AddBool(cbMailCompress->isChecked());
    } else {
        l.AddStr(text(editHttpKey));
        l.AddInt(Project().UserGroupsFlag ? GetCheckListMask(clbUserGrp) : 1);
    }
    return l.GetText();
}

void TFArchivMFH::btnHelpClick() const
{
    if (mode_ == 3)
        App().ShowHelp("archivehttp");
    else
        App().ShowHelp("dtemail");
}

std::string TFArchivMFH::common() const
{
    const std::string sep = FromQ(cbSep->currentText());
    return FirstFailure({
        {!editCaption->text().isEmpty(), "archivemh.err_caption"},
        {time.Valid(), "archivemh.err_time"},
        {IsIntAtLeast(text(editLines), 0), "archivemh.err_lines"},
        {!time.AllZero(editLines), "archivemh.err_timeline"},
        // Checked only where the dialog shows it.
        {!separatorShown() || sep.size() == 1, "archivemh.err_sep"},
    });
}

std::string TFArchivMFH::CheckMail() const
{
    if (std::string c = common(); !c.empty())
        return c;
    const std::string file = text(editMailFilename);
    const bool asFile = cbMailSendFile->isChecked();
    return FirstFailure({
        {!asFile || (!file.empty() && IsDateFormat(file)), "archivemh.err_file"},
        {IsIntAtLeast(text(editMailTO), 0), "archivemh.err_to"},
        {IsIntAtLeast(text(editMailAge), 0), "archivemh.err_maxage"},
        {!cbMailCompress->isChecked() || asFile, "archivemh.err_compress"},
    });
}

std::string TFArchivMFH::CheckHttp() const
{
    if (std::string c = common(); !c.empty())
        return c;
    const std::string key = text(editHttpKey);
    if (key.empty() || !IsKeyName(key))
        return "archivemh.err_key1";
    if (Project().CountHttpKeyUses(key, index_, true) > 0)
        return "archivemh.err_key2";
    // The groups count only while the project shows them.
    if (Project().UserGroupsFlag && GetCheckListMask(clbUserGrp) == 0)
        return "archivemh.err_ugrp";
    return {};
}

std::string TFArchivMFH::Check() const { return mode_ == 3 ? CheckHttp() : CheckMail(); }

// --- FTP outputs ---------------------------------------------------------------------------------------

TFFtpWin3::TFFtpWin3(QWidget* owner) : TFFtpWin(owner, "FFTPWin3", "ftpwin3", true) {}
TFFtpWin2::TFFtpWin2(QWidget* owner) : TFFtpWin(owner, "FFtpWin2", "loginftp", false) {}

TFFtpWin::TFFtpWin(QWidget* owner, const char* formName, const char* section, bool withSeparator)
    : TLineDialog(owner, formName, section), withSeparator_(withSeparator)
{
    QFormLayout* rows = Rows();
    editCaption = AddEditRow("lblCaption", "editCaption");
    cbServer = NewControl<QComboBox>(this, "cbServer", CtrlKind::Other);
    rows->addRow(label(this, "lblServer"), cbServer);
    time = timeRow(this, rows, !withSeparator);
    editLines = AddEditRow("lblLines", "editLines");
    // The separator dialog fills its formats by the line type.
    cbFormat = NewControl<QComboBox>(this, "cbFormat", withSeparator ? CtrlKind::Other : CtrlKind::ComboBox);
    rows->addRow(label(this, "lblFormat"), cbFormat);
    cbSort = NewControl<QComboBox>(this, "cbSort", CtrlKind::ComboBox);
    rows->addRow(label(this, "lblSort"), cbSort);
    editTO = AddEditRow("lblTO", "editTO");
    editMaxAge = AddEditRow("lblMaxAge", "editMaxAge");
    cbCompress = NewControl<QCheckBox>(this, "cbCompress", CtrlKind::CheckBox);
    rows->addRow(cbCompress);
    if (withSeparator)
        editSep = AddEditRow("lblSep", "editSep");
    target = std::make_unique<TFtpTargetControls>(this, rows);
    if (!withSeparator)
        markAtLeast0(this, {editLines, editTO, editMaxAge});
    connect(cbFormat, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            FollowExtension();
    });
    connect(cbCompress, &QCheckBox::clicked, this, [this] { FollowExtension(); });
    Finish();
}

void TFFtpWin::FollowExtension()
{
    const std::string ext = FtpExtension(cbFormat->currentIndex(), cbCompress->isChecked());
    for (QLineEdit* e : {target->editFtpFile, target->editFtpPost})
        e->setText(ToQ(ReplaceExtension(FromQ(e->text()), ext)));
}

void TFFtpWin::LoadFields(const TQz2Line& l)
{
    loading_ = true;
    cbServer->clear();
    for (const std::string& caption : FtpServerCaptions())
        cbServer->addItem(ToQ(caption));
    if (withSeparator_) {
        cbFormat->clear();
        const char* formats = LineType() == 16203 ? "ftpwin3.cbFormat2" : LineType() == 16603 ? "ftpwin3.cbFormat1" : nullptr;
        if (formats)
            for (const std::string& f : SplitTokens(App().GetTextByKey(formats), '|'))
                cbFormat->addItem(ToQ(f));
    }
    editCaption->setText(ToQ(l.GetStr(4)));
    setIndex(cbServer, l.GetIntDef(5, -1));
    time.Load(l.GetIntDef(7, 0));
    editLines->setText(ToQ(l.GetStr(8)));
    setIndex(cbFormat, l.GetIntDef(9, -1));
    setIndex(cbSort, l.GetIntDef(10, -1));
    editTO->setText(ToQ(l.GetStr(11)));
    editMaxAge->setText(ToQ(l.GetStr(12)));
    cbCompress->setChecked(l.GetStr(13) == "1");
    if (editSep)
        editSep->setText(ToQ(l.GetStr(19)));
    TFtpTarget t;
    t.dateFolders = l.GetIntDef(14, 0) != 0;
    t.basePath = l.GetStr(15);
    t.folderKind = l.GetIntDef(16, 0);
    t.prefix = l.GetStr(17);
    t.postfix = l.GetStr(18);
    t.fileName = l.GetStr(6);
    target->Load(t);
    loading_ = false;
}

std::string TFFtpWin::BuildLine() const
{
    const TFtpTarget t = target->Target();
    TQz2Line l = Head();
    l.AddStr(text(editCaption));
    l.AddInt(cbServer->currentIndex());
    l.AddStr(t.fileName);
    l.AddInt(time.Seconds());
    l.AddStr(text(editLines));
    l.AddInt(cbFormat->currentIndex());
    l.AddInt(cbSort->currentIndex());
    l.AddStr(text(editTO));
    l.AddStr(text(editMaxAge));
    l.AddBool(cbCompress->isChecked());
    l.AddBool(t.dateFolders);
    l.AddStr(t.basePath);
    l.AddInt(t.folderKind);
    l.AddStr(t.prefix);
    l.AddStr(t.postfix);
    if (editSep)
        l.AddStr(text(editSep));
    return l.GetText();
}

void TFFtpWin::btnHelpClick() const { App().ShowHelp("dtftp"); }

std::string TFFtpWin::Check() const
{
    const std::string file = text(target->editFtpFile);
    // The server would upload to no name: an empty name is refused too.
    const bool fileOk = target->DateFolders() || (!file.empty() && IsDateFormat(file));
    return FirstFailure({
        {!editCaption->text().isEmpty(), withSeparator_ ? "ftpwin3.err_caption" : "loginftp.err_caption"},
        {fileOk, withSeparator_ ? "ftpwin3.err_path" : "loginftp.err_path"},
        {time.Valid(), withSeparator_ ? "ftpwin3.err_time" : "loginftp.err_time"},
        {IsIntAtLeast(text(editLines), 0), withSeparator_ ? "ftpwin3.err_lines" : "loginftp.err_lines"},
        {!time.AllZero(editLines), withSeparator_ ? "ftpwin3.err_timeline" : "loginftp.err_timeline"},
        {IsIntAtLeast(text(editTO), 0), "loginftp.err_to"},
        {IsIntAtLeast(text(editMaxAge), 0), withSeparator_ ? "ftpwin3.err_maxage" : "loginftp.err_maxage"},
    });
}

} // namespace qz
