#pragma once
// Registers the list-logic windows and the logic page outputs with the
// launchers; called once from the start-up wiring.
namespace qz {
void RegisterListLogicModule();
}
