/*
 * Edits SNMP values in a list editor, one line of type 22600 for each. The constructor builds the
 * page and binds its fields, LoadObject spreads a line over the controls and BuildLine writes them
 * back. Fields 6 to 11 hold the MIB entry, read community, write flag, object ID, factor and write
 * community; both methods and the defaults of a new line must keep this order.
 */
#include "editors/objects/formsnmpmib.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "forms/controls.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qz {

namespace {
constexpr int kSnmpValue = 22600;

TListEditorSpec spec()
{
    return {.formName = "FSnmpMib",
            .section = "snmp",
            .lineType = kSnmpValue,
            .pathField = 5,
            .subTypes = {},
            .deleteDependants = false,
            .noObjectId = -1};
}
} // namespace

std::string NewSnmpValueLine(int id, const std::string& path)
{
    return NewNetworkLine(kSnmpValue, id, path, {"", "", "0", "0", "1", ""});
}

TFSnmpMib::TFSnmpMib(QWidget* owner) : TListEditor(owner, spec())
{
    tsData = AddPage("tsData");
    auto* form = new QFormLayout(tsData);
    auto row = [&](const char* labelName, const char* editName, QLabel*& label) {
        return AddEditRow(tsData, form, labelName, editName, label);
    };
    editCaption = row("lblCaption", "editCaption", lblCaption);
    editMib = row("lblMib", "editMib", lblMib);
    editCommRead = row("lblCommRead", "editCommRead", lblCommRead);
    lblCObj = NewControl<QLabel>(tsData, "lblCObj", CtrlKind::Label);
    object_ = AddObjectRow(tsData, form, lblCObj, [this] { Store(); });
    // These pointers name widgets that object_ also holds: LoadObject fills the row through
    // object_, BuildLine reads the object ID from the button's tag.
    editCObj = object_.caption;
    btnCObj = object_.button;
    editFastCObj = object_.fast;
    editFactor = row("lblFactor", "editFactor", lblFactor);
    cbCanWrite = NewControl<QCheckBox>(tsData, "cbCanWrite", CtrlKind::CheckBox);
    form->addRow(cbCanWrite);
    editCommWrite = row("lblCommWrite", "editCommWrite", lblCommWrite);

    BindCaption(editCaption);
    BindEdit(editMib);
    BindEdit(editCommRead);
    BindEdit(editFactor, MarkEditNumber);
    // Writing through an empty community would let any manager write.
    BindEdit(editCommWrite, [this](QWidget*) { markCommWrite(); });
    WatchField(cbCanWrite);
    WatchField(btnCObj);
    // clicked comes from the user and stores; toggled also follows setChecked, so the enabling
    // keeps up while a line is loaded.
    connect(cbCanWrite, &QCheckBox::clicked, this, [this] { cbCanWriteClick(); });
    connect(cbCanWrite, &QCheckBox::toggled, this, [this](bool on) {
        lblCommWrite->setEnabled(on);
        editCommWrite->setEnabled(on);
    });
    Finish();
}

void TFSnmpMib::cbCanWriteClick()
{
    if (Loading())
        return;
    // The community is kept in the line while writing is off.
    lblCommWrite->setEnabled(cbCanWrite->isChecked());
    editCommWrite->setEnabled(cbCanWrite->isChecked());
    // Ticking the box can turn an empty community into an error without any change of text, so the
    // mark is renewed here.
    markCommWrite();
    Store();
}

void TFSnmpMib::markCommWrite()
{
    // False is passed just for a ticked box with an empty community.
    MarkEditWhen(editCommWrite, !(cbCanWrite->isChecked() && editCommWrite->text().isEmpty()));
}

std::string TFSnmpMib::NewLineText(int id, const std::string& folderPath)
{
    return NewSnmpValueLine(id, folderPath);
}

void TFSnmpMib::LoadObject(const TQz2Line& l)
{
    editMib->setText(ToQ(l.GetStr(6)));
    editCommRead->setText(ToQ(l.GetStr(7)));
    cbCanWrite->setChecked(l.GetIntDef(8, 0) == 1);
    ShowRowObject(object_, l.GetIntDef(9, 0));
    editFactor->setText(ToQ(l.GetStr(10)));
    editCommWrite->setText(ToQ(l.GetStr(11)));
    // setChecked emits toggled only on a change: a first line with flag 0 meets an unticked box,
    // and without these calls the community would stay enabled.
    lblCommWrite->setEnabled(cbCanWrite->isChecked());
    editCommWrite->setEnabled(cbCanWrite->isChecked());
}

std::string TFSnmpMib::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(kSnmpValue);
    // The ID is carried over from the current line; fields 3 and 4 are written as 0 whatever they
    // held.
    l.AddInt(current.GetInt(2));
    l.AddInt(0);
    l.AddInt(0);
    l.AddStr(PathWith(FromQ(editCaption->text())));
    l.AddStr(FromQ(editMib->text()));
    l.AddStr(FromQ(editCommRead->text()));
    l.AddBool(cbCanWrite->isChecked());
    l.AddInt(WidgetTag(btnCObj));
    l.AddStr(FromQ(editFactor->text()));
    l.AddStr(FromQ(editCommWrite->text()));
    return l.GetText();
}

void TFSnmpMib::Help(bool follow, const std::string& anchor) const
{
    if (follow)
        App().FollowHelp("snmp", anchor);
    else
        App().ShowHelp("snmp");
}

} // namespace qz
