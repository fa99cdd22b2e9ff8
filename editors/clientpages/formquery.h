#pragma once
// The query page editor: the menu editor on the query lines (12201 to
// 12204). A page holds either sub-pages or other items, and the top level
// pages only; every item but a page names an entry object, chosen with the
// object picker or by group address. The item is held in the menu layout
// (the query line without its entry object) and stored back with the
// entry object at field 20.
#include "editors/clientpages/formmenu.h"

namespace qz {

class TQueryEntryObject;

class TFQuery : public TFMenu {
public:
    explicit TFQuery(QWidget* owner = nullptr);

    int EntryObject() const { return entry_; }

    QLabel* lblCaption;
    TQueryEntryObject* entryObject;

protected:
    menu::TMenuItem ReadItem(const std::string& line) const override;
    std::string ItemLine(const menu::TMenuItem& item) const override;
    bool ShowsCommands(int kind) const override;
    void LoadItem(const TQz2Item& item) override;
    void ShowNoItem() override;
    std::string NewItemLine(int kind, int parentId, int mask, int& newId) override;
    void ExportItem(int mode) override;
    void ImportPackage() override;
    void AdjustEnabling() override;

private:
    int firstChildKind() const;

    int entry_ = 0;
};

// Runs the editor; with pick, tbOk is shown and the chosen page's ID
// returned (chosen tells whether OK closed it).
int RunQueryEditor(QWidget* owner, bool pick, int id, bool& chosen);

} // namespace qz
