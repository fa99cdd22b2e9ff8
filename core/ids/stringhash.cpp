/*
 * Stores keys and values in two parallel vectors and searches them linearly, caching the last
 * searched key and its result for Get.
 */
#include "core/ids/stringhash.h"

#include "platform/strings.h"

namespace qz {

int TStringHash::Find(std::string_view key)
{
    int found = -1;
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (EqualsNoCase(keys_[i], key)) {
            found = static_cast<int>(i);
            break;
        }
    }
    cachedKey_.assign(key);
    cachedIndex_ = found;
    return found;
}

std::string TStringHash::Get(std::string_view key)
{
    // The cached key is compared with case, so "ABC" after a search for "abc" searches again. A
    // remembered miss also searches again, which finds a key added since then.
    int i = (cachedIndex_ >= 0 && key == cachedKey_) ? cachedIndex_ : Find(key);
    return i >= 0 ? values_[size_t(i)] : std::string();
}

void TStringHash::Set(std::string_view key, std::string_view value)
{
    const int i = Find(key);
    if (i >= 0)
        values_[size_t(i)].assign(value);
    else
        Add(key, value);
}

void TStringHash::Add(std::string_view key, std::string_view value)
{
    keys_.emplace_back(key);
    values_.emplace_back(value);
}

void TStringHash::SetAllValues(std::string_view value)
{
    for (size_t i = 0; i < keys_.size(); ++i)
        if (!keys_[i].empty())
            values_[i].assign(value);
}

void TStringHash::Clear()
{
    keys_.clear();
    values_.clear();
    cachedKey_.clear();
    cachedIndex_ = -1;
}

} // namespace qz
