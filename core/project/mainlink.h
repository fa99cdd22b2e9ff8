#pragma once
// The few things the project object asks of the main window: history rows,
// the Save button, error-list rows, desktop-link pictures and captions, the
// command editor, a progress display and the busy state. The shell
// implements it; tests install their own. Without one, every call does
// nothing and every question is answered "no"/cancel.
#include <string>
#include <vector>

namespace qz {

enum class AskAllResult { Yes, No, YesToAll, NoToAll };

class TQz2MainLink {
public:
    virtual ~TQz2MainLink() = default;

    // History list (newest row on top).
    virtual void AddHistoryEntry(const std::string& /*caption*/, int /*id*/, int /*type*/, int /*extra*/) {}
    virtual void SetLastHistoryCaption(const std::string& /*caption*/) {}
    // The Save button follows the modified mark.
    virtual void SetSaveEnabled(bool /*enabled*/) {}
    // One row of the error list (object ID, owner type, error code, text).
    virtual void AddErrorRow(int /*id*/, int /*type*/, int /*code*/, const std::string& /*text*/) {}
    // The cross-reference search: the error list is cleared, then each use
    // is inserted at the top (caption, ID, type, client slot), and the error
    // tab is shown marked, also when nothing was found.
    struct TUseRow {
        std::string caption;
        int id = 0;
        int type = 0;
        int clientSlot = 0;
    };
    virtual void ShowUseRows(const std::vector<TUseRow>& /*uses*/) {}
    // Caption and image index of an editor code of the editor bar; false
    // when the bar has no such code.
    virtual bool GetEditorBarItem(int /*code*/, std::string& /*caption*/, int& /*image*/) { return false; }
    // The project's list-logic or 14-byte-text flag changed: the editor bar
    // and the desktop offer their editors again or no longer.
    virtual void EditorFlagsChanged() {}
    // The command editor on a command line: the edited line, or empty when
    // the user cancelled.
    virtual std::string EditCommand(const std::string& /*line*/) { return {}; }
    // A confirmation with Yes, No, No to all and Yes to all.
    virtual AskAllResult AskYesNoAll(const std::string& /*text*/) { return AskAllResult::No; }
    // Hourglass cursor and main window disabled while busy.
    virtual void SetBusy(bool /*busy*/) {}
    // A non-cancellable progress window for long runs (range 0-100).
    virtual void ProgressBegin(const std::string& /*caption*/, const std::string& /*message*/) {}
    virtual void ProgressStep(int /*position*/) {}
    virtual void ProgressEnd() {}
};

// The installed link (a do-nothing one until the shell installs its own).
TQz2MainLink& MainLink();
// Installs link (not owned); nullptr restores the do-nothing one.
void SetMainLink(TQz2MainLink* link);

} // namespace qz
