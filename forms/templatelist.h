#pragma once
// The template list: delete and reorder the templates of menu items, query
// items and visualisation pages. Rows carry the line index of their template
// in the project's object table as their second column.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qz {

class TFTemplate : public QDialog {
public:
    explicit TFTemplate(QWidget* owner = nullptr);

    // field -1 takes every line of the type; else field must equal value.
    void Setup(int lineType, int field, const std::string& value);
    void SetupMenuTemplates() { Setup(12002, -1, {}); }
    void SetupQueryTemplates() { Setup(12202, -1, {}); }
    void SetupVisuTemplates(const std::string& designName) { Setup(18201, 3, designName); }

    void btnDelClick();
    void btnMoveClick(int tag); // 1 up, 2 down
    void btnHelpClick();

    QLabel* lblCaption;
    QTreeWidget* lvItems;
    QPushButton* btnDel;
    QPushButton* btnUp;
    QPushButton* btnDown;
    QPushButton* btnHelp;
    QPushButton* btnClose;

private:
    void updateButtons();
};

} // namespace qz
