/*
 * Lets the user give the objects named in an export text new texts before the text goes out. Setup
 * collects the distinct reference tags into Items and the list, btnEditClick stores a new text per
 * item, and ApplyRenames writes these into the lines. The dialog holds only a pointer to the
 * lines, so they must outlive it, and they stay unchanged until ApplyRenames runs.
 * InstallExportStepDialog ties these calls together in the needed order.
 */
#include "forms/exportstep.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "core/project/exchange.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>

namespace qz {

std::string CleanNewRefText(const std::string& entered, const std::string& exported)
{
    std::string t = entered.substr(0, 50);
    // Compared after the cut but before the replacement below, so typing the exported text again
    // counts as no change even if it holds one of the replaced characters.
    if (t == exported)
        return {};
    for (char& c : t)
        if (c == '\\' || c == '|' || c == '"' || c == '<' || c == '>')
            c = '?';
    return t;
}

TFGlobalCopyEx::TFGlobalCopyEx(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FGlobalCopyEx");
    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    // Made without a parent; addTab below hands the page to pcData, which then owns it.
    tsList = NewControl<QWidget>(nullptr, "tsList", CtrlKind::TabSheet);
    auto* listLayout = new QVBoxLayout(tsList);
    lblMsg = NewControl<QLabel>(tsList, "lblMsg", CtrlKind::Label);
    lblMsg->setWordWrap(true);
    lvItems = NewControl<QTreeWidget>(tsList, "lvItems", CtrlKind::ListView);
    lvItems->setColumnCount(5);
    lvItems->setRootIsDecorated(false);
    // The hidden columns 3 and 4 carry the type and the ID of the row; column 2 shows the new
    // text.
    lvItems->setColumnHidden(3, true);
    lvItems->setColumnHidden(4, true);
    FitColumnsToContents(lvItems);
    btnEdit = NewControl<QPushButton>(tsList, "btnEdit", CtrlKind::Button);
    listLayout->addWidget(lblMsg);
    listLayout->addWidget(lvItems, 1);
    auto* editRow = new QHBoxLayout;
    editRow->addStretch(1);
    editRow->addWidget(btnEdit);
    listLayout->addLayout(editRow);
    pcData->addTab(tsList, "List");

    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcData, 1);
    layout->addLayout(buttons);
    resize(520, 400);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("objexp"); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    // Activation is a double-click or Enter.
    connect(lvItems, &QTreeWidget::itemActivated, this, [this] { btnEditClick(); });
    // Runs after all controls have been created and marked, so their names and kinds are in place.
    ApplyFormTexts(this, "globalcopyex");
}

void TFGlobalCopyEx::Setup(std::vector<std::string>& text)
{
    text_ = &text;
    confirmed_ = false;
    Items.clear();
    lvItems->clear();
    struct Key {
        // The hash uses the same three fields as Eq, so equal items get equal hashes. newText is
        // left out of both, as it is no part of a reference.
        size_t operator()(const TGlobCopyItem& i) const
        {
            return std::hash<std::string>()(i.id) ^ (std::hash<std::string>()(i.text) * 31) ^ size_t(i.type);
        }
    };
    struct Eq {
        bool operator()(const TGlobCopyItem& a, const TGlobCopyItem& b) const
        {
            return a.type == b.type && a.id == b.id && a.text == b.text;
        }
    };
    std::unordered_map<TGlobCopyItem, int, Key, Eq> seen;
    for (const std::string& line : text)
        ForEachObjTag(line, [&](size_t, size_t, std::string_view body) {
            TGlobCopyItem item;
            // A missing or unreadable TYPE becomes 0, and the reference is still listed.
            item.type = ParseInt(TagAttr(body, "TYPE")).value_or(0);
            item.id = TagAttr(body, "ID");
            item.text = TagAttr(body, "TEXT");
            // The map takes a copy before the item is moved into Items. Ten tags with the same
            // type, ID and text give one row, and a rename later reaches all ten.
            if (seen.emplace(item, int(Items.size())).second)
                Items.push_back(std::move(item));
        });
    std::vector<std::pair<std::string, size_t>> order;
    order.reserve(Items.size());
    for (size_t k = 0; k < Items.size(); ++k)
        order.emplace_back(App().GetTypeCaption(Items[k].type), k);
    // Rows are grouped by type caption; being stable, the sort leaves items with the same caption
    // in the order in which the text names them.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TGlobCopyItem> sorted;
    sorted.reserve(Items.size());
    for (const auto& [caption, k] : order) {
        auto* row = new QTreeWidgetItem(lvItems);
        const TGlobCopyItem& it = Items[k];
        row->setText(0, ToQ(caption));
        row->setText(1, ToQ(it.text));
        row->setText(3, QString::number(it.type));
        row->setText(4, ToQ(it.id));
        sorted.push_back(it);
    }
    // btnEditClick relies on this match, so the tree must not sort or move its rows by itself.
    Items = std::move(sorted); // Items[r] is the row r
    if (lvItems->topLevelItemCount() > 0)
        lvItems->setCurrentItem(lvItems->topLevelItem(0));
}

void TFGlobalCopyEx::btnEditClick()
{
    QTreeWidgetItem* row = lvItems->currentItem();
    if (!row)
        return;
    const int r = lvItems->indexOfTopLevelItem(row);
    if (r < 0 || r >= int(Items.size()))
        return;
    TGlobCopyItem& it = Items[size_t(r)];
    // The input starts with the earlier new text, which is empty at first. Clearing it again
    // brings the item back to unchanged.
    std::string value = it.newText;
    if (!CurrentUi().InputQuery(App().GetText("globalcopyex", "edit1"), App().GetText("globalcopyex", "edit2"), value))
        return;
    it.newText = CleanNewRefText(value, it.text);
    // Shows the cleaned text, so the user sees the cut and the replaced characters at once.
    row->setText(2, ToQ(it.newText));
}

void TFGlobalCopyEx::btnOkClick()
{
    // Only OK sets this; after Cancel or closing the window it keeps the false from Setup.
    confirmed_ = true;
    accept();
}

void TFGlobalCopyEx::ApplyRenames()
{
    if (!text_)
        return;
    // Head of the exported tag -> head with the new text; one pass per line.
    std::unordered_map<std::string, std::string> heads;
    for (const TGlobCopyItem& it : Items)
        if (!it.newText.empty()) {
            const std::string head = "<?OBJ TYPE=\"" + std::to_string(it.type) + "\" ID=\"" + it.id + "\" TEXT=\"";
            // For type 5, ID 12 and text Lamp the key is the start of the tag up to the quote and
            // blank behind Lamp. Only a tag written exactly this way, with TYPE, ID and TEXT in
            // this order, is matched; what follows the blank is kept.
            heads.emplace(head + it.text + "\" ", head + it.newText + "\" ");
        }
    if (heads.empty())
        return;
    for (std::string& line : *text_) {
        if (line.find("<?OBJ") == std::string::npos)
            continue;
        std::string out;
        size_t done = 0;
        ForEachObjTag(line, [&](size_t s, size_t e, std::string_view) {
            // The view points into the line, so the line itself must stay unchanged until the scan
            // is over.
            const std::string_view tag = std::string_view(line).substr(s, e - s);
            // The head ends at the blank behind the TEXT value.
            const size_t t = tag.find(" TEXT=\"");
            if (t == std::string_view::npos)
                return;
            // The searched marker is 7 characters long, so t + 7 is the first character of the
            // value. A return here skips this tag only, not the rest of the line.
            const size_t q = tag.find("\" ", t + 7);
            if (q == std::string_view::npos)
                return;
            // Each tag is looked up once by its exported text. With Lamp renamed to Hall and Hall
            // to Desk, an old Lamp ends as Hall and not as Desk.
            const auto hit = heads.find(std::string(tag.substr(0, q + 2)));
            if (hit == heads.end())
                return;
            out.append(line, done, s - done);
            out += hit->second;
            // q counts from the start of the tag, done from the start of the line. With s = 10 and
            // q = 30 copying goes on at 42, behind the quote and the blank.
            done = s + q + 2;
        });
        // done is above 0 only after a hit, so lines without a renamed tag are left as they are.
        if (done > 0) {
            out.append(line, done, std::string::npos);
            line = std::move(out);
        }
    }
}

bool ExportStepWanted(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return false;
    // Menu and query items are always named; the other kinds only when they refer to objects.
    if (lines[0] == kHeaderMenu || lines[0] == kHeaderQuery)
        return true;
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.find("<?OBJ") != std::string::npos; });
}

void InstallExportStepDialog()
{
    SetExportStepDialog([](QWidget* owner, std::vector<std::string>& lines) {
        // Nothing to name counts as agreed, so true comes back without a window.
        if (!ExportStepWanted(lines))
            return true;
        TFGlobalCopyEx dialog(owner);
        dialog.Setup(lines);
        CurrentUi().ShowModal(dialog);
        // False is returned only for a dialog the user left without OK; the lines are then
        // untouched.
        if (!dialog.Confirmed())
            return false;
        dialog.ApplyRenames();
        return true;
    });
}

} // namespace qz
