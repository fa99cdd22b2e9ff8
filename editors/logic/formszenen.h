#pragma once
// The scene editor: scenes (19101) with their actors (19102) in table order.
#include "forms/listeditor.h"

class QLabel;

namespace qz {

// The provisional actor line of a new actor with its serial number.
std::string ProvisionalActorLine(int sceneId, int serial);

class TFSzene : public TListEditor {
public:
    explicit TFSzene(QWidget* owner = nullptr);

    QWidget* tsScene;
    QLabel *lblCaption, *lblItems;
    QLineEdit* editCaption;
    QTreeWidget* lvItems;
    QPushButton *btnAdd, *btnEdit, *btnDel, *btnUp, *btnDown;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line&) override {}
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;
};

} // namespace qz
