#pragma once
// The "Used by" dialog: the users of one object, as the cross-reference
// search found them.
#include "core/project/qz2project.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qz {

class TFQuerverweis : public QDialog {
public:
    explicit TFQuerverweis(QWidget* owner);
    void FormCreate();
    // mode 1: who uses the object; mode 2: why it cannot be deleted.
    void Setup(TQz2Project& project, const std::vector<TQz2Project::TCaptionItem>& uses, int id, int lineIndex,
               int mode);
    void btnOkClick();
    void btnHelpClick();
    void lvItemsDblClick();

    QLabel* Image1;
    QLabel* lblInfo;
    QTreeWidget* lvItems;
    QPushButton* btnOk;
    QPushButton* btnHelp;

    int ObjectID = 0;
    int LineIndex = -1;
};

} // namespace qz
