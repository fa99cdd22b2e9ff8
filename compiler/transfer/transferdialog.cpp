/*
 * Runs the transfer dialog modally for modes 1 to 4, refusing others, and reports whether it
 * counted any success.
 */
#include "compiler/transfer/transferdialog.h"

#include "compiler/transfer/formtransfer.h"
#include "platform/ui.h"

namespace qz::transfer {

bool RunTransferDialog(QWidget* owner, int mode, int scanFlag)
{
    if (mode < 1 || mode > 4)
        return false;
    TFTransfer dialog(owner);
    dialog.Setup(mode, scanFlag);
    CurrentUi().ShowModal(dialog);
    return dialog.SuccessCount() > 0;
}

} // namespace qz::transfer
