/*
 * Edits the bus telegram log: one settings line of type 16600, plus three lists of output lines
 * that each have a dialog of their own. Setup finds the settings line and selects the log's tree
 * node, and that selection makes FixedNodeChanged fill the pages through loadLog. There is no
 * separate save step for the settings, because each user change rebuilds the whole line in
 * storeSettings. The field order is therefore shared by loadLog and storeSettings, and likewise by
 * LoadFields, BuildLine and the provisional texts of the outputs. A project may hold no settings
 * line yet, in which case the first store creates it.
 */
#include "editors/messages/formeibprot.h"

#include "core/app/edition.h"
#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/objects/objectslauncher.h"
#include "forms/controls.h"
#include "forms/pickers.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

using namespace dlg;

namespace {

const TListEditorSpec kSpec{.formName = "FEIBProt", .section = "eibprot", .subTypes = {}};

std::string n(long long v) { return std::to_string(v); }

void showTab(QTabWidget* tabs, QWidget* page, bool visible) { tabs->setTabVisible(tabs->indexOf(page), visible); }

} // namespace

// The fields follow the order TFEibMail::LoadFields reads: 4 is the empty caption, 6 the separator
// ".", 8 the file name, 10 the age 120, 11 the subject and 14 the line count. With id 5 and 100
// lines the text starts "16601|5|0||0|.|" and ends "|0|0|100|0". The empty caption fails
// TFEibMail::Check, so the user has to enter one.
std::string ProvisionalBusLogMail(int id, int lines)
{
    return "16601|" + n(id) + "|0||0|.|0|eibmon.html|0|120|EIB-Monitor|0|0|" + n(lines) + "|0";
}

// Field 5, "eibmon", is what the second column of the HTTP list shows; the line count goes to
// field 8.
std::string ProvisionalBusLogHttp(int id, int lines) { return "16602|" + n(id) + "|0||eibmon|0|0|" + n(lines) + "|0|0|,"; }

// Field 14 is 0 here, so the FTP list shows the file name of field 6 for a new output. The line
// count is field 8.
std::string ProvisionalBusLogFtp(int id, int lines)
{
    return "16603|" + n(id) + "|0||0|/eibmon.html|0|" + n(lines) + "|0|0|0|120|0|0||0||.html|,";
}

// --- The editor -----------------------------------------------------------------------------------

TFEibProt::TFEibProt(QWidget* owner) : TFixedOutputEditor(owner, kSpec)
{
    tsData = AddPage("tsData");
    tsEMail = AddPage("tsEMail");
    tsHttp = AddPage("tsHttp");
    tsFtp = AddPage("tsFtp");
    auto* form = new QFormLayout(tsData);
    editBufSize = NewControl<QLineEdit>(tsData, "editBufSize", CtrlKind::Edit);
    InstallKeyFilter(editBufSize);
    form->addRow(label(tsData, "lblBufSize"), editBufSize);
    cbProt = NewControl<QCheckBox>(tsData, "cbProt", CtrlKind::CheckBox);
    form->addRow(cbProt);
    lblCObj = label(tsData, "lblCObj");
    editCObj = NewControl<QLineEdit>(tsData, "editCObj", CtrlKind::Edit);
    editCObj->setReadOnly(true);
    btnCObj = dots(tsData, "btnCObj");
    form->addRow(lblCObj, beside(editCObj, btnCObj));
    cbUseIntern = NewControl<QCheckBox>(tsData, "cbUseIntern", CtrlKind::CheckBox);
    form->addRow(cbUseIntern);
    cbUseUnknown = NewControl<QCheckBox>(tsData, "cbUseUnknown", CtrlKind::CheckBox);
    form->addRow(cbUseUnknown);
    cbUseCObjCaption = NewControl<QCheckBox>(tsData, "cbUseCObjCaption", CtrlKind::CheckBox);
    form->addRow(cbUseCObjCaption);
    WatchField(editBufSize);

    // textChanged also fires for setText, so a loaded value is marked as well as a typed one.
    connect(editBufSize, &QLineEdit::textChanged, this,
            [this] { MarkEditIntRange(editBufSize, 0, EditionLimits().MaxEibProtSize); });
    // textEdited fires for user input only, so the setText in loadLog does not write the line
    // back.
    connect(editBufSize, &QLineEdit::textEdited, this, [this] { storeSettings(); });
    connect(btnCObj, &QPushButton::clicked, this, [this] { btnCObjClick(); });
    // toggled follows every change of state, including those made by setChecked, so the object row
    // is kept in step during loading too. Storing hangs on clicked instead, which setChecked does
    // not emit.
    connect(cbProt, &QCheckBox::toggled, this, [this] { applyProt(); });
    for (QCheckBox* box : {cbProt, cbUseIntern, cbUseUnknown})
        connect(box, &QCheckBox::clicked, this, [this] {
            if (!loading_)
                storeSettings();
        });
    connect(cbUseCObjCaption, &QCheckBox::clicked, this, [this] {
        if (loading_)
            return;
        Project().ObjectCaptionsFlag = cbUseCObjCaption->isChecked();
        Project().SetModified();
    });

    // Makes the test for one line type, so that each list takes only its own outputs.
    auto of = [](int type) { return [type](int t) { return t == type; }; };
    TOutputList mail;
    mail.takes = of(16601);
    mail.addType = [] { return 16601; };
    // The line count is read when an output is added, not when the window is built, so it follows
    // the buffer size as it stands in the field.
    mail.provisional = [this](int, int id) { return ProvisionalBusLogMail(id, linesForNewOutput()); };
    mail.dialog = [](QWidget* o, int, int index) { return TFEibMail(o).Run(index); };
    mail.second = [](const TQz2Line& l) { return l.GetStr(11); };
    // The local mail has been moved from after this call; the controls must be taken from the
    // returned entry.
    TOutputList& m = AddOutputs(tsEMail, new QVBoxLayout(tsEMail), "lvEMail", "btnAddEMail", "btnEditEMail",
                                "btnDelEMail", std::move(mail));
    lvEMail = m.list;
    btnAddEMail = m.add;
    btnEditEMail = m.edit;
    btnDelEMail = m.del;

    TOutputList http;
    http.takes = of(16602);
    http.addType = [] { return 16602; };
    http.provisional = [this](int, int id) { return ProvisionalBusLogHttp(id, linesForNewOutput()); };
    http.dialog = [](QWidget* o, int, int index) { return TFEibHttp(o).Run(index); };
    http.second = [](const TQz2Line& l) { return l.GetStr(5); };
    TOutputList& h = AddOutputs(tsHttp, new QVBoxLayout(tsHttp), "lvHttp", "btnAddHttp", "btnEditHttp",
                                "btnDelHttp", std::move(http));
    lvHttp = h.list;
    btnAddHttp = h.add;
    btnEditHttp = h.edit;
    btnDelHttp = h.del;

    TOutputList ftp;
    ftp.takes = of(16603);
    ftp.addType = [] { return 16603; };
    ftp.provisional = [this](int, int id) { return ProvisionalBusLogFtp(id, linesForNewOutput()); };
    ftp.dialog = [](QWidget* o, int, int index) { return TFFtpWin3(o).Run(index); };
    // A nonzero field 14 means the name is shown as the prefix in field 15 followed by "...", so a
    // prefix "log" appears as "log...". Otherwise field 6 is the name.
    ftp.second = [](const TQz2Line& l) {
        return l.GetIntDef(14, 0) != 0 ? l.GetStr(15) + "..." : l.GetStr(6);
    };
    TOutputList& f = AddOutputs(tsFtp, new QVBoxLayout(tsFtp), "lvFtp", "btnAddFtp", "btnEditFtp", "btnDelFtp",
                                std::move(ftp));
    lvFtp = f.list;
    btnAddFtp = f.add;
    btnEditFtp = f.edit;
    btnDelFtp = f.del;
    // Whether OK is enabled depends on the page in front, so a change of page has to update the
    // buttons.
    connect(pcData, &QTabWidget::currentChanged, this, [this] { UpdateFixedButtons(); });
    Finish();
}

void TFEibProt::Setup(int pickKind, bool mailAllowed, bool httpAllowed, bool ftpAllowed)
{
    // The line index and number of an earlier call are dropped first; the search below and loadLog
    // set them again.
    pickKind_ = pickKind;
    lineIndex_ = -1;
    unique_ = -1;
    const TQz2Project& p = Project();
    // A page shows only when the caller allows it and the project has that service switched on.
    showTab(pcData, tsEMail, mailAllowed && p.EmailFlag);
    showTab(pcData, tsHttp, httpAllowed && p.HttpFlag);
    showTab(pcData, tsFtp, ftpAllowed && p.FtpFlag);
    // The first line of type 16600 that is not empty wins. If none is found, lineIndex_ stays -1
    // and storeSettings adds the line later.
    for (int i = 1; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 16600 && !p.GetLine(i).empty()) {
            lineIndex_ = i;
            break;
        }
    // Cleared so that FixedNodeChanged chooses the start page again.
    pageActive_ = false;
    // Signals stay blocked while the tree is rebuilt, so no half-built state reaches the handlers.
    // They must be released before the node is selected below, or the log would not be loaded.
    tvData->blockSignals(true);
    tvData->setUpdatesEnabled(false);
    tvData->clear();
    QTreeWidgetItem* root = AddTreeRoot(tvData, App().GetText("eibprot", "root"));
    // The image index also tells the nodes apart: FixedNodeChanged treats 0 as the root and
    // anything above it as the log.
    SetTreeImageIndex(root, 0);
    QTreeWidgetItem* node = AddTreeNode(root, App().GetText("eibprot", "node"));
    SetTreeImageIndex(node, 1);
    root->setExpanded(true);
    tvData->setUpdatesEnabled(true);
    tvData->blockSignals(false);
    // Selecting the node loads the log (the tree was empty: always a change).
    tvData->setCurrentItem(node);
}

void TFEibProt::FixedNodeChanged()
{
    const QTreeWidgetItem* node = CurrentNode();
    if (node && TreeImageIndex(node) > 0) {
        loadLog();
        // The start page is chosen only on the way from inactive to active, so a repeated call for
        // the log node leaves the user on the page in use. Pick kind 1 opens the e-mail page and 2
        // the FTP page; if that page is hidden, or for kind 0, the first page opens.
        if (!pageActive_) {
            QWidget* start = pickKind_ == 1 ? tsEMail : pickKind_ == 2 ? tsFtp : nullptr;
            if (start && pcData->isTabVisible(pcData->indexOf(start)))
                pcData->setCurrentWidget(start);
            else
                pcData->setCurrentIndex(0);
        }
        pageActive_ = true;
    } else {
        // On the root there is nothing to edit or pick, so the current rows of both lists that can
        // be picked from are dropped too.
        pageActive_ = false;
        lvEMail->setCurrentItem(nullptr);
        lvFtp->setCurrentItem(nullptr);
    }
    pcData->setEnabled(pageActive_);
    pcData->setVisible(pageActive_);
    UpdateFixedButtons();
}

void TFEibProt::loadLog()
{
    TQz2Project& p = Project();
    // Keeps the click handlers from storing while the controls are only partly filled; it must be
    // reset at the end.
    loading_ = true;
    if (lineIndex_ >= 0) {
        const TQz2Line l(p.GetLine(lineIndex_));
        editBufSize->setText(ToQ(l.GetStr(3)));
        object_ = l.GetIntDef(4, 0);
        // A number of 0 or less means no object, and the field is left blank instead of looking up
        // a caption.
        editCObj->setText(object_ > 0 ? ToQ(p.GetObjectCaption(object_, 11002)) : QString());
        // Only a positive number is taken over; a missing one or 0 leaves unique_ below 1, and a
        // new number is drawn further down.
        if (const int u = l.GetIntDef(5, 0); u >= 1)
            unique_ = u;
        cbProt->setChecked(l.GetStr(6) == "1");
        cbUseIntern->setChecked(l.GetStr(7) == "1");
        cbUseUnknown->setChecked(l.GetStr(8) == "1");
    }
    // Called directly because toggled does not fire when the box already had the loaded state.
    applyProt();
    // Taken once; it reaches the line with the next store. Without a line
    // yet, the store that makes it takes the number, so that a window closed
    // unchanged uses up none.
    if (unique_ < 1 && lineIndex_ >= 0)
        unique_ = p.NewUID();
    cbUseCObjCaption->setChecked(p.ObjectCaptionsFlag);
    FillOutputs();
    loading_ = false;
}

// With cbProt checked the object row is only disabled; object_ keeps its value and is still
// stored.
void TFEibProt::applyProt()
{
    const bool on = !cbProt->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblCObj, editCObj, btnCObj})
        w->setEnabled(on);
}

// Writes all settings from the controls at once, in the field order loadLog reads. Size 500, no
// object, number 7 and only cbUseIntern checked give "16600|0|500|0|7|0|1|0".
void TFEibProt::storeSettings()
{
    TQz2Project& p = Project();
    if (unique_ < 1)
        unique_ = p.NewUID();
    TQz2Line l = TQz2Line::CreateWithType(16600);
    l.AddInt(0);
    l.AddStr(FromQ(editBufSize->text()));
    l.AddInt(object_);
    l.AddInt(unique_);
    l.AddBool(cbProt->isChecked());
    l.AddBool(cbUseIntern->isChecked());
    l.AddBool(cbUseUnknown->isChecked());
    // The index of the added line is kept, so the next store replaces that line instead of adding
    // a second one.
    if (lineIndex_ < 0)
        lineIndex_ = p.AddLine(l.GetText(), true);
    else
        p.SetLineWithHistory(1, 16600, lineIndex_, l.GetText());
}

// The first entry carries the current object in and the chosen one out. A cancelled picker or a
// result of 0 or less changes nothing, so an object cannot be removed this way.
void TFEibProt::btnCObjClick()
{
    std::vector<int> v{object_, -1, -1};
    if (!RunPicker(this, picker::kCommObject, v) || v.empty() || v[0] <= 0)
        return;
    object_ = v[0];
    editCObj->setText(ToQ(Project().GetObjectCaption(object_, 11002)));
    storeSettings();
}

// Text that does not parse as a number gives 100; "250" gives 250.
int TFEibProt::linesForNewOutput() const { return ParseInt(FromQ(editBufSize->text())).value_or(100); }

// The base class runs first so that the decision on tbOk made here is the last word. OK needs the
// wanted page in front and a row with a positive output id; for pick kind 0 it stays disabled.
void TFEibProt::UpdateFixedButtons()
{
    TFixedOutputEditor::UpdateFixedButtons();
    bool ok = false;
    if (pageActive_ && pickKind_ == 1)
        ok = pcData->currentWidget() == tsEMail && RowOutputId(lvEMail) > 0;
    else if (pageActive_ && pickKind_ == 2)
        ok = pcData->currentWidget() == tsFtp && RowOutputId(lvFtp) > 0;
    tbOk->setEnabled(ok);
}

// Returns 0 when nothing suitable is selected, and for pick kind 0.
int TFEibProt::GetSelectedOutputId() const
{
    const int id = pickKind_ == 1 ? RowOutputId(lvEMail) : pickKind_ == 2 ? RowOutputId(lvFtp) : 0;
    return id > 0 ? id : 0;
}

void TFEibProt::Help(bool follow, const std::string& anchor) const
{
    if (follow)
        App().FollowHelp("eibprot", anchor);
    else
        App().ShowHelp("eibprot");
}

// --- E-mail outputs ----------------------------------------------------------------------------------

TFEibMail::TFEibMail(QWidget* owner) : TLineDialog(owner, "FEibMail", "eibprotmail")
{
    QFormLayout* rows = Rows();
    editCaption = AddEditRow("lblCaption", "editCaption");
    cbFormat = comboRow(this, rows, "lblFormat", "cbFormat");
    cbSep = comboRow(this, rows, "lblSep", "cbSep");
    // The user may type a separator that is not in the list; Check then insists on exactly one
    // character.
    cbSep->setEditable(true);
    InstallKeyFilter(cbSep);
    time = timeRow(this, rows, true);
    editLines = AddEditRow("lblLines", "editLines");
    cbSort = comboRow(this, rows, "lblSort", "cbSort");
    mail = mailPanel(this, rows);
    markAtLeast0(this, {editLines});
    Finish();
}

void TFEibMail::LoadFields(const TQz2Line& l)
{
    // Fields 1 to 3 are the part Head supplies in BuildLine, so the dialog's own values begin at
    // 4. Fields 7 to 12 belong to the mail panel.
    editCaption->setText(ToQ(l.GetStr(4)));
    setIndex(cbFormat, l.GetIntDef(5, -1));
    cbSep->setEditText(ToQ(l.GetStr(6)));
    mail.Load(l.GetStr(7) == "1", l.GetStr(8), l.GetStr(9), l.GetStr(10), l.GetStr(11), l.GetStr(12) == "1");
    time.Load(l.GetIntDef(13, 0));
    editLines->setText(ToQ(l.GetStr(14)));
    setIndex(cbSort, l.GetIntDef(15, -1));
}

std::string TFEibMail::BuildLine() const
{
    TQz2Line l = Head();
    l.AddStr(text(editCaption));
    l.AddInt(cbFormat->currentIndex());
    l.AddStr(FromQ(cbSep->currentText()));
    l.AddBool(mail.cbMailSendFile->isChecked());
    l.AddStr(text(mail.editMailFilename));
    l.AddStr(text(mail.editMailTO));
    l.AddStr(text(mail.editMailAge));
    l.AddStr(text(mail.editMailSubject));
    l.AddBool(mail.cbMailCompress->isChecked());
    l.AddInt(time.Seconds());
    l.AddStr(text(editLines));
    l.AddInt(cbSort->currentIndex());
    return l.GetText();
}

void TFEibMail::btnHelpClick() const { App().ShowHelp("dtemail"); }

std::string TFEibMail::Check() const
{
    // Returns the first failed condition in this order, and the mail panel is checked only once
    // the dialog's own fields pass. An empty result means the input is valid.
    if (std::string c = firstFailure(Section(), {{!editCaption->text().isEmpty(), "err_caption"},
                                                 {time.Valid(), "err_time"},
                                                 {IsIntAtLeast(text(editLines), 0), "err_lines"},
                                                 {!time.AllZero(editLines), "err_timeline"},
                                                 {cbSep->currentText().size() == 1, "err_sep"}});
        !c.empty())
        return c;
    return mail.Check("eibprotmail.err_filename", "eibprotmail.err_to", "eibprotmail.err_maxage",
                      "eibprotmail.err_compress", true);
}

// --- HTTP outputs --------------------------------------------------------------------------------------

TFEibHttp::TFEibHttp(QWidget* owner) : TListHttpDialog(owner, "FEibHttp", "eibprothttp", true, true) {}

void TFEibHttp::btnHelpClick() const { App().ShowHelp("eibprothttp"); }

} // namespace qz
