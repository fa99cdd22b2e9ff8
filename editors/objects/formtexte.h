#pragma once
// The system text lists: the texts the server puts into its lists and
// pages, one list per tab, each entry replaced on its own. No tree and no
// OK: every change goes into the project at once.
#include <QDialog>
#include <array>
#include <string>
#include <vector>

class QAction;
class QTabBar;
class QToolButton;
class QTreeWidget;

namespace qz {

class TFTexte : public QDialog {
public:
    static constexpr int kTabCount = 8;
    static constexpr std::array<int, kTabCount> kLineTypes = {10015, 10016, 10017, 10018,
                                                              10019, 10026, 10027, 10038};

    explicit TFTexte(QWidget* owner = nullptr);
    ~TFTexte() override;

    void ShowTab(int tab);
    // How many entries the tab lists.
    int EntryCount(int tab) const;
    int LineType() const { return lineType_; }
    // The edit of the selected row with the text as the input box returned it.
    void EditEntry(int row, const std::string& text);
    void btnEditClick();

    QTabBar* tcData;
    QTreeWidget* lvData;
    QToolButton *tbClose, *tbEdit, *tbHelp;
    QAction *mnuClose, *mnuHelp1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateButtons();
    void store();

    int tab_ = 0;
    int lineType_ = kLineTypes[0];
    std::array<std::vector<std::string>, kTabCount> names_;
};

} // namespace qz
