#include "shell/globallink.h"

namespace qz {

TGlobalLibLink& GlobalLibLink()
{
    static TGlobalLibLink link;
    return link;
}

bool GlobalLibIsModified()
{
    return GlobalLibLink().IsModified && GlobalLibLink().IsModified();
}

} // namespace qz
