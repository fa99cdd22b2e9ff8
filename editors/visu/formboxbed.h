#pragma once
// The box condition dialog: from, to and colour (or transparent) of a
// dynamic box's condition line (17402).
#include "editors/visu/colourfield.h"
#include "editors/visu/conditiondlg.h"

class QRadioButton;

namespace qz {

class TFBoxBed : public TConditionDialog {
public:
    explicit TFBoxBed(QWidget* owner = nullptr);
    void LoadLine(int lineIndex);
    std::string BuildLine() const;
    int Colour() const { return colour_; }
    void rbBoxTransClick();
    void btnBoxColClick();

    QLineEdit *editFrom, *editTo, *editBoxCol;
    QRadioButton *rbBoxTrans, *rbBoxCol;
    QLabel *pnBoxCol, *lblColor;
    QPushButton* btnBoxCol;

private:
    std::string check() const override;
    visu::TColourField field_;
    int colour_ = 0;
};

} // namespace qz
