#pragma once
// The style's standard pictures, kept once decoded.
#include <QIcon>
#include <QStyle>

namespace qz {

// The style's standard picture, decoded once per style and kept: the style
// reads its picture files anew on every call, far too slow per tree node.
// nullptr: the application's style.
QIcon StyleIcon(QStyle::StandardPixmap which, const QStyle* style = nullptr);

} // namespace qz
