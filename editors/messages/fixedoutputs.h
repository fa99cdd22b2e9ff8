#pragma once
// The frame of the editors whose tree is fixed (system lists, bus telegram
// log): output lines without an owner object on their pages, each list with
// Add, Edit and Delete, filled in one pass over the project.
#include "forms/listeditor.h"

#include <deque>
#include <functional>

class QBoxLayout;

namespace qz {

class TFixedOutputEditor : public TListEditor {
public:
    // Row columns: caption, target or key, then hidden index, type and ID.
    enum { kColIndex = 2, kColType = 3, kColId = 4, kColumns = 5 };

    struct TOutputList {
        QTreeWidget* list = nullptr;
        QPushButton *add = nullptr, *edit = nullptr, *del = nullptr;
        std::function<bool(int type)> takes;  // the line types the list shows
        std::function<int()> addType;         // the line type of a new output
        std::function<std::string(int type, int id)> provisional;
        std::function<std::string(QWidget* owner, int type, int lineIndex)> dialog;
        std::function<std::string(const TQz2Line& line)> second;
    };

    static int RowType(const QTreeWidget* list);
    static int RowOutputId(const QTreeWidget* list);
    // Set by tbOk (the frame's flag needs an object node).
    bool Chosen() const { return chosen_; }

protected:
    // No folders, New, Delete or popup; tbOk chooses whatever its rule allows.
    TFixedOutputEditor(QWidget* owner, TListEditorSpec spec);
    // The selection of the fixed tree changed.
    virtual void FixedNodeChanged() = 0;

    TOutputList& AddOutputs(QWidget* page, QBoxLayout* into, const char* listName, const char* addName,
                            const char* editName, const char* delName, TOutputList spec);
    // Empties and refills every list, one pass over the object lines.
    void FillOutputs();
    // The history entry of a stored output line.
    virtual std::pair<int, int> HistoryOf(int id, int type) const { return {id, type}; }
    // tbOk and the page buttons after a selection.
    virtual void UpdateFixedButtons();

    std::string NewLineText(int, const std::string&) override { return {}; }
    void LoadObject(const TQz2Line&) override {}
    std::string BuildLine(const TQz2Line& current) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillRow(TOutputList& s, QTreeWidgetItem* row, int lineIndex);
    void add(TOutputList& s);
    void edit(TOutputList& s);
    void del(TOutputList& s);
    std::deque<TOutputList> lists_;
    bool chosen_ = false;
};

} // namespace qz
