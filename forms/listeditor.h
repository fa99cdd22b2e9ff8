#pragma once
// The frame of every list editor: a window over the objects of one line
// type, one object line each, in a folder tree (tvData) beside a detail page
// (pcData). It owns the tool bar (tbOk only in pick mode, tbClose, tbNew,
// tbDelete, tbHelp), the File menu (Help, Close), the tree's popup (cut,
// copy, paste, duplicate, delete, used by, new folder, rename folder, new
// item) with its enablers, the placement and the remembered object under
// the section key, the read-only mode, the loading flag, field help and the
// lists of sub-lines (provisional line -> line dialog -> store or delete).
//
// A subclass, in its constructor: adds its page with AddPage, its controls
// on it, binds them (BindCaption, BindEdit, BindCheck), adds its sub-line
// lists (AddSubLines), then calls Finish(). It implements:
//   NewLineText  the text of a new object line (ID, folder path + "?"),
//   LoadObject   fill the page from the selected line (loading flag set;
//                the caption edit is filled by the frame),
//   BuildLine    the whole line from the controls; the base stores it,
//   Help         its help page by its literal name (the section key):
//                ShowHelp, or with follow FollowHelp with the field as anchor.
// Every bound field change stores the line at once (SetLineWithHistory); a
// control bound elsewhere calls Store() from its own change handler. A
// launcher runs the form with RunListEditor (below).
#include "core/ids/qz2item.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

class TQz2Line;

struct TListEditorSpec {
    const char* formName = "";   // objectName of the window ("FEmpfMail")
    std::string section;         // texts, placement, help page, remembered ID
    int lineType = 0;            // the objects' line type
    int pathField = 3;           // folder path and caption
    std::vector<int> subTypes;   // sub-line types owned through field 3, deleted with their object
    bool deleteDependants = true;
    int noObjectId = 0;          // selected ID of a folder or the root (-1 in the read-only editors)
};

// A list of sub-lines on the detail page; the last column holds each row's
// index in the object table.
struct TSubLineList {
    QTreeWidget* list = nullptr;
    QPushButton *add = nullptr, *edit = nullptr, *del = nullptr;
    // Optional: move the selected line up or down in the object table.
    QPushButton *up = nullptr, *down = nullptr;
    int subType = 0;
    bool sortByCaption = false;  // rows sorted by column 0 after loading
    // The provisional line of a new row for that owner ID.
    std::function<std::string(int ownerId)> provisional;
    // Opens the line dialog on the line; "" when cancelled.
    std::function<std::string(QWidget* owner, int lineIndex)> dialog;
    // The row's texts but the index column.
    std::function<void(QTreeWidgetItem* row, const TQz2Line& line, int lineIndex)> fillRow;
    // Optional: runs after a line was deleted, with its text before.
    std::function<void(const TQz2Line& deleted)> afterDelete;
};

class TListEditor : public QDialog {
public:
    ~TListEditor() override;

    // id > 0 replaces the remembered object. Clears the chosen flag and the
    // tree clipboard, applies read-only, fills the tree, selects the object.
    void Setup(int id, bool readOnly = false);
    int GetSelectedId() const { return selectedId_; }
    bool Chosen() const { return chosen_; }
    bool ReadOnly() const { return readOnly_; }
    bool Loading() const { return loading_; }
    const std::string& Section() const { return spec_.section; }
    // The selected node's item, nullptr for a folder, the root or none.
    const TQz2Item* CurrentItem() const;
    QTreeWidgetItem* CurrentNode() const;

    void tbOkClick();
    void tbNewClick();
    void tbDeleteClick();
    // Enabled state of the tool bar, popup and sub-line buttons.
    void UpdateButtons();
    // tbOk sits on the tool bar: it is shown and hidden through its action.
    void SetPickMode(bool pick);
    bool PickMode() const;

    QToolButton *tbOk, *tbClose, *tbNew, *tbDelete, *tbHelp;
    QMenu *miFile, *PopupMenu1;
    QAction *mnuHelp1, *mnuClose;
    QAction *mnuCut, *mnuCopy, *mnuPaste, *mnuDuplicate, *mnuDelete, *mnuUsed, *mnuNewFolder, *mnuRenameFolder,
        *mnuNewItem;
    QTreeWidget* tvData;
    QTabWidget* pcData;

protected:
    TListEditor(QWidget* owner, TListEditorSpec spec);
    QWidget* AddPage(const char* name);
    void Finish();

    virtual std::string NewLineText(int id, const std::string& folderPath) = 0;
    virtual void LoadObject(const TQz2Line& line) = 0;
    virtual std::string BuildLine(const TQz2Line& current) const = 0;
    virtual void Help(bool follow, const std::string& anchor) const = 0;
    // A folder, the root or nothing is selected: hides the page.
    virtual void ShowNoObject();

    // Field 3 of the selected object for a caption: its folders, then name.
    std::string PathWith(const std::string& caption) const;
    // Rebuilds the selected object's line and stores it (not while loading).
    void Store();
    // Caption edit: a user change renames the node and stores.
    void BindCaption(QLineEdit* edit);
    // A field: key filter, Enter moves on, help on entering, a user change
    // stores; marker (may be empty) colours the field on every change.
    void BindEdit(QLineEdit* edit, std::function<void(QWidget*)> marker = {});
    void BindCheck(QCheckBox* box);
    // Focus help and Enter-moves-on for a control bound elsewhere.
    void WatchField(QWidget* field);
    // A label and an edit as one row of a form layout on a page.
    static QLineEdit* AddEditRow(QWidget* page, QFormLayout* form, const char* labelName, const char* editName,
                                 QLabel*& label);
    // A list view for sub-lines on a page: rows, no tree lines, not editable.
    static QTreeWidget* NewSubLineView(QWidget* page, int columns);
    // Connects the list and its buttons (Add, Edit and a double click or
    // Enter, Delete); the reference is valid until the next AddSubLines.
    TSubLineList& AddSubLines(TSubLineList list);
    // Re-fills the sub-line lists of the selected object.
    void FillSubLines();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    void applyReadOnly();
    void updatePopup();
    void addSubLine(TSubLineList& s);
    void editSubLine(TSubLineList& s);
    void deleteSubLine(TSubLineList& s);
    void moveSubLine(TSubLineList& s, bool up);
    void fillRow(TSubLineList& s, QTreeWidgetItem* row, int lineIndex);

    TListEditorSpec spec_;
    std::vector<TSubLineList> subLists_;
    TTreeClipItem clip_;
    int selectedId_ = 0;
    bool chosen_ = false;
    bool readOnly_ = false;
    bool loading_ = false;
    bool focusCaption_ = false;
    QLineEdit* caption_ = nullptr;
    std::vector<std::pair<QLineEdit*, std::function<void(QWidget*)>>> markers_;
};

} // namespace qz

namespace qz {

// What a launcher does with a list editor: tbOk shown exactly in pick mode,
// Setup, modal show; chosen is the editor's chosen flag and the result the
// selected ID.
int RunListEditor(TListEditor& editor, bool pick, int id, bool readOnly, bool& chosen);

} // namespace qz
