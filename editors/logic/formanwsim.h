#pragma once
// The presence simulation editor: simulations (19201) with their simulated
// objects (19202).
#include "forms/listeditor.h"

class QLabel;
class QRadioButton;

namespace qz {

std::string ProvisionalSimObjectLine(int simulationId);

class TFAnwSim : public TListEditor {
public:
    explicit TFAnwSim(QWidget* owner = nullptr);
    // Runs the simulated-object dialog: its line, '' when cancelled.
    static std::string EditSimObject(QWidget* owner, int lineIndex);
    void rbClick(int unit);

    QWidget* tsSim;
    QLabel *lblCaption, *lblMaxSize, *lblCObj1, *lblFastCObj1, *lblCObj2, *lblFastCObj2, *lblItems;
    QLineEdit *editCaption, *editMaxSize, *editHour, *editDay, *editWeek;
    QLineEdit *editCObj1, *editFastCObj1, *editCObj2, *editFastObj2;
    QRadioButton *rbHour, *rbDay, *rbWeek;
    QPushButton *btnCObj1, *btnCObj2;
    QTreeWidget* lvItems;
    QPushButton *btnAdd, *btnEdit, *btnDel;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;

private:
    void showObjects();
    void followUnit();
    // Field 5 as stored until a radio button is picked.
    std::string unit_;
    std::string serial_;
};

} // namespace qz
