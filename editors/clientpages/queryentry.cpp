/*
 * Keeps one communication object ID and shows its caption in a read-only edit. The ID has no
 * member of its own: it lives in the tag of the pick button, where set() writes it and ObjectId()
 * reads it back. Show() changes it silently, while a pick or a successful quick entry also calls
 * onChanged.
 */
#include "editors/clientpages/queryentry.h"

#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qz {

TQueryEntryObject::TQueryEntryObject(QWidget* parent, QPushButton* defaultButton) : QWidget(parent)
{
    lblCObj = NewControl<QLabel>(this, "lblCObj", CtrlKind::Label);
    editCObj = NewControl<QLineEdit>(this, "editCObj", CtrlKind::Edit);
    editCObj->setReadOnly(true);
    btnCObj = NewControl<QPushButton>(this, "btnCObj", CtrlKind::Button);
    editFastCObjQuery = NewControl<QLineEdit>(this, "editFastCObjQuery", CtrlKind::Edit);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(lblCObj, 0, 0);
    g->addWidget(editCObj, 0, 1);
    g->addWidget(btnCObj, 0, 2);
    g->addWidget(editFastCObjQuery, 1, 1);
    set(0);

    connect(btnCObj, &QPushButton::clicked, this, [this] {
        // The current ID goes in as the first value and the picked one comes back in its place. A
        // cancelled picker or an ID of 0 or less leaves tag and caption as they were.
        std::vector<int> values{ObjectId(), -1, -1};
        if (!Picker(picker::kCommObject)(this, values) || values[0] <= 0)
            return;
        set(values[0]);
        if (onChanged)
            onChanged(values[0]);
    });
    TAddressEditLink link;
    link.edit = editFastCObjQuery;
    link.caption = editCObj;
    link.tagButton = btnCObj;
    link.defaultButton = defaultButton;
    link.fieldNumber = 20;
    link.mode = 1;
    // Any data type; no limits are taken over.
    link.onChosen = link.onExit = [this](bool chosen) {
        // ObjectId() reads the button's tag, so the link must have stored the found ID there
        // before it calls back. Leaving without a hit reports nothing.
        if (chosen && onChanged)
            onChanged(ObjectId());
    };
    InstallAddressEdit(link);
}

void TQueryEntryObject::Show(int objectId)
{
    set(objectId);
}

int TQueryEntryObject::ObjectId() const
{
    return WidgetTag(btnCObj);
}

void TQueryEntryObject::set(int objectId)
{
    SetWidgetTag(btnCObj, objectId);
    editCObj->setText(ToQ(Project().GetObjectCaption(objectId, 11002)));
}

} // namespace qz
