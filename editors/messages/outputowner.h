#pragma once
// What the editors of cameras and archives add to the list editor frame:
// lists of output and item sub-lines with their three buttons, the row that
// a pick mode returns, and a tbOk that a pick mode may hold back further.
#include "forms/listeditor.h"

#include <functional>

class QBoxLayout;
class QPushButton;
class QTreeWidget;

namespace qz {

class TOutputOwnerEditor : public TListEditor {
protected:
    using TListEditor::TListEditor;

    struct TListButtons {
        QTreeWidget* list;
        QPushButton *add, *edit, *del;
    };
    // A sub-line list named listName on the page with its Add, Edit and
    // Delete buttons (named addName, editName, delName) below it; columns
    // includes the hidden index column.
    // An inactive list (its service switched off) is never filled.
    TListButtons AddOutputList(QWidget* page, QBoxLayout* into, const char* listName, int columns,
                               const char* addName, const char* editName, const char* delName, TSubLineList spec,
                               bool active = true);
    // tbOk stays disabled while `allowed` says no (the frame enables it for
    // any selected object); re-checked on page and row changes.
    void RestrictOk(std::function<bool()> allowed);
    void RecheckOk();
    // The ID in a column of the list's current row; 0 when none.
    static int RowId(const QTreeWidget* list, int column);
    // Shows or hides a page of pcData.
    void ShowPage(QWidget* page, bool visible);
    bool IsActivePage(const QWidget* page) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> okAllowed_;
    bool recheck_ = false;
};

// The format word of an output row: "HTML", "CSV", "XML" for 0 to 2, else "-".
const char* FormatWord(int format);

} // namespace qz
