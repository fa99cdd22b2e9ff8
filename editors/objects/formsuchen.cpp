/*
 * Searches the project's lines of one type for a text in one chosen field and lists the hits.
 * Setup or SetupEx must come first: they fix the line type, the searchable fields and an optional
 * filter, and lay out the columns. RunSearch then fills the list, and btnGotoClick takes the ID
 * from the current row and closes the dialog. fields_ ties it together: its order is that of the
 * combo box entries and of the columns after the first, and while it is empty no search runs.
 */
#include "editors/objects/formsuchen.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

std::string lastSegment(const std::string& s) { return GetLastTokenBy(s, '\\'); }

} // namespace

TFSuchen::TFSuchen(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FSuchen");
    lblSearch = NewControl<QLabel>(this, "lblSearch", CtrlKind::Label);
    editSearch = NewControl<QLineEdit>(this, "editSearch", CtrlKind::Edit);
    lblSearchIn = NewControl<QLabel>(this, "lblSearchIn", CtrlKind::Label);
    cbSearchIn = NewControl<QComboBox>(this, "cbSearchIn", CtrlKind::Other);
    lblOptions = NewControl<QLabel>(this, "lblOptions", CtrlKind::Label);
    cbCase = NewControl<QCheckBox>(this, "cbCase", CtrlKind::CheckBox);
    cbWords = NewControl<QCheckBox>(this, "cbWords", CtrlKind::CheckBox);
    cbPath = NewControl<QCheckBox>(this, "cbPath", CtrlKind::CheckBox);
    btnSearch = NewControl<QPushButton>(this, "btnSearch", CtrlKind::Button);
    btnGoto = NewControl<QPushButton>(this, "btnGoto", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    lvSearch = NewControl<QTreeWidget>(this, "lvSearch", CtrlKind::Other);
    lvSearch->setRootIsDecorated(false);
    // Hits stay in the order of the project's lines, in which RunSearch adds them.
    lvSearch->setSortingEnabled(false);
    lblSearchSum = NewControl<QLabel>(this, "lblSearchSum", CtrlKind::Label);
    lblSum = NewControl<QLabel>(this, "lblSum", CtrlKind::Other);
    InstallKeyFilter(editSearch);
    btnSearch->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(lblSearch, 0, 0);
    grid->addWidget(editSearch, 0, 1);
    grid->addWidget(btnSearch, 0, 2);
    grid->addWidget(lblSearchIn, 1, 0);
    grid->addWidget(cbSearchIn, 1, 1);
    grid->addWidget(lblOptions, 2, 0);
    auto* options = new QHBoxLayout;
    options->addWidget(cbCase);
    options->addWidget(cbWords);
    options->addWidget(cbPath);
    grid->addLayout(options, 2, 1);
    auto* sum = new QHBoxLayout;
    sum->addWidget(lblSearchSum);
    sum->addWidget(lblSum, 1);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnGoto, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lvSearch, 1);
    layout->addLayout(sum);
    layout->addLayout(buttons);
    resize(560, 420);
    // Tab as the rows show the fields: text and its button, then the options,
    // the hits and the buttons below.
    {
        QWidget* chain[] = {editSearch, btnSearch, cbSearchIn, cbCase, cbWords, cbPath, lvSearch, btnHelp, btnGoto,
                            btnCancel};
        for (size_t i = 1; i < std::size(chain); ++i)
            QWidget::setTabOrder(chain[i - 1], chain[i]);
    }

    ApplyFormTexts(this, "search");
    sumNone_ = App().GetText("search", "msg_sum_null");
    sumOne_ = App().GetText("search", "msg_sum_one");
    sumMore_ = App().GetText("search", "msg_sum_more");
    lblSum->clear();

    connect(btnSearch, &QPushButton::clicked, this, [this] { RunSearch(); });
    connect(btnGoto, &QPushButton::clicked, this, [this] { btnGotoClick(); });
    connect(lvSearch, &QTreeWidget::itemActivated, this, [this] { btnGotoClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("search"); });
    // The index is -1 when SetupEx clears a filled combo box; the range test keeps that from
    // reaching fields_.
    connect(cbSearchIn, &QComboBox::currentIndexChanged, this, [this](int i) {
        cbPath->setEnabled(i >= 0 && i < int(fields_.size()) && fields_[size_t(i)] == pathField_);
    });
}

void TFSuchen::Setup(int lineType, int pathField, const std::vector<std::string>& captions,
                     const std::vector<int>& fields)
{
    SetupEx(lineType, pathField, {}, -1, captions, fields);
}

// A negative filterField means no filter. Otherwise a line counts only if that field equals
// filterText exactly: field 3 with "12" keeps lines whose field 3 is 12, not 120.
void TFSuchen::SetupEx(int lineType, int pathField, const std::string& filterText, int filterField,
                       const std::vector<std::string>& captions, const std::vector<int>& fields)
{
    // Cleared at each set-up, so a dialog used again and then cancelled does not report the
    // earlier choice.
    chosen_ = false;
    chosenId_ = 0;
    lineType_ = lineType;
    pathField_ = pathField;
    filterField_ = filterField;
    filterText_ = filterText;
    fields_.clear();
    cbSearchIn->clear();
    // One to ten captions are accepted, each paired with the field at the same position. After a
    // refusal fields_ stays empty, which makes RunSearch and applyColumnWidths return at once.
    if (captions.size() != fields.size() || captions.empty() || captions.size() > 10) {
        CurrentUi().Message(MsgKind::Error, App().Title(), "SUCHE UNG\xDCLTIG" + std::string(29, '!'));
        return;
    }
    fields_ = fields;
    const std::string pre = App().GetText("field", "pre") + " ";
    const std::string post = " " + App().GetText("field", "post");
    // The first addItem already moves the index from -1 to 0, so the signal is held back while the
    // entries are filled in; the former blocking state is then restored.
    const bool was = cbSearchIn->blockSignals(true);
    for (const std::string& c : captions)
        cbSearchIn->addItem(ToQ(pre + App().GetText("field", c) + post));
    cbSearchIn->setCurrentIndex(0);
    cbSearchIn->blockSignals(was);
    cbPath->setEnabled(true);

    // For n fields there are n + 2 columns: the compared text, the fields and the ID. With two
    // fields the ID is column 3, the index fields_.size() + 1 that RunSearch and btnGotoClick use.
    QStringList headers{ToQ(App().GetText("field", "found_in"))};
    for (const std::string& c : captions)
        headers << ToQ(App().GetText("field", c));
    headers << QString(); // the ID, beyond the visible columns
    lvSearch->setColumnCount(headers.size());
    lvSearch->setHeaderLabels(headers);
    lvSearch->setColumnHidden(headers.size() - 1, true);
    applyColumnWidths();
}

void TFSuchen::applyColumnWidths()
{
    const int entries = int(fields_.size());
    if (entries == 0)
        return;
    // Before the first showing the viewport still has Qt's default size.
    int clientWidth = lvSearch->viewport()->width();
    if (!isVisible()) {
        // Activating the layout gives the list its real width within the dialog; the frame is then
        // taken off on both sides.
        layout()->activate();
        clientWidth = lvSearch->width() - 2 * lvSearch->frameWidth();
    }
    // A width of 560 with two fields gives (560 - 40) / 3 = 173, so the columns take 183, 173 and
    // 173, 529 in all. The first is 10 wider, and at least 30 pixels stay free.
    const int w = (clientWidth - 40) / (entries + 1);
    lvSearch->setColumnWidth(0, w + 10);
    for (int i = 1; i <= entries; ++i)
        lvSearch->setColumnWidth(i, w);
}

void TFSuchen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    applyColumnWidths();
}

// The tick counts only while the box is enabled, so it can stay set during a search in another
// field without affecting it.
bool TFSuchen::pathActive() const { return cbPath->isEnabled() && cbPath->isChecked(); }

void TFSuchen::RunSearch()
{
    std::string needle = FromQ(editSearch->text());
    if (needle.empty() || fields_.empty())
        return;
    const bool matchCase = cbCase->isChecked();
    // The needle is folded once here and each value below in the same way; folding one side alone
    // would lose hits.
    if (!matchCase)
        needle = UpperAscii(needle);
    // Without a current entry the index is -1; entry 0 exists, since an empty fields_ has already
    // returned.
    const int entry = std::max(0, cbSearchIn->currentIndex());
    const int field = fields_[size_t(entry)];
    const bool path = pathActive();
    const TQz2Project& p = Project();

    // Painting is off until the rows are in; a return added before the matching call at the end
    // would leave the list frozen.
    lvSearch->setUpdatesEnabled(false);
    lvSearch->clear();
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < p.LineCount(); ++i) {
        // The type is read from the index, so lines of other types are passed over without being
        // parsed.
        if (p.IDIndex.GetType(i) != lineType_)
            continue;
        TQz2Line l(p.GetLine(i));
        if (filterField_ >= 0 && l.Ref(filterField_) != filterText_)
            continue;
        // With the path option on, only the last segment is compared: "Ground" then misses
        // "House\Ground\Lamp", while "Lamp" hits it.
        const std::string value = path ? lastSegment(l.Ref(field)) : l.GetStr(field);
        const std::string hay = matchCase ? value : UpperAscii(value);
        // cbWords asks for the whole value, not for a word within it: "lamp" hits "lamp 2" only
        // while the box is off.
        const bool hit = cbWords->isChecked() ? hay == needle : hay.find(needle) != std::string::npos;
        if (!hit)
            continue;
        auto* row = new QTreeWidgetItem;
        row->setText(0, ToQ(value));
        // These columns show the last segment whatever the options, so the full text of a path can
        // appear in column 0 alone.
        for (size_t k = 0; k < fields_.size(); ++k)
            row->setText(int(k) + 1, ToQ(lastSegment(l.Ref(fields_[k]))));
        row->setText(int(fields_.size()) + 1, ToQ(l.GetStr(2)));
        rows << row;
    }
    lvSearch->addTopLevelItems(rows);
    const int hits = int(rows.size());
    lblSum->setText(ToQ(hits == 0 ? sumNone_ : hits == 1 ? sumOne_ : FormatText(sumMore_, FormatArgs(hits))));
    // The first hit becomes current, so btnGotoClick has a row at once; with no hits it finds none
    // and leaves the dialog open.
    if (hits > 0)
        lvSearch->setCurrentItem(lvSearch->topLevelItem(0));
    lvSearch->setUpdatesEnabled(true);
}

void TFSuchen::btnGotoClick()
{
    QTreeWidgetItem* row = lvSearch->currentItem();
    if (!row)
        return;
    chosen_ = true;
    // The ID comes back from the hidden last column; text that is no number gives 0.
    chosenId_ = ParseInt(FromQ(row->text(int(fields_.size()) + 1))).value_or(0);
    accept();
}

} // namespace qz
