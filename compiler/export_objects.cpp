// Communication objects, watches and central links, their cycle test, and
// the system status objects.
#include "compiler/errorcodes.h"
#include "compiler/qz2export.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <unordered_map>

namespace qz {

// Writes one record per gathered object and collects its watch and central records in a separate
// list, which is appended as a section of its own after all objects. On the way each object's
// links are filled with its written central links; TestCentralCycles works on these, so it can run
// only after the loop.
void TQz2Export::WriteObjects()
{
    AddSectionTitle("Neu: Kommunikationsobjekte mit REKUSION");
    const TQz2App& app = App();
    const TRefSource refs = Refs();
    std::vector<std::string> watches;
    bool anyLink = false;

    // Lookups built once: first gathered object per ID, IDs per address
    // value, watches and centrals per owner in list order.
    std::unordered_map<int, int> byId;
    std::unordered_map<int64_t, std::pair<int, bool>> byAddress; // address key -> (first ID, more than one ID)
    for (size_t k = 0; k < cobjs_.size(); ++k) {
        // emplace keeps the first entry, so with duplicate IDs every lookup leads to the first
        // object in gathering order.
        byId.emplace(cobjs_[k].id, int(k));
        // A negative key marks an object without a usable group address; such objects never take
        // part in the test for shared addresses.
        if (cobjs_[k].addressKey >= 0) {
            auto [it, fresh] = byAddress.emplace(cobjs_[k].addressKey, std::make_pair(cobjs_[k].id, false));
            // Only a different ID makes an address shared. For IDs 7, 7 and 9 on one address, the
            // second 7 changes nothing and the 9 sets the mark.
            if (!fresh && it->second.first != cobjs_[k].id)
                it->second.second = true;
        }
    }
    std::unordered_map<int, std::vector<int>> zentralByOwner;
    for (size_t z = 0; z < zentrals_.size(); ++z)
        zentralByOwner[zentrals_[z].owner].push_back(int(z));

    const std::string remText = app.GetText("msg", "eib_cobj_rem");
    for (TCObjItem& c : cobjs_) {
        TQz2Line l(project_.GetLine(c.index));
        const bool bus = c.type == 11002;
        const int id = c.id;
        TQz2Stamm r(c.type, 4000);
        r.AddInt(ParseInt(numbers_[size_t(c.index)]).value_or(0));
        r.AddInt(bus ? 1 : 2);
        r.AddInt(app.GetDataTypeFlag(c.format));
        r.AddGroupAddress(id, 1, l.Ref(15), bus);
        // Looked up only if the address is filled in and the record has no error yet. The mark
        // belongs to the address, so each object on it reports error 126, not just the later ones.
        if (!l.Ref(15).empty() && r.ErrorCount() == 0 && c.addressKey >= 0) {
            auto it = byAddress.find(c.addressKey);
            if (it != byAddress.end() && it->second.second)
                r.AddError(id, 126);
        }
        // Format 10 is text: its start value is quoted and passes neither the number check here
        // nor the range check below.
        if (c.format == 10)
            r.AddQuoted(l.Ref(5));
        else
            r.AddNumber(id, 2, l.Ref(5), true);
        r.AddNumberInRange(id, 3, l.Ref(6), app.GetDataTypeMin(2, c.format), app.GetDataTypeMax(2, c.format));
        r.AddNumberInRange(id, 4, l.Ref(7), app.GetDataTypeMin(2, c.format), app.GetDataTypeMax(2, c.format));
        // The value is read as a number only after all checks so far have passed, so a field
        // already reported as no number is not reported again as out of range. The limits come
        // from set 1 of the data type, those for fields 6 and 7 from set 2.
        if (r.ErrorCount() == 0 && c.format != 10) {
            const double v = l.GetFloat(5);
            if (v < app.GetDataTypeMin(1, c.format) || v > app.GetDataTypeMax(1, c.format))
                r.AddError(id, 70);
        }
        r.AddNumber(id, 5, l.Ref(8), true);
        r.AddNumberList(id, 6, l.Ref(9));
        // Fields 16 to 19 matter only for bus objects. The others write four zeros, so that the
        // values after them keep their positions.
        if (bus) {
            r.AddInt(withScan_ ? l.GetIntDef(16, 0) : 0);
            r.AddInt(l.GetIntDef(17, 0));
            r.AddInt(l.GetIntDef(18, 0));
            r.AddInt(l.GetIntDef(19, 0));
        } else {
            for (int k = 0; k < 4; ++k)
                r.AddInt(0);
        }
        r.AddQuoted("");
        r.AddQuoted("");
        r.AddQuoted(project_.ObjectCaptionsFlag ? l.GetPathName(3) : std::string());
        r.AddQuoted("");
        r.AddInt(0);
        if (l.GetIntDef(20, 0) == 1) {
            r.AddInt(l.GetIntDef(21, 0));
            // Tests the stored field 16, not the value written above, so the conflict with field
            // 20 is reported even when withScan_ is off.
            if (bus && l.GetIntDef(16, 0) != 0)
                r.AddError(id, 315);
            if (bus)
                notices_.push_back({remText, id, -1, 11002});
            if (c.format == 11 || c.format == 12 || c.format == 13)
                r.AddError(id, 316);
        } else {
            r.AddInt(0);
        }
        // The result is not used: the watches and centrals of an object are checked even if its
        // own record has errors.
        Write(r);

        auto owned = zentralByOwner.find(id);
        if (owned == zentralByOwner.end())
            continue;
        const int ownerNumber = ParseInt(numbers_[size_t(c.index)]).value_or(0);
        for (int z : owned->second) {
            const TZentralItem& w = zentrals_[size_t(z)];
            auto target = byId.find(w.linked);
            // A watch accepts a target of any format; a central link also requires the target to
            // have the format of its owner. Both write the target's address, taken from the first
            // object with that ID.
            if (w.type == 11003) {
                TQz2Stamm rec(11002, 4001);
                rec.AddInt(ownerNumber);
                if (target == byId.end())
                    rec.AddError(id, 7);
                else
                    rec.AddQuoted(cobjs_[size_t(target->second)].address);
                rec.AddInt(4);
                Write(rec, &watches);
            } else {
                TQz2Stamm rec(11002, 4002);
                rec.AddInt(ownerNumber);
                if (target == byId.end())
                    rec.AddError(id, 8);
                else if (cobjs_[size_t(target->second)].format != c.format)
                    rec.AddError(id, 123);
                else
                    rec.AddQuoted(cobjs_[size_t(target->second)].address);
                // Only a central link whose record was written becomes an edge for the cycle test.
                // The edge holds the target's position in cobjs_, not its ID, so cobjs_ must not
                // be reordered before the test.
                if (Write(rec, &watches)) {
                    c.links.push_back(target->second);
                    anyLink = true;
                }
            }
        }
        // Taken: a later object with the same ID gets none of them.
        zentralByOwner.erase(owned);
    }
    (void)refs;
    // Appended after the loop, so these records stand behind all object records; without any, the
    // title is left out too.
    if (!watches.empty()) {
        AddSectionTitle("Zentral/Watch 2");
        output_.insert(output_.end(), watches.begin(), watches.end());
    }
    if (anyLink)
        TestCentralCycles();
}

// A link R->B is reported when a cycle can be reached from B (which is what
// a path search from B finds, R on the path included). Tarjan's components
// give the objects on cycles; "reaches a cycle" is then memoised over the
// component graph, so the test is linear in objects and links.
void TQz2Export::TestCentralCycles()
{
    const int n = int(cobjs_.size());
    // All of these are indexed by position in cobjs_. An order of -1 means not yet visited;
    // otherwise it is the visiting number. low is the smallest such number known to be reachable
    // within the open part of the search.
    std::vector<int> order(size_t(n), -1), low(size_t(n), 0), comp(size_t(n), -1);
    std::vector<char> onStack(size_t(n), 0);
    std::vector<int> stack, compSize;
    int counter = 0;
    // One level of the depth-first search: the object and the next of its links to follow. Keeping
    // the levels in a vector instead of recursing means that a long chain of links cannot exhaust
    // the call stack.
    struct Frame {
        int v;
        size_t next;
    };
    for (int s = 0; s < n; ++s) {
        if (order[size_t(s)] >= 0)
            continue;
        std::vector<Frame> frames{{s, 0}};
        order[size_t(s)] = low[size_t(s)] = counter++;
        stack.push_back(s);
        onStack[size_t(s)] = 1;
        while (!frames.empty()) {
            Frame& f = frames.back();
            const auto& links = cobjs_[size_t(f.v)].links;
            if (f.next < links.size()) {
                // next is advanced before the push_back below, which can move the frames and leave
                // f dangling. After that push f must not be touched; the continue takes a new
                // reference.
                int w = links[f.next++];
                if (order[size_t(w)] < 0) {
                    order[size_t(w)] = low[size_t(w)] = counter++;
                    stack.push_back(w);
                    onStack[size_t(w)] = 1;
                    frames.push_back({w, 0});
                } else if (onStack[size_t(w)]) {
                    // Only objects still on the stack count. One that has left it belongs to a
                    // finished component, and its number would wrongly merge two components.
                    low[size_t(f.v)] = std::min(low[size_t(f.v)], order[size_t(w)]);
                }
                continue;
            }
            const int v = f.v;
            frames.pop_back();
            // The frame is popped first, so back() is now the object the search came from, and it
            // takes over the lowest number found below it.
            if (!frames.empty())
                low[size_t(frames.back().v)] = std::min(low[size_t(frames.back().v)], low[size_t(v)]);
            // Nothing reachable from v leads back before it, so v and everything above it on the
            // stack form one component.
            if (low[size_t(v)] == order[size_t(v)]) {
                const int id = int(compSize.size());
                int size = 0;
                int w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[size_t(w)] = 0;
                    comp[size_t(w)] = id;
                    ++size;
                } while (w != v);
                compSize.push_back(size);
            }
        }
    }
    // Components come out in reverse topological order: every component a
    // link leads to is finished before the one it starts from.
    const int cc = int(compSize.size());
    std::vector<char> reaches(size_t(cc), 0);
    std::vector<std::vector<int>> members;
    members.resize(size_t(cc));
    for (int v = 0; v < n; ++v)
        members[size_t(comp[size_t(v)])].push_back(v);
    for (int k = 0; k < cc; ++k) {
        // Two or more objects in a component always lie on a cycle. A single object does so only
        // if it links to itself, which the component size does not show, hence the separate test
        // for w == v.
        bool r = compSize[size_t(k)] > 1;
        for (int v : members[size_t(k)])
            for (int w : cobjs_[size_t(v)].links) {
                if (w == v)
                    r = true;
                else if (comp[size_t(w)] != k && reaches[size_t(comp[size_t(w)])])
                    r = true;
            }
        reaches[size_t(k)] = r;
    }
    // Example with links 0->1, 1->2 and 2->1: objects 1 and 2 form component 0 with size 2, object
    // 0 becomes component 1 and reaches it. All three links are reported, the one from 0 too,
    // although 0 lies on no cycle. An object gets one error for each such link.
    for (const TCObjItem& root : cobjs_)
        for (int b : root.links)
            if (reaches[size_t(comp[size_t(b)])])
                AddError(root.id, 11002, 305);
}

void TQz2Export::WriteSysObj()
{
    ShowProgress("check_settings");
    AddSectionTitle("System-Variablen");
    const int index = remembered(10002);
    if (index < 0) {
        // No box during the run: the missing line is an error line.
        AddError(0, 99001, kErrNoStatusLine);
        return;
    }
    // A remembered line of another type ends the section quietly, with only its title written;
    // just a missing line is an error.
    if (project_.IDIndex.GetType(index) != 10002)
        return;
    // Position in this table is position in the record, the value is the number of the reference
    // in the line: the sixth value written is reference 7, the seventh reference 6. Each number
    // from 1 to 27 occurs exactly once, and a change must keep it so.
    static constexpr int kOrder[27] = {1,  2,  3,  4,  5,  7,  6,  9,  8,  11, 10, 13, 12, 15,
                                       14, 17, 16, 19, 23, 25, 27, 18, 22, 24, 26, 21, 20};
    TQz2Stamm r(99001, 4005);
    const TRefSource refs = Refs();
    for (int n : kOrder)
        r.AddRefOrZero(refs, 10002, index, n);
    Write(r);
}

} // namespace qz
