#pragma once
// The look map between two client slots: a look of the source client is
// carried over as the target client's look of the same kind and key, or as
// one of the target's default icons.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qz {

class TQz2Project;

struct TConvertITem {
    int lineIndex = 0;
    int kind = 0;     // 1 icon 17301, 2 dynamic icon 17201, 3 dynamic text 17101
    int id = 0;
    std::string key;
};

class TQz2Convert {
public:
    // Slots 1 to 5. The map reflects the object table as it is now.
    TQz2Convert(const TQz2Project& project, int sourceSlot, int targetSlot);

    // defaultKind: 1 first default set (by page kind), 2 second set, 3 the
    // general default, anything else none (0).
    int ConvertEx(int kind, int defaultKind, int sourceId, int pageKind) const;
    int Convert(int kind, int sourceId) const { return ConvertEx(kind, 255, sourceId, 0); }

    int TargetIndex = 0;
    std::string TargetName;
    std::array<int, 13> FirstDefaults{};
    std::array<int, 13> SecondDefaults{};
    int GeneralDefault = 0;
    std::vector<TConvertITem> SourceItems;
    std::vector<TConvertITem> TargetItems;

private:
    static uint64_t idKey(int kind, int id) { return (uint64_t(uint32_t(kind)) << 32) | uint32_t(id); }
    std::unordered_map<uint64_t, size_t> sourceById_;  // first source item per (kind, ID)
    std::unordered_map<std::string, int> targetByKey_; // kind digit + key -> first target ID
};

} // namespace qz
