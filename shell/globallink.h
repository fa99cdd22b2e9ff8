#pragma once
// The main window's reach into the global library, and the installation of
// the exchange dialogs (import step with the launchers as its pickers,
// export step, the library's list and export).
namespace qz {

// The global library holds unsaved items.
bool GlobalLibIsModified();

// Installs the import and export step dialogs, the library dialog and the
// import step's object pickers.
void InstallExchangeDialogs();

} // namespace qz
