// The SMS, PIN access and dial-in pages of the project settings window.
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "shell/settings/formproject.h"
#include "shell/settings/settingsedits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace qz {


// --- SMS --------------------------------------------------------------------------

QGroupBox* TFProject::buildSmsPage()
{
    // Builds the page in a fixed order: controls first, then the texts, then the tab count, and
    // the handlers last. Changes that the texts or the loops below make to the tabs therefore
    // happen before ShowSmsSlot is connected, and no half-built page is read or saved.
    gbSMS = NewControl<QGroupBox>(pnPages, "gbSMS", CtrlKind::GroupBox);
    // Registers the page under the number of the line type it edits. SaveSmsSettings writes the
    // slot lines with the same 10024.
    pages[10024] = gbSMS;
    auto* v = new QVBoxLayout(gbSMS);
    cbUseSMS = NewControl<QCheckBox>(gbSMS, "cbUseSMS", CtrlKind::CheckBox);
    v->addWidget(cbUseSMS);
    auto* g = new QGridLayout;
    editSmsMSN = NewSettingsEdit(gbSMS, "editSmsMSN");
    lblSmsMSN = NewControl<QLabel>(gbSMS, "lblSmsMSN", CtrlKind::Label);
    AddGridRow(g, lblSmsMSN, editSmsMSN);
    v->addLayout(g);
    lblSmsCaption = NewControl<QLabel>(gbSMS, "lblSmsCaption", CtrlKind::Label);
    v->addWidget(lblSmsCaption);
    // One tab bar serves one set of fields: switching tabs changes no page, it makes ShowSmsSlot
    // refill the same three fields from smsSlots_.
    tabSMS = NewControl<QTabBar>(gbSMS, "tabSMS", CtrlKind::TabControl);
    for (int i = 0; i < kSmsSlots; ++i)
        tabSMS->addTab(QString::number(i + 1));
    v->addWidget(tabSMS);
    auto* s = new QGridLayout;
    lblSmsCenter = NewControl<QLabel>(gbSMS, "lblSmsCenter", CtrlKind::Label);
    lblSmsProt = NewControl<QLabel>(gbSMS, "lblSmsProt", CtrlKind::Label);
    lblSmsNum = NewControl<QLabel>(gbSMS, "lblSmsNum", CtrlKind::Label);
    editSmsCenter = NewSettingsEdit(gbSMS, "editSmsCenter");
    cbSmsProt = NewControl<QComboBox>(gbSMS, "cbSmsProt", CtrlKind::ComboBox);
    editSmsNum = NewSettingsEdit(gbSMS, "editSmsNum");
    AddGridRow(s, lblSmsCenter, editSmsCenter);
    AddGridRow(s, lblSmsProt, cbSmsProt);
    AddGridRow(s, lblSmsNum, editSmsNum);
    v->addLayout(s);
    v->addStretch();
    ApplyFormTexts(gbSMS, "project");
    // The window keeps exactly four slots, whatever the texts offer.
    while (tabSMS->count() < kSmsSlots)
        tabSMS->addTab(QString::number(tabSMS->count() + 1));
    // Surplus tabs go from the end, so the tabs that stay keep their indexes, which are also the
    // indexes into smsSlots_.
    while (tabSMS->count() > kSmsSlots)
        tabSMS->removeTab(tabSMS->count() - 1);

    onCheck(cbUseSMS, [this] { cbUseSMSClick(); });
    // The signal fires after the bar has switched, so tabSMS->currentIndex() already names the new
    // slot while the fields still show the old one until ShowSmsSlot has filled them.
    connect(tabSMS, &QTabBar::currentChanged, this, [this](int tab) { ShowSmsSlot(tab); });
    // These two fields get no marking while typing, hence the null first handler. The number field
    // below is also checked for digits.
    for (QLineEdit* e : {editSmsMSN, editSmsCenter})
        onEdit(e, nullptr, [this] { SaveSmsSettings(); });
    onEdit(editSmsNum, [this] { MarkEditDigits(editSmsNum); }, [this] { SaveSmsSettings(); });
    // A combo box emits this signal for changes made by code too, so the loading_ test keeps a
    // load from writing the settings back.
    connect(cbSmsProt, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            SaveSmsSettings();
    });
    return gbSMS;
}

// Takes over the SMS switch into the project, but refuses to turn it off while the project still
// uses SMS. After a refusal the method runs on with the box ticked again, so SmsFlag is written as
// true and the controls stay enabled.
void TFProject::cbUseSMSClick()
{
    if (loading_)
        return;
    if (!cbUseSMS->isChecked() && Project().UsesSms()) {
        // Blocked so that putting the tick back emits no signal from the box and cannot start this
        // handler a second time.
        QSignalBlocker block(cbUseSMS);
        cbUseSMS->setChecked(true);
        App().ShowMsg("msg.use_sms");
    }
    Project().SmsFlag = cbUseSMS->isChecked();
    UpdateSmsControls();
    // The switch itself is reported under 10001, while the slot lines are reported under 10024 and
    // the 10025 line under its own number.
    MarkSettingsChanged(10001);
}

// Enables or disables the SMS controls from the state of the box alone. The wait and success
// controls are not created in buildSmsPage, yet they are dereferenced here, so the page that owns
// them must be built before the first call.
void TFProject::UpdateSmsControls()
{
    const bool on = cbUseSMS->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblSmsWait, editSmsWait1, editSmsWait2, editSmsWait3,
                                                      lblSmsSuccess, editSmsSuccess, tabSMS, lblSmsMSN, editSmsMSN,
                                                      lblSmsCaption, lblSmsCenter, lblSmsProt, lblSmsNum,
                                                      editSmsCenter, cbSmsProt, editSmsNum})
        w->setEnabled(on);
}

// Copies one slot from smsSlots_ into the fields. It serves both the tab signal and direct calls
// with a slot number, and it ignores values outside the slots, such as the -1 a tab bar reports
// when it has no current tab.
void TFProject::ShowSmsSlot(int tab)
{
    if (tab < 0 || tab >= kSmsSlots)
        return;
    // On a direct call the bar may still stand on another tab. It is moved with signals blocked,
    // otherwise currentChanged would call this method again from inside itself.
    if (tabSMS->currentIndex() != tab) {
        QSignalBlocker block(tabSMS);
        tabSMS->setCurrentIndex(tab);
    }
    const SmsSlot& slot = smsSlots_[size_t(tab)];
    // Without this block the change of protocol would run SaveSmsSettings halfway through. Going
    // from tab 0 to tab 1, the centre would be new but the number still that of slot 0, and it
    // would be stored in slot 1.
    QSignalBlocker block(cbSmsProt);
    editSmsCenter->setText(ToQ(slot.center));
    // A stored protocol must be an index into the combo box. With three entries 0 to 2 are
    // selected as they are, while 3 or -1 leaves the box without a selection.
    cbSmsProt->setCurrentIndex(slot.protocol >= 0 && slot.protocol < cbSmsProt->count() ? slot.protocol : -1);
    editSmsNum->setText(ToQ(slot.number));
    // The text was replaced by code, so the digit marking is worked out again for the new slot.
    MarkEditDigits(editSmsNum);
}

// Stores the page in three steps: the 10025 line built from its bound controls, then the visible
// fields into their slot, then every slot into its project line. The fields must belong to the
// current tab when this runs, because the tab index alone decides which slot receives them.
void TFProject::SaveSmsSettings()
{
    storeObjectLine(10025, buildBound(10025, 7));
    MarkSettingsChanged(10025);
    const int tab = tabSMS->currentIndex();
    // Without a current tab the index is -1. The fields are then left out, and the slots are
    // written as they stand in memory.
    if (tab >= 0 && tab < kSmsSlots) {
        SmsSlot& s = smsSlots_[size_t(tab)];
        s.center = FromQ(editSmsCenter->text());
        s.protocol = cbSmsProt->currentIndex();
        s.number = FromQ(editSmsNum->text());
    }
    // The other slots are written along with the visible one, so after the first save each slot
    // has a line of its own.
    for (int n = 0; n < kSmsSlots; ++n) {
        SmsSlot& s = smsSlots_[size_t(n)];
        // A usable index lies between 1 and LineCount() - 1. In a project with 50 lines, an index
        // of 0 or 50 leads to a new line, while 49 is overwritten.
        TQz2Line l;
        l.AddInt(10024);
        // Slots count from 0 in memory and from 1 in the line, so the first tab is stored as 1.
        l.AddInt(n + 1);
        l.AddStr(s.center);
        l.AddInt(s.protocol);
        l.AddStr(s.number);
        // A missing slot line is appended once and kept from then on.
        if (s.index <= 0 || s.index >= Project().LineCount())
            s.index = Project().AddLine(l.GetText(), true);
        else
            Project().SetLine(s.index, l.GetText());
    }
    MarkSettingsChanged(10024);
}

// --- PIN access ---------------------------------------------------------------------

QGroupBox* TFProject::buildPinPage()
{
    gbPin = NewControl<QGroupBox>(pnPages, "gbPin", CtrlKind::GroupBox);
    pages[10009] = gbPin;
    auto* g = new QGridLayout(gbPin);
    editPinMsn = NewSettingsEdit(gbPin, "editPinMsn");
    editPinTime1 = NewSettingsEdit(gbPin, "editPinTime1");
    editPinTime2 = NewSettingsEdit(gbPin, "editPinTime2");
    cbPinRequest = NewControl<QCheckBox>(gbPin, "cbPinRequest", CtrlKind::CheckBox);
    // Kept as a member, unlike the labels created inline below, because UpdateNetDependentControls
    // greys it out together with its box.
    lblPinRequest = NewControl<QLabel>(gbPin, "lblPinRequest", CtrlKind::Label);
    lblPinTime2 = NewControl<QLabel>(gbPin, "lblPinTime2", CtrlKind::Label);
    // Filled from the folders below pin\, not from the texts.
    cbPinLang = NewControl<QComboBox>(gbPin, "cbPinLang", CtrlKind::Other);
    AddGridRow(g, NewControl<QLabel>(gbPin, "lblPinMsn", CtrlKind::Label), editPinMsn);
    AddGridRow(g, NewControl<QLabel>(gbPin, "lblPinTime1", CtrlKind::Label), editPinTime1);
    AddGridRow(g, lblPinRequest, cbPinRequest);
    AddGridRow(g, lblPinTime2, editPinTime2);
    AddGridRow(g, NewControl<QLabel>(gbPin, "lblPinLang", CtrlKind::Label), cbPinLang);
    // rowCount() is the first row after the fields. Giving it the stretch makes it take the spare
    // height and keeps the rows together at the top.
    g->setRowStretch(g->rowCount(), 1);
    ApplyFormTexts(gbPin, "project");

    commonEdit(editPinMsn, [this] { MarkEditDigits(editPinMsn); });
    // The pointer is captured by value because the loop variable is gone by the time the handler
    // runs. A time of 0 is accepted, negative values are marked.
    for (QLineEdit* e : {editPinTime1, editPinTime2})
        commonEdit(e, [e] { MarkEditIntAtLeast(e, 0); });
    onCheck(cbPinRequest, [this] { cbPinRequestClick(); });
    connect(cbPinLang, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            SaveCommonSettings();
    });
    return gbPin;
}

// Loads the whole PIN page, not just the languages: it refills the list, loads the bound fields
// and then selects the stored language. loading_ should be set during the call, because
// cbPinRequestClick would otherwise save before the language has been selected.
void TFProject::loadPinLanguages()
{
    // Clearing the list and adding the first item both change the current index. The block, which
    // holds to the end of the method, keeps these steps from reaching the save handler.
    QSignalBlocker block(cbPinLang);
    cbPinLang->clear();
    for (const std::string& name : ListFolder(ProgramFolder() + "pin", false, true))
        cbPinLang->addItem(ToQ(name));
    const std::string text = Project().GetSettingsLine(10009);
    loadBound(10009, text);
    // Called directly, so that the second time field matches the loaded box even when loading did
    // not change its state.
    cbPinRequestClick();
    loadedPinLanguage_ = TQz2Line(text).GetStr(7);
    int found = -1;
    // The comparison is exact, including upper and lower case, and stops at the first match.
    for (int i = 0; i < cbPinLang->count(); ++i)
        if (FromQ(cbPinLang->itemText(i)) == loadedPinLanguage_) {
            found = i;
            break;
        }
    // A language whose folder is gone stays as an extra item, so that
    // storing other fields does not wipe the project's choice.
    if (found < 0 && !loadedPinLanguage_.empty()) {
        cbPinLang->addItem(ToQ(loadedPinLanguage_));
        found = cbPinLang->count() - 1;
    }
    // An empty stored language leaves found at -1. Setting it clears the selection that the combo
    // box made by itself when its first item was added.
    cbPinLang->setCurrentIndex(found);
}

// Saves the box unless a load is running, then decides whether the second time field can be used.
// UpdateNetDependentControls calls it as well, since the answer also depends on the project.
void TFProject::cbPinRequestClick()
{
    if (!loading_)
        SaveCommonSettings();
    // Both conditions are needed: a box that is still ticked does not enable the field when the
    // project does not allow a PIN request.
    const bool on = cbPinRequest->isChecked() && Project().AllowsPinRequest();
    lblPinTime2->setEnabled(on);
    editPinTime2->setEnabled(on);
}

// --- Dial-in ----------------------------------------------------------------------------

QGroupBox* TFProject::buildDialInPage()
{
    gbDialIn = NewControl<QGroupBox>(pnPages, "gbDialIn", CtrlKind::GroupBox);
    pages[10008] = gbDialIn;
    auto* v = new QVBoxLayout(gbDialIn);
    cbUseDialIn = NewControl<QCheckBox>(gbDialIn, "cbUseDialIn", CtrlKind::CheckBox);
    cbDialInUserIntern = NewControl<QCheckBox>(gbDialIn, "cbDialInUserIntern", CtrlKind::CheckBox);
    v->addWidget(cbUseDialIn);
    v->addWidget(cbDialInUserIntern);
    auto* g = new QGridLayout;
    editDialInMSN = NewSettingsEdit(gbDialIn, "editDialInMSN");
    editDialInQzIP = NewIpEdit(gbDialIn, "editDialInQzIP");
    editDialInIP1 = NewIpEdit(gbDialIn, "editDialInIP1");
    editDialInIP2 = NewIpEdit(gbDialIn, "editDialInIP2");
    editDialInUser = NewSettingsEdit(gbDialIn, "editDialInUser");
    editDialInPw = NewPasswordEdit(gbDialIn, "editDialInPw");
    // The labels and the edits below are parallel arrays: entry i of one belongs to entry i of the
    // other, so a new field needs an entry in both and a higher loop limit.
    QLabel* labels[] = {NewControl<QLabel>(gbDialIn, "lblDialInMSN", CtrlKind::Label),
                        NewControl<QLabel>(gbDialIn, "lblDialInQzIP", CtrlKind::Label),
                        NewControl<QLabel>(gbDialIn, "lblDialInIP1", CtrlKind::Label),
                        NewControl<QLabel>(gbDialIn, "lblDialInIP2", CtrlKind::Label),
                        NewControl<QLabel>(gbDialIn, "lblDialInUser", CtrlKind::Label),
                        NewControl<QLabel>(gbDialIn, "lblDialInPw", CtrlKind::Label)};
    QLineEdit* edits[] = {editDialInMSN, editDialInQzIP, editDialInIP1, editDialInIP2, editDialInUser, editDialInPw};
    for (int i = 0; i < 6; ++i) {
        AddGridRow(g, labels[i], edits[i]);
        // Label and edit are collected so that UpdateDialInControls can switch them as one group,
        // twelve widgets for the six rows.
        dialInFields.push_back(labels[i]);
        dialInFields.push_back(edits[i]);
    }
    v->addLayout(g);
    cbDialInNo = NewControl<QCheckBox>(gbDialIn, "cbDialInNo", CtrlKind::CheckBox);
    v->addWidget(cbDialInNo);
    lbDialInNo = NewControl<QListWidget>(gbDialIn, "lbDialInNo", CtrlKind::Other);
    v->addWidget(lbDialInNo);
    auto* buttons = new QHBoxLayout;
    btnAddNo = NewControl<QPushButton>(gbDialIn, "btnAddNo", CtrlKind::Button);
    btnEditNo = NewControl<QPushButton>(gbDialIn, "btnEditNo", CtrlKind::Button);
    btnDelNo = NewControl<QPushButton>(gbDialIn, "btnDelNo", CtrlKind::Button);
    buttons->addWidget(btnAddNo);
    buttons->addWidget(btnEditNo);
    buttons->addWidget(btnDelNo);
    buttons->addStretch();
    v->addLayout(buttons);
    ApplyFormTexts(gbDialIn, "project");

    // Other controls depend on these two boxes, so after saving the enabled states are worked out
    // again. The box for internal users below controls nothing else and is just saved.
    for (QCheckBox* b : {cbUseDialIn, cbDialInNo})
        onCheck(b, [this] {
            if (loading_)
                return;
            SaveCommonSettings();
            UpdateDialInControls();
        });
    onCheck(cbDialInUserIntern, [this] {
        if (!loading_)
            SaveCommonSettings();
    });
    commonEdit(editDialInMSN, [this] { MarkEditDigits(editDialInMSN); });
    for (QLineEdit* e : {editDialInQzIP, editDialInIP1, editDialInIP2})
        commonEdit(e, [e] { MarkEditIPAddress(e); });
    for (QLineEdit* e : {editDialInUser, editDialInPw})
        commonEdit(e, nullptr);
    connect(btnAddNo, &QPushButton::clicked, this, [this] { btnAddNoClick(); });
    connect(btnEditNo, &QPushButton::clicked, this, [this] { btnEditNoClick(); });
    connect(lbDialInNo, &QListWidget::itemDoubleClicked, this, [this] { btnEditNoClick(); });
    connect(btnDelNo, &QPushButton::clicked, this, [this] { btnDelNoClick(); });
    // Needs no loading_ test, because it updates enabled states and stores nothing.
    connect(lbDialInNo, &QListWidget::currentRowChanged, this, [this] { UpdateDialInControls(); });
    return gbDialIn;
}

void TFProject::loadDialInPage()
{
    const std::string text = Project().GetSettingsLine(10008);
    loadBound(10008, text);
    lbDialInNo->clear();
    const std::string numbers = TQz2Line(text).GetStr(12);
    if (!numbers.empty())
        for (const std::string& n : SplitTokens(numbers, ':'))
            lbDialInNo->addItem(ToQ(n));
    // Comes last because it reads the loaded boxes, the row count and the current row. Until a row
    // becomes current, Edit and Delete stay disabled.
    UpdateDialInControls();
}

// Works out the enabled states in three stages, each including the one before: dial-in in use,
// number list in use, row selected. With both boxes ticked and two rows but none selected, Add is
// enabled while Edit and Delete are not.
void TFProject::UpdateDialInControls()
{
    const bool on = cbUseDialIn->isChecked();
    for (QWidget* w : dialInFields)
        w->setEnabled(on);
    cbDialInUserIntern->setEnabled(on);
    cbDialInNo->setEnabled(on);
    const bool list = on && cbDialInNo->isChecked();
    lbDialInNo->setEnabled(list);
    btnAddNo->setEnabled(list);
    const bool sel = list && lbDialInNo->count() > 0 && lbDialInNo->currentRow() >= 0;
    btnDelNo->setEnabled(sel);
    btnEditNo->setEnabled(sel);
}

// Asks for a number and puts it into the list: a negative position appends, any other replaces
// that row. An answer that is no number pattern is asked for again, while a duplicate ends the
// method without a change.
void TFProject::EditDialInNumber(const std::string& def, int position)
{
    std::string current = def;
    for (;;) {
        const std::string answer = App().AskText("project.msg_tel_title", "project.msg_tel_msg", current);
        // Empty or unchanged text ends the dialog without a change. After a rejected answer
        // current holds that text, so confirming it once more ends here too.
        if (answer.empty() || answer == current)
            return;
        if (!IsNumberPattern(answer)) {
            App().ShowMsg("project.msg_tel_error");
            // The next question starts with the rejected text, so it can be corrected instead of
            // typed again.
            current = answer;
            continue;
        }
        // Adding and replacing refuse a number the list already has.
        for (int i = 0; i < lbDialInNo->count(); ++i)
            if (i != position && FromQ(lbDialInNo->item(i)->text()) == answer) {
                App().ShowMsg("project.msg_tel_exist");
                return;
            }
        // With -1 the duplicate test above has compared every row, as no row has that index.
        // Appending saves here; replacing leaves the save to btnEditNoClick.
        if (position < 0) {
            lbDialInNo->addItem(ToQ(answer));
            SaveCommonSettings();
            UpdateDialInControls();
        } else if (position < lbDialInNo->count()) {
            lbDialInNo->item(position)->setText(ToQ(answer));
        }
        return;
    }
}

void TFProject::btnAddNoClick()
{
    EditDialInNumber("", -1);
}

// Edits the current row in place, from the button or by double click. EditDialInNumber does not
// save a replacement, so the save follows here.
void TFProject::btnEditNoClick()
{
    const int row = lbDialInNo->currentRow();
    if (row < 0)
        return;
    EditDialInNumber(FromQ(lbDialInNo->item(row)->text()), row);
    SaveCommonSettings();
}

void TFProject::btnDelNoClick()
{
    const int row = lbDialInNo->currentRow();
    if (row < 0)
        return;
    // takeItem removes the row from the list and hands its ownership to the caller, so it has to
    // be deleted here.
    delete lbDialInNo->takeItem(row);
    // Selects the row that moved into the gap. Of three rows, deleting row 1 selects the former
    // row 2; deleting row 2 leaves no row with that index, so nothing is selected.
    lbDialInNo->setCurrentRow(row < lbDialInNo->count() ? row : -1);
    SaveCommonSettings();
    UpdateDialInControls();
}

} // namespace qz
