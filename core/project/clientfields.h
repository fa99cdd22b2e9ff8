#pragma once
// Small helpers shared by the client slot, conversion and take-over code.
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// Field n (from 1) of a '|' line without splitting the whole line; empty
// when the line has fewer fields.
inline std::string_view FieldOf(std::string_view text, int n)
{
    size_t start = 0;
    for (int k = 1; k < n; ++k) {
        size_t bar = text.find('|', start);
        if (bar == std::string_view::npos)
            return {};
        start = bar + 1;
    }
    size_t end = text.find('|', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// One line of a client design file, ready to read: trimmed, split at '|'.
struct TDesignRecord {
    int record = -1;             // field 1 as an integer, -1 when no number
    std::vector<std::string> f;  // the fields, f[0] is field 1
    std::string trimmed;
    const std::string& Get(int n) const
    {
        static const std::string empty;
        return n >= 1 && n <= int(f.size()) ? f[size_t(n - 1)] : empty;
    }
};

// The records of a design file in file order: empty lines, '#' comments and
// lines of fewer than two fields (the "!QZCLIENT" line) are left out. False
// when the file cannot be read.
bool ReadDesignRecords(const std::string& path, std::vector<TDesignRecord>& records);
// The largest side of a page in pixels, for logic pages and for the page
// sizes of a client design alike.
inline constexpr int kMaxPageSide = 3200;

// The page sizes of record 3 as "WxH, WxH" when one of them lies outside
// 0..kMaxPageSide, else empty.
std::string BadDesignPageSize(const std::vector<TDesignRecord>& records);

// The universal timer's 19 default pictures, in their order.
extern const char* const kTimerPictures[19];

} // namespace qz
