#pragma once
// The icon condition dialog: from, to and icon of a dynamic icon's
// condition line (17202); the icon comes from the client's icon picker.
#include "editors/visu/conditiondlg.h"

class QToolButton;

namespace qz {

class TFIconBed : public TConditionDialog {
public:
    explicit TFIconBed(QWidget* owner = nullptr);
    void LoadLine(int lineIndex, int designIndex);
    std::string BuildLine() const;
    int IconId() const { return iconId_; }
    void btnIconClick();

    QLineEdit *editVon, *editBis, *editIcon;
    QToolButton* btnIcon;
    QLabel* lblIcon;

private:
    std::string check() const override;
    int designIndex_ = 0;
    int iconId_ = 0;
};

} // namespace qz
