#pragma once
// Formatter for the format texts of the language file: %s %d %u %x %f %g %e
// %n %m %p with optional index ("%1:s"), '-' flag, width and precision, and
// "%%". A text whose placeholders do not fit the arguments never crashes: a
// placeholder without an argument stays as written, an argument of another
// kind is shown in the placeholder's best form.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qz {

using FormatArg = std::variant<int64_t, double, std::string>;

struct FormatArgs {
    std::vector<FormatArg> values;
    FormatArgs() = default;
    template <typename... T>
    FormatArgs(T&&... args) { (push(std::forward<T>(args)), ...); }
private:
    void push(int v) { values.emplace_back(int64_t(v)); }
    void push(long v) { values.emplace_back(int64_t(v)); }
    void push(long long v) { values.emplace_back(int64_t(v)); }
    void push(unsigned v) { values.emplace_back(int64_t(v)); }
    void push(double v) { values.emplace_back(v); }
    void push(const char* v) { values.emplace_back(std::string(v ? v : "")); }
    void push(std::string v) { values.emplace_back(std::move(v)); }
    void push(std::string_view v) { values.emplace_back(std::string(v)); }
};

std::string FormatText(std::string_view format, const FormatArgs& args);

} // namespace qz
