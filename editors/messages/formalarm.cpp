/*
 * Edits alarm e-mails, alarm SMS and the texts below them, all held as project lines with numbered
 * fields. One editor class serves both kinds: a table entry gives the line types and names, and
 * the subject controls exist for mail alone. Loading copies fields into the controls and building
 * writes them back in the same order, so the new-line, load and build methods must change
 * together. The text dialog keeps the chosen object's number in a button's tag and can take its
 * value range from that object.
 */
#include "editors/messages/formalarm.h"
#include "editors/messages/formnames.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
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
#include <QTreeWidget>

namespace qz {

namespace {

// AlarmTable indexes this by the value of the kind, so the entries must stand in the order of
// TAlarmKind: mail, then SMS.
const TAlarmTable kTables[2] = {
    {form::kAlarmEMail, "FAlarmEMail", "alarmmail", 24000, 24001},
    {form::kAlarmSMS, "FAlarmSMS", "alarmsms", 24100, 24101},
};

// Built on first use, so setting the picker does not depend on the start order of static objects.
// Until SetPlaceholderPicker assigns one it is an empty function.
TPlaceholderPicker& placeholderPicker()
{
    static TPlaceholderPicker picker;
    return picker;
}

TListEditorSpec specOf(TAlarmKind kind)
{
    const TAlarmTable& t = AlarmTable(kind);
    return {.formName = t.formName, .section = t.section, .lineType = t.alarmType, .subTypes = {t.textType}};
}

QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = NewControl<QPushButton>(parent, name, CtrlKind::Button);
    b->setAutoDefault(false);
    return b;
}

} // namespace

const TAlarmTable& AlarmTable(TAlarmKind kind) { return kTables[int(kind)]; }

void SetPlaceholderPicker(TPlaceholderPicker picker) { placeholderPicker() = std::move(picker); }

// With id 7, mail gives 24000|7|path|||0|600 and SMS gives 24100|7|path||0|600. The extra empty
// field is the subject, so the later fields of a mail sit one place further right.
std::string NewAlarmLine(TAlarmKind kind, int id, const std::string& path)
{
    TQz2Line l = TQz2Line::CreateWithType(AlarmTable(kind).alarmType);
    l.AddInt(id);
    l.AddStr(path);
    if (kind == TAlarmKind::Mail)
        l.AddStr("");
    l.AddStr("");
    l.AddStr("0");
    l.AddStr("600");
    return l.GetText();
}

// For mail and alarm 7 this gives 24001|0|7||0|0|0||0|0| with an empty unit after the last bar.
// The empty caption and object 0 fail Check until the user fills them in.
std::string ProvisionalAlarmText(TAlarmKind kind, int alarmId)
{
    return std::to_string(AlarmTable(kind).textType) + "|0|" + std::to_string(alarmId) + "||0|0|0||0|0|";
}

TFAlarm::TFAlarm(QWidget* owner, TAlarmKind kind) : TListEditor(owner, specOf(kind)), kind_(kind)
{
    const TAlarmTable& t = AlarmTable(kind);
    tsAlarm = AddPage("tsAlarm");
    auto* form = new QFormLayout(tsAlarm);
    // Hands the edit back without adding a row, because the subject shares its row with a button.
    // The label is set through the reference, so this must run before addRow uses it.
    auto row = [&](const char* labelName, const char* editName, QLabel*& label) {
        label = NewControl<QLabel>(tsAlarm, labelName, CtrlKind::Label);
        auto* e = NewControl<QLineEdit>(tsAlarm, editName, CtrlKind::Edit);
        return e;
    };
    editCaption = row("lblCaption", "editCaption", lblCaption);
    form->addRow(lblCaption, editCaption);
    // For SMS these pointers stay null, and LoadObject and BuildLine test editSubject to learn
    // whether the line has a subject field.
    if (kind == TAlarmKind::Mail) {
        editSubject = row("lblSubject", "editSubject", lblSubject);
        btnSubject = button(tsAlarm, "btnSubject");
        btnSubject->setText("...");
        auto* subject = new QHBoxLayout;
        subject->addWidget(editSubject, 1);
        subject->addWidget(btnSubject);
        form->addRow(lblSubject, subject);
    }
    editLine = row("lblLine", "editLine", lblLine);
    form->addRow(lblLine, editLine);
    editTO = row("lblTO", "editTO", lblTO);
    form->addRow(lblTO, editTO);
    editMaxAge = row("lblMaxAge", "editMaxAge", lblMaxAge);
    form->addRow(lblMaxAge, editMaxAge);
    lblTextlist = NewControl<QLabel>(tsAlarm, "lblTextlist", CtrlKind::Label);
    form->addRow(lblTextlist);
    lvItems = NewSubLineView(tsAlarm, 7);
    lvItems->setColumnHidden(5, true);
    form->addRow(lvItems);
    btnAdd = button(tsAlarm, "btnAdd");
    btnEdit = button(tsAlarm, "btnEdit");
    btnDel = button(tsAlarm, "btnDel");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnEdit, btnDel})
        buttons->addWidget(b);
    buttons->addStretch();
    form->addRow(buttons);

    BindCaption(editCaption);
    if (editSubject) {
        BindEdit(editSubject, MarkEditDateFormat);
        connect(btnSubject, &QPushButton::clicked, this, [this] { btnSubjectClick(); });
    }
    BindEdit(editLine);
    const auto atLeastZero = [](QWidget* e) { MarkEditIntAtLeast(e, 0); };
    BindEdit(editTO, atLeastZero);
    BindEdit(editMaxAge, atLeastZero);

    TSubLineList texts;
    texts.list = lvItems;
    texts.add = btnAdd;
    texts.edit = btnEdit;
    texts.del = btnDel;
    texts.subType = t.textType;
    // Captured by value, because the function is called after this constructor and its parameter
    // are gone.
    texts.provisional = [kind](int alarmId) { return ProvisionalAlarmText(kind, alarmId); };
    texts.dialog = [](QWidget* owner, int index) { return TFAlarmMailText(owner).Run(index); };
    texts.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int index) {
        row->setText(0, ToQ(l.GetStr(4)));
        row->setText(1, ToQ(Project().GetRefCaption(index, 1)));
        row->setText(2, ToQ(l.GetStr(6)));
        row->setText(3, ToQ(l.GetStr(7)));
        row->setText(4, ToQ(l.GetStr(8)));
        row->setText(5, ToQ(l.GetStr(2)));
    };
    AddSubLines(std::move(texts));
    Finish();
}

std::string TFAlarm::NewLineText(int id, const std::string& folderPath) { return NewAlarmLine(kind_, id, folderPath); }

void TFAlarm::LoadObject(const TQz2Line& l)
{
    // Fields 1 to 3 are type, id and path. editLine then reads field 5 in a mail, after the
    // subject, but field 4 in an SMS, so f counts on instead of using fixed numbers.
    int f = 4;
    if (editSubject)
        editSubject->setText(ToQ(l.GetStr(f++)));
    editLine->setText(ToQ(l.GetStr(f++)));
    editTO->setText(ToQ(l.GetStr(f++)));
    editMaxAge->setText(ToQ(l.GetStr(f)));
}

// The id is taken over from the current line, so the alarm keeps its identity when its texts
// change. Field order has to match LoadObject.
std::string TFAlarm::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(AlarmTable(kind_).alarmType);
    l.AddInt(current.GetInt(2));
    l.AddStr(PathWith(FromQ(editCaption->text())));
    if (editSubject)
        l.AddStr(FromQ(editSubject->text()));
    for (QLineEdit* e : {editLine, editTO, editMaxAge})
        l.AddStr(FromQ(e->text()));
    return l.GetText();
}

void TFAlarm::Help(bool follow, const std::string& anchor) const
{
    static const char* const kHelpKeys[] = {"alarmmail", "alarmsms"};
    const char* page = kHelpKeys[int(kind_)];
    if (follow)
        App().FollowHelp(page, anchor);
    else
        App().ShowHelp(page);
}

void TFAlarm::btnSubjectClick()
{
    // The last test matters when no picker has been installed: calling an empty std::function
    // throws.
    if (!CurrentItem() || ReadOnly() || !placeholderPicker())
        return;
    std::string placeholder;
    // Anything but 0 means nothing was chosen. An empty placeholder is refused too, as inserting
    // it would just delete the selected text.
    if (placeholderPicker()(this, placeholder) != 0 || placeholder.empty())
        return;
    editSubject->insert(ToQ(placeholder)); // replaces the selection
    Store();
}

// --- Alarm text dialog ---------------------------------------------------------------

TFAlarmMailText::TFAlarmMailText(QWidget* owner) : TLineDialog(owner, "FAlarmMailText", "alarmmailtext")
{
    editCaption = AddEditRow("lblCaption", "editCaption", &lblCaption);
    lblCObj = NewControl<QLabel>(this, "lblCObj", CtrlKind::Label);
    editCObj = NewControl<QLineEdit>(this, "editCObj", CtrlKind::Edit);
    editCObj->setReadOnly(true);
    btnCObj = button(this, "btnCObj");
    btnCObj->setText("...");
    auto* object = new QHBoxLayout;
    object->addWidget(editCObj, 1);
    object->addWidget(btnCObj);
    Rows()->addRow(lblCObj, object);
    editFastCObj = NewControl<QLineEdit>(this, "editFastCObj", CtrlKind::Edit);
    lblFastCObj = NewControl<QLabel>(this, "lblFastCObj", CtrlKind::Label);
    Rows()->addRow(lblFastCObj, editFastCObj);
    editFrom = AddEditRow("lblFrom", "editFrom", &lblFrom);
    editTo = AddEditRow("lblTo", "editTo", &lblTo);
    editText = AddEditRow("lblText", "editText", &lblText);
    cbValue = NewControl<QCheckBox>(this, "cbValue", CtrlKind::CheckBox);
    Rows()->addRow(cbValue);
    editComma = AddEditRow("lblComma", "editComma", &lblComma);
    editUnit = AddEditRow("lblUnit", "editUnit", &lblUnit);
    for (QLineEdit* e : {editFrom, editTo})
        connect(e, &QLineEdit::textChanged, this, [e] { MarkEditNumber(e); });
    connect(editComma, &QLineEdit::textChanged, this, [this] { MarkEditIntAtLeast(editComma, 0); });
    // clicked fires for the user but not for setChecked, so LoadFields has to call cbValueClick
    // itself.
    connect(cbValue, &QCheckBox::clicked, this, [this] { cbValueClick(); });
    connect(btnCObj, &QPushButton::clicked, this, [this] { btnCObjClick(); });
    Finish();
    TAddressEditLink link;
    link.edit = editFastCObj;
    link.caption = editCObj;
    link.tagButton = btnCObj;
    link.defaultButton = btnOk;
    link.fieldNumber = 1;
    link.mode = 1;
    // An object entered by address counts as a new choice, so its range replaces the one shown.
    // ShowObject reads the tag, which must hold the new number by then.
    InstallAddressEdit(link, [this] { ShowObject(false); });
}

void TFAlarmMailText::LoadFields(const TQz2Line& l)
{
    editCaption->setText(ToQ(l.GetStr(4)));
    // Has to precede ShowObject, which reads the tag. The caption is cleared next because
    // ShowObject returns early when there is no object or it is not found, and the old caption
    // would stay.
    SetWidgetTag(btnCObj, l.GetIntDef(5, 0));
    editCObj->clear();
    editFrom->setText(ToQ(l.GetStr(6)));
    editTo->setText(ToQ(l.GetStr(7)));
    editText->setText(ToQ(l.GetStr(8)));
    cbValue->setChecked(l.GetStr(9) == "1");
    editComma->setText(ToQ(l.GetStr(10)));
    editUnit->setText(ToQ(l.GetStr(11)));
    // Qt sends textChanged just when the text differs, so loading an equal text would not refresh
    // the marks; they are set directly.
    MarkEditNumber(editFrom);
    MarkEditNumber(editTo);
    MarkEditIntAtLeast(editComma, 0);
    cbValueClick();
    // Load mode keeps the stored range: a text saved with 10 to 20 still shows 10 to 20, whatever
    // limits the object has.
    ShowObject(true);
}

std::string TFAlarmMailText::BuildLine() const
{
    TQz2Line l = Head();
    l.AddStr(FromQ(editCaption->text()));
    l.AddInt(WidgetTag(btnCObj));
    l.AddStr(FromQ(editFrom->text()));
    l.AddStr(FromQ(editTo->text()));
    l.AddStr(FromQ(editText->text()));
    l.AddBool(cbValue->isChecked());
    l.AddStr(FromQ(editComma->text()));
    l.AddStr(FromQ(editUnit->text()));
    return l.GetText();
}

std::string TFAlarmMailText::HelpKey() const
{
    switch (LineType()) {
    case 24001: return "alarmmailtext";
    case 24101: return "alarmsmstext";
    default: return {};
    }
}

void TFAlarmMailText::btnHelpClick() const
{
    if (!HelpKey().empty())
        App().ShowHelp(HelpKey());
}

void TFAlarmMailText::cbValueClick()
{
    const bool on = cbValue->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblComma, editComma, lblUnit, editUnit})
        w->setEnabled(on);
}

void TFAlarmMailText::ShowObject(bool loadMode)
{
    const TQz2Project& p = Project();
    const int id = WidgetTag(btnCObj);
    if (id <= 0)
        return;
    // The first line in the table of either object type.
    const int a = p.IDIndex.FindTypeID(11002, id), b = p.IDIndex.FindTypeID(11001, id);
    // A negative index means not found. With a = -1 and b = 40 the result is 40, with 70 and 40 it
    // is also 40, and with both missing it stays negative.
    const int index = a < 0 ? b : b < 0 ? a : std::min(a, b);
    if (index < 0)
        return;
    const std::string& text = p.GetLine(index);
    const TQz2Line l(text);
    editCObj->setText(ToQ(p.GetLineCaption(text)));
    // Such an object has its range edits disabled in either mode. A new choice still writes 0 into
    // both, because Check demands numbers there even while the edits are disabled.
    const bool text14 = l.GetIntDef(4, 0) == 10;
    if (!loadMode) {
        editFrom->setText(text14 ? "0" : ToQ(l.GetStr(6)));
        editTo->setText(text14 ? "0" : ToQ(l.GetStr(7)));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{editFrom, editTo, lblFrom, lblTo})
        w->setEnabled(!text14);
}

void TFAlarmMailText::btnCObjClick()
{
    std::vector<int> v{WidgetTag(btnCObj), -1, -1};
    if (!RunPicker(this, picker::kCommObject, v) || v[0] <= 0)
        return;
    SetWidgetTag(btnCObj, v[0]);
    ShowObject(false);
}

// Range ends are compared as decimal numbers: "2.5" to "1" is refused.
std::string TFAlarmMailText::Check() const
{
    const std::string from = FromQ(editFrom->text()), to = FromQ(editTo->text());
    // If either end is not a number, ordered counts as true, so abc to 5 is reported as err_from
    // and not as a wrong order. Equal ends pass, which the 0 to 0 range of a text object relies
    // on.
    const bool numbers = IsNumber(from) && IsNumber(to);
    const bool ordered = !numbers || ParseFloat(from).value_or(0) <= ParseFloat(to).value_or(0);
    return FirstFailure({{!editCaption->text().isEmpty(), "alarmmailtext.err_caption"},
                         {WidgetTag(btnCObj) > 0, "alarmmailtext.err_cobj1"},
                         {IsNumber(from), "alarmmailtext.err_from"},
                         {IsNumber(to), "alarmmailtext.err_to"},
                         {ordered, "alarmmailtext.err_fromto"},
                         {!cbValue->isChecked() || IsIntAtLeast(FromQ(editComma->text()), 0),
                          "alarmmailtext.err_comma"}});
}

} // namespace qz
