#pragma once
// Registers the list-logic windows and the logic page outputs with the
// launchers; called once from the start-up wiring. pickBlockOutput is the
// shell's guarded block-output picker (it keeps the nesting limit).
#include <functional>

class QWidget;

namespace qz {
void RegisterListLogicModule(std::function<bool(QWidget*, int& block, int& output)> pickBlockOutput);
}
