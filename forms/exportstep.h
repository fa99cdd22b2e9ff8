#pragma once
// The export step dialog: lists the objects an exchange text refers to, so
// the user can give each a text that the importing project shows when it
// asks for a target. IDs and types stay as they are.
#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace qz {

// One distinct reference: equal when type, ID text and text are equal. The
// ID is kept as written (IP value references have no numeric ID).
struct TGlobCopyItem {
    int type = 0;
    std::string id;
    std::string text;
    std::string newText; // empty while unchanged
};

class TFGlobalCopyEx : public QDialog {
public:
    explicit TFGlobalCopyEx(QWidget* owner = nullptr);
    // Collects the references of the text and fills the list; the text is
    // kept (not owned) and changed by ApplyRenames.
    void Setup(std::vector<std::string>& text);
    void ApplyRenames();
    bool Confirmed() const { return confirmed_; }

    void btnEditClick();
    void btnOkClick();

    QPushButton *btnOk, *btnCancel, *btnHelp, *btnEdit;
    QTabWidget* pcData;
    QWidget* tsList;
    QLabel* lblMsg;
    QTreeWidget* lvItems;
    std::vector<TGlobCopyItem> Items;

private:
    std::vector<std::string>* text_ = nullptr;
    bool confirmed_ = false;
};

// Calls `fn` for every reference tag of the line: the tag's start, its end
// (behind "?>") and its body (between "<?OBJ" and "?>").
template <class Fn>
void ForEachObjTag(const std::string& line, Fn&& fn)
{
    for (size_t s = line.find("<?OBJ"); s != std::string::npos;) {
        const size_t e = line.find("?>", s + 5);
        if (e == std::string::npos)
            return;
        fn(s, e + 2, std::string_view(line).substr(s + 5, e - s - 5));
        s = line.find("<?OBJ", e + 2);
    }
}

// An entered new text: cut to 50 characters, '\\', '|', '"', '<' and '>'
// become '?'; the exported text again (or nothing) means unchanged.
std::string CleanNewRefText(const std::string& entered, const std::string& exported);

// Whether an export shows the step: menu and query texts with lines, the
// other kinds only when they hold a reference tag.
bool ExportStepWanted(const std::vector<std::string>& lines);

// Installs the dialog as the export step of the editors' file exports.
void InstallExportStepDialog();

} // namespace qz
