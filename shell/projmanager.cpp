/*
 * Lists the project files of the project folder in a sortable table and lets the user open,
 * create, duplicate, delete or zip one of them. The constructor only builds and connects the
 * controls; Setup() reads the folder, puts the rows in order and clears the result of an earlier
 * run, so it has to be called before the dialog is shown. Each command first calls
 * UpdateButtons(), which derives selectedPath_ from the selected row, and then works on that path.
 * Opening and creating end the dialog with openFlag_ set and selectedPath_ naming the project.
 * Sort keys are built from the cell texts, and ParseProjectDate() turns the date columns into
 * comparable numbers.
 */
#include "shell/projmanager.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/zip.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace qz {

// --- Reading and dates ------------------------------------------------------

TProjectInfo ReadProjectInfo(const std::string& path)
{
    // Fills the result from the records of type 99999 (dates) and 10001 (caption), in whichever
    // order they come. A file that can't be opened gives back the default info, with valid still
    // unset.
    TProjectInfo info;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return info;
    // GetToken() and CountTokens() take no delimiter here, so this scope has to live as long as
    // the loop that calls them.
    TokenDelimiterScope scope('|');
    int found = 0;
    std::string line;
    // Reading stops after the second matching record, so the rest of a large project file is never
    // read.
    while (found < 2 && std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#' || CountTokens(t) == 0)
            continue;
        // A first field that is no number becomes type 0, which matches neither record, so the
        // line is skipped.
        const int type = ParseInt(GetToken(t, 1)).value_or(0);
        if (type == 99999) {
            info.saved = GetToken(t, 4);
            info.created = GetToken(t, 6);
            ++found;
        } else if (type == 10001) {
            info.caption = GetToken(t, 3);
            ++found;
        }
    }
    info.valid = found == 2;
    return info;
}

// Turns "d.m.y", optionally followed by "h:m" or "h:m:s", into one number whose order is the order
// in time. Anything else gives nullopt, which sort() treats as a row without a date.
std::optional<long long> ParseProjectDate(const std::string& text, int currentYear)
{
    int d = 0, m = 0, y = 0, hh = 0, mm = 0, ss = 0;
    char rest[2] = {};
    const std::string t = Trim(text);
    // The count of converted fields tells the form: 3 is a date alone, 5 a time without seconds, 6
    // a full time. 4 means an hour without minutes and 7 means text after the seconds; both are
    // refused. Parts that are missing stay 0, so "5.3.24 14:07" gives n = 5 and ss = 0.
    int n = std::sscanf(t.c_str(), "%d.%d.%d %d:%d:%d%1s", &d, &m, &y, &hh, &mm, &ss, rest);
    if (n < 3 || n == 4 || n == 7)
        return std::nullopt;
    // Only digits, dots, colons and one blank.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == ':' || c == ' '))
            return std::nullopt;
    // The number of digits can't be seen from y itself, so the year is measured in the text, from
    // behind the second dot to the blank or the end. In "05.03.24 14:07" it runs from 6 to 8,
    // which is two digits.
    const size_t yearStart = t.find('.', t.find('.') + 1) + 1;
    const size_t yearEnd = t.find(' ', yearStart);
    const size_t yearDigits = (yearEnd == std::string::npos ? t.size() : yearEnd) - yearStart;
    // A short year is placed in the hundred years that begin 50 years before currentYear. With
    // 2024 the threshold is 1974: 80 becomes 1980, while 24 first becomes 1924, lies below the
    // threshold and ends as 2024.
    if (yearDigits <= 2) {
        const int threshold = currentYear - 50;
        y += threshold / 100 * 100;
        if (y < threshold)
            y += 100;
    }
    // February is listed with 29 days; the leap test below refuses the 29th in other years, such
    // as 29.2.2023.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m < 1 || m > 12 || d < 1 || d > days[m - 1] || (m == 2 && d == 29 && !leap))
        return std::nullopt;
    if (hh < 0 || hh > 23 || mm < 0 || mm > 59 || ss < 0 || ss > 59)
        return std::nullopt;
    // Each part below the year gets two decimal digits, so 5.3.2024 14:07:00 becomes
    // 20240305140700. The range checks above keep a part from spilling into the next one. The cast
    // comes first because the product doesn't fit a 32-bit int.
    return ((((static_cast<long long>(y) * 100 + m) * 100 + d) * 100 + hh) * 100 + mm) * 100 + ss;
}

bool TProjFileOps::RemoveFile(const std::string& path)
{
    // A file that doesn't exist counts as a failure here, unlike a missing folder in
    // RemoveFolder().
    return std::remove(path.c_str()) == 0;
}

bool TProjFileOps::RemoveFolder(const std::string& folder)
{
    // For a link only the link itself is removed, and what it points to stays untouched. This test
    // has to stay ahead of the deletion of contents below.
    if (IsSymlink(folder))
        return ::unlink(folder.c_str()) == 0;
    // A project without a folder of its own is normal for the delete command, so nothing to remove
    // is a success.
    if (!FolderExists(folder))
        return true;
    // rmdir() removes only an empty folder, so it runs only after the contents have been deleted
    // completely.
    return DeleteFolderContentsSafe(folder, false) && ::rmdir(folder.c_str()) == 0;
}

// --- Window ---------------------------------------------------------------------

TFProjManager::TFProjManager(QWidget* owner) : QDialog(owner)
{
    setObjectName("FProjManager");
    auto* layout = new QHBoxLayout(this);
    lvProj = NewControl<QTreeWidget>(this, "lvProj", CtrlKind::ListView);
    lvProj->setColumnCount(4);
    lvProj->setRootIsDecorated(false);
    lvProj->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProj->setSelectionMode(QAbstractItemView::SingleSelection);
    lvProj->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProj->setContextMenuPolicy(Qt::CustomContextMenu);
    lvProj->header()->setSectionsClickable(true);
    lvProj->header()->setStretchLastSection(false);
    lvProj->setColumnWidth(0, 160);
    lvProj->setColumnWidth(1, 220);
    lvProj->setColumnWidth(2, 120);
    lvProj->setColumnWidth(3, 100);
    layout->addWidget(lvProj, 1);

    auto* buttons = new QVBoxLayout;
    btnOpen = NewControl<QPushButton>(this, "btnOpen", CtrlKind::Button);
    btnAdd = NewControl<QPushButton>(this, "btnAdd", CtrlKind::Button);
    btnDuplicate = NewControl<QPushButton>(this, "btnDuplicate", CtrlKind::Button);
    btnDel = NewControl<QPushButton>(this, "btnDel", CtrlKind::Button);
    btnZIP = NewControl<QPushButton>(this, "btnZIP", CtrlKind::Button);
    // The button is hidden, so zipping is reached through the context menu; both are connected to
    // the same handler.
    btnZIP->setVisible(false);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnClose = NewControl<QPushButton>(this, "btnClose", CtrlKind::Button);
    for (QPushButton* b : {btnOpen, btnAdd, btnDuplicate, btnDel, btnZIP})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    btnOpen->setDefault(true);

    PopupMenu1 = new QMenu(this);
    MarkControl(PopupMenu1, "PopupMenu1", CtrlKind::Other);
    mnuOpen = PopupMenu1->addAction("mnuOpen");
    MarkControl(mnuOpen, "mnuOpen", CtrlKind::MenuItem);
    mnuDuplicate = PopupMenu1->addAction("mnuDuplicate");
    MarkControl(mnuDuplicate, "mnuDuplicate", CtrlKind::MenuItem);
    mnuDelete = PopupMenu1->addAction("mnuDelete");
    MarkControl(mnuDelete, "mnuDelete", CtrlKind::MenuItem);
    mnuZIP = PopupMenu1->addAction("mnuZIP");
    MarkControl(mnuZIP, "mnuZIP", CtrlKind::MenuItem);
    resize(720, 400);

    ApplyFormTexts(this, "projmanager");
    // The plain captions are kept apart because SetSortColumn() builds the header texts from them
    // and adds a mark to one. The resize guarantees four entries, which that loop indexes without
    // a check, even when the text holds fewer.
    columnCaptions_ = SplitTokens(App().GetText("projmanager", "lvProj"), '|');
    columnCaptions_.resize(4);
    RestoreWindowPos("projmanager", this);

    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
    connect(mnuOpen, &QAction::triggered, this, [this] { btnOpenClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(mnuDelete, &QAction::triggered, this, [this] { btnDelClick(); });
    connect(btnDuplicate, &QPushButton::clicked, this, [this] { btnDuplicateClick(); });
    connect(mnuDuplicate, &QAction::triggered, this, [this] { btnDuplicateClick(); });
    connect(btnZIP, &QPushButton::clicked, this, [this] { mnuZIPClick(); });
    connect(mnuZIP, &QAction::triggered, this, [this] { mnuZIPClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("projmanager"); });
    connect(lvProj, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // Header sections count from 0, sort columns from 1; 0 is left free to mean that no order has
    // been applied yet.
    connect(lvProj->header(), &QHeaderView::sectionClicked, this, [this](int section) { SetSortColumn(section + 1); });
    // The row's file may have vanished since the list was filled, so a double click opens it only
    // if it still exists.
    connect(lvProj, &QTreeWidget::itemDoubleClicked, this, [this] {
        UpdateButtons();
        if (!selectedPath_.empty() && FileExists(selectedPath_))
            btnOpenClick();
    });
    connect(lvProj, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = lvProj->itemAt(pos);
        if (!item)
            return;
        // Makes the row under the pointer the current one, so that the menu commands, which work
        // on the selection, apply to the row that was clicked.
        lvProj->setCurrentItem(item);
        const bool selected = !lvProj->selectedItems().isEmpty();
        mnuOpen->setEnabled(selected);
        mnuDuplicate->setEnabled(selected);
        mnuZIP->setEnabled(selected);
        mnuDelete->setEnabled(selected);
        PopupMenu1->popup(lvProj->viewport()->mapToGlobal(pos));
    });
}

TFProjManager::~TFProjManager()
{
    // Setup() reads this value back, so the chosen order outlives the window.
    App().Settings.WriteInteger("projmanager.sortby", sortColumn_);
    SaveWindowPos("projmanager", this);
}

std::string TFProjManager::projFolder() const
{
    // Callers append file names directly to this result, so it has to end with a separator.
    return RealPath("proj\\");
}

void TFProjManager::fill()
{
    // Rows come in the order of the folder listing; the caller has to sort afterwards. The length
    // test leaves out a file called just ".qz3", whose project name would be empty.
    lvProj->clear();
    const std::string folder = projFolder();
    for (const std::string& name : ListFolder(folder, true, false))
        if (name.size() > 4 && EndsWith(LowerAscii(name), ".qz3"))
            AddProjectRow(JoinPath(folder, name));
}

void TFProjManager::Setup()
{
    // A year set beforehand is kept, which makes the reading of two-digit years independent of the
    // clock.
    if (CurrentYear == 0) {
        const std::time_t now = std::time(nullptr);
        CurrentYear = std::localtime(&now)->tm_year + 1900;
    }
    openFlag_ = false;
    btnOpen->setEnabled(false);
    fill();
    // SetSortColumn() returns at once when the column doesn't change; resetting to 0 makes it mark
    // the header and sort the new rows.
    sortColumn_ = 0;
    SetSortColumn(App().ReadSettingInt("projmanager.sortby", 1));
    UpdateButtons();
}

void TFProjManager::AddProjectRow(const std::string& path)
{
    // Creating the item with lvProj as parent appends it at the end and gives the tree ownership.
    // A caller that adds to a sorted list has to call sort() again.
    const TProjectInfo info = ReadProjectInfo(path);
    auto* item = new QTreeWidgetItem(lvProj);
    item->setText(0, PathToQ(FileNameOf(path)));
    if (info.valid) {
        item->setText(1, ToQ(info.caption));
        item->setText(2, ToQ(info.saved));
        item->setText(3, ToQ(info.created));
    }
    // Whether the row holds the further columns (an unreadable file has none).
    item->setData(0, Qt::UserRole, info.valid);
}

void TFProjManager::SetSortColumn(int column)
{
    if (column == sortColumn_)
        return;
    for (int c = 1; c <= 4; ++c) {
        std::string caption = columnCaptions_[size_t(c - 1)];
        if (c == column)
            caption += " *";
        lvProj->headerItem()->setText(c - 1, ToQ(caption));
    }
    sortColumn_ = column;
    sort();
}

void TFProjManager::sort()
{
    QList<QTreeWidgetItem*> rows;
    // takeTopLevelItem() hands the rows over without deleting them, and taking the first each time
    // keeps their order. They belong to no tree until addTopLevelItems() below, so there must be
    // no return in between.
    while (lvProj->topLevelItemCount() > 0)
        rows.append(lvProj->takeTopLevelItem(0));
    const int col = sortColumn_;
    const int year = CurrentYear;
    auto has = [](const QTreeWidgetItem* i) { return i->data(0, Qt::UserRole).toBool(); };
    // Names and captions ascending without regard to case, dates newest
    // first. A row without the column or without a valid date has no place
    // among the others: it goes after them, in the order it had, so that the
    // order stays well defined.
    struct Key {
        // A key uses either text or date; the other keeps its default, is equal in all rows and so
        // doesn't affect the comparison.
        bool valid = false;
        std::string text;
        long long date = 0;
    };
    auto keyOf = [&](const QTreeWidgetItem* i) {
        Key k;
        if (col == 1) {
            k.valid = true;
            k.text = UpperAscii(FromQ(i->text(0)));
        } else if (col == 2 && has(i)) {
            k.valid = true;
            k.text = UpperAscii(FromQ(i->text(1)));
        } else if ((col == 3 || col == 4) && has(i)) {
            if (const auto d = ParseProjectDate(FromQ(i->text(col - 1)), year)) {
                k.valid = true;
                // Negated so that the ascending sort puts the newest first: -20240305140700 is
                // less than -20230101000000.
                k.date = -*d;
            }
        }
        return k;
    };
    std::vector<std::pair<Key, QTreeWidgetItem*>> keyed;
    for (QTreeWidgetItem* r : rows)
        keyed.emplace_back(keyOf(r), r);
    // Another column number, for instance from the settings, leaves the rows in their present
    // order.
    if (col >= 1 && col <= 4)
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (a.first.valid != b.first.valid)
                return a.first.valid;
            // Two rows without a valid key compare as equal both ways, and the stable sort then
            // keeps their order.
            return a.first.valid && (a.first.text < b.first.text || (a.first.text == b.first.text && a.first.date < b.first.date));
        });
    QList<QTreeWidgetItem*> sorted;
    for (auto& [k, r] : keyed)
        sorted.append(r);
    lvProj->addTopLevelItems(sorted);
}

std::string TFProjManager::rowFileName(const QTreeWidgetItem* item) const
{
    return item ? PathFromQ(item->text(0)) : std::string();
}

void TFProjManager::UpdateButtons()
{
    const QList<QTreeWidgetItem*> sel = lvProj->selectedItems();
    const bool on = lvProj->topLevelItemCount() > 0 && !sel.isEmpty();
    btnOpen->setEnabled(on);
    btnDel->setEnabled(on);
    btnDuplicate->setEnabled(on);
    btnZIP->setEnabled(on);
    // The one place where the selection becomes a path; without a selection it is empty, which the
    // commands test for.
    selectedPath_ = on ? projFolder() + rowFileName(sel.first()) : std::string();
}

void TFProjManager::btnOpenClick()
{
    UpdateButtons();
    if (selectedPath_.empty())
        return;
    openFlag_ = true;
    accept();
}

void TFProjManager::btnAddClick()
{
    // A refused name is offered again for correction; only Cancel (or an
    // empty answer) ends the question.
    std::string name, refused;
    // The refused name goes back in as the suggestion, through a copy because the same call also
    // writes to refused. The loop relies on the call leaving refused empty when the user cancels.
    do {
        const std::string again = refused;
        name = App().AskNewProjectName(again, &refused);
    } while (name.empty() && !refused.empty());
    if (name.empty())
        return;
    // A fresh object: the project that is open stays as it is until the main
    // window opens the new one.
    TQz2Project fresh;
    fresh.New(name);
    // Closes the dialog only if the new project really is on disk; otherwise the list stays open.
    // The path is set directly because the new file has no row yet.
    if (!fresh.FileName.empty() && FileExists(fresh.FileName)) {
        selectedPath_ = fresh.FileName;
        openFlag_ = true;
        accept();
    }
}

void TFProjManager::btnDuplicateClick()
{
    UpdateButtons();
    if (selectedPath_.empty())
        return;
    const std::string name = App().AskNewProjectName();
    if (name.empty())
        return;
    const std::string folder = projFolder();
    const std::string source = selectedPath_;
    const std::string target = folder + name + ".qz3";
    if (source != target && FileExists(source))
        CopyOneFile(source, target);
    // Cuts off ".qz3", which fill() has checked for each row: "demo.qz3" has its folder in "demo".
    const std::string sourceFolder = source.substr(0, source.size() - 4);
    // A project folder that is a link is not followed, so the copy then consists of the project
    // file alone.
    if (FolderExists(sourceFolder) && !IsSymlink(sourceFolder))
        CopyFolderTreeSafe(sourceFolder, folder + name);
    if (FileExists(target)) {
        AddProjectRow(target);
        sort();
    }
}

void TFProjManager::btnDelClick()
{
    UpdateButtons();
    const QList<QTreeWidgetItem*> sel = lvProj->selectedItems();
    if (sel.isEmpty())
        return;
    const std::string fileName = rowFileName(sel.first());
    // The project that is open can't be deleted; the names are compared without their folders.
    if (fileName == FileNameOf(Project().FileName)) {
        App().ShowMsg("projmanager.msg_del_opened");
        return;
    }
    const std::string base = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
    // Only a project strictly below proj/: a name ".qz3" would make the
    // project folder proj/ itself.
    if (!IsSafeSegment(fileName) || !IsSafeSegment(base)) {
        App().ShowMsgFmt("projmanager.msg_del_failed", fileName);
        return;
    }
    if (!App().AskWarningFmt("projmanager.msg_del_proj1", fileName))
        return;
    if (!App().AskYesNo("projmanager.msg_del_proj2"))
        return;
    const std::string folder = projFolder();
    bool ok = ops_->RemoveFile(folder + fileName);
    // The call stands before "&& ok" so that the folder is removed even when removing the file has
    // failed.
    ok = ops_->RemoveFolder(folder + base) && ok;
    if (!ok) {
        // Say so and show what is really left.
        App().ShowMsgFmt("projmanager.msg_del_failed", fileName);
        // After a partial failure the rows are read again from disk. The column is saved first
        // because sortColumn_ has to be 0 for SetSortColumn() to sort again.
        const int column = sortColumn_;
        fill();
        sortColumn_ = 0;
        SetSortColumn(column);
        UpdateButtons();
        return;
    }
    // Deleting the item also takes it out of the tree; UpdateButtons() then replaces the path of
    // the deleted project.
    delete sel.first();
    UpdateButtons();
}

void TFProjManager::mnuZIPClick()
{
    UpdateButtons();
    if (selectedPath_.empty())
        return;
    const std::string fileName = FileNameOf(selectedPath_);
    const std::string base = fileName.substr(0, fileName.size() - 4);
    FileDialogSpec spec;
    spec.folder = ProgramFolder();
    spec.fileName = base + ".zip";
    spec.filter = "*.zip|*.zip";
    spec.defaultExt = "zip";
    std::string zipPath;
    if (!CurrentUi().SaveFile(spec, zipPath) || zipPath.empty())
        return;
    // Override cursors are stacked, so this call needs its restore below. No return may come
    // between them, or the window would also stay disabled.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    const std::string folder = projFolder();
    ZipWriter zip(zipPath, true);
    zip.AddFile(selectedPath_, fileName);
    // The folder goes into the archive under its own name beside the project file, the same layout
    // as in the project folder.
    if (IsSafeSegment(base) && FolderExists(folder + base)) {
        ZipFolderOptions options;
        // The transfer settings hold the server's passwords.
        options.excludeNames = {"transfer.dat"};
        zip.AddFolder(folder, base, options);
    }
    // Commit() alone decides which message appears. The window and cursor are restored first, so
    // that the message meets a usable window.
    const bool ok = zip.Commit();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (ok)
        App().ShowMsgFmt("projmanager.msg_zip_saved", fileName);
    else
        CurrentUi().Message(MsgKind::Error, App().Title(), zip.Error());
}

} // namespace qz
