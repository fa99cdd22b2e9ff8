#pragma once
// The FTP target of an output line (a file name with date placeholders, or
// date folders below a base path), its preview at a fixed moment, the file
// extension that follows the format, and the controls that edit a target in
// the FTP output dialogs of cameras, archives, logs and lists.
#include <functional>
#include <string>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qz {

struct TFtpTarget {
    bool dateFolders = false;
    std::string basePath;
    int folderKind = 0;
    std::string prefix, postfix;
    std::string fileName;
};

// What the target would be at 25.01.2003 09:34:27: date folders with their
// fixed texts, or the file name with its placeholders replaced.
std::string FtpPreview(const TFtpTarget& target);
// ".zip" when compressed, else by format index 0 or 3 ".html", 1 ".csv",
// 2 ".xml", otherwise none.
std::string FtpExtension(int format, bool compress);
// The text without its own extension (from its last '.', unless a '\',
// ':' or '/' follows that dot), followed by the new one.
std::string ReplaceExtension(const std::string& text, const std::string& extension);

// The target's controls on one dialog: the path mode radio buttons, base
// path, folder kind, prefix, postfix, file name with its placeholder
// button, and the read-only preview. `changed` runs after every change.
class TFtpTargetControls {
public:
    TFtpTargetControls(QWidget* dialog, QFormLayout* rows, std::function<void()> changed = {});
    void Load(const TFtpTarget& target);
    TFtpTarget Target() const;
    // Enables the controls of the chosen mode and renews the preview.
    void UpdateFtpPreview();
    bool DateFolders() const;

    QRadioButton *rbFtpPath1, *rbFtpPath2;
    QLabel *lblPath, *lblFtpCat, *lblFtpPre, *lblFtpPost, *lblFtpFile, *lblPreview;
    QLineEdit *editPath, *editFtpPre, *editFtpPost, *editFtpFile, *editPreview;
    QComboBox* cbFtpCat;
    QPushButton* btnPath;

private:
    std::function<void()> changed_;
};

class TQz2Line;
// Appends the target's path mode, base path, folder kind, prefix and postfix.
void AddFtpTargetFields(TQz2Line& line, const TFtpTarget& target);
// A target the server can write to: date folders (with prefix and postfix
// when needAffixes), or a file name, not empty, with valid placeholders.
bool FtpTargetUsable(const TFtpTarget& target, bool needAffixes);

// Inserts a placeholder chosen with the placeholder picker at the caret.
void InsertPlaceholder(QWidget* owner, QLineEdit* edit);

} // namespace qz
