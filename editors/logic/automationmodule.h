#pragma once
// Registers the automation windows (sequences, scenes, presence
// simulations, time switches, vacation calendars, extended timers) with the
// launchers; called once from the start-up wiring.
namespace qz {
void RegisterAutomationModule();
}
