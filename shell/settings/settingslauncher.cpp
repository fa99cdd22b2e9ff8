/*
 * Runs the project settings and the gateway dialog modally and makes both available through the
 * editor registry. Each opener keeps its form on the stack, loads it before showing it and
 * finishes with it after ShowModal returns. The registered functions translate between request
 * arguments and these calls.
 */
#include "shell/settings/settingslauncher.h"
#include "shell/settings/formnames.h"

#include "platform/ui.h"
#include "shell/launchers.h"
#include "shell/settings/formgateway.h"
#include "shell/settings/formproject.h"

namespace qz {

void OpenProjectSettings(QWidget* owner, int pageCode)
{
    TFProject form(owner);
    form.LoadSettings(pageCode);
    CurrentUi().ShowModal(form);
    form.FormClose();
}

std::string OpenGatewayDialog(QWidget* owner, int lineIndex)
{
    TFGateway dialog(owner);
    dialog.LoadLine(lineIndex);
    CurrentUi().ShowModal(dialog);
    return dialog.Chosen() == 1 ? dialog.BuildLine() : std::string();
}

void RegisterSettingsEditors()
{
    RegisterEditor(form::kProject, [](const TEditorRequest& req) {
        OpenProjectSettings(req.owner, req.args.empty() ? 0 : req.args[0]);
        return TEditorResult{};
    });
    RegisterEditor(form::kGateway, [](const TEditorRequest& req) {
        TEditorResult r;
        const std::string line = OpenGatewayDialog(req.owner, req.args.empty() ? -1 : req.args[0]);
        // The empty string is the sign for cancelled, so a confirmed but empty line counts as not
        // chosen too.
        r.chosen = !line.empty();
        if (r.chosen)
            r.texts.push_back(line);
        return r;
    });
}

} // namespace qz
