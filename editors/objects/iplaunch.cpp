/*
 * Runs this module's dialogs modally and hands their result back as plain values, and holds the
 * launcher table through which the list editors open the block dialogs. The dialogs live on the
 * stack, so results are read before the function returns.
 */
#include "editors/objects/iplaunch.h"

#include "editors/objects/formipbi.h"
#include "editors/objects/formipempfang.h"
#include "editors/objects/formipsenden.h"
#include "editors/objects/ipblockdlg.h"
#include "platform/ui.h"

namespace qz {

TIPLaunchers& IPLaunchers()
{
    static TIPLaunchers l;
    return l;
}

std::string RunIPBlockDialog(QWidget* owner, int kind, int lineIndex)
{
    TIPBlockDialog d(owner, kind == 1 ? TIPBlockDialog::Send : kind == 2 ? TIPBlockDialog::Receive
                                                                         : TIPBlockDialog::Register);
    d.LoadLine(lineIndex);
    CurrentUi().ShowModal(d);
    // An empty string means cancelled; ownedAdd then removes its new line and ownedEdit leaves the
    // old one alone.
    return d.Chosen() ? d.BuildLine() : std::string();
}

int RunIPReceiveEditor(QWidget* owner, int id)
{
    TFIPEmpfang f(owner);
    f.Setup(id);
    CurrentUi().ShowModal(f);
    return 0;
}

int RunIPSendEditor(QWidget* owner, bool pick, int id, bool& chosen)
{
    TFIPSenden f(owner);
    f.SetPickMode(pick);
    f.Setup(id);
    CurrentUi().ShowModal(f);
    // The returned ID is the current selection even after a cancel, so callers have to test chosen
    // first.
    chosen = f.Chosen();
    return f.GetSelectedId();
}

int RunIPBiEditor(QWidget* owner, bool pick, int id, bool& chosen)
{
    TFIPBi f(owner);
    f.SetPickMode(pick);
    f.Setup(id);
    CurrentUi().ShowModal(f);
    chosen = f.Chosen();
    return f.GetSelectedId();
}

} // namespace qz
