#pragma once
// The tree half of the client-page editors (menu and query pages): an
// unsorted tree of items whose field 3 names their parent page, with new
// item by kind, delete, duplicate, cut/copy/paste, moving among siblings,
// templates and the clipboard. The line types and kinds come from a table,
// so the menu and the query editor share it; the detail pages are the
// subclass's.
#include "core/ids/qz2item.h"
#include "editors/visu/editorframe.h"

#include <QDialog>
#include <QIcon>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

struct TItemTreeTypes {
    int itemType = 0;      // 12001 / 12201
    int templateType = 0;  // 12002 / 12202
    const char* section = ""; // language section, settings and property key
    const char* helpKey = "";
    // The new-item entries: kind and component name, in menu order.
    struct Kind {
        int kind;
        const char* entry;
    };
    std::vector<Kind> kinds;
    int pageKind = 0;      // the kind that holds children
    int (*image)(int kind) = nullptr;
};

class TItemTreeEditor : public QDialog {
public:
    TItemTreeEditor(const TItemTreeTypes& types, QWidget* owner);
    ~TItemTreeEditor() override;

    // Clears the chosen flag and the clipboard, builds the tree and selects
    // the item of the ID (above 0), else the remembered one.
    void SetupTree(int id);
    int GetSelectedId() const { return remembered_; }
    bool Chosen() const { return chosen_; }

    void BuildTree();
    void NewItem(int kind);
    void NewFromTemplate(int lineIndex);
    void DeleteItem();
    void DuplicateItem();
    void CutItem();
    void CopyItem();
    void PasteItem();
    void MoveUp();
    void MoveDown();
    void SaveAsTemplate();
    void EditTemplates();
    void BuildTemplateMenu();
    void UpdateEnabling();

    // The selected node's item (nullptr for the root or nothing).
    const TQz2Item* SelectedItem() const;
    QTreeWidgetItem* SelectedNode() const { return node_; }
    int SelectedKind() const;
    const TItemTreeTypes& Types() const { return types_; }
    const TTreeClipItem& Clipboard() const { return clip_; }
    // The picture of a tree image index (root 0, page 1, command item 8, other 9).
    QIcon ImageIcon(int image) const;

    QToolButton *tbOk, *tbClose, *tbNew, *tbDelete, *tbUp, *tbDown, *tbHelp;
    QTreeWidget* tvData;
    QTabWidget* pcData;
    QMenu *PopupMenu1, *miNew, *miNewTemplate, *miExport;
    QAction *mnuClose, *mnuHelp1, *mnuImport, *mnuTemplate, *mnuDelete, *mnuDuplicate, *mnuCut, *mnuCopy, *mnuPaste,
        *mnuUp, *mnuDown, *mnuOut, *mnuIn, *mnuUsed, *mnuPreview, *mnuExportWithSym, *mnuExportWithoutSym,
        *mnuExportGlobalLib, *mnuSaveAsTemplate, *mnuExportSeparator;
    std::vector<QAction*> newEntries; // by position in types.kinds

protected:
    // The detail pages: load the item of the selected node, or show none.
    virtual void LoadItem(const TQz2Item& item) = 0;
    virtual void ShowNoItem() = 0;
    // The new line of a kind below parentId; newId receives its ID.
    virtual std::string NewItemLine(int kind, int parentId, int mask, int& newId) = 0;
    // Called after the first selection of a new item (focus to the caption).
    virtual void FocusCaption() {}
    virtual void ExportItem(int /*mode*/) {}
    virtual void ImportPackage() {}
    virtual void PreviewPage() {}
    // Runs at the end of UpdateEnabling: a twin's own rules on top of the shared ones.
    virtual void AdjustEnabling() {}
    // Lays out the tree beside the detail pages; the subclass fills pcData first.
    void FinishLayout();
    void SelectionChanged();
    // The node of an item line (index), or the root.
    QTreeWidgetItem* addItemNode(QTreeWidgetItem* parent, int lineIndex);
    QTreeWidgetItem* findNode(int id) const;

    bool loading_ = false;
    bool newItem_ = false;

private:
    bool isPage(const QTreeWidgetItem* node) const;
    void setImage(QTreeWidgetItem* node, int kind);

    TItemTreeTypes types_;
    visu::TEditorFrame frame_;
    QTreeWidgetItem* node_ = nullptr;
    int remembered_ = -1;
    bool chosen_ = false;
    TTreeClipItem clip_;
};

} // namespace qz
