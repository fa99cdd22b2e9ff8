/*
 * Ties each automation form name to a runner that builds the window for the request's owner, runs
 * it and packs the outcome into a TEditorResult. The list windows share one template and differ
 * only in form class and in which argument holds the ID.
 */
#include "editors/logic/automationmodule.h"
#include "editors/logic/formnames.h"

#include "editors/logic/formanwsim.h"
#include "editors/logic/formsequenz.h"
#include "editors/logic/formszeneaktor.h"
#include "editors/logic/formszenen.h"
#include "editors/logic/formtimer.h"
#include "editors/logic/formtimerex.h"
#include "editors/logic/formurlaub.h"

namespace qz {

namespace {

// A missing argument reads as 0, so a request with a short list is still valid.
int argAt(const TEditorRequest& r, size_t i) { return i < r.args.size() ? r.args[i] : 0; }

// A list editor on {ID} (or {0, ID}): the selected ID and the chosen flag back.
template <class Form>
TEditorRunner listEditor(size_t idArg)
{
    // idArg is captured by value because the runner is called after listEditor has returned.
    return [idArg](const TEditorRequest& r) {
        Form f(r.owner);
        TEditorResult res;
        res.id = RunListEditor(f, r.pick, argAt(r, idArg), r.readOnly, res.chosen);
        return res;
    };
}

} // namespace

void RegisterAutomationModule()
{
    RegisterEditor(form::kSequenz, listEditor<TFSequenz>(0));
    RegisterEditor(form::kSzene, listEditor<TFSzene>(1));
    RegisterEditor(form::kAnwSim, listEditor<TFAnwSim>(1));
    RegisterEditor(form::kTimer, listEditor<TFTimer>(0));
    RegisterEditor(form::kUrlaub, listEditor<TFUrlaub>(0));
    RegisterEditor(form::kTimerEx, listEditor<TFTimerEx>(0));
    RegisterEditor(form::kSzeneAktor, [](const TEditorRequest& r) {
        TFSzeneAktor dlg(r.owner);
        TEditorResult res;
        // Without an argument this editor gets -1, not the 0 of the list editors.
        std::string line = dlg.Run(r.args.empty() ? -1 : r.args[0]);
        // An empty line means nothing was chosen; this is tested before the line is moved into
        // texts.
        res.chosen = !line.empty();
        if (res.chosen)
            res.texts = {std::move(line)};
        return res;
    });
}

} // namespace qz
