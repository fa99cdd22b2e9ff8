/*
 * Edits status reports and their sub-lines: the data lines of a report and its e-mail, HTTP and
 * FTP outputs. TFStatus lists them, creates new ones from the Provisional functions and opens a
 * dialog by line index for each. The dialogs split a line into widgets in LoadFields and join it
 * again when building, so the field numbers there, in the provisional texts and in the fillRow
 * functions have to stay in step. TFStatusMailFtp serves two line types with different layouts and
 * must be told which one before it loads.
 */
#include "editors/messages/formstatus.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

using namespace dlg;

namespace {

const TListEditorSpec kSpec{.formName = "FStatus", .section = "state", .lineType = 16400,
                            .subTypes = {16401, 16402, 16403, 16404}};

std::string n(long long v) { return std::to_string(v); }

// The box is editable, so a separator outside the offered list can be typed. The dialogs' checks
// then insist on exactly one character.
QComboBox* sepBox(QWidget* parent, QFormLayout* rows)
{
    QComboBox* c = comboRow(parent, rows, "lblSep", "cbSep");
    c->setEditable(true);
    InstallKeyFilter(c);
    return c;
}

} // namespace

std::string NewStatusReportLine(int id, const std::string& path) { return "16400|" + n(id) + "|" + path; }

// Data lines carry 0 in the id field, unlike the outputs, which get an id of their own. Field 3
// ties the line to its report; fields 5 and 6 start with object 0 and 0 decimals, and Check
// refuses object 0.
std::string ProvisionalStatusItem(int reportId) { return "16401|0|" + n(reportId) + "||0|0|"; }

// From field 4 on: empty caption, format 0, separator comma, no file attached, empty file name,
// timeout 0, age 120, empty subject and no compression.
std::string ProvisionalStatusMail(int id, int reportId)
{
    return "16402|" + n(id) + "|" + n(reportId) + "||0|,|0||0|120||0";
}

// The key is proposed from the number of rows: state for the first output, state2 when one row
// exists, state4 when there are three. After a deletion the proposal can already be in use, which
// Check catches. With user groups on, the mask starts at 0, so the user has to tick a group; with
// them off it is 1.
std::string ProvisionalStatusHttp(int id, int reportId, int httpRows)
{
    const std::string key = "state" + (httpRows > 0 ? n(httpRows + 1) : std::string());
    return "16403|" + n(id) + "|" + n(reportId) + "||0|,|" + key + "|" + (Project().UserGroupsFlag ? "0" : "1");
}

// The separator stands in field 15 here, not in field 6 as in the mail line, where this one has
// the file name state.html. The last field, 16, is the server.
std::string ProvisionalStatusFtp(int id, int reportId)
{
    return "16404|" + n(id) + "|" + n(reportId) + "||0|state.html|0||0||.html|0|120|0|,|0";
}

// --- The editor -------------------------------------------------------------------------------------

TFStatus::TFStatus(QWidget* owner) : TOutputOwnerEditor(owner, kSpec)
{
    const TQz2Project& p = Project();
    tsData = AddPage("tsData");
    tsEMail = AddPage("tsEMail");
    tsHttp = AddPage("tsHttp");
    tsFtp = AddPage("tsFtp");
    tsRPC = AddPage("tsRPC");
    auto* data = new QVBoxLayout(tsData);
    auto* form = new QFormLayout;
    editCaption = NewControl<QLineEdit>(tsData, "editCaption", CtrlKind::Edit);
    form->addRow(NewControl<QLabel>(tsData, "lblCaption", CtrlKind::Label), editCaption);
    data->addLayout(form);
    BindCaption(editCaption);

    TSubLineList items;
    items.subType = 16401;
    items.provisional = [](int id) { return ProvisionalStatusItem(id); };
    items.dialog = [](QWidget* o, int index) { return TFStatusItem(o).RunDataItem(index); };
    items.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) {
        row->setText(0, ToQ(l.GetStr(4)));
        // Field 5 stores only an object id; the list looks up its caption, with 11002 as the type
        // to search.
        row->setText(1, ToQ(Project().GetObjectCaption(l.GetIntDef(5, 0), 11002)));
        row->setText(2, ToQ(l.GetStr(6)));
        row->setText(3, ToQ(l.GetStr(7)));
    };
    TListButtons b = AddOutputList(tsData, data, "lvItems", 5, "btnAddALine", "btnEditALine", "btnDelALine",
                                   std::move(items));
    lvItems = b.list;
    btnAddALine = b.add;
    btnEditALine = b.edit;
    btnDelALine = b.del;

    TSubLineList mail;
    mail.subType = 16402;
    mail.provisional = [](int report) { return ProvisionalStatusMail(Project().NewID(), report); };
    mail.dialog = [](QWidget* o, int index) { return TFStatusMailFtp(o).RunMail(index); };
    mail.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) {
        row->setText(0, ToQ(l.GetStr(4)));
        row->setText(1, FormatWord(l.GetIntDef(5, -1)));
        row->setText(2, ToQ(l.GetStr(11)));
        // Column 3 carries the output id, which GetSelectedOutputId reads from there.
        row->setText(3, ToQ(l.GetStr(2)));
    };
    b = AddOutputList(tsEMail, new QVBoxLayout(tsEMail), "lvEMail", 5, "btnAddMail", "btnEditMail", "btnDelMail",
                      std::move(mail), p.EmailFlag);
    lvEMail = b.list;
    btnAddMail = b.add;
    btnEditMail = b.edit;
    btnDelMail = b.del;

    TSubLineList http;
    http.subType = 16403;
    // The row count is read through this when a row is being added. Capturing lvHttp itself would
    // not work, since the member is assigned only after AddOutputList has returned.
    http.provisional = [this](int report) {
        return ProvisionalStatusHttp(Project().NewID(), report, lvHttp->topLevelItemCount());
    };
    http.dialog = [](QWidget* o, int index) { return TFStatusHttp(o).Run(index); };
    http.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) {
        // Shows the caption with the key in brackets, so a new output with an empty caption can
        // still be told apart by its key.
        row->setText(0, ToQ(l.GetStr(4) + " [" + l.GetStr(7) + "]"));
        row->setText(1, FormatWord(l.GetIntDef(5, -1)));
        row->setText(2, ToQ(l.GetStr(2)));
    };
    b = AddOutputList(tsHttp, new QVBoxLayout(tsHttp), "lvHttp", 4, "btnAddHttp", "btnEditHttp", "btnDelHttp",
                      std::move(http), p.HttpFlag);
    lvHttp = b.list;
    btnAddHttp = b.add;
    btnEditHttp = b.edit;
    btnDelHttp = b.del;

    TSubLineList ftp;
    ftp.subType = 16404;
    ftp.provisional = [](int report) { return ProvisionalStatusFtp(Project().NewID(), report); };
    ftp.dialog = [](QWidget* o, int index) { return TFStatusMailFtp(o).RunFtp(index); };
    ftp.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) {
        row->setText(0, ToQ(l.GetStr(4)));
        row->setText(1, FormatWord(l.GetIntDef(5, -1)));
        row->setText(2, "...");
        row->setText(3, ToQ(l.GetStr(2)));
    };
    b = AddOutputList(tsFtp, new QVBoxLayout(tsFtp), "lvFtp", 5, "btnAddFtp", "btnEditFtp", "btnDelFtp",
                      std::move(ftp), p.FtpFlag);
    lvFtp = b.list;
    btnAddFtp = b.add;
    btnEditFtp = b.edit;
    btnDelFtp = b.del;

    // Mode 1 picks an e-mail output and mode 3 an FTP output; both need the right page and a
    // current row. In the other modes OK has no such condition.
    RestrictOk([this] {
        if (mode_ == 1)
            return IsActivePage(tsEMail) && lvEMail->currentItem() != nullptr;
        if (mode_ == 3)
            return IsActivePage(tsFtp) && lvFtp->currentItem() != nullptr;
        return true;
    });
    Finish();
}

void TFStatus::Setup(int id, int mode, int startPage, bool mailAllowed, bool httpAllowed, bool ftpAllowed)
{
    mode_ = mode;
    const TQz2Project& p = Project();
    // A page shows only if the caller allows it and the project has the feature.
    ShowPage(tsEMail, mailAllowed && p.EmailFlag);
    ShowPage(tsHttp, httpAllowed && p.HttpFlag);
    ShowPage(tsFtp, ftpAllowed && p.FtpFlag);
    ShowPage(tsRPC, false);
    // Comes after the pages have been shown or hidden. A start page outside the range, such as -1,
    // leaves the current page as it is.
    if (startPage >= 0 && startPage < pcData->count())
        pcData->setCurrentIndex(startPage);
    TListEditor::Setup(id, false);
}

// Reads the id from column 3, where the e-mail and FTP rows both keep it. Modes that pick no
// output get 0.
int TFStatus::GetSelectedOutputId() const
{
    if (mode_ == 1)
        return RowId(lvEMail, 3);
    if (mode_ == 3)
        return RowId(lvFtp, 3);
    return 0;
}

std::string TFStatus::NewLineText(int id, const std::string& folderPath)
{
    return NewStatusReportLine(id, folderPath);
}

// A report line has no fields beyond id and path, so there is nothing more to fill in.
void TFStatus::LoadObject(const TQz2Line&) {}

// Shares the builder with new reports, so both write the same layout; only the path can differ
// from the current line.
std::string TFStatus::BuildLine(const TQz2Line& current) const
{
    return NewStatusReportLine(current.GetInt(2), PathWith(FromQ(editCaption->text())));
}

void TFStatus::Help(bool follow, const std::string& anchor) const
{
    if (follow)
        App().FollowHelp("state", anchor);
    else
        App().ShowHelp("state");
}

// --- Report lines ------------------------------------------------------------------------------------

TFStatusItem::TFStatusItem(QWidget* owner) : TFArchiveItem(owner, "FStatusItem", "stateitem") {}

// Writes caption, object id, decimals and XML name as fields 4 to 7. The object id comes from the
// tag of btnCObj, where it is kept as a number.
std::string TFStatusItem::BuildLine() const
{
    TQz2Line l = Head();
    l.AddStr(text(editCaption));
    l.AddInt(WidgetTag(btnCObj));
    l.AddStr(text(editComma));
    l.AddStr(text(editXml));
    return l.GetText();
}

void TFStatusItem::btnHelpClick() const { App().ShowHelp("stateitem"); }

// An object must have been chosen, the decimals must be a whole number of at least 0, and the XML
// name must be present as well as well formed.
std::string TFStatusItem::Check() const
{
    const std::string xml = text(editXml);
    return firstFailure(Section(), {{!editCaption->text().isEmpty(), "err_caption"},
                                    {WidgetTag(btnCObj) > 0, "err_cobj"},
                                    {IsIntAtLeast(text(editComma), 0), "err_comma"},
                                    {!xml.empty() && IsIdentifier2(xml), "err_xml"}});
}

// --- E-mail and FTP outputs ----------------------------------------------------------------------------

TFStatusMailFtp::TFStatusMailFtp(QWidget* owner) : TLineDialog(owner, "FStatusMailFtp", "statemail")
{
    QFormLayout* rows = Rows();
    editCaption = AddEditRow("lblCaption", "editCaption");
    cbFormat = comboRow(this, rows, "lblFormat", "cbFormat");
    cbSep = sepBox(this, rows);
    mail = mailPanel(this, rows);
    pnMail = mail.pnMail;

    pnFtp = NewControl<QWidget>(this, "pnFtp", CtrlKind::Panel);
    auto* ftp = new QFormLayout(pnFtp);
    ftp->setContentsMargins(0, 0, 0, 0);
    cbServer = NewControl<QComboBox>(pnFtp, "cbServer", CtrlKind::Other);
    ftp->addRow(label(pnFtp, "lblServer"), cbServer);
    editTO = edit(pnFtp, "editTO");
    ftp->addRow(label(pnFtp, "lblTO"), editTO);
    editMaxAge = edit(pnFtp, "editMaxAge");
    ftp->addRow(label(pnFtp, "lblMaxAge"), editMaxAge);
    cbCompress = NewControl<QCheckBox>(pnFtp, "cbCompress", CtrlKind::CheckBox);
    ftp->addRow(cbCompress);
    // Placed on the FTP panel, so its rows disappear together with that panel in mail mode.
    target = std::make_unique<TFtpTargetControls>(pnFtp, ftp);
    rows->addRow(pnFtp);
    markAtLeast0(this, {editTO, editMaxAge});
    // Reacts to the user's click only. Loading a line sets the box without this signal, so stored
    // file names are not rewritten just by opening the dialog.
    connect(cbCompress, &QCheckBox::clicked, this, [this] { FollowExtension(); });
    Finish();
}

// Selects the line layout as well as the visible panel: LoadFields, BuildLine and Check all branch
// on ftp_. It therefore has to run before a line is loaded, as the load and run methods below do.
void TFStatusMailFtp::applyMode(bool ftp)
{
    ftp_ = ftp;
    pnMail->setVisible(!ftp);
    pnFtp->setVisible(ftp);
    setWindowTitle(ToQ(App().GetTextByKey(ftp ? "statemail.wincaption2" : "statemail.wincaption1")));
}

// Fills the dialog from a line without running it; RunMail is the counterpart that runs it.
void TFStatusMailFtp::LoadMailLine(int lineIndex)
{
    applyMode(false);
    LoadLine(lineIndex);
}

void TFStatusMailFtp::LoadFtpLine(int lineIndex)
{
    applyMode(true);
    LoadLine(lineIndex);
}

std::string TFStatusMailFtp::RunMail(int lineIndex)
{
    applyMode(false);
    return Run(lineIndex);
}

std::string TFStatusMailFtp::RunFtp(int lineIndex)
{
    applyMode(true);
    return Run(lineIndex);
}

// Works out the extension from format and compression and puts it on both the single file name and
// the postfix. Updating both keeps them right whichever naming the user switches to later.
void TFStatusMailFtp::FollowExtension()
{
    const std::string ext = FtpExtension(cbFormat->currentIndex(), cbCompress->isChecked());
    for (QLineEdit* e : {target->editFtpFile, target->editFtpPost})
        e->setText(ToQ(ReplaceExtension(FromQ(e->text()), ext)));
}

void TFStatusMailFtp::LoadFields(const TQz2Line& l)
{
    editCaption->setText(ToQ(l.GetStr(4)));
    setIndex(cbFormat, l.GetIntDef(5, -1));
    // Fields 4 and 5 mean the same in both layouts; from field 6 on they part, so the branch must
    // match the type of the line being loaded.
    if (!ftp_) {
        // Set as text and not by index, so a separator missing from the list still appears.
        cbSep->setEditText(ToQ(l.GetStr(6)));
        mail.Load(l.GetStr(7) == "1", l.GetStr(8), l.GetStr(9), l.GetStr(10), l.GetStr(11), l.GetStr(12) == "1");
    } else {
        // Refilled on each load without piling up entries, and before the index is set, which
        // needs the entries to exist.
        cbServer->clear();
        for (const std::string& caption : FtpServerCaptions())
            cbServer->addItem(ToQ(caption));
        setIndex(cbServer, l.GetIntDef(16, -1));
        TFtpTarget t;
        t.fileName = l.GetStr(6);
        t.dateFolders = l.GetIntDef(7, 0) != 0;
        t.basePath = l.GetStr(8);
        t.folderKind = l.GetIntDef(9, 0);
        t.prefix = l.GetStr(10);
        t.postfix = l.GetStr(11);
        target->Load(t);
        editTO->setText(ToQ(l.GetStr(12)));
        editMaxAge->setText(ToQ(l.GetStr(13)));
        cbCompress->setChecked(l.GetStr(14) == "1");
        cbSep->setEditText(ToQ(l.GetStr(15)));
    }
    // The two panels differ in size, so the dialog is fitted again to the one now visible.
    adjustSize();
}

// Field 6 is the separator and fields 7 to 12 belong to the mail panel, in the order LoadFields
// passes them to mail.Load.
std::string TFStatusMailFtp::BuildMailLine() const
{
    TQz2Line l = Head();
    l.AddStr(text(editCaption));
    l.AddInt(cbFormat->currentIndex());
    l.AddStr(FromQ(cbSep->currentText()));
    l.AddBool(mail.cbMailSendFile->isChecked());
    l.AddStr(text(mail.editMailFilename));
    l.AddStr(text(mail.editMailTO));
    l.AddStr(text(mail.editMailAge));
    l.AddStr(text(mail.editMailSubject));
    l.AddBool(mail.cbMailCompress->isChecked());
    return l.GetText();
}

std::string TFStatusMailFtp::BuildFtpLine() const
{
    const TFtpTarget t = target->Target();
    TQz2Line l = Head();
    l.AddStr(text(editCaption));
    l.AddInt(cbFormat->currentIndex());
    l.AddStr(t.fileName);
    // Adds the five fields 7 to 11, from the date folder switch to the postfix, so the timeout
    // that follows becomes field 12.
    AddFtpTargetFields(l, t);
    l.AddStr(text(editTO));
    l.AddStr(text(editMaxAge));
    l.AddBool(cbCompress->isChecked());
    l.AddStr(FromQ(cbSep->currentText()));
    l.AddInt(cbServer->currentIndex());
    return l.GetText();
}

std::string TFStatusMailFtp::BuildLine() const { return ftp_ ? BuildFtpLine() : BuildMailLine(); }

// Tests caption and separator first and returns their message if there is one; an empty text means
// no failure. Only then is the mail panel asked, with full message keys, whereas the short ones
// above go together with Section().
std::string TFStatusMailFtp::CheckMail() const
{
    if (std::string c = firstFailure(Section(), {{!editCaption->text().isEmpty(), "err_caption"},
                                                 {cbSep->currentText().size() == 1, "err_sep"}});
        !c.empty())
        return c;
    return mail.Check("statemail.err_filename", "statemail.err_to", "statemail.err_maxage", "statemail.err_compress",
                      true);
}

// The conditions cover the whole target through FtpTargetUsable, and timeout and age must be whole
// numbers of at least 0.
std::string TFStatusMailFtp::CheckFtp() const
{
    return firstFailure(Section(), {
        {!editCaption->text().isEmpty(), "err_caption"},
        {cbSep->currentText().size() == 1, "err_sep"},
        {FtpTargetUsable(target->Target(), false), "err_path"},
        {IsIntAtLeast(text(editTO), 0), "err_to"},
        {IsIntAtLeast(text(editMaxAge), 0), "err_maxage"},
    });
}

std::string TFStatusMailFtp::Check() const { return ftp_ ? CheckFtp() : CheckMail(); }

void TFStatusMailFtp::btnHelpClick() const { App().ShowHelp("dtemail"); }

// --- HTTP outputs ----------------------------------------------------------------------------------------

TFStatusHttp::TFStatusHttp(QWidget* owner) : TLineDialog(owner, "FStatusHttp", "statehttp")
{
    QFormLayout* rows = Rows();
    editCaption = AddEditRow("lblCaption", "editCaption");
    cbFormat = comboRow(this, rows, "lblFormat", "cbFormat");
    cbSep = sepBox(this, rows);
    editHttpKey = AddEditRow("lblHttpKey", "editHttpKey");
    pnHttp = NewControl<QWidget>(this, "pnHttp", CtrlKind::Panel);
    auto* groups = new QFormLayout(pnHttp);
    groups->setContentsMargins(0, 0, 0, 0);
    const TUserGroups g = userGroupRows(pnHttp, groups, "clbUserGrp");
    clbUserGrp = g.list;
    btnAllGrp = g.all;
    btnNoGrp = g.none;
    rows->addRow(pnHttp);
    connect(editHttpKey, &QLineEdit::textChanged, this, [this] { MarkEditKeyName(editHttpKey); });
    Finish();
    const bool on = Project().UserGroupsFlag;
    // The panel is hidden and not left out, so the group list exists in either case and LoadFields
    // can fill it without a test.
    pnHttp->setVisible(on);
    pnHttp->setEnabled(on);
}

void TFStatusHttp::LoadFields(const TQz2Line& l)
{
    editCaption->setText(ToQ(l.GetStr(4)));
    setIndex(cbFormat, l.GetIntDef(5, -1));
    cbSep->setEditText(ToQ(l.GetStr(6)));
    editHttpKey->setText(ToQ(l.GetStr(7)));
    SetCheckListMask(clbUserGrp, uint32_t(l.GetIntDef(8, 0)));
    // Called directly because textChanged is not sent when the loaded key equals the text already
    // there, for instance when both are empty.
    MarkEditKeyName(editHttpKey);
}

std::string TFStatusHttp::BuildLine() const
{
    TQz2Line l = Head();
    l.AddStr(text(editCaption));
    l.AddInt(cbFormat->currentIndex());
    l.AddStr(FromQ(cbSep->currentText()));
    l.AddStr(text(editHttpKey));
    // The mask closes the line as field 8, the place from which LoadFields ticks the groups.
    l.AddInt(userGroupMask(clbUserGrp));
    return l.GetText();
}

void TFStatusHttp::btnHelpClick() const { App().ShowHelp("statehttp"); }

std::string TFStatusHttp::Check() const
{
    const std::string key = text(editHttpKey);
    return firstFailure(Section(), {
        {!editCaption->text().isEmpty(), "err_caption"},
        {!key.empty() && IsKeyName(key), "err_key1"},
        {Project().CountHttpKeyUses(key, outputLineIndex(LineType(), Head().GetInt(2)), true) == 0, "err_key2"},
        {cbSep->currentText().size() == 1, "err_sep"},
        // Only while the groups are shown: with them off the line gets mask 1.
        {!Project().UserGroupsFlag || GetCheckListMask(clbUserGrp) != 0, "err_ugrp"},
    });
}

} // namespace qz
