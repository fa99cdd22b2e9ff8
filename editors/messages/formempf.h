#pragma once
// The recipient groups of e-mails, SMS and calls: one list editor fed by
// the table of its kind, the members of a group in a list on its page, each
// member edited in the member dialog of its kind.
#include "forms/editorregistry.h"
#include "forms/linedialog.h"
#include "forms/listeditor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

enum class TRecipientKind { Mail = 0, Sms = 1, Call = 2 };

struct TRecipientTable {
    TFormName form;            // form::kEmpfMail
    const char* formName;      // objectName
    const char* section;       // "mailgrp"
    int groupType, memberType;
    const char* itemFormName;  // objectName of the member dialog
    const char* itemSection;   // "mailgrpitem"
    int addressField;          // the member list's address column
};
const TRecipientTable& RecipientTable(TRecipientKind kind);
// The provisional member line of a group.
std::string ProvisionalMemberLine(TRecipientKind kind, int groupId);
// A new group line in that folder path ("...\?").
std::string NewGroupLine(TRecipientKind kind, int id, const std::string& path);

class TFEmpf : public TListEditor {
public:
    TFEmpf(QWidget* owner, TRecipientKind kind);
    TRecipientKind Kind() const { return kind_; }

    QWidget* tsGroup;
    QLabel *lblCaption, *lblItems;
    QLineEdit* editCaption;
    QTreeWidget* lvItems;
    QPushButton *btnAdd, *btnEdit, *btnDel;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;

private:
    TRecipientKind kind_;
};

// The member dialog of each kind: TFEmpfMailItem, TFEmpfSmsItem, TFEmpfAnrufItem.
class TFEmpfItem : public TLineDialog {
public:
    TFEmpfItem(QWidget* owner, TRecipientKind kind);
    std::string BuildLine() const override;
    void btnHelpClick() const override;

    QLabel *lblCaption, *lblMail = nullptr, *lblCenter = nullptr, *lblTelNum = nullptr;
    QLineEdit *editCaption, *editMail = nullptr, *editTelNum = nullptr;
    QComboBox* cbCenter = nullptr;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;

private:
    void fillCenters();
    TRecipientKind kind_;
};

// The four SMS centre names of slots 1 to 4 from the lines 10024: the later
// line of a slot wins; the walk stops after four such lines.
std::vector<std::string> SmsCentreNames();

} // namespace qz
