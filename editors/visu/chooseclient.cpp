/*
 * Finds the design folders that hold a usable client.qzc, lists them in a modal dialog and hands
 * back the texts of the chosen one. RunChooseClient creates the dialog, has ScanDesigns fill the
 * list and then shows it. Accept copies the selected row into the fields and sets chosen_, which
 * decides whether the caller gets a result. File and folder travel in two hidden columns, so each
 * row carries all that Result returns.
 */
#include "editors/visu/chooseclient.h"

#include "core/app/qz2app.h"
#include "editors/visu/editorframe.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace qz {

namespace {
enum Column { kName, kDescription, kFile, kFolder };
}

int ReadDesignInfo(const std::string& file, TDesignInfo& info)
{
    // Cleared first, so a result of 0 or -1 never leaves texts from an earlier file behind.
    info = {};
    const auto data = ReadFile(file);
    if (!data)
        return -1;
    const std::vector<std::string> lines = SplitLines(*data);
    if (lines.empty() || lines[0] != "!QZCLIENT")
        return 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string t = Trim(lines[i]);
        if (t.empty() || t[0] == '#')
            continue;
        const std::vector<std::string> f = SplitTokens(t, '|');
        // Blank lines, lines starting with '#' and other record types are passed over.
        // "1|Office|Dark" gives the name Office and the description Dark; a bare "1" still counts
        // as found, with both texts empty.
        if (f.empty() || f[0] != "1")
            continue;
        info.name = f.size() > 1 ? f[1] : std::string();
        info.description = f.size() > 2 ? f[2] : std::string();
        return 1;
    }
    return 0;
}

TDesignScan ScanDesignFolder(const std::string& root)
{
    TDesignScan scan;
    for (const std::string& folder : ListFolder(root, false, true)) {
        const std::string file = JoinPath(JoinPath(root, folder), "client.qzc");
        // A folder without the file is skipped silently. One with an unreadable file is counted,
        // and one whose file is no design is neither listed nor counted.
        if (!FileExists(file))
            continue;
        TDesignInfo info;
        const int found = ReadDesignInfo(file, info);
        if (found < 0)
            ++scan.unreadable;
        if (found > 0)
            scan.rows.push_back({info.name, info.description, file, folder});
    }
    // Names compare by character code, so "Zoo" comes before "apple". The stable sort keeps
    // folders with equal names in the order ListFolder gave them.
    std::stable_sort(scan.rows.begin(), scan.rows.end(),
                     [](const TDesignRow& a, const TDesignRow& b) { return a.name < b.name; });
    return scan;
}

TFChooseClient::TFChooseClient(QWidget* owner) : QDialog(owner)
{
    setObjectName("FChooseClient");
    lblCaption = NewControl<QLabel>(this, "lblCaption", CtrlKind::Label);
    lvClients = NewControl<QTreeWidget>(this, "lvClients", CtrlKind::ListView);
    lvClients->setColumnCount(4);
    lvClients->setRootIsDecorated(false);
    lvClients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvClients->setSelectionMode(QAbstractItemView::SingleSelection);
    lvClients->hideColumn(kFile);
    lvClients->hideColumn(kFolder);
    lvClients->header()->setStretchLastSection(false);
    lvClients->header()->setSectionResizeMode(kDescription, QHeaderView::Stretch);
    // Made in the order they stand, so Tab visits them so.
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnOk->setDefault(true);

    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(lvClients, 1);
    layout->addLayout(buttons);
    ApplyFormTexts(this, "getclient");
    lvClients->setColumnWidth(kName, 140);
    setFixedSize(460, 320);

    connect(lvClients, &QTreeWidget::itemSelectionChanged, this, [this] { lvClientsClick(); });
    connect(lvClients, &QTreeWidget::itemDoubleClicked, this, [this] { Accept(false); });
    connect(btnOk, &QPushButton::clicked, this, [this] { Accept(true); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("getclient"); });
}

void TFChooseClient::ScanDesigns()
{
    // The old choice is dropped along with the list, so Chosen() cannot report a row from an
    // earlier scan.
    chosen_ = false;
    unreadable_ = 0;
    name_.clear();
    description_.clear();
    file_.clear();
    folder_.clear();
    lvClients->clear();
    const TDesignScan scan = ScanDesignFolder(AppPath("designs"));
    unreadable_ = scan.unreadable;
    for (const TDesignRow& d : scan.rows) {
        // The list owns its rows: giving it as parent adds the row, and clear() deletes it on the
        // next scan.
        auto* row = new QTreeWidgetItem(lvClients);
        row->setText(kName, ToQ(d.name));
        row->setText(kDescription, ToQ(d.description));
        row->setText(kFile, ToQ(d.file));
        row->setText(kFolder, ToQ(d.folder));
    }
    // Starts without a selection, so OK asks for a choice instead of taking the first row.
    lvClients->setCurrentItem(nullptr);
    lvClients->clearSelection();
    if (unreadable_ > 0)
        App().ShowMsgFmt("getclient.msg_unreadable", unreadable_);
}

// Mirrors the selected row in the four fields; without a selection they become empty, so no
// earlier row lingers.
void TFChooseClient::lvClientsClick()
{
    const QList<QTreeWidgetItem*> sel = lvClients->selectedItems();
    const QTreeWidgetItem* row = sel.isEmpty() ? nullptr : sel.first();
    name_ = row ? FromQ(row->text(kName)) : std::string();
    description_ = row ? FromQ(row->text(kDescription)) : std::string();
    file_ = row ? FromQ(row->text(kFile)) : std::string();
    folder_ = row ? FromQ(row->text(kFolder)) : std::string();
}

void TFChooseClient::Accept(bool withMessage)
{
    // Reads the row again, so the check does not depend on the selection signal having come first.
    // All four texts must be filled; if one is empty the dialog stays open.
    lvClientsClick();
    if (!lvClients->selectedItems().isEmpty() && !name_.empty() && !description_.empty() && !file_.empty()
        && !folder_.empty()) {
        chosen_ = true;
        accept();
        return;
    }
    if (withMessage)
        App().ShowMsg("getclient.err_noclient");
}

bool RunChooseClient(QWidget* owner, std::vector<std::string>& texts)
{
    TFChooseClient f(owner);
    f.ScanDesigns();
    RestoreWindowPos("getclient", &f);
    CurrentUi().ShowModal(f);
    // The position is saved on cancel too.
    SaveWindowPos("getclient", &f);
    // After a cancel the caller's texts stay untouched.
    if (!f.Chosen())
        return false;
    texts = f.Result();
    return true;
}

} // namespace qz
