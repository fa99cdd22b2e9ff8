#pragma once
// The entry object of a query item (field 20): a communication object shown
// by its caption, chosen with the object picker or typed by group address
// in the quick entry. It is never emptied: it only changes by a choice.
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class TQueryEntryObject : public QWidget {
public:
    // defaultButton: the button Enter would press (it is kept from it while
    // the quick entry has the focus); may be null.
    TQueryEntryObject(QWidget* parent, QPushButton* defaultButton);

    // Shows the item's entry object. Focus leaves the quick entry before the
    // tree selects another item, so a lookup on leaving goes to the item shown.
    void Show(int objectId);
    int ObjectId() const;
    // Called with the new ID after a pick or a quick entry that found one.
    std::function<void(int)> onChanged;

    QLabel* lblCObj;
    QLineEdit *editCObj, *editFastCObjQuery;
    QPushButton* btnCObj;

private:
    void set(int objectId);
};

} // namespace qz
