#pragma once
// The one seam through which the program asks the user something or hands
// something to the desktop. The real implementation uses Qt (platform/qt);
// tests install a ScriptedUi that answers from a script and never blocks.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class QDialog;

namespace qz {

enum class MsgKind { Info, Confirm, ConfirmCancel, Warning, Error };
enum class MsgResult { Ok, Yes, No, Cancel };

struct FileDialogSpec {
    std::string caption;
    std::string folder;       // start folder (real path)
    std::string fileName;     // proposed name (file system bytes, as folder)
    std::string filter;       // "Text (*.txt)|*.txt|All (*.*)|*.*" as the texts write it
    std::string defaultExt;   // without the dot
};

class Ui {
public:
    virtual ~Ui() = default;
    // Info and Error have only OK; Confirm is Yes/No; ConfirmCancel is
    // Yes/No/Cancel (closing counts as Cancel); Warning is Yes/No with a
    // warning icon.
    virtual MsgResult Message(MsgKind kind, const std::string& caption, const std::string& text) = 0;
    // True when the user confirmed; value holds the default on entry.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    virtual bool OpenFile(const FileDialogSpec& spec, std::string& path) = 0;
    virtual bool SaveFile(const FileDialogSpec& spec, std::string& path) = 0;
    virtual bool ChooseFolder(const std::string& caption, std::string& folder) = 0;
    // rgb: 0x00BBGGRR as the project lines store colours.
    virtual bool ChooseColor(uint32_t& rgb) = 0;
    // Only http and https addresses are opened.
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual bool OpenDocument(const std::string& path) = 0;
    // Starts a program with an argument list, never through a shell.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
    // Shows a dialog modally; returns its result code (1 accepted, 0 rejected).
    virtual int ShowModal(QDialog& dialog) = 0;
};

// The current implementation; a ScriptedUi that answers Cancel to everything
// until the program installs the Qt one.
Ui& CurrentUi();
// Installs ui (not owned); nullptr restores the default.
void SetUi(Ui* ui);

// For tests: every call is recorded; answers come from queues, else defaults.
class ScriptedUi : public Ui {
public:
    struct Call {
        std::string what;   // "message", "input", "open", "save", "folder", "color", "url", "document", "program", "modal"
        std::string caption;
        std::string text;
        MsgKind kind = MsgKind::Info;
        std::vector<std::string> args;
    };
    std::vector<Call> calls;
    std::deque<MsgResult> messageAnswers;     // default: Ok for Info/Error, Cancel otherwise
    std::deque<std::string> inputAnswers;     // default: cancelled
    std::deque<std::string> fileAnswers;      // default: cancelled
    std::deque<uint32_t> colorAnswers;        // default: cancelled
    // Called with the dialog instead of a modal loop; default returns 0.
    std::function<int(QDialog&)> onModal;
    bool startProgramResult = true;

    MsgResult Message(MsgKind kind, const std::string& caption, const std::string& text) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    bool OpenFile(const FileDialogSpec& spec, std::string& path) override;
    bool SaveFile(const FileDialogSpec& spec, std::string& path) override;
    bool ChooseFolder(const std::string& caption, std::string& folder) override;
    bool ChooseColor(uint32_t& rgb) override;
    bool OpenUrl(const std::string& url) override;
    bool OpenDocument(const std::string& path) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
    int ShowModal(QDialog& dialog) override;

    int CountCalls(const std::string& what) const;
};

// Installs a Ui for the lifetime of the guard.
class UiScope {
public:
    explicit UiScope(Ui& ui) { SetUi(&ui); }
    ~UiScope() { SetUi(nullptr); }
    UiScope(const UiScope&) = delete;
    UiScope& operator=(const UiScope&) = delete;
};

// True for an address the desktop may open: http:// or https:// only.
bool IsWebAddress(const std::string& url);

} // namespace qz
