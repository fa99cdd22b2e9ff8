/*
 * Edits data archives with their items and their mail, HTTP and FTP outputs, each a project line
 * with numbered fields. TArchiveEditor lays out a frame that a derived editor completes:
 * BuildPages first, since it creates the pages, then AddItemList and AddOutputPages, and Finish
 * last. TFArchiv fills this frame for data archives, and its item edits pass through editItem,
 * which may renew the archive's unique number in field 8. TFArchiveItem is one dialog for two line
 * layouts; mode_ selects its panel, fields and checks, so it must be set before a line is loaded.
 */
#include "editors/messages/formarchiv.h"

#include "core/app/edition.h"
#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/messages/outputdialogs.h"
#include "editors/objects/objectslauncher.h"
#include "forms/controls.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

// The provisional builders and AddOutputPages work from one of these tables, so the same code
// serves data and message archives. The line types in kData must agree with the subTypes of kSpec.
const TArchiveOutputs kData{16202, 16204, 16203, "archive", "/arch.html", true};
const TArchiveOutputs kMsg{16302, 16303, 16304, "msg", "/msg.html", false};

const TListEditorSpec kSpec{.formName = "FArchiv", .section = "archive", .lineType = 16200,
                            .subTypes = {16201, 16202, 16204, 16203}};

std::string s(const QLineEdit* e) { return FromQ(e->text()); }
std::string n(long long v) { return std::to_string(v); }

// The id in field 2 goes into column 4, where GetSelectedOutputId reads it for mail, so the two
// must change together. An HTTP row adds its key from field 10, as in Day [archive2].
void outputRow(QTreeWidgetItem* row, const TQz2Line& l, bool http)
{
    row->setText(0, ToQ(http ? l.GetStr(4) + " [" + l.GetStr(10) + "]" : l.GetStr(4)));
    row->setText(1, ToQ(l.GetStr(5)));
    row->setText(2, ToQ(l.GetStr(6)));
    row->setText(3, FormatWord(l.GetIntDef(7, -1)));
    row->setText(4, ToQ(l.GetStr(2)));
}

// Column 4 shows the file in field 6, or field 15 with three dots when field 14 is not 0. The id
// goes into column 6, which GetSelectedOutputId relies on.
void ftpRow(QTreeWidgetItem* row, const TQz2Line& l)
{
    row->setText(0, ToQ(l.GetStr(4)));
    row->setText(1, ToQ(l.GetStr(7)));
    row->setText(2, ToQ(l.GetStr(8)));
    row->setText(3, FormatWord(l.GetIntDef(9, -1)));
    row->setText(4, ToQ(l.GetIntDef(14, 0) != 0 ? l.GetStr(15) + "..." : l.GetStr(6)));
    row->setText(5, ToQ(l.GetStr(1)));
    row->setText(6, ToQ(l.GetStr(2)));
}

} // namespace

const TArchiveOutputs& DataArchiveOutputs() { return kData; }
const TArchiveOutputs& MessageArchiveOutputs() { return kMsg; }

// Thirteen fields, with the line count in field 6 where outputRow shows it. The output asks for
// its id at once, while a new data item starts with 0 in field 2.
std::string ProvisionalMailOutput(const TArchiveOutputs& k, int archiveId, int lines)
{
    return n(k.mailType) + "|" + n(Project().NewID()) + "|" + n(archiveId) + "||0|" + n(lines) + "|0|0|,|0||0|120";
}

// Field 10, the key, depends on the rows already listed: with none it is the bare prefix, with one
// it ends in 2, with two in 3. Field 11 is 0 when UserGroupsFlag is set, else 1.
std::string ProvisionalHttpOutput(const TArchiveOutputs& k, int archiveId, int lines, int httpRows)
{
    const std::string key = std::string(k.keyPrefix) + (httpRows > 0 ? n(httpRows + 1) : "");
    return n(k.httpType) + "|" + n(Project().NewID()) + "|" + n(archiveId) + "||0|" + n(lines) + "|0|0|,|" + key
           + "|" + (Project().UserGroupsFlag ? "0" : "1");
}

// The line count is field 8 here, not 6 as in the other outputs, because the file takes field 6.
// The line has 18 fields, and ftpSeparator adds a nineteenth holding a comma.
std::string ProvisionalFtpOutput(const TArchiveOutputs& k, int archiveId, int lines)
{
    return n(k.ftpType) + "|" + n(Project().NewID()) + "|" + n(archiveId) + "||0|" + k.ftpFile + "|0|" + n(lines)
           + "|0|0|0|120|0|0||0||.html" + (k.ftpSeparator ? "|," : "");
}

// Fields 4 to 7 are size 500, cycle off, cycle length 1 and timeout 0, in the order LoadObject
// reads them. The length is 1 even while off, as its edit is bound to at least 1.
std::string NewDataArchiveLine(int id, const std::string& path, int uniqueNumber)
{
    TQz2Line l = TQz2Line::CreateWithType(16200);
    l.AddInt(id);
    l.AddStr(path);
    l.AddStr("500");
    l.AddStr("0");
    l.AddStr("1");
    l.AddStr("0");
    l.AddInt(uniqueNumber);
    return l.GetText();
}

// For archive 3 and number 9 this gives 16201|0|3||0|0||9. The 0 in field 5 means no object yet,
// so editItem will not renew the archive when the first one is chosen.
std::string ProvisionalDataItem(int archiveId, int uniqueNumber)
{
    return "16201|0|" + n(archiveId) + "||0|0||" + n(uniqueNumber);
}

// Looks for type 11002 before 11001 and returns field 4 of the first line found. An empty result
// tells editItem that the object's type is unknown.
std::string CommObjectDataType(int id)
{
    const TQz2Project& p = Project();
    for (int type : {11002, 11001})
        if (const int i = p.IDIndex.FindTypeID(type, id); i >= 0)
            return TQz2Line(p.GetLine(i)).GetStr(4);
    return {};
}

// --- The archive editors' frame ----------------------------------------------------------------------

TArchiveEditor::TArchiveEditor(QWidget* owner, TListEditorSpec spec, const TArchiveOutputs& outputs)
    : TOutputOwnerEditor(owner, std::move(spec)), outputs_(outputs)
{
}

// Returns the form of the data page so that a derived editor can append its own rows. editBufSize
// is left unbound here; the derived editor binds it with its own limits.
QFormLayout* TArchiveEditor::BuildPages()
{
    tsData = AddPage("tsData");
    tsEMail = AddPage("tsEMail");
    tsHttp = AddPage("tsHttp");
    tsFtp = AddPage("tsFtp");
    tsRPC = AddPage("tsRPC");
    auto* form = new QFormLayout(tsData);
    editCaption = NewControl<QLineEdit>(tsData, "editCaption", CtrlKind::Edit);
    form->addRow(NewControl<QLabel>(tsData, "lblCaption", CtrlKind::Label), editCaption);
    editBufSize = NewControl<QLineEdit>(tsData, "editBufSize", CtrlKind::Edit);
    form->addRow(NewControl<QLabel>(tsData, "lblBufSize", CtrlKind::Label), editBufSize);
    BindCaption(editCaption);
    return form;
}

void TArchiveEditor::AddItemList(QFormLayout* data, TSubLineList items, int columns)
{
    data->addRow(NewControl<QLabel>(tsData, "lblItems", CtrlKind::Label));
    auto* box = new QVBoxLayout;
    data->addRow(box);
    const TListButtons b =
        AddOutputList(tsData, box, "lvItems", columns, "btnAddItem", "btnEditItem", "btnDelItem", std::move(items));
    lvItems = b.list;
    btnAddItem = b.add;
    btnEditItem = b.edit;
    btnDelItem = b.del;
}

// Reads the edit itself, so an entry not yet stored counts too: 250 typed there gives a new output
// 250 lines. Text that is no integer gives 100.
int TArchiveEditor::LinesForNewOutput() const
{
    return ParseInt(s(editBufSize)).value_or(100);
}

void TArchiveEditor::AddOutputPages()
{
    const TQz2Project& p = Project();
    const TArchiveOutputs& k = outputs_;
    TSubLineList mail;
    mail.subType = k.mailType;
    // k refers to the object behind outputs_, not to a local copy, so these lambdas stay valid
    // after the method returns, as long as the editor lives.
    mail.provisional = [this, &k](int id) { return ProvisionalMailOutput(k, id, LinesForNewOutput()); };
    mail.dialog = [](QWidget* o, int index) { return TFArchivMFH(o).RunMail(index); };
    mail.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) { outputRow(row, l, false); };
    TListButtons b = AddOutputList(tsEMail, new QVBoxLayout(tsEMail), "lvEMail", 6, "btnAddMail", "btnEditMail",
                                   "btnDelMail", std::move(mail), p.EmailFlag);
    lvEMail = b.list;
    btnAddMail = b.add;
    btnEditMail = b.edit;
    btnDelMail = b.del;

    TSubLineList http;
    http.subType = k.httpType;
    http.provisional = [this, &k](int id) {
        // lvHttp is not yet assigned when this lambda is created. It is read through this at the
        // time of the call, when the list exists and its row count can number the key.
        return ProvisionalHttpOutput(k, id, LinesForNewOutput(), lvHttp->topLevelItemCount());
    };
    http.dialog = [](QWidget* o, int index) { return TFArchivMFH(o).RunHttp(index); };
    http.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) { outputRow(row, l, true); };
    b = AddOutputList(tsHttp, new QVBoxLayout(tsHttp), "lvHttp", 6, "btnAddHttp", "btnEditHttp", "btnDelHttp",
                      std::move(http), p.HttpFlag);
    lvHttp = b.list;
    btnAddHttp = b.add;
    btnEditHttp = b.edit;
    btnDelHttp = b.del;

    TSubLineList ftp;
    ftp.subType = k.ftpType;
    ftp.provisional = [this, &k](int id) { return ProvisionalFtpOutput(k, id, LinesForNewOutput()); };
    // The dialog follows the line layout: lines with the nineteenth field open in TFFtpWin3, the
    // shorter ones in TFFtpWin2.
    if (k.ftpSeparator)
        ftp.dialog = [](QWidget* o, int index) { return TFFtpWin3(o).Run(index); };
    else
        ftp.dialog = [](QWidget* o, int index) { return TFFtpWin2(o).Run(index); };
    ftp.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) { ftpRow(row, l); };
    b = AddOutputList(tsFtp, new QVBoxLayout(tsFtp), "lvFtp", 8, "btnAddFtp", "btnEditFtp", "btnDelFtp",
                      std::move(ftp), p.FtpFlag);
    lvFtp = b.list;
    btnAddFtp = b.add;
    btnEditFtp = b.edit;
    btnDelFtp = b.del;
}

// A page appears when the caller wants it and the project's flag for that output is set; either
// one alone is not enough.
void TArchiveEditor::ShowOutputPages(bool mail, bool http, bool ftp)
{
    const TQz2Project& p = Project();
    ShowPage(tsEMail, mail && p.EmailFlag);
    ShowPage(tsHttp, http && p.HttpFlag);
    ShowPage(tsFtp, ftp && p.FtpFlag);
}

// --- Data archives -----------------------------------------------------------------------------------------

TFArchiv::TFArchiv(QWidget* owner) : TArchiveEditor(owner, kSpec, kData)
{
    QFormLayout* data = BuildPages();
    cbZyklus = NewControl<QCheckBox>(tsData, "cbZyklus", CtrlKind::CheckBox);
    editZyklus = NewControl<QLineEdit>(tsData, "editZyklus", CtrlKind::Edit);
    data->addRow(cbZyklus, editZyklus);
    editTimeout = NewControl<QLineEdit>(tsData, "editTimeout", CtrlKind::Edit);
    data->addRow(NewControl<QLabel>(tsData, "lblTimeout", CtrlKind::Label), editTimeout);
    BindEdit(editBufSize, [](QWidget* w) { MarkEditIntRange(w, 0, EditionLimits().MaxDataArchiveVolume); });
    BindEdit(editZyklus, [](QWidget* w) { MarkEditIntAtLeast(w, 1); });
    BindEdit(editTimeout, [](QWidget* w) { MarkEditIntAtLeast(w, 0); });
    BindCheck(cbZyklus);
    connect(cbZyklus, &QCheckBox::toggled, editZyklus, &QLineEdit::setEnabled);

    TSubLineList items;
    items.subType = 16201;
    items.provisional = [](int id) { return ProvisionalDataItem(id, Project().NewUID()); };
    // Goes through editItem instead of opening the dialog directly, so that a changed data type
    // can renew the archive.
    items.dialog = [this](QWidget* o, int index) { return editItem(o, index); };
    items.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) {
        row->setText(0, ToQ(l.GetStr(4)));
        row->setText(1, ToQ(Project().GetObjectCaption(l.GetIntDef(5, 0), 11002)));
        row->setText(2, ToQ(l.GetStr(6)));
        row->setText(3, ToQ(l.GetStr(7)));
    };
    AddItemList(data, std::move(items), 5);
    AddOutputPages();
    // In modes 1 and 3 the editor also serves to pick an output, so OK needs a current row on the
    // matching page. mode_ is read when the test runs, so Setup can set it after construction.
    RestrictOk([this] {
        if (mode_ == 1)
            return IsActivePage(tsEMail) && lvEMail->currentItem() != nullptr;
        if (mode_ == 3)
            return IsActivePage(tsFtp) && lvFtp->currentItem() != nullptr;
        return true;
    });
    Finish();
}

void TFArchiv::Setup(int id, int mode, bool httpWanted, bool ftpWanted, bool mailWanted, int startPage)
{
    // The mode and pages are settled before the base Setup gets the id. A startPage outside the
    // tabs, such as -1, keeps the current tab. The base call is qualified because this method
    // hides its name.
    mode_ = mode;
    ShowOutputPages(mailWanted, httpWanted, ftpWanted);
    ShowPage(tsRPC, false);
    if (startPage >= 0 && startPage < pcData->count())
        pcData->setCurrentIndex(startPage);
    TListEditor::Setup(id, false);
}

// The columns are those that outputRow and ftpRow fill with the id. Modes other than 1 and 3 give
// 0.
int TFArchiv::GetSelectedOutputId() const
{
    if (mode_ == 1)
        return RowId(lvEMail, 4);
    if (mode_ == 3)
        return RowId(lvFtp, 6);
    return 0;
}

std::string TFArchiv::NewLineText(int id, const std::string& folderPath)
{
    return NewDataArchiveLine(id, folderPath, Project().NewUID());
}

void TFArchiv::LoadObject(const TQz2Line& l)
{
    editBufSize->setText(ToQ(l.GetStr(4)));
    cbZyklus->setChecked(l.GetStr(5) == "1");
    editZyklus->setText(ToQ(l.GetStr(6)));
    // Set directly because toggled fires just on a change: loading an archive with the cycle off
    // into a box already off would not disable the edit.
    editZyklus->setEnabled(cbZyklus->isChecked());
    editTimeout->setText(ToQ(l.GetStr(7)));
}

std::string TFArchiv::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(16200);
    l.AddInt(current.GetInt(2));
    l.AddStr(PathWith(s(editCaption)));
    l.AddStr(s(editBufSize));
    l.AddBool(cbZyklus->isChecked());
    l.AddStr(s(editZyklus));
    l.AddStr(s(editTimeout));
    // Field 8 has no control. It is carried over so that ordinary edits keep the archive's unique
    // number; editItem replaces it when needed.
    l.AddStr(current.GetStr(8));
    return l.GetText();
}

std::string TFArchiv::editItem(QWidget* owner, int lineIndex)
{
    TQz2Project& p = Project();
    const int before = TQz2Line(p.GetLine(lineIndex)).GetIntDef(5, 0);
    const std::string built = TFArchiveItem(owner).RunDataItem(lineIndex);
    const TQz2Item* it = CurrentItem();
    // An empty result, no current archive or an unchanged line needs no type check. This method
    // writes at most the archive line and hands the item line back to its caller.
    if (built.empty() || !it || built == p.GetLine(lineIndex))
        return built;
    const int after = TQz2Line(built).GetIntDef(5, 0);
    // The server keeps one column per item: another data type needs a new
    // archive. An item that named no object had no column yet; an object
    // that is gone leaves its type unknown, so the archive is renewed.
    if (before > 0 && after != before) {
        // Say the item moves from object 7 to object 9. With types 5 and 5 the archive stays as it
        // is; with 5 and 10, or when object 7 is gone and its type is empty, it is renewed.
        const std::string oldType = CommObjectDataType(before);
        if (oldType.empty() || oldType != CommObjectDataType(after)) {
            // Built from the controls, so pending edits of the archive are stored together with
            // the new number.
            TQz2Line archive(BuildLine(TQz2Line(p.GetLine(it->lineIndex))));
            archive.SetInt(8, p.NewUID());
            p.SetLineEx(it->lineIndex, archive.GetText(), false);
        }
    }
    return built;
}

void TFArchiv::Help(bool follow, const std::string& anchor) const
{
    if (follow)
        App().FollowHelp("archive", anchor);
    else
        App().ShowHelp("archive");
}

// --- Archive items ---------------------------------------------------------------------------------------------

TFArchiveItem::TFArchiveItem(QWidget* owner) : TFArchiveItem(owner, "FArchivItem", "archiveitem") {}

// Both panels are created whatever the mode, and applyMode shows one of them, so the same dialog
// serves either layout without being rebuilt.
TFArchiveItem::TFArchiveItem(QWidget* owner, const char* formName, const char* section)
    : TLineDialog(owner, formName, section)
{
    auto edit = [](QWidget* parent, const char* name) {
        auto* e = NewControl<QLineEdit>(parent, name, CtrlKind::Edit);
        InstallKeyFilter(e, "<>");
        return e;
    };
    auto label = [](QWidget* parent, const char* name) { return NewControl<QLabel>(parent, name, CtrlKind::Label); };
    pnArchive = NewControl<QWidget>(this, "pnArchive", CtrlKind::Panel);
    auto* a = new QFormLayout(pnArchive);
    a->setContentsMargins(0, 0, 0, 0);
    editCaption = edit(pnArchive, "editCaption");
    a->addRow(label(pnArchive, "lblCaption"), editCaption);
    editCObj = edit(pnArchive, "editCObj");
    editCObj->setReadOnly(true);
    btnCObj = NewControl<QPushButton>(pnArchive, "btnCObj", CtrlKind::Button);
    btnCObj->setText("...");
    btnCObj->setAutoDefault(false);
    auto* obj = new QHBoxLayout;
    obj->addWidget(editCObj, 1);
    obj->addWidget(btnCObj);
    a->addRow(label(pnArchive, "lblCObj"), obj);
    editFastCObj = NewControl<QLineEdit>(pnArchive, "editFastCObj", CtrlKind::Edit);
    a->addRow(label(pnArchive, "lblFastCObj"), editFastCObj);
    editComma = edit(pnArchive, "editComma");
    a->addRow(label(pnArchive, "lblComma"), editComma);
    editXml = edit(pnArchive, "editXml");
    a->addRow(label(pnArchive, "lblXml"), editXml);
    Rows()->addRow(pnArchive);

    pnMsg = NewControl<QWidget>(this, "pnMsg", CtrlKind::Panel);
    auto* m = new QFormLayout(pnMsg);
    m->setContentsMargins(0, 0, 0, 0);
    editMsgKey = edit(pnMsg, "editMsgKey");
    m->addRow(label(pnMsg, "lblMsgKey"), editMsgKey);
    editMsgText = edit(pnMsg, "editMsgText");
    m->addRow(label(pnMsg, "lblMsgText"), editMsgText);
    editMsgShort = edit(pnMsg, "editMsgShort");
    m->addRow(label(pnMsg, "lblMsgShort"), editMsgShort);
    editMsgTO = edit(pnMsg, "editMsgTO");
    m->addRow(label(pnMsg, "lblMsgTO"), editMsgTO);
    Rows()->addRow(pnMsg);

    connect(editComma, &QLineEdit::textChanged, this, [this] { MarkEditIntAtLeast(editComma, 0); });
    connect(editXml, &QLineEdit::textChanged, this, [this] { MarkEditIdentifier2(editXml); });
    connect(editMsgKey, &QLineEdit::textChanged, this, [this] { MarkEditIdentifier(editMsgKey); });
    connect(editMsgTO, &QLineEdit::textChanged, this, [this] { MarkEditIntAtLeast(editMsgTO, 0); });
    connect(btnCObj, &QPushButton::clicked, this, [this] { btnCObjClick(); });
    TAddressEditLink link;
    link.edit = editFastCObj;
    link.caption = editCObj;
    link.tagButton = btnCObj;
    link.defaultButton = nullptr;
    link.fieldNumber = 1;
    InstallAddressEdit(link, [this] { TakeObject(WidgetTag(btnCObj)); });
    Finish();
}

// Has to come before Run or LoadLine, since LoadFields, BuildLine and Check branch on mode_.
// index_ is kept for the duplicate test in CheckMsgItem.
void TFArchiveItem::applyMode(int mode, int lineIndex)
{
    mode_ = mode;
    index_ = lineIndex;
    pnArchive->setVisible(mode == 1);
    pnMsg->setVisible(mode == 2);
}

void TFArchiveItem::LoadDataItem(int lineIndex)
{
    applyMode(1, lineIndex);
    LoadLine(lineIndex);
}

void TFArchiveItem::LoadMsgItem(int lineIndex)
{
    applyMode(2, lineIndex);
    LoadLine(lineIndex);
}

std::string TFArchiveItem::RunDataItem(int lineIndex)
{
    applyMode(1, lineIndex);
    return Run(lineIndex);
}

std::string TFArchiveItem::RunMsgItem(int lineIndex)
{
    applyMode(2, lineIndex);
    return Run(lineIndex);
}

void TFArchiveItem::LoadFields(const TQz2Line& l)
{
    // Field 8 has no control in either panel, so it is held here for BuildLine to write back.
    unique_ = l.GetStr(8);
    if (mode_ == 1) {
        editCaption->setText(ToQ(l.GetStr(4)));
        const int object = l.GetIntDef(5, 0);
        SetWidgetTag(btnCObj, object);
        editCObj->setText(ToQ(Project().GetObjectCaption(object, 11002)));
        editComma->setText(ToQ(l.GetStr(6)));
        editXml->setText(ToQ(l.GetStr(7)));
        MarkEditIdentifier2(editXml);
    } else {
        editMsgKey->setText(ToQ(l.GetStr(4)));
        editMsgText->setText(ToQ(l.GetStr(5)));
        editMsgShort->setText(ToQ(l.GetStr(6)));
        editMsgTO->setText(ToQ(l.GetStr(7)));
        MarkEditIdentifier(editMsgKey);
    }
    adjustSize();
}

void TFArchiveItem::btnCObjClick()
{
    std::vector<int> v{WidgetTag(btnCObj), -1, -1};
    if (!RunPicker(this, picker::kCommObject, v) || v.empty() || v[0] <= 0)
        return;
    SetWidgetTag(btnCObj, v[0]);
    editCObj->setText(ToQ(Project().GetObjectCaption(v[0], 11002)));
    TakeObject(v[0]);
}

// Overwrites caption and XML name even if the user had typed others. Type 11002 supplies the XML
// name from field 15, type 11001 from its caption, both passed through SafeFileName. An id found
// under neither type changes nothing.
void TFArchiveItem::TakeObject(int id)
{
    const TQz2Project& p = Project();
    for (int type : {11002, 11001}) {
        const int i = p.IDIndex.FindTypeID(type, id);
        if (i < 0)
            continue;
        const TQz2Line l(p.GetLine(i));
        const std::string caption = l.GetPathName(3);
        editCaption->setText(ToQ(caption));
        editXml->setText(ToQ(SafeFileName(type == 11002 ? l.GetStr(15) : caption)));
        return;
    }
}

std::string TFArchiveItem::BuildLine() const
{
    TQz2Line l = Head();
    if (mode_ == 1) {
        l.AddStr(s(editCaption));
        l.AddInt(WidgetTag(btnCObj));
        l.AddStr(s(editComma));
        l.AddStr(s(editXml));
    } else {
        for (const QLineEdit* e : {editMsgKey, editMsgText, editMsgShort, editMsgTO})
            l.AddStr(s(e));
    }
    // Each branch writes four fields, 4 to 7, so the unique number lands in field 8 in either
    // mode.
    l.AddStr(unique_);
    return l.GetText();
}

void TFArchiveItem::btnHelpClick() const
{
    if (mode_ == 2)
        App().ShowHelp("msgitem");
    else
        App().ShowHelp("archiveitem");
}

std::string TFArchiveItem::CheckDataItem() const
{
    const std::string xml = s(editXml);
    return FirstFailure({{!editCaption->text().isEmpty(), "archiveitem.err_caption"},
                         {WidgetTag(btnCObj) > 0, "archiveitem.err_cobj"},
                         {IsIntAtLeast(s(editComma), 0), "archiveitem.err_comma"},
                         {!xml.empty() && IsIdentifier2(xml), "archiveitem.err_xml"}});
}

std::string TFArchiveItem::CheckMsgItem() const
{
    const std::string key = s(editMsgKey);
    // Tested first and on its own, so that the project is searched for duplicates with a
    // well-formed key.
    if (key.empty() || !IsIdentifier(key))
        return "archiveitem.err_msgkey1";
    if (Project().CountMsgItemKeyUses(key, index_, true) > 0)
        return "archiveitem.err_msgkey2";
    return FirstFailure({{!editMsgText->text().isEmpty(), "archiveitem.err_msgtext"},
                         {!editMsgShort->text().isEmpty(), "archiveitem.err_msgshort"},
                         {IsIntAtLeast(s(editMsgTO), 0), "archiveitem.err_msgto"}});
}

std::string TFArchiveItem::Check() const { return mode_ == 2 ? CheckMsgItem() : CheckDataItem(); }

} // namespace qz
