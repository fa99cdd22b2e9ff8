/*
 * Edits one command line of the project in a dialog. LoadLineText splits the stored text into
 * controls, the user picks objects or types values, CheckInput names the first problem, and
 * BuildLine writes the fields back in the order they were read. Chosen object ids live as widget
 * tags on a holder, usually the "..." button, while a read-only edit beside it shows the caption.
 * The line's owner type decides which extra fields stand before the command data, and the command
 * type decides which panel shows. While loading_ is set, the change handlers adjust visibility and
 * enabling but leave ids and values alone.
 */
#include "editors/objects/formbefehle.h"
#include "forms/pickers.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/objects/objectslauncher.h"
#include "editors/objects/objectsmodel.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

// Source and output line types of the e-mail and FTP kinds.
constexpr int kMailSource[8] = {16200, 16300, 16400, 15000, 16531, 16521, 16511, 16601};
// Indexed by mail kind, in parallel with kMailSource. Kinds 4 to 7 have the same type in both
// tables because one id serves there as source and output.
constexpr int kMailOutput[8] = {16202, 16302, 16402, 15001, 16531, 16521, 16511, 16601};
// The FTP kinds run in another order than the mail kinds: 0 and 5 to 7 have a separate output, 1
// to 4 use one id for both. The order has to match the entries of cboFtpSrc and the picker table
// in pickFtpSource.
constexpr int kFtpSource[8] = {15000, 16533, 16523, 16513, 16603, 16200, 16300, 16400};
constexpr int kFtpOutput[8] = {15002, 16533, 16523, 16513, 16603, 16203, 16304, 16404};
// Alarm types by index of cbAlarmTyp. kAlarmGroup below gives the recipient group type for the
// same index.
constexpr int kAlarm[3] = {24000, 24100, 24200};
constexpr int kAlarmGroup[3] = {23000, 23100, 23200};

// The first four mail kinds have an output chosen separately from the source. For the others the
// output field is hidden and its id is written into both places of the line.
bool mailHasOutput(int kind) { return kind >= 0 && kind <= 3; }
bool ftpHasOutput(int kind) { return kind == 0 || (kind >= 5 && kind <= 7); }
// Maps a missing or foreign index to kind 0, so the result can index a table of n entries:
// clampKind(-1, 8) and clampKind(8, 8) both give 0, clampKind(7, 8) stays 7.
int clampKind(int k, int n) { return k < 0 || k >= n ? 0 : k; }

// Read-only, since the text is just the caption of the id held in a tag. Typing into it could not
// change the stored id.
QLineEdit* captionEdit(QWidget* parent, const char* name)
{
    auto* e = NewControl<QLineEdit>(parent, name, CtrlKind::Edit);
    e->setReadOnly(true);
    return e;
}

// autoDefault is switched off because a focused auto-default button in a QDialog takes the Enter
// key, which here belongs to btnOk.
QPushButton* dotsButton(QWidget* parent, const char* name)
{
    auto* b = NewControl<QPushButton>(parent, name, CtrlKind::Other);
    b->setText("...");
    b->setFixedWidth(28);
    b->setAutoDefault(false);
    return b;
}

QWidget* panel(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    MarkControl(w, name, CtrlKind::Other);
    return w;
}

// The layout is made without a parent and gets one when the caller adds it to a form row. The
// widgets already have their panel as parent, so the layout only arranges them.
QHBoxLayout* hbox(std::initializer_list<QWidget*> ws)
{
    auto* h = new QHBoxLayout;
    for (QWidget* w : ws)
        h->addWidget(w);
    return h;
}

// The id stored on a holder widget. Values of 0 or less mean that nothing is chosen, which is how
// CheckInput tests it.
int idOf(const QObject* holder) { return WidgetTag(holder); }

} // namespace

// Builds all panels, then fills in the texts, then connects the signals, and resets the fields
// last. The order matters: the texts need the finished controls, and filling the lists before the
// connects keeps the change handlers from running on half-built state.
TFBefehle::TFBefehle(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FBefehle");
    auto label = [this](QWidget* parent, const char* name) {
        return NewControl<QLabel>(parent ? parent : this, name, CtrlKind::Label);
    };

    cbTyp = NewControl<QComboBox>(this, "cbTyp", CtrlKind::ComboBox);
    pcPanels = new QStackedWidget(this);
    MarkControl(pcPanels, "pcPanels", CtrlKind::Other);

    // Owner panels.
    pnSeq = panel(this, "pnSeq");
    editHour = NewControl<QLineEdit>(pnSeq, "editHour", CtrlKind::Edit);
    editMin = NewControl<QLineEdit>(pnSeq, "editMin", CtrlKind::Edit);
    editSec = NewControl<QLineEdit>(pnSeq, "editSec", CtrlKind::Edit);
    cbRandom = NewControl<QCheckBox>(pnSeq, "cbRandom", CtrlKind::CheckBox);
    editRandom = NewControl<QLineEdit>(pnSeq, "editRandom", CtrlKind::Edit);
    {
        auto* l = new QHBoxLayout(pnSeq);
        l->addWidget(label(pnSeq, "lblSeqTime"));
        // The casts give the braced list a single element type. Without them the loop could not
        // deduce one from line edits and a check box.
        for (QWidget* w : {static_cast<QWidget*>(editHour), static_cast<QWidget*>(editMin),
                           static_cast<QWidget*>(editSec), static_cast<QWidget*>(cbRandom),
                           static_cast<QWidget*>(editRandom)})
            l->addWidget(w);
    }
    pnLogInput = panel(this, "pnLogInput");
    cboLogInput = NewControl<QComboBox>(pnLogInput, "cboLogInput", CtrlKind::Other);
    (new QHBoxLayout(pnLogInput))->addWidget(label(pnLogInput, "lblLogInput")), pnLogInput->layout()->addWidget(cboLogInput);
    pnAgfeo = panel(this, "pnAgfeo");
    editAgfeoNum = NewControl<QLineEdit>(pnAgfeo, "editAgfeoNum", CtrlKind::Edit);
    (new QHBoxLayout(pnAgfeo))->addWidget(label(pnAgfeo, "lblAgfeoNum")), pnAgfeo->layout()->addWidget(editAgfeoNum);

    // Command panels.
    auto form = [](QWidget* p) { return new QFormLayout(p); };

    pnSchalten = panel(pcPanels, "pnSchalten");
    editCObj = captionEdit(pnSchalten, "editCObj");
    btnCObj = dotsButton(pnSchalten, "btnCObj");
    editFastCObj = NewControl<QLineEdit>(pnSchalten, "editFastCObj", CtrlKind::Edit);
    cbCmdTyp = NewControl<QComboBox>(pnSchalten, "cbCmdTyp", CtrlKind::ComboBox);
    editConst = NewControl<QLineEdit>(pnSchalten, "editConst", CtrlKind::Edit);
    editCObj2 = captionEdit(pnSchalten, "editCObj2");
    btnCObj2 = dotsButton(pnSchalten, "btnCObj2");
    editFastCobj2 = NewControl<QLineEdit>(pnSchalten, "editFastCobj2", CtrlKind::Edit);
    {
        auto* f = form(pnSchalten);
        f->addRow(label(pnSchalten, "lblCObj"), hbox({editCObj, btnCObj, editFastCObj}));
        f->addRow(label(pnSchalten, "lblCmdTyp"), cbCmdTyp);
        f->addRow(label(pnSchalten, "lblConst"), editConst);
        f->addRow(label(pnSchalten, "lblCObj2"), hbox({editCObj2, btnCObj2, editFastCobj2}));
    }

    pnArchivMail = panel(pcPanels, "pnArchivMail");
    cbMailTyp = NewControl<QComboBox>(pnArchivMail, "cbMailTyp", CtrlKind::ComboBox);
    editMailSrc = captionEdit(pnArchivMail, "editMailSrc");
    btnMailSrc = dotsButton(pnArchivMail, "btnMailSrc");
    editMailOut = captionEdit(pnArchivMail, "editMailOut");
    lblMailOut = label(pnArchivMail, "lblMailOut");
    editMailGrp = captionEdit(pnArchivMail, "editMailGrp");
    btnMailGrp = dotsButton(pnArchivMail, "btnMailGrp");
    {
        auto* f = form(pnArchivMail);
        f->addRow(label(pnArchivMail, "lblMailTyp"), cbMailTyp);
        f->addRow(label(pnArchivMail, "lblMailSrc"), hbox({editMailSrc, btnMailSrc}));
        f->addRow(lblMailOut, editMailOut);
        f->addRow(label(pnArchivMail, "lblMailGrp"), hbox({editMailGrp, btnMailGrp}));
    }

    pnKamArchiv = panel(pcPanels, "pnKamArchiv");
    editCamArchiv = captionEdit(pnKamArchiv, "editCamArchiv");
    btnCamArchiv = dotsButton(pnKamArchiv, "btnCamArchiv");
    form(pnKamArchiv)->addRow(label(pnKamArchiv, "lblCamArchiv"), hbox({editCamArchiv, btnCamArchiv}));

    pnSaveArchiv = panel(pcPanels, "pnSaveArchiv");
    cbArchivTyp = NewControl<QComboBox>(pnSaveArchiv, "cbArchivTyp", CtrlKind::ComboBox);
    editArchiv = captionEdit(pnSaveArchiv, "editArchiv");
    btnArchiv = dotsButton(pnSaveArchiv, "btnArchiv");
    editArchivItem = captionEdit(pnSaveArchiv, "editArchivItem");
    lblArchivItem = label(pnSaveArchiv, "lblArchivItem");
    {
        auto* f = form(pnSaveArchiv);
        f->addRow(label(pnSaveArchiv, "lblArchivTyp"), cbArchivTyp);
        f->addRow(label(pnSaveArchiv, "lblArchiv"), hbox({editArchiv, btnArchiv}));
        f->addRow(lblArchivItem, editArchivItem);
    }

    pnArchivFTP = panel(pcPanels, "pnArchivFTP");
    cboFtpSrc = NewControl<QComboBox>(pnArchivFTP, "cboFtpSrc", CtrlKind::ComboBox);
    editFtpSrc = captionEdit(pnArchivFTP, "editFtpSrc");
    btnFtpSrc = dotsButton(pnArchivFTP, "btnFtpSrc");
    editFtpOut = captionEdit(pnArchivFTP, "editFtpOut");
    lblFtpOut = label(pnArchivFTP, "lblFtpOut");
    {
        auto* f = form(pnArchivFTP);
        f->addRow(label(pnArchivFTP, "lblFtpSrc"), cboFtpSrc);
        f->addRow(label(pnArchivFTP, "lblFtpObj"), hbox({editFtpSrc, btnFtpSrc}));
        f->addRow(lblFtpOut, editFtpOut);
    }

    pnNoData = panel(pcPanels, "pnNoData");
    (new QVBoxLayout(pnNoData))->addWidget(label(pnNoData, "lblNoData"));

    pnText14 = panel(pcPanels, "pnText14");
    editTxt14CObj = captionEdit(pnText14, "editTxt14CObj");
    btnTxt14CObj = dotsButton(pnText14, "btnTxt14CObj");
    editTxt14FastCObj = NewControl<QLineEdit>(pnText14, "editTxt14FastCObj", CtrlKind::Edit);
    btnTxt14Mode = NewControl<QPushButton>(pnText14, "btnTxt14Mode", CtrlKind::Other);
    btnTxt14Mode->setAutoDefault(false);
    editTxt14Stat = NewControl<QLineEdit>(pnText14, "editTxt14Stat", CtrlKind::Edit);
    // The text is meant for a 14-byte object, so anything beyond 14 characters is cut off, whether
    // typed or loaded.
    editTxt14Stat->setMaxLength(14);
    editTxt14 = captionEdit(pnText14, "editTxt14");
    btnTxt14 = dotsButton(pnText14, "btnTxt14");
    editTxt14Val = captionEdit(pnText14, "editTxt14Val");
    btnTxt14Val = dotsButton(pnText14, "btnTxt14Val");
    {
        auto* f = form(pnText14);
        f->addRow(label(pnText14, "lblTxt14CObj"), hbox({editTxt14CObj, btnTxt14CObj, editTxt14FastCObj}));
        f->addRow(label(pnText14, "lblTxt14Mode"), hbox({btnTxt14Mode, editTxt14Stat}));
        f->addRow(label(pnText14, "lblTxt14"), hbox({editTxt14, btnTxt14}));
        f->addRow(label(pnText14, "lblTxt14Val"), hbox({editTxt14Val, btnTxt14Val}));
    }

    pnSequenz = panel(pcPanels, "pnSequenz");
    editSeq = captionEdit(pnSequenz, "editSeq");
    btnSeq = dotsButton(pnSequenz, "btnSeq");
    cbSeqCmd = NewControl<QComboBox>(pnSequenz, "cbSeqCmd", CtrlKind::ComboBox);
    {
        auto* f = form(pnSequenz);
        f->addRow(label(pnSequenz, "lblSeq"), hbox({editSeq, btnSeq}));
        f->addRow(label(pnSequenz, "lblSeqCmd"), cbSeqCmd);
    }

    pnScene = panel(pcPanels, "pnScene");
    editScene = captionEdit(pnScene, "editScene");
    btnScene = dotsButton(pnScene, "btnScene");
    cbSceneCmd = NewControl<QComboBox>(pnScene, "cbSceneCmd", CtrlKind::ComboBox);
    {
        auto* f = form(pnScene);
        f->addRow(label(pnScene, "lblScene"), hbox({editScene, btnScene}));
        f->addRow(label(pnScene, "lblSceneCmd"), cbSceneCmd);
    }

    pnVisuMsg = panel(pcPanels, "pnVisuMsg");
    cbVisuClient = NewControl<QComboBox>(pnVisuMsg, "cbVisuClient", CtrlKind::Other);
    editVisuPage = captionEdit(pnVisuMsg, "editVisuPage");
    btnVisuPage = dotsButton(pnVisuMsg, "btnVisuPage");
    lblVisuPage = label(pnVisuMsg, "lblVisuPage");
    {
        auto* f = form(pnVisuMsg);
        f->addRow(label(pnVisuMsg, "lblVisuClient"), cbVisuClient);
        f->addRow(lblVisuPage, hbox({editVisuPage, btnVisuPage}));
    }

    pnAlarm = panel(pcPanels, "pnAlarm");
    cbAlarmTyp = NewControl<QComboBox>(pnAlarm, "cbAlarmTyp", CtrlKind::ComboBox);
    editAlarm = captionEdit(pnAlarm, "editAlarm");
    btnAlarm = dotsButton(pnAlarm, "btnAlarm");
    editAlarmGrp = captionEdit(pnAlarm, "editAlarmGrp");
    btnAlarmGrp = dotsButton(pnAlarm, "btnAlarmGrp");
    {
        auto* f = form(pnAlarm);
        f->addRow(label(pnAlarm, "lblAlarmTyp"), cbAlarmTyp);
        f->addRow(label(pnAlarm, "lblAlarm"), hbox({editAlarm, btnAlarm}));
        f->addRow(label(pnAlarm, "lblAlarmGrp"), hbox({editAlarmGrp, btnAlarmGrp}));
    }

    pnIpSend = panel(pcPanels, "pnIpSend");
    cbIPMode = NewControl<QComboBox>(pnIpSend, "cbIPMode", CtrlKind::ComboBox);
    // Marked as Other because its text depends on the mode: resetFields and ipModeChanged set it
    // from one of two texts.
    lblIPMsg = NewControl<QLabel>(pnIpSend, "lblIPMsg", CtrlKind::Other);
    editIPTarget = captionEdit(pnIpSend, "editIPTarget");
    btnIPTarget = dotsButton(pnIpSend, "btnIPTarget");
    {
        auto* f = form(pnIpSend);
        f->addRow(label(pnIpSend, "lblIPMode"), cbIPMode);
        f->addRow(lblIPMsg, hbox({editIPTarget, btnIPTarget}));
    }

    pnDim = panel(pcPanels, "pnDim");
    editDimObj = captionEdit(pnDim, "editDimObj");
    btnDimObj = dotsButton(pnDim, "btnDimObj");
    editDimFastObj = NewControl<QLineEdit>(pnDim, "editDimFastObj", CtrlKind::Edit);
    cbDimDir = NewControl<QComboBox>(pnDim, "cbDimDir", CtrlKind::ComboBox);
    cbDimStep = NewControl<QComboBox>(pnDim, "cbDimStep", CtrlKind::Other);
    // The steps are filled in here and not from the form texts. The line stores the list index,
    // not the number shown, so the entry "3" is written as 2.
    for (int i = 1; i <= 7; ++i)
        cbDimStep->addItem(QString::number(i));
    {
        auto* f = form(pnDim);
        f->addRow(label(pnDim, "lblDimObj"), hbox({editDimObj, btnDimObj, editDimFastObj}));
        f->addRow(label(pnDim, "lblDimDir"), cbDimDir);
        f->addRow(label(pnDim, "lblDimStep"), cbDimStep);
    }

    pnSnmp = panel(pcPanels, "pnSnmp");
    editSnmpMib = NewControl<QLineEdit>(pnSnmp, "editSnmpMib", CtrlKind::Edit);
    editSnmpObj = captionEdit(pnSnmp, "editSnmpObj");
    btnSnmpObj = dotsButton(pnSnmp, "btnSnmpObj");
    editSnmpFastObj = NewControl<QLineEdit>(pnSnmp, "editSnmpFastObj", CtrlKind::Edit);
    editSnmpFactor = NewControl<QLineEdit>(pnSnmp, "editSnmpFactor", CtrlKind::Edit);
    {
        auto* f = form(pnSnmp);
        f->addRow(label(pnSnmp, "lblSnmpMib"), editSnmpMib);
        f->addRow(label(pnSnmp, "lblSnmpObj"), hbox({editSnmpObj, btnSnmpObj, editSnmpFastObj}));
        f->addRow(label(pnSnmp, "lblSnmpFactor"), editSnmpFactor);
    }

    pnWakeOnLan = panel(pcPanels, "pnWakeOnLan");
    editWol = captionEdit(pnWakeOnLan, "editWol");
    btnWol = dotsButton(pnWakeOnLan, "btnWol");
    form(pnWakeOnLan)->addRow(label(pnWakeOnLan, "lblWol"), hbox({editWol, btnWol}));

    // The order of the pages has no meaning, since showTypePanel selects a page by its pointer and
    // not by its index.
    for (QWidget* p : {pnSchalten, pnArchivMail, pnKamArchiv, pnSaveArchiv, pnArchivFTP, pnNoData, pnText14,
                       pnSequenz, pnScene, pnVisuMsg, pnAlarm, pnIpSend, pnDim, pnSnmp, pnWakeOnLan})
        pcPanels->addWidget(p);

    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnClose = NewControl<QPushButton>(this, "btnClose", CtrlKind::Button);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(label(this, "lblTyp"));
    top->addWidget(cbTyp, 1);
    layout->addLayout(top);
    layout->addWidget(pnSeq);
    layout->addWidget(pnLogInput);
    layout->addWidget(pnAgfeo);
    layout->addWidget(pcPanels, 1);
    layout->addLayout(DialogButtonRow(btnHelp, btnOk, btnClose));

    // Typed texts keep the characters of the line syntax out.
    for (QLineEdit* e : {editConst, editSnmpMib, editSnmpFactor, editHour, editMin, editSec, editRandom,
                         editAgfeoNum, editTxt14Stat})
        InstallKeyFilter(e);

    // Also fills cbTyp with the type names, which the next lines copy. It has to come after the
    // last control is created and before buildTypeList clears the list.
    ApplyFormTexts(this, "cmd");
    for (int i = 0; i < cbTyp->count(); ++i)
        typeTexts_.push_back(FromQ(cbTyp->itemText(i)));
    // Types without a text get their own number as name: with 15 texts, the entries 15 and 16 read
    // "15" and "16". After the resize the index of typeTexts_ is the command type, for each type
    // below kTypeCount.
    while (int(typeTexts_.size()) < kTypeCount)
        typeTexts_.push_back(std::to_string(typeTexts_.size()));
    typeTexts_.resize(kTypeCount);

    connect(cbTyp, &QComboBox::currentIndexChanged, this, [this] { typeChanged(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { App().ShowHelp(helpPage()); });

    // Switch.
    connect(btnCObj, &QPushButton::clicked, this, [this] {
        // The constant is adapted only if the picker really changed the object. A cancelled dialog
        // or the same object again leaves the typed value as it is.
        const int before = idOf(btnCObj);
        pick(editCObj, btnCObj, 11002, picker::kCommObject, -1);
        if (idOf(btnCObj) != before)
            switchObjectChosen(false);
    });
    connect(btnCObj2, &QPushButton::clicked, this, [this] { pick(editCObj2, btnCObj2, 11002, picker::kCommObject, -1); });
    connect(cbCmdTyp, &QComboBox::currentIndexChanged, this, [this] { switchOperationChanged(); });
    connect(editConst, &QLineEdit::textChanged, this, [this] {
        // For format 10, the one asked for by the 14-byte text picker, the constant is free text
        // and must not be marked as a bad number.
        if (format_ != 10)
            MarkEditNumber(editConst);
    });
    // E-mail, FTP, archives, alarms, IP.
    connect(cbMailTyp, &QComboBox::currentIndexChanged, this, [this] { mailKindChanged(); });
    connect(btnMailSrc, &QPushButton::clicked, this, [this] { pickMailSource(); });
    connect(btnMailGrp, &QPushButton::clicked, this, [this] { pick(editMailGrp, btnMailGrp, 23000, picker::kMailRecipientGroup, -1); });
    connect(cboFtpSrc, &QComboBox::currentIndexChanged, this, [this] { ftpKindChanged(); });
    connect(btnFtpSrc, &QPushButton::clicked, this, [this] { pickFtpSource(); });
    connect(btnCamArchiv, &QPushButton::clicked, this, [this] { pick(editCamArchiv, btnCamArchiv, 16100, picker::kCameraArchive, -1); });
    connect(cbArchivTyp, &QComboBox::currentIndexChanged, this, [this] { archiveKindChanged(); });
    connect(btnArchiv, &QPushButton::clicked, this, [this] { pickArchive(); });
    connect(btnSeq, &QPushButton::clicked, this, [this] { pickSequence(); });
    connect(btnScene, &QPushButton::clicked, this, [this] { pick(editScene, btnScene, 19101, picker::kScene, -1); });
    connect(btnVisuPage, &QPushButton::clicked, this, [this] { pickVisuPage(); });
    connect(cbAlarmTyp, &QComboBox::currentIndexChanged, this, [this] { alarmKindChanged(); });
    connect(btnAlarm, &QPushButton::clicked, this, [this] { pickAlarm(false); });
    connect(btnAlarmGrp, &QPushButton::clicked, this, [this] { pickAlarm(true); });
    connect(cbIPMode, &QComboBox::currentIndexChanged, this, [this] { ipModeChanged(); });
    connect(btnIPTarget, &QPushButton::clicked, this, [this] { pickIPTarget(); });
    connect(btnWol, &QPushButton::clicked, this, [this] { pick(editWol, btnWol, 22650, picker::kWakeOnLanTarget, -1); });
    // 14-byte text.
    connect(btnTxt14CObj, &QPushButton::clicked, this, [this] { pick(editTxt14CObj, btnTxt14CObj, 11002, picker::kCommObject, 10); });
    connect(btnTxt14Mode, &QPushButton::clicked, this, [this] { setText14Mode(!text14Dynamic_); });
    connect(btnTxt14, &QPushButton::clicked, this, [this] { pick(editTxt14, btnTxt14, 11101, picker::kText14, -1); });
    connect(btnTxt14Val, &QPushButton::clicked, this, [this] { pick(editTxt14Val, btnTxt14Val, 11002, picker::kCommObject, -1); });
    // Dimming and SNMP.
    connect(btnDimObj, &QPushButton::clicked, this, [this] { pick(editDimObj, btnDimObj, 11002, picker::kCommObject, 13); });
    connect(btnSnmpObj, &QPushButton::clicked, this, [this] { pick(editSnmpObj, btnSnmpObj, 11002, picker::kCommObject, -1); });
    // Owner fields.
    connect(cbRandom, &QCheckBox::toggled, this, [this](bool on) { editRandom->setEnabled(on); });
    // These marks are shown while typing and use the same limits as CheckInput, which is what
    // stops the OK. Hours have no upper limit, minutes and seconds end at 59.
    connect(editHour, &QLineEdit::textChanged, this, [this] { MarkEditIntAtLeast(editHour, 0); });
    connect(editMin, &QLineEdit::textChanged, this, [this] { MarkEditIntRange(editMin, 0, 59); });
    connect(editSec, &QLineEdit::textChanged, this, [this] { MarkEditIntRange(editSec, 0, 59); });
    connect(editAgfeoNum, &QLineEdit::textChanged, this, [this] { MarkEditIntAtLeast(editAgfeoNum, 0); });

    // Quick entries by group address: the first object with the address,
    // of any data format.
    struct Quick {
        QLineEdit* edit;
        QLineEdit* caption;
        QPushButton* holder;
        std::vector<int> formats;
        bool isSwitch;
    };
    // Numbers the quick fields from 1 to 5 in the order of the list below.
    int field = 0;
    for (const Quick& q : {Quick{editFastCObj, editCObj, btnCObj, {}, true},
                           Quick{editFastCobj2, editCObj2, btnCObj2, {}, false},
                           Quick{editTxt14FastCObj, editTxt14CObj, btnTxt14CObj, {}, false},
                           Quick{editDimFastObj, editDimObj, btnDimObj, {}, false},
                           Quick{editSnmpFastObj, editSnmpObj, btnSnmpObj, {}, false}}) {
        q.edit->setMaximumWidth(70);
        TAddressEditLink link;
        link.edit = q.edit;
        link.caption = q.caption;
        link.tagButton = q.holder;
        link.defaultButton = btnOk;
        link.fieldNumber = ++field;
        link.mode = 1;
        link.dataTypes = q.formats;
        // The entry q is captured by copy because the list it comes from is gone after the loop,
        // while the callback runs later. The callback takes the id from the tag of the holder
        // button and sets the caption to fit. For the switch object the constant is adapted as
        // well, here without comparing the old id.
        InstallAddressEdit(link, [this, q] {
            setId(q.caption, q.holder, idOf(q.holder), 11002);
            if (q.isSwitch)
                switchObjectChosen(false);
        });
    }

    // Runs with all signals connected; resetFields sets loading_ itself, so the handlers do not
    // act as if a user had changed something.
    resetFields();
}

// --- Type list ------------------------------------------------------------------

void TFBefehle::buildTypeList(bool full)
{
    // TypeOfPosition and PositionOfType depend on this flag, so it has to change together with the
    // contents of the list.
    fullList_ = full;
    // Clearing the list and adding the first entry both move the current index. Without the block
    // typeChanged would run, which outside of loading also drops unknownType_ and moves the help
    // page.
    const bool was = cbTyp->blockSignals(true);
    cbTyp->clear();
    for (int t = 0; t < kTypeCount; ++t)
        if (full || t != 6)
            cbTyp->addItem(ToQ(typeTexts_[size_t(t)]));
    cbTyp->blockSignals(was);
}

// Turns a list position into a command type. The short list lacks type 6, so positions from 6 on
// lie one below their type: position 5 is type 5, position 6 is type 7. A position of -1, with
// nothing selected, stays -1.
int TFBefehle::TypeOfPosition(int position) const
{
    if (position < 0)
        return -1;
    return !fullList_ && position >= 6 ? position + 1 : position;
}

int TFBefehle::CommandType() const { return TypeOfPosition(cbTyp->currentIndex()); }

// The reverse of TypeOfPosition: in the short list type 7 is at position 6. Type 6 has no position
// of its own there, so the caller must have built the full list before asking for it; LoadLineText
// does so by setting Text14Flag first.
int TFBefehle::PositionOfType(int type) const
{
    if (type < 0 || type >= kTypeCount)
        return -1;
    return !fullList_ && type > 6 ? type - 1 : type;
}

// --- Loading ----------------------------------------------------------------------

void TFBefehle::setId(QLineEdit* caption, QObject* holder, int id, int lineType)
{
    SetWidgetTag(holder, id);
    caption->setText(ToQ(Project().GetObjectCaption(id, lineType)));
}

// Puts every command field into its empty state, so that nothing of the line loaded before shows
// through in a panel the new line does not fill. The previous value of loading_ is restored at the
// end, so the method can be called with or without it set.
void TFBefehle::resetFields()
{
    const bool was = loading_;
    loading_ = true;
    format_ = -1;
    cbCmdTyp->setCurrentIndex(0);
    // Each entry is caption edit, id holder and line type. The outputs and the archive item have
    // no button of their own, so the edit itself carries the id. The cast in the first tuple fixes
    // the element type for the shorter entries after it.
    for (auto [e, h, t] : {std::tuple{editCObj, static_cast<QObject*>(btnCObj), 11002},
                           {editCObj2, btnCObj2, 11002},
                           {editMailSrc, btnMailSrc, 16200},
                           {editMailOut, editMailOut, 16202},
                           {editMailGrp, btnMailGrp, 23000},
                           {editCamArchiv, btnCamArchiv, 16100},
                           {editArchiv, btnArchiv, 16200},
                           {editArchivItem, editArchivItem, 16301},
                           {editFtpSrc, btnFtpSrc, 15000},
                           {editFtpOut, editFtpOut, 15002},
                           {editTxt14CObj, btnTxt14CObj, 11002},
                           {editTxt14, btnTxt14, 11101},
                           {editTxt14Val, btnTxt14Val, 11002},
                           {editSeq, btnSeq, 19001},
                           {editScene, btnScene, 19101},
                           {editVisuPage, btnVisuPage, 18001},
                           {editAlarm, btnAlarm, 24000},
                           {editAlarmGrp, btnAlarmGrp, 23000},
                           {editIPTarget, btnIPTarget, 22500},
                           {editDimObj, btnDimObj, 11002},
                           {editSnmpObj, btnSnmpObj, 11002},
                           {editWol, btnWol, 22650}})
        setId(e, h, 0, t);
    editConst->clear();
    // Set by hand because setCurrentIndex(0) sends no signal if the index was 0 already, and
    // switchOperationChanged would then not run.
    editCObj2->setEnabled(false);
    btnCObj2->setEnabled(false);
    editFastCobj2->setEnabled(false);
    cbMailTyp->setCurrentIndex(0);
    cboFtpSrc->setCurrentIndex(0);
    cbArchivTyp->setCurrentIndex(0);
    editArchivItem->setVisible(false);
    lblArchivItem->setVisible(false);
    cbSeqCmd->setCurrentIndex(0);
    cbSceneCmd->setCurrentIndex(0);
    setText14Mode(false);
    editTxt14Stat->clear();
    cbDimDir->setCurrentIndex(0);
    cbDimStep->setCurrentIndex(0);
    cbAlarmTyp->setCurrentIndex(0);
    cbIPMode->setCurrentIndex(0);
    lblIPMsg->setText(ToQ(App().GetText("cmd", "lblIPMsg1")));
    editSnmpMib->clear();
    editSnmpFactor->clear();
    editHour->setText("0");
    editMin->setText("0");
    editSec->setText("0");
    cbRandom->setChecked(false);
    editRandom->setText("0");
    editRandom->setEnabled(false);
    editAgfeoNum->setText("0");
    // Called directly for the same reason: the output fields have to match kind 0 even if the
    // index did not change. As loading_ is set, the calls touch visibility alone.
    mailKindChanged();
    ftpKindChanged();
    loading_ = was;
}

// An index outside the command list loads an empty text, which gives a command of type 0 without
// an owner.
void TFBefehle::LoadLine(int index)
{
    const TQz2Project& p = Project();
    LoadLineText(index >= 0 && index < p.CommandCount() ? p.GetCommandLine(index) : std::string());
}

// Shows a stored line. Fields 1 to 4 are owner type, owner id, owner key and command type; then
// come the fields of the owner type, if it has some, and then the data of the command. The dialog
// is reused for several lines, so state from the last one is replaced step by step here. BuildLine
// must write what this method reads.
void TFBefehle::LoadLineText(const std::string& text)
{
    result_ = false;
    TQz2Project& p = Project();
    TQz2Line l(text);
    // A line with fewer than four fields counts as a new command of type 0. A line whose fourth
    // field is not a number gives -1 and is treated as an unknown type, so it is not changed by
    // accident.
    const int type = l.Count() >= 4 ? l.GetIntDef(4, -1) : 0;
    // A stored 14-byte text command is a 14-byte text in the project: the
    // full list is offered so that it is never shown or saved as another type.
    if (type == 6)
        p.Text14Flag = true;
    // Has to come before PositionOfType below, which relies on the list just built.
    buildTypeList(p.Text14Flag);
    resetFields();

    // Clients.
    cbVisuClient->clear();
    // The list positions equal the positions in ClientLines, which BuildLine relies on when it
    // checks the index. For a client not loaded the name comes from field 3 of its line.
    for (int i = 0; i < int(p.ClientLines.size()) && i < TQz2Project::kMaxClients; ++i) {
        const TClient& c = p.Clients[size_t(i)];
        cbVisuClient->addItem(ToQ(c.loaded ? c.name : TQz2Line(p.ClientLines[size_t(i)]).GetStr(3)));
    }
    // With no client the list gets a placeholder so that it is not blank. The flag is taken before
    // that, since the count is 1 afterwards. BuildLine writes an empty name in this case.
    const bool noClient = cbVisuClient->count() == 0;
    if (noClient)
        cbVisuClient->addItem(ToQ("<" + App().GetText("msg", "no_client") + ">"));
    lblVisuPage->setEnabled(!noClient);
    editVisuPage->setEnabled(!noClient);
    btnVisuPage->setEnabled(!noClient);
    cbVisuClient->setCurrentIndex(0);

    // From here to the end the handlers must not clear ids or adapt the constant, because the
    // values being set belong to the stored line.
    loading_ = true;
    rawLine_ = text;
    ownerType_ = l.GetIntDef(1, 0);
    ownerId_ = l.GetIntDef(2, 0);
    ownerKey_ = l.GetIntDef(3, 0);
    // An unknown type is shown with no selection. The raw text is kept in rawLine_ and returned by
    // BuildLine unless the user selects a type.
    unknownType_ = type < 0 || type >= kTypeCount;
    cbTyp->setCurrentIndex(unknownType_ ? -1 : PositionOfType(type));

    pnSeq->setVisible(ownerType_ == 19002);
    pnLogInput->setVisible(ownerType_ == 20003);
    pnAgfeo->setVisible(ownerType_ == 25003);
    field5_.clear();
    // The fields before the command data depend on the owner: type 19002 has three (time, random
    // flag, random value), 20003, 18003 and 25003 have one each. Field 5 of type 18003 has no
    // control and is carried along unchanged in field5_.
    if (ownerType_ == 19002) {
        TTimeItem t;
        l.GetTime(5, t);
        editHour->setText(ToQ(t.hours));
        editMin->setText(ToQ(t.minutes));
        editSec->setText(ToQ(t.seconds));
        cbRandom->setChecked(l.GetStr(6) == "1");
        editRandom->setText(ToQ(l.GetStr(7)));
        editRandom->setEnabled(cbRandom->isChecked());
    } else if (ownerType_ == 20003) {
        fillLogicOutputs(l.GetIntDef(5, 0));
    } else if (ownerType_ == 18003) {
        field5_ = l.GetStr(5);
    } else if (ownerType_ == 25003) {
        editAgfeoNum->setText(ToQ(l.GetStr(5)));
    }

    // Needed in addition to the signal of cbTyp, which does not come if the new index equals the
    // old one.
    showTypePanel();
    // First field of the command data. It has to agree with what BuildLine puts in front: 8 for
    // owner type 19002 with its three extra fields, 6 for 20003, 18003 and 25003, and 5 for an
    // owner without extra fields.
    const int d = TQz2Project::GetCommandDataFieldOfType(ownerType_);
    auto num = [&](int f) { return l.GetIntDef(f, 0); };
    auto str = [&](int f) { return l.GetStr(f); };
    switch (type) {
    case 0: {
        setId(editCObj, btnCObj, num(d), 11002);
        const int op = num(d + 1);
        cbCmdTyp->setCurrentIndex(op >= 0 && op < cbCmdTyp->count() ? op : 0);
        // Called directly as well, because setting the same index sends no signal. With loading_
        // set it enables the fields for the operation and leaves the constant alone.
        switchOperationChanged();
        if (op == 0 || op == 2 || op == 7)
            editConst->setText(ToQ(str(d + 2)));
        else if (op == 1)
            setId(editCObj2, btnCObj2, num(d + 2), 11002);
        // The format is taken straight from the object and not through switchObjectChosen, which
        // would fit the stored constant to the limits of the object.
        format_ = ObjectFormat(p, num(d));
        if (format_ != 10)
            MarkEditNumber(editConst);
        break;
    }
    case 1: {
        const int k = clampKind(num(d), 8);
        cbMailTyp->setCurrentIndex(k);
        // Sets the visibility of the output for the kind. It has to precede the ids only in normal
        // use, where it clears them; here loading_ prevents that.
        mailKindChanged();
        setId(editMailSrc, btnMailSrc, num(d + 1), kMailSource[k]);
        setId(editMailGrp, btnMailGrp, num(d + 2), 23000);
        // Kinds without a separate output show the source id from d + 1 in both places, so that
        // saving gives the same pair again.
        setId(editMailOut, editMailOut, mailHasOutput(k) ? num(d + 3) : num(d + 1), kMailOutput[k]);
        break;
    }
    case 2: setId(editCamArchiv, btnCamArchiv, num(d), 16100); break;
    case 3: {
        const int k = clampKind(num(d + 1), 2);
        cbArchivTyp->setCurrentIndex(k);
        archiveKindChanged();
        setId(editArchiv, btnArchiv, num(d), k == 0 ? 16200 : 16300);
        // Field d + 2 means an item just for kind 1; for kind 0 it is ignored and the item stays
        // empty.
        setId(editArchivItem, editArchivItem, k == 1 ? num(d + 2) : 0, 16301);
        break;
    }
    case 4: {
        const int k = clampKind(num(d), 8);
        cboFtpSrc->setCurrentIndex(k);
        ftpKindChanged();
        setId(editFtpSrc, btnFtpSrc, num(d + 1), kFtpSource[k]);
        setId(editFtpOut, editFtpOut, num(d + 2), kFtpOutput[k]);
        break;
    }
    case 6: {
        setId(editTxt14CObj, btnTxt14CObj, num(d), 11002);
        // Five data fields: object, mode, text id, static text, value object. Mode 1 uses the
        // third and fifth, mode 0 the fourth; BuildLine fills the unused ones with 0 or an empty
        // text to keep the positions.
        const bool dyn = num(d + 1) == 1;
        setText14Mode(dyn);
        if (dyn) {
            setId(editTxt14, btnTxt14, num(d + 2), 11101);
            setId(editTxt14Val, btnTxt14Val, num(d + 4), 11002);
        } else {
            editTxt14Stat->setText(ToQ(str(d + 3)));
        }
        break;
    }
    case 7:
        setId(editSeq, btnSeq, num(d), 19001);
        cbSeqCmd->setCurrentIndex(num(d + 1) >= 0 && num(d + 1) < cbSeqCmd->count() ? num(d + 1) : 0);
        break;
    case 8:
        setId(editScene, btnScene, num(d), 19101);
        cbSceneCmd->setCurrentIndex(num(d + 1) >= 0 && num(d + 1) < cbSceneCmd->count() ? num(d + 1) : 0);
        break;
    case 9: {
        setId(editVisuPage, btnVisuPage, num(d), 18001);
        // The client is stored by name and not by index, so it is found by comparing texts. The
        // placeholder shown without clients is left out of the search.
        for (int i = 0; !noClient && i < cbVisuClient->count(); ++i)
            if (FromQ(cbVisuClient->itemText(i)) == str(d + 1)) {
                cbVisuClient->setCurrentIndex(i);
                break;
            }
        break;
    }
    case 10: {
        const int k = clampKind(num(d), 3);
        cbAlarmTyp->setCurrentIndex(k);
        alarmKindChanged();
        setId(editAlarm, btnAlarm, num(d + 1), kAlarm[k]);
        setId(editAlarmGrp, btnAlarmGrp, num(d + 2), kAlarmGroup[k]);
        break;
    }
    case 11: {
        // The mode stands last, after two target fields: d holds the target of mode 1 and d + 1
        // that of mode 0. It must be read first to know which of the two counts.
        const int mode = num(d + 2) == 1 ? 1 : 0;
        cbIPMode->setCurrentIndex(mode);
        ipModeChanged();
        if (mode == 1)
            setId(editIPTarget, btnIPTarget, num(d), 22700);
        else
            setId(editIPTarget, btnIPTarget, num(d + 1), 22500);
        break;
    }
    case 12:
        setId(editDimObj, btnDimObj, num(d), 11002);
        cbDimDir->setCurrentIndex(clampKind(num(d + 1), 3));
        // The stored value is the list index from 0 to 6, shown as step 1 to 7; anything else
        // falls back to the first entry.
        cbDimStep->setCurrentIndex(clampKind(num(d + 2), 7));
        break;
    case 13:
        editSnmpMib->setText(ToQ(str(d)));
        setId(editSnmpObj, btnSnmpObj, num(d + 1), 11002);
        editSnmpFactor->setText(ToQ(str(d + 2)));
        break;
    case 14: setId(editWol, btnWol, num(d), 22650); break;
    default: break;
    }
    loading_ = false;
}

// Offers the outputs of the logic block that owns the command. The block is found by ownerId_,
// which must be set before the call, and its field 5 names the gate whose outputs are listed.
// Positions are stored from 0 but shown from 1, so stored position 0 appears as "1" followed by
// the output's text.
void TFBefehle::fillLogicOutputs(int storedPosition)
{
    logicPosition_ = storedPosition;
    logicListFilled_ = false;
    cboLogInput->clear();
    const TQz2Project& p = Project();
    const int block = p.IDIndex.FindTypeID(20000, ownerId_);
    if (block >= 0) {
        const int gate = App().FindGate(TQz2Line(p.GetLine(block)).GetIntDef(5, -1));
        if (gate >= 0) {
            const auto& outs = App().Gates[size_t(gate)].Outputs;
            for (size_t i = 0; i < outs.size(); ++i)
                cboLogInput->addItem(ToQ(std::to_string(i + 1) + " " + outs[i].CommandText));
        }
    }
    // Without the block or its type the list stays empty and the stored
    // position is written back as it was.
    if (cboLogInput->count() > 0 && storedPosition >= 0 && storedPosition < cboLogInput->count()) {
        // logicListFilled_ is set just for a stored position that exists in the list. Otherwise
        // the box is disabled and BuildLine uses logicPosition_ instead of the index.
        cboLogInput->setCurrentIndex(storedPosition);
        logicListFilled_ = true;
    }
    cboLogInput->setEnabled(logicListFilled_);
}

void TFBefehle::showTypePanel()
{
    // Indexed by command type, so a new type needs its panel at exactly its number. Types 5, 15
    // and 16 have no data and share pnNoData, which also stands in when no type is selected.
    QWidget* panels[kTypeCount] = {pnSchalten, pnArchivMail, pnKamArchiv, pnSaveArchiv, pnArchivFTP, pnNoData,
                                   pnText14,   pnSequenz,    pnScene,     pnVisuMsg,    pnAlarm,     pnIpSend,
                                   pnDim,      pnSnmp,       pnWakeOnLan, pnNoData,     pnNoData};
    const int t = CommandType();
    pcPanels->setCurrentWidget(t >= 0 && t < kTypeCount ? panels[t] : pnNoData);
}

void TFBefehle::typeChanged()
{
    showTypePanel();
    // While loading, just the panel follows the type. A choice by the user ends the special
    // treatment of an unknown type: from then on CheckInput checks the fields and BuildLine writes
    // a new line in place of the raw text.
    if (loading_)
        return;
    unknownType_ = false;
    App().FollowHelp("cmd", "cmd_" + std::to_string(CommandType()));
}

// --- Dependent fields --------------------------------------------------------------

void TFBefehle::switchOperationChanged()
{
    const int op = cbCmdTyp->currentIndex();
    // Operations 0, 2 and 7 take a constant, operation 1 a second object, the others no operand.
    // LoadLineText, CheckInput and BuildLine use the same split, so a change has to be made in all
    // four places.
    const bool constant = op == 0 || op == 2 || op == 7;
    editConst->setEnabled(constant);
    editCObj2->setEnabled(op == 1);
    btnCObj2->setEnabled(op == 1);
    editFastCobj2->setEnabled(op == 1);
    if (!loading_)
        switchObjectChosen(true);
}

// Adapts the constant after a new switch object or a new operation. With operationChange set, the
// value is filled in for operation 2 and the known format is kept. With a new object, the format
// is read again and the constant is converted if the format differs from the one before.
void TFBefehle::switchObjectChosen(bool operationChange)
{
    const int remembered = format_;
    // Without a usable object the format stays -1, which BuildLine writes as 0.
    format_ = -1;
    const TQz2Project& p = Project();
    const int i = p.IDIndex.FindID(idOf(btnCObj));
    if (i < 0 || !(p.IDIndex.GetType(i) == 11001 || p.IDIndex.GetType(i) == 11002))
        return;
    TQz2Line obj(p.GetLine(i));
    // Stands before the early return below because operation 2 takes its starting value from field
    // 7 of the object in both cases.
    if (cbCmdTyp->currentIndex() == 2)
        editConst->setText(ToQ(obj.GetStr(7)));
    if (operationChange) {
        format_ = remembered;
        return;
    }
    format_ = obj.GetIntDef(4, 0);
    // The constant is touched only when the format changes. Going to format 10 clears it, coming
    // from format 10 sets "0", and between the other formats a text that is not a number becomes
    // "0".
    if (format_ != remembered) {
        std::string c = FromQ(editConst->text());
        if (format_ == 10) {
            c.clear();
        } else if (remembered == 10) {
            c = "0";
        } else {
            if (!IsNumber(c))
                c = "0";
            // Fields 6 and 7 of the object act as lower and upper limit if they are numbers. With
            // 0 and 100 there, a constant of 150 becomes 100, -5 becomes 0 and 42 stays as typed.
            const double v = StrToFloatZero(c);
            if (IsNumber(obj.Ref(6)) && v < StrToFloatZero(obj.Ref(6)))
                c = obj.Ref(6);
            else if (IsNumber(obj.Ref(7)) && v > StrToFloatZero(obj.Ref(7)))
                c = obj.Ref(7);
        }
        editConst->setText(ToQ(c));
    }
    // Free text has no number mark, so a mark left from the previous object is removed by
    // restoring the default palette.
    if (format_ == 10)
        editConst->setPalette(QPalette());
    else
        MarkEditNumber(editConst);
}

void TFBefehle::mailKindChanged()
{
    const int k = clampKind(cbMailTyp->currentIndex(), 8);
    lblMailOut->setVisible(mailHasOutput(k));
    editMailOut->setVisible(mailHasOutput(k));
    if (loading_)
        return;
    // An id of the old kind would point to a line of another type, so source and output are both
    // cleared and have to be picked again. The recipient group does not depend on the kind and
    // stays.
    setId(editMailSrc, btnMailSrc, 0, kMailSource[k]);
    setId(editMailOut, editMailOut, 0, kMailOutput[k]);
}

// Works like mailKindChanged, with the FTP order of kinds: the output shows for 0 and 5 to 7.
void TFBefehle::ftpKindChanged()
{
    const int k = clampKind(cboFtpSrc->currentIndex(), 8);
    lblFtpOut->setVisible(ftpHasOutput(k));
    editFtpOut->setVisible(ftpHasOutput(k));
    if (loading_)
        return;
    setId(editFtpSrc, btnFtpSrc, 0, kFtpSource[k]);
    setId(editFtpOut, editFtpOut, 0, kFtpOutput[k]);
}

void TFBefehle::archiveKindChanged()
{
    const bool item = cbArchivTyp->currentIndex() == 1;
    lblArchivItem->setVisible(item);
    editArchivItem->setVisible(item);
    if (loading_)
        return;
    setId(editArchiv, btnArchiv, 0, 16200);
    setId(editArchivItem, editArchivItem, 0, 16301);
}

// Both ids are cleared, since alarm and recipient group each have their own line type per kind. No
// visibility changes here, so there is nothing to do while loading.
void TFBefehle::alarmKindChanged()
{
    if (loading_)
        return;
    const int k = clampKind(cbAlarmTyp->currentIndex(), 3);
    setId(editAlarm, btnAlarm, 0, kAlarm[k]);
    setId(editAlarmGrp, btnAlarmGrp, 0, kAlarmGroup[k]);
}

void TFBefehle::ipModeChanged()
{
    const int mode = cbIPMode->currentIndex() == 1 ? 1 : 0;
    lblIPMsg->setText(ToQ(App().GetText("cmd", mode == 1 ? "lblIPMsg2" : "lblIPMsg1")));
    if (!loading_)
        setId(editIPTarget, btnIPTarget, 0, 22500);
}

// Switches between a fixed text and a text object with a value object. The ids and the typed text
// survive the switch, so changing back and forth loses nothing; BuildLine writes just the part of
// the current mode. The static field is hidden in dynamic mode, while the dynamic controls stay
// visible but disabled in static mode.
void TFBefehle::setText14Mode(bool dynamic)
{
    text14Dynamic_ = dynamic;
    btnTxt14Mode->setText(dynamic ? "Dyn" : "Stat");
    editTxt14Stat->setVisible(!dynamic);
    for (QWidget* w : {static_cast<QWidget*>(editTxt14), static_cast<QWidget*>(btnTxt14),
                       static_cast<QWidget*>(editTxt14Val), static_cast<QWidget*>(btnTxt14Val)})
        w->setEnabled(dynamic);
}

// --- Pickers ---------------------------------------------------------------------------

void TFBefehle::pick(QLineEdit* caption, QObject* holder, int lineType, TPickerName name, int format)
{
    std::vector<int> v{idOf(holder)};
    if (name == picker::kCommObject)
        v = {idOf(holder), format, -1};
    if (RunPicker(this, name, v) && !v.empty() && v[0] > 0)
        setId(caption, holder, v[0], lineType);
}

void TFBefehle::pickMailSource()
{
    static const TPickerName kPickers[8] = {picker::kDataArchiveMailOutput, picker::kMessageArchiveMailOutput,
                                            picker::kStatusReportMailOutput, picker::kCameraMailOutput,
                                            picker::kSystemListMailOutput, picker::kSystemListMailOutput,
                                            picker::kSystemListMailOutput, picker::kBusLogMailOutput};
    const int k = clampKind(cbMailTyp->currentIndex(), 8);
    // The picker's input depends on the kind: source and output for 0 to 3, a list number and the
    // output for 4 to 6, and the output alone for 7. Kinds 4 to 6 share one picker and pass 0, 1
    // or 2 to tell it which list is meant.
    std::vector<int> v;
    if (k <= 3)
        v = {idOf(btnMailSrc), idOf(editMailOut)};
    else if (k <= 6)
        v = {k - 4, idOf(editMailOut)};
    else
        v = {idOf(editMailOut)};
    if (!RunPicker(this, kPickers[k], v))
        return;
    // Source and output are taken over together or not at all, so a half-filled answer cannot mix
    // an old source with a new output.
    if (k <= 3 && v.size() >= 2 && v[0] > 0 && v[1] > 0) {
        setId(editMailSrc, btnMailSrc, v[0], kMailSource[k]);
        setId(editMailOut, editMailOut, v[1], kMailOutput[k]);
    } else if (k > 3) {
        // For these kinds the single output id is stored as the source too. It comes back at v[1]
        // behind the list number, or at v[0] for kind 7.
        const int out = k <= 6 ? (v.size() >= 2 ? v[1] : 0) : v[0];
        if (out > 0) {
            setId(editMailSrc, btnMailSrc, out, kMailSource[k]);
            setId(editMailOut, editMailOut, out, kMailOutput[k]);
        }
    }
}

// The FTP counterpart of pickMailSource. Both ids are collected first and set in one place, and
// just if both are positive.
void TFBefehle::pickFtpSource()
{
    static const TPickerName kPickers[8] = {picker::kCameraFtpOutput, picker::kSystemListFtpOutput,
                                            picker::kSystemListFtpOutput, picker::kSystemListFtpOutput,
                                            picker::kBusLogFtpOutput, picker::kDataArchiveFtpOutput,
                                            picker::kMessageArchiveFtpOutput, picker::kStatusReportFtpOutput};
    const int k = clampKind(cboFtpSrc->currentIndex(), 8);
    std::vector<int> v;
    // The test for a pair has to come first, because kind 0 would also pass k <= 3 and would then
    // send -1 as list number. Kinds 1 to 3 send 0 to 2.
    if (ftpHasOutput(k))
        v = {idOf(btnFtpSrc), idOf(editFtpOut)};
    else if (k <= 3)
        v = {k - 1, idOf(editFtpOut)};
    else
        v = {idOf(editFtpOut)};
    if (!RunPicker(this, kPickers[k], v))
        return;
    int src = 0, out = 0;
    if (ftpHasOutput(k) && v.size() >= 2)
        src = v[0], out = v[1];
    else if (k <= 3 && v.size() >= 2)
        src = out = v[1];
    else if (k == 4)
        src = out = v[0];
    if (src > 0 && out > 0) {
        setId(editFtpSrc, btnFtpSrc, src, kFtpSource[k]);
        setId(editFtpOut, editFtpOut, out, kFtpOutput[k]);
    }
}

void TFBefehle::pickArchive()
{
    if (cbArchivTyp->currentIndex() == 1) {
        std::vector<int> v{idOf(btnArchiv), idOf(editArchivItem)};
        // The archive must be a valid id, but the item may come back as 0; CheckInput does not ask
        // for an item either.
        if (RunPicker(this, picker::kMessageArchiveItem, v) && v.size() >= 2 && v[0] > 0) {
            setId(editArchiv, btnArchiv, v[0], 16300);
            setId(editArchivItem, editArchivItem, v[1], 16301);
        }
    } else {
        pick(editArchiv, btnArchiv, 16200, picker::kDataArchive, -1);
    }
}

void TFBefehle::pickSequence()
{
    std::vector<int> v{idOf(btnSeq)};
    if (!RunPicker(this, picker::kSequence, v) || v.empty() || v[0] <= 0)
        return;
    // For owner type 19002 the owner id is the id of the sequence the command belongs to. Choosing
    // that same sequence is refused with a message, and the earlier choice stays.
    if (v[0] == ownerId_ && ownerType_ == 19002) {
        App().ShowMsg("cmd.err_seqrestart");
        return;
    }
    setId(editSeq, btnSeq, v[0], 19001);
}

void TFBefehle::pickVisuPage()
{
    // The client index is passed in along with the page, but just the page is taken from the
    // answer; the client is changed through its own list.
    std::vector<int> v{idOf(btnVisuPage), cbVisuClient->currentIndex()};
    if (RunPicker(this, picker::kVisuPage, v) && !v.empty() && v[0] > 0)
        setId(editVisuPage, btnVisuPage, v[0], 18001);
}

// The picker, the line type and the group table are all read with the same clamped kind, so the id
// found fits the kind that BuildLine writes.
void TFBefehle::pickAlarm(bool group)
{
    static const TPickerName kAlarms[3] = {picker::kMailAlarm, picker::kSmsAlarm, picker::kTelephoneAlarm};
    static const TPickerName kGroups[3] = {picker::kMailRecipientGroup, picker::kSmsRecipientGroup,
                                           picker::kCallRecipientGroup};
    const int k = clampKind(cbAlarmTyp->currentIndex(), 3);
    if (group)
        pick(editAlarmGrp, btnAlarmGrp, kAlarmGroup[k], kGroups[k], -1);
    else
        pick(editAlarm, btnAlarm, kAlarm[k], kAlarms[k], -1);
}

// The two modes pick from different line types, 22700 for mode 1 and 22500 for mode 0.
// ipModeChanged clears the id on a switch so that no target of the other type remains.
void TFBefehle::pickIPTarget()
{
    if (cbIPMode->currentIndex() == 1)
        pick(editIPTarget, btnIPTarget, 22700, picker::kIPBiConnection, -1);
    else
        pick(editIPTarget, btnIPTarget, 22500, picker::kIPSendTelegram, -1);
}

// --- OK and the built line ---------------------------------------------------------------

std::string TFBefehle::CheckInput() const
{
    const TQz2Project& p = Project();
    auto none = [](const QObject* h) { return idOf(h) <= 0; };
    // An unknown type has no panel whose fields could be checked. The owner's fields below are
    // checked in any case.
    if (!unknownType_) {
        switch (CommandType()) {
        case 0: {
            const int op = cbCmdTyp->currentIndex();
            if (none(btnCObj))
                return "cmd.err_nocobj";
            // Format 10 allows just the operations 0, 1 and 8. The number test after it leaves
            // format 10 out, because a constant for operation 0 is free text there.
            if (format_ == 10 && !(op == 0 || op == 1 || op == 8))
                return "cmd.err_14btype";
            if (format_ != 10 && (op == 0 || op == 2 || op == 7) && !IsNumber(FromQ(editConst->text())))
                return "cmd.err_val";
            if (op == 1 && none(btnCObj2))
                return "cmd.err_nocobj";
            break;
        }
        case 1:
            // The project flag is tested before the fields, so a missing mail setup is reported
            // first; choosing objects would not help then. The FTP and SNMP cases do the same with
            // their flags.
            if (!p.EmailFlag)
                return "cmd.err_nosmtp";
            if (none(btnMailSrc) || none(editMailOut))
                return "cmd.err_nosrc";
            if (none(btnMailGrp))
                return "cmd.err_maildest";
            break;
        case 2:
            if (none(btnCamArchiv))
                return "cmd.err_cama";
            break;
        case 3:
            if (none(btnArchiv))
                return "cmd.err_savedest";
            break;
        case 4:
            if (!p.FtpFlag)
                return "cmd.err_noftp";
            if (none(btnFtpSrc))
                return "cmd.err_nosrc";
            break;
        case 6:
            if (none(btnTxt14CObj))
                return "cmd.err_nocobj";
            if (text14Dynamic_ && none(btnTxt14))
                return "cmd.err_text14";
            // In dynamic mode both the text object and the value object are needed, in static mode
            // a text that is not empty. Fields of the other mode are not looked at, even if they
            // still hold something.
            if (text14Dynamic_ && none(btnTxt14Val))
                return "cmd.err_text14src";
            if (!text14Dynamic_ && editTxt14Stat->text().isEmpty())
                return "cmd.err_text14stat";
            break;
        case 7:
            if (none(btnSeq))
                return "cmd.err_seq";
            if (cbSeqCmd->currentIndex() < 0)
                return "cmd.err_seqcmd";
            break;
        case 8:
            if (none(btnScene))
                return "cmd.err_scene";
            if (cbSceneCmd->currentIndex() < 0)
                return "cmd.err_scenecmd";
            break;
        case 9:
            if (p.ClientLines.empty())
                return "cmd.msg_no_client";
            if (none(btnVisuPage))
                return "cmd.err_visu";
            break;
        case 10:
            if (none(btnAlarm))
                return "cmd.err_alarm";
            if (none(btnAlarmGrp))
                return "cmd.err_alarmrecv";
            break;
        case 11:
            if (none(btnIPTarget))
                return "cmd.err_ipsend";
            break;
        case 12:
            if (none(btnDimObj))
                return "cmd.err_nocobj";
            // The dimming object must be a dimming object, as its picker asks.
            if (ObjectFormat(p, idOf(btnDimObj)) != 13)
                return "cmd.err_dimformat";
            break;
        case 13:
            if (!p.SnmpTrapFlag)
                return "cmd.err_snmptrap";
            if (none(btnSnmpObj))
                return "cmd.err_nocobj";
            if (editSnmpMib->text().isEmpty())
                return "cmd.err_snmpmib";
            if (!IsNumber(FromQ(editSnmpFactor->text())))
                return "cmd.err_snmpfactor";
            break;
        case 14:
            if (none(btnWol))
                return "cmd.err_wakeonlan";
            break;
        default: break;
        }
    }
    if (ownerType_ == 19002) {
        const std::string h = FromQ(editHour->text()), m = FromQ(editMin->text()), s = FromQ(editSec->text());
        if (!(IsIntAtLeast(h, 0) && IsIntInRange(m, 0, 59) && IsIntInRange(s, 0, 59)))
            return "cmd.err_seqtime";
        if (cbRandom->isChecked()) {
            const std::string r = FromQ(editRandom->text());
            if (!IsIntAtLeast(r, 0))
                return "cmd.err_seqrand";
            // ParseInt may be dereferenced here because IsIntAtLeast has just accepted the text.
            // The random value is compared with the whole time in seconds: for 0:01:30 a value of
            // 90 passes and 91 is refused.
            if (*ParseInt(r) > HMSToSeconds(h, m, s))
                return "cmd.err_seqrndtime";
        }
    }
    if (ownerType_ == 25003 && !IsIntAtLeast(FromQ(editAgfeoNum->text()), 0))
        return "cmd.err_agfeonum";
    return {};
}

void TFBefehle::btnOkClick()
{
    const std::string fail = CheckInput();
    if (!fail.empty()) {
        App().ShowMsg(fail);
        return;
    }
    // The flag is set just on this path and reset by each load, so it stays false after Close or a
    // refused OK.
    result_ = true;
    accept();
}

// Writes the line in the field order that LoadLineText reads. Operands that are not needed are
// still written as 0 or an empty text, because the reader goes by position and a left-out field
// would shift those behind it.
std::string TFBefehle::BuildLine() const
{
    // A type this version does not know is handed back as it was stored.
    if (unknownType_)
        return rawLine_;
    // The type makes field 1; owner id, owner key and command type follow as fields 2 to 4, and
    // the owner's own fields start at 5.
    TQz2Line l = TQz2Line::CreateWithType(ownerType_);
    l.AddInt(ownerId_);
    l.AddInt(ownerKey_);
    const int type = CommandType();
    l.AddInt(type);
    if (ownerType_ == 19002) {
        // The three time fields are joined into one number of seconds. The random value is written
        // even if the check box is off, so it is still there when the line is opened again.
        l.AddInt(HMSToSeconds(FromQ(editHour->text()), FromQ(editMin->text()), FromQ(editSec->text())));
        l.AddBool(cbRandom->isChecked());
        l.AddStr(FromQ(editRandom->text()));
    } else if (ownerType_ == 20003) {
        // Without a filled list the index of the box says nothing, so the position from loading is
        // written.
        l.AddInt(logicListFilled_ ? cboLogInput->currentIndex() : logicPosition_);
    } else if (ownerType_ == 18003) {
        l.AddStr(field5_);
    } else if (ownerType_ == 25003) {
        l.AddStr(FromQ(editAgfeoNum->text()));
    }
    switch (type) {
    case 0: {
        const int op = cbCmdTyp->currentIndex();
        l.AddInt(idOf(btnCObj));
        l.AddInt(op);
        if (op == 0 || op == 2 || op == 7)
            l.AddStr(FromQ(editConst->text()));
        else if (op == 1)
            l.AddInt(idOf(btnCObj2));
        else
            l.AddStr("");
        // Stored one higher than format_, so that the unknown format -1 becomes 0 and format 10
        // becomes 11. Loading does not read this field back but asks the object again.
        l.AddInt(format_ + 1);
        break;
    }
    case 1: {
        const int k = clampKind(cbMailTyp->currentIndex(), 8);
        l.AddInt(k);
        // Kinds 4 to 7 write the output id in the source field and again in the output field, as
        // LoadLineText expects.
        l.AddInt(mailHasOutput(k) ? idOf(btnMailSrc) : idOf(editMailOut));
        l.AddInt(idOf(btnMailGrp));
        l.AddInt(idOf(editMailOut));
        break;
    }
    case 2: l.AddInt(idOf(btnCamArchiv)); break;
    case 3: {
        const int k = cbArchivTyp->currentIndex() == 1 ? 1 : 0;
        l.AddInt(idOf(btnArchiv));
        l.AddInt(k);
        l.AddInt(k == 1 ? idOf(editArchivItem) : 0);
        break;
    }
    case 4: {
        const int k = clampKind(cboFtpSrc->currentIndex(), 8);
        l.AddInt(k);
        l.AddInt(ftpHasOutput(k) ? idOf(btnFtpSrc) : idOf(editFtpOut));
        l.AddInt(idOf(editFtpOut));
        break;
    }
    case 6:
        l.AddInt(idOf(btnTxt14CObj));
        if (text14Dynamic_) {
            l.AddInt(1);
            l.AddInt(idOf(btnTxt14));
            l.AddStr("");
            l.AddInt(idOf(btnTxt14Val));
        } else {
            l.AddInt(0);
            l.AddInt(0);
            l.AddStr(FromQ(editTxt14Stat->text()));
            l.AddInt(0);
        }
        break;
    case 7: l.AddInt(idOf(btnSeq)); l.AddInt(cbSeqCmd->currentIndex()); break;
    case 8: l.AddInt(idOf(btnScene)); l.AddInt(cbSceneCmd->currentIndex()); break;
    case 9: {
        l.AddInt(idOf(btnVisuPage));
        const int c = cbVisuClient->currentIndex();
        const TQz2Project& p = Project();
        // Stores the name of the client. The comparison with ClientLines keeps the placeholder
        // text out of the line when the project has no client.
        l.AddStr(c >= 0 && c < 5 && c < int(p.ClientLines.size()) ? FromQ(cbVisuClient->itemText(c)) : std::string());
        break;
    }
    case 10:
        l.AddInt(clampKind(cbAlarmTyp->currentIndex(), 3));
        l.AddInt(idOf(btnAlarm));
        l.AddInt(idOf(btnAlarmGrp));
        break;
    case 11: {
        const int mode = cbIPMode->currentIndex() == 1 ? 1 : 0;
        // Each mode has its own target field, and the other one is written as 0, so the id cannot
        // be taken for a target of the wrong type.
        l.AddInt(mode == 1 ? idOf(btnIPTarget) : 0);
        l.AddInt(mode == 0 ? idOf(btnIPTarget) : 0);
        l.AddInt(mode);
        break;
    }
    case 12:
        l.AddInt(idOf(btnDimObj));
        l.AddInt(cbDimDir->currentIndex());
        l.AddInt(cbDimStep->currentIndex());
        break;
    case 13:
        l.AddStr(FromQ(editSnmpMib->text()));
        l.AddInt(idOf(btnSnmpObj));
        l.AddStr(FromQ(editSnmpFactor->text()));
        break;
    case 14: l.AddInt(idOf(btnWol)); break;
    default: break;
    }
    return l.GetText();
}

std::string TFBefehle::helpPage() const { return ownerType_ == 19002 ? "cmdseq" : "cmd"; }

} // namespace qz
