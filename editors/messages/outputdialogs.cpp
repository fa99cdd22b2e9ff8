/*
 * Builds the output dialogs for e-mail, HTTP and FTP lines and converts between their controls and
 * the numbered fields of a line. The dlg helpers create shared groups of controls and wire up live
 * marking, which only shows errors; the Check methods decide and return the text key of the first
 * failed rule, or an empty string. LoadFields and BuildLine of a dialog must agree on every field
 * position. The archive dialog also needs its mode set before a line is loaded, since the fields
 * from 10 on depend on it.
 */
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

namespace dlg {

QLineEdit* edit(QWidget* parent, const char* name, bool filtered)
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

// Hours have no upper limit, so a window may span more than a day, while minutes and seconds stay
// within 0 to 59. The lambdas copy the edit pointers because t is a local that is returned by
// value.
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
    // Without live marking, wrong seconds show up only when Valid is asked.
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

// An index the box has no entry for clears the selection: 3 in a box of three entries gives -1.
// BuildLine then writes that -1.
void setIndex(QComboBox* box, int index) { box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1); }

// l is optional and serves callers that later hide the label along with the box.
QComboBox* comboRow(QWidget* parent, QFormLayout* rows, const char* labelName, const char* name, QLabel** l)
{
    QLabel* lb = label(parent, labelName);
    auto* c = NewControl<QComboBox>(parent, name, CtrlKind::ComboBox);
    rows->addRow(lb, c);
    if (l)
        *l = lb;
    return c;
}

TUserGroups userGroupRows(QWidget* parent, QFormLayout* rows, const char* listName)
{
    TUserGroups g;
    g.lbl = label(parent, "lblUserGrp");
    g.list = NewControl<QListWidget>(parent, listName, CtrlKind::Other);
    rows->addRow(g.lbl, g.list);
    g.all = NewControl<QPushButton>(parent, "btnAllGrp", CtrlKind::Button);
    g.none = NewControl<QPushButton>(parent, "btnNoGrp", CtrlKind::Button);
    g.all->setAutoDefault(false);
    g.none->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(g.all);
    buttons->addWidget(g.none);
    buttons->addStretch();
    rows->addRow(buttons);
    QObject::connect(g.all, &QPushButton::clicked, parent, [l = g.list] { SetCheckListMask(l, 0xFFFF); });
    QObject::connect(g.none, &QPushButton::clicked, parent, [l = g.list] { SetCheckListMask(l, 0); });
    // The names are read once, while the dialog is built, so a later change to the project's
    // groups does not reach an open list.
    for (const std::string& name : Project().ListGroupNames) {
        auto* item = new QListWidgetItem(ToQ(name), g.list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws the check box only once a check state has been set; the checkable flag alone is
        // not enough.
        item->setCheckState(Qt::Unchecked);
    }
    return g;
}

// While the project has user groups switched off, the mask is 1 whatever the hidden list holds. A
// stored mask of 6 is therefore written back as 1.
uint32_t userGroupMask(const QListWidget* list) { return Project().UserGroupsFlag ? GetCheckListMask(list) : 1; }

// The panel is returned as a struct of pointers. The handlers below keep their own copy of it, so
// they do not depend on the local m.
TMailPanel mailPanel(QWidget* parent, QFormLayout* rows)
{
    TMailPanel m;
    m.pnMail = NewControl<QWidget>(parent, "pnMail", CtrlKind::Panel);
    QWidget* pn = m.pnMail;
    auto* mail = new QFormLayout(pn);
    mail->setContentsMargins(0, 0, 0, 0);
    m.cbMailSendFile = NewControl<QCheckBox>(pn, "cbMailSendFile", CtrlKind::CheckBox);
    mail->addRow(m.cbMailSendFile);
    m.lblMailFilename = label(pn, "lblMailFilename");
    m.editMailFilename = edit(pn, "editMailFilename");
    m.btnMailFilename = dots(pn, "btnMailFilename");
    mail->addRow(m.lblMailFilename, beside(m.editMailFilename, m.btnMailFilename));
    m.editMailTO = edit(pn, "editMailTO");
    mail->addRow(label(pn, "lblMailTO"), m.editMailTO);
    m.editMailAge = edit(pn, "editMailAge");
    mail->addRow(label(pn, "lblMailAge"), m.editMailAge);
    // The subject takes any character the line syntax allows.
    m.editMailSubject = edit(pn, "editMailSubject", false);
    m.btnMailSubject = dots(pn, "btnMailSubject");
    mail->addRow(label(pn, "lblMailSubject"), beside(m.editMailSubject, m.btnMailSubject));
    m.cbMailCompress = NewControl<QCheckBox>(pn, "cbMailCompress", CtrlKind::CheckBox);
    mail->addRow(m.cbMailCompress);
    rows->addRow(pn);
    markAtLeast0(parent, {m.editMailTO, m.editMailAge});
    QObject::connect(m.editMailFilename, &QLineEdit::textChanged, parent,
                     [e = m.editMailFilename] { MarkEditDateFormat(e); });
    QObject::connect(m.editMailSubject, &QLineEdit::textChanged, parent,
                     [e = m.editMailSubject] { MarkEditDateFormat(e); });
    // clicked comes only from the user, not from setChecked, which is why Load calls ApplySendFile
    // itself.
    QObject::connect(m.cbMailSendFile, &QCheckBox::clicked, parent, [m] { m.ApplySendFile(); });
    QObject::connect(m.cbMailCompress, &QCheckBox::clicked, parent, [m] { m.ApplySendFile(); });
    QObject::connect(m.btnMailFilename, &QPushButton::clicked, parent,
                     [parent, e = m.editMailFilename] { InsertPlaceholder(parent, e); });
    QObject::connect(m.btnMailSubject, &QPushButton::clicked, parent,
                     [parent, e = m.editMailSubject] { InsertPlaceholder(parent, e); });
    return m;
}

// The order of the checks decides which message the user sees. All conditions are evaluated before
// the call, so none may rely on an earlier one having passed. Section "a" and suffix "b" give the
// key "a.b".
std::string firstFailure(const std::string& section, std::initializer_list<TKeyedCheck> checks)
{
    for (const TKeyedCheck& c : checks)
        if (!c.ok)
            return section + "." + c.suffix;
    return {};
}

// An ID of 0 or less means there is no output, and gives -1 without a lookup.
int outputLineIndex(int type, int id) { return id > 0 ? Project().IDIndex.FindTypeID(type, id) : -1; }

} // namespace dlg

using namespace dlg;

void TUserGroups::SetVisible(bool visible) const
{
    for (QWidget* w : std::initializer_list<QWidget*>{lbl, list, all, none})
        w->setVisible(visible);
}

// Only the enabled state changes. The file name keeps its text while the box is off and is still
// saved with the line.
void TMailPanel::ApplySendFile() const
{
    const bool on = cbMailSendFile->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblMailFilename, editMailFilename, btnMailFilename})
        w->setEnabled(on);
}

// Timeout and age arrive as text, so a stored value that is not a number is shown as it stands and
// left for Check to refuse.
void TMailPanel::Load(bool sendFile, const std::string& file, const std::string& timeout, const std::string& age,
                      const std::string& subject, bool compress) const
{
    cbMailSendFile->setChecked(sendFile);
    editMailFilename->setText(ToQ(file));
    editMailTO->setText(ToQ(timeout));
    editMailAge->setText(ToQ(age));
    editMailSubject->setText(ToQ(subject));
    cbMailCompress->setChecked(compress);
    ApplySendFile();
    MarkEditDateFormat(editMailFilename);
    MarkEditDateFormat(editMailSubject);
}

// With nameAlways the placeholders of the name are checked even when no file is sent; otherwise a
// bad name matters only with the box on. An empty name is refused in both cases once a file is to
// be sent. Compression needs a file to act on, so it is refused without one.
std::string TMailPanel::Check(const char* fileKey, const char* toKey, const char* ageKey, const char* compressKey,
                              bool nameAlways) const
{
    const std::string file = text(editMailFilename);
    const bool asFile = cbMailSendFile->isChecked();
    const bool nameOk = nameAlways ? (!asFile || !file.empty()) && IsDateFormat(file)
                                   : !asFile || (!file.empty() && IsDateFormat(file));
    return TLineDialog::FirstFailure({
        {nameOk, fileKey},
        {IsIntAtLeast(text(editMailTO), 0), toKey},
        {IsIntAtLeast(text(editMailAge), 0), ageKey},
        {!cbMailCompress->isChecked() || asFile, compressKey},
    });
}

// --- Time window -----------------------------------------------------------------------------

bool TTimeWindowEdits::Valid() const { return IsTimeHMS(text(editHour), text(editMin), text(editSec)); }

// Line count and time are judged together: 0 lines with one hour is a usable limit, but 0 lines
// with 0:0:0 is none. lines must not be null.
bool TTimeWindowEdits::AllZero(const QLineEdit* lines) const
{
    for (const QLineEdit* e : std::initializer_list<const QLineEdit*>{lines, editHour, editMin, editSec})
        if (e->text() != "0")
            return false;
    return true;
}

int64_t TTimeWindowEdits::Seconds() const { return HMSToSeconds(text(editHour), text(editMin), text(editSec)); }

// 5405 seconds load as 1, 30 and 5. Hours are not wrapped at 24, so 90000 gives 25, 0 and 0. A
// negative value loads as zero.
void TTimeWindowEdits::Load(int64_t seconds)
{
    const int64_t s = seconds < 0 ? 0 : seconds;
    editHour->setText(QString::number(s / 3600));
    editMin->setText(QString::number(s / 60 % 60));
    editSec->setText(QString::number(s % 60));
}

// The position in this list is the server index stored in the output line, so the order must not
// change. A server with an empty caption still keeps its place.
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
    cbFormat = comboRow(this, rows, "lblFormat", "cbFormat");
    cbSort = comboRow(this, rows, "lblSort", "cbSort");
    cbSep = comboRow(this, rows, "lblSep", "cbSep", &lblSep);
    // The box is editable so that a separator outside the offered entries can be loaded and typed.
    cbSep->setEditable(true);
    InstallKeyFilter(cbSep);

    // The single controls are copied into the dialog's own members, and mail_ keeps the whole
    // panel for Load and Check.
    const TMailPanel m = mailPanel(this, rows);
    pnMail = m.pnMail;
    cbMailSendFile = m.cbMailSendFile;
    cbMailCompress = m.cbMailCompress;
    lblMailFilename = m.lblMailFilename;
    editMailFilename = m.editMailFilename;
    editMailTO = m.editMailTO;
    editMailAge = m.editMailAge;
    editMailSubject = m.editMailSubject;
    btnMailFilename = m.btnMailFilename;
    btnMailSubject = m.btnMailSubject;
    mail_ = m;

    // Both panels always exist; applyMode shows the one that fits the output.
    pnHttp = NewControl<QWidget>(this, "pnHttp", CtrlKind::Panel);
    auto* http = new QFormLayout(pnHttp);
    http->setContentsMargins(0, 0, 0, 0);
    editHttpKey = edit(pnHttp, "editHttpKey");
    http->addRow(label(pnHttp, "lblHttpKey"), editHttpKey);
    groups_ = userGroupRows(pnHttp, http, "clbUserGrp");
    lblUserGrp = groups_.lbl;
    clbUserGrp = groups_.list;
    btnAllGrp = groups_.all;
    btnNoGrp = groups_.none;
    rows->addRow(pnHttp);

    markAtLeast0(this, {editLines});
    connect(editHttpKey, &QLineEdit::textChanged, this, [this] { MarkEditKeyName(editHttpKey); });
    Finish();
}

// Mode 1 is e-mail and mode 3 is HTTP. LoadFields, BuildLine and Check all branch on mode_, so
// this has to run before the line is loaded.
void TFArchivMFH::applyMode(int mode)
{
    mode_ = mode;
    setWindowTitle(ToQ(App().GetTextByKey(mode == 1 ? "archivemh.wincaption1" : "archivemh.wincaption2")));
    pnMail->setVisible(mode == 1);
    pnHttp->setVisible(mode == 3);
    // In mode 1 this has no visible effect, because the groups lie inside the hidden HTTP panel.
    groups_.SetVisible(Project().UserGroupsFlag);
}

void TFArchivMFH::LoadMail(int lineIndex)
{
    index_ = lineIndex;
    applyMode(1);
    LoadLine(lineIndex);
}

void TFArchivMFH::LoadHttp(int lineIndex)
{
    // CheckHttp later hands this index to the count of key uses, so it must belong to the line
    // being edited.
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

// Lines of these two types still have a separator field; LoadFields and BuildLine carry its value
// through unseen.
bool TFArchivMFH::separatorShown() const { return LineType() != 16302 && LineType() != 16303; }

// Fields 4 to 9 are common to both modes. From 10 on the meaning differs: field 10 is the
// send-file flag of an e-mail line but the page key of an HTTP line.
void TFArchivMFH::LoadFields(const TQz2Line& l)
{
    editCaption->setText(ToQ(l.GetStr(4)));
    time.Load(l.GetIntDef(5, 0));
    editLines->setText(ToQ(l.GetStr(6)));
    setIndex(cbFormat, l.GetIntDef(7, -1));
    setIndex(cbSort, l.GetIntDef(8, -1));
    // Kept apart from the box so that BuildLine can write the stored value back when the separator
    // is hidden.
    separator_ = l.GetStr(9);
    cbSep->setEditText(ToQ(separator_));
    const bool shown = separatorShown();
    lblSep->setVisible(shown);
    cbSep->setVisible(shown);
    if (mode_ == 1) {
        mail_.Load(l.GetStr(10) == "1", l.GetStr(11), l.GetStr(12), l.GetStr(13), l.GetStr(14), l.GetStr(15) == "1");
    } else if (mode_ == 3) {
        editHttpKey->setText(ToQ(l.GetStr(10)));
        SetCheckListMask(clbUserGrp, uint32_t(l.GetIntDef(11, 0)));
        // An unchanged key text sends no signal, so the mark is renewed by hand.
        MarkEditKeyName(editHttpKey);
    }
    adjustSize();
}

// Head supplies everything before field 4. The order of the calls is the field order LoadFields
// reads, so a field added here shifts all later ones.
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
        l.AddInt(userGroupMask(clbUserGrp));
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

// These rules hold for both modes and are tested first, so a missing caption is reported before
// any e-mail or HTTP error. The separator's length is counted in bytes of the converted string.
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
    return mail_.Check("archivemh.err_file", "archivemh.err_to", "archivemh.err_maxage", "archivemh.err_compress");
}

// The form of the key is tested before its uses are counted, so an empty or malformed key gets
// err_key1 and only a well-formed one can get err_key2.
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

// withSeparator chooses between the two variants. It decides whether a separator edit exists,
// where the format entries come from, whether numbers are marked while typing, and which message
// keys Check returns.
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
    // editSep exists only in this variant, so other methods test the pointer before they use it.
    if (withSeparator)
        editSep = AddEditRow("lblSep", "editSep");
    target = std::make_unique<TFtpTargetControls>(this, rows);
    if (!withSeparator)
        markAtLeast0(this, {editLines, editTO, editMaxAge});
    // Refilling and selecting in LoadFields also changes the index. The guard keeps that from
    // rewriting file names the user has not touched.
    connect(cbFormat, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            FollowExtension();
    });
    // clicked does not fire for the setChecked call in LoadFields, so no guard is needed here.
    connect(cbCompress, &QCheckBox::clicked, this, [this] { FollowExtension(); });
    Finish();
}

// Changes the file name and the postfix in either path mode, so the extension still fits after a
// switch. With format 1, "log.html" becomes "log.csv", and ticking compress turns it into
// "log.zip". An empty postfix becomes the bare extension. Setting the texts also renews the
// preview through textChanged.
void TFFtpWin::FollowExtension()
{
    const std::string ext = FtpExtension(cbFormat->currentIndex(), cbCompress->isChecked());
    for (QLineEdit* e : {target->editFtpFile, target->editFtpPost})
        e->setText(ToQ(ReplaceExtension(FromQ(e->text()), ext)));
}

void TFFtpWin::LoadFields(const TQz2Line& l)
{
    loading_ = true;
    // The dialog can be loaded more than once, so old entries have to go first.
    cbServer->clear();
    for (const std::string& caption : FtpServerCaptions())
        cbServer->addItem(ToQ(caption));
    if (withSeparator_) {
        cbFormat->clear();
        // The entries must be in place before the stored index is selected below. For any other
        // line type the box stays empty and the selection becomes -1.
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
    // The target is spread over the line: the file name is field 6 and the rest are fields 14 to
    // 18. It is collected first, so the controls are loaded in one call.
    TFtpTarget t;
    t.dateFolders = l.GetIntDef(14, 0) != 0;
    t.basePath = l.GetStr(15);
    t.folderKind = l.GetIntDef(16, 0);
    t.prefix = l.GetStr(17);
    t.postfix = l.GetStr(18);
    t.fileName = l.GetStr(6);
    target->Load(t);
    // Must be cleared at the end, or later format changes would no longer adjust the extension.
    loading_ = false;
}

// The fields of both path modes are written, whichever is active. The separator comes last as
// field 19, so its absence in the other variant moves no other field.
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

// In date folder mode the file name is not tested, although it is saved. Time and line count must
// each be valid before their combination is judged, and the first failure supplies the message.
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
