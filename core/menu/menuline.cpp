/*
 * Converts menu item lines to TMenuItem and back, composes the lines of new items and orders the
 * items of a project as a tree. The kind in field 4 selects a row of one table, which tells reader
 * and writer alike how many fields follow from 20 onwards. For the tree, BuildItemIndex takes a
 * snapshot of the project's lines, and TreeOrder and BranchOrder walk it. They return positions in
 * its entries, not IDs or line numbers, and the snapshot must be built anew once the lines change.
 */
#include "core/menu/menuline.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <unordered_map>

namespace qz::menu {

namespace {

// The kind number is the array index, so the rows must stay in the order of enum Kind. The field
// counts follow from the layouts: camera 1 + 5 * 7 = 36 (fields 20 to 55), graph 65 (fields 20 to
// 84).
struct TKindInfo {
    const char* key;
    const char* entry;
    int target;
    int fields;
};
// Kinds 0 to 12: key, new-item entry, the type field 20 names, field count.
constexpr TKindInfo kKinds[kKindCount] = {
    {"pt_page", "mnuNewPage", 0, 1},        {"pt_cmd", "mnuNewCmd", 0, 1},
    {"pt_timer", "mnuNewTimer", 14010, 1},  {"pt_value", "mnuNewValue", 11002, 5},
    {"pt_ft", "mnuNewFT", 0, 1},            {"pt_vac", "mnuNewVac", 14020, 1},
    {"pt_buddy", "mnuNewBuddy", 0, 1},      {"pt_date", "mnuNewDate", 0, 1},
    {"pt_camera", "mnuNewCamera", 15000, 36}, {"pt_grapha", "mnuNewGraphA", 16200, 65},
    {"pt_cama", "mnuNewCamA", 16100, 1},    {"pt_ma", "mnuNewMA", 16300, 1},
    {"pt_timerex", "mnuNewTimerEx", 14030, 1},
};

// Kinds are read from line text and may be out of range; the lookups then fall back to an empty
// key, target 0 and one field.
bool validKind(int kind) { return kind >= 0 && kind < kKindCount; }

int toInt(const std::string& s) { return ParseInt(s).value_or(0); }
std::string intText(const std::string& s) { return std::to_string(toInt(s)); }

// Sub-fields that hold IDs; they are written as integers.
constexpr int kIdSubFields[] = {1, 4, 5, 6, 9, 10, 11};

// Graph fields written as integers (IDs, choices and flags); the others
// (time value, grid steps, Y range, captions) as typed.
bool graphIntField(int n)
{
    if (n >= 20 && n <= 22)
        return true;
    if (n >= 24 && n <= 31)
        return true;
    // Five triples of grid, step and points. The step has remainder 1 and stays as typed: 68 - 67
    // = 1, while 67 and 69 give 0 and 2.
    if (n >= 67 && n <= 81)
        return (n - 67) % 3 != 1;
    return n == 82;
}

} // namespace

const char* KindKey(int kind) { return validKind(kind) ? kKinds[kind].key : ""; }
const char* KindEntry(int kind) { return validKind(kind) ? kKinds[kind].entry : ""; }
int KindImage(int kind) { return kind == kPage ? 1 : kind == kCommands ? 8 : 9; }
int KindTargetType(int kind) { return validKind(kind) ? kKinds[kind].target : 0; }
int KindFieldCount(int kind) { return validKind(kind) ? kKinds[kind].fields : 1; }

int TClientRecord::Int(int n) const { return toInt(at(n)); }

TClientRecord TClientRecord::Parse(const std::string& text)
{
    TClientRecord r;
    // The delimiter is passed in, so the process-wide '|' set by ReadMenuItem can stay.
    const std::vector<std::string> parts = SplitTokens(text, '\\');
    // Surplus parts are dropped and missing ones stay empty.
    for (size_t k = 0; k < r.sub.size() && k < parts.size(); ++k)
        r.sub[k] = parts[k];
    // Only empty IDs are filled here; other text that is no number stays until Text() writes it as
    // 0.
    for (int n : kIdSubFields)
        if (r.at(n).empty())
            r.at(n) = "0";
    return r;
}

std::string TClientRecord::Text() const
{
    // Normalises a copy, so the record itself keeps what was typed. The array has a fixed size, so
    // the result has ten backslashes even when the texts are empty.
    TClientRecord r = *this;
    for (int n : kIdSubFields)
        r.at(n) = intText(at(n));
    std::string out;
    for (size_t k = 0; k < r.sub.size(); ++k) {
        if (k)
            out += '\\';
        out += r.sub[k];
    }
    return out;
}

int TMenuItem::FieldInt(int n) const
{
    // For n below 20 the difference wraps to a huge value, so one comparison rejects both sides.
    // Field() throws in these cases instead.
    const size_t k = size_t(n - kFirstKindField);
    return k < kindFields.size() ? toInt(kindFields[k]) : 0;
}

TMenuItem ReadMenuItem(const std::string& text)
{
    TokenDelimiterScope scope('|');
    TQz2Line l(text);
    TMenuItem m;
    m.type = l.GetIntDef(1, kItemLine);
    m.id = l.GetIntDef(2, 0);
    m.parent = l.GetIntDef(3, 0);
    m.kind = l.GetIntDef(4, 0);
    m.caption = l.GetStr(5);
    m.lineTextMode = l.GetIntDef(6, 0);
    m.lineIconMode = l.GetIntDef(7, 0);
    if (m.kind == kPage) {
        m.titleTextMode = l.GetIntDef(8, 0);
        m.titleIconMode = l.GetIntDef(9, 0);
    }
    m.textSourceKind = l.GetIntDef(10, 0);
    m.textSource = l.GetIntDef(11, 0);
    m.iconSourceKind = l.GetIntDef(12, 0);
    m.iconSource = l.GetIntDef(13, 0);
    // A missing mask reads as 0, although a fresh TMenuItem starts with 1.
    m.mask = l.GetIntDef(14, 0);
    for (int s = 1; s <= kClientSlots; ++s)
        m.clients[size_t(s - 1)] = TClientRecord::Parse(l.GetStr(14 + s));

    const int count = KindFieldCount(m.kind);
    // Must come before the first use of Field(), which throws beyond this size. Code that changes
    // the kind later has to resize the vector as well.
    m.kindFields.assign(size_t(count), std::string());
    for (int k = 0; k < count; ++k)
        m.kindFields[size_t(k)] = l.GetStr(kFirstKindField + k);
    auto zero = [&](int n) {
        if (m.Field(n).empty())
            m.Field(n) = "0";
    };
    switch (m.kind) {
    case kHoliday:
        // A missing month reads as 0 and passes, so its field stays empty here and becomes "0" in
        // BuildMenuItemLine.
        if (const int month = l.GetIntDef(20, 0); month < 0 || month > 11)
            m.SetField(20, 0);
        break;
    case kCamera:
        zero(20);
        for (int s = 1; s <= kClientSlots; ++s)
            for (int o = 0; o <= 6; ++o)
                zero(TMenuItem::CameraField(s, o));
        break;
    case kGraph:
        for (int n = 20; n <= 84; ++n)
            if (graphIntField(n))
                zero(n);
        for (int s = 1; s <= kClientSlots; ++s)
            if (l.Count() < TMenuItem::GraphPointsField(s)) {
                m.Field(TMenuItem::GraphGridField(s)) = "0";
                m.Field(TMenuItem::GraphStepField(s)) = "1";
                m.Field(TMenuItem::GraphPointsField(s)) = "1";
            }
        // The three fields count as one group: if the last is missing, all are reset.
        if (l.Count() < 84) {
            m.Field(82) = "0";
            m.Field(83) = "0";
            m.Field(84) = "0";
        }
        break;
    default:
        break;
    }
    return m;
}

std::string BuildMenuItemLine(const TMenuItem& m)
{
    std::vector<std::string> f;
    f.reserve(size_t(19 + KindFieldCount(m.kind)));
    for (int v : {m.type, m.id, m.parent, m.kind})
        f.push_back(std::to_string(v));
    f.push_back(TQz2Line::EscapeField(m.caption));
    // Title modes left over from a time as a page are not stored for another kind.
    for (int v : {m.lineTextMode, m.lineIconMode, m.kind == kPage ? m.titleTextMode : 0,
                  m.kind == kPage ? m.titleIconMode : 0, m.textSourceKind, m.textSource, m.iconSourceKind,
                  m.iconSource, m.mask})
        f.push_back(std::to_string(v));
    for (const TClientRecord& r : m.clients) {
        // A backslash inside a text would shift the sub-fields behind it, and EscapeField does not
        // replace it; hence this own pass, on a copy.
        TClientRecord clean = r;
        for (std::string& s : clean.sub)
            for (char& c : s)
                if (c == '|' || c == '"' || c == '\\')
                    c = '?';
        f.push_back(clean.Text());
    }
    const int count = KindFieldCount(m.kind);
    // Fields missing from kindFields come out empty instead of throwing, so the line has the field
    // count of its kind even when the vector is too short.
    auto field = [&](int n) -> std::string {
        const size_t k = size_t(n - kFirstKindField);
        return k < m.kindFields.size() ? m.kindFields[k] : std::string();
    };
    for (int k = 0; k < count; ++k) {
        const int n = kFirstKindField + k;
        std::string v = field(n);
        switch (m.kind) {
        // These kinds store nothing in field 20, but the empty field is still written.
        case kPage: case kCommands: case kBuddy: case kDate: v.clear(); break;
        case kValue: if (n == 20) v = intText(v); break;
        case kCamera:
            // Remainder 1 is offset 1 of a camera block, the spare field: 22, 29, 36, 43 and 50.
            if (n == 20 || (n - 21) % 7 != 1)
                v = intText(v);
            else
                v = ".";
            break;
        case kGraph: if (graphIntField(n)) v = intText(v); break;
        default: v = intText(v); break;
        }
        f.push_back(TQz2Line::EscapeField(v));
    }
    return JoinFields(f);
}

std::string NewClientRecord(TQz2Project& p, int slot, int kind)
{
    // Each call uses up a new project ID, so call it once per slot.
    const int entry = p.NewID();
    const int lineIcon = p.GetImageEntry17302(slot, kind);
    const int titleIcon = p.GetImageEntry17303(slot, kind);
    // Eleven sub-fields: entry 7 with icons 3 and 4 gives 7\?\\0\3\0\?\\0\4\0, the icons in
    // sub-fields 5 and 10.
    return std::to_string(entry) + "\\?\\\\0\\" + std::to_string(lineIcon) + "\\0\\?\\\\0\\" +
           std::to_string(titleIcon) + "\\0";
}

std::string NewMenuItemLine(TQz2Project& p, int kind, int parentId, int mask, int& newId)
{
    // The item takes one ID and each existing client one more: three for a project with two
    // clients.
    newId = p.NewID();
    std::string line = std::to_string(kItemLine) + "|" + std::to_string(newId) + "|" + std::to_string(parentId) +
                       "|" + std::to_string(kind) + "|?|0|0|0|0|0|0|0|0|" + std::to_string(mask);
    const int clients = std::min(p.ClientCount(), kClientSlots);
    // Slots without a client get the empty record, so that fields 15 to 19 exist and the kind's
    // fields begin at 20.
    for (int s = 0; s < kClientSlots; ++s)
        line += "|" + (s < clients ? NewClientRecord(p, s, kind) : std::string(kEmptyRecord));
    if (kind == kCamera) {
        line += "|0";
        for (int s = 0; s < kClientSlots; ++s) {
            if (s < clients) {
                const std::string icon = std::to_string(p.GetImageEntry17304(s));
                // Both branches add seven fields per slot; with field 20 that makes the 36 of the
                // table.
                line += "|0|10";
                for (int k = 0; k < 5; ++k)
                    line += "|" + icon;
            } else {
                line += "|0|0|0|0|0|0|0";
            }
        }
    }
    return line;
}

bool DiffersPerClient(const TMenuItem& item, int subField, int clientCount)
{
    // Texts are compared, so "0" and an empty sub-field differ. With one client the loop does not
    // run.
    for (int s = 1; s < std::min(clientCount, kClientSlots); ++s)
        if (item.clients[size_t(s)].at(subField) != item.clients[0].at(subField))
            return true;
    return false;
}

bool FieldDiffersPerClient(const TMenuItem& item, int (*field)(int slot), int clientCount)
{
    // Slots count from 1 here, as the field functions such as GraphGridField expect. The item must
    // be of the matching kind, or Field() throws.
    for (int s = 2; s <= std::min(clientCount, kClientSlots); ++s)
        if (item.Field(field(s)) != item.Field(field(1)))
            return true;
    return false;
}

int TItemIndex::Find(int id) const
{
    // When an ID occurs twice, the first entry is found.
    for (size_t k = 0; k < entries.size(); ++k)
        if (entries[k].id == id)
            return int(k);
    return -1;
}

TItemIndex BuildItemIndex(const TQz2Project& p, int lineType)
{
    TItemIndex x;
    TokenDelimiterScope scope('|');
    for (int i = 1; i < p.LineCount(); ++i) {
        // The type comes from the ID index, so lines of other types are not split.
        if (p.IDIndex.GetType(i) != lineType)
            continue;
        TQz2Line l(p.GetLine(i));
        // A missing kind becomes -1, because 0 would make the entry a page.
        x.entries.push_back({i, l.GetIntDef(2, 0), l.GetIntDef(3, 0), l.GetIntDef(4, -1)});
    }
    // Filled before the parents are resolved, so a child may stand before its page. Of pages with
    // the same ID the first gets the children; ID 0 is left out because parent 0 means the top
    // level.
    std::unordered_map<int, int> pageById;
    for (size_t k = 0; k < x.entries.size(); ++k)
        if (x.entries[k].kind == kPage && x.entries[k].id > 0)
            pageById.emplace(x.entries[k].id, int(k));
    x.children.assign(x.entries.size(), {});
    for (size_t k = 0; k < x.entries.size(); ++k) {
        const int parent = x.entries[k].parent;
        if (parent == 0) {
            // An item that names itself or a non-page as parent becomes an orphan. Longer cycles,
            // such as two pages naming each other, stay linked as children.
            x.top.push_back(int(k));
        } else if (auto it = pageById.find(parent); it != pageById.end() && it->second != int(k)) {
            x.children[size_t(it->second)].push_back(int(k));
        } else {
            x.orphans.push_back(int(k));
        }
    }
    return x;
}

namespace {

// Depth first from the starts, in order; each entry once.
void walk(const TItemIndex& x, const std::vector<int>& starts, std::vector<char>& seen, std::vector<int>& order)
{
    // Pushed in reverse, so that the first is popped first: with top entries 0 and 3, and 1 and 2
    // below 0, the order is 0, 1, 2, 3. The explicit stack keeps deep nesting off the call stack.
    std::vector<int> stack(starts.rbegin(), starts.rend());
    while (!stack.empty()) {
        const int k = stack.back();
        stack.pop_back();
        // Ends the walk on a parent cycle, which would otherwise run forever.
        if (seen[size_t(k)])
            continue;
        seen[size_t(k)] = 1;
        order.push_back(k);
        const std::vector<int>& c = x.children[size_t(k)];
        for (auto it = c.rbegin(); it != c.rend(); ++it)
            stack.push_back(*it);
    }
}

} // namespace

std::vector<int> TreeOrder(const TItemIndex& x, std::vector<int>* unreached)
{
    std::vector<int> order;
    order.reserve(x.entries.size());
    std::vector<char> seen(x.entries.size(), 0);
    walk(x, x.top, seen, order);
    // Orphans and their branches land here too, since the walk starts from the top entries only.
    // The list is appended to, not emptied first.
    if (unreached)
        for (size_t k = 0; k < x.entries.size(); ++k)
            if (!seen[k])
                unreached->push_back(int(k));
    return order;
}

std::vector<int> BranchOrder(const TItemIndex& x, int start)
{
    std::vector<int> order;
    // The -1 of Find can be passed on directly and gives an empty branch.
    if (start < 0 || size_t(start) >= x.entries.size())
        return order;
    std::vector<char> seen(x.entries.size(), 0);
    walk(x, {start}, seen, order);
    return order;
}

} // namespace qz::menu
