#include "editors/logic/listlogicmodule.h"

#include "editors/logic/logicoverview.h"

namespace qz {

void RegisterListLogicModule()
{
    // The print dialog is the real one unless a test answers it.
    SetPrintDialogRunner(nullptr);
}

} // namespace qz
