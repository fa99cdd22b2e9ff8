#pragma once
// Small helpers the compile run's files share.
#include <chrono>
#include <cstdint>

namespace qz {

inline int64_t MonotonicMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One key for a (line type, owner ID) pair.
inline uint64_t TypeOwnerKey(int type, int owner) { return (uint64_t(uint32_t(type)) << 32) | uint32_t(owner); }

} // namespace qz
