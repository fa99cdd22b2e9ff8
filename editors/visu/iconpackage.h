#pragma once
// The icon export check list: the icons of a package, each with a check
// box; the unchecked ones are left out.
#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qz {

class TFClientExport : public QDialog {
public:
    explicit TFClientExport(QWidget* owner = nullptr);

    // lines: the package list (two header lines, then icon lines).
    void Setup(const std::vector<std::string>& lines);
    // The list without the unchecked icons, once confirmed.
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Confirmed() const { return ok_; }
    void SetChecked(bool checked); // the selected rows, or all when none is selected
    void btnOkClick();

    QTreeWidget* lvItems;
    QLabel* lblMsg;
    QPushButton *btnOk, *btnCancel, *btnHelp, *btnPl, *btnMi;

private:
    std::vector<std::string> lines_;
    bool ok_ = false;
};

} // namespace qz
