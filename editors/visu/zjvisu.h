#pragma once
// The designer's side of the element package: the selected elements of the
// open page out to a file or the global library, a package into the page.
class QWidget;

namespace qz {

class TQz2Visu;

// To the library: toLibrary on (looks always go along). To a file: with or
// without looks and pictures.
bool ExportElements(TQz2Visu& visu, QWidget* owner, bool toLibrary, bool withLooks);
// At the paste point, or at the package's own origin with storedOrigin;
// the imported elements become the keep list and the page is reloaded.
bool ImportElements(TQz2Visu& visu, QWidget* owner, int x, int y, bool storedOrigin);

} // namespace qz
