#pragma once
// The main window's reach into the global library and the library import.
// They arrive with their own issue; until then the library holds nothing
// unsaved and the commands do nothing.
#include <functional>
#include <string>

class QWidget;

namespace qz {

struct TGlobalLibLink {
    std::function<bool()> IsModified;                        // unsaved items
    std::function<void(QWidget* owner, int mode)> ShowDialog; // mode 2: export
    std::function<void(const std::string& owner)> Reset;
    std::function<void(QWidget* owner)> ImportLibrary;       // library package import
};

TGlobalLibLink& GlobalLibLink();

bool GlobalLibIsModified();

} // namespace qz
