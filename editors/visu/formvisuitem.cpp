/*
 * Edits one element line of a page in a tabbed dialog and hands the rebuilt line back as text.
 * RunVisuItemDialog calls a Load method, which resets the pages and reads the line into the
 * widgets; OK runs the checks, and BuildLine then collects the widgets again. The IDs of chosen
 * objects live in the tags of the picker buttons, while the edits beside them show captions.
 * Commands differ: they change in the project at once, so leaving without OK must go through
 * RevertCommands. While loading_ is set, signals from widgets must not count as the user's edits.
 */
#include "editors/visu/formvisuitem.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/clientfields.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/pickers.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace qz {

namespace visu {

// A line colour keeps red in its lowest byte, then green, then blue, while a QRgb has blue lowest,
// so the bytes change places: 255 is pure red and 16711680 pure blue. A negative value means no
// colour and comes out fully transparent.
QRgb LineColorToRgb(int value)
{
    if (value < 0)
        return qRgba(0, 0, 0, 0);
    return qRgb(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The reverse of LineColorToRgb: red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023. An
// alpha of exactly 0 becomes -1; a half transparent colour loses its alpha and is stored as an
// opaque one.
int RgbToLineColor(QRgb rgb)
{
    if (qAlpha(rgb) == 0)
        return -1;
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

} // namespace visu

namespace {

using namespace visu;

// Owner types at the head of a command line: this one for the element's command list, the next for
// the five camera buttons. The loaders find an element's commands by this number followed by the
// element ID.
constexpr int kElementCommand = 18004;
constexpr int kCameraCommand = 18003;

// Field numbers of the kinds (1 symbol … 4 camera picture).
constexpr int kLineType[5] = {0, kSymbolLine, kTextLine, kBoxLine, kCameraLine};

bool isInt0(const QLineEdit* e) { return IsIntAtLeast(FromQ(e->text()), 0); }
std::string text(const QLineEdit* e) { return FromQ(e->text()); }
// Text that is no number counts as 0, so code that must tell a real 0 from a typing error has to
// test the text first, as CheckKind does with isInt0 and IsIntInRange.
int intOf(const QLineEdit* e) { return ParseInt(text(e)).value_or(0); }
void setText(QLineEdit* e, const std::string& s) { e->setText(ToQ(s)); }

template <class W>
W* make(QWidget* parent, const char* name, CtrlKind kind = CtrlKind::None)
{
    return NewControl<W>(parent, name, kind);
}

// Shows what was chosen through a button. The user cannot type here, and the value itself is held
// elsewhere, in the button's tag or in a colour member, so changing the text alone changes nothing
// in the saved line except a generated caption.
QLineEdit* readOnlyEdit(QWidget* parent, const char* name)
{
    auto* e = make<QLineEdit>(parent, name, CtrlKind::Edit);
    e->setReadOnly(true);
    return e;
}

QLineEdit* inputEdit(QWidget* parent, const char* name)
{
    auto* e = make<QLineEdit>(parent, name, CtrlKind::Edit);
    InstallKeyFilter(e);
    return e;
}

QFrame* panel(QWidget* parent, const char* name)
{
    auto* f = make<QFrame>(parent, name, CtrlKind::Other);
    f->setFixedSize(24, 18);
    // A child widget does not fill its own background by default; with this on, the Window colour
    // that paintPanel sets becomes visible.
    f->setAutoFillBackground(true);
    f->setFrameShape(QFrame::Box);
    return f;
}

void paintPanel(QFrame* f, int value)
{
    QPalette pal = f->palette();
    // An unset colour (negative) shows the style's button colour, so that it cannot be taken for
    // black, which is the valid value 0.
    pal.setColor(QPalette::Window, value < 0 ? f->style()->standardPalette().color(QPalette::Button)
                                             : QColor(LineColorToRgb(value)));
    f->setPalette(pal);
}

// An edit with its picker button in one row.
QWidget* pickRow(QWidget* parent, QLineEdit* edit, QPushButton* button)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(edit, 1);
    h->addWidget(button);
    button->setMaximumWidth(32);
    return row;
}

// An index that does not fit the list falls back to the first entry, and to -1 when the list is
// empty. With three entries, 2 stays 2, while 3 and -1 become 0.
void setSelected(QComboBox* c, int i) { c->setCurrentIndex(i >= 0 && i < c->count() ? i : (c->count() ? 0 : -1)); }

} // namespace

// --- Construction ---------------------------------------------------------------

TFVisuItem::TFVisuItem(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FVisuItem");
    setModal(true);
    auto* v = new QVBoxLayout(this);
    pcData = make<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    v->addWidget(pcData, 1);
    btnOk = make<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = make<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnHelp = make<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk->setDefault(true);
    v->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));

    // Gives each tab page a QFormLayout at creation. The form helper below casts a page's layout
    // back to that type without a test, so it may be used on pages made here and on nothing else.
    auto page = [&](const char* name) {
        auto* w = make<QWidget>(pcData, name, CtrlKind::TabSheet);
        pcData->addTab(w, name);
        new QFormLayout(w);
        return w;
    };
    auto form = [](QWidget* w) { return static_cast<QFormLayout*>(w->layout()); };
    auto label = [](QWidget* parent, const char* name) { return make<QLabel>(parent, name, CtrlKind::Label); };
    auto button = [](QWidget* parent, const char* name) {
        auto* b = make<QPushButton>(parent, name, CtrlKind::Button);
        b->setText("...");
        return b;
    };
    auto combo = [](QWidget* parent, const char* name) { return make<QComboBox>(parent, name, CtrlKind::ComboBox); };

    // The pages are made once and stay in the tab widget. Which of them can be seen depends on the
    // element kind and its function and is decided later by resetPages and ShowFunctionPage.
    tsIco = page("tsIco");
    tsTxt = page("tsTxt");
    tsBox = page("tsBox");
    tsCamP = page("tsCamP");
    tsTitle = page("tsTitle");
    tsVP = page("tsVP");
    tsCmd = page("tsCmd");
    tsTim = page("tsTim");
    tsTimEx = page("tsTimEx");
    tsVal = page("tsVal");
    tsFT = page("tsFT");
    tsVac = page("tsVac");
    tsCam = page("tsCam");
    tsGA = page("tsGA");
    tsCA = page("tsCA");
    tsMsg = page("tsMsg");
    tsUser = page("tsUser");

    // The head of each kind page: caption, place, size, function, source.
    struct TNames {
        const char *caption, *x, *y, *w, *h, *type, *srcKind, *srcEdit, *srcBtn, *prefix;
    };
    // The rows stand in kind order. The prefix forms the label names, "lbl" + "Sym" + "X" giving
    // lblSymX, and nullptr in the three source columns marks a kind that takes no value source.
    const TNames names[4] = {
        {"editCaption", "editX", "editY", "editSymW", "editSymH", "cbIcoType", "cbIcoSrc", "editSymSrc", "btnSymSrc",
         "Sym"},
        {"editTxtCaption", "editTxtX", "editTxtY", "editTxtW", "editTxtH", "cbTxtType", "cbTxtSrc", "editTxtSrc",
         "btnTxtSrc", "Txt"},
        {"editBoxCaption", "editBoxX", "editBoxY", "editBoxW", "editBoxH", "cbBoxType", "cbBoxSrc", "editBoxSrc",
         "btnBoxSrc", "Box"},
        {"editCamCaption", "editCamX", "editCamY", "editCamW", "editCamH", "cbCamType", nullptr, nullptr, nullptr,
         "Cam"}};
    QWidget* kindPages[4] = {tsIco, tsTxt, tsBox, tsCamP};
    // kind_ counts from 1 and head from 0, so head[k] belongs to kind k + 1. The handlers
    // connected in this loop compare with k + 1 for that reason.
    for (int k = 0; k < 4; ++k) {
        QWidget* w = kindPages[k];
        THead& hd = head[size_t(k)];
        const TNames& n = names[k];
        const std::string p = n.prefix;
        // Created in the order they show, so that Tab follows the page.
        hd.caption = inputEdit(w, n.caption);
        form(w)->addRow(label(w, ("lbl" + p + "Caption").c_str()), hd.caption);
        hd.x = inputEdit(w, n.x);
        form(w)->addRow(label(w, ("lbl" + p + "X").c_str()), hd.x);
        hd.y = inputEdit(w, n.y);
        form(w)->addRow(label(w, ("lbl" + p + "Y").c_str()), hd.y);
        if (k == 0) {
            cbIcoASize = make<QCheckBox>(w, "cbIcoASize", CtrlKind::CheckBox);
            form(w)->addRow(cbIcoASize);
        }
        QLabel* lw = label(w, ("lbl" + p + "W").c_str());
        QLabel* lh = label(w, ("lbl" + p + "H").c_str());
        // The symbol's size labels are kept as members, because updateKindControls greys them out
        // together with their edits when the size is automatic.
        if (k == 0) {
            lblSymW = lw;
            lblSymH = lh;
        }
        hd.w = inputEdit(w, n.w);
        form(w)->addRow(lw, hd.w);
        hd.h = inputEdit(w, n.h);
        form(w)->addRow(lh, hd.h);
        hd.type = combo(w, n.type);
        form(w)->addRow(label(w, ("lbl" + p + "Type").c_str()), hd.type);
        // The camera picture has no value source, so its three source controls are not created.
        if (n.srcKind) {
            hd.srcKind = combo(w, n.srcKind);
            hd.srcEdit = readOnlyEdit(w, n.srcEdit);
            hd.srcBtn = button(w, n.srcBtn);
            form(w)->addRow(label(w, ("lbl" + p + "SrcKind").c_str()), hd.srcKind);
            QLabel* ls = label(w, ("lbl" + p + "Src").c_str());
            if (k == 0)
                lblSymSrc = ls;
            form(w)->addRow(ls, pickRow(w, hd.srcEdit, hd.srcBtn));
        }
        // The type boxes of the four kinds are all connected, but just the one of the loaded kind
        // may switch the function pages. loadLine still calls ShowFunctionPage itself, since
        // setting a box to the index it already has sends no signal.
        connect(hd.type, &QComboBox::currentIndexChanged, this, [this, k](int i) {
            if (kind_ == k + 1)
                ShowFunctionPage(i);
        });
        connect(hd.x, &QLineEdit::textChanged, this, [e = hd.x] { MarkEditIntAtLeast(e, 0); });
        connect(hd.y, &QLineEdit::textChanged, this, [e = hd.y] { MarkEditIntAtLeast(e, 0); });
        // The limits are read when the text changes and not when the connection is made, because
        // resetPages sets the page size anew for each load. The max keeps the range at 1 to 1 if
        // the page has no size.
        connect(hd.w, &QLineEdit::textChanged, this, [this, e = hd.w] { MarkEditIntRange(e, 1, std::max(1, pageWidth_)); });
        connect(hd.h, &QLineEdit::textChanged, this, [this, e = hd.h] { MarkEditIntRange(e, 1, std::max(1, pageHeight_)); });
        if (hd.srcKind) {
            // Resets the source after a change by the user. loadLine sets the same box, and the
            // loading_ test keeps that from counting as a change.
            connect(hd.srcKind, &QComboBox::currentIndexChanged, this, [this, k] {
                if (kind_ == k + 1 && !loading_)
                    sourceKindChanged();
            });
            connect(hd.srcBtn, &QPushButton::clicked, this, &TFVisuItem::pickValueSource);
        }
    }

    // symbol
    rbSymStat = make<QRadioButton>(tsIco, "rbSymStat", CtrlKind::RadioButton);
    // The two radio buttons have the same parent, which makes them exclude each other without a
    // button group.
    rbSymDyn = make<QRadioButton>(tsIco, "rbSymDyn", CtrlKind::RadioButton);
    editGetIcon = readOnlyEdit(tsIco, "editGetIcon");
    btnGetIcon = button(tsIco, "btnGetIcon");
    editGetDynIcon = readOnlyEdit(tsIco, "editGetDynIcon");
    btnGetDynIcon = button(tsIco, "btnGetDynIcon");
    lblGetDynIcon = label(tsIco, "lblGetDynIcon");
    form(tsIco)->addRow(rbSymStat, rbSymDyn);
    form(tsIco)->addRow(label(tsIco, "lblGetIcon"), pickRow(tsIco, editGetIcon, btnGetIcon));
    form(tsIco)->addRow(lblGetDynIcon, pickRow(tsIco, editGetDynIcon, btnGetDynIcon));
    connect(btnGetIcon, &QPushButton::clicked, this, [this] { pickIcon(false); });
    connect(btnGetDynIcon, &QPushButton::clicked, this, [this] { pickIcon(true); });
    // Greying runs for each toggle, also while loading. Switching the automatic size on then takes
    // the size of the icon chosen at the moment, static or dynamic, and reports a file that cannot
    // be read; switching it off leaves the numbers as they are, now open for typing.
    connect(cbIcoASize, &QCheckBox::toggled, this, [this](bool on) {
        updateKindControls();
        if (loading_ || !on)
            return;
        const bool dyn = rbSymDyn->isChecked();
        const int id = tag(dyn ? btnGetDynIcon : btnGetIcon);
        const std::string file = dyn ? Project().GetDynIconFile(id) : Project().GetObjectField(id, 17301, 6);
        applyIconSize(file, true);
    });

    // text
    rbTxtStat = make<QRadioButton>(tsTxt, "rbTxtStat", CtrlKind::RadioButton);
    rbTxtDyn = make<QRadioButton>(tsTxt, "rbTxtDyn", CtrlKind::RadioButton);
    editTxtStat = inputEdit(tsTxt, "editTxtStat");
    editGetDynText = readOnlyEdit(tsTxt, "editGetDynText");
    btnGetDynText = button(tsTxt, "btnGetDynText");
    editFont = readOnlyEdit(tsTxt, "editFont");
    btnFont = button(tsTxt, "btnFont");
    cbTxtAlign = combo(tsTxt, "cbTxtAlign");
    editTxtBorder = inputEdit(tsTxt, "editTxtBorder");
    editTxtFColor = readOnlyEdit(tsTxt, "editTxtFColor");
    pnTxtFColor = panel(tsTxt, "pnTxtFColor");
    btnTxtFColor = button(tsTxt, "btnTxtFColor");
    cbTxtBColor = make<QCheckBox>(tsTxt, "cbTxtBColor", CtrlKind::CheckBox);
    editTxtBColor = readOnlyEdit(tsTxt, "editTxtBColor");
    pnTxtBColor = panel(tsTxt, "pnTxtBColor");
    btnTxtBColor = button(tsTxt, "btnTxtBColor");
    form(tsTxt)->addRow(rbTxtStat, rbTxtDyn);
    form(tsTxt)->addRow(label(tsTxt, "lblTxtStat"), editTxtStat);
    form(tsTxt)->addRow(label(tsTxt, "lblGetDynText"), pickRow(tsTxt, editGetDynText, btnGetDynText));
    form(tsTxt)->addRow(label(tsTxt, "lblFont"), pickRow(tsTxt, editFont, btnFont));
    form(tsTxt)->addRow(label(tsTxt, "lblTxtAlign"), cbTxtAlign);
    form(tsTxt)->addRow(label(tsTxt, "lblTxtBorder"), editTxtBorder);
    // Puts the colour panel between the edit and its button: pickRow has placed the edit at 0 and
    // the button at 1, so inserting at 1 moves the button to 2.
    auto colourRow = [&](QWidget* w, QLineEdit* e, QFrame* pn, QPushButton* b) {
        auto* row = pickRow(w, e, b);
        static_cast<QHBoxLayout*>(row->layout())->insertWidget(1, pn);
        return row;
    };
    form(tsTxt)->addRow(label(tsTxt, "lblTxtFColor"), colourRow(tsTxt, editTxtFColor, pnTxtFColor, btnTxtFColor));
    form(tsTxt)->addRow(cbTxtBColor, colourRow(tsTxt, editTxtBColor, pnTxtBColor, btnTxtBColor));
    connect(editTxtBorder, &QLineEdit::textChanged, this, [this] { MarkEditIntAtLeast(editTxtBorder, 0); });
    connect(editTxtStat, &QLineEdit::textChanged, this, [this] {
        if (!loading_)
            autoCaption();
    });
    connect(btnGetDynText, &QPushButton::clicked, this, [this] {
        const int id = pick(picker::kDynamicText, {tag(btnGetDynText), designIndex_});
        if (id <= 0)
            return;
        setObject(btnGetDynText, editGetDynText, id, 17101);
        autoCaption();
    });
    connect(btnFont, &QPushButton::clicked, this, [this] {
        const int id = pick(picker::kFont, {tag(btnFont), designIndex_});
        if (id > 0)
            setObject(btnFont, editFont, id, 17501);
    });
    connect(btnTxtFColor, &QPushButton::clicked, this, [this] { pickColor(0); });
    connect(btnTxtBColor, &QPushButton::clicked, this, [this] { pickColor(1); });
    // Unticking drops the background colour to -1, no colour. Ticking with none held starts with
    // white. Loading sets the colour itself, so the handler stays out of it then.
    connect(cbTxtBColor, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_)
            return;
        if (!on)
            showColor(1, -1);
        else if (backColor_ < 0)
            showColor(1, 0xFFFFFF);
    });

    // box
    rbBoxStat = make<QRadioButton>(tsBox, "rbBoxStat", CtrlKind::RadioButton);
    rbBoxDyn = make<QRadioButton>(tsBox, "rbBoxDyn", CtrlKind::RadioButton);
    rbBoxTrans = make<QRadioButton>(tsBox, "rbBoxTrans", CtrlKind::RadioButton);
    editGetStatBox = readOnlyEdit(tsBox, "editGetStatBox");
    pnGetStatBox = panel(tsBox, "pnGetStatBox");
    btnGetStatBox = button(tsBox, "btnGetStatBox");
    editGetDynBox = readOnlyEdit(tsBox, "editGetDynBox");
    btnGetDynBox = button(tsBox, "btnGetDynBox");
    auto* fill = new QWidget(tsBox);
    auto* fillRow = new QHBoxLayout(fill);
    fillRow->setContentsMargins(0, 0, 0, 0);
    // Adding the three buttons to this row makes fill their common parent, and radio buttons
    // exclude each other among the children of one parent. Spread over several parents they could
    // be on together.
    for (auto* r : {rbBoxStat, rbBoxDyn, rbBoxTrans})
        fillRow->addWidget(r);
    form(tsBox)->addRow(fill);
    form(tsBox)->addRow(label(tsBox, "lblGetStatBox"), colourRow(tsBox, editGetStatBox, pnGetStatBox, btnGetStatBox));
    form(tsBox)->addRow(label(tsBox, "lblGetDynBox"), pickRow(tsBox, editGetDynBox, btnGetDynBox));
    connect(btnGetStatBox, &QPushButton::clicked, this, [this] { pickColor(2); });
    connect(btnGetDynBox, &QPushButton::clicked, this, [this] {
        const int id = pick(picker::kDynamicBox, {tag(btnGetDynBox), designIndex_});
        if (id <= 0)
            return;
        setObject(btnGetDynBox, editGetDynBox, id, 17401);
        autoCaption();
    });
    // A switch sends toggled twice, from the button going off and from the one coming on. The
    // greying may run both times, but the caption is renewed just once, for the button that is now
    // on.
    for (QRadioButton* r : {rbSymStat, rbSymDyn, rbTxtStat, rbTxtDyn, rbBoxStat, rbBoxDyn, rbBoxTrans})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            updateKindControls();
            if (on && !loading_)
                autoCaption();
        });

    // camera picture
    editCam = readOnlyEdit(tsCamP, "editCam");
    btnCamGet = button(tsCamP, "btnCamGet");
    form(tsCamP)->addRow(label(tsCamP, "lblCam"), pickRow(tsCamP, editCam, btnCamGet));
    connect(btnCamGet, &QPushButton::clicked, this, &TFVisuItem::pickCamera);
    // The camera size is corrected when the field is finished and not on each key, so a half-typed
    // number is left alone. Mode 2 goes with the width field and mode 3 with the height field.
    connect(head[3].w, &QLineEdit::editingFinished, this, [this] { keepCameraSize(2); });
    connect(head[3].h, &QLineEdit::editingFinished, this, [this] { keepCameraSize(3); });

    // user groups
    clbUserGrp = make<QListWidget>(tsUser, "clbUserGrp", CtrlKind::Other);
    btnAllGrp = make<QPushButton>(tsUser, "btnAllGrp", CtrlKind::Button);
    btnNoGrp = make<QPushButton>(tsUser, "btnNoGrp", CtrlKind::Button);
    form(tsUser)->addRow(clbUserGrp);
    auto* grpRow = new QHBoxLayout;
    grpRow->addWidget(btnAllGrp);
    grpRow->addWidget(btnNoGrp);
    form(tsUser)->addRow(grpRow);
    connect(btnAllGrp, &QPushButton::clicked, this, [this] { SetCheckListMask(clbUserGrp, 0xFFFF); });
    connect(btnNoGrp, &QPushButton::clicked, this, [this] { SetCheckListMask(clbUserGrp, 0); });

    // title
    editTitle1 = inputEdit(tsTitle, "editTitle1");
    editTitle2 = inputEdit(tsTitle, "editTitle2");
    editTitleIco = readOnlyEdit(tsTitle, "editTitleIco");
    btnTitleIco = button(tsTitle, "btnTitleIco");
    form(tsTitle)->addRow(label(tsTitle, "lblTitle1"), editTitle1);
    form(tsTitle)->addRow(label(tsTitle, "lblTitle2"), editTitle2);
    form(tsTitle)->addRow(label(tsTitle, "lblTitleIco"), pickRow(tsTitle, editTitleIco, btnTitleIco));
    // textEdited is sent for typing but not for setText, so the default titles that
    // ShowFunctionPage fills in are not taken for the user's own.
    connect(editTitle1, &QLineEdit::textEdited, this, &TFVisuItem::title1Edited);
    connect(btnTitleIco, &QPushButton::clicked, this, [this] {
        const int id = pick(picker::kIcon, {tag(btnTitleIco), designIndex_});
        if (id > 0)
            setObject(btnTitleIco, editTitleIco, id, 17301);
    });

    // single-object function pages
    struct TSingle {
        // Function pages with a single object to choose differ in names, picker and object type
        // alone, so a table builds them. edit and button point to the class members, which get
        // their widgets in the loop below; design tells whether the picker also receives the
        // design index.
        QWidget* page;
        QLineEdit** edit;
        QPushButton** button;
        const char *editName, *buttonName;
        TPickerName picker;
        int type;
        bool design;
    };
    const TSingle singles[] = {
        {tsVP, &editVisuPage, &btnVisuPage, "editVisuPage", "btnVisuPage", picker::kVisuPage, 18001, true},
        {tsTim, &editTimer, &btnTimer, "editTimer", "btnTimer", picker::kTimer, 14010, false},
        {tsTimEx, &editTimerEx, &btnTimerEx, "editTimerEx", "btnTimerEx", picker::kExtendedTimer, 14030, false},
        {tsVac, &editVac, &btnVac, "editVac", "btnVac", picker::kVacationCalendar, 14020, false},
        {tsCA, &editCamArchiv, &btnCamArchiv, "editCamArchiv", "btnCamArchiv", picker::kCameraArchive, 16100, false},
        {tsMsg, &editMsgArchive, &btnMsgArchive, "editMsgArchive", "btnMsgArchive", picker::kMessageArchive, 16300,
         false},
    };
    for (const TSingle& s : singles) {
        *s.edit = readOnlyEdit(s.page, s.editName);
        *s.button = button(s.page, s.buttonName);
        // Adding 4 skips the "edit" at the front of the name: "editTimer" leaves "Timer", and the
        // label becomes lblTimer. A new row in the table needs a name that begins the same way.
        form(s.page)->addRow(label(s.page, (std::string("lbl") + (s.editName + 4)).c_str()),
                             pickRow(s.page, *s.edit, *s.button));
        // The table row is copied into the lambda, since the table is gone when the constructor
        // returns. e and b copy the widget pointers that were stored just above.
        connect(*s.button, &QPushButton::clicked, this, [this, s, e = *s.edit, b = *s.button] {
            std::vector<int> v{tag(b)};
            if (s.design)
                v.push_back(designIndex_);
            const int id = pick(s.picker, v);
            if (id > 0)
                setObject(b, e, id, s.type);
        });
    }

    // command list
    lvCmd = make<QTreeWidget>(tsCmd, "lvCmd", CtrlKind::ListView);
    lvCmd->setColumnCount(2);
    lvCmd->setColumnHidden(1, true); // the command's index, for the program only
    lvCmd->setRootIsDecorated(false);
    btnAddCmd = make<QPushButton>(tsCmd, "btnAddCmd", CtrlKind::Button);
    btnEditCmd = make<QPushButton>(tsCmd, "btnEditCmd", CtrlKind::Button);
    btnDelCmd = make<QPushButton>(tsCmd, "btnDelCmd", CtrlKind::Button);
    form(tsCmd)->addRow(lvCmd);
    auto* cmdRow = new QHBoxLayout;
    for (auto* b : {btnAddCmd, btnEditCmd, btnDelCmd})
        cmdRow->addWidget(b);
    form(tsCmd)->addRow(cmdRow);
    // Enter and Delete in the command list and clicks on the colour panels reach eventFilter
    // through these registrations; a new panel that should act as its button has to be added here
    // as well as there.
    lvCmd->installEventFilter(this);
    for (QFrame* pn : {pnTxtFColor, pnTxtBColor, pnGetStatBox})
        pn->installEventFilter(this);
    connect(btnAddCmd, &QPushButton::clicked, this, &TFVisuItem::addCommand);
    connect(btnEditCmd, &QPushButton::clicked, this, &TFVisuItem::editCommand);
    connect(btnDelCmd, &QPushButton::clicked, this, &TFVisuItem::delCommand);
    connect(lvCmd, &QTreeWidget::itemDoubleClicked, this, &TFVisuItem::editCommand);
    // Edit and Delete work on the current row, so they are open only while there is one.
    connect(lvCmd, &QTreeWidget::currentItemChanged, this, [this] {
        const bool on = lvCmd->currentItem() != nullptr;
        btnEditCmd->setEnabled(on);
        btnDelCmd->setEnabled(on);
    });

    // value input
    editVal = readOnlyEdit(tsVal, "editVal");
    btnValGet = button(tsVal, "btnValGet");
    editFastCObj = make<QLineEdit>(tsVal, "editFastCObj", CtrlKind::Edit);
    editValMin = inputEdit(tsVal, "editValMin");
    editValMax = inputEdit(tsVal, "editValMax");
    editValUnit = inputEdit(tsVal, "editValUnit");
    editValKomma = inputEdit(tsVal, "editValKomma");
    form(tsVal)->addRow(label(tsVal, "lblVal"), pickRow(tsVal, editVal, btnValGet));
    form(tsVal)->addRow(label(tsVal, "lblFastCObj"), editFastCObj);
    form(tsVal)->addRow(label(tsVal, "lblValMin"), editValMin);
    form(tsVal)->addRow(label(tsVal, "lblValMax"), editValMax);
    form(tsVal)->addRow(label(tsVal, "lblValUnit"), editValUnit);
    form(tsVal)->addRow(label(tsVal, "lblValKomma"), editValKomma);
    // A newly picked object brings its own limits, which replace the minimum and maximum typed so
    // far. The object must be set first, because copyObjectRange finds it through the button's
    // tag.
    connect(btnValGet, &QPushButton::clicked, this, [this] {
        const int id = pick(picker::kCommObject, {tag(btnValGet), 0, 0});
        if (id <= 0)
            return;
        setObject(btnValGet, editVal, id, 11001);
        copyObjectRange();
    });
    {
        // A second way to choose the same object: the address edit is tied to the picker's button
        // tag and caption, and its callback copies the limits as the picker does.
        TAddressEditLink link;
        link.edit = editFastCObj;
        link.caption = editVal;
        link.tagButton = btnValGet;
        link.defaultButton = btnOk;
        link.fieldNumber = 1;
        link.mode = 1;
        InstallAddressEdit(link, [this] { copyObjectRange(); });
    }
    // The range must be usable by the server: a minimum above the maximum
    // is as red as a malformed number.
    auto markRange = [this] {
        // Both edits are checked singly first and then as a pair, if both are numbers: 10 and 5
        // turn both red, 5 and 5 pass. Both fields run this, because a change on one side can
        // break or settle the pair.
        MarkEditNumber(editValMin);
        MarkEditNumber(editValMax);
        const auto lo = ParseFloat(text(editValMin)), hi = ParseFloat(text(editValMax));
        if (lo && hi && *lo > *hi) {
            QPalette pal = editValMin->palette();
            pal.setColor(QPalette::Text, Qt::red);
            editValMin->setPalette(pal);
            editValMax->setPalette(pal);
        }
    };
    connect(editValMin, &QLineEdit::textChanged, this, markRange);
    connect(editValMax, &QLineEdit::textChanged, this, markRange);
    connect(editValKomma, &QLineEdit::textChanged, this, [this] {
        // An empty count of decimals is handled apart from a wrong one, since CheckFunction
        // accepts it at OK and puts in 0.
        if (editValKomma->text().isEmpty())
            MarkEditNumber(editValKomma);
        else
            MarkEditIntAtLeast(editValKomma, 0);
    });

    // holiday calendar
    cbMonth = combo(tsFT, "cbMonth");
    form(tsFT)->addRow(label(tsFT, "lblMonth"), cbMonth);

    // camera
    editCamera = readOnlyEdit(tsCam, "editCamera");
    btnCamera = button(tsCam, "btnCamera");
    cbStream = make<QCheckBox>(tsCam, "cbStream", CtrlKind::CheckBox);
    form(tsCam)->addRow(label(tsCam, "lblCamera"), pickRow(tsCam, editCamera, btnCamera));
    form(tsCam)->addRow(cbStream);
    connect(btnCamera, &QPushButton::clicked, this, &TFVisuItem::pickFunctionCamera);
    auto* grid = new QGridLayout;
    for (int n = 0; n < 5; ++n) {
        // The control names count from 1 and the arrays from 0, so slot 0 belongs to editCamSym1.
        const std::string k = std::to_string(n + 1);
        editCamSym[size_t(n)] = readOnlyEdit(tsCam, ("editCamSym" + k).c_str());
        btnCamSym[size_t(n)] = button(tsCam, ("btnCamSym" + k).c_str());
        editCamCmd[size_t(n)] = readOnlyEdit(tsCam, ("editCamCmd" + k).c_str());
        btnCamCmd[size_t(n)] = button(tsCam, ("btnCamCmd" + k).c_str());
        btnDelCmdN[size_t(n)] = make<QPushButton>(tsCam, ("btnDelCmd" + k).c_str(), CtrlKind::Button);
        btnDelCmdN[size_t(n)]->setText("X");
        grid->addWidget(label(tsCam, ("lblCamBtn" + k).c_str()), n, 0);
        grid->addWidget(editCamSym[size_t(n)], n, 1);
        grid->addWidget(btnCamSym[size_t(n)], n, 2);
        grid->addWidget(editCamCmd[size_t(n)], n, 3);
        grid->addWidget(btnCamCmd[size_t(n)], n, 4);
        grid->addWidget(btnDelCmdN[size_t(n)], n, 5);
        // n is captured by value, which ties each button to its own slot after the loop has ended.
        // Captured by reference it would refer to a variable that no longer exists.
        connect(btnCamSym[size_t(n)], &QPushButton::clicked, this, [this, n] {
            const int id = pick(picker::kIcon, {tag(btnCamSym[size_t(n)]), designIndex_});
            if (id > 0)
                setObject(btnCamSym[size_t(n)], editCamSym[size_t(n)], id, 17301);
        });
        connect(btnCamCmd[size_t(n)], &QPushButton::clicked, this, [this, n] { camCommand(n); });
        connect(btnDelCmdN[size_t(n)], &QPushButton::clicked, this, [this, n] { delCamCommand(n); });
    }
    form(tsCam)->addRow(grid);

    // graphic archive
    editGA = readOnlyEdit(tsGA, "editGA");
    btnGA = button(tsGA, "btnGA");
    cbGraphTyp = combo(tsGA, "cbGraphTyp");
    cbGaType2 = combo(tsGA, "cbGaType2");
    editGraphZeit = inputEdit(tsGA, "editGraphZeit");
    form(tsGA)->addRow(label(tsGA, "lblGA"), pickRow(tsGA, editGA, btnGA));
    form(tsGA)->addRow(label(tsGA, "lblGraphTyp"), cbGraphTyp);
    form(tsGA)->addRow(label(tsGA, "lblGaType2"), cbGaType2);
    form(tsGA)->addRow(label(tsGA, "lblGraphZeit"), editGraphZeit);
    for (int n = 0; n < 4; ++n) {
        const std::string k = std::to_string(n + 1);
        cbLine[size_t(n)] = make<QComboBox>(tsGA, ("cbLine" + k).c_str(), CtrlKind::Other);
        cbLineTyp[size_t(n)] = combo(tsGA, ("cbLine" + k + "Typ").c_str());
        editGALine[size_t(n)] = inputEdit(tsGA, ("editGA" + k).c_str());
        auto* row = new QHBoxLayout;
        row->addWidget(cbLine[size_t(n)], 1);
        row->addWidget(cbLineTyp[size_t(n)]);
        row->addWidget(editGALine[size_t(n)], 1);
        form(tsGA)->addRow(label(tsGA, ("lblLine" + k).c_str()), row);
        // activated is sent for a choice by the user and not for setCurrentIndex, so loading a
        // line does not overwrite its stored captions. Entry 0 is the empty choice and clears the
        // caption; another entry proposes its own text, which can then be changed.
        connect(cbLine[size_t(n)], &QComboBox::activated, this, [this, n](int i) {
            const QString c = i <= 0 ? QString() : cbLine[size_t(n)]->itemText(i);
            editGALine[size_t(n)]->setText(c);
            updateGraphControls();
        });
        connect(cbLineTyp[size_t(n)], &QComboBox::currentIndexChanged, this, &TFVisuItem::updateGraphControls);
    }
    editGATitle = inputEdit(tsGA, "editGATitle");
    editGaX = inputEdit(tsGA, "editGaX");
    editGaY = inputEdit(tsGA, "editGaY");
    cbGARaster = make<QCheckBox>(tsGA, "cbGARaster", CtrlKind::CheckBox);
    editGASteps = inputEdit(tsGA, "editGASteps");
    cbGAPoints = make<QCheckBox>(tsGA, "cbGAPoints", CtrlKind::CheckBox);
    cbGaMinMaxY = make<QCheckBox>(tsGA, "cbGaMinMaxY", CtrlKind::CheckBox);
    editGaMinY = inputEdit(tsGA, "editGaMinY");
    editGaMaxY = inputEdit(tsGA, "editGaMaxY");
    form(tsGA)->addRow(label(tsGA, "lblGATitle"), editGATitle);
    form(tsGA)->addRow(label(tsGA, "lblGaX"), editGaX);
    form(tsGA)->addRow(label(tsGA, "lblGaY"), editGaY);
    form(tsGA)->addRow(cbGARaster, editGASteps);
    form(tsGA)->addRow(cbGAPoints);
    auto* range = new QHBoxLayout;
    range->addWidget(editGaMinY);
    range->addWidget(editGaMaxY);
    form(tsGA)->addRow(cbGaMinMaxY, range);
    connect(btnGA, &QPushButton::clicked, this, [this] {
        const int id = pick(picker::kDataArchive, {tag(btnGA)});
        if (id <= 0)
            return;
        // The order matters: fillArchiveLines reads the archive from the tag just set and puts the
        // four line boxes back to the empty entry, and updateGraphControls then opens or greys the
        // controls by that new state.
        setObject(btnGA, editGA, id, 16200);
        fillArchiveLines();
        updateGraphControls();
    });
    connect(cbGraphTyp, &QComboBox::currentIndexChanged, this, &TFVisuItem::updateGraphControls);
    // Proposes the chosen entry as the text of editGaX. As with the line boxes, activated leaves a
    // text loaded from the line untouched.
    connect(cbGaType2, &QComboBox::activated, this, [this](int i) { editGaX->setText(cbGaType2->itemText(i)); });
    connect(cbGARaster, &QCheckBox::toggled, editGASteps, &QWidget::setEnabled);
    connect(cbGaMinMaxY, &QCheckBox::toggled, editGaMinY, &QWidget::setEnabled);
    connect(cbGaMinMaxY, &QCheckBox::toggled, editGaMaxY, &QWidget::setEnabled);
    connect(editGraphZeit, &QLineEdit::textChanged, this, [this] { MarkEditNumber(editGraphZeit); });
    connect(editGaMinY, &QLineEdit::textChanged, this, [this] { MarkEditNumber(editGaMinY); });
    connect(editGaMaxY, &QLineEdit::textChanged, this, [this] { MarkEditNumber(editGaMaxY); });
    connect(editGASteps, &QLineEdit::textChanged, this, [this] { MarkEditIntAtLeast(editGASteps, 0); });

    connect(btnOk, &QPushButton::clicked, this, &TFVisuItem::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFVisuItem::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("visuitem"); });

    ApplyFormTexts(this, "visuitem");
    // Keeps the title without a kind name. resetPages appends the tab text to this base; appending
    // to the current window title would add one more suffix with each load.
    captionBase_ = FromQ(windowTitle());
}

// --- Helpers --------------------------------------------------------------------

int TFVisuItem::pick(TPickerName name, std::vector<int> values)
{
    // The first value holds the current ID on the way in and the chosen one on the way out. values
    // is this method's own copy, so callers can build it in place. 0 stands for cancelled, and the
    // callers then keep what they had.
    if (!Picker(name)(this, values) || values.empty())
        return 0;
    return values[0];
}

int TFVisuItem::tag(const QPushButton* button) const { return WidgetTag(button); }

std::string TFVisuItem::caption(int id, int type) const { return Project().GetObjectCaption(id, type); }

// Keeps the pair of tag and text together: the ID goes to the button and the caption to the edit.
// BuildLine saves the tag, so setting just one of the two would show an object other than the one
// stored. edit may be null.
void TFVisuItem::setObject(QPushButton* button, QLineEdit* edit, int id, int type)
{
    SetWidgetTag(button, id);
    if (edit)
        setText(edit, caption(id, type));
}

// Turns the index of a source box into an object type. A text has one more entry, the month at
// index 3, which is no object and gives 0, and this moves the extended timer to 4. So index 3
// means 14030 for a symbol or box and 0 for a text.
int TFVisuItem::sourceType(int sourceKind) const
{
    switch (sourceKind) {
    case 0:
        return 11001;
    case 1:
        return 14010;
    case 2:
        return 14020;
    case 3:
        return kind_ == 2 ? 0 : 14030;
    case 4:
        return kind_ == 2 ? 14030 : 0;
    }
    return 0;
}

// The index in the type box is itself the function code that goes into the line, so reordering the
// entries would change the meaning of stored elements. A box without a selection counts as 0.
int TFVisuItem::FunctionCode() const { return std::max(0, head[size_t(kind_ - 1)].type->currentIndex()); }

void TFVisuItem::fail(const char* key, QWidget* page)
{
    App().ShowMsg(std::string("visuitem.") + key);
    if (page) {
        // The page can be hidden at this point, and it has to be visible before it can be brought
        // to the front.
        pcData->setTabVisible(pcData->indexOf(page), true);
        pcData->setCurrentWidget(page);
    }
}

// --- Preparing and loading ------------------------------------------------------

void TFVisuItem::resetPages(int kind, int pageId, int designIndex, int lineIndex, int width, int height)
{
    // Puts the widgets into a default state before a line is read. The function pages are reset
    // whether or not the line uses them, because the user can switch to another function later and
    // must not find values left from an earlier load there.
    TQz2Project& p = Project();
    confirmed_ = false;
    reverted_ = false;
    elementId_ = 0;
    pageId_ = pageId;
    lineIndex_ = lineIndex;
    kind_ = kind;
    designIndex_ = designIndex;
    QWidget* kindPages[4] = {tsIco, tsTxt, tsBox, tsCamP};
    for (int k = 0; k < 4; ++k)
        pcData->setTabVisible(pcData->indexOf(kindPages[k]), k + 1 == kind);
    pcData->setCurrentWidget(kindPages[kind - 1]);
    setWindowTitle(ToQ(captionBase_) + " - "
                   + pcData->tabText(pcData->indexOf(kindPages[kind - 1])));
    pageWidth_ = width;
    pageHeight_ = height;
    // RevertCommands takes this count as its floor: it removes no line from the end of the command
    // list once the list is back to this length.
    openingCommandCount_ = p.CommandCount();

    // Function defaults.
    for (QPushButton* b : {btnVisuPage, btnTimer, btnTimerEx, btnValGet, btnVac, btnCamera, btnGA, btnCamArchiv,
                           btnMsgArchive, btnTitleIco})
        SetWidgetTag(b, 0);
    // The word shown beside a tag of 0, when nothing is chosen; sourceKindChanged uses the same
    // one.
    const std::string none = App().GetWord(4);
    for (QLineEdit* e : {editVisuPage, editTimer, editTimerEx, editVal, editVac, editCamera, editGA, editCamArchiv,
                         editMsgArchive, editTitleIco})
        setText(e, none);
    editTitle1->clear();
    editTitle2->clear();
    titleSet_ = false;
    const int camIcon = p.GetImageEntry17304(designIndex);
    for (int n = 0; n < 5; ++n) {
        setObject(btnCamSym[size_t(n)], editCamSym[size_t(n)], camIcon, 17301);
        // -1 means that the button has no command. camCmd_ follows the changes made in the dialog,
        // while camOpenIndex_ and camOpenText_ keep the state at opening, from which
        // RevertCommands restores it.
        camCmd_[size_t(n)] = -1;
        camOpenIndex_[size_t(n)] = -1;
        camOpenText_[size_t(n)].clear();
        setText(editCamCmd[size_t(n)], p.GetCommandTextByIndex(-1));
    }
    cbStream->setEnabled(true);
    cbStream->setChecked(false);
    editValMin->clear();
    editValMax->clear();
    editValUnit->clear();
    editValKomma->setText("0");
    setSelected(cbMonth, 0);
    setSelected(cbGraphTyp, 0);
    setSelected(cbGaType2, 0);
    // With the archive's tag at 0 this leaves just the empty entry in the four line boxes.
    fillArchiveLines();
    editGraphZeit->clear();
    editGATitle->clear();
    editGaX->clear();
    editGaY->clear();
    for (QLineEdit* e : editGALine)
        e->clear();
    cbGAPoints->setChecked(true);
    cbGARaster->setChecked(false);
    editGASteps->setText("1");
    editGASteps->setEnabled(false);
    cbGaMinMaxY->setChecked(false);
    editGaMinY->setText("0");
    editGaMaxY->setText("0");
    editGaMinY->setEnabled(false);
    editGaMaxY->setEnabled(false);
    lvCmd->clear();
    cmdRows_.clear();
    cmdDeleted_.clear();
    // These start hidden; ShowFunctionPage, which loadLine calls next, brings back the page that
    // the element's function needs. The command and user group pages follow switches of the
    // project instead.
    for (QWidget* w : {tsCam, tsVac, tsTim, tsVal, tsFT, tsCA, tsGA, tsVP, tsTimEx, tsMsg, tsTitle})
        pcData->setTabVisible(pcData->indexOf(w), false);
    pcData->setTabVisible(pcData->indexOf(tsCmd), p.CommandsFlag);
    pcData->setTabVisible(pcData->indexOf(tsUser), p.UserGroupsFlag);

    clbUserGrp->clear();
    // The rows are made anew for each load, so they match the project's present groups. They start
    // unticked, and loadLine then ticks them from the mask in the line.
    for (const std::string& name : p.GuiGroupNames) {
        auto* item = new QListWidgetItem(ToQ(name), clbUserGrp);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// The four Load methods differ in the kind number alone. They share one signature because
// RunVisuItemDialog calls them through a table of member pointers. The two unnamed parameters are
// not used: the position comes from the line.
void TFVisuItem::LoadSymbol(int pageId, int designIndex, int lineIndex, int, int, int width, int height)
{
    resetPages(1, pageId, designIndex, lineIndex, width, height);
    loadLine();
}
void TFVisuItem::LoadText(int pageId, int designIndex, int lineIndex, int, int, int width, int height)
{
    resetPages(2, pageId, designIndex, lineIndex, width, height);
    loadLine();
}
void TFVisuItem::LoadBox(int pageId, int designIndex, int lineIndex, int, int, int width, int height)
{
    resetPages(3, pageId, designIndex, lineIndex, width, height);
    loadLine();
}
void TFVisuItem::LoadCamera(int pageId, int designIndex, int lineIndex, int, int, int width, int height)
{
    resetPages(4, pageId, designIndex, lineIndex, width, height);
    loadLine();
}

// Fills the widgets from the line at lineIndex_, so a new element needs its line in the project
// before the dialog opens. loading_ stays set to the end, to keep the widgets' signals from
// rewriting what is being read.
void TFVisuItem::loadLine()
{
    TQz2Project& p = Project();
    TElementLine e;
    e.type = kLineType[kind_];
    ReadElementLine(p.GetLine(lineIndex_), e);
    loading_ = true;
    THead& hd = head[size_t(kind_ - 1)];
    elementId_ = e.id;
    // A line that carries no page ID keeps the page passed by the caller.
    pageId_ = e.pageId ? e.pageId : pageId_;
    setText(hd.caption, e.caption);
    autoCaption_ = e.caption;
    hd.x->setText(QString::number(e.x));
    hd.y->setText(QString::number(e.y));
    // Reads a value source from its two fields, 8 and 9 for a symbol, 10 and 11 for a text or box.
    // The kind has to be known first, as it decides how the second number is read: as an object
    // ID, or for a text with kind 3 as the number of a month.
    auto source = [&](int kindField, int srcField) {
        const int sk = e.FixedInt(kindField);
        setSelected(hd.srcKind, sk);
        const int src = e.FixedInt(srcField);
        SetWidgetTag(hd.srcBtn, src);
        if (kind_ == 2 && sk == 3)
            setText(hd.srcEdit, App().GetMonthName(src));
        else
            setText(hd.srcEdit, caption(src, sourceType(sk)));
    };
    int mask = 0;
    if (kind_ == 1) {
        cbIcoASize->setChecked(e.FixedInt(13) != 0);
        // A symbol keeps its width and height in fields 14 and 15; the other kinds have them in 7
        // and 8. BuildLine has to use the same places.
        setText(hd.w, e.Fixed(14));
        setText(hd.h, e.Fixed(15));
        setSelected(hd.type, e.function);
        ShowFunctionPage(e.function);
        source(8, 9);
        const bool dyn = e.FixedInt(10) != 0;
        (dyn ? rbSymDyn : rbSymStat)->setChecked(true);
        // Field 11 holds the ID of a static or of a dynamic icon, as field 10 says. The side not
        // in use is set to 0, so that an ID is not looked up under the wrong type.
        setObject(btnGetIcon, editGetIcon, dyn ? 0 : e.FixedInt(11), 17301);
        setObject(btnGetDynIcon, editGetDynIcon, dyn ? e.FixedInt(11) : 0, 17201);
        mask = e.FixedInt(12);
    } else {
        setText(hd.w, e.Fixed(7));
        setText(hd.h, e.Fixed(8));
        setSelected(hd.type, e.function);
        ShowFunctionPage(e.function);
    }
    if (kind_ == 2) {
        source(10, 11);
        const bool dyn = e.FixedInt(12) != 0;
        (dyn ? rbTxtDyn : rbTxtStat)->setChecked(true);
        setText(editTxtStat, e.Fixed(13));
        setObject(btnGetDynText, editGetDynText, e.FixedInt(14), 17101);
        setObject(btnFont, editFont, e.FixedInt(15), 17501);
        setSelected(cbTxtAlign, e.FixedInt(16));
        setText(editTxtBorder, e.Fixed(17));
        showColor(0, e.FixedInt(18));
        // An empty field counts as no background, just like -1. This keeps it apart from 0, which
        // is black.
        const int back = e.Fixed(19).empty() ? -1 : e.FixedInt(19);
        cbTxtBColor->setChecked(back >= 0);
        showColor(1, back);
        mask = e.FixedInt(20);
        // Has to follow the source kind and the dynamic text above, as it decides from the kind
        // what the text edit shows and may read the ID from the button's tag.
        showTextSourceKind();
    } else if (kind_ == 3) {
        source(10, 11);
        const int fill = e.FixedInt(12);
        (fill <= 0 ? rbBoxStat : fill == 1 ? rbBoxDyn : rbBoxTrans)->setChecked(true);
        // What field 13 means depends on the fill in field 12: a colour for 0, the ID of a dynamic
        // box for 1, and nothing for 2. The side not in use gets 0.
        showColor(2, fill <= 0 ? e.FixedInt(13) : 0);
        setObject(btnGetDynBox, editGetDynBox, fill == 1 ? e.FixedInt(13) : 0, 17401);
        mask = e.FixedInt(15);
    } else if (kind_ == 4) {
        setObject(btnCamGet, editCam, e.FixedInt(10), 15000);
        // Remembered so that pickCamera can tell whether the caption still names the camera chosen
        // before.
        prevCamera_ = e.FixedInt(10);
        mask = e.FixedInt(11);
    }
    updateKindControls();
    SetCheckListMask(clbUserGrp, uint32_t(mask));
    // Must come after ShowFunctionPage, which writes a default title and icon; the values from the
    // line have to be set last to survive.
    loadFunction(e);
    // Now that the parts are in place, the stored caption is compared with the one that would be
    // generated. If they match, it goes on following the choices; otherwise autoCaption_ is
    // emptied, which tells autoCaption() to leave the user's text alone.
    if (e.caption != MakeAutoCaption())
        autoCaption_.clear();
    else
        autoCaption_ = e.caption;
    loading_ = false;
}

// Reads the fields that belong to the element's function into its page. Codes without a case of
// their own have no such fields. Titles, group, layer and the command list are read for every
// code, after the switch.
void TFVisuItem::loadFunction(const TElementLine& e)
{
    TQz2Project& p = Project();
    const int code = e.function;
    const auto id = [&](int k) { return e.FunctionInt(k); };
    // A line with fewer fields gives an empty text for a missing one instead of reading past the
    // end of the vector.
    const auto str = [&](int k) {
        return size_t(k) < e.functionFields.size() ? e.functionFields[size_t(k)] : std::string();
    };
    switch (code) {
    case 1:
        setObject(btnVisuPage, editVisuPage, id(0), 18001);
        break;
    case 3:
        setObject(btnTimer, editTimer, id(0), 14010);
        break;
    case 4:
        setObject(btnValGet, editVal, id(0), 11001);
        setText(editValMin, str(1));
        setText(editValMax, str(2));
        setText(editValUnit, str(3));
        setText(editValKomma, str(4));
        break;
    case 5:
        setSelected(cbMonth, id(0));
        break;
    case 6:
        setObject(btnVac, editVac, id(0), 14020);
        break;
    case 9: {
        setObject(btnCamera, editCamera, id(0), 15000);
        cbStream->setChecked(str(1) == "1");
        for (int n = 0; n < 5; ++n)
            setObject(btnCamSym[size_t(n)], editCamSym[size_t(n)], id(3 + n), 17301);
        // Commands are found by the start of their line. For element 12 this is "18003|12|"; the
        // bar at the end keeps the commands of element 123 from matching.
        const std::string own = std::to_string(kCameraCommand) + "|" + std::to_string(elementId_) + "|";
        for (int i = 0; i < p.CommandCount(); ++i) {
            const std::string& c = p.GetCommandLine(i);
            if (c.compare(0, own.size(), own) != 0)
                continue;
            // Field 3 is the button's number from 1 to 5, and other numbers have no slot in the
            // arrays. If two lines name the same button, the later one is taken.
            const int n = TQz2Line(c).GetIntDef(3, 0);
            if (n < 1 || n > 5)
                continue;
            camCmd_[size_t(n - 1)] = i;
            camOpenIndex_[size_t(n - 1)] = i;
            camOpenText_[size_t(n - 1)] = c;
            setText(editCamCmd[size_t(n - 1)], p.GetCommandTextByIndex(i));
        }
        break;
    }
    case 10:
        setObject(btnGA, editGA, id(0), 16200);
        setSelected(cbGraphTyp, id(1));
        setSelected(cbGaType2, id(2));
        setText(editGraphZeit, str(3));
        // The entries must exist before the stored indexes are set. setSelected turns an index
        // beyond the present entries into 0, the empty choice.
        fillArchiveLines();
        for (int n = 0; n < 4; ++n) {
            // Fields 4 to 11 hold four pairs of line type and line: for n = 2 the type is in 8 and
            // the line in 9. The captions follow further down, in 15 to 18.
            setSelected(cbLineTyp[size_t(n)], id(4 + 2 * n));
            setSelected(cbLine[size_t(n)], id(5 + 2 * n));
        }
        setText(editGATitle, str(12));
        setText(editGaX, str(13));
        setText(editGaY, str(14));
        for (int n = 0; n < 4; ++n)
            setText(editGALine[size_t(n)], str(15 + n));
        break;
    case 11:
        setObject(btnCamArchiv, editCamArchiv, id(0), 16100);
        break;
    case 12:
        setObject(btnMsgArchive, editMsgArchive, id(0), 16300);
        break;
    case 19:
        setObject(btnTimerEx, editTimerEx, id(0), 14030);
        break;
    default:
        break;
    }
    setText(editTitle1, e.title1);
    setText(editTitle2, e.title2);
    setObject(btnTitleIco, editTitleIco, e.titleIcon, 17301);
    // A title found in the line counts as the user's own, so that a later change of the function
    // does not replace it with a default.
    titleSet_ = !e.title1.empty();
    if (code == 10) {
        cbGARaster->setChecked(e.graph.raster);
        setText(editGASteps, e.graph.steps);
        cbGAPoints->setChecked(e.graph.points);
        cbGaMinMaxY->setChecked(e.graph.fixedRange);
        setText(editGaMinY, e.graph.yMin);
        setText(editGaMaxY, e.graph.yMax);
        // setChecked sends no toggled when the box already has that state, so the connected
        // handlers cannot be relied on here and the enabled states are set directly.
        editGASteps->setEnabled(e.graph.raster);
        editGaMinY->setEnabled(e.graph.fixedRange);
        editGaMaxY->setEnabled(e.graph.fixedRange);
        updateGraphControls();
    }
    // Group and layer are not edited here. They are carried along and written back by
    // addFunctionFields, since the line is built anew and would lose them otherwise.
    group_ = e.group;
    layer_ = e.layer;

    // The element's command list, one row per line it owns.
    // Owner type and ID lead every command line: a prefix test, no parse.
    const std::string own = std::to_string(kElementCommand) + "|" + std::to_string(elementId_) + "|";
    for (int i = 0; i < p.CommandCount(); ++i) {
        const std::string& c = p.GetCommandLine(i);
        if (elementId_ <= 0 || c.compare(0, own.size(), own) != 0)
            continue;
        auto* row = new QTreeWidgetItem(lvCmd);
        row->setText(0, ToQ(p.GetCommandText(c)));
        row->setText(1, QString::number(i));
        // Stores the command's place and its text at opening. The entries must stay in the order
        // of the list rows, because editCommand and delCommand find them by row number.
        cmdRows_.push_back({i, c});
    }
    // topLevelItem(0) is null for an empty list, which means no current row. The change signal may
    // then not come at all, so the two buttons are set by hand.
    lvCmd->setCurrentItem(lvCmd->topLevelItem(0));
    btnEditCmd->setEnabled(lvCmd->currentItem() != nullptr);
    btnDelCmd->setEnabled(lvCmd->currentItem() != nullptr);
}

// --- Pages of the function ------------------------------------------------------

void TFVisuItem::ShowFunctionPage(int code)
{
    // Shows the page of one function and hides those of the others. It runs on each change of the
    // function box and once from loadLine, and it also fills in the default title and icon.
    TQz2Project& p = Project();
    for (QWidget* w : {tsVP, tsCam, tsVac, tsTim, tsTimEx, tsVal, tsFT, tsCA, tsGA, tsMsg})
        pcData->setTabVisible(pcData->indexOf(w), false);
    // For most functions the command page depends on the project's switch. Code 2 has it as its
    // own page, so the code further down shows it there even with the switch off.
    pcData->setTabVisible(pcData->indexOf(tsCmd), p.CommandsFlag);
    // Codes 0 to 2 and 13 to 18 have no title page, 3 to 12 and 19 do. CheckFunction asks for a
    // title and an icon for the latter, so the two conditions have to change together.
    const bool titled = !(code <= 2 || (code >= 13 && code <= 18));
    pcData->setTabVisible(pcData->indexOf(tsTitle), titled);
    if (titled) {
        if (!titleSet_) {
            TokenDelimiterScope scope('|');
            const std::string all = App().GetText("visuitem", "msg_mask2");
            // The list has one title per code from 0 on, while tokens count from 1, so code 3
            // takes token 4. A list too short for the code falls back to the general text.
            const std::string t = CountTokens(all) > code ? GetToken(all, code + 1) : App().GetText("visuitem", "msg_mask");
            setText(editTitle1, t);
        }
        // The icon's place is the code less one, 4 giving 3; code 19 shares place 2 with code 3.
        // Unlike the title, the icon is replaced at every change of the function, even if the user
        // picked another.
        const int icon = p.GetImageEntry17303(designIndex_, code == 19 ? 2 : code - 1);
        setObject(btnTitleIco, editTitleIco, icon, 17301);
    }
    QWidget* own = nullptr;
    switch (code) {
    case 1: own = tsVP; break;
    case 2: own = tsCmd; break;
    case 3: own = tsTim; break;
    case 4: own = tsVal; break;
    case 5: own = tsFT; break;
    case 6: own = tsVac; break;
    case 9: own = tsCam; break;
    case 10: own = tsGA; break;
    case 11: own = tsCA; break;
    case 12: own = tsMsg; break;
    case 19: own = tsTimEx; break;
    default: break;
    }
    if (own)
        pcData->setTabVisible(pcData->indexOf(own), true);
    if (code == 10) {
        fillArchiveLines();
        updateGraphControls();
    }
}

// Decides whether the title belongs to the user. The first edit sets the flag whatever is left in
// the field; after that, emptying the field clears it again, and ShowFunctionPage may fill in its
// default at the next change.
void TFVisuItem::title1Edited()
{
    if (titleSet_)
        titleSet_ = !editTitle1->text().isEmpty();
    else
        titleSet_ = true;
}

// Fills the four line boxes with the empty entry and the captions of the archive's lines in
// project order. An element stores the position in this list and not an ID, so the order here
// decides which line a stored number means. The earlier selections are lost, so callers set them
// again afterwards.
void TFVisuItem::fillArchiveLines()
{
    TQz2Project& p = Project();
    const int archive = tag(btnGA);
    QStringList items{ToQ(App().GetText("word", "empty1"))};
    if (archive > 0) {
        for (int i = 1; i < p.LineCount(); ++i) {
            if (p.IDIndex.GetType(i) != 16201)
                continue;
            TQz2Line l(p.GetLine(i));
            if (l.GetIntDef(3, 0) == archive)
                items << ToQ(l.GetStr(4));
        }
    }
    for (QComboBox* c : cbLine) {
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(0);
    }
    for (QComboBox* c : cbLineTyp)
        setSelected(c, 0);
}

// With graph type 0 just the first line can be chosen, and that needs an archive. A higher type
// opens the other three as well. A caption opens once its line is chosen, a line type when the
// graph type is above 0 too.
void TFVisuItem::updateGraphControls()
{
    const bool multi = cbGraphTyp->currentIndex() > 0;
    for (int n = 0; n < 4; ++n) {
        const bool enabled = n == 0 ? tag(btnGA) > 0 : multi;
        cbLine[size_t(n)]->setEnabled(enabled);
        const bool chosen = cbLine[size_t(n)]->currentIndex() > 0;
        cbLineTyp[size_t(n)]->setEnabled(multi && chosen);
        editGALine[size_t(n)]->setEnabled(enabled && chosen);
    }
}

// Copies fields 6 and 7 of the communication object as text into minimum and maximum. If the ID is
// not found in the project, what stands in the edits stays.
void TFVisuItem::copyObjectRange()
{
    const int id = tag(btnValGet);
    TQz2Project& p = Project();
    const int i = p.IDIndex.FindID(id);
    if (i < 0)
        return;
    TQz2Line l(p.GetLine(i));
    setText(editValMin, l.GetStr(6));
    setText(editValMax, l.GetStr(7));
}

void TFVisuItem::pickFunctionCamera()
{
    const int id = pick(picker::kCamera, {tag(btnCamera)});
    if (id <= 0)
        return;
    setObject(btnCamera, editCamera, id, 15000);
    // Field 7 of the camera decides about the stream: with "1" the box is ticked and open,
    // otherwise it is cleared and locked.
    const bool stream = Project().GetObjectField(id, 15000, 7) == "1";
    cbStream->setChecked(stream);
    cbStream->setEnabled(stream);
}

void TFVisuItem::camCommand(int n)
{
    TQz2Project& p = Project();
    // A reference into camCmd_, so the index of a newly made command is stored in the button's
    // slot at once.
    int& current = camCmd_[size_t(n)];
    if (current >= 0) {
        p.EditCommandAt(current, true);
    } else {
        // Buttons are numbered from 1 in the command line, hence n + 1; loadFunction subtracts the
        // 1 again. A negative result means that no command was made, and the slot stays at -1.
        const int made = p.NewCommandEx(kCameraCommand, elementId_, n + 1, pageId_);
        current = made >= 0 ? made : -1;
    }
    if (current >= 0)
        setText(editCamCmd[size_t(n)], p.GetCommandTextByIndex(current));
}

void TFVisuItem::delCamCommand(int n)
{
    TQz2Project& p = Project();
    int& current = camCmd_[size_t(n)];
    if (current < 0)
        return;
    p.DeleteCommandMarked(current);
    // Just the present state is cleared. camOpenIndex_ and camOpenText_ still know a command that
    // was there at opening, so that RevertCommands can bring it back.
    current = -1;
    setText(editCamCmd[size_t(n)], p.GetCommandTextByIndex(-1));
}

void TFVisuItem::addCommand()
{
    TQz2Project& p = Project();
    const int i = p.NewCommand(kElementCommand, elementId_, pageId_);
    if (i < 0)
        return;
    auto* row = new QTreeWidgetItem(lvCmd);
    row->setText(0, ToQ(p.GetCommandText(p.GetCommandLine(i))));
    row->setText(1, QString::number(i));
    // The empty text marks a command that did not exist when the dialog opened; delCommand and
    // RevertCommands tell new ones from old ones by it.
    cmdRows_.push_back({i, {}});
    lvCmd->setCurrentItem(row);
}

void TFVisuItem::editCommand()
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    if (!row)
        return;
    TQz2Project& p = Project();
    // List rows and cmdRows_ run in the same order, so the row number leads to the command's index
    // in the project.
    const int r = lvCmd->indexOfTopLevelItem(row);
    const int i = cmdRows_[size_t(r)].index;
    // A negative result means that the edit did not take place, so neither the row nor the
    // project's modified state is touched.
    if (p.EditCommandAt(i, true) < 0)
        return;
    row->setText(0, ToQ(p.GetCommandText(p.GetCommandLine(i))));
    p.SetModified();
}

void TFVisuItem::delCommand()
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    if (!row)
        return;
    const int r = lvCmd->indexOfTopLevelItem(row);
    // A copy, because the entry is erased in the next line while its index and text are still
    // needed below. Row and entry go together, which keeps the two lists in step.
    const TCmdRow gone = cmdRows_[size_t(r)];
    cmdRows_.erase(cmdRows_.begin() + r);
    delete row;
    // Just a command from before the dialog has a text to go back to. One added here leaves no
    // trace in cmdDeleted_.
    if (!gone.opening.empty())
        cmdDeleted_.push_back(gone);
    Project().DeleteCommandMarked(gone.index);
}

// Puts the command list back to its state at loading. reject, closeEvent and RunVisuItemDialog can
// all come here for the same dialog, so reverted_ turns the later calls into no-ops.
void TFVisuItem::RevertCommands()
{
    if (reverted_)
        return;
    reverted_ = true;
    TQz2Project& p = Project();
    // Lines this dialog appended at the end of the list go again with their
    // place, so that the list is what it was before.
    int highestOpening = -1;
    // Commands from before get their old text again. For those added in this dialog the stored
    // text is empty, so their lines are blanked and can be taken off the end below.
    for (const TCmdRow& r : cmdRows_)
        p.SetCommand(r.index, r.opening, false);
    for (const TCmdRow& r : cmdDeleted_)
        p.SetCommand(r.index, r.opening, false);
    // First the command the button has now is removed, then the one from opening is written back.
    // When both are the same line, this order lets the old text win; the other way round it would
    // be deleted.
    for (int n = 0; n < 5; ++n) {
        if (camCmd_[size_t(n)] >= 0)
            p.DeleteCommand(camCmd_[size_t(n)], false);
        if (camOpenIndex_[size_t(n)] >= 0)
            p.SetCommand(camOpenIndex_[size_t(n)], camOpenText_[size_t(n)], false);
        camCmd_[size_t(n)] = -1;
    }
    // Finds the highest place that held one of this element's commands at opening. The trimming
    // below must not go down to it.
    for (const TCmdRow& r : cmdRows_)
        if (!r.opening.empty())
            highestOpening = std::max(highestOpening, r.index);
    for (const TCmdRow& r : cmdDeleted_)
        highestOpening = std::max(highestOpening, r.index);
    for (int n = 0; n < 5; ++n)
        highestOpening = std::max(highestOpening, camOpenIndex_[size_t(n)]);
    // With 10 commands at opening and two added at 10 and 11, both lines are blank by now and are
    // dropped until 10 remain. The loop also stops at a place that was in use at opening and at a
    // line that still has text, so an index held elsewhere does not move.
    while (p.CommandCount() > openingCommandCount_ && p.CommandCount() - 1 > highestOpening
           && p.Commands.back().empty()) {
        p.Commands.pop_back();
        // Commands and CommandRefs run side by side, so they have to shrink together.
        p.CommandRefs.pop_back();
    }
    cmdRows_.clear();
    cmdDeleted_.clear();
    lvCmd->clear();
}

// --- Kind pages -----------------------------------------------------------------

void TFVisuItem::updateKindControls()
{
    // Opens the inputs that the present choice uses and greys the rest. No value is changed, so
    // switching from static to dynamic and back finds the earlier choice still there.
    if (kind_ == 1) {
        const bool dyn = rbSymDyn->isChecked();
        editGetIcon->setEnabled(!dyn);
        btnGetIcon->setEnabled(!dyn);
        for (QWidget* w : std::initializer_list<QWidget*>{head[0].srcKind, head[0].srcEdit, head[0].srcBtn,
                                                          editGetDynIcon, btnGetDynIcon, lblGetDynIcon, lblSymSrc})
            w->setEnabled(dyn);
        // Greyed size fields are closed to the user alone; applyIconSize goes on writing to them
        // while the automatic size is on.
        const bool manual = !cbIcoASize->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{head[0].w, head[0].h, lblSymW, lblSymH})
            w->setEnabled(manual);
    } else if (kind_ == 2) {
        const bool dyn = rbTxtDyn->isChecked();
        editTxtStat->setEnabled(!dyn);
        for (QWidget* w : std::initializer_list<QWidget*>{head[1].srcKind, head[1].srcEdit, head[1].srcBtn,
                                                          editGetDynText})
            w->setEnabled(dyn);
        const int sk = head[1].srcKind->currentIndex();
        // A dynamic text can be picked for source kinds 0 and 4 only; for the kinds between them
        // showTextSourceKind shows fixed texts.
        btnGetDynText->setEnabled(dyn && (sk == 0 || sk == 4));
    } else if (kind_ == 3) {
        const bool dyn = rbBoxDyn->isChecked();
        btnGetStatBox->setEnabled(rbBoxStat->isChecked());
        for (QWidget* w : std::initializer_list<QWidget*>{head[2].srcKind, head[2].srcEdit, head[2].srcBtn,
                                                          editGetDynBox, btnGetDynBox})
            w->setEnabled(dyn);
    }
}

// Builds the caption from the texts on display and not from the IDs: an icon shown as "Lamp" gives
// "S Lamp", and a dynamic one adds "/" and the source. Callers must therefore update the edits
// first.
std::string TFVisuItem::MakeAutoCaption() const
{
    const THead& hd = head[size_t(kind_ - 1)];
    const std::string source = hd.srcEdit ? text(hd.srcEdit) : std::string();
    switch (kind_) {
    case 1:
        return rbSymDyn->isChecked() ? "S " + text(editGetDynIcon) + "/" + source : "S " + text(editGetIcon);
    case 2:
        return rbTxtDyn->isChecked() ? "T " + text(editGetDynText) + "/" + source : "T " + text(editTxtStat);
    case 3:
        if (rbBoxTrans->isChecked())
            return "B Trans";
        return rbBoxDyn->isChecked() ? "B " + text(editGetDynBox) + "/" + source : "B " + text(editGetStatBox);
    default:
        return "C " + text(editCam);
    }
}

void TFVisuItem::autoCaption()
{
    QLineEdit* c = head[size_t(kind_ - 1)].caption;
    static const char* letters[] = {"", "S", "T", "B", "C"};
    const std::string now = text(c);
    // The caption is replaced while it is the bare letter of the kind or still equals the last
    // generated one. With autoCaption_ "T On", a field reading "T On" is renewed and one reading
    // "Hall" stays.
    if (now != letters[kind_] && (autoCaption_.empty() || now != autoCaption_))
        return;
    autoCaption_ = MakeAutoCaption();
    setText(c, autoCaption_);
}

void TFVisuItem::pickValueSource()
{
    THead& hd = head[size_t(kind_ - 1)];
    const int sk = hd.srcKind->currentIndex();
    const int current = tag(hd.srcBtn);
    int id = 0;
    // A month is no object of the project: the tag takes its number and the edit its name, so
    // setObject, which looks up a caption by type, does not fit.
    if (kind_ == 2 && sk == 3) {
        id = pick(picker::kMonth, {current});
        if (id > 0) {
            SetWidgetTag(hd.srcBtn, id);
            setText(hd.srcEdit, App().GetMonthName(id));
        }
    } else {
        // The source kind leads to an object type, and that to the picker. A kind without a type
        // leaves id at 0, and nothing is changed.
        const int type = sourceType(sk);
        switch (type) {
        case 11001: id = pick(picker::kCommObject, {current, 0, 0}); break;
        case 14010: id = pick(picker::kTimer, {current}); break;
        case 14020: id = pick(picker::kVacationCalendar, {current}); break;
        case 14030: id = pick(picker::kExtendedTimer, {current}); break;
        default: break;
        }
        if (id > 0)
            setObject(hd.srcBtn, hd.srcEdit, id, type);
    }
    if (id > 0)
        autoCaption();
}

void TFVisuItem::sourceKindChanged()
{
    THead& hd = head[size_t(kind_ - 1)];
    // The old ID belongs to an object of another type, so it cannot be kept when the kind changes.
    SetWidgetTag(hd.srcBtn, 0);
    setText(hd.srcEdit, App().GetWord(4));
    if (kind_ == 2) {
        if (hd.srcKind->currentIndex() == 3) {
            // A month is preset with 1, so the check for a source above 0 passes without a pick.
            SetWidgetTag(hd.srcBtn, 1);
            setText(hd.srcEdit, App().GetMonthName(1));
        }
        showTextSourceKind();
    }
}

void TFVisuItem::showTextSourceKind()
{
    const int sk = head[1].srcKind->currentIndex();
    if (sk == 0 || sk == 4)
        setText(editGetDynText, caption(tag(btnGetDynText), 17101));
    else {
        // Timers, vacation calendars and months take their texts from the
        // client design: records 6, 7 and 8.
        std::string shown;
        std::vector<TDesignRecord> records;
        // The record is 5 plus the source kind, so kind 1 reads record 6 and kind 3, the month,
        // record 8. If the design file cannot be read the edit stays empty. The ID in the button's
        // tag is kept and is shown again when the kind goes back to 0 or 4.
        if (ReadDesignRecords(Project().GetClientDesignFile(designIndex_), records))
            for (const TDesignRecord& r : records)
                if (r.record == 5 + sk)
                    shown = r.Get(2) + r.Get(3) + r.Get(4);
        setText(editGetDynText, shown);
    }
    updateKindControls();
}

void TFVisuItem::pickIcon(bool dynamic)
{
    TQz2Project& p = Project();
    std::string file;
    if (dynamic) {
        const int id = pick(picker::kDynamicIcon, {tag(btnGetDynIcon), designIndex_});
        if (id <= 0)
            return;
        setObject(btnGetDynIcon, editGetDynIcon, id, 17201);
        file = p.GetDynIconFile(id);
    } else {
        int id;
        if (cbIcoASize->isChecked())
            id = pick(picker::kIcon, {tag(btnGetIcon), designIndex_});
        else {
            // With a size set by hand, the picker also gets the wanted width and height; a field
            // that holds no number is passed on as -1.
            const auto w = ParseInt(text(head[0].w)), h = ParseInt(text(head[0].h));
            id = pick(picker::kIconOfSize, {tag(btnGetIcon), designIndex_, w.value_or(-1), h.value_or(-1)});
        }
        if (id <= 0)
            return;
        setObject(btnGetIcon, editGetIcon, id, 17301);
        file = p.GetObjectField(id, 17301, 6);
    }
    autoCaption();
    // Picking is silent about a picture that cannot be read and falls back to a default size,
    // unlike the tick of the automatic size.
    applyIconSize(file, false);
}

// Takes width and height from the icon's file while the automatic size is on. For a file that
// cannot be read, report decides: true shows the reader's message and leaves the numbers, false
// sets 100 by 100.
void TFVisuItem::applyIconSize(const std::string& file, bool report)
{
    if (!cbIcoASize->isChecked() || file.empty())
        return;
    TQz2Project& p = Project();
    const std::string client = designIndex_ >= 0 && designIndex_ < p.ClientCount()
                                   ? TQz2Line(p.ClientLines[size_t(designIndex_)]).GetStr(3)
                                   : std::string();
    const std::string path = p.GetProjectFolder() + client + "/ico/" + file;
    QImageReader reader(PathToQ(path));
    const QSize size = reader.size();
    // size() asks for the dimensions without decoding the picture, and gives an invalid size when
    // the file is missing or its format cannot tell them.
    if (!size.isValid() || !reader.canRead()) {
        if (report) {
            CurrentUi().Message(MsgKind::Error, FromQ(windowTitle()), FromQ(reader.errorString()));
            return;
        }
        head[0].w->setText("100");
        head[0].h->setText("100");
        return;
    }
    head[0].w->setText(QString::number(size.width()));
    head[0].h->setText(QString::number(size.height()));
}

// Keeps the three places of a colour together: the member that BuildLine saves, the panel and the
// name in the edit. which is 0 for the text colour, 1 for its background and 2 for the box. A
// negative value leaves the name empty.
void TFVisuItem::showColor(int which, int value)
{
    QLineEdit* edit = which == 0 ? editTxtFColor : which == 1 ? editTxtBColor : editGetStatBox;
    QFrame* pn = which == 0 ? pnTxtFColor : which == 1 ? pnTxtBColor : pnGetStatBox;
    (which == 0 ? textColor_ : which == 1 ? backColor_ : boxColor_) = value;
    paintPanel(pn, value);
    setText(edit, value < 0 ? std::string() : TQz2Project::GetColorName(value));
}

void TFVisuItem::pickColor(int which)
{
    TQz2Project& p = Project();
    const int current = which == 0 ? textColor_ : which == 1 ? backColor_ : boxColor_;
    LoadCustomColors(p);
    // With no colour held, the chooser starts at black instead of at a negative number.
    uint32_t rgb = uint32_t(std::max(0, current));
    if (!CurrentUi().ChooseColor(rgb))
        return;
    // Just the lower 24 bits count, so the result cannot turn negative, which would mean no
    // colour. The custom colours are saved only after a confirmed choice, as a cancel has returned
    // above.
    showColor(which, std::max(0, int(rgb & 0xFFFFFF)));
    SaveCustomColors(p);
    if (which == 1) {
        // A chosen background also ticks its box. loading_ silences the box's handler for that
        // moment and then gets its former value back, as this may run inside a load.
        const bool was = loading_;
        loading_ = true;
        cbTxtBColor->setChecked(true);
        loading_ = was;
    }
    // Of the three colours just the box's is part of a generated caption.
    if (which == 2)
        autoCaption();
}

void TFVisuItem::pickCamera()
{
    TQz2Project& p = Project();
    const int id = pick(picker::kCamera, {tag(btnCamGet)});
    if (id <= 0)
        return;
    // The caption that the previous camera would have given; it is compared below to see whether
    // the user has written one of his own.
    const std::string before = "C " + caption(prevCamera_, 15000);
    const std::string now = text(head[3].caption);
    SetWidgetTag(btnCamGet, id);
    // An element with both size fields empty takes the camera's own width and height from its
    // fields 10 and 11. Otherwise the size is kept and merely fitted to the new camera by
    // keepCameraSize.
    if (head[3].w->text().isEmpty() && head[3].h->text().isEmpty()) {
        setText(head[3].w, p.GetObjectField(id, 15000, 10));
        setText(head[3].h, p.GetObjectField(id, 15000, 11));
        std::string folder = p.GetObjectField(id, 15000, 3);
        // Shows the last part of the path, so "a/b/cam1" gives "cam1"; a path without a separator
        // is shown whole.
        const size_t cut = folder.find_last_of("/\\");
        setText(editCam, cut == std::string::npos ? folder : folder.substr(cut + 1));
    } else {
        setText(editCam, caption(id, 15000));
        keepCameraSize(1);
    }
    // The caption follows the new camera only while it is the bare "C" or still names the previous
    // one.
    if (now == "C" || now == before)
        setText(head[3].caption, "C " + caption(id, 15000));
    prevCamera_ = id;
}

void TFVisuItem::keepCameraSize(int mode)
{
    const int camera = tag(btnCamGet);
    if (kind_ != 4 || camera <= 0)
        return;
    // Both numbers are raised to at least 20 before the aspect ratio is applied; an empty or wrong
    // field reads as 0 and so becomes 20 as well. Without a camera the method has returned above
    // and the typed text stays.
    int w = std::max(20, intOf(head[3].w));
    int h = std::max(20, intOf(head[3].h));
    Project().KeepCameraAspect(camera, -1, mode, w, h);
    head[3].w->setText(QString::number(w));
    head[3].h->setText(QString::number(h));
}

// --- OK, building, cancel -------------------------------------------------------

int TFVisuItem::CheckKind()
{
    // Returns 0 when the line may be built. At the first wrong input it shows the message with the
    // page concerned and returns a number above 0, so the user meets one message at a time.
    TQz2Project& p = Project();
    QWidget* pages[4] = {tsIco, tsTxt, tsBox, tsCamP};
    QWidget* page = pages[kind_ - 1];
    THead& hd = head[size_t(kind_ - 1)];
    if (kind_ == 4) {
        // A size field that still has the focus may not have sent editingFinished yet, so the
        // other side is adjusted here, before the size is checked.
        if (hd.w->hasFocus())
            keepCameraSize(2);
        else if (hd.h->hasFocus())
            keepCameraSize(3);
    }
    auto bad = [&](const char* key) {
        fail(key, page);
        return 1;
    };
    if (!isInt0(hd.x) || !isInt0(hd.y))
        return bad("err_pos");
    if (!IsIntInRange(text(hd.w), 1, pageWidth_) || !IsIntInRange(text(hd.h), 1, pageHeight_))
        return bad("err_size");
    switch (kind_) {
    case 1: {
        const bool dyn = rbSymDyn->isChecked();
        if (tag(dyn ? btnGetDynIcon : btnGetIcon) <= 0)
            return bad("err_sym");
        // A source is asked for only when the symbol is dynamic: first that one is chosen at all,
        // then that the object can serve as a source.
        if (dyn && tag(hd.srcBtn) <= 0)
            return bad("err_symsrc");
        if (dyn && !p.IsValidSourceObject(tag(hd.srcBtn)))
            return bad("err_symsrc2");
        break;
    }
    case 2: {
        if (editTxtBorder->text().isEmpty() || !isInt0(editTxtBorder))
            return bad("err_space");
        const bool dyn = rbTxtDyn->isChecked();
        const int sk = hd.srcKind->currentIndex();
        // For a text the tag can hold the number of a month instead of an object ID; here it just
        // has to be above 0.
        if (dyn && tag(hd.srcBtn) <= 0)
            return bad("err_txtsrc");
        if (dyn && (sk == 0 || sk == 4) && tag(btnGetDynText) <= 0)
            return bad("err_txtdyn");
        if (!dyn && editTxtStat->text().isEmpty())
            return bad("err_txtstat");
        break;
    }
    case 3:
        // 0 is black and valid; only a negative value means that no colour was chosen.
        if (rbBoxStat->isChecked() && boxColor_ < 0)
            return bad("err_col");
        if (rbBoxDyn->isChecked()) {
            if (tag(btnGetDynBox) <= 0)
                return bad("err_boxdyn");
            if (tag(hd.srcBtn) <= 0)
                return bad("err_boxsrc");
            if (!p.IsValidSourceObject(tag(hd.srcBtn)))
                return bad("err_boxsrc2");
        }
        break;
    default:
        if (tag(btnCamGet) <= 0)
            return bad("err_cam");
        break;
    }
    return CheckFunction(FunctionCode());
}

int TFVisuItem::CheckFunction(int code)
{
    auto bad = [&](const char* key, QWidget* page) {
        fail(key, page);
        // The index plus one, so that a page at index 0 still differs from 0, which means that all
        // is in order.
        return pcData->indexOf(page) + 1;
    };
    const auto isNum = [](const QLineEdit* e) { return IsNumber(text(e)); };
    switch (code) {
    case 1:
        if (tag(btnVisuPage) <= 0)
            return bad("err_vpage", tsVP);
        break;
    case 3:
        if (tag(btnTimer) <= 0)
            return bad("err_timer", tsTim);
        break;
    case 4: {
        if (tag(btnValGet) <= 0)
            return bad("err_cobj", tsVal);
        // The two number tests must stay ahead of the range test below, which takes the values out
        // of both parse results without asking whether they exist.
        if (!isNum(editValMin))
            return bad("err_min", tsVal);
        if (!isNum(editValMax))
            return bad("err_max", tsVal);
        // The server cannot use a range that runs backwards.
        if (*ParseFloat(text(editValMin)) > *ParseFloat(text(editValMax)))
            return bad("err_range", tsVal);
        // Two mistakes, two messages: "x" is no number and gives err_comma, "2.5" is a number but
        // no count and gives err_decimals further down.
        if (!editValKomma->text().isEmpty() && !IsNumber(text(editValKomma)))
            return bad("err_comma", tsVal);
        // A count of decimals is a whole number.
        if (!editValKomma->text().isEmpty() && !IsIntAtLeast(text(editValKomma), 0))
            return bad("err_decimals", tsVal);
        // An empty count is accepted and becomes 0 here, before BuildLine reads the field, so that
        // the line carries a number.
        if (editValKomma->text().isEmpty())
            editValKomma->setText("0");
        break;
    }
    case 6:
        if (tag(btnVac) <= 0)
            return bad("err_vac", tsVac);
        break;
    case 9:
        if (tag(btnCamera) <= 0)
            return bad("err_cam", tsCam);
        // All five buttons need an icon, including those without a command.
        for (QPushButton* b : btnCamSym)
            if (tag(b) <= 0)
                return bad("err_camsym", tsCam);
        break;
    case 10: {
        if (!IsIntAtLeast(text(editGraphZeit), 1))
            return bad("err_archtime", tsGA);
        if (tag(btnGA) <= 0)
            return bad("err_arch", tsGA);
        if (cbGARaster->isChecked() && !IsIntAtLeast(text(editGASteps), 1))
            return bad("err_archstep", tsGA);
        if (cbGaMinMaxY->isChecked() && (!isNum(editGaMinY) || !isNum(editGaMaxY)))
            return bad("err_archy", tsGA);
        // One chosen line out of the four is enough; index 0 is the empty entry.
        bool any = false;
        for (QComboBox* c : cbLine)
            any = any || c->currentIndex() > 0;
        if (!any)
            return bad("err_architem", tsGA);
        break;
    }
    case 11:
        if (tag(btnCamArchiv) <= 0)
            return bad("err_arch", tsCA);
        break;
    case 12:
        if (tag(btnMsgArchive) <= 0)
            return bad("err_msgarch", tsMsg);
        break;
    case 19:
        if (tag(btnTimerEx) <= 0)
            return bad("err_timer", tsTimEx);
        break;
    default:
        break;
    }
    // The codes with a title page. This comes last, so the function's own page is in order before
    // the title is asked for.
    if ((code >= 3 && code <= 12) || code == 19) {
        if (editTitle1->text().isEmpty())
            return bad("err_title1", tsTitle);
        if (tag(btnTitleIco) <= 0)
            return bad("err_logo", tsTitle);
    }
    return 0;
}

std::string TFVisuItem::BuildLine() const
{
    // Collects the widgets into a line and changes nothing in the project. It does no checking of
    // its own: a wrong position would silently become 0 through intOf, so CheckKind has to pass
    // first. The field numbers must agree with those in loadLine.
    TElementLine e;
    e.type = kLineType[kind_];
    const THead& hd = head[size_t(kind_ - 1)];
    e.id = elementId_;
    e.pageId = pageId_;
    e.caption = text(hd.caption);
    e.x = intOf(hd.x);
    e.y = intOf(hd.y);
    e.function = FunctionCode();
    const int mask = int(GetCheckListMask(clbUserGrp));
    const int src = tag(hd.srcBtn);
    const int sk = hd.srcKind ? std::max(0, hd.srcKind->currentIndex()) : 0;
    switch (kind_) {
    case 1: {
        const bool dyn = rbSymDyn->isChecked();
        e.SetFixed(8, sk);
        // A static symbol is written with source 0, although the button's tag may still hold one
        // chosen before the switch to static.
        e.SetFixed(9, dyn ? src : 0);
        e.SetFixed(10, dyn ? "1" : "0");
        e.SetFixed(11, tag(dyn ? btnGetDynIcon : btnGetIcon));
        e.SetFixed(12, mask);
        e.SetFixed(13, cbIcoASize->isChecked() ? "1" : "0");
        e.SetFixed(14, text(hd.w));
        e.SetFixed(15, text(hd.h));
        break;
    }
    case 2: {
        const bool dyn = rbTxtDyn->isChecked();
        e.SetFixed(7, text(hd.w));
        e.SetFixed(8, text(hd.h));
        e.SetFixed(10, sk);
        e.SetFixed(11, dyn ? src : 0);
        e.SetFixed(12, dyn ? "1" : "0");
        // Just the side in use is written: a dynamic text drops the typed words, a static one the
        // ID of the dynamic text.
        e.SetFixed(13, dyn ? std::string() : text(editTxtStat));
        e.SetFixed(14, dyn ? tag(btnGetDynText) : 0);
        e.SetFixed(15, tag(btnFont));
        e.SetFixed(16, std::max(0, cbTxtAlign->currentIndex()));
        e.SetFixed(17, text(editTxtBorder));
        e.SetFixed(18, textColor_);
        e.SetFixed(19, cbTxtBColor->isChecked() ? backColor_ : -1);
        e.SetFixed(20, mask);
        break;
    }
    case 3: {
        e.SetFixed(7, text(hd.w));
        e.SetFixed(8, text(hd.h));
        e.SetFixed(10, sk);
        if (rbBoxDyn->isChecked()) {
            e.SetFixed(11, src);
            e.SetFixed(12, 1);
            e.SetFixed(13, tag(btnGetDynBox));
        } else if (rbBoxTrans->isChecked()) {
            e.SetFixed(11, 0);
            e.SetFixed(12, 2);
            e.SetFixed(13, -1);
        } else {
            e.SetFixed(11, 0);
            e.SetFixed(12, 0);
            e.SetFixed(13, boxColor_);
        }
        // A constant without a control behind it; loadLine does not read field 14.
        e.SetFixed(14, 999);
        e.SetFixed(15, mask);
        break;
    }
    default:
        e.SetFixed(7, text(hd.w));
        e.SetFixed(8, text(hd.h));
        e.SetFixed(10, tag(btnCamGet));
        e.SetFixed(11, mask);
        break;
    }
    addFunctionFields(e);
    return WriteElementLine(e);
}

// The counterpart of loadFunction: the position of an entry here is the index it is read from
// there, so both have to change together. Codes without a case get no function fields.
void TFVisuItem::addFunctionFields(TElementLine& e) const
{
    auto id = [this](const QPushButton* b) { return std::to_string(tag(b)); };
    std::vector<std::string>& f = e.functionFields;
    switch (e.function) {
    case 1: f = {id(btnVisuPage)}; break;
    case 3: f = {id(btnTimer)}; break;
    case 4: f = {id(btnValGet), text(editValMin), text(editValMax), text(editValUnit), text(editValKomma)}; break;
    case 5: f = {std::to_string(std::max(0, cbMonth->currentIndex()))}; break;
    case 6: f = {id(btnVac)}; break;
    case 9:
        // The "." holds index 2, which loadFunction skips; the five icons added below thus land at
        // 3 to 7, where they are looked for.
        f = {id(btnCamera), cbStream->isChecked() ? "1" : "0", "."};
        for (const QPushButton* b : btnCamSym)
            f.push_back(id(b));
        break;
    case 10:
        f = {id(btnGA), std::to_string(std::max(0, cbGraphTyp->currentIndex())),
             std::to_string(std::max(0, cbGaType2->currentIndex())), text(editGraphZeit)};
        // In each pair the type comes before the line. The 4 entries above, these 8 and the 3
        // texts below make 15, so the captions at the end start at index 15.
        for (int n = 0; n < 4; ++n) {
            f.push_back(std::to_string(std::max(0, cbLineTyp[size_t(n)]->currentIndex())));
            f.push_back(std::to_string(std::max(0, cbLine[size_t(n)]->currentIndex())));
        }
        f.push_back(text(editGATitle));
        f.push_back(text(editGaX));
        f.push_back(text(editGaY));
        for (const QLineEdit* l : editGALine)
            f.push_back(text(l));
        e.graph.raster = cbGARaster->isChecked();
        e.graph.steps = text(editGASteps);
        e.graph.points = cbGAPoints->isChecked();
        e.graph.fixedRange = cbGaMinMaxY->isChecked();
        e.graph.yMin = text(editGaMinY);
        e.graph.yMax = text(editGaMaxY);
        break;
    case 11: f = {id(btnCamArchiv)}; break;
    case 12: f = {id(btnMsgArchive)}; break;
    case 19: f = {id(btnTimerEx)}; break;
    default: f.clear(); break;
    }
    // Titles, icon, group and layer are written for every function code, also for those whose
    // title page is hidden.
    e.title1 = text(editTitle1);
    e.title2 = text(editTitle2);
    e.titleIcon = tag(btnTitleIco);
    e.group = group_;
    e.layer = layer_;
}

void TFVisuItem::btnOkClick()
{
    if (CheckKind() != 0)
        return;
    // Has to be set before the dialog closes: reject and closeEvent undo the commands as long as
    // it is false.
    confirmed_ = true;
    accept();
}

void TFVisuItem::btnCancelClick() { reject(); }

void TFVisuItem::reject()
{
    // Cancel comes here through its button, and Escape does too, because QDialog turns that key
    // into reject().
    if (!confirmed_)
        RevertCommands();
    QDialog::reject();
}

void TFVisuItem::keyPressEvent(QKeyEvent* event)
{
    // Enter in an input field moves on instead of closing the dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Without this, QDialog would press the default button, OK, on Enter. editFastCObj is left
    // out, so there the key takes its normal way.
    if (enter && qobject_cast<QLineEdit*>(focusWidget()) && focusWidget() != editFastCObj) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFVisuItem::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a colour panel works as its button, while that is enabled.
    if (event->type() == QEvent::MouseButtonRelease) {
        const int which = watched == pnTxtFColor ? 0 : watched == pnTxtBColor ? 1 : watched == pnGetStatBox ? 2 : -1;
        QPushButton* b = which == 0 ? btnTxtFColor : which == 1 ? btnTxtBColor : btnGetStatBox;
        // which is -1 for any other widget, and then b means nothing and is not used. A disabled
        // button lets the click pass on, so a panel is live only when its button is.
        if (which >= 0 && b->isEnabled()) {
            pickColor(which);
            return true;
        }
    }
    if (watched == lvCmd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true ends the event here. Otherwise Enter would go on to the dialog and press
        // OK instead of opening the command.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editCommand();
            return true;
        }
        if (key == Qt::Key_Delete) {
            delCommand();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFVisuItem::closeEvent(QCloseEvent* event)
{
    // Closing the window also counts as leaving without OK. If the base class then calls reject(),
    // reverted_ stops a second round.
    if (!confirmed_)
        RevertCommands();
    QDialog::closeEvent(event);
}

// Opens the dialog on a line that is already in the project and returns its new text, or an empty
// one if it was not confirmed; storing it is left to the caller. args are page ID, design index,
// line index, two unused numbers, page width and page height; a missing one counts as 0.
std::string RunVisuItemDialog(QWidget* owner, const std::string& setup, const std::vector<int>& args)
{
    auto arg = [&](size_t i) { return i < args.size() ? args[i] : 0; };
    TFVisuItem f(owner);
    // A setup name that is not listed opens the symbol page.
    const int kind = setup == "LoadText" ? 2 : setup == "LoadBox" ? 3 : setup == "LoadCamera" ? 4 : 1;
    // The table stands in kind order, so LoadBox, kind 3, is entry 2. A new kind has to be added
    // at the matching place.
    void (TFVisuItem::*load[])(int, int, int, int, int, int, int) = {&TFVisuItem::LoadSymbol, &TFVisuItem::LoadText,
                                                                      &TFVisuItem::LoadBox, &TFVisuItem::LoadCamera};
    (f.*load[kind - 1])(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5), arg(6));
    CurrentUi().ShowModal(f);
    if (!f.Confirmed()) {
        // Catches an end of the dialog that went through neither reject nor closeEvent; if one of
        // them ran, this does nothing.
        f.RevertCommands();
        return {};
    }
    return f.BuildLine();
}

} // namespace qz
