/*
 * Shows a table in one of three modes and hands the picked cell back as text. The constructor
 * builds the controls once; setup must then run to choose the mode and fill the rows, from stored
 * texts or from the project's clients. A change of the current row copies one cell into editSel,
 * which Selection reads and btnOkClick checks before the dialog is accepted. HexCodeEscape stands
 * apart and is not used by the dialog's own methods here.
 */
#include "editors/objects/formplatzhalter.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qz {

namespace {

// The first three keys are looked up in the "txtformat" texts, while noSelection carries that
// prefix itself because it goes straight to ShowMsg. A null rows means the rows come from the
// project's clients.
struct TModeKeys {
    const char* heading;
    const char* columns;
    const char* rows;
    int columnCount;
    const char* noSelection;
};
// Indexed by mode_ - 1, so the order of the entries is the meaning of the modes 1 to 3.
const TModeKeys kModes[3] = {
    {"lblTop_ph", "lng_ph", "lng_ph_items", 3, "txtformat.msg_noselection"},
    {"lblTop_hex", "lng_hex", "lng_hex_items", 3, "txtformat.msg_noselection2"},
    {"lblTop_cl", "lng_cl", nullptr, 2, "txtformat.msg_noselection3"},
};

} // namespace

// Splits at the single byte A7 into one to three cells, so the row must be in a single-byte
// encoding; in UTF-8 that byte can be part of another character. An empty row gives one empty
// cell.
std::vector<std::string> SplitTableRow(const std::string& row)
{
    std::vector<std::string> cells;
    size_t start = 0;
    // Stopping after two cells leaves further separators inside the third: a, b, c and d joined by
    // separators give "a", "b" and a last cell holding c, separator, d.
    while (cells.size() < 2) {
        const size_t at = row.find('\xA7', start);
        if (at == std::string::npos)
            break;
        cells.push_back(row.substr(start, at - start));
        start = at + 1;
    }
    cells.push_back(row.substr(start));
    return cells;
}

// Turns "65" into the one-byte string "A" and puts its hex digits 41 after a backslash and x.
// Anything outside 0 to 255, such as "256", gives an empty string.
std::string HexCodeEscape(const std::string& decimal)
{
    if (!IsIntInRange(decimal, 0, 255))
        return {};
    const int code = ParseInt(decimal).value_or(0);
    return "\\x" + TextToHex(std::string(1, static_cast<char>(code)));
}

TFTxtFormat::TFTxtFormat(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FTxtFormat");
    lblTop = NewControl<QLabel>(this, "lblTop", CtrlKind::Label);
    lblTop->setWordWrap(true);
    lvData = NewControl<QTreeWidget>(this, "lvData", CtrlKind::ListView);
    lvData->setRootIsDecorated(false);
    lvData->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblSel = NewControl<QLabel>(this, "lblSel", CtrlKind::Label);
    editSel = NewControl<QLineEdit>(this, "editSel", CtrlKind::Edit);
    InstallKeyFilter(editSel);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk->setDefault(true);

    auto* v = new QVBoxLayout(this);
    v->addWidget(lblTop);
    v->addWidget(lvData, 1);
    auto* sel = new QHBoxLayout;
    sel->addWidget(lblSel);
    sel->addWidget(editSel, 1);
    v->addLayout(sel);
    v->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));
    resize(460, 360);
    ApplyFormTexts(this, "txtformat");

    connect(lvData, &QTreeWidget::currentItemChanged, this, [this] { lvDataChange(); });
    // The click has already made the row current and so filled editSel; the check keeps a row with
    // an empty cell from raising the no-selection message.
    connect(lvData, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!editSel->text().isEmpty())
            btnOkClick();
    });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("txtformat"); });
}

void TFTxtFormat::setup(int mode)
{
    // Out-of-range modes are pulled to the nearest valid one, 0 to 1 and 7 to 3, which keeps the
    // kModes index in bounds here and in btnOkClick.
    mode_ = std::clamp(mode, 1, 3);
    chosen_ = false;
    const TModeKeys& k = kModes[mode_ - 1];
    const TQz2App& app = App();
    lblTop->setText(ToQ(app.GetText("txtformat", k.heading)));

    lvData->clear();
    lvData->setColumnCount(k.columnCount);
    const std::vector<std::string> captions = SplitTokens(app.GetText("txtformat", k.columns), '|');
    QStringList headers;
    for (int c = 0; c < k.columnCount; ++c)
        headers << ToQ(size_t(c) < captions.size() ? captions[size_t(c)] : std::string());
    lvData->setHeaderLabels(headers);
    lvData->header()->setMinimumSectionSize(50);
    // Before the first show the list has no size of its own yet: the dialog's width stands for it.
    const int listWidth = lvData->isVisible() ? lvData->viewport()->width() : width() - 20;
    // At the initial dialog width of 460 the list counts as 440, so three columns get (440 - 20) /
    // 3 = 140 each and two get 210; 50 is the lower limit.
    const int columnWidth = std::max(50, (listWidth - 20) / k.columnCount);
    for (int c = 0; c < k.columnCount; ++c)
        lvData->setColumnWidth(c, columnWidth);

    if (k.rows) {
        const std::string rows = app.GetText("txtformat", k.rows);
        if (!rows.empty())
            for (const std::string& row : SplitTokens(rows, '|')) {
                auto* item = new QTreeWidgetItem(lvData);
                const std::vector<std::string> cells = SplitTableRow(row);
                for (size_t c = 0; c < cells.size() && c < 3; ++c)
                    item->setText(int(c), ToQ(cells[c]));
            }
    } else {
        const TQz2Project& p = Project();
        // ClientLines must hold at least ClientCount() entries, as it is read without a check;
        // Clients may be shorter, and then the second column stays empty.
        for (int i = 0; i < p.ClientCount(); ++i) {
            auto* item = new QTreeWidgetItem(lvData);
            item->setText(0, ToQ(TQz2Line(p.ClientLines[size_t(i)]).GetStr(3)));
            if (size_t(i) < p.Clients.size())
                item->setText(1, ToQ(p.Clients[size_t(i)].caption));
        }
    }
    // The shared width, or more where a column's text needs it.
    for (int c = 0; c < k.columnCount; ++c) {
        // Fitting first makes columnWidth report the content's need: with a shared width of 140, a
        // need of 180 wins and a need of 90 stays at 140.
        lvData->resizeColumnToContents(c);
        lvData->setColumnWidth(c, std::max(columnWidth, lvData->columnWidth(c)));
    }
    lvData->scrollToTop();
    const bool direct = mode_ == 2;
    // Modes 1 and 3 hide the field but still use it, since it carries the selection to Selection()
    // in every mode.
    lblSel->setVisible(direct);
    editSel->setVisible(direct);
    lvData->setMinimumHeight(direct ? 209 : 265);
    btnHelp->setVisible(mode_ == 1);
    btnHelp->setEnabled(mode_ == 1);
    // Cleared explicitly because setting a null current item sends no change signal when no row
    // was current.
    editSel->clear();
    lvData->setCurrentItem(nullptr);
}

void TFTxtFormat::lvDataChange()
{
    const QTreeWidgetItem* row = lvData->currentItem();
    if (!row) {
        editSel->clear();
        return;
    }
    // Mode 2 takes the third column, the others the first. In mode 2 the user can still overwrite
    // the text afterwards.
    editSel->setText(row->text(mode_ == 2 ? 2 : 0));
}

int TFTxtFormat::GetSelectedIndex() const
{
    const QTreeWidgetItem* row = lvData->currentItem();
    // The lookup only compares pointers but takes a non-const one, hence the cast. No current row
    // gives -1.
    return row ? lvData->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)) : -1;
}

std::string TFTxtFormat::Selection() const { return FromQ(editSel->text()); }

// Mode 3 needs only a non-empty text, mode 1 also a current row, and mode 2 a number from 0 to 255
// on top, so a typed "300" is refused. A refusal shows the mode's message and leaves the dialog
// open.
void TFTxtFormat::btnOkClick()
{
    const std::string sel = Selection();
    bool ok = !sel.empty();
    if (mode_ == 1 || mode_ == 2)
        ok = ok && GetSelectedIndex() >= 0;
    if (mode_ == 2)
        ok = ok && IsIntInRange(sel, 0, 255);
    if (!ok) {
        App().ShowMsg(kModes[mode_ - 1].noSelection);
        return;
    }
    // Set before accept(), which emits its signals at once, so connected slots already see the
    // choice.
    chosen_ = true;
    accept();
}

} // namespace qz
