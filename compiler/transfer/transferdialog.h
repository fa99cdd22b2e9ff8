#pragma once
// The one way the main window opens the transfer dialog.
class QWidget;

namespace qz::transfer {

// Creates the dialog over owner, sets it up for the mode (1 project data,
// 2 debug download, 3 remanent download, 4 remanent upload; scanFlag 0 only
// for the transfer without scan), shows it modally and frees it, which
// stores the dialog's settings. True when an exchange succeeded.
bool RunTransferDialog(QWidget* owner, int mode, int scanFlag);

} // namespace qz::transfer
