#pragma once
// The base of the small modal dialogs that edit one project line (as a rule
// a sub-line). The opener calls Run with the line's index and stores the
// text it returns; an empty text means Cancel. The dialog stores nothing.
//
// A subclass builds its rows into Rows(), calls Finish() at the end of its
// constructor and implements:
//   LoadFields  fill the controls from the loaded line (fields 1 to 3 are
//               kept by the base and written back unchanged by Head()),
//   BuildLine   the new line text, usually Head() followed by the fields,
//   Check       the message key of the first failed check, in the fixed
//               order of the form ("" when all pass),
//   btnHelpClick  its help page by its literal name.
// OK shows the first failure (TQz2App::ShowMsg) and keeps the dialog open;
// only when all checks pass it sets the OK flag and closes.
#include <QDialog>
#include <initializer_list>
#include <string>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class TQz2Line;

class TLineDialog : public QDialog {
public:
    // LoadLine, modal show, then BuildLine when OK was chosen, else "".
    std::string Run(int lineIndex);
    void LoadLine(int lineIndex);
    virtual std::string BuildLine() const = 0;
    bool Confirmed() const { return confirmed_; }
    void btnOkClick();
    virtual void btnHelpClick() const = 0;
    const std::string& Section() const { return section_; }

    QPushButton *btnOk = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

    // One ordered check: failed when `ok` is false.
    struct TCheck {
        bool ok;
        const char* key;
    };
    // The key of the first failed check, "" when all pass.
    static std::string FirstFailure(std::initializer_list<TCheck> checks);

protected:
    TLineDialog(QWidget* owner, const char* formName, std::string section);
    QFormLayout* Rows() const { return rows_; }
    // A label and an edit (key filter installed) as one row.
    QLineEdit* AddEditRow(const char* labelName, const char* editName, QLabel** label = nullptr);
    // Buttons, texts of the section, fixed border, centred.
    void Finish();
    virtual void LoadFields(const TQz2Line& line) = 0;
    // Centred again in the size it shows: loading may hide rows.
    void showEvent(QShowEvent* event) override;
    virtual std::string Check() const = 0;
    // Fields 1 to 3 as loaded.
    TQz2Line Head() const;
    int LineType() const { return type_; }
    // The index LoadLine was called with.
    int LineIndex() const { return lineIndex_; }

private:
    QFormLayout* rows_ = nullptr;
    std::string section_;
    std::string type_field_, field2_, owner_;
    int type_ = 0;
    int lineIndex_ = -1;
    bool confirmed_ = false;
};

} // namespace qz
