// The refresh page (profiles, timeouts, delays) and the IP translation page.
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "shell/settings/formiptrans.h"
#include "shell/settings/formproject.h"
#include "shell/settings/formrefresh.h"
#include "shell/settings/settingsedits.h"
#include "shell/settings/settingsqueries.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

// Builds the page for the refresh profiles, which are lines of type 10023, and for the timeouts
// and delays below them. Profiles are changed through the dialog of EditRefreshProfile, while the
// number fields are stored by their own handlers.
QGroupBox* TFProject::buildRefreshPage()
{
    gbRefresh = NewControl<QGroupBox>(pnPages, "gbRefresh", CtrlKind::GroupBox);
    pages[10023] = gbRefresh;
    QWidget* p = gbRefresh;
    auto* v = new QVBoxLayout(gbRefresh);
    lvRefresh = NewControl<QTreeWidget>(p, "lvRefresh", CtrlKind::ListView);
    lvRefresh->setColumnCount(11);
    lvRefresh->setRootIsDecorated(false);
    // The last of the eleven columns holds the index of the project line. FillRefreshRow writes
    // it, and editing and deleting read it back.
    lvRefresh->setColumnHidden(10, true);
    v->addWidget(lvRefresh);
    auto* buttons = new QHBoxLayout;
    btnAddRefresh = NewControl<QPushButton>(p, "btnAddRefresh", CtrlKind::Button);
    btnEditRefresh = NewControl<QPushButton>(p, "btnEditRefresh", CtrlKind::Button);
    btnDelRefresh = NewControl<QPushButton>(p, "btnDelRefresh", CtrlKind::Button);
    buttons->addWidget(btnAddRefresh);
    buttons->addWidget(btnEditRefresh);
    buttons->addWidget(btnDelRefresh);
    buttons->addStretch();
    v->addLayout(buttons);
    auto* g = new QGridLayout;
    editAdminTimeout = NewSettingsEdit(p, "editAdminTimeout");
    editWapTimeout = NewSettingsEdit(p, "editWapTimeout");
    editDelayClient = NewSettingsEdit(p, "editDelayClient");
    editDelayHtml = NewSettingsEdit(p, "editDelayHtml");
    editDelayCam = NewSettingsEdit(p, "editDelayCam");
    g->addWidget(NewControl<QLabel>(p, "lblAdminTimeout", CtrlKind::Label), 0, 0);
    g->addWidget(editAdminTimeout, 0, 1);
    g->addWidget(NewControl<QLabel>(p, "lblWapTimeout", CtrlKind::Label), 1, 0);
    g->addWidget(editWapTimeout, 1, 1);
    g->addWidget(NewControl<QLabel>(p, "lblDelayClient", CtrlKind::Label), 2, 0);
    g->addWidget(editDelayClient, 2, 1);
    g->addWidget(NewControl<QLabel>(p, "lblDelayHtml", CtrlKind::Label), 3, 0);
    g->addWidget(editDelayHtml, 3, 1);
    g->addWidget(NewControl<QLabel>(p, "lblDelayCam", CtrlKind::Label), 4, 0);
    g->addWidget(editDelayCam, 4, 1);
    v->addLayout(g);
    ApplyFormTexts(gbRefresh, "project");

    // The two timeouts are marked below 60 and have no upper limit here.
    for (QLineEdit* e : {editAdminTimeout, editWapTimeout})
        commonEdit(e, [e] { MarkEditIntAtLeast(e, 60); });
    // The delays are limited on both sides, 1 and 10000 included, and are stored by SaveDelays
    // instead of with the common settings.
    for (QLineEdit* e : {editDelayClient, editDelayHtml, editDelayCam})
        onEdit(e, [e] { MarkEditIntRange(e, 1, 10000); }, [this] { SaveDelays(); });
    connect(btnAddRefresh, &QPushButton::clicked, this, [this] { btnAddRefreshClick(); });
    connect(btnEditRefresh, &QPushButton::clicked, this, [this] { btnEditRefreshClick(); });
    connect(lvRefresh, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditRefreshClick(); });
    connect(btnDelRefresh, &QPushButton::clicked, this, [this] { btnDelRefreshClick(); });
    connect(lvRefresh, &QTreeWidget::currentItemChanged, this, [this] { UpdateListButtons(); });
    // The key works while the list has the focus, so Delete in one of the number fields below
    // removes no profile.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), lvRefresh, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, [this] { btnDelRefreshClick(); });
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), lvRefresh, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, [this] { btnEditRefreshClick(); });
    return gbRefresh;
}

// Shows the profile dialog for one line and waits until it closes. It returns the new line text
// when the choice was 1 and an empty string otherwise; writing the text to the project is left to
// the caller.
std::string TFProject::EditRefreshProfile(int lineIndex)
{
    TFRefresh dialog(this);
    dialog.LoadLine(lineIndex);
    CurrentUi().ShowModal(dialog);
    return dialog.Chosen() == 1 ? dialog.BuildLine() : std::string();
}

// Spreads a profile line over the columns, not in the order of the fields. Field 4 comes first,
// fields 8 and 13 share column 5, and field 11 becomes a yes or no text. The line added by
// btnAddRefreshClick would show 120 in column 2 and 60/60 in column 5.
void TFProject::FillRefreshRow(QTreeWidgetItem* row, const std::string& text, int index)
{
    const TQz2Line l(text);
    row->setText(0, ToQ(l.GetStr(4)));
    const std::string values[] = {l.GetStr(3),  l.GetStr(5),  l.GetStr(6), l.GetStr(7) ,
                                  l.GetStr(8) + "/" + l.GetStr(13), l.GetStr(9), l.GetStr(10), l.GetStr(12),
                                  App().GetYesNoText(l.GetIntDef(11, 0) == 1), std::to_string(index)};
    // Shifted by one because column 0 is already set. The tenth value, the line index, lands in
    // the hidden column 10.
    for (int i = 0; i < 10; ++i)
        row->setText(i + 1, ToQ(values[i]));
}

// Adds a line with default values first, because the dialog loads its content by line index. If
// the dialog is given up, that line is deleted again; otherwise it is overwritten and gets a row.
void TFProject::btnAddRefreshClick()
{
    TQz2Project& p = Project();
    const int index = p.AddLine("10023|0|||120|60|60|60|60|60|0|60|60", false);
    const std::string result = EditRefreshProfile(index);
    if (result.empty()) {
        p.DeleteLine(index, false);
    } else {
        p.SetLine(index, result);
        auto* row = new QTreeWidgetItem(lvRefresh);
        FillRefreshRow(row, result, index);
        // The new profile becomes the current row, so it can be edited or deleted straight away.
        lvRefresh->setCurrentItem(row);
    }
    UpdateListButtons();
}

void TFProject::btnEditRefreshClick()
{
    QTreeWidgetItem* row = lvRefresh->currentItem();
    // The 9 goes with the hidden column 10. An index of 0 or less means that there is no line to
    // edit.
    const int index = RowLineIndex(row, 9);
    if (index <= 0)
        return;
    const std::string result = EditRefreshProfile(index);
    if (result.empty())
        return;
    // The line is replaced under the same index, so the index written again by FillRefreshRow is
    // unchanged.
    Project().SetLine(index, result);
    FillRefreshRow(row, result, index);
}

void TFProject::btnDelRefreshClick()
{
    if (DeleteListItem(Project(), lvRefresh, lvRefresh->currentItem(), 9))
        UpdateListButtons();
}

// --- IP translation --------------------------------------------------------------------

QGroupBox* TFProject::buildIpPage()
{
    // The page lists the translations, which are lines of type 10042. Its buttons are not switched
    // with the selection; btnTransEditClick checks the line index itself.
    gbIP = NewControl<QGroupBox>(pnPages, "gbIP", CtrlKind::GroupBox);
    pages[10042] = gbIP;
    QWidget* p = gbIP;
    auto* v = new QVBoxLayout(gbIP);
    lvTrans = NewControl<QTreeWidget>(p, "lvTrans", CtrlKind::ListView);
    lvTrans->setColumnCount(4);
    lvTrans->setRootIsDecorated(false);
    // Column 3 carries the line index for editing and deleting and is of no use to the user.
    lvTrans->setColumnHidden(3, true);
    v->addWidget(lvTrans);
    auto* buttons = new QHBoxLayout;
    btnTransAdd = NewControl<QPushButton>(p, "btnTransAdd", CtrlKind::Button);
    btnTransEdit = NewControl<QPushButton>(p, "btnTransEdit", CtrlKind::Button);
    btnTransDel = NewControl<QPushButton>(p, "btnTransDel", CtrlKind::Button);
    buttons->addWidget(btnTransAdd);
    buttons->addWidget(btnTransEdit);
    buttons->addWidget(btnTransDel);
    buttons->addStretch();
    v->addLayout(buttons);
    ApplyFormTexts(gbIP, "project");
    connect(btnTransAdd, &QPushButton::clicked, this, [this] { btnTransAddClick(); });
    connect(btnTransEdit, &QPushButton::clicked, this, [this] { btnTransEditClick(); });
    connect(lvTrans, &QTreeWidget::itemDoubleClicked, this, [this] { btnTransEditClick(); });
    connect(btnTransDel, &QPushButton::clicked, this, [this] { btnTransDelClick(); });
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), lvTrans, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, [this] { btnTransDelClick(); });
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), lvTrans, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, [this] { btnTransEditClick(); });
    return gbIP;
}

// Works like EditRefreshProfile: the line is loaded before the dialog is shown, and an empty
// result tells the caller to change nothing.
std::string TFProject::EditIpTranslation(int lineIndex)
{
    TFIPTrans dialog(this);
    dialog.LoadLine(lineIndex);
    CurrentUi().ShowModal(dialog);
    return dialog.Chosen() == 1 ? dialog.BuildLine() : std::string();
}

namespace {
// " (Code 65: A)" for "41"; empty when the text does not decode.
std::string byteSuffix(const std::string& hex)
{
    const std::string decoded = HexToText(hex);
    if (decoded.empty())
        return {};
    // The cast keeps codes above 127 positive where char is signed: "E4" gives 228 and not -28.
    // Just the first byte counts, so "4142" is described as 65.
    const unsigned char c = static_cast<unsigned char>(decoded[0]);
    return " " + Trim(App().GetTextFmt("word", "decimal1", int(c), std::string(1, char(c))));
}
} // namespace

// Reads the line from the project instead of taking its text, so the caller must have stored it
// with SetLine before. With "41" in field 6, 0 in field 7 and "42" in field 8, the row reads "41
// (Code 65: A)", "->" and "42 (Code 66: B)".
void TFProject::FillTranslationRow(QTreeWidgetItem* row, int index)
{
    const TQz2Line l(Project().GetLine(index));
    row->setText(0, ToQ(UpperAscii(l.GetStr(6)) + byteSuffix(l.GetStr(6))));
    row->setText(1, "->");
    // A value other than 0 in field 7 means that the byte is removed. The target in field 8 is
    // then not shown, even if it has a value.
    if (l.GetIntDef(7, 0) != 0)
        row->setText(2, ToQ(App().GetText("word", "delitem")));
    else
        row->setText(2, ToQ(l.GetStr(8) + byteSuffix(l.GetStr(8))));
    row->setText(3, QString::number(index));
}

// The line must exist before the dialog can load it, so it is added with empty fields and deleted
// again when the dialog returns nothing.
void TFProject::btnTransAddClick()
{
    TQz2Project& p = Project();
    const int index = p.AddLine("10042|0|0|0|||0|", false);
    const std::string result = EditIpTranslation(index);
    if (result.empty()) {
        p.DeleteLine(index, false);
        return;
    }
    // Must come before FillTranslationRow, which would otherwise show the empty line just added.
    p.SetLine(index, result);
    auto* row = new QTreeWidgetItem(lvTrans);
    FillTranslationRow(row, index);
}

// Replaces the line behind the current row and refills the row from the project. When there is no
// line index or the dialog returns nothing, both stay as they were.
void TFProject::btnTransEditClick()
{
    QTreeWidgetItem* row = lvTrans->currentItem();
    const int index = RowLineIndex(row, -1);
    if (index <= 0)
        return;
    const std::string result = EditIpTranslation(index);
    if (result.empty())
        return;
    Project().SetLine(index, result);
    FillTranslationRow(row, index);
}

void TFProject::btnTransDelClick()
{
    // The result is not needed, as this page has no buttons that depend on the selection.
    DeleteListItem(Project(), lvTrans, lvTrans->currentItem(), 2);
}

} // namespace qz
