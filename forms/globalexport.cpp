/*
 * Lets the user go through the collected items of a global library and choose how their references
 * travel in an export package. Setup takes the items in and BuildLists spreads them over three
 * lists: objects, internal bus objects and other references. Refs is the state behind the last
 * two; its entries point at their rows, and the handlers keep both in step as objects are removed,
 * ticked or given new texts. Export gathers rows and Refs into one choice for the library, and the
 * installed function hands back the removed owners.
 */
#include "forms/globalexport.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/exportstep.h"
#include "forms/formplace.h"
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace qz {

namespace {
// Each entry carries both its bars, so "|5|" is not found in "|15|" and cutting it out of "|5||7|"
// leaves "|7|" whole.
std::string bar(int owner) { return "|" + std::to_string(owner) + "|"; }

// The IDs of the system status objects: fields 3 to 30 of the 10002 line.
std::unordered_set<std::string> systemStatusIds()
{
    std::unordered_set<std::string> ids;
    auto& p = Project();
    // Only the first 10002 line counts. Without one the set stays empty and BuildLists ticks every
    // bus object.
    for (int i = 1; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 10002) {
            TQz2Line l(p.Lines[size_t(i)]);
            for (int f = 3; f <= 30; ++f)
                if (!l.GetStr(f).empty())
                    ids.insert(l.GetStr(f));
            break;
        }
    return ids;
}
} // namespace

TFGlobalExport::TFGlobalExport(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FGlobalExport");
    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    // Columns from visible on are hidden but filled: the handlers read owner IDs, types, tags and
    // the remembered tick state back from them.
    auto list = [](QWidget* page, const char* name, int columns, int visible) {
        auto* l = NewControl<QTreeWidget>(page, name, CtrlKind::ListView);
        l->setColumnCount(columns);
        l->setRootIsDecorated(false);
        for (int c = visible; c < columns; ++c)
            l->setColumnHidden(c, true);
        FitColumnsToContents(l);
        return l;
    };
    // The pages start without a parent; addTab below hands them to the tab widget, which owns them
    // from then on.
    tsExportObj = NewControl<QWidget>(nullptr, "tsExportObj", CtrlKind::TabSheet);
    lvExportObj = list(tsExportObj, "lvExportObj", 5, 2);
    btnDel = NewControl<QPushButton>(tsExportObj, "btnDel", CtrlKind::Button);
    auto* l1 = new QVBoxLayout(tsExportObj);
    l1->addWidget(lvExportObj, 1);
    l1->addWidget(btnDel, 0, Qt::AlignRight);

    tsCObj = NewControl<QWidget>(nullptr, "tsCObj", CtrlKind::TabSheet);
    lvCObj = list(tsCObj, "lvCObj", 4, 1);
    btnAll = NewControl<QPushButton>(tsCObj, "btnAll", CtrlKind::Button);
    btnNo = NewControl<QPushButton>(tsCObj, "btnNo", CtrlKind::Button);
    auto* l2 = new QVBoxLayout(tsCObj);
    l2->addWidget(lvCObj, 1);
    auto* r2 = new QHBoxLayout;
    r2->addStretch(1);
    r2->addWidget(btnAll);
    r2->addWidget(btnNo);
    l2->addLayout(r2);

    tsList = NewControl<QWidget>(nullptr, "tsList", CtrlKind::TabSheet);
    lvText = list(tsList, "lvText", 5, 3);
    btnEdit = NewControl<QPushButton>(tsList, "btnEdit", CtrlKind::Button);
    auto* l3 = new QVBoxLayout(tsList);
    l3->addWidget(lvText, 1);
    l3->addWidget(btnEdit, 0, Qt::AlignRight);
    pcData->addTab(tsExportObj, "Objects");
    pcData->addTab(tsCObj, "Internal");
    pcData->addTab(tsList, "List");

    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnExport = NewControl<QPushButton>(this, "btnExport", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcData, 1);
    layout->addLayout(buttons);
    resize(560, 440);

    connect(btnOk, &QPushButton::clicked, this, [this] {
        Chosen = true;
        accept();
    });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("globlib"); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnAll, &QPushButton::clicked, this, [this] { btnAllClick(); });
    connect(btnNo, &QPushButton::clicked, this, [this] { btnNoClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(lvText, &QTreeWidget::itemActivated, this, [this] { btnEditClick(); });
    // This fires for text changes as well as ticks, so lvCObjChange has to sort out the real
    // ticks.
    connect(lvCObj, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row) { lvCObjChange(row); });
    // Comes last because the form's texts are applied to controls that must exist by then.
    FormCreate();
}

void TFGlobalExport::FormCreate()
{
    ApplyFormTexts(this, "globalexport");
    pcData->setCurrentIndex(0);
}

// Has to run before the dialog is shown. Items keeps pointers into lib.Items, so the library must
// outlive the dialog and its item list must not change meanwhile.
void TFGlobalExport::Setup(TQz2GlobalLib& lib, int mode)
{
    lib_ = &lib;
    ProjectName = lib.OwnerName;
    Items.clear();
    for (const auto& item : lib.Items)
        if (item.target == 1)
            Items.push_back(&item);
    btnOk->setVisible(mode == 1);
    btnExport->setVisible(mode != 1);
    btnCancel->setVisible(mode != 1);
    BuildLists();
}

void TFGlobalExport::BuildLists()
{
    // Filling the rows fires itemChanged; the flag keeps lvCObjChange from acting on half-built
    // rows.
    loading_ = true;
    Refs.clear();
    lvExportObj->clear();
    lvCObj->clear();
    lvText->clear();
    // (type, ID text) -> reference
    std::unordered_map<std::string, TObjItem*> byKey;
    for (size_t k = 0; k < Items.size(); ++k) {
        const TQz2GlobalLibItem& item = *Items[k];
        if (item.kind == 1) {
            const auto [type, caption] = Project().GetLineCaptionAndType(item.text);
            auto* row = new QTreeWidgetItem(lvExportObj);
            row->setText(0, ToQ(caption));
            row->setText(1, ToQ(App().GetTypeCaption(type)));
            row->setText(2, QString::number(item.ownerId));
            row->setText(3, QString::number(k));
            row->setText(4, QString::number(type));
        }
        ForEachObjTag(item.text, [&](size_t s, size_t e, std::string_view body) {
            const std::string idText = TagAttr(body, "ID"), typeText = TagAttr(body, "TYPE");
            // The separator keeps type "1" with ID "12" apart from type "11" with ID "2".
            const std::string key = typeText + "\x01" + idText;
            auto hit = byKey.find(key);
            if (hit != byKey.end()) {
                // A repeated reference only gains an owner; text and tag stay those of its first
                // occurrence. An item that names it twice is entered twice.
                hit->second->owners += bar(item.ownerId);
                return;
            }
            auto ref = std::make_unique<TObjItem>();
            ref->idText = idText;
            // IDs that are empty, start with v or do not parse become 0, which the test for along
            // below rejects; idText keeps the original.
            ref->id = idText.empty() || idText[0] == 'v' || idText[0] == 'V' ? 0 : ParseInt(idText).value_or(0);
            ref->type = ParseInt(typeText).value_or(0);
            ref->text = TagAttr(body, "TEXT");
            ref->tag = item.text.substr(s, e - s);
            ref->owners = bar(item.ownerId);
            // The map borrows a plain pointer, which stays valid as Refs grows because the vector
            // moves only the unique_ptr.
            byKey.emplace(key, ref.get());
            Refs.push_back(std::move(ref));
        });
    }
    const auto system = systemStatusIds();
    std::unordered_set<int> exported;
    for (const auto* item : Items)
        if (item->kind == 1)
            exported.insert(item->ownerId);
    for (auto& ref : Refs) {
        // Each reference goes one of three ways: bus objects (11001) get a row to tick, references
        // of the three types below to an object exported here are marked as going along, and the
        // rest get a text row.
        if (ref->type == 11001) {
            auto* row = new QTreeWidgetItem(lvCObj);
            row->setText(0, ToQ(ref->text));
            row->setText(1, ToQ(ref->tag));
            row->setText(2, ToQ(ref->idText));
            const bool ticked = !system.count(ref->idText);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
            // An unticked system object stays a reference: it gets its text
            // row now, and its remembered state says so.
            row->setText(3, ticked ? "1" : "0");
            ref->cObjRow = row;
            if (!ticked)
                addTextRow(*ref);
        } else if ((ref->type == 22000 || ref->type == 22500 || ref->type == 22700) && ref->id > 0
                   && exported.count(ref->id)) {
            ref->along = true;
        } else {
            addTextRow(*ref);
        }
    }
    loading_ = false;
}

void TFGlobalExport::addTextRow(TObjItem& ref)
{
    // A reference has one text row at most. Column 2 is filled from newText, so a text entered
    // earlier comes back when the row is made again.
    if (ref.textRow)
        return;
    auto* row = new QTreeWidgetItem(lvText);
    row->setText(0, ToQ(App().GetTypeCaption(ref.type)));
    row->setText(1, ToQ(ref.text));
    row->setText(2, ToQ(ref.newText));
    row->setText(3, QString::number(ref.type));
    row->setText(4, ToQ(ref.idText));
    ref.textRow = row;
}

void TFGlobalExport::removeTextRow(TObjItem& ref)
{
    // Deleting the item also takes it out of the tree, and null is fine here. The pointer must be
    // cleared, or addTextRow would refuse to make a new row.
    delete ref.textRow;
    ref.textRow = nullptr;
}

void TFGlobalExport::lvCObjChange(QTreeWidgetItem* row)
{
    if (loading_ || !row)
        return;
    const bool ticked = row->checkState(0) == Qt::Checked;
    const std::string state = FromQ(row->text(3));
    // Column 3 holds the tick as last handled. "1" with the box now empty is a real change; "1"
    // with it still ticked is some other edit and is ignored.
    if (!((state == "1" && !ticked) || (state == "0" && ticked)))
        return;
    loading_ = true;
    row->setText(3, ticked ? "1" : "0");
    loading_ = false;
    for (auto& ref : Refs)
        if (ref->cObjRow == row) {
            // Ticked objects have no text row and unticked ones do, so each real change just swaps
            // that.
            if (ref->textRow)
                removeTextRow(*ref);
            else
                addTextRow(*ref);
        }
}

void TFGlobalExport::tickAll(bool on)
{
    // Each row goes through the change handler, so its text row follows.
    for (int r = 0; r < lvCObj->topLevelItemCount(); ++r)
        lvCObj->topLevelItem(r)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void TFGlobalExport::btnDelClick()
{
    QTreeWidgetItem* row = lvExportObj->currentItem();
    if (!row)
        return;
    const std::string ownerText = FromQ(row->text(2));
    const int owner = ParseInt(ownerText).value_or(-1);
    delete row;
    if (lvExportObj->topLevelItemCount() > 0)
        lvExportObj->setCurrentItem(lvExportObj->topLevelItem(0));
    Removed.push_back(ownerText);
    // Items of kind 4 name two owners, in firstId and secondId, and are dropped when either one
    // goes.
    std::erase_if(Items, [owner](const TQz2GlobalLibItem* i) {
        return i->ownerId == owner || (i->kind == 4 && (i->firstId == owner || i->secondId == owner));
    });
    const std::string entry = bar(owner);
    // A reference goes only when its last owner does: with "|5||7|", removing 5 keeps it for 7.
    // The inner loop also clears an owner entered twice. The rows belong to the trees, not to the
    // reference, so they are deleted here.
    std::erase_if(Refs, [&](std::unique_ptr<TObjItem>& ref) {
        for (size_t p; (p = ref->owners.find(entry)) != std::string::npos;)
            ref->owners.erase(p, entry.size());
        if (!ref->owners.empty())
            return false;
        delete ref->cObjRow;
        removeTextRow(*ref);
        return true;
    });
    // The object these references went along with is gone from the export, so they now need a text
    // row like the rest.
    for (auto& ref : Refs)
        if (ref->along && ref->id == owner) {
            ref->along = false;
            addTextRow(*ref);
        }
    // The positions of the remaining rows in the item list.
    std::unordered_map<int, size_t> position;
    // Column 3 still holds the index from build time. If item 0 of 3 was removed, the former 1 and
    // 2 must now read 0 and 1.
    for (size_t k = 0; k < Items.size(); ++k)
        if (Items[k]->kind == 1)
            position.emplace(Items[k]->ownerId, k);
    for (int r = 0; r < lvExportObj->topLevelItemCount(); ++r) {
        QTreeWidgetItem* x = lvExportObj->topLevelItem(r);
        const auto hit = position.find(x->text(2).toInt());
        if (hit != position.end())
            x->setText(3, QString::number(hit->second));
    }
}

void TFGlobalExport::btnEditClick()
{
    QTreeWidgetItem* row = lvText->currentItem();
    if (!row)
        return;
    auto it = std::find_if(Refs.begin(), Refs.end(), [row](const auto& r) { return r->textRow == row; });
    if (it == Refs.end())
        return;
    TObjItem& ref = **it;
    std::string value = ref.newText;
    if (!CurrentUi().InputQuery(App().GetText("globalcopyex", "edit1"), App().GetText("globalcopyex", "edit2"), value))
        return;
    // The cleaned text goes to both the reference and the row. If it comes out empty,
    // btnExportClick makes no rename.
    ref.newText = CleanNewRefText(value, ref.text);
    row->setText(2, ToQ(ref.newText));
}

void TFGlobalExport::btnExportClick()
{
    if (!lib_)
        return;
    TQz2GlobalLib::TPackageChoice choice;
    for (int r = 0; r < lvExportObj->topLevelItemCount(); ++r)
        choice.itemTypes.push_back(lvExportObj->topLevelItem(r)->text(4).toInt());
    for (int r = 0; r < lvCObj->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = lvCObj->topLevelItem(r);
        if (row->checkState(0) == Qt::Checked) {
            choice.tickedTags.push_back(FromQ(row->text(1)));
            choice.tickedIds.push_back(FromQ(row->text(2)));
        }
    }
    for (const auto& ref : Refs) {
        if (ref->along) {
            choice.alongTags.push_back(ref->tag);
            choice.alongIds.push_back(ref->idText);
        }
        // A ticked object becomes a command tag: a new text has nothing left to match.
        if (!ref->newText.empty() && ref->textRow)
            choice.renames.push_back({std::to_string(ref->type), ref->idText, ref->text, ref->newText});
    }
    const std::vector<std::string> text = lib_->BuildPackageText(Project(), Items, choice);
    FileDialogSpec spec;
    spec.folder = App().ExchangeFolder;
    spec.filter = "*.qzlib|*.qzlib|*.*|*.*";
    spec.defaultExt = "qzlib";
    std::string path;
    if (CurrentUi().SaveFile(spec, path)) {
        // Remembered before writing, so the next file dialog starts there even if the write fails.
        App().ExchangeFolder = FolderOf(path);
        std::string error;
        if (!lib_->WritePackage(Project(), path, text, &error)) {
            // The dialog stays open and the library stays modified.
            CurrentUi().Message(MsgKind::Error, App().Title(), error);
            return;
        }
    }
    Chosen = true;
    accept();
}

void InstallGlobalExportDialog()
{
    // Each call makes a fresh dialog. removed is filled only when the dialog ended as chosen;
    // otherwise the function returns false and leaves it alone.
    TQz2GlobalLib::SetExportDialog(
        [](QWidget*, TQz2GlobalLib& lib, int mode, std::vector<std::string>& removed) {
            TFGlobalExport dialog(nullptr);
            dialog.Setup(lib, mode);
            CurrentUi().ShowModal(dialog);
            if (!dialog.Chosen)
                return false;
            removed = dialog.Removed;
            return true;
        });
}

} // namespace qz
