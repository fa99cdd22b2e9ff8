#pragma once
// A name in one of the registries (forms, pickers). Only the named constants
// of the registries' headers make one: a string literal does not convert, so
// a misspelt name fails to compile instead of opening nothing at run time.
#include <string>
#include <string_view>

namespace qz {

template <class Tag>
class TRegistryName {
public:
    constexpr TRegistryName() = default;
    explicit constexpr TRegistryName(std::string_view name) : name_(name) {}
    constexpr std::string_view View() const { return name_; }
    std::string Str() const { return std::string(name_); }
    constexpr bool Empty() const { return name_.empty(); }
    friend constexpr bool operator==(TRegistryName a, TRegistryName b) { return a.name_ == b.name_; }
    friend constexpr bool operator<(TRegistryName a, TRegistryName b) { return a.name_ < b.name_; }

private:
    std::string_view name_;
};

} // namespace qz
