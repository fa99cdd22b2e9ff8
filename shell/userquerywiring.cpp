#include "shell/userquerywiring.h"
#include "editors/clientpages/formnames.h"

#include "editors/clientpages/formquery.h"
#include "editors/clientpages/formuser.h"
#include "platform/ui.h"
#include "shell/launchers.h"
#include "shell/settings/formip.h"

namespace qz {

namespace {

// The user's IP lines are edited in the project settings' IP address dialog.
std::string runIPLineDialog(QWidget* owner, int lineIndex)
{
    TFIP dialog(owner);
    dialog.LoadLine(lineIndex);
    CurrentUi().ShowModal(dialog);
    return dialog.Chosen() == 1 ? dialog.BuildLine() : std::string();
}

} // namespace

void RegisterUserQueryModule()
{
    RegisterEditor(form::kBenutzer, [](const TEditorRequest& r) {
        TEditorResult res;
        res.id = RunUserEditor(r.owner, r.args.empty() ? 0 : r.args[0], r.pick, runIPLineDialog);
        res.chosen = res.id > 0;
        return res;
    });
    // The query page editor {ID to select}; in pick mode a page's ID.
    RegisterEditor(form::kQuery, [](const TEditorRequest& r) {
        TEditorResult res;
        res.id = RunQueryEditor(r.owner, r.pick, r.args.empty() ? 0 : r.args[0], res.chosen);
        return res;
    });
}

} // namespace qz
