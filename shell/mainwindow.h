#pragma once
#include <QMainWindow>

namespace qz {

// Stands until the real main window arrives.
class TFMainPlaceholder : public QMainWindow {
public:
    TFMainPlaceholder();
};

} // namespace qz
