// Menu records: the pages (8014) for every transferred client, then per
// parent item and client its children (8017) with their function, graph and
// command records.
#include "compiler/qz2export.h"

#include "compiler/errorcodes.h"
#include "compiler/qz2stamm.h"
#include "core/line/qz2line.h"
#include "core/menu/menuline.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <climits>
#include <unordered_map>

namespace qz {

namespace {

// The icon source as the client codes it: an extended timer is 5.
int iconSourceCode(int mode) { return mode == 3 ? 5 : mode + 1; }

// The function codes of the page kinds; kind 1 writes none.
constexpr int kFunctionCodes[menu::kKindCount] = {1, 0, 8, 9, 11, 10, 15, 12, 7, 16, 17, 14, 18};

} // namespace

// Loads the 12001 lines into menuItems_, sorts out items caught in a parent cycle and groups the
// rest by parent in menuChildren_. Then it writes the pages for the clients, and after them lets
// WriteMenuItems write the children of each remaining item. Both members hold data just for the
// length of this call, and WriteMenuItems depends on them. Pages and children are tied together by
// GetClientExportNumber, which gives the same client and line the same number in both places.
void TQz2Export::WriteMenus()
{
    ShowProgress("check_menue");
    AddSectionTitle("Menue");
    menuItems_.clear();
    menuChildren_.clear();
    for (int i : listOf(12001)) {
        if (project_.IDIndex.GetType(i) != menu::kItemLine)
            continue;
        TQz2Line l(project_.GetLine(i));
        // A line with fewer than four fields gets kind -1, which later yields a menu entry without
        // a function record.
        menuItems_.push_back({i, l.GetIntDef(2, 0), l.GetIntDef(3, 0), l.Count() >= 4 ? l.GetIntDef(4, 0) : -1});
    }
    // Items that no top-level page reaches through their parents stand on a
    // cycle (or below one): reported, and not written, so that no client
    // gets a menu that loops.
    {
        std::unordered_map<int, size_t> byId;
        for (size_t k = 0; k < menuItems_.size(); ++k)
            byId.emplace(menuItems_[k].id, k);
        std::vector<char> state(menuItems_.size(), 0); // 0 unknown, 1 visiting, 2 reaches the top, 3 cycle
        // Follows the parents upward until the outcome is known, then gives it to the whole path.
        // If A and B are each other's parent and C hangs below A, the walk from A meets A again
        // and marks A and B with 3; the walk from C stops at A and takes over the 3.
        for (size_t k = 0; k < menuItems_.size(); ++k) {
            std::vector<size_t> path;
            size_t at = k;
            char result = 2;
            while (true) {
                if (state[at] == 2 || state[at] == 3) {
                    result = state[at];
                    break;
                }
                // Finished walks leave no 1 behind, so a 1 belongs to the current walk and closes
                // a cycle.
                if (state[at] == 1) {
                    result = 3;
                    break;
                }
                state[at] = 1;
                path.push_back(at);
                const int parent = menuItems_[at].parent;
                auto it = parent == 0 ? byId.end() : byId.find(parent);
                if (it == byId.end()) {
                    // An item whose parent is missing is not reported as a cycle. It gets no entry
                    // in a menu either, since no item asks for its children.
                    result = 2; // the top level, or a parent that is missing
                    break;
                }
                at = it->second;
            }
            for (size_t p : path)
                state[p] = result;
        }
        for (size_t k = 0; k < menuItems_.size(); ++k)
            if (state[k] == 3) {
                AddError(menuItems_[k].id, 12001, kErrMenuCycle);
                menuItems_[k].cycle = true;
            }
    }
    // Stores positions in menuItems_, so that list must not change until the children are written.
    // Top-level items have no parent to be listed under.
    for (size_t k = 0; k < menuItems_.size(); ++k)
        if (!menuItems_[k].cycle && menuItems_[k].parent != 0)
            menuChildren_[menuItems_[k].parent].push_back(int(k));

    const TRefSource refs = Refs();
    // Holds positions in ClientLines, gaps included, because the position selects the client's
    // fields in a menu line.
    std::vector<int> clients;
    for (size_t j = 0; j < project_.ClientLines.size(); ++j) {
        TQz2Line c(project_.ClientLines[j]);
        if (c.IsType(10005) && c.GetIntDef(6, 0) == 1)
            clients.push_back(int(j));
    }
    // Pages.
    for (const TMenuEntry& e : menuItems_) {
        if (e.kind != menu::kPage || e.cycle)
            continue;
        TQz2Line l(project_.GetLine(e.line));
        for (int j : clients) {
            // Field 15 + j holds the texts of client j, split at backslashes. There is room for j
            // from 0 to 4, as field 20 is read for another purpose.
            const TQz2Line part(l.GetStr(15 + j), '\\');
            TQz2Stamm r(12001, 8014, -1);
            r.AddInt(GetClientExportNumber(j, e.line));
            r.AddQuoted(part.GetStr(7)); // the title as is, like the query pages'
            // Both branches make four calls, so the fields after the icon keep their places; the
            // text source below does the same.
            if (l.GetIntDef(9, 0) == 1) {
                // Reference slots are spaced six per client: the page icon of client 0 is slot 8,
                // of client 1 slot 14. Slot 2 is shared by all clients.
                r.AddRef(refs, e.id, e.line, 8 + 6 * j, 51);
                r.AddInt(iconSourceCode(l.GetIntDef(12, 0)));
                r.AddRef(refs, e.id, e.line, 2, 48);
                r.AddQuoted("");
                if (l.GetIntDef(12, 0) == 0)
                    r.CheckElementSourceRef(project_, e.line, 2, 12001, e.id, e.id, j);
            } else {
                r.AddInt(0); r.AddInt(0); r.AddInt(0);
                r.AddIconKey(project_, e.id, part.GetIntDef(10, 0), 50);
            }
            if (l.GetIntDef(8, 0) == 1) {
                WriteTextSource(r, e.id, l, 49, 52, j, 6 + 6 * j, 10, e.line);
            } else {
                r.AddInt(0); r.AddInt(0); r.AddInt(0);
                r.AddQuotedText(part.GetStr(8));
            }
            Write(r);
        }
    }
    // Children per parent and client.
    for (const TMenuEntry& e : menuItems_) {
        if (e.cycle)
            continue;
        for (int j : clients)
            WriteMenuItems(j, e.line, GetClientExportNumber(j, e.line), e.id);
    }
    menuItems_.clear();
    menuChildren_.clear();
}

// Writes the children of one parent for one client, so an item is written again, under a new
// number, for the next client.
void TQz2Export::WriteMenuItems(int j, int parentLine, int parentNumber, int parentId)
{
    (void)parentLine;
    auto children = menuChildren_.find(parentId);
    if (children == menuChildren_.end())
        return;
    const TRefSource refs = Refs();
    for (int k : children->second) {
        const TMenuEntry& e = menuItems_[size_t(k)];
        const int i = e.line, id = e.id;
        TQz2Line l(project_.GetLine(i));
        const TQz2Line part(l.GetStr(15 + j), '\\');
        // This number ties the entry (8017) to its function record and commands, so all of them
        // must use the same value.
        const int item = NextSerial(1);
        TQz2Stamm r(12001, 8017, -1);
        r.AddInt(parentNumber);
        r.AddInt(item);
        r.AddQuotedText(part.GetStr(2));
        if (l.GetIntDef(7, 0) == 1) {
            r.AddRef(refs, id, i, 5 + 6 * j, 51);
            r.AddInt(iconSourceCode(l.GetIntDef(12, 0)));
            r.AddRef(refs, id, i, 2, 48);
            r.AddQuoted("");
            if (l.GetIntDef(12, 0) == 0)
                r.CheckElementSourceRef(project_, i, 2, 12001, id, id, j);
        } else {
            r.AddInt(0); r.AddInt(0); r.AddInt(0);
            r.AddIconKey(project_, id, part.GetIntDef(5, 0), 50);
        }
        if (l.GetIntDef(6, 0) == 1) {
            WriteTextSource(r, id, l, 49, 52, j, 3 + 6 * j, 10, i);
        } else {
            r.AddInt(0); r.AddInt(0); r.AddInt(0);
            r.AddQuotedText(part.GetStr(3));
        }
        // With user groups switched off, 1 is written and field 14 is ignored.
        r.AddInt(project_.UserGroupsFlag ? (long long)l.GetIntDef(14, 0) : 1LL);
        Write(r);

        const int kind = e.kind;
        // The range test protects the lookup in kFunctionCodes, which has kKindCount entries; kind
        // -1 stops here.
        if (kind >= 0 && kind < menu::kKindCount && kind != menu::kCommands) {
            TQz2Stamm f(12001, 8022, -1);
            f.AddInt(item);
            auto titles = [&] {
                f.AddQuotedText(part.GetStr(7));
                f.AddQuotedText(part.GetStr(8));
                f.AddIconKey(project_, id, part.GetIntDef(10, 0), 50);
            };
            // Slot 33 follows the client slots: the last one for j = 4 is 8 + 6 * 4 = 32.
            auto target = [&](int code) { f.AddRef(refs, id, i, 33, code); };
            const int code = kFunctionCodes[kind];
            int graph = 0;
            if (kind == menu::kGraph) {
                // The graph's records are written before the function record f, which names this
                // number further down.
                graph = NextSerial(6);
                TQz2Stamm g(12001, 8025, -1);
                g.AddInt(graph);
                g.AddInt((long long)l.GetIntDef(21, 0) + 1);
                g.AddInt((long long)l.GetIntDef(22, 0) + 1);
                g.AddIntInRange(id, 160, l.Ref(23), 1, INT_MAX);
                g.AddRef(refs, id, i, 33, 161);
                std::array<bool, 4> used{};
                for (int n = 1; n <= 4; ++n) {
                    // The four curves use field pairs 24/25 to 30/31, with the archive item in the
                    // second field. An item below 1 means unused and writes two zeros.
                    const int archiveItem = l.GetIntDef(23 + 2 * n, 0);
                    used[size_t(n - 1)] = archiveItem >= 1;
                    g.AddInt(archiveItem);
                    g.AddInt(archiveItem >= 1 ? (long long)l.GetIntDef(22 + 2 * n, 0) + 1 : 0LL);
                }
                if (l.GetIntDef(82, 0) == 1) {
                    g.AddNumber(id, 318, l.Ref(83), true);
                    g.AddNumber(id, 318, l.Ref(84), true);
                } else {
                    g.AddInt(0);
                    g.AddInt(0);
                }
                Write(g);
                TQz2Stamm c(12001, 8027, -1);
                c.AddInt(graph);
                c.AddInt(j + 1);
                // Seven text fields per client: client 0 has 32 to 34 here and 35 to 38 for the
                // curves, client 1 starts at 39.
                for (int n = 0; n < 3; ++n)
                    c.AddQuotedText(l.Ref(32 + 7 * j + n));
                // An unused curve writes an empty text, so the record keeps its length and
                // leftover names do not get out.
                for (int n = 1; n <= 4; ++n)
                    c.AddQuotedText(used[size_t(n - 1)] ? l.Ref(34 + 7 * j + n) : std::string());
                // A line too short for this client's three fields gets fixed defaults. Client 2
                // needs 69 + 3 * 2 = 75 fields.
                if (l.Count() < 69 + 3 * j) {
                    c.AddInt(0); c.AddInt(0); c.AddInt(1);
                } else {
                    const bool grid = l.GetIntDef(67 + 3 * j, 0) == 1;
                    c.AddInt(l.GetIntDef(67 + 3 * j, 0));
                    // The value is range-tested only while the grid is on; otherwise whatever
                    // stands there is ignored.
                    if (grid)
                        c.AddIntInRange(id, 160, l.Ref(68 + 3 * j), 1, INT_MAX);
                    else
                        c.AddInt(0);
                    c.AddInt(l.GetIntDef(69 + 3 * j, 0));
                }
                Write(c);
            }
            f.AddInt(code);
            switch (kind) {
            case menu::kPage: f.AddInt(GetClientExportNumber(j, i)); break;
            case menu::kTimer: case menu::kTimerEx: target(53); titles(); break;
            case menu::kValue:
                target(54);
                titles();
                f.AddNumber(id, 55, l.Ref(21), true);
                f.AddNumber(id, 56, l.Ref(22), true);
                f.AddQuotedText(l.Ref(23));
                f.AddNumber(id, 57, l.Ref(24), true);
                break;
            case menu::kHoliday: f.AddInt((long long)l.GetIntDef(20, 0) + 1); titles(); break;
            case menu::kVacation: target(58); titles(); break;
            case menu::kBuddy: case menu::kDate: titles(); break;
            case menu::kCamera:
                target(59);
                titles();
                // Seven fields per client again: client 0 reads field 21 and the icon keys in 23
                // to 27, client 1 field 28 and 30 to 34.
                f.AddInt(l.GetIntDef(21 + 7 * j, 0));
                for (int n = 23; n <= 27; ++n)
                    f.AddIconKey(project_, id, l.GetIntDef(n + 7 * j, 0), 61);
                break;
            case menu::kGraph: f.AddInt(graph); titles(); break;
            case menu::kCamArchive: target(64); titles(); break;
            case menu::kMsgArchive: target(165); titles(); break;
            // Kinds without a case write just the item number and the function code.
            default: break;
            }
            Write(f);
            // A camera has command lines of its own type, written in addition to the general ones
            // below.
            if (kind == menu::kCamera)
                WriteCommands(12001, menu::kCameraCommandLine, 8020, item, id, id, 0);
        }
        // Items of kind kCommands write their commands regardless of the project's flag; the
        // others need it set.
        if (kind == menu::kCommands || project_.CommandsFlag)
            WriteCommands(12001, menu::kCommandLine, 8020, item, id, id, 0);
    }
}

} // namespace qz
