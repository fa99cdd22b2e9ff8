#pragma once
// Where the focus goes when a window hands the user a fresh entry, and the
// key that asks a window for its help.
class QAbstractButton;
class QLineEdit;

namespace qz {

// A new entry's caption field takes the focus with its whole text selected:
// the placeholder ("?" or a default name) goes with the first key, so a name
// typed at once is stored as typed. Every editor's Neu and every new-page
// dialog ends here.
void FocusNewCaption(QLineEdit* caption);

// F1 anywhere in the button's window presses its Help button, for windows
// whose help has no menu entry with that key.
void HelpOnF1(QAbstractButton* help);

} // namespace qz
