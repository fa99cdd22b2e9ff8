#pragma once
// The look every program of the suite sets up before its first window: the
// font, rows and labels with room for the accents of capitals, Qt's German
// texts for its standard buttons and dialogs, and German dates and numbers
// on screen. Numbers in files stay in the C locale.
#include <QString>

class QApplication;
class QFont;
class QFontMetrics;

namespace qz {

// Lets fontconfig read the program folder's dat/fonts.conf, which maps the
// fonts the project lines name to their metric twins. Call before the
// QApplication exists; a FONTCONFIG_FILE already set is kept.
void UseShippedFontAliases();

// Call once, right after the QApplication is created.
void SetUpApplicationLook(QApplication& app);

// Pixels that accents of capitals ("Ä", "Ö", "Ü") reach above the font's
// ascent, plus one for hinting; rows and labels keep this much room above
// and below their text.
int AccentRoom(const QFontMetrics& metrics);

// Word-wrapped captions (icon lists): the widest piece that cannot be broken,
// and the number of lines the caption takes at a given width.
int LongestWordWidth(const QFont& font, const QString& caption);
int WrappedLineCount(const QFont& font, const QString& caption, int width);

} // namespace qz
