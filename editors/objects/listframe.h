#pragma once
// What the 14-byte text and telephone editors share: a folder tree of one
// line type whose lines keep their folder path in field 3, the selected
// item's page, the tool bar, the tree popup, an optional list of owned
// lines on the page, the window placement and the remembered selection.
#include "core/ids/qz2item.h"
#include "editors/visu/editorframe.h"

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::objects {

class TPathTreeEditor : public QDialog {
public:
    ~TPathTreeEditor() override;

    void Setup(int id);
    int GetSelectedId() const { return selectedId_; }
    void tbNewClick();
    void tbDeleteClick();

    QToolButton *tbOk, *tbClose, *tbNew, *tbDelete, *tbHelp;
    QTreeWidget* tvData;
    QTabWidget* pcData;
    QWidget* tsData;
    QAction *mnuClose, *mnuHelp1;
    visu::TTreeMenu menu;

protected:
    // section: language window, placement, help page, remembered ID and
    // root text "<section>.root". noneId: the selected ID of a folder.
    TPathTreeEditor(QWidget* owner, const char* formName, const char* section, int lineType, int ownedType,
                    int noneId);
    // Called at the end of the subclass's constructor, once its controls exist.
    void finishCreate(QLineEdit* caption, QTreeWidget* entries);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The item's line into the page (inside the loading guard).
    virtual void loadItem(int lineIndex) = 0;
    virtual void clearItem() = 0;
    virtual void updateButtons() = 0;
    virtual void editEntry() = 0;
    virtual void deleteEntry() = 0;
    // What a new line carries after its folder path.
    virtual std::string newLineTail() const { return {}; }
    // The owned lines' dialog on a line (the rebuilt line, empty when
    // cancelled) and the row that shows a line.
    virtual std::string runLineDialog(int lineIndex) = 0;
    virtual void fillRow(QTreeWidgetItem* row, int lineIndex) = 0;
    // Appends the owned line, opens its dialog and keeps it only when confirmed.
    void addOwnedLine(const std::string& text);
    // The dialog on the selected row's line.
    void editOwnedRow();

    QTreeWidgetItem* current_ = nullptr;
    int selectedId_;
    bool loading_ = false;
    TTreeClipItem clip_;

private:
    void tvDataChange();
    void updateMenu();

    const char* section_;
    const char* helpKey_;
    int lineType_, ownedType_, noneId_;
    bool focusAfterNew_ = false;
    QLineEdit* caption_ = nullptr;
    QTreeWidget* entries_ = nullptr;
};

// A report list whose last column, hidden, keeps a number of the row.
QTreeWidget* NewRowList(QWidget* parent, const char* name, int visibleColumns);
// The list with Add, Edit and Del under it.
QWidget* ListWithButtons(QWidget* parent, QTreeWidget* list, QPushButton* add, QPushButton* edit, QPushButton* del);
// The number kept in the row's last column; -1 without a row.
int RowNumber(const QTreeWidgetItem* row);

} // namespace qz::objects
