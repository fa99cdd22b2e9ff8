/*
 * Edits the camera archives of a project, where each archive is one text line whose fields are
 * shown in widgets and written back from them. NewLineText supplies the line of a new archive,
 * LoadObject spreads a line over the widgets, and BuildLine joins the widgets into a line again.
 * These three share one field order, so a field added in one place has to be added in the others.
 * The chosen camera is kept as an id in the tag of btnCamID, while editCamID only displays its
 * caption.
 */
#include "editors/messages/formkamarchiv.h"

#include "core/app/edition.h"
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "editors/objects/objectslauncher.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace qz {

namespace {
const TListEditorSpec kSpec{.formName = "FKamArchiv", .section = "camarchive", .lineType = 16100, .subTypes = {}};
std::string s(const QLineEdit* e) { return FromQ(e->text()); }
} // namespace

// Fields count from 1: the type is field 1, the id field 2 and the path field 3. For id 7, fields
// 7 and 8 both become CAMA7, camera field 4 starts at 0 for none chosen, and the unique number
// lands in field 10.
std::string NewCameraArchiveLine(int id, const std::string& path, int uniqueNumber)
{
    TQz2Line l = TQz2Line::CreateWithType(16100);
    l.AddInt(id);
    l.AddStr(path);
    l.AddStr("0");
    l.AddStr("20");
    l.AddStr("0");
    l.AddStr("CAMA" + std::to_string(id));
    l.AddStr("CAMA" + std::to_string(id));
    l.AddStr("");
    l.AddInt(uniqueNumber);
    return l.GetText();
}

TFCamArchive::TFCamArchive(QWidget* owner) : TOutputOwnerEditor(owner, kSpec)
{
    tsData = AddPage("tsData");
    tsRPC = AddPage("tsRPC");
    auto row = [](QWidget* page, QFormLayout* form, const char* labelName, const char* name) {
        auto* e = NewControl<QLineEdit>(page, name, CtrlKind::Edit);
        form->addRow(NewControl<QLabel>(page, labelName, CtrlKind::Label), e);
        return e;
    };
    auto* data = new QFormLayout(tsData);
    editCaption = row(tsData, data, "lblCaption", "editCaption");
    editCamID = NewControl<QLineEdit>(tsData, "editCamID", CtrlKind::Edit);
    editCamID->setReadOnly(true);
    btnCamID = NewControl<QPushButton>(tsData, "btnCamID", CtrlKind::Button);
    btnCamID->setText("...");
    // In a dialog an auto-default button would answer to Enter, a key that eventFilter uses for
    // its own purpose.
    btnCamID->setAutoDefault(false);
    auto* cam = new QHBoxLayout;
    cam->addWidget(editCamID, 1);
    cam->addWidget(btnCamID);
    data->addRow(NewControl<QLabel>(tsData, "lblCamID", CtrlKind::Label), cam);
    editBufSize = row(tsData, data, "lblBufSize", "editBufSize");
    editTimeout = row(tsData, data, "lblTimeout", "editTimeout");
    auto* rpc = new QFormLayout(tsRPC);
    editRpcID = row(tsRPC, rpc, "lblRpcID", "editRpcID");
    editRpcKey = row(tsRPC, rpc, "lblRpcKey", "editRpcKey");
    editRpcCap = row(tsRPC, rpc, "lblRpcCap", "editRpcCap");

    BindCaption(editCaption);
    WatchField(editCamID);
    // The upper limit is read each time the marker runs, not once at construction. A size of 0 is
    // out of range, while a timeout of 0 is accepted.
    BindEdit(editBufSize, [](QWidget* w) { MarkEditIntRange(w, 1, EditionLimits().MaxCamArchiveSize); });
    BindEdit(editTimeout, [](QWidget* w) { MarkEditIntAtLeast(w, 0); });
    for (QLineEdit* e : {editRpcID, editRpcKey, editRpcCap})
        BindEdit(e);
    connect(btnCamID, &QPushButton::clicked, this, [this] { btnCamIDClick(); });
    Finish();
}

void TFCamArchive::Setup(int id)
{
    ShowPage(tsRPC, Project().RpcFlag);
    TListEditor::Setup(id, false);
}

std::string TFCamArchive::NewLineText(int id, const std::string& folderPath)
{
    return NewCameraArchiveLine(id, folderPath, Project().NewUID());
}

void TFCamArchive::LoadObject(const TQz2Line& l)
{
    const int camera = l.GetIntDef(4, 0);
    SetWidgetTag(btnCamID, camera);
    editCamID->setText(ToQ(Project().GetObjectCaption(camera, 15000)));
    editBufSize->setText(ToQ(l.GetStr(5)));
    editTimeout->setText(ToQ(l.GetStr(6)));
    editRpcID->setText(ToQ(l.GetStr(7)));
    editRpcKey->setText(ToQ(l.GetStr(8)));
    editRpcCap->setText(ToQ(l.GetStr(9)));
    // Only the first load brings the data page to the front, so moving on to another archive does
    // not switch pages.
    if (!pageChosen_) {
        pageChosen_ = true;
        pcData->setCurrentWidget(tsData);
    }
}

std::string TFCamArchive::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(16100);
    l.AddInt(current.GetInt(2));
    l.AddStr(PathWith(s(editCaption)));
    l.AddInt(WidgetTag(btnCamID));
    for (const QLineEdit* e : {editBufSize, editTimeout, editRpcID, editRpcKey, editRpcCap})
        l.AddStr(s(e));
    // The server knows the archive by this number: it never changes.
    l.AddStr(current.GetStr(10));
    return l.GetText();
}

void TFCamArchive::btnCamIDClick()
{
    if (!CurrentItem())
        return;
    // The picker starts from the present camera. Cancelling, an empty result or an id of 0 or less
    // leaves the archive as it was, so a camera can be replaced here but not cleared.
    std::vector<int> v{WidgetTag(btnCamID)};
    if (!RunPicker(this, picker::kCamera, v) || v.empty() || v[0] <= 0)
        return;
    SetWidgetTag(btnCamID, v[0]);
    editCamID->setText(ToQ(Project().GetObjectCaption(v[0], 15000)));
    // BuildLine takes the camera from the tag, so the tag must be set before this call.
    Store();
}

// Enter in the caption or camera field copies the caption into editRpcCap, but only while that
// field is empty, so text already there is kept. The key press still goes on to the base class.
bool TFCamArchive::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == editCaption || watched == editCamID) && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && editRpcCap->text().isEmpty() && CurrentItem()) {
            editRpcCap->setText(editCaption->text());
            Store();
        }
    }
    return TOutputOwnerEditor::eventFilter(watched, event);
}

void TFCamArchive::Help(bool follow, const std::string& anchor) const
{
    if (follow)
        App().FollowHelp("camarchive", anchor);
    else
        App().ShowHelp("camarchive");
}

} // namespace qz
