#pragma once
// The time switch editor: time switches (14010) with their two command
// lists (owner types 14011 and 14012).
#include "forms/listeditor.h"

class QLabel;

namespace qz {

class TFTimer : public TListEditor {
public:
    explicit TFTimer(QWidget* owner = nullptr);
    ~TFTimer() override;
    void btnNewClick(int list);
    void btnEditClick(int list);
    void btnDelClick(int list);
    void UpdateCommandButtons();

    QWidget *tsData, *tsMsg;
    QLabel *lblCaption, *lblCmd1, *lblCmd2, *lblMsg;
    QLineEdit* editCaption;
    QTreeWidget *lvCmd1, *lvCmd2;
    QPushButton *btnAdd1, *btnEdit1, *btnDel1, *btnAdd2, *btnEdit2, *btnDel2;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;
    void ShowNoObject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* list(int n) const { return n == 1 ? lvCmd1 : lvCmd2; }
};

// A new time switch or vacation calendar line: type, ID, path, serial.
std::string NewTimeObjectLine(int type, int id, const std::string& folderPath, int serial);
// The stored line with a new caption path: fields 2 and 4 never change.
std::string RenamedTimeObjectLine(int type, const TQz2Line& current, const std::string& path);

} // namespace qz
