#pragma once
// A key-to-value map of texts with case-insensitive keys (ASCII letters) that
// remembers its last search. Keys are not unique by construction: Add appends
// without looking and a search finds the first of equal keys. Pairs are never
// removed one by one, so indexes stay put until Clear.
#include <string>
#include <string_view>
#include <vector>

namespace qz {

class TStringHash {
public:
    // Index of the first key equal to `key` without regard to case; -1 when
    // none. Remembers the key and the result.
    int Find(std::string_view key);
    bool Exists(std::string_view key) { return Find(key) >= 0; }
    // The value of the key, empty when absent. A read of the key just looked
    // up (written the same way) takes the remembered index without a search.
    std::string Get(std::string_view key);
    // Replaces the value of the key, or appends the pair when absent.
    void Set(std::string_view key, std::string_view value);
    // Appends the pair without looking for the key.
    void Add(std::string_view key, std::string_view value);
    // Every pair with a non-empty key gets the value.
    void SetAllValues(std::string_view value);
    void Clear();

    int Count() const { return static_cast<int>(keys_.size()); }
    const std::vector<std::string>& Keys() const { return keys_; }
    const std::vector<std::string>& Values() const { return values_; }
    const std::string& CachedKey() const { return cachedKey_; }
    int CachedIndex() const { return cachedIndex_; }

private:
    std::vector<std::string> keys_;
    std::vector<std::string> values_;
    std::string cachedKey_;
    int cachedIndex_ = -1;
};

} // namespace qz
