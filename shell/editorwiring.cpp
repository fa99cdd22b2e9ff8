#include "shell/editorwiring.h"

#include "compiler/qz2export.h"
#include "compiler/transfer/transferdialog.h"
#include "core/app/edition.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "editors/objects/objectslauncher.h"
#include "editors/visu/visulauncher.h"
#include "forms/validators.h"
#include "shell/compilerlink.h"
#include "shell/launchers.h"
#include "shell/settings/settingslauncher.h"

#include <stdexcept>

namespace qz {

namespace {

int argAt(const TEditorRequest& r, size_t i, int def = 0) { return i < r.args.size() ? r.args[i] : def; }

// The main window's view of one compile run.
class TExportRun : public TQz2Compiler {
public:
    TExportRun() : run_(Project(), EditionLimits()) {}
    void PrepareOutputFolders() override { run_.PrepareOutputFolders(); }
    void Run(bool transferMode, bool scan, const std::function<void(const std::string&)>& progress) override
    {
        run_.SetProgress(progress);
        run_.Run(transferMode, scan);
        // Notes on remanent objects stand in front of the error rows.
        for (const TNoticeRow& n : run_.Notices())
            MainLink().AddErrorRow(n.id, n.type, 0, n.text);
    }
    bool WriteToFile(const std::string& path) override { return run_.WriteToFile(path); }
    int GetErrorCount() const override { return run_.GetErrorCount(); }
    std::vector<std::string> ErrorLines() const override { return run_.ErrorLines(); }

private:
    TQz2Export run_;
};

} // namespace

void InstallEditorWindows()
{
    RegisterSettingsEditors();
    ConnectQuickEntryToProject();

    RegisterEditor("TFKObjekt", [](const TEditorRequest& r) {
        TEditorResult res;
        res.id = RunObjectsEditor(r.owner, r.pick, argAt(r, 0), argAt(r, 1, -1), argAt(r, 2, -1), r.readOnly);
        res.chosen = res.id > 0;
        return res;
    });
    RegisterEditor("TFBefehle", [](const TEditorRequest& r) {
        TEditorResult res;
        std::string line = r.setup == "LoadLineText" && !r.texts.empty() ? RunCommandEditorOnLine(r.owner, r.texts[0])
                                                                         : RunCommandEditor(r.owner, argAt(r, 0, -1));
        res.chosen = !line.empty();
        if (res.chosen)
            res.texts = {line};
        return res;
    });
    // Search: line type, caption field, count n, then n searchable fields.
    RegisterEditor("TFSuchen", [](const TEditorRequest& r) {
        TEditorResult res;
        const int n = argAt(r, 2);
        std::vector<int> fields;
        for (int k = 0; k < n; ++k)
            fields.push_back(argAt(r, size_t(3 + k)));
        res.id = RunObjectSearch(r.owner, argAt(r, 0), argAt(r, 1), r.texts, fields);
        res.chosen = res.id > 0;
        return res;
    });
    // The objects and command windows open the other editors' pickers here.
    SetPickerHook([](QWidget* owner, const std::string& name, std::vector<int>& v) {
        if (v.empty())
            return false;
        int id = 0;
        if (name == "PickText14")
            id = PickText14(owner, v[0], true);
        else if (name == "PickMailRecipientGroup")
            id = PickMailRecipientGroup(owner, v[0], true);
        else if (name == "PickSmsRecipientGroup")
            id = PickSmsRecipientGroup(owner, v[0], true);
        else if (name == "PickCallRecipientGroup")
            id = PickCallRecipientGroup(owner, v[0], true);
        else if (name == "PickMailAlarm")
            id = PickMailAlarm(owner, v[0], true);
        else if (name == "PickSmsAlarm")
            id = PickSmsAlarm(owner, v[0], true);
        else if (name == "PickTelephoneAlarm")
            id = PickTelephoneAlarm(owner, v[0], true);
        else if (name == "PickCameraArchive")
            id = PickCameraArchive(owner, v[0], true);
        else if (name == "PickDataArchive")
            id = PickDataArchive(owner, v[0], true);
        else if (name == "PickSequence")
            id = PickSequence(owner, v[0]);
        else if (name == "PickScene")
            id = PickScene(owner, v[0], true);
        else if (name == "PickWakeOnLanTarget")
            id = PickWakeOnLanTarget(owner, v[0]);
        else if (name == "PickIPBiConnection")
            id = PickIPBiConnection(owner, v[0]);
        else if (name == "PickIPSendTelegram") {
            int chosen = v[0];
            if (!PickIPSendTelegram(owner, chosen))
                return false;
            id = chosen;
        } else if (name == "PickVisuPage" && v.size() >= 2)
            id = PickVisuPage(owner, v[1], v[0]);
        else
            return false; // pickers of editors that are not built yet
        if (id <= 0)
            return false;
        v[0] = id;
        return true;
    });

    // Fonts and system fonts of a client: {font ID, design index}.
    RegisterEditor("TFSchriften", [](const TEditorRequest& r) {
        TEditorResult res;
        res.id = RunFontEditor(r.owner, r.pick, argAt(r, 0), argAt(r, 1));
        res.chosen = res.id > 0;
        return res;
    });
    RegisterEditor("TFSchriftSys", [](const TEditorRequest& r) {
        RunSystemFontEditor(r.owner, argAt(r, 0), argAt(r, 1));
        return TEditorResult{};
    });
    SetFontPickerHook([](QWidget* owner, int fontId, int design) { return PickFont(owner, fontId, design, true); });

    SetCompilerFactory([] { return std::unique_ptr<TQz2Compiler>(new TExportRun()); });
    SetTransferDialogRunner([](QWidget* owner, int mode, int scan) { transfer::RunTransferDialog(owner, mode, scan); });
}

} // namespace qz
