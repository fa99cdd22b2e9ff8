/*
 * Connects the list-logic windows with the editor registry in both directions. Callers open the
 * windows by form name with a list of integers and get a result record back, while the windows
 * receive links through which they open the line editors and the block picker.
 */
#include "editors/logic/listlogicmodule.h"
#include "editors/logic/formnames.h"
#include "editors/objects/formnames.h"

#include "editors/logic/formlogik.h"
#include "editors/logic/logicoverview.h"
#include "forms/editorregistry.h"

namespace qz {

void RegisterListLogicModule(std::function<bool(QWidget*, int& block, int& output)> pickBlockOutput)
{
    // The print dialog is the real one unless a test answers it.
    SetPrintDialogRunner(nullptr);
    // The links are matched by position: input, output, command, block picker.
    SetListLogicLinks({[](QWidget* o, int i) { return RunLineEditor(o, form::kLogikEin, {i}); },
                       [](QWidget* o, int i) { return RunLineEditor(o, form::kLogikAus, {i}); },
                       [](QWidget* o, int i) { return RunLineEditor(o, form::kBefehle, {i}); },
                       std::move(pickBlockOutput)});
    // {block ID, pick 1/0}; read-only comes from the launcher's nesting.
    RegisterEditor(form::kLogik, [](const TEditorRequest& r) {
        TEditorResult res;
        // These values go into the result even when nothing was chosen, so a caller has to look at
        // chosen first.
        int block = 0, output = -1;
        res.chosen = RunListLogicEditor(r.owner, r.pick, r.args.empty() ? 0 : r.args[0], r.readOnly, block, output);
        res.id = block;
        res.output = output;
        return res;
    });
    // Adapts a dialog function to the registry. The inner lambda copies the function pointer, so
    // it outlives this call. A request without arguments passes index -1, and an empty line counts
    // as cancelled and leaves texts empty.
    auto lineDialog = [](std::string (*run)(QWidget*, int)) {
        return [run](const TEditorRequest& r) {
            TEditorResult res;
            std::string line = run(r.owner, r.args.empty() ? -1 : r.args[0]);
            res.chosen = !line.empty();
            if (res.chosen)
                res.texts = {std::move(line)};
            return res;
        };
    };
    RegisterEditor(form::kLogikEin, lineDialog(RunListLogicInputDialog));
    RegisterEditor(form::kLogikAus, lineDialog(RunListLogicOutputDialog));
}

} // namespace qz
