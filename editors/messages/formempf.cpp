/*
 * Edits recipient groups and their members for e-mail, SMS and calls with one set of classes. The
 * kind selects a row of kTables, which supplies line types, form names and the field holding the
 * address, so the group editor itself needs no cases. Members are lines of their own that carry
 * the group's id in field 3. The member dialog does differ by kind: it creates only the controls
 * its kind needs, and loading, building and checking branch the same way.
 */
#include "editors/messages/formempf.h"
#include "editors/messages/formnames.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QComboBox>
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

// The rows are indexed by the value of TRecipientKind and must stay in its order. The last number
// is the address field: 6 for SMS, because the centre takes field 5, and 5 for the other two.
const TRecipientTable kTables[3] = {
    {form::kEmpfMail, "FEmpfMail", "mailgrp", 23000, 23001, "FEmpfMailItem", "mailgrpitem", 5},
    {form::kEmpfSMS, "FEmpfSMS", "smsgrp", 23100, 23101, "FEmpfSmsItem", "smsgrpitem", 6},
    {form::kEmpfAnruf, "FEmpfAnruf", "telgrp", 23200, 23201, "FEmpfAnrufItem", "telgrpitem", 5},
};

TListEditorSpec specOf(TRecipientKind kind)
{
    const TRecipientTable& t = RecipientTable(kind);
    return {.formName = t.formName, .section = t.section, .lineType = t.groupType, .subTypes = {t.memberType}};
}

} // namespace

const TRecipientTable& RecipientTable(TRecipientKind kind) { return kTables[int(kind)]; }

// The tails depend on the kind too and follow the same order as kTables. For group 7 the results
// are "23001|0|7||", "23101|0|7||0|" and "23201|0|7|||0". The caption in field 4 is empty in each,
// which Check refuses; an SMS member starts with centre index 0.
std::string ProvisionalMemberLine(TRecipientKind kind, int groupId)
{
    static const char* const tails[3] = {"||", "||0|", "|||0"};
    return std::to_string(RecipientTable(kind).memberType) + "|0|" + std::to_string(groupId) + tails[int(kind)];
}

// Used both for a new group and by BuildLine for a changed one, so the two cannot differ in
// layout.
std::string NewGroupLine(TRecipientKind kind, int id, const std::string& path)
{
    TQz2Line l = TQz2Line::CreateWithType(RecipientTable(kind).groupType);
    l.AddInt(id);
    l.AddStr(path);
    return l.GetText();
}

TFEmpf::TFEmpf(QWidget* owner, TRecipientKind kind) : TListEditor(owner, specOf(kind)), kind_(kind)
{
    const TRecipientTable& t = RecipientTable(kind);
    tsGroup = AddPage("tsGroup");
    lblCaption = NewControl<QLabel>(tsGroup, "lblCaption", CtrlKind::Label);
    editCaption = NewControl<QLineEdit>(tsGroup, "editCaption", CtrlKind::Edit);
    lblItems = NewControl<QLabel>(tsGroup, "lblItems", CtrlKind::Label);
    lvItems = NewSubLineView(tsGroup, 3);
    btnAdd = NewControl<QPushButton>(tsGroup, "btnAdd", CtrlKind::Button);
    btnEdit = NewControl<QPushButton>(tsGroup, "btnEdit", CtrlKind::Button);
    btnDel = NewControl<QPushButton>(tsGroup, "btnDel", CtrlKind::Button);
    auto* form = new QFormLayout(tsGroup);
    form->addRow(lblCaption, editCaption);
    form->addRow(lblItems);
    form->addRow(lvItems);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnEdit, btnDel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    form->addRow(buttons);
    BindCaption(editCaption);

    TSubLineList members;
    members.list = lvItems;
    members.add = btnAdd;
    members.edit = btnEdit;
    members.del = btnDel;
    members.subType = t.memberType;
    members.sortByCaption = true;
    // The kind is captured by value, as the callbacks run after the constructor has returned.
    members.provisional = [kind](int groupId) { return ProvisionalMemberLine(kind, groupId); };
    members.dialog = [kind](QWidget* owner, int index) { return TFEmpfItem(owner, kind).Run(index); };
    const int addressField = t.addressField;
    // The address column reads a different field per kind, so the field number is taken from the
    // table.
    members.fillRow = [addressField](QTreeWidgetItem* row, const TQz2Line& l, int) {
        row->setText(0, ToQ(l.GetStr(4)));
        row->setText(1, ToQ(l.GetStr(addressField)));
    };
    AddSubLines(std::move(members));
    Finish();
}

std::string TFEmpf::NewLineText(int id, const std::string& folderPath) { return NewGroupLine(kind_, id, folderPath); }

// A group line holds only its id and path, and the caption field is handed to BindCaption, so no
// further fields are left to load.
void TFEmpf::LoadObject(const TQz2Line&) {}

void TFEmpf::Help(bool follow, const std::string& anchor) const
{
    static const char* const kHelpKeys[] = {"mailgrp", "smsgrp", "telgrp"};
    const char* page = kHelpKeys[int(kind_)];
    if (follow)
        App().FollowHelp(page, anchor);
    else
        App().ShowHelp(page);
}

std::string TFEmpf::BuildLine(const TQz2Line& current) const
{
    // The id is carried over from the current line because the members refer to it; only the
    // caption part of the path comes from the control.
    return NewGroupLine(kind_, current.GetInt(2), PathWith(FromQ(editCaption->text())));
}

// --- Member dialog ------------------------------------------------------------------

TFEmpfItem::TFEmpfItem(QWidget* owner, TRecipientKind kind)
    : TLineDialog(owner, RecipientTable(kind).itemFormName, RecipientTable(kind).itemSection), kind_(kind)
{
    editCaption = AddEditRow("lblCaption", "editCaption", &lblCaption);
    // Controls of the other kinds keep their nullptr, so code outside the matching branch must
    // test them before use.
    if (kind == TRecipientKind::Mail) {
        editMail = AddEditRow("lblMail", "editMail", &lblMail);
    } else {
        if (kind == TRecipientKind::Sms) {
            lblCenter = NewControl<QLabel>(this, "lblCenter", CtrlKind::Label);
            cbCenter = NewControl<QComboBox>(this, "cbCenter", CtrlKind::Other);
            Rows()->addRow(lblCenter, cbCenter);
        }
        editTelNum = AddEditRow("lblTelNum", "editTelNum", &lblTelNum);
        connect(editTelNum, &QLineEdit::textChanged, this, [this] { MarkEditDigits(editTelNum); });
    }
    Finish();
}

void TFEmpfItem::btnHelpClick() const
{
    static const char* const kItemHelpKeys[] = {"mailgrpitem", "smsgrpitem", "telgrpitem"};
    const char* page = kItemHelpKeys[int(kind_)];
    App().ShowHelp(page);
}

std::vector<std::string> SmsCentreNames()
{
    // There are four entries even when no centre is defined, so that an entry's position is its
    // slot minus 1.
    std::vector<std::string> names(4);
    const TQz2Project& p = Project();
    int counted = 0;
    for (int i = 1; i < p.LineCount() && counted < 4; ++i) {
        if (p.IDIndex.GetType(i) != 10024)
            continue;
        const TQz2Line l(p.GetLine(i));
        // A line without a slot reads as 0 and is passed over below, without counting towards the
        // four.
        const int slot = l.GetIntDef(2, 0);
        if (slot < 1 || slot > 4)
            continue;
        names[size_t(slot - 1)] = l.GetStr(3);
        // Counts accepted lines, not different slots: lines for slots 2, 2, 1 and 3 end the walk
        // and leave the fourth name empty.
        ++counted;
    }
    return names;
}

// Empty names are added as well; leaving them out would shift the index that is stored as the
// member's centre.
void TFEmpfItem::fillCenters()
{
    cbCenter->clear();
    for (const std::string& name : SmsCentreNames())
        cbCenter->addItem(ToQ(name));
}

void TFEmpfItem::LoadFields(const TQz2Line& l)
{
    editCaption->setText(ToQ(l.GetStr(4)));
    switch (kind_) {
    case TRecipientKind::Mail:
        editMail->setText(ToQ(l.GetStr(5)));
        break;
    case TRecipientKind::Sms: {
        // The list must be filled before the index is set, since clearing it drops the selection.
        fillCenters();
        const int centre = l.GetIntDef(5, -1);
        // The stored centre counts from 0, so 2 stands for slot 3. Anything outside 0 to 3, or a
        // missing value, selects nothing, and Check then reports err_center.
        cbCenter->setCurrentIndex(centre >= 0 && centre <= 3 ? centre : -1);
        editTelNum->setText(ToQ(l.GetStr(6)));
        break;
    }
    case TRecipientKind::Call:
        editTelNum->setText(ToQ(l.GetStr(5)));
        break;
    }
    // Marks the field directly because textChanged does not fire when the loaded text equals the
    // old one, such as empty on empty.
    if (editTelNum)
        MarkEditDigits(editTelNum);
}

std::string TFEmpfItem::BuildLine() const
{
    // Head supplies fields 1 to 3, so the caption becomes field 4. For SMS the centre index
    // follows as field 5 and moves the number to field 6, matching addressField; for the other
    // kinds the address is field 5.
    TQz2Line l = Head();
    l.AddStr(FromQ(editCaption->text()));
    if (kind_ == TRecipientKind::Mail) {
        l.AddStr(FromQ(editMail->text()));
    } else {
        if (kind_ == TRecipientKind::Sms)
            l.AddInt(cbCenter->currentIndex());
        l.AddStr(FromQ(editTelNum->text()));
    }
    return l.GetText();
}

std::string TFEmpfItem::Check() const
{
    const bool hasCaption = !editCaption->text().isEmpty();
    if (kind_ == TRecipientKind::Mail)
        return FirstFailure({{hasCaption, "mailgrpitem.err_caption"},
                             {!editMail->text().isEmpty(), "mailgrpitem.err_mailaddr"}});
    // An empty number is tested before the digits, with the same message for both, so the result
    // for an empty field does not depend on how IsDigits treats it.
    const std::string number = FromQ(editTelNum->text());
    if (kind_ == TRecipientKind::Sms)
        return FirstFailure({{hasCaption, "smsgrpitem.err_caption"},
                             {cbCenter->currentIndex() >= 0 && cbCenter->currentIndex() <= 3, "smsgrpitem.err_center"},
                             {!number.empty(), "smsgrpitem.err_telnum"},
                             {IsDigits(number), "smsgrpitem.err_telnum"}});
    return FirstFailure({{hasCaption, "telgrpitem.err_caption"},
                         {!number.empty(), "telgrpitem.err_telnum"},
                         {IsDigits(number), "telgrpitem.err_telnum"}});
}

} // namespace qz
