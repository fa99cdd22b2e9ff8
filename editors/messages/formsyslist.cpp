/*
 * Edits the e-mail, HTTP and FTP outputs of the login, buddy and debug lists, each output being
 * one project line of fields separated by bars. Setup builds the tree and selects a node;
 * FixedNodeChanged then stores that node's list in shown_ and refills the output tables, whose
 * closures derive their line types from shown_. A new output starts from one of the provisional
 * lines. The dialogs read a line into widgets by field position, test it in Check and write it
 * back in BuildLine, so the field order has to agree in all of these places.
 */
#include "editors/messages/formsyslist.h"

#include "core/app/edition.h"
#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/projecttree.h"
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
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

using namespace dlg;

namespace {

const TListEditorSpec kSpec{.formName = "FSysList", .section = "syslist", .subTypes = {}};

// Indexed by the list number used throughout: 0 login, 1 buddy, 2 debug. The words end up in
// stored keys and file names, so reordering them would mismatch lists and defaults.
const char* const kWords[3] = {"login", "buddy", "debug"};
std::string n(long long v) { return std::to_string(v); }

// The tree image of a list node: 2 login, 3 buddy, 4 debug.
int listOfImage(int image) { return image >= 2 && image <= 4 ? image - 2 : -1; }

// Text for the second column of the FTP table. With folder mode on, the field after the mode holds
// the base path and is shown with dots; otherwise the fixed file name in field 6 is shown. The
// login type 16533 keeps its mode in field 14, the other two types in field 10.
std::string ftpTarget(const TQz2Line& l)
{
    const int mode = l.GetIntDef(1, 0) == 16533 ? 14 : 10;
    return l.GetIntDef(mode, 0) != 0 ? l.GetStr(mode + 1) + "..." : l.GetStr(6);
}

void showTab(QTabWidget* tabs, QWidget* page, bool visible) { tabs->setTabVisible(tabs->indexOf(page), visible); }

} // namespace

// Splits an output type into list and kind. The tens count downwards: 16531 gives 3 - 3 = 0
// (login), 16522 gives 1 (buddy), 16513 gives 2 (debug). The last digit is the kind, 1 e-mail, 2
// HTTP, 3 FTP; another digit, as in 16534, or a type outside the range yields -1.
int SysListOfType(int type)
{
    const int list = 3 - (type - 16500) / 10;
    const int kind = type % 10;
    return type > 16510 && type < 16540 && kind >= 1 && kind <= 3 ? list : -1;
}

// The inverse of SysListOfType: list 1 and kind 2 give 16500 + 20 + 2 = 16522. A list outside 0 to
// 2 gives 0, but kind is not tested, so callers have to pass 1 to 3.
int SysListOutputType(int list, int kind) { return list < 0 || list > 2 ? 0 : 16500 + (3 - list) * 10 + kind; }

// Fields count from 1, in the order TFDebugEMail::LoadFields reads them. For list 0, id 7 and 100
// lines the result is 16531|7|0||login|0|login.html|0|120|0|0|100|0|0: the subject is field 5, the
// file name field 7 and the maximum age field 9. The caption in field 4 stays empty, which Check
// refuses until the user enters one. Only the login list has the last four fields.
std::string ProvisionalSysListMail(int list, int id, int lines)
{
    const int type = SysListOutputType(list, 1);
    if (list == 0)
        return n(type) + "|" + n(id) + "|0||login|0|login.html|0|120|0|0|" + n(lines) + "|0|0";
    const std::string w = kWords[list];
    return n(type) + "|" + n(id) + "|0||" + w + "|0|" + w + ".html|0|120|0";
}

// The key gets a number once the table has rows: none gives "login", one gives "login2". That is
// only a proposal, since the row count does not prove the key unused; TListHttpDialog::Check tests
// that. The group mask in field 6 starts at 0, so a project with user groups needs at least one
// ticked before Check passes.
std::string ProvisionalSysListHttp(int list, int id, int lines, int httpRows)
{
    const std::string key = std::string(kWords[list]) + (httpRows > 0 ? n(httpRows + 1) : "");
    const std::string head = n(SysListOutputType(list, 2)) + "|" + n(id) + "|0||" + key + "|0";
    return list == 0 ? head + "|0|" + n(lines) + "|0|0" : head;
}

// The two layouts part after field 7: the login line has the line count in field 8 and 120 in
// field 12, while buddy and debug have 120, their maximum age, in field 8. The folder fields 10 to
// 14 are left off for buddy and debug, so TFDebugFTP::LoadFields falls back to its defaults there.
std::string ProvisionalSysListFtp(int list, int id, int lines)
{
    const std::string head = n(SysListOutputType(list, 3)) + "|" + n(id) + "|0||0|/" + kWords[list] + ".html|0|";
    return list == 0 ? head + n(lines) + "|0|0|0|120" : head + "120|0";
}

// --- The editor -------------------------------------------------------------------------------

TFSysList::TFSysList(QWidget* owner) : TFixedOutputEditor(owner, kSpec)
{
    tsSetting = AddPage("tsSetting");
    tsEMail = AddPage("tsEMail");
    tsHttp = AddPage("tsHttp");
    tsFTP = AddPage("tsFTP");
    auto* form = new QFormLayout(tsSetting);
    editBufSize = NewControl<QLineEdit>(tsSetting, "editBufSize", CtrlKind::Edit);
    InstallKeyFilter(editBufSize);
    form->addRow(NewControl<QLabel>(tsSetting, "lblBufSize", CtrlKind::Label), editBufSize);
    WatchField(editBufSize);
    // textChanged also follows setText, whereas textEdited follows only typing. The range mark
    // therefore tracks either kind of change, but only the user's own edits write the project
    // line.
    connect(editBufSize, &QLineEdit::textChanged, this,
            [this] { MarkEditIntRange(editBufSize, 0, EditionLimits().MaxSysListSize); });
    connect(editBufSize, &QLineEdit::textEdited, this, [this] { editBufSizeChange(); });

    // Reads shown_ when called, not when created, so one table per kind can serve all three lists
    // as the tree selection moves.
    auto kindOf = [this](int kind) { return [this, kind](int type) { return type == SysListOutputType(shown_, kind); }; };
    TOutputList mail;
    mail.takes = kindOf(1);
    mail.addType = [this] { return SysListOutputType(shown_, 1); };
    mail.provisional = [this](int, int id) { return ProvisionalSysListMail(shown_, id, linesForNewOutput()); };
    // Buddy and debug share one dialog; only the login type has its own, because its line carries
    // the additional time, line count, sort and format fields.
    mail.dialog = [](QWidget* o, int type, int index) {
        return type == 16531 ? TFLoginEMail(o).Run(index) : TFDebugEMail(o).Run(index);
    };
    mail.second = [](const TQz2Line& l) { return l.GetStr(5); };
    TOutputList& m = AddOutputs(tsEMail, new QVBoxLayout(tsEMail), "lvEMail", "btnAddEMail", "btnEditEMail",
                                "btnDelEMail", std::move(mail));
    lvEMail = m.list;
    btnAddEMail = m.add;
    btnEditEMail = m.edit;
    btnDelEMail = m.del;

    TOutputList http;
    http.takes = kindOf(2);
    http.addType = [this] { return SysListOutputType(shown_, 2); };
    // lvHttp is assigned only after AddOutputs returns. The closure reads the member when it runs,
    // so it must not be called before that assignment.
    http.provisional = [this](int, int id) {
        return ProvisionalSysListHttp(shown_, id, linesForNewOutput(), lvHttp->topLevelItemCount());
    };
    http.dialog = [](QWidget* o, int type, int index) {
        return type == 16532 ? TFLoginHttp(o).Run(index) : TFDebugHttp(o).Run(index);
    };
    http.second = [](const TQz2Line& l) { return l.GetStr(5); };
    TOutputList& h = AddOutputs(tsHttp, new QVBoxLayout(tsHttp), "lvHttp", "btnAddHttp", "btnEditHttp",
                                "btnDelHttp", std::move(http));
    lvHttp = h.list;
    btnAddHttp = h.add;
    btnEditHttp = h.edit;
    btnDelHttp = h.del;

    TOutputList ftp;
    ftp.takes = kindOf(3);
    ftp.addType = [this] { return SysListOutputType(shown_, 3); };
    ftp.provisional = [this](int, int id) { return ProvisionalSysListFtp(shown_, id, linesForNewOutput()); };
    ftp.dialog = [](QWidget* o, int type, int index) {
        return type == 16533 ? TFFtpWin2(o).Run(index) : TFDebugFTP(o).Run(index);
    };
    ftp.second = ftpTarget;
    TOutputList& f = AddOutputs(tsFTP, new QVBoxLayout(tsFTP), "lvFTP", "btnAddFtp", "btnEditFtp", "btnDelFtp",
                                std::move(ftp));
    lvFTP = f.list;
    btnAddFtp = f.add;
    btnEditFtp = f.edit;
    btnDelFtp = f.del;
    connect(pcData, &QTabWidget::currentChanged, this, [this] { UpdateFixedButtons(); });
    Finish();
}

// Expects listKind 0 to 2 to open on a list; another value selects the root, which shows no pages.
// startPage 1 is e-mail, 2 FTP and 3 HTTP. A page appears only if both the caller and the
// project's own flag permit it, and this has to be settled before the node is selected, because
// FixedNodeChanged looks for visible tabs.
void TFSysList::Setup(int listKind, int startPage, bool mailAllowed, bool httpAllowed, bool ftpAllowed)
{
    listKind_ = listKind;
    startPage_ = startPage;
    const TQz2Project& p = Project();
    showTab(pcData, tsEMail, mailAllowed && p.EmailFlag);
    showTab(pcData, tsHttp, httpAllowed && p.HttpFlag);
    showTab(pcData, tsFTP, ftpAllowed && p.FtpFlag);

    // Blocked while the tree is rebuilt, so that no half-built selection reaches FixedNodeChanged.
    tvData->blockSignals(true);
    tvData->setUpdatesEnabled(false);
    tvData->clear();
    QTreeWidgetItem* root = AddTreeRoot(tvData, App().GetText("syslist", "root"));
    SetTreeImageIndex(root, 0);
    QTreeWidgetItem* nodes[3];
    const char* keys[3] = {"root_login", "root_buddy", "root_debug"};
    for (int list = 0; list < 3; ++list) {
        nodes[list] = AddTreeNode(root, App().GetText("syslist", keys[list]));
        // Images 2 to 4 double as the list number; listOfImage subtracts the 2 again. The root has
        // image 0 and so maps to -1.
        SetTreeImageIndex(nodes[list], list + 2);
    }
    root->setExpanded(true);
    tvData->setUpdatesEnabled(true);
    tvData->blockSignals(false);

    // -1 means the project has no size line yet, and the first edit will then add one. The search
    // stops at the first non-empty line of type 10014, whose third field is the size.
    sizeIndex_ = -1;
    editBufSize->blockSignals(true);
    editBufSize->clear();
    for (int i = 1; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 10014 && !p.GetLine(i).empty()) {
            sizeIndex_ = i;
            editBufSize->setText(ToQ(TQz2Line(p.GetLine(i)).GetStr(3)));
            break;
        }
    editBufSize->blockSignals(false);
    // Needed explicitly, because the blocked signals kept the textChanged handler from marking the
    // loaded value.
    MarkEditIntRange(editBufSize, 0, EditionLimits().MaxSysListSize);

    // Must come before the selection below: FixedNodeChanged opens the start page only while this
    // is false.
    pageActive_ = false;
    // Selecting the node loads it (the tree was empty: always a change).
    tvData->setCurrentItem(listKind >= 0 && listKind <= 2 ? nodes[listKind] : root);
}

// A list node fills the tables and shows the pages, the root hides them. The start page is applied
// only on coming from a state without pages; moving from one list to another keeps the current tab
// as long as it is visible.
void TFSysList::FixedNodeChanged()
{
    const QTreeWidgetItem* node = CurrentNode();
    const int list = node ? listOfImage(TreeImageIndex(node)) : -1;
    if (list >= 0) {
        setUpdatesEnabled(false);
        // Only the login list has the settings page with the size field.
        showTab(pcData, tsSetting, list == 0);
        setUpdatesEnabled(true);
        // Has to be set before FillOutputs, since the closures that pick the matching lines
        // compare against shown_.
        shown_ = list;
        FillOutputs();
        if (!pageActive_) {
            QWidget* start = startPage_ == 1 ? tsEMail : startPage_ == 2 ? tsFTP : startPage_ == 3 ? tsHttp : nullptr;
            if (start && pcData->isTabVisible(pcData->indexOf(start)))
                pcData->setCurrentWidget(start);
            else
                pcData->setCurrentIndex(0);
        }
        // The current tab can be hidden here, for example the settings page when no start page
        // applies to the buddy list. The first visible tab then takes over; if there is none,
        // pageActive_ becomes false and the whole tab control disappears.
        if (!pcData->isTabVisible(pcData->currentIndex()))
            for (int i = 0; i < pcData->count(); ++i)
                if (pcData->isTabVisible(i)) {
                    pcData->setCurrentIndex(i);
                    break;
                }
        pageActive_ = pcData->isTabVisible(pcData->currentIndex());
    } else {
        showTab(pcData, tsSetting, false);
        pageActive_ = false;
    }
    pcData->setEnabled(pageActive_);
    pcData->setVisible(pageActive_);
    UpdateFixedButtons();
}

// OK is enabled only when the editor was opened to pick an e-mail or FTP output, that is with
// startPage_ 1 or 2. The matching page must be in front and the selected row must belong to the
// list asked for: with listKind_ 1 and startPage_ 2 only type 16523 qualifies, so browsing to
// another list disables OK. It is set after the base call so that this result stands.
void TFSysList::UpdateFixedButtons()
{
    TFixedOutputEditor::UpdateFixedButtons();
    bool ok = false;
    if (pageActive_ && (startPage_ == 1 || startPage_ == 2)) {
        QTreeWidget* list = startPage_ == 1 ? lvEMail : lvFTP;
        QWidget* page = startPage_ == 1 ? tsEMail : tsFTP;
        ok = pcData->currentWidget() == page && listKind_ >= 0
             && RowType(list) == SysListOutputType(listKind_, startPage_ == 1 ? 1 : 3) && RowOutputId(list) > 0;
    }
    tbOk->setEnabled(ok);
}

// Does not compare the row's type with listKind_; that condition lives in UpdateFixedButtons,
// through the OK button. 0 stands for no selection.
int TFSysList::GetSelectedOutputId() const
{
    if (startPage_ != 1 && startPage_ != 2)
        return 0;
    const int id = RowOutputId(startPage_ == 1 ? lvEMail : lvFTP);
    return id > 0 ? id : 0;
}

// New login outputs take over the size currently in the field, or 100 while its text does not
// parse as a number.
int TFSysList::linesForNewOutput() const { return ParseInt(FromQ(editBufSize->text())).value_or(100); }

// Runs on each edit by the user. The first one in a project without a size line adds it and keeps
// its index, so that the following edits replace that line instead of adding more.
void TFSysList::editBufSizeChange()
{
    TQz2Project& p = Project();
    const std::string line = "10014|0|" + FromQ(editBufSize->text());
    if (sizeIndex_ < 0)
        sizeIndex_ = p.AddLine(line, true);
    else
        p.SetLineWithHistory(0, 10014, sizeIndex_, line);
}

void TFSysList::Help(bool follow, const std::string& anchor) const
{
    if (follow)
        App().FollowHelp("syslist", anchor);
    else
        App().ShowHelp("syslist");
}

// --- E-mail outputs ---------------------------------------------------------------------------

TFDebugEMail::TFDebugEMail(QWidget* owner) : TFDebugEMail(owner, "FDebugEMail", "debugmail", false) {}
TFLoginEMail::TFLoginEMail(QWidget* owner) : TFDebugEMail(owner, "FLoginEMail", "loginmail", true) {}

// Without login, the time row, editLines, cbSort and cbFormat are never set up, so each later use
// of them has to stay behind login_.
TFDebugEMail::TFDebugEMail(QWidget* owner, const char* formName, const char* section, bool login)
    : TLineDialog(owner, formName, section), login_(login)
{
    QFormLayout* rows = Rows();
    editCaption = AddEditRow("lblCaption", "editCaption");
    editSubject = edit(this, "editSubject");
    btnSubject = dots(this, "btnSubject");
    rows->addRow(label(this, "lblSubject"), beside(editSubject, btnSubject));
    cbAsFile = NewControl<QCheckBox>(this, "cbAsFile", CtrlKind::CheckBox);
    rows->addRow(cbAsFile);
    lblFilename = label(this, "lblFilename");
    editFilename = edit(this, "editFilename");
    btnFilename = dots(this, "btnFilename");
    rows->addRow(lblFilename, beside(editFilename, btnFilename));
    editTO = AddEditRow("lblTO", "editTO");
    editMaxAge = AddEditRow("lblMaxAge", "editMaxAge");
    cbCompress = NewControl<QCheckBox>(this, "cbCompress", CtrlKind::CheckBox);
    rows->addRow(cbCompress);
    if (login) {
        time = timeRow(this, rows, true);
        editLines = AddEditRow("lblLines", "editLines");
        cbSort = comboRow(this, rows, "lblSort", "cbSort");
        cbFormat = comboRow(this, rows, "lblFormat", "cbFormat");
        markAtLeast0(this, {editLines});
    }
    markAtLeast0(this, {editTO, editMaxAge});
    connect(editSubject, &QLineEdit::textChanged, this, [this] { MarkEditDateFormat(editSubject); });
    connect(editFilename, &QLineEdit::textChanged, this, [this] { MarkEditDateFormat(editFilename); });
    // clicked is not emitted by setChecked, which is why LoadFields calls applyAsFile itself.
    connect(cbAsFile, &QCheckBox::clicked, this, [this] { applyAsFile(); });
    connect(btnSubject, &QPushButton::clicked, this, [this] { InsertPlaceholder(this, editSubject); });
    connect(btnFilename, &QPushButton::clicked, this, [this] { InsertPlaceholder(this, editFilename); });
    Finish();
}

// Only enables or disables the file name controls. The text remains, and BuildLine stores it even
// when the box is off, so the name returns when the box is ticked again.
void TFDebugEMail::applyAsFile()
{
    const bool on = cbAsFile->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblFilename, editFilename, btnFilename})
        w->setEnabled(on);
}

// Fields 1 to 3 belong to the common head, so the dialog's own start at 4. Sort is field 13 and
// format field 14 here, the reverse of the order in TListHttpDialog.
void TFDebugEMail::LoadFields(const TQz2Line& l)
{
    editCaption->setText(ToQ(l.GetStr(4)));
    editSubject->setText(ToQ(l.GetStr(5)));
    cbAsFile->setChecked(l.GetStr(6) == "1");
    editFilename->setText(ToQ(l.GetStr(7)));
    editTO->setText(ToQ(l.GetStr(8)));
    editMaxAge->setText(ToQ(l.GetStr(9)));
    cbCompress->setChecked(l.GetStr(10) == "1");
    if (login_) {
        time.Load(l.GetIntDef(11, 0));
        editLines->setText(ToQ(l.GetStr(12)));
        setIndex(cbSort, l.GetIntDef(13, -1));
        setIndex(cbFormat, l.GetIntDef(14, -1));
    }
    applyAsFile();
    // Setting a text equal to the old one emits no textChanged, so the marks are refreshed
    // explicitly.
    MarkEditDateFormat(editSubject);
    MarkEditDateFormat(editFilename);
}

// Appends by position, so a field added or moved here needs the same change in LoadFields and in
// ProvisionalSysListMail.
std::string TFDebugEMail::BuildLine() const
{
    TQz2Line l = Head();
    l.AddStr(text(editCaption));
    l.AddStr(text(editSubject));
    l.AddBool(cbAsFile->isChecked());
    l.AddStr(text(editFilename));
    l.AddStr(text(editTO));
    l.AddStr(text(editMaxAge));
    l.AddBool(cbCompress->isChecked());
    if (login_) {
        l.AddInt(time.Seconds());
        l.AddStr(text(editLines));
        l.AddInt(cbSort->currentIndex());
        l.AddInt(cbFormat->currentIndex());
    }
    return l.GetText();
}

void TFDebugEMail::btnHelpClick() const { App().ShowHelp("dtemail"); }

// Returns the first failing rule's error, or an empty string if all hold. The order of the rules
// thus decides which message the user sees when several fields are wrong.
std::string TFDebugEMail::Check() const
{
    const std::string file = text(editFilename);
    const bool asFile = cbAsFile->isChecked();
    const std::string head = firstFailure(Section(), {
        {!editCaption->text().isEmpty(), "err_caption"},
        {IsDateFormat(text(editSubject)), "err_subject"},
        {!asFile || (!file.empty() && IsDateFormat(file)), "err_filename"},
    });
    if (!head.empty())
        return head;
    // A separate step, because all conditions in a braced list are evaluated before firstFailure
    // runs; in the common list these would touch controls that only the login form has.
    if (login_)
        if (std::string t = firstFailure(Section(), {{time.Valid(), "err_time"},
                                                     {IsIntAtLeast(text(editLines), 0), "err_lines"},
                                                     {!time.AllZero(editLines), "err_timeline"}});
            !t.empty())
            return t;
    // Compression applies to an attached file, so ticking it without the file option gives
    // err_nofile.
    return firstFailure(Section(), {
        {IsIntAtLeast(text(editTO), 0), "err_to"},
        {IsIntAtLeast(text(editMaxAge), 0), "err_maxage"},
        {!cbCompress->isChecked() || asFile, "err_nofile"},
    });
}

// --- HTTP outputs -------------------------------------------------------------------------------

TFDebugHttp::TFDebugHttp(QWidget* owner) : TListHttpDialog(owner, "FDebugHttp", "debughttp", false, false) {}
TFLoginHttp::TFLoginHttp(QWidget* owner) : TListHttpDialog(owner, "FLoginHttp", "loginhttp", true, false) {}

// The dialog serves two line types, so the help page follows the type of the loaded line: 16522 is
// the buddy list, otherwise debug.
void TFDebugHttp::btnHelpClick() const
{
    if (LineType() == 16522)
        App().ShowHelp("buddy");
    else
        App().ShowHelp("debug");
}
void TFLoginHttp::btnHelpClick() const { App().ShowHelp("sysloginlist"); }

// withTime adds the fields 7 to 10 and withSep the separator. LoadFields expects the separator in
// field 11, which BuildLine reaches only if the four time fields come before it, so withSep
// requires withTime.
TListHttpDialog::TListHttpDialog(QWidget* owner, const char* formName, const char* section, bool withTime,
                                 bool withSep)
    : TLineDialog(owner, formName, section), withTime_(withTime), withSep_(withSep)
{
    QFormLayout* rows = Rows();
    editCaption = AddEditRow("lblCaption", "editCaption");
    editHttpKey = AddEditRow("lblHttpKey", "editHttpKey");
    pnUserGrp = NewControl<QWidget>(this, "pnUserGrp", CtrlKind::Panel);
    auto* groups = new QFormLayout(pnUserGrp);
    groups->setContentsMargins(0, 0, 0, 0);
    const TUserGroups g = userGroupRows(pnUserGrp, groups, "clbHttpUGrp");
    clbHttpUGrp = g.list;
    btnAllGrp = g.all;
    btnNoGrp = g.none;
    rows->addRow(pnUserGrp);
    if (withTime) {
        time = timeRow(this, rows, true);
        editLines = AddEditRow("lblLines", "editLines");
        cbFormat = comboRow(this, rows, "lblFormat", "cbFormat");
        cbSort = comboRow(this, rows, "lblSort", "cbSort");
        markAtLeast0(this, {editLines});
    }
    if (withSep) {
        cbSep = comboRow(this, rows, "lblSep", "cbSep");
        cbSep->setEditable(true);
        InstallKeyFilter(cbSep);
    }
    connect(editHttpKey, &QLineEdit::textChanged, this, [this] { MarkEditKeyName(editHttpKey); });
    Finish();
    // The panel is merely hidden when the project has no user groups; its mask is still loaded and
    // written with the line.
    pnUserGrp->setVisible(Project().UserGroupsFlag);
}

void TListHttpDialog::LoadFields(const TQz2Line& l)
{
    editCaption->setText(ToQ(l.GetStr(4)));
    editHttpKey->setText(ToQ(l.GetStr(5)));
    // The mask is one bit per group. The cast keeps the bit pattern of a negative number: -1
    // becomes all 32 bits set.
    SetCheckListMask(clbHttpUGrp, uint32_t(l.GetIntDef(6, 0)));
    if (withTime_) {
        time.Load(l.GetIntDef(7, 0));
        editLines->setText(ToQ(l.GetStr(8)));
        setIndex(cbFormat, l.GetIntDef(9, -1));
        setIndex(cbSort, l.GetIntDef(10, -1));
    }
    if (withSep_)
        cbSep->setEditText(ToQ(l.GetStr(11)));
    MarkEditKeyName(editHttpKey);
}

std::string TListHttpDialog::BuildLine() const
{
    TQz2Line l = Head();
    l.AddStr(text(editCaption));
    l.AddStr(text(editHttpKey));
    l.AddInt(userGroupMask(clbHttpUGrp));
    if (withTime_) {
        l.AddInt(time.Seconds());
        l.AddStr(text(editLines));
        l.AddInt(cbFormat->currentIndex());
        l.AddInt(cbSort->currentIndex());
    }
    if (withSep_)
        l.AddStr(FromQ(cbSep->currentText()));
    return l.GetText();
}

// Unlike the e-mail and FTP dialogs, this one accepts an empty caption; the key is what identifies
// the output.
std::string TListHttpDialog::Check() const
{
    const std::string key = text(editHttpKey);
    // Computed with a short circuit, because the time controls exist only with withTime_ and the
    // list below evaluates every entry, even after a failing one.
    const bool timeOk = !withTime_ || time.Valid();
    const bool linesOk = !withTime_ || IsIntAtLeast(text(editLines), 0);
    const bool timelineOk = !withTime_ || !time.AllZero(editLines);
    return firstFailure(Section(), {
        {!key.empty() && IsKeyName(key), "err_key1"},
        {Project().CountHttpKeyUses(key, outputLineIndex(LineType(), Head().GetInt(2)), true) == 0, "err_key2"},
        {timeOk, "err_time"},
        {linesOk, "err_lines"},
        {timelineOk, "err_timeline"},
        {!withSep_ || cbSep->currentText().size() == 1, "err_sep"},
        // An output nobody may fetch is no success.
        {!Project().UserGroupsFlag || GetCheckListMask(clbHttpUGrp) != 0, "err_ugrp"},
    });
}

// --- FTP outputs of the debug and buddy lists -----------------------------------------------------

TFDebugFTP::TFDebugFTP(QWidget* owner) : TLineDialog(owner, "FDebugFTP", "debugftp")
{
    QFormLayout* rows = Rows();
    editCaption = AddEditRow("lblCaption", "editCaption");
    cbServer = NewControl<QComboBox>(this, "cbServer", CtrlKind::Other);
    rows->addRow(label(this, "lblServer"), cbServer);
    editTO = AddEditRow("lblTO", "editTO");
    editMaxAge = AddEditRow("lblMaxAge", "editMaxAge");
    cbCompress = NewControl<QCheckBox>(this, "cbCompress", CtrlKind::CheckBox);
    rows->addRow(cbCompress);
    target = std::make_unique<TFtpTargetControls>(this, rows);
    markAtLeast0(this, {editTO, editMaxAge});
    Finish();
}

// The server list is refilled first, because field 5 is a position in it and can be selected only
// once the entries exist. Clearing prevents duplicates when another line is loaded. The target is
// gathered from field 6 and fields 10 to 14, which are not adjacent.
void TFDebugFTP::LoadFields(const TQz2Line& l)
{
    cbServer->clear();
    for (const std::string& caption : FtpServerCaptions())
        cbServer->addItem(ToQ(caption));
    editCaption->setText(ToQ(l.GetStr(4)));
    setIndex(cbServer, l.GetIntDef(5, -1));
    editTO->setText(ToQ(l.GetStr(7)));
    editMaxAge->setText(ToQ(l.GetStr(8)));
    cbCompress->setChecked(l.GetStr(9) == "1");
    TFtpTarget t;
    t.fileName = l.GetStr(6);
    t.dateFolders = l.GetIntDef(10, 0) != 0;
    t.basePath = l.GetStr(11);
    t.folderKind = l.GetIntDef(12, 0);
    t.prefix = l.GetStr(13);
    t.postfix = l.GetStr(14);
    target->Load(t);
}

// The file name goes in as field 6, ahead of the timeout and age fields, and the rest of the
// target follows after the compress switch, as LoadFields expects. The server is stored as its
// index, so the line depends on the order of the server list.
std::string TFDebugFTP::BuildLine() const
{
    const TFtpTarget t = target->Target();
    TQz2Line l = Head();
    l.AddStr(text(editCaption));
    l.AddInt(cbServer->currentIndex());
    l.AddStr(t.fileName);
    l.AddStr(text(editTO));
    l.AddStr(text(editMaxAge));
    l.AddBool(cbCompress->isChecked());
    AddFtpTargetFields(l, t);
    return l.GetText();
}

void TFDebugFTP::btnHelpClick() const { App().ShowHelp("dtftp"); }

std::string TFDebugFTP::Check() const
{
    return firstFailure(Section(), {
        {!editCaption->text().isEmpty(), "err_caption"},
        {FtpTargetUsable(target->Target(), true), "err_path"},
        {IsIntAtLeast(text(editTO), 0), "err_to"},
        {IsIntAtLeast(text(editMaxAge), 0), "err_maxage"},
    });
}

} // namespace qz
