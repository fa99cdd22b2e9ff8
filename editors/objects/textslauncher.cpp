/*
 * Builds each text dialog on the stack and runs it modally; the picker writes its results only
 * after a confirmed choice.
 */
#include "editors/objects/textslauncher.h"

#include "editors/objects/formplatzhalter.h"
#include "editors/objects/formtexte.h"
#include "platform/ui.h"

namespace qz {

void RunSystemTextEditor(QWidget* owner)
{
    TFTexte f(owner);
    CurrentUi().ShowModal(f);
}

bool RunTextFormatPicker(QWidget* owner, int mode, std::string& value, int& row)
{
    TFTxtFormat f(owner);
    // Any mode other than 2 or 3, not just 1, gets the placeholders.
    if (mode == 2)
        f.SetupHexFormats();
    else if (mode == 3)
        f.SetupProjectClients();
    else
        f.SetupPlaceholders();
    CurrentUi().ShowModal(f);
    if (!f.Chosen())
        return false;
    value = f.Selection();
    row = f.GetSelectedIndex();
    return true;
}

} // namespace qz
