/*
 * Edits one input or output line of a list-logic block in a modal dialog and hands the outcome
 * back as line text; nothing here writes that text into the project. The two Run functions at the
 * end drive the same sequence for both dialogs: construct, LoadLine, show modally, then BuildLine
 * when the result is positive. LoadLine keeps the type, ID and block fields aside and spreads the
 * rest over the controls and a few id members. The pick buttons change those members and the
 * captions together, the OK handlers check them, and BuildLine reads them back, so a caption is
 * never parsed.
 */
#include "editors/logic/formlogikein.h"

#include "core/app/logiccatalog.h"
#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/formlogik.h"
#include "editors/objects/objectslauncher.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

namespace {

// The gate of the block that owns a list-logic line, nullptr when missing.
const TLogikGatter* gateOfBlock(int blockId)
{
    TQz2Project& p = Project();
    // Ids of 0 or less skip the lookup and count as missing, and so does a found index of 0 or
    // less. Callers must therefore be ready for nullptr.
    const int i = blockId > 0 ? p.IDIndex.FindTypeID(20000, blockId) : -1;
    if (i <= 0)
        return nullptr;
    // Field 5 of the block's line names its gate; a negative answer from FindGate means the
    // catalogue has no such gate. The pointer returned below refers into App().Gates, so use it at
    // once and don't store it.
    const int g = App().FindGate(TQz2Line(p.GetLine(i)).GetIntDef(5, 0));
    return g < 0 ? nullptr : &App().Gates[size_t(g)];
}

std::string noSelection() { return App().GetText("word", "no_selection"); }

// Picks a communication object into id and shows its caption.
void pickObject(QWidget* owner, int& id, QLineEdit* edit)
{
    // The first slot carries the current id into the picker and the chosen one out. If the pick is
    // cancelled or yields no positive id, both id and caption stay as they were, which keeps the
    // two in step.
    std::vector<int> v = {id, -1, -1};
    if (RunPicker(owner, picker::kCommObject, v) && v[0] > 0) {
        id = v[0];
        edit->setText(ToQ(Project().GetObjectCaption(id, 11002)));
    }
}

// The fields a line dialog keeps (type, ID, block), then the chosen number.
TQz2Line keptLine(const std::string& type, const std::string& id, const std::string& block, int number)
{
    // The order of the Add calls is the line format: they become fields 1 to 4, the same positions
    // LoadLine reads. Callers append their own fields after these.
    TQz2Line l;
    l.AddStr(type);
    l.AddStr(id);
    l.AddStr(block);
    l.AddInt(number);
    return l;
}

// Cancel is wired here because it simply rejects. OK is left unconnected: each dialog attaches its
// own handler, which has to check the entries before it accepts.
QPushButton* dialogButtons(QDialog* d, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help)
{
    ok = NewControl<QPushButton>(d, "btnOK", CtrlKind::Button);
    cancel = NewControl<QPushButton>(d, "btnCancel", CtrlKind::Button);
    help = NewControl<QPushButton>(d, "btnHelp", CtrlKind::Button);
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    layout->addLayout(DialogButtonRow(help, ok, cancel));
    return ok;
}

} // namespace

TFLogikEin::TFLogikEin(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FLogikEin");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lblInput = NewControl<QLabel>(this, "lblInput", CtrlKind::Label);
    cboInput = NewControl<QComboBox>(this, "cboInput", CtrlKind::Other);
    lblType = NewControl<QLabel>(this, "lblType", CtrlKind::Label);
    cboType = NewControl<QComboBox>(this, "cboType", CtrlKind::ComboBox);
    cbNegative = NewControl<QCheckBox>(this, "cbNegative", CtrlKind::CheckBox);
    form->addRow(lblInput, cboInput);
    form->addRow(lblType, cboType);
    layout->addLayout(form);
    // Builds one row that can be hidden as a whole, with its label in front. The label goes out
    // through the reference, while the widget and its row layout are returned so that the caller
    // can append the fields that belong to this source kind.
    auto panel = [&](const char* name, QLabel*& label, const char* labelName) {
        auto* w = NewControl<QWidget>(this, name, CtrlKind::Other);
        label = NewControl<QLabel>(w, labelName, CtrlKind::Label);
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(label);
        layout->addWidget(w);
        return std::pair{w, row};
    };
    auto [value, valueRow] = panel("pnValue", lblValue, "lblValue");
    pnValue = value;
    editValue = NewControl<QLineEdit>(pnValue, "editValue", CtrlKind::Edit);
    valueRow->addWidget(editValue, 1);
    auto [cobj, cobjRow] = panel("pnCObj", lblCObj, "lblCObj");
    pnCObj = cobj;
    editCObj = NewControl<QLineEdit>(pnCObj, "editCObj", CtrlKind::Edit);
    editCObj->setReadOnly(true);
    btnCObj = NewControl<QPushButton>(pnCObj, "btnCObj", CtrlKind::Button);
    cobjRow->addWidget(editCObj, 1);
    cobjRow->addWidget(btnCObj);
    auto [out, outRow] = panel("pnOut", lblOut, "lblOut");
    pnOut = out;
    editOut = NewControl<QLineEdit>(pnOut, "editOut", CtrlKind::Edit);
    editOut->setReadOnly(true);
    editOutPin = NewControl<QLineEdit>(pnOut, "editOutPin", CtrlKind::Edit);
    editOutPin->setReadOnly(true);
    btnOut = NewControl<QPushButton>(pnOut, "btnOut", CtrlKind::Button);
    outRow->addWidget(editOut, 1);
    outRow->addWidget(editOutPin);
    outRow->addWidget(btnOut);
    // Added after the three panels so that it sits below whichever one is showing; it applies to
    // all source kinds.
    layout->addWidget(cbNegative);
    dialogButtons(this, layout, btnOK, btnCancel, btnHelp);
    ApplyFormTexts(this, "loginput");
    // These placeholders are set after the form texts are applied, so they have the last word.
    // LoadLine replaces them when the line already names an object or a block.
    editCObj->setText(ToQ(noSelection()));
    editOut->setText(ToQ(noSelection()));
    editOutPin->setText(ToQ(App().GetText("word", "output") + ": -"));
    InstallKeyFilter(editValue);
    connect(editValue, &QLineEdit::textChanged, this, [this] { MarkEditNumber(editValue); });
    // The constructor doesn't call this handler itself, so the panels are first sorted out by
    // LoadLine, which must run before the dialog is shown.
    connect(cboType, &QComboBox::currentIndexChanged, this, [this] { cboTypeChange(); });
    connect(btnCObj, &QPushButton::clicked, this, [this] { btnCObjClick(); });
    connect(btnOut, &QPushButton::clicked, this, [this] { btnOutClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("logic", "lvInput"); });
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}

// Shows the one panel that fits the source kind: 0 a fixed value, 1 a communication object, 2 an
// output of another block. Hidden panels keep their contents, so switching back and forth loses
// nothing.
void TFLogikEin::cboTypeChange()
{
    const int k = cboType->currentIndex();
    pnValue->setVisible(k == 0);
    pnCObj->setVisible(k == 1);
    pnOut->setVisible(k == 2);
}

// Redraws both read-only fields from sourceBlock_ and sourceOutput_; call it after changing
// either. Without a block the output field is blank, since an output number means nothing alone.
void TFLogikEin::showBlock()
{
    editOut->setText(ToQ(sourceBlock_ > 0 ? Project().GetObjectCaption(sourceBlock_, 20000) : noSelection()));
    editOutPin->setText(sourceBlock_ < 1 ? QString()
                                         : ToQ(App().GetText("word", "output") + ": " + std::to_string(sourceOutput_)));
}

void TFLogikEin::LoadLine(int lineIndex)
{
    // Field 4 is the input number, 5 the source kind, 6 the negation and 7 the source itself;
    // field 8 is used only by kind 2, for the output number.
    TQz2Line l(Project().GetLine(lineIndex));
    type_ = l.GetStr(1);
    id_ = l.GetStr(2);
    block_ = l.GetStr(3);
    cboInput->clear();
    if (const TLogikGatter* g = gateOfBlock(l.GetIntDef(3, 0)))
        for (size_t k = 0; k < g->Inputs.size(); ++k)
            cboInput->addItem(ToQ(std::to_string(k + 1) + " " + g->Inputs[k].Name));
    // Input numbers in the line count from 1 and combo entries from 0: a stored 3 selects index 2.
    // An absent number counts as 1, the first input.
    cboInput->setCurrentIndex(l.GetIntDef(4, 1) - 1);
    const int kind = l.GetIntDef(5, 0);
    // A kind outside 0 to 2 is displayed as 0. The branches below test the stored kind instead, so
    // field 7 of such a line is not taken over as a value.
    cboType->setCurrentIndex(kind >= 0 && kind <= 2 ? kind : 0);
    // Called directly because the combo box signals only a real change of index; if the wanted
    // kind was already selected, the panels would not be updated.
    cboTypeChange();
    cbNegative->setChecked(l.GetStr(6) == "1");
    if (kind == 0) {
        editValue->setText(ToQ(l.GetStr(7)));
    } else if (kind == 1) {
        objectId_ = l.GetIntDef(7, 0);
        editCObj->setText(ToQ(objectId_ > 0 ? Project().GetObjectCaption(objectId_, 11002) : noSelection()));
    } else if (kind == 2) {
        sourceBlock_ = l.GetIntDef(7, 0);
        sourceOutput_ = l.GetIntDef(8, 0);
        showBlock();
    }
}

void TFLogikEin::btnCObjClick() { pickObject(this, objectId_, editCObj); }

void TFLogikEin::btnOutClick()
{
    // The link receives copies, as it may alter its arguments even when it reports a cancel. The
    // test for an empty link comes first because calling an empty std::function throws.
    int block = sourceBlock_, output = sourceOutput_;
    if (ListLogicLinks().pickBlockOutput && ListLogicLinks().pickBlockOutput(this, block, output)) {
        sourceBlock_ = block;
        sourceOutput_ = output;
        showBlock();
    }
}

void TFLogikEin::btnOKClick()
{
    // Only the source kind now selected is checked; leftovers in the hidden panels don't block OK.
    // Each failed check shows its message and returns with the dialog still open, so the user can
    // correct the entry.
    const int k = cboType->currentIndex();
    const std::string value = FromQ(editValue->text());
    if (k == 0 && (value.empty() || !IsNumber(value))) {
        App().ShowMsg("loginput.err_fix");
        return;
    }
    if (k == 1 && objectId_ <= 0) {
        App().ShowMsg("loginput.err_cobj");
        return;
    }
    if (k == 2 && sourceBlock_ <= 0) {
        App().ShowMsg("loginput.err_out");
        return;
    }
    // Reached only when the check for the chosen kind has passed, so BuildLine after an accepted
    // dialog finds a usable source.
    ok_ = true;
    accept();
}

std::string TFLogikEin::BuildLine() const
{
    // Mirrors LoadLine, adding 1 to return to numbers that count from 1. For example, input 2 fed
    // by output 3 of block 12 gives 2 in field 4, kind 2 in field 5, 12 in field 7 and 3 in field
    // 8. Only the chosen kind's source is written, so kinds 0 and 1 end at field 7.
    TQz2Line l = keptLine(type_, id_, block_, cboInput->currentIndex() + 1);
    const int k = cboType->currentIndex();
    l.AddInt(k);
    l.AddBool(cbNegative->isChecked());
    if (k == 0) {
        l.AddStr(FromQ(editValue->text()));
    } else if (k == 1) {
        l.AddInt(objectId_);
    } else {
        l.AddInt(sourceBlock_);
        l.AddInt(sourceOutput_);
    }
    return l.GetText();
}

TFLogikAus::TFLogikAus(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FLogikAus");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lblOutput = NewControl<QLabel>(this, "lblOutput", CtrlKind::Label);
    cboOutput = NewControl<QComboBox>(this, "cboOutput", CtrlKind::Other);
    lblCObj = NewControl<QLabel>(this, "lblCObj", CtrlKind::Label);
    editCObj = NewControl<QLineEdit>(this, "editCObj", CtrlKind::Edit);
    editCObj->setReadOnly(true);
    btnCObj = NewControl<QPushButton>(this, "btnCObj", CtrlKind::Button);
    auto* row = new QHBoxLayout;
    row->addWidget(editCObj, 1);
    row->addWidget(btnCObj);
    form->addRow(lblOutput, cboOutput);
    form->addRow(lblCObj, row);
    layout->addLayout(form);
    dialogButtons(this, layout, btnOK, btnCancel, btnHelp);
    ApplyFormTexts(this, "logoutput");
    connect(btnCObj, &QPushButton::clicked, this, [this] { btnCObjClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("logic"); });
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}

void TFLogikAus::LoadLine(int lineIndex)
{
    // An output line is shorter than an input line: after the three kept fields come the output
    // number in field 4 and the communication object in field 5.
    TQz2Line l(Project().GetLine(lineIndex));
    type_ = l.GetStr(1);
    id_ = l.GetStr(2);
    block_ = l.GetStr(3);
    cboOutput->clear();
    const TLogikGatter* g = gateOfBlock(l.GetIntDef(3, 0));
    // Entries are offered only when the gate exists and has named outputs; both conditions are
    // needed before its Outputs are listed.
    if (g && g->NamedOutputCount > 0)
        for (size_t k = 0; k < g->Outputs.size(); ++k)
            cboOutput->addItem(ToQ(std::to_string(k + 1) + " " + g->Outputs[k].Name));
    cboOutput->setCurrentIndex(l.GetIntDef(4, 1) - 1);
    objectId_ = l.GetIntDef(5, 0);
    editCObj->setText(ToQ(objectId_ > 0 ? Project().GetObjectCaption(objectId_, 11002) : noSelection()));
}

void TFLogikAus::btnCObjClick() { pickObject(this, objectId_, editCObj); }

void TFLogikAus::btnOKClick()
{
    // The target object is the one entry checked here; an output line without an object is refused
    // and the dialog stays open.
    if (objectId_ <= 0) {
        App().ShowMsg("err.no_cobj");
        return;
    }
    ok_ = true;
    accept();
}

std::string TFLogikAus::BuildLine() const
{
    TQz2Line l = keptLine(type_, id_, block_, cboOutput->currentIndex() + 1);
    l.AddInt(objectId_);
    return l.GetText();
}

std::string RunListLogicInputDialog(QWidget* owner, int lineIndex)
{
    TFLogikEin d(owner);
    d.LoadLine(lineIndex);
    // LoadLine has to come before this call, and BuildLine after it while the dialog still exists,
    // because it reads the controls directly.
    CurrentUi().ShowModal(d);
    return d.Result() ? d.BuildLine() : std::string();
}

std::string RunListLogicOutputDialog(QWidget* owner, int lineIndex)
{
    TFLogikAus d(owner);
    d.LoadLine(lineIndex);
    CurrentUi().ShowModal(d);
    return d.Result() ? d.BuildLine() : std::string();
}

} // namespace qz
