/*
 * Edits one block line in three modes, Send, Receive and Register, which share most panels but
 * offer different kinds. The position in cbKind maps to a kind through a table per mode, and
 * cbKindChange shows the panel for it. LoadLine spreads the line over the controls and keeps its
 * first five fields in members; btnOkClick checks what the kind needs and sets chosen_; BuildLine
 * puts members and controls together again. Object ids live as tags on the "..." buttons, while
 * the read-only fields beside them only show captions.
 */
#include "editors/objects/ipblockdlg.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/objects/ipblocks.h"
#include "editors/objects/iplaunch.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "editors/objects/objectslauncher.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace qz {

namespace {

// Kinds by list position.
constexpr int kSendKinds[] = {2, 3, 4, 5, 6};
constexpr int kRecvKinds[] = {0, 1, 2, 3, 4, 5, 6, 8};
constexpr int kRegKinds[] = {4, 5, 6, 99};
const char* const kHelpKeys[] = {"ipbisend", "ipbirecv", "ipbirecvreg"};

// The counts are written by hand and have to match the arrays above. A new kind needs its array
// entry, its count here and an entry at the same position in the combo box.
std::pair<const int*, int> kinds(TIPBlockDialog::Mode m)
{
    switch (m) {
    case TIPBlockDialog::Send: return {kSendKinds, 5};
    case TIPBlockDialog::Receive: return {kRecvKinds, 8};
    default: return {kRegKinds, 4};
    }
}

QWidget* panel(QWidget* parent, const char* name)
{
    auto* w = NewControl<QWidget>(parent, name, CtrlKind::Panel);
    return w;
}

} // namespace

// Receive has no kind 7, so kind 8 is at position 7, while in Send kind 2 is at position 0. A kind
// the mode does not offer, such as 8 in Send, gives -1, which a combo box takes as no selection.
int TIPBlockDialog::PositionOfKind(Mode mode, int kind)
{
    const auto [list, n] = kinds(mode);
    for (int i = 0; i < n; ++i)
        if (list[i] == kind)
            return i;
    return -1;
}

// The inverse of PositionOfKind: position 3 in Register gives 99. With nothing selected the
// position is -1 and so is the kind, which matches no case in the switches.
int TIPBlockDialog::KindOfPosition(Mode mode, int position)
{
    const auto [list, n] = kinds(mode);
    return position >= 0 && position < n ? list[position] : -1;
}

const char* TIPBlockDialog::section() const
{
    return mode_ == Send ? "ipbiobjsend" : mode_ == Receive ? "ipbiobjrecv" : "ipreg";
}

// The key is looked up in the mode's own section, so one key can have a different wording in each
// mode.
void TIPBlockDialog::message(const char* key) const
{
    App().ShowMsg(std::string(section()) + "." + key);
}

TIPBlockDialog::TIPBlockDialog(QWidget* owner, Mode mode) : QDialog(owner), mode_(mode)
{
    MarkControl(this, mode == Send ? "FIPBiObjSend" : mode == Receive ? "FIPBiObjRecv" : "FIPReg");
    auto* lblKind = NewControl<QLabel>(this, "lblKind", CtrlKind::Label);
    cbKind = NewControl<QComboBox>(this, mode == Send ? "cbSendBlock" : "cbRecvBlock", CtrlKind::ComboBox);

    // Builds one object row and hands its three controls back through the reference parameters.
    // The caption field is read-only; it changes through setObject, together with the tag.
    auto objectRow = [this](QWidget* parent, QFormLayout* form, const char* label, const char* edit,
                            const char* button, const char* fast, QLineEdit*& e, QPushButton*& b, QLineEdit*& f) {
        e = NewControl<QLineEdit>(parent, edit, CtrlKind::Edit);
        e->setReadOnly(true);
        b = NewControl<QPushButton>(parent, button, CtrlKind::Other);
        b->setText("...");
        FitPickedObjectField(e, b);
        f = NewControl<QLineEdit>(parent, fast, CtrlKind::Edit);
        f->setMaximumWidth(70);
        auto* row = new QHBoxLayout;
        row->addWidget(e, 1);
        row->addWidget(b);
        row->addWidget(f);
        form->addRow(NewControl<QLabel>(parent, label, CtrlKind::Label), row);
        // e and b are references to the caller's members, but the capture copies the pointers, so
        // the connection stays valid after this call.
        connect(b, &QPushButton::clicked, this, [this, e, b] { pick(e, b); });
    };

    pnFreeText = panel(this, "pnFreeText");
    {
        auto* f = new QFormLayout(pnFreeText);
        editFixText = NewControl<QLineEdit>(pnFreeText, "editFixText", CtrlKind::Edit);
        btnPath = NewControl<QPushButton>(pnFreeText, "btnPath", CtrlKind::Button);
        auto* row = new QHBoxLayout;
        row->addWidget(editFixText, 1);
        row->addWidget(btnPath);
        f->addRow(NewControl<QLabel>(pnFreeText, "lblFixText", CtrlKind::Label), row);
        cbCR = NewControl<QCheckBox>(pnFreeText, "cbCR", CtrlKind::CheckBox);
        cbLF = NewControl<QCheckBox>(pnFreeText, "cbLF", CtrlKind::CheckBox);
        auto* boxes = new QHBoxLayout;
        boxes->addWidget(cbCR);
        boxes->addWidget(cbLF);
        boxes->addStretch();
        f->addRow(boxes);
    }
    pnHex = panel(this, "pnHex");
    {
        auto* f = new QFormLayout(pnHex);
        editHexVal = NewControl<QLineEdit>(pnHex, "editHexVal", CtrlKind::Edit);
        f->addRow(NewControl<QLabel>(pnHex, "lblHexVal", CtrlKind::Label), editHexVal);
    }
    pnCharCnt = panel(this, "pnCharCnt");
    {
        auto* f = new QFormLayout(pnCharCnt);
        editCharCnt = NewControl<QLineEdit>(pnCharCnt, "editCharCnt", CtrlKind::Edit);
        f->addRow(NewControl<QLabel>(pnCharCnt, "lblCharCnt", CtrlKind::Label), editCharCnt);
    }
    pnVar = panel(this, "pnVar");
    // Only one of the two gets created: decimals in Send, a format list in the other modes. The
    // null pointer later tells LoadLine which one there is.
    editValKomma = nullptr;
    cbVarFmt = nullptr;
    {
        auto* f = new QFormLayout(pnVar);
        objectRow(pnVar, f, "lblCObj", "editCObj", "btnCObj", "editFastCObj", editCObj, btnCObj, editFastCObj);
        if (mode == Send) {
            editValKomma = NewControl<QLineEdit>(pnVar, "editValKomma", CtrlKind::Edit);
            f->addRow(NewControl<QLabel>(pnVar, "lblValKomma", CtrlKind::Label), editValKomma);
        } else {
            cbVarFmt = NewControl<QComboBox>(pnVar, "cbVarFmt", CtrlKind::ComboBox);
            f->addRow(NewControl<QLabel>(pnVar, "lblVarFmt", CtrlKind::Label), cbVarFmt);
        }
    }
    pnVarBin = panel(this, "pnVarBin");
    {
        auto* f = new QFormLayout(pnVarBin);
        objectRow(pnVarBin, f, "lblBinObj", "editBinObj", "btnBinObj", "editFastBinObj", editBinObj, btnBinObj,
                  editFastBinObj);
        cbBinFormat = NewControl<QComboBox>(pnVarBin, "cbBinFormat", CtrlKind::ComboBox);
        f->addRow(NewControl<QLabel>(pnVarBin, "lblBinFormat", CtrlKind::Label), cbBinFormat);
    }
    pnCase = panel(this, "pnCase");
    // The same for the case list: one line in Register, several lines in the other modes. caseText
    // and LoadLine test memoCase to choose.
    memoCase = nullptr;
    editCase = nullptr;
    {
        auto* f = new QFormLayout(pnCase);
        if (mode == Register) {
            editCase = NewControl<QLineEdit>(pnCase, "editCase", CtrlKind::Edit);
            f->addRow(NewControl<QLabel>(pnCase, "lblCase", CtrlKind::Label), editCase);
        } else {
            memoCase = NewControl<QPlainTextEdit>(pnCase, "memoCase", CtrlKind::Memo);
            f->addRow(NewControl<QLabel>(pnCase, "lblCase", CtrlKind::Label), memoCase);
        }
        objectRow(pnCase, f, "lblListObj", "editListObj", "btnListObj", "editFastListObj", editListObj, btnListObj,
                  editFastListObj);
    }
    pnFixLen = panel(this, "pnFixLen");
    {
        auto* f = new QFormLayout(pnFixLen);
        editFixLen = NewControl<QLineEdit>(pnFixLen, "editFixLen", CtrlKind::Edit);
        f->addRow(NewControl<QLabel>(pnFixLen, "lblFixLen", CtrlKind::Label), editFixLen);
        objectRow(pnFixLen, f, "lblFixObj", "editFixObj", "btnFixObj", "editFixFastCObj", editFixObj, btnFixObj,
                  editFixFastCObj);
    }
    // These two have no controls. They give kinds 99 and 0 a panel of their own, so cbKindChange
    // can treat all kinds alike.
    pnDummy = panel(this, "pnDummy");
    pnAny = panel(this, "pnAny");
    pnUse = panel(this, "pnUse");
    {
        auto* v = new QVBoxLayout(pnUse);
        cbUseURL = NewControl<QCheckBox>(pnUse, "cbUseURL", CtrlKind::CheckBox);
        cbUseList = NewControl<QCheckBox>(pnUse, "cbUseList", CtrlKind::CheckBox);
        cbUseNull = NewControl<QCheckBox>(pnUse, "cbUseNull", CtrlKind::CheckBox);
        v->addWidget(cbUseURL);
        v->addWidget(cbUseList);
        v->addWidget(cbUseNull);
        // A Send line ends with the first of the three flags, so BuildLine does not write the
        // other two boxes there.
        if (mode == Send) {
            cbUseList->hide();
            cbUseNull->hide();
        }
    }
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(lblKind);
    top->addWidget(cbKind, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // All panels share one place in the layout. Hidden widgets take no room, so the visible one
    // moves up below the kind.
    for (QWidget* w : {pnFreeText, pnHex, pnCharCnt, pnVar, pnVarBin, pnCase, pnFixLen, pnDummy, pnAny})
        layout->addWidget(w);
    layout->addWidget(pnUse);
    layout->addStretch();
    layout->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));

    ApplyFormTexts(this, section());

    // Depending on the mode, editValKomma or editCase is null and has to be passed over.
    for (QLineEdit* e : {editHexVal, editCharCnt, editFixLen, editValKomma, editCase})
        if (e)
            InstallKeyFilter(e);
    // textChanged also fires on setText, so values filled in by LoadLine are marked as well as
    // typed ones.
    connect(editHexVal, &QLineEdit::textChanged, this, [this] { MarkEditHex(editHexVal); });
    connect(editCharCnt, &QLineEdit::textChanged, this, [this] { MarkEditIntAtLeast(editCharCnt, 1); });
    if (editValKomma)
        connect(editValKomma, &QLineEdit::textChanged, this, [this] { MarkEditIntRange(editValKomma, 0, 9); });
    connect(cbKind, &QComboBox::currentIndexChanged, this, [this] { cbKindChange(); });
    connect(btnPath, &QPushButton::clicked, this, [this] { btnPathClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first mode is numbered 1 and the keys start at 0, hence the step back; kHelpKeys has to
    // keep the order of the modes.
    const char* help = kHelpKeys[mode - 1];
    connect(btnHelp, &QPushButton::clicked, this, [help] { App().ShowHelp(help); });

    int field = 0;
    for (auto [fast, caption, holder] : {std::tuple{editFastCObj, editCObj, btnCObj},
                                         std::tuple{editFastBinObj, editBinObj, btnBinObj},
                                         std::tuple{editFastListObj, editListObj, btnListObj},
                                         std::tuple{editFixFastCObj, editFixObj, btnFixObj}}) {
        // Only Receive offers kind 8 and its fixed-length panel. The row stands last in the list,
        // so leaving the loop skips nothing else: Receive numbers its fields 1 to 4, the others 1
        // to 3.
        if (mode != Receive && holder == btnFixObj)
            break;
        TAddressEditLink link;
        link.edit = fast;
        link.caption = caption;
        link.tagButton = holder;
        link.defaultButton = btnOk;
        link.fieldNumber = ++field;
        link.mode = 1;
        // The callback reads the id from the button's tag and runs setObject, which brings the
        // caption in line with it.
        InstallAddressEdit(link, [this, c = caption, h = holder] { setObject(c, h, WidgetTag(h)); });
    }
    for (auto [c, h] : {std::pair{editCObj, btnCObj}, {editBinObj, btnBinObj}, {editListObj, btnListObj},
                        {editFixObj, btnFixObj}})
        setObject(c, h, 0);
    cbKind->setCurrentIndex(-1);
    // Called directly, because setting the index to -1 sends no signal if nothing was selected
    // before. It hides all the panels until a kind is chosen.
    cbKindChange();
}

// Sets tag and caption together; setting only one would show one object and store another, as
// BuildLine reads the tag alone. An id of 0 or below is kept as 0, meaning no object.
void TIPBlockDialog::setObject(QLineEdit* caption, QPushButton* holder, int id)
{
    SetWidgetTag(holder, id > 0 ? id : 0);
    caption->setText(ToQ(CommObjectCaption(Project(), id)));
}

void TIPBlockDialog::pick(QLineEdit* caption, QPushButton* holder)
{
    std::vector<int> v{WidgetTag(holder), -1, -1};
    // The first value carries the current object in and the chosen one out. A cancelled picker or
    // an id of 0 leaves the old object in place.
    if (RunPicker(this, picker::kCommObject, v) && !v.empty() && v[0] > 0)
        setObject(caption, holder, v[0]);
}

void TIPBlockDialog::LoadLine(int index)
{
    // While this is set, cbKindChange leaves the objects alone; otherwise its call at the end
    // would clear those just loaded.
    loading_ = true;
    for (auto [c, h] : {std::pair{editCObj, btnCObj}, {editBinObj, btnBinObj}, {editListObj, btnListObj},
                        {editFixObj, btnFixObj}})
        setObject(c, h, 0);
    const TQz2Project& p = Project();
    // An index outside the project gives an empty line: the kind becomes -1, and the dialog opens
    // with no kind selected.
    const TQz2Line l(index >= 0 && index < p.LineCount() ? p.GetLine(index) : std::string());
    // Fields 1 to 5 have no controls. They wait in members, and BuildLine writes them back.
    type_ = l.GetStr(1);
    f2_ = l.GetIntDef(2, 0);
    f3_ = l.GetIntDef(3, 0);
    f4_ = l.GetIntDef(4, 0);
    f5_ = l.GetStr(5);
    // Field 6 is the kind, 7 its value, 8 the object, 9 to 11 the three flags and 12 the format.
    // What field 7 means depends on the kind: a count, a text, hex digits, decimals or a list.
    const int kind = l.GetIntDef(6, -1);
    const int object = l.GetIntDef(8, 0);
    auto fixed = [&] {
        std::string text;
        bool cr = false, lf = false;
        FieldToFixedText(l.GetStr(7), text, cr, lf);
        editFixText->setText(ToQ(text));
        cbCR->setChecked(cr);
        cbLF->setChecked(lf);
    };
    const int position = PositionOfKind(mode_, kind);
    // Blocked so that cbKindChange runs once, at the end, when the values are in their controls.
    cbKind->blockSignals(true);
    cbKind->setCurrentIndex(position);
    cbKind->blockSignals(false);
    switch (kind) {
    case 1: editCharCnt->setText(ToQ(l.GetStr(7))); break;
    case 2: fixed(); break;
    case 3: editHexVal->setText(ToQ(l.GetStr(7))); break;
    case 4:
        setObject(editCObj, btnCObj, object);
        // In Send, field 7 holds the decimals. The other modes store 0 there and keep the format
        // position in field 12.
        if (editValKomma)
            editValKomma->setText(ToQ(l.GetStr(7)));
        else
            cbVarFmt->setCurrentIndex(l.GetIntDef(12, 0));
        break;
    case 5:
        cbBinFormat->setCurrentIndex(l.GetIntDef(7, 0));
        setObject(editBinObj, btnBinObj, object);
        break;
    case 6: {
        // The list is stored as hex, so its line breaks and any '|' in it cannot split the project
        // line.
        const std::string text = HexToText(l.GetStr(7));
        if (memoCase)
            memoCase->setPlainText(ToQ(text));
        else
            editCase->setText(ToQ(text));
        setObject(editListObj, btnListObj, object);
        break;
    }
    case 8:
        setObject(editFixObj, btnFixObj, object);
        editFixLen->setText(ToQ(l.GetStr(7)));
        break;
    default: break;
    }
    if (position < 0 || (mode_ == Send && kind < 2))
        cbKind->setCurrentIndex(-1);
    cbUseURL->setChecked(l.GetIntDef(9, 0) == 1);
    cbUseList->setChecked(l.GetIntDef(10, 0) == 1);
    cbUseNull->setChecked(l.GetIntDef(11, 0) == 1);
    cbKindChange();
    loading_ = false;
}

// Shows the one panel of the chosen kind and hides the rest. With no kind, shown stays null and
// all of them are hidden.
void TIPBlockDialog::cbKindChange()
{
    const int kind = KindOfPosition(mode_, cbKind->currentIndex());
    QWidget* shown = nullptr;
    switch (kind) {
    case 0: shown = pnAny; break;
    case 1: shown = pnCharCnt; break;
    case 2: shown = pnFreeText; break;
    case 3: shown = pnHex; break;
    case 4: shown = pnVar; break;
    case 5: shown = pnVarBin; break;
    case 6: shown = pnCase; break;
    case 8: shown = pnFixLen; break;
    case 99: shown = pnDummy; break;
    default: break;
    }
    for (QWidget* w : {pnFreeText, pnHex, pnCharCnt, pnVar, pnVarBin, pnCase, pnFixLen, pnDummy, pnAny})
        w->setVisible(w == shown);
    // The flags show for kinds 2, 4 and 6 in Send, for 4, 6 and 8 in Receive, and for 4 and 6 in
    // Register. This concerns the display only: BuildLine writes the boxes even while they are
    // hidden.
    const bool flags = mode_ == Send ? (kind == 2 || kind == 4 || kind == 6)
                                     : (kind == 4 || kind == 6 || (mode_ == Receive && kind == 8));
    pnUse->setVisible(flags);
    // Gives a new block of kind 4 a value that passes the 0 to 9 check in btnOkClick.
    if (mode_ == Send && kind == 4 && editValKomma->text().isEmpty())
        editValKomma->setText("0");
    // When the user changes the kind, the objects of kinds 4 and 5 are dropped, so one picked
    // earlier does not turn up again unnoticed. Those of the list and the fixed length stay.
    if (!loading_) {
        setObject(editCObj, btnCObj, 0);
        setObject(editBinObj, btnBinObj, 0);
    }
}

void TIPBlockDialog::btnPathClick()
{
    auto& hex = IPLaunchers().hexCode;
    std::string code;
    // The launcher may be unset, and any result other than 0 means that no code was chosen.
    if (!hex || hex(this, code) != 0)
        return;
    const auto n = ParseInt(Trim(code));
    // The escape has two hex digits, so only 0 to 255 fits: 13 becomes \x0D and 255 becomes \xFF.
    // That is four characters and the closing zero, within the 8 bytes of buf.
    if (!n || *n < 0 || *n > 255)
        return;
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", *n);
    // Goes in at the cursor and replaces a selection, so codes can be put into the middle of a
    // text.
    editFixText->insert(ToQ(buf));
}

std::string TIPBlockDialog::caseText() const
{
    // Windows line ends inside the list, as the server reads them.
    if (!memoCase)
        return FromQ(editCase->text());
    // The editor gives plain '\n' between lines, so "a", "b" on two lines becomes "a\r\nb". A '\r'
    // already in the text is dropped, or it would stand twice before the '\n'.
    std::string t = FromQ(memoCase->toPlainText());
    std::string out;
    for (char c : t) {
        if (c == '\n')
            out += "\r\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

// Checks only the fields of the chosen kind, since the hidden panels may hold leftovers. The first
// failed check shows its message and returns, leaving the dialog open and chosen_ as it was.
void TIPBlockDialog::btnOkClick()
{
    const int kind = KindOfPosition(mode_, cbKind->currentIndex());
    const std::string fixed = FromQ(editFixText->text());
    // setObject stores 0 for no object, so a tag above 0 means that one is picked.
    auto noObject = [&](QPushButton* holder) { return WidgetTag(holder) <= 0; };
    if (mode_ == Send) {
        if (kind == 2 && !HasValidEscapes(fixed)) return message("msg_hexerr");
        if (kind == 3 && editHexVal->text().isEmpty()) return message("msg_nohex");
        if (kind == 4 && noObject(btnCObj)) return message("msg_no_cobj");
        // The decimals become part of a print format on the server.
        if (kind == 4 && !IsIntInRange(FromQ(editValKomma->text()), 0, 9)) return message("msg_no_komma");
        if (kind == 5 && noObject(btnBinObj)) return message("msg_no_cobj");
        if (kind == 6 && noObject(btnListObj)) return message("msg_no_cobj");
        // The object is checked first, so a block lacking both reports the object. Send and
        // Receive lists have different rules but share this message key.
        if (kind == 6 && !IsSendCaseList(caseText())) return message("msg_sendlist");
    } else if (mode_ == Receive) {
        if (kind == 2 && !HasValidEscapes(fixed)) return message("msg_hexerr");
        if (kind == 3 && editHexVal->text().isEmpty()) return message("msg_nohex");
        if ((kind == 4 && noObject(btnCObj)) || (kind == 5 && noObject(btnBinObj))
            || (kind == 6 && noObject(btnListObj)))
            return message("msg_no_cobj");
        if (kind == 6 && !IsRecvCaseList(caseText())) return message("msg_sendlist");
        // A fixed length below 1, or a text that is no number, is refused.
        if (kind == 8 && !IsIntAtLeast(FromQ(editFixLen->text()), 1)) return message("msg_fixlen");
    } else {
        if ((kind == 4 && noObject(btnCObj)) || (kind == 5 && noObject(btnBinObj)))
            return message("msg_no_cobj");
    }
    chosen_ = true;
    accept();
}

// Writes the fields at the positions LoadLine reads. A Send block of kind 4 with 2 decimals,
// object 57 and the first flag set ends in "4|2|57|1". A Receive block with object 57, no flags
// and format position 1 ends in "4|0|57|0|0|0|1".
std::string TIPBlockDialog::BuildLine() const
{
    TQz2Line l;
    l.AddStr(type_);
    l.AddInt(f2_);
    l.AddInt(f3_);
    l.AddInt(f4_);
    l.AddStr(f5_);
    const int kind = KindOfPosition(mode_, cbKind->currentIndex());
    // Adds fields 6 to 8 in one go, so every kind fills all three and the flags behind them keep
    // their positions.
    auto add3 = [&](const std::string& k, const std::string& v, int object) {
        l.AddStr(k);
        l.AddStr(v);
        l.AddInt(object);
    };
    // The two check boxes go into the same field as the text; LoadLine gets them back out of field
    // 7.
    const std::string fixed = FixedTextToField(FromQ(editFixText->text()), cbCR->isChecked(), cbLF->isChecked());
    // A combo box without a selection reports -1, which is stored as position 0.
    const std::string bin = std::to_string(std::max(0, cbBinFormat->currentIndex()));
    const std::string list = TextToHex(caseText());
    switch (kind) {
    case 1: add3("1", FromQ(editCharCnt->text()), 0); break;
    case 2: add3("2", fixed, 0); break;
    case 3: add3("3", FromQ(editHexVal->text()), 0); break;
    case 4: add3("4", mode_ == Send ? FromQ(editValKomma->text()) : "0", WidgetTag(btnCObj)); break;
    case 5: add3("5", bin, WidgetTag(btnBinObj)); break;
    case 6: add3("6", list, WidgetTag(btnListObj)); break;
    case 8: add3("8", FromQ(editFixLen->text()), WidgetTag(btnFixObj)); break;
    case 99: add3("99", "0", 0); break;
    // Covers kind 0 as well as no selection; both are written as kind 0 without value or object.
    default: add3("0", "0", 0); break;
    }
    l.AddInt(cbUseURL->isChecked() ? 1 : 0);
    // A Send line ends after field 9, the others have 12 fields. cbVarFmt exists only outside
    // Send, so it may be read here without a null test.
    if (mode_ != Send) {
        l.AddInt(cbUseList->isChecked() ? 1 : 0);
        l.AddInt(cbUseNull->isChecked() ? 1 : 0);
        // Only kind 4 has a format. The other kinds write 0, whatever the hidden combo box still
        // shows.
        l.AddInt(kind == 4 ? std::max(0, cbVarFmt->currentIndex()) : 0);
    }
    return l.GetText();
}

} // namespace qz
