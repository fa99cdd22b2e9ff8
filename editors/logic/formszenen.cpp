/*
 * Edits scenes and the list of actors each one contains. The scene line carries just type, id and
 * path; every actor is a line of its own that names its scene. The handling of the actor list is
 * handed to the base editor through a description holding the list, its buttons and three
 * callbacks: one creates a new actor line, one opens its dialog and one fills its row.
 */
#include "editors/logic/formszenen.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/automationparts.h"
#include "forms/controls.h"
#include "platform/qt/qtext.h"
#include "editors/logic/formnames.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace qz {

std::string ProvisionalActorLine(int sceneId, int serial)
{
    // Scene 5 and serial 17 give "19102|0|5|0|0|0|17". Object, value and learn flag start at 0,
    // and the actor dialog does not accept the line until an object is chosen.
    return "19102|0|" + std::to_string(sceneId) + "|0|0|0|" + std::to_string(serial);
}

TFSzene::TFSzene(QWidget* owner)
    : TListEditor(owner, {.formName = "FSzene", .section = "scene", .lineType = 19101, .subTypes = {19102}})
{
    tsScene = AddPage("tsScene");
    lblCaption = NewControl<QLabel>(tsScene, "lblCaption", CtrlKind::Label);
    editCaption = NewControl<QLineEdit>(tsScene, "editCaption", CtrlKind::Edit);
    lblItems = NewControl<QLabel>(tsScene, "lblItems", CtrlKind::Label);
    lvItems = NewSubLineView(tsScene, 4);
    btnAdd = AutomationButton(tsScene, "btnAdd");
    btnEdit = AutomationButton(tsScene, "btnEdit");
    btnDel = AutomationButton(tsScene, "btnDel");
    btnUp = AutomationButton(tsScene, "btnUp");
    btnDown = AutomationButton(tsScene, "btnDown");
    auto* grid = new QGridLayout(tsScene);
    grid->addWidget(lblCaption, 0, 0);
    grid->addWidget(editCaption, 0, 1);
    grid->addWidget(lblItems, 1, 0, 1, 2);
    grid->addWidget(lvItems, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnEdit, btnDel, btnUp, btnDown})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 3, 0, 1, 2);

    BindCaption(editCaption);
    WatchField(lvItems);
    TSubLineList actors;
    actors.list = lvItems;
    actors.add = btnAdd;
    actors.edit = btnEdit;
    actors.del = btnDel;
    actors.up = btnUp;
    actors.down = btnDown;
    // Must be the same type that the constructor passes in subTypes and that ProvisionalActorLine
    // writes.
    actors.subType = 19102;
    // The serial number is taken when the actor is added and kept by edits.
    actors.provisional = [](int sceneId) { return ProvisionalActorLine(sceneId, Project().NewUID()); };
    // The dialog is opened by its registered name, and the index tells it which line to edit.
    actors.dialog = [](QWidget* o, int index) { return RunLineEditor(o, form::kSzeneAktor, {index}); };
    // Fields 4, 5 and 6 are object, default value and learn flag, in the order the actor dialog
    // writes them. The fourth column is not filled here.
    actors.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) {
        row->setText(0, ToQ(Project().GetObjectCaption(l.GetIntDef(4, 0), 11002)));
        row->setText(1, ToQ(l.GetStr(5)));
        row->setText(2, ToQ(YesNoText(l.GetStr(6) == "1")));
    };
    // The description is moved away here, so it has to be complete by this point and must not be
    // used afterwards.
    AddSubLines(std::move(actors));
    Finish();
}

std::string TFSzene::NewLineText(int id, const std::string& folderPath)
{
    return "19101|" + std::to_string(id) + "|" + folderPath;
}

std::string TFSzene::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(19101);
    // The id is carried over from the current line because the actor lines refer to the scene by
    // it.
    l.AddInt(current.GetInt(2));
    l.AddStr(PathWith(FromQ(editCaption->text())));
    return l.GetText();
}

void TFSzene::Help(bool follow, const std::string& anchor) const {
    if (follow)
        App().FollowHelp("scene", anchor);
    else
        App().ShowHelp("scene");
}

} // namespace qz
