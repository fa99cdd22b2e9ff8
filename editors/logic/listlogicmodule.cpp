#include "editors/logic/listlogicmodule.h"

#include "editors/logic/formlogik.h"
#include "editors/logic/logicoverview.h"
#include "shell/launchers.h"

namespace qz {

void RegisterListLogicModule()
{
    // The print dialog is the real one unless a test answers it.
    SetPrintDialogRunner(nullptr);
    SetListLogicLinks({[](QWidget* o, int i) { return EditLogicInput(o, i); },
                       [](QWidget* o, int i) { return EditLogicOutput(o, i); },
                       [](QWidget* o, int i) { return EditCommand(o, i); },
                       [](QWidget* o, int& block, int& output) { return PickLogicBlockOutput(o, block, output); }});
    // {block ID, pick 1/0}; read-only comes from the launcher's nesting.
    RegisterEditor("TFLogik", [](const TEditorRequest& r) {
        TEditorResult res;
        int block = 0, output = -1;
        res.chosen = RunListLogicEditor(r.owner, r.pick, r.args.empty() ? 0 : r.args[0], r.readOnly, block, output);
        res.id = block;
        res.output = output;
        return res;
    });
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
    RegisterEditor("TFLogikEin", lineDialog(RunListLogicInputDialog));
    RegisterEditor("TFLogikAus", lineDialog(RunListLogicOutputDialog));
}

} // namespace qz
