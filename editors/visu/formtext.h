#pragma once
// The text condition dialog: from, to and text of a dynamic text's
// condition line (17102), or of an entry of the 14-byte texts, which limit
// the text to 14 characters.
#include "editors/visu/conditiondlg.h"

namespace qz {

class TFText : public TConditionDialog {
public:
    // textLimit: the most characters the text takes, 0 for no limit.
    explicit TFText(QWidget* owner = nullptr, int textLimit = 0);
    void LoadLine(int lineIndex);
    std::string BuildLine() const;

    QLineEdit *editFrom, *editTo, *editText;
    QLabel* lblText;

private:
    std::string check() const override;
};

} // namespace qz
