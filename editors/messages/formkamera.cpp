/*
 * Edits cameras and their e-mail and FTP outputs, all kept as text lines with numbered fields.
 * TFCamera shows the camera's own fields and lists its outputs; a new output starts from a
 * provisional line, and the dialogs TFKameraMail and TFKameraFTP edit one output line each. In
 * every class the load method and BuildLine mirror each other field by field, so both must change
 * together, along with the function that writes the starting line. The mode given to
 * TFCamera::Setup decides which pages show, when OK is allowed and which list GetSelectedOutputId
 * reads.
 */
#include "editors/messages/formkamera.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/messages/outputdialogs.h"
#include "forms/controls.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

const TListEditorSpec kSpec{.formName = "FKamera", .section = "cam", .lineType = 15000, .subTypes = {15001, 15002}};

std::string s(const QLineEdit* e) { return FromQ(e->text()); }

// Returns a marker for BindEdit. The minimum is captured by value, so the marker stays valid after
// this call has returned.
std::function<void(QWidget*)> atLeast(int min)
{
    return [min](QWidget* w) { MarkEditIntAtLeast(w, min); };
}

} // namespace

// The line is joined as plain text with | between the fields, so the path has to be escaped here.
// For id 4 the RPC key in field 8 becomes CAM4, followed by wait time 200, size 320 by 240, port
// 80 and timeout 3. Fields 14 to 16, the login, are left off.
std::string NewCameraLine(int id, const std::string& path)
{
    const std::string n = std::to_string(id);
    return "15000|" + n + "|" + TQz2Line::EscapeField(path) + "|||0|1|CAM" + n + "|200|320|240|80|3";
}

// Each call draws a new id for field 2; field 3 ties the output to its camera. Caption, subject
// and file name stay empty, so Check refuses the dialog until they are filled in. Fields 7 and 8
// set timeout 0 and maximum age 120.
std::string ProvisionalCameraMail(int cameraId)
{
    return "15001|" + std::to_string(Project().NewID()) + "|" + std::to_string(cameraId) + "||||0|120";
}

// Fields 5 to 13 are file name camera.jpeg, server 0, timeout 0, age 120, date folders off, base
// path /camera/, folder kind 0, prefix and postfix. Only the caption in field 4 is empty and must
// be supplied by the user.
std::string ProvisionalCameraFtp(int cameraId)
{
    return "15002|" + std::to_string(Project().NewID()) + "|" + std::to_string(cameraId)
           + "||camera.jpeg|0|0|120|0|/camera/|0|filename|.jpeg";
}

TFCamera::TFCamera(QWidget* owner) : TOutputOwnerEditor(owner, kSpec)
{
    tsData = AddPage("tsData");
    tsMail = AddPage("tsMail");
    tsFTP = AddPage("tsFTP");
    tsRPC = AddPage("tsRPC");
    auto* form = new QFormLayout(tsData);
    // Adds a label and edit row to the data page. Callers that must grey out the label later pass
    // a pointer to receive it; the others let it default to null.
    auto edit = [&](const char* labelName, const char* name, QLabel** label = nullptr) {
        auto* l = NewControl<QLabel>(tsData, labelName, CtrlKind::Label);
        auto* e = NewControl<QLineEdit>(tsData, name, CtrlKind::Edit);
        form->addRow(l, e);
        if (label)
            *label = l;
        return e;
    };
    editCaption = edit("lblCaption", "editCaption");
    editCamUrl = edit("lblCamUrl", "editCamUrl");
    editCamPath = edit("lblCamPath", "editCamPath");
    cbCamType = NewControl<QComboBox>(tsData, "cbCamType", CtrlKind::ComboBox);
    form->addRow(NewControl<QLabel>(tsData, "lblCamType", CtrlKind::Label), cbCamType);
    cbCamStream = NewControl<QCheckBox>(tsData, "cbCamStream", CtrlKind::CheckBox);
    form->addRow(cbCamStream);
    editCamWaitStream = edit("lblCamWaitStream", "editCamWaitStream", &lblCamWaitStream);
    editW = edit("lblW", "editW");
    editH = edit("lblH", "editH");
    cbCamPort = NewControl<QCheckBox>(tsData, "cbCamPort", CtrlKind::CheckBox);
    editCamPort = NewControl<QLineEdit>(tsData, "editCamPort", CtrlKind::Edit);
    form->addRow(cbCamPort, editCamPort);
    editCamTimeout = edit("lblCamTimeout", "editCamTimeout");
    cbCamSec = NewControl<QCheckBox>(tsData, "cbCamSec", CtrlKind::CheckBox);
    form->addRow(cbCamSec);
    editCamUser = edit("lblCamUser", "editCamUser", &lblCamUser);
    editCamPw = edit("lblCamPw", "editCamPw", &lblCamPw);
    editCamPw->setEchoMode(QLineEdit::Password);

    auto* rpc = new QFormLayout(tsRPC);
    editRpcKey = NewControl<QLineEdit>(tsRPC, "editRpcKey", CtrlKind::Edit);
    rpc->addRow(NewControl<QLabel>(tsRPC, "lblRpcKey", CtrlKind::Label), editRpcKey);

    BindCaption(editCaption);
    for (QLineEdit* e : {editCamUrl, editCamPath, editRpcKey, editCamUser, editCamPw})
        BindEdit(e);
    for (QLineEdit* e : {editW, editH, editCamPort, editCamTimeout})
        BindEdit(e, atLeast(0));
    BindEdit(editCamWaitStream, atLeast(200));
    // The clicked signal comes only from the user and not from setChecked, which is why LoadObject
    // has to call applyEnables itself.
    for (QCheckBox* b : {cbCamStream, cbCamPort, cbCamSec}) {
        connect(b, &QCheckBox::clicked, this, [this] { applyEnables(); });
        BindCheck(b);
    }
    WatchField(cbCamType);
    connect(cbCamType, &QComboBox::currentIndexChanged, this, [this] { Store(); });

    TSubLineList mails;
    mails.subType = 15001;
    mails.provisional = ProvisionalCameraMail;
    mails.dialog = [](QWidget* o, int index) { return TFKameraMail(o).Run(index); };
    mails.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) {
        row->setText(0, ToQ(l.GetStr(4)));
        row->setText(1, ToQ(l.GetStr(5)));
        // The last filled column holds the output's id from field 2. GetSelectedOutputId reads
        // column 2, so moving the id to another column means changing it there as well.
        row->setText(2, ToQ(l.GetStr(2)));
    };
    const TListButtons m = AddOutputList(tsMail, new QVBoxLayout(tsMail), "lvEMail", 4, "btnAddMail", "btnEditMail", "btnDelMail", mails);
    lvEMail = m.list;
    btnAddMail = m.add;
    btnEditMail = m.edit;
    btnDelMail = m.del;

    TSubLineList ftps;
    ftps.subType = 15002;
    ftps.provisional = ProvisionalCameraFtp;
    ftps.dialog = [](QWidget* o, int index) { return TFKameraFTP(o).Run(index); };
    ftps.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) {
        row->setText(0, ToQ(l.GetStr(4)));
        // With date folders on there is no fixed file name, so the base path stands in for it. A
        // provisional output shows camera.jpeg; the same line with field 9 set to 1 shows
        // /camera/... instead.
        row->setText(1, ToQ(l.GetIntDef(9, 0) != 0 ? l.GetStr(10) + "..." : l.GetStr(5)));
        row->setText(2, ToQ(l.GetStr(2)));
    };
    const TListButtons f = AddOutputList(tsFTP, new QVBoxLayout(tsFTP), "lvFtp", 4, "btnAddFtp", "btnEditFtp", "btnDelFtp", ftps);
    lvFtp = f.list;
    btnAddFtp = f.add;
    btnEditFtp = f.edit;
    btnDelFtp = f.del;

    // When picking an output, OK needs both the right page in front and a current row in its list.
    // Mode 1 has no such condition.
    RestrictOk([this] {
        if (mode_ == 2)
            return IsActivePage(tsMail) && lvEMail->currentItem() != nullptr;
        if (mode_ == 3)
            return IsActivePage(tsFTP) && lvFtp->currentItem() != nullptr;
        return true;
    });
    Finish();
}

// Mode 1 offers all pages, mode 2 only the e-mail page besides the data page, and mode 3 only the
// FTP page besides it. The project flags can still hide each of these. The mode and pageChosen_
// are set before the base Setup, so a load started there already sees the new mode.
void TFCamera::Setup(int id, int mode)
{
    mode_ = mode;
    pageChosen_ = false;
    const TQz2Project& p = Project();
    ShowPage(tsMail, (mode == 1 || mode == 2) && p.EmailFlag);
    ShowPage(tsFTP, (mode == 1 || mode == 3) && p.FtpFlag);
    ShowPage(tsRPC, mode == 1 && p.RpcFlag);
    TListEditor::Setup(id, false);
}

// Gives the id of the current row in the list that belongs to the mode. In mode 1 it returns 0,
// since no output is being picked.
int TFCamera::GetSelectedOutputId() const
{
    if (mode_ == 2)
        return RowId(lvEMail, 2);
    if (mode_ == 3)
        return RowId(lvFtp, 2);
    return 0;
}

std::string TFCamera::NewLineText(int id, const std::string& folderPath) { return NewCameraLine(id, folderPath); }

// Greys out the fields whose check box is off: the wait time without streaming, the port without
// its own setting, and the login without cbCamSec. Their texts are not cleared, and BuildLine
// still writes them, so switching a box off and on again loses nothing.
void TFCamera::applyEnables()
{
    const bool stream = cbCamStream->isChecked();
    lblCamWaitStream->setEnabled(stream);
    editCamWaitStream->setEnabled(stream);
    editCamPort->setEnabled(cbCamPort->isChecked());
    const bool login = cbCamSec->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblCamUser, editCamUser, lblCamPw, editCamPw})
        w->setEnabled(login);
}

void TFCamera::LoadObject(const TQz2Line& l)
{
    editCamUrl->setText(ToQ(l.GetStr(4)));
    editCamPath->setText(ToQ(l.GetStr(5)));
    // A missing, unreadable or out-of-range type selects no entry. The test against count() keeps
    // the index within what the combo box actually offers.
    const int type = l.GetIntDef(6, -1);
    cbCamType->setCurrentIndex(type >= 0 && type < cbCamType->count() ? type : -1);
    cbCamStream->setChecked(l.GetStr(7) == "1");
    editRpcKey->setText(ToQ(l.GetStr(8)));
    editCamWaitStream->setText(ToQ(l.GetStr(9)));
    editW->setText(ToQ(l.GetStr(10)));
    editH->setText(ToQ(l.GetStr(11)));
    editCamPort->setText(ToQ(l.GetStr(12)));
    // This check box has no field of its own; its state follows from the port. Port 80, the value
    // of a new camera, leaves it off and the port field disabled, while 8080 switches it on.
    cbCamPort->setChecked(l.GetStr(12) != "80");
    editCamTimeout->setText(ToQ(l.GetStr(13)));
    cbCamSec->setChecked(l.GetStr(14) == "1");
    editCamUser->setText(ToQ(l.GetStr(15)));
    editCamPw->setText(ToQ(l.GetStr(16)));
    // Must follow the setChecked calls above, because it reads the boxes they set.
    applyEnables();
    // The first load after Setup brings up the page that suits the mode. Later loads keep the
    // current page, so the user can step through cameras while staying on the mail or FTP list.
    if (!pageChosen_) {
        pageChosen_ = true;
        pcData->setCurrentWidget(mode_ == 2 ? tsMail : mode_ == 3 ? tsFTP : tsData);
    }
}

// Writes fields 2 to 16 in the order LoadObject reads them. The id is taken from the current line,
// because no widget holds it, and the path is put together from the caption by PathWith. Inserting
// a field in the middle would shift the meaning of all that follow in saved lines.
std::string TFCamera::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(15000);
    l.AddInt(current.GetInt(2));
    l.AddStr(PathWith(s(editCaption)));
    l.AddStr(s(editCamUrl));
    l.AddStr(s(editCamPath));
    l.AddInt(cbCamType->currentIndex());
    l.AddBool(cbCamStream->isChecked());
    l.AddStr(s(editRpcKey));
    l.AddStr(s(editCamWaitStream));
    l.AddStr(s(editW));
    l.AddStr(s(editH));
    l.AddStr(s(editCamPort));
    l.AddStr(s(editCamTimeout));
    l.AddBool(cbCamSec->isChecked());
    l.AddStr(s(editCamUser));
    l.AddStr(s(editCamPw));
    return l.GetText();
}

void TFCamera::Help(bool follow, const std::string& anchor) const
{
    if (follow)
        App().FollowHelp("camera", anchor);
    else
        App().ShowHelp("camera");
}

// --- E-mail output ---------------------------------------------------------------------------------

namespace {
// Makes the small button beside a text field that inserts a placeholder into it. The dialog is the
// context of the connection, so the connection ends with the dialog. The target is held as a bare
// pointer and must live as long as the button.
QPushButton* placeholderButton(QWidget* d, const char* name, QLineEdit* target)
{
    auto* b = NewControl<QPushButton>(d, name, CtrlKind::Button);
    b->setText("...");
    // Otherwise Enter in one of the dialog's fields could press this button instead of OK.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, d, [d, target] { InsertPlaceholder(d, target); });
    return b;
}

void rowWithButton(QFormLayout* rows, QWidget* d, const char* labelName, QLineEdit* edit, QPushButton* button)
{
    auto* h = new QHBoxLayout;
    h->addWidget(edit, 1);
    h->addWidget(button);
    rows->addRow(NewControl<QLabel>(d, labelName, CtrlKind::Label), h);
}

// Checks again on every text change, which includes texts set by loading a line. The marker only
// flags the field; whether the dialog may close is decided by Check.
void markAtLeast0(QWidget* d, std::initializer_list<QLineEdit*> edits)
{
    for (QLineEdit* e : edits)
        QObject::connect(e, &QLineEdit::textChanged, d, [e] { MarkEditIntAtLeast(e, 0); });
}
} // namespace

// Edits one e-mail output. Subject and attachment name each get a placeholder button and a format
// marker; the two number fields are marked when they fall below 0.
TFKameraMail::TFKameraMail(QWidget* owner) : TLineDialog(owner, "FKameraMail", "cammail")
{
    editCaption = AddEditRow("lblCaption", "editCaption");
    editHeader = NewControl<QLineEdit>(this, "editHeader", CtrlKind::Edit);
    btnHeader = placeholderButton(this, "btnHeader", editHeader);
    rowWithButton(Rows(), this, "lblHeader", editHeader, btnHeader);
    editAnhang = NewControl<QLineEdit>(this, "editAnhang", CtrlKind::Edit);
    InstallKeyFilter(editAnhang);
    btnAnhang = placeholderButton(this, "btnAnhang", editAnhang);
    rowWithButton(Rows(), this, "lblAnhang", editAnhang, btnAnhang);
    editTimeout = AddEditRow("lblTimeout", "editTimeout");
    editMaxAlter = AddEditRow("lblMaxAlter", "editMaxAlter");
    for (QLineEdit* e : {editHeader, editAnhang})
        connect(e, &QLineEdit::textChanged, this, [e] { MarkEditDateFormat(e); });
    markAtLeast0(this, {editTimeout, editMaxAlter});
    Finish();
}

void TFKameraMail::LoadFields(const TQz2Line& l)
{
    editCaption->setText(ToQ(l.GetStr(4)));
    editHeader->setText(ToQ(l.GetStr(5)));
    editAnhang->setText(ToQ(l.GetStr(6)));
    editTimeout->setText(ToQ(l.GetStr(7)));
    editMaxAlter->setText(ToQ(l.GetStr(8)));
    // The marker is otherwise run by textChanged, which stays silent when the new text equals the
    // old one. An empty field loaded into an empty edit would therefore miss its mark without
    // these two calls.
    MarkEditDateFormat(editHeader);
    MarkEditDateFormat(editAnhang);
}

// Head supplies the first three fields, so the caption becomes field 4 and the maximum age field
// 8, as LoadFields expects.
std::string TFKameraMail::BuildLine() const
{
    TQz2Line l = Head();
    for (const QLineEdit* e : {editCaption, editHeader, editAnhang, editTimeout, editMaxAlter})
        l.AddStr(s(e));
    return l.GetText();
}

void TFKameraMail::btnHelpClick() const { App().ShowHelp("dtemail"); }

// Each entry pairs a condition that must hold with the key of the message for when it does not.
// Subject and file name are tested for being empty separately from their format, so each of them
// is mandatory.
std::string TFKameraMail::Check() const
{
    const std::string subject = s(editHeader), file = s(editAnhang);
    return FirstFailure({{!editCaption->text().isEmpty(), "cammail.err_caption"},
                         {!subject.empty() && IsDateFormat(subject), "cammail.err_subject"},
                         {!file.empty() && IsDateFormat(file), "cammail.err_filename"},
                         {IsInteger(s(editTimeout)), "cammail.err_to"},
                         {IsInteger(s(editMaxAlter)), "cammail.err_maxage"}});
}

// --- FTP output ----------------------------------------------------------------------------------------

TFKameraFTP::TFKameraFTP(QWidget* owner) : TLineDialog(owner, "FKameraFtp", "camftp")
{
    editCaption = AddEditRow("lblCaption", "editCaption");
    cbFtpServer = NewControl<QComboBox>(this, "cbFtpServer", CtrlKind::Other);
    Rows()->addRow(NewControl<QLabel>(this, "lblFtpServer", CtrlKind::Label), cbFtpServer);
    editFtpTO = AddEditRow("lblFtpTO", "editFtpTO");
    editFtpAge = AddEditRow("lblFtpAge", "editFtpAge");
    markAtLeast0(this, {editFtpTO, editFtpAge});
    target = std::make_unique<TFtpTargetControls>(this, Rows());
    Finish();
}

void TFKameraFTP::LoadFields(const TQz2Line& l)
{
    // Emptied first, so that loading a second line does not list the servers twice. The entries
    // must be in place before the index is set, as an empty combo box cannot select one.
    cbFtpServer->clear();
    for (const std::string& caption : FtpServerCaptions())
        cbFtpServer->addItem(ToQ(caption));
    // Only servers 0 and 1 are accepted; any other number, or a missing field, leaves the box
    // without a choice.
    const int server = l.GetIntDef(6, -1);
    cbFtpServer->setCurrentIndex(server == 0 || server == 1 ? server : -1);
    editCaption->setText(ToQ(l.GetStr(4)));
    editFtpTO->setText(ToQ(l.GetStr(7)));
    editFtpAge->setText(ToQ(l.GetStr(8)));
    // The file target is handed over as one value, gathered from field 5 and fields 9 to 13.
    // Server, timeout and age lie between them in fields 6 to 8.
    TFtpTarget t;
    t.fileName = l.GetStr(5);
    t.dateFolders = l.GetIntDef(9, 0) != 0;
    t.basePath = l.GetStr(10);
    t.folderKind = l.GetIntDef(11, 0);
    t.prefix = l.GetStr(12);
    t.postfix = l.GetStr(13);
    target->Load(t);
}

// Reads the target controls once and then writes the fields in the order of the line, which puts
// the server, timeout and age between the file name and the folder settings.
std::string TFKameraFTP::BuildLine() const
{
    const TFtpTarget t = target->Target();
    TQz2Line l = Head();
    l.AddStr(s(editCaption));
    l.AddStr(t.fileName);
    l.AddInt(cbFtpServer->currentIndex());
    l.AddStr(s(editFtpTO));
    l.AddStr(s(editFtpAge));
    l.AddBool(t.dateFolders);
    l.AddStr(t.basePath);
    l.AddInt(t.folderKind);
    l.AddStr(t.prefix);
    l.AddStr(t.postfix);
    return l.GetText();
}

void TFKameraFTP::btnHelpClick() const { App().ShowHelp("dtftp"); }

std::string TFKameraFTP::Check() const
{
    const TFtpTarget t = target->Target();
    // What counts as a name depends on the folder setting. With date folders on, both prefix and
    // postfix must be filled, such as filename and .jpeg; with them off, the single file name must
    // be present and pass the format test. The unused variant is not looked at, so leftovers in it
    // do not block OK.
    const bool nameOk = t.dateFolders ? !t.prefix.empty() && !t.postfix.empty()
                                      : !t.fileName.empty() && IsDateFormat(t.fileName);
    return FirstFailure({{!editCaption->text().isEmpty(), "camftp.err_caption"},
                         {nameOk, "camftp.err_filename"},
                         {IsInteger(s(editFtpTO)), "camftp.err_to"},
                         {IsInteger(s(editFtpAge)), "camftp.err_maxage"}});
}

} // namespace qz
