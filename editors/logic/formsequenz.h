#pragma once
// The sequence editor: sequences (19001) with their timed steps, the
// command lines of owner type 19002, sorted by step time.
#include "forms/listeditor.h"

class QCheckBox;
class QLabel;

namespace qz {

class TFSequenz : public TListEditor {
public:
    explicit TFSequenz(QWidget* owner = nullptr);
    ~TFSequenz() override;
    void btnAddClick();
    void btnEditClick();
    void btnDelClick();
    void btnUpClick();
    void btnDownClick();
    void UpdateStepButtons();

    QWidget* tsSequence;
    QLabel *lblCaption, *lblCmd;
    QLineEdit* editCaption;
    QCheckBox* cbRestart;
    QTreeWidget* lvCmd;
    QPushButton *btnAdd, *btnEdit, *btnDel, *btnUp, *btnDown;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillRow(QTreeWidgetItem* row, int commandIndex);
    // Rows by step time as a number, then by command-list index.
    void sortRows();
    void moveStep(bool up);
};

// The order of the step rows: caption as a number (else 0), then index.
bool StepRowLess(const std::string& captionA, int indexA, const std::string& captionB, int indexB);

} // namespace qz
