/*
 * Fits the shared list editor to wake-on-LAN targets: spec gives it the line type and the path's
 * field, and the constructor builds the four edit rows. LoadObject and BuildLine translate between
 * rows and line, and have to agree on the positions: path in 5, broadcast address in 6, port in 7,
 * MAC address in 8.
 */
#include "editors/objects/formwakeonlan.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "editors/objects/networklauncher.h"
#include "forms/controls.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace qz {

namespace {
constexpr int kWakeOnLan = 22650;

TListEditorSpec spec()
{
    // pathField has to match BuildLine, which writes the path as the fifth field.
    return {.formName = "FWakeOnLAN",
            .section = "wakeonlan",
            .lineType = kWakeOnLan,
            .pathField = 5,
            .subTypes = {},
            .deleteDependants = false,
            .noObjectId = -1};
}
} // namespace

std::string NewWakeOnLanLine(int id, const std::string& path)
{
    // The three presets fill fields 6 to 8, in the order LoadObject reads them.
    return NewNetworkLine(kWakeOnLan, id, path, {"255.255.255.255", "80", "000000000000"});
}

TFWakeOnLAN::TFWakeOnLAN(QWidget* owner) : TListEditor(owner, spec())
{
    tsData = AddPage("tsData");
    auto* form = new QFormLayout(tsData);
    editCaption = AddEditRow(tsData, form, "lblCaption", "editCaption", lblCaption);
    editBroadcast = AddEditRow(tsData, form, "lblBroadcast", "editBroadcast", lblBroadcast);
    editPort = AddEditRow(tsData, form, "lblPort", "editPort", lblPort);
    editMacID = AddEditRow(tsData, form, "lblMacID", "editMacID", lblMacID);
    // The caption has its own binding because it is no field of its own: BuildLine stores it
    // within the path.
    BindCaption(editCaption);
    BindEdit(editBroadcast, MarkEditIPAddress);
    // The compiler takes 1 to 65535 only: mark what it would refuse.
    BindEdit(editPort, [](QWidget* e) { MarkEditIntRange(e, 1, 65535); });
    BindEdit(editMacID, MarkEditMAC);
    Finish();
}

std::string TFWakeOnLAN::NewLineText(int id, const std::string& folderPath)
{
    return NewWakeOnLanLine(id, folderPath);
}

void TFWakeOnLAN::LoadObject(const TQz2Line& l)
{
    editBroadcast->setText(ToQ(l.GetStr(6)));
    editPort->setText(ToQ(l.GetStr(7)));
    editMacID->setText(ToQ(l.GetStr(8)));
}

std::string TFWakeOnLAN::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(kWakeOnLan);
    // The id is taken over from the current line, so an edit keeps the object's identity; fields 3
    // and 4 are written as 0.
    l.AddInt(current.GetInt(2));
    l.AddInt(0);
    l.AddInt(0);
    l.AddStr(PathWith(FromQ(editCaption->text())));
    for (const QLineEdit* e : {editBroadcast, editPort, editMacID})
        l.AddStr(FromQ(e->text()));
    return l.GetText();
}

void TFWakeOnLAN::Help(bool follow, const std::string& anchor) const
{
    // The anchor counts only when following; otherwise the section's help opens without it.
    if (follow)
        App().FollowHelp("wakeonlan", anchor);
    else
        App().ShowHelp("wakeonlan");
}

} // namespace qz
