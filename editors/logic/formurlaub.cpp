/*
 * Edits the caption and path of vacation calendars. The line texts come from the builders shared
 * with the time switch editor, so both kinds have the layout type, ID, path and serial, and a
 * change to those builders affects both editors.
 */
#include "editors/logic/formurlaub.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/formtimer.h"
#include "forms/controls.h"
#include "platform/qt/qtext.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace qz {

TFUrlaub::TFUrlaub(QWidget* owner)
    : TListEditor(owner, {.formName = "FUrlaub", .section = "vac", .lineType = 14020, .pathField = 3, .subTypes = {}, .deleteDependants = false})
{
    tsData = AddPage("tsData");
    auto* form = new QFormLayout(tsData);
    lblCaption = NewControl<QLabel>(tsData, "lblCaption", CtrlKind::Label);
    editCaption = NewControl<QLineEdit>(tsData, "editCaption", CtrlKind::Edit);
    form->addRow(lblCaption, editCaption);
    BindCaption(editCaption);
    Finish();
}

std::string TFUrlaub::NewLineText(int id, const std::string& folderPath)
{
    return NewTimeObjectLine(14020, id, folderPath, Project().NewUID());
}

std::string TFUrlaub::BuildLine(const TQz2Line& current) const
{
    // ID and serial are taken from the current line; the caption contributes the path alone, so
    // renaming keeps the calendar's identity.
    return RenamedTimeObjectLine(14020, current, PathWith(FromQ(editCaption->text())));
}

// The calendar gives no help on entering a field, only on the Help button.
void TFUrlaub::Help(bool follow, const std::string&) const
{
    if (!follow)
        App().ShowHelp("vac");
}

} // namespace qz
