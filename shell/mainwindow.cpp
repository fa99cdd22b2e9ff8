#include "shell/mainwindow.h"

namespace qz {

TFMainPlaceholder::TFMainPlaceholder()
{
    setObjectName("FMain");
    resize(1024, 700);
}

} // namespace qz
