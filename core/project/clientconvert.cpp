// Conversion of the per-client settings of menu and query items between
// client slots, with the look map that carries look references by key.
#include "core/line/qz2line.h"
#include "core/project/clientfields.h"
#include "core/project/qz2convert.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

namespace qz {

namespace {

// The name every client-specific line uses for the client of a slot.
std::string clientNameOf(const TQz2Project& p, int slot)
{
    // Slots count from 1, the client lines from 0. A slot the project does not have gives an empty
    // name.
    if (slot < 1 || slot > p.ClientCount())
        return {};
    return std::string(FieldOf(p.ClientLines[size_t(slot - 1)], 3));
}

int lookKind(int type)
{
    return type == 17301 ? 1 : type == 17201 ? 2 : type == 17101 ? 3 : 999;
}

// Turns line numbers given as text into indexes, in the given order. Text that is no number and
// numbers outside the project are dropped without a message.
std::vector<int> itemIndexes(const TQz2Project& p, const std::vector<std::string>& items, int type)
{
    std::vector<int> out;
    out.reserve(items.size());
    for (const auto& s : items) {
        auto v = ParseInt(s);
        // Only items of the kind converted: anything else has other fields
        // at these positions.
        if (v && *v >= 0 && *v < p.LineCount() && p.IDIndex.GetType(*v) == type)
            out.push_back(*v);
    }
    return out;
}

} // namespace

// --- The look map -----------------------------------------------------------------

TQz2Convert::TQz2Convert(const TQz2Project& project, int sourceSlot, int targetSlot)
{
    // Reads the project once and sorts its looks into source and target lists with a lookup for
    // each, so that converting an ID needs no further search through the lines.
    TargetIndex = targetSlot - 1;
    TargetName = clientNameOf(project, targetSlot);
    const std::string sourceName = clientNameOf(project, sourceSlot);
    TokenDelimiterScope delimiter('|');
    for (int i = 1; i < project.LineCount(); ++i) {
        const int t = project.IDIndex.GetType(i);
        const std::string& text = project.Lines[size_t(i)];
        if (t == 17302 || t == 17303 || t == 17304) {
            if (FieldOf(text, 3) != TargetName)
                continue;
            // The 13 defaults stand in fields 4 to 16, one for each page kind from 0 to 12; a
            // missing field gives 0.
            TQz2Line l(text);
            if (t == 17304)
                GeneralDefault = l.GetIntDef(4, 0);
            else
                for (int k = 0; k < 13; ++k)
                    (t == 17302 ? FirstDefaults : SecondDefaults)[size_t(k)] = l.GetIntDef(4 + k, 0);
        } else if (t == 17301 || t == 17201 || t == 17101) {
            std::string_view client = FieldOf(text, 3);
            // If both slots have the same client name, the look counts as a source and never
            // reaches the target list.
            const bool source = client == sourceName;
            if (!source && client != TargetName)
                continue;
            TConvertITem item{i, lookKind(t), project.IDIndex.GetID(i), std::string(FieldOf(text, 5))};
            if (source) {
                // The size before push_back is the index the item is about to get, so this line
                // has to stay in front of it.
                sourceById_.emplace(idKey(item.kind, item.id), SourceItems.size());
                SourceItems.push_back(std::move(item));
            } else {
                // The kind is part of the key, so an icon and another look may share a name. When
                // a key occurs twice, emplace keeps the first look.
                targetByKey_.emplace(std::to_string(item.kind) + "|" + item.key, item.id);
                TargetItems.push_back(std::move(item));
            }
        }
    }
}

// Finds the source look by ID, then the target look of the same kind and key. If either step
// fails, the default picked by defaultKind is returned, or 0 when there is none.
int TQz2Convert::ConvertEx(int kind, int defaultKind, int sourceId, int pageKind) const
{
    // A page kind outside 0-12 has no default of its own.
    const bool kindOk = pageKind >= 0 && pageKind <= 12;
    int result = 0;
    if (defaultKind == 1 && kindOk)
        result = FirstDefaults[size_t(pageKind)];
    else if (defaultKind == 2 && kindOk)
        result = SecondDefaults[size_t(pageKind)];
    else if (defaultKind == 3)
        result = GeneralDefault;
    auto s = sourceById_.find(idKey(kind, sourceId));
    if (s == sourceById_.end())
        return result;
    const std::string& key = SourceItems[s->second].key;
    // Looks without a key cannot be matched; without this test, two unnamed looks would be taken
    // for the same one.
    if (key.empty())
        return result;
    auto t = targetByKey_.find(std::to_string(kind) + "|" + key);
    return t == targetByKey_.end() ? result : t->second;
}

// --- Operations of the project -------------------------------------------------------

void TQz2Project::ConvertMenusToClient(int target)
{
    // Gathers the menu items of the whole project and fills the target slot from slot 1.
    std::vector<std::string> items;
    for (int i = 1; i < LineCount(); ++i)
        if (IDIndex.GetType(i) == 12001)
            items.push_back(std::to_string(i));
    ConvertMenuClientData(target, items, 1);
}

void TQz2Project::ConvertQueriesToClient(int target)
{
    std::vector<std::string> items;
    for (int i = 1; i < LineCount(); ++i)
        if (IDIndex.GetType(i) == 12201)
            items.push_back(std::to_string(i));
    ConvertQueryClientData(target, items, 1);
}

namespace {

// Copies slot 1's data to the target slot unchanged, look IDs included; convertClientData is the
// variant that translates them.
void copyClientData(TQz2Project& p, const std::vector<std::string>& items, int target, int type)
{
    if (target < 1 || target > TQz2Project::kMaxClients)
        return;
    const int b = type == 12001 ? 21 : 22;
    // Each slot owns a block of 7 fields. For a menu item and target 3 the shift is 14, so field
    // 21 is copied to field 35.
    const int t = 7 * (target - 1);
    TokenDelimiterScope delimiter('|');
    for (int i : itemIndexes(p, items, type)) {
        TQz2Line l(p.Lines[size_t(i)]);
        l.SetStr(14 + target, TQz2Line(l.Ref(15), '\\').GetText());
        const int kind = l.GetIntDef(4, 0);
        if (kind == 8) {
            l.SetStr(b + t, l.GetStr(b));
            l.SetStr(b + 1 + t, l.GetStr(b + 1));
            for (int k = 2; k <= 6; ++k)
                l.SetInt(b + k + t, l.GetIntDef(b + k, 0));
        } else if (kind == 9) {
            // For this kind the blocks start 11 fields further on: slot 1 of a menu item uses
            // fields 32 to 38, and slot 2 fields 39 to 45.
            for (int k = 11; k <= 17; ++k)
                l.SetStr(b + k + t, l.GetStr(b + k));
        }
        p.SetLineEx(i, l.GetText(), false);
    }
}

void convertClientData(TQz2Project& p, int target, const std::vector<std::string>& items, int source, int type)
{
    if (target < 1 || target > TQz2Project::kMaxClients || source < 1 || source > TQz2Project::kMaxClients)
        return;
    // Built once for all items, since building it scans every project line after the first.
    const TQz2Convert map(p, source, target);
    const int b = type == 12001 ? 21 : 22;
    const int s = 7 * (source - 1), t = 7 * (target - 1);
    TokenDelimiterScope delimiter('|');
    for (int i : itemIndexes(p, items, type)) {
        TQz2Line l(p.Lines[size_t(i)]);
        const int kind = l.GetIntDef(4, 0);
        TQz2Line S(l.Ref(14 + source), '\\');
        TQz2Line T(l.Ref(14 + target), '\\');
        // The record gets a new ID of its own; taking over the source's ID would give two records
        // the same one.
        T.SetInt(1, p.NewID());
        T.SetStr(2, S.GetStr(2));
        T.SetStr(3, S.GetStr(3));
        // Kinds 3, 1 and 2 are the look types 17101, 17301 and 17201. Only the icon falls back to
        // a default that depends on the item's kind.
        T.SetInt(4, map.Convert(3, S.GetIntDef(4, 0)));
        T.SetInt(5, map.ConvertEx(1, 1, S.GetIntDef(5, 0), kind));
        T.SetInt(6, map.Convert(2, S.GetIntDef(6, 0)));
        // For kind 1 the second caption and look group is emptied, so nothing is left over from an
        // earlier record.
        if (kind == 1) {
            T.SetStr(7, "");
            T.SetStr(8, "");
            T.SetInt(9, 0);
            T.SetInt(10, 0);
            T.SetInt(11, 0);
        } else {
            T.SetStr(7, S.GetStr(7));
            T.SetStr(8, S.GetStr(8));
            T.SetInt(9, map.Convert(3, S.GetIntDef(9, 0)));
            T.SetInt(10, map.ConvertEx(1, 2, S.GetIntDef(10, 0), kind));
            T.SetInt(11, map.Convert(2, S.GetIntDef(11, 0)));
        }
        l.SetStr(14 + target, T.GetText());
        if (kind == 8) {
            // Query items get "0" here, while menu items take over the source slot's value.
            l.SetStr(b + t, type == 12001 ? l.GetStr(b + s) : std::string("0"));
            l.SetStr(b + 1 + t, l.GetStr(b + 1 + s));
            // Icons without a counterpart in the target client get the general default. From slot
            // 1 to slot 2 of a menu item, field 23 is converted into field 30.
            for (int k = 2; k <= 6; ++k)
                l.SetInt(b + k + t, map.ConvertEx(1, 3, l.GetIntDef(b + k + s, 0), kind));
        } else if (kind == 9) {
            for (int k = 11; k <= 17; ++k)
                l.SetStr(b + k + t, l.GetStr(b + k + s));
        }
        p.SetLineEx(i, l.GetText(), false);
    }
}

} // namespace

void TQz2Project::CopyMenuClientData(const std::vector<std::string>& items, int target)
{
    copyClientData(*this, items, target, 12001);
}

void TQz2Project::CopyQueryClientData(const std::vector<std::string>& items, int target)
{
    copyClientData(*this, items, target, 12201);
}

// Has the signature of convertClients in TPageExchange, so the import can call it through the menu
// table.
void TQz2Project::ConvertMenuClientData(int target, const std::vector<std::string>& items, int source)
{
    convertClientData(*this, target, items, source, 12001);
}

void TQz2Project::ConvertQueryClientData(int target, const std::vector<std::string>& items, int source)
{
    convertClientData(*this, target, items, source, 12201);
}

} // namespace qz
