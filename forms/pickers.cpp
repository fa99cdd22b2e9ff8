/*
 * Keeps two process-wide tables of picker functions, one keyed by name and one by line type.
 * Registration fills them, and the throwing lookups build on those that return nullptr. Names are
 * checked against picker::kAll when registering; a lookup of any other name just finds no entry.
 */
#include "forms/pickers.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace qz {

namespace {

std::map<std::string, TPickFn, std::less<>>& named()
{
    // Built on the first call, so a module may register before main without depending on the order
    // of static initialisation.
    static std::map<std::string, TPickFn, std::less<>> m;
    return m;
}

std::map<int, TLinePickFn>& byType()
{
    static std::map<int, TLinePickFn> m;
    return m;
}

} // namespace

bool IsPickerName(std::string_view name)
{
    return std::any_of(std::begin(picker::kAll), std::end(picker::kAll),
                       [name](TPickerName p) { return p.View() == name; });
}

void RegisterPicker(TPickerName name, TPickFn fn)
{
    if (!IsPickerName(name.View()))
        throw std::logic_error("unknown picker " + name.Str());
    if (fn)
        named()[name.Str()] = std::move(fn);
    else if (auto it = named().find(name.View()); it != named().end())
        named().erase(it);
}

void RegisterLinePicker(int lineType, TLinePickFn fn)
{
    if (fn)
        byType()[lineType] = std::move(fn);
    else
        byType().erase(lineType);
}

const TPickFn* FindPicker(TPickerName name)
{
    // The pointer leads into the map and stays valid until that entry is removed; re-registering
    // replaces the function behind it.
    auto it = named().find(name.View());
    return it == named().end() ? nullptr : &it->second;
}

const TLinePickFn* FindLinePicker(int lineType)
{
    auto it = byType().find(lineType);
    return it == byType().end() ? nullptr : &it->second;
}

const TPickFn& Picker(TPickerName name)
{
    if (const TPickFn* f = FindPicker(name))
        return *f;
    throw std::logic_error("no picker registered for " + name.Str());
}

const TLinePickFn& LinePicker(int lineType)
{
    if (const TLinePickFn* f = FindLinePicker(lineType))
        return *f;
    throw std::logic_error("no picker registered for line type " + std::to_string(lineType));
}

} // namespace qz
