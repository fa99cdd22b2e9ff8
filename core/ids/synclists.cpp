/*
 * Appends records to two growable lists; room_ is a count of its own, raised before an append
 * would exceed it.
 */
#include "core/ids/synclists.h"

namespace qz {

void TQz2ClientSync::Add(uint8_t kind, int32_t number, std::string_view name)
{
    // With 50 records stored, room_ becomes 75 before the 51st goes in.
    if (Count() == room_)
        Grow();
    items_.push_back(TQz2ConvItem{kind, number, std::string(name)});
}

int TQz2ClientSync::FindName(std::string_view name) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void TQz2SyncList::Add(uint8_t kind, int32_t number, std::string_view text1, std::string_view text2)
{
    if (Count() == room_)
        Grow();
    items_.push_back(TQz2SyncItem{kind, number, std::string(text1), std::string(text2)});
}

} // namespace qz
