#pragma once
// The main window's reach into the global library, and the installation of
// the exchange dialogs (import step with the launchers as its pickers).
namespace qz {

// The global library holds unsaved items.
bool GlobalLibIsModified();

// Installs the import step dialog and its object pickers.
void InstallExchangeDialogs();

} // namespace qz
