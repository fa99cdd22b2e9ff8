#pragma once
// The user-group dialog of the designer: 16 three-state rows, one per client
// user group, for the selected elements (ticked: all have the group, mixed:
// some have it).
#include <QDialog>
#include <array>

class QListWidget;
class QPushButton;

namespace qz {

class TFUserGrp : public QDialog {
public:
    static constexpr int kGroups = 16;
    explicit TFUserGrp(QWidget* owner = nullptr);

    // counters[i]: how many of the selected elements have group i + 1.
    void Setup(const std::array<int, kGroups>& counters, int selectedCount);
    // 0 unticked, 1 ticked, 2 mixed; valid once Confirmed().
    const std::array<int, kGroups>& States() const { return states_; }
    bool Confirmed() const { return confirmed_; }

    void btnOkClick();

    QListWidget* clbUserGrp;
    QPushButton *btnAllGrp, *btnNoGrp, *btnOk, *btnCancel, *btnHelp;

private:
    void setAll(bool ticked);

    std::array<int, kGroups> states_{};
    bool confirmed_ = false;
};

} // namespace qz
