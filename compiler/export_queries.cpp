// The query section: the clients' query pages (12201) as page, sub-page and
// item records, with the items' function, graph and command records.
#include "compiler/qz2export.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <climits>
#include <unordered_map>

namespace qz {

namespace {

// Turns the indexed query lines into records, once per exported client. WriteQueries first fills
// queryItems_ and queryChildren_ (parent id to positions in queryItems_) and collects the client
// slots, then WriteQueryTree makes three passes: page records, sub-page links, and items. Item
// records pass through writeQueryFunction, which adds the part that depends on the page kind.
// Pages, links and items are tied together by the numbers from GetClientExportNumber and
// NextSerial. Both indexes are valid only while WriteQueries runs.
constexpr int kQueryLine = 12201;

// Sub-field n (from 1) of the '\'-separated client part of slot j.
struct TClientPart {
    std::vector<std::string> parts;
    const std::string& operator()(size_t n) const
    {
        // The result is returned by reference, so the empty fallback has to outlive the call; a
        // sub-field beyond the stored ones reads as empty.
        static const std::string none;
        return n >= 1 && n <= parts.size() ? parts[n - 1] : none;
    }
    int Int(size_t n) const { return ParseInt((*this)(n)).value_or(0); }
};

TClientPart clientPart(const TQz2Line& l, int j)
{
    // The slot is the client's position in ClientLines, so slot 0 reads field 15 and slot 2 reads
    // field 17.
    return {SplitTokens(l.GetStr(15 + j), '\\')};
}

// Two fields of a page or sub-page record: with the mode field set, the
// dynamic look's export number and an empty text; else "0" and the fixed
// icon's key or the fixed text.
void dynamicOrIcon(TQz2Stamm& r, const TRefSource& refs, const TQz2Line& l, int modeField, int lineIndex, int ref,
                   int dynCode, int iconId, int iconCode)
{
    const int id = l.GetIntDef(2, 0);
    // Both branches add the same two fields, which keeps the later fields of the record in place.
    // Only a stored 1 selects the dynamic look.
    if (l.GetIntDef(modeField, 0) == 1) {
        r.AddRef(refs, id, lineIndex, ref, dynCode);
        r.AddQuoted("");
    } else {
        r.AddInt(0);
        r.AddIconKey(refs.project, id, iconId, iconCode);
    }
}

void dynamicOrText(TQz2Stamm& r, const TRefSource& refs, const TQz2Line& l, int modeField, int lineIndex, int ref,
                   int dynCode, const std::string& text)
{
    if (l.GetIntDef(modeField, 0) == 1) {
        r.AddRef(refs, l.GetIntDef(2, 0), lineIndex, ref, dynCode);
        r.AddQuoted("");
    } else {
        r.AddInt(0);
        r.AddQuotedText(text);
    }
}

// The function code of each page kind 1 to 12 (kind 1 has none).
constexpr int kFunctionCode[13] = {1, 0, 8, 9, 11, 10, 15, 12, 7, 16, 17, 14, 18};

// The function record of an item by its page kind, after the graph records
// of a graph page and before a camera page's button commands.
void writeQueryFunction(TQz2Export& run, const TQz2Line& l, int ci, int j, int item, const TClientPart& part)
{
    const TQz2Project& project_ = run.Project();
    const int kind = l.GetIntDef(4, -1);
    // Also keeps the index into kFunctionCode within its 13 entries; a missing kind reads as -1
    // and ends here.
    if (kind < 2 || kind > 12)
        return;
    const int cid = l.GetIntDef(2, 0);
    const TRefSource refs = run.Refs();
    TQz2Stamm r(kQueryLine, 8022);
    r.AddInt(item);
    // Appends to r at the moment of the call, so each case must call it exactly where the three
    // title fields belong.
    auto titles = [&]() {
        r.AddQuotedText(part(7));
        r.AddQuotedText(part(8));
        r.AddIconKey(project_, cid, part.Int(10), 50);
    };
    auto targetWithTitles = [&](int targetCode) {
        r.AddRef(refs, cid, ci, 34, targetCode);
        titles();
    };
    r.AddInt(kFunctionCode[kind]);
    switch (kind) {
    case 2: case 12: targetWithTitles(53); break;
    case 3:
        targetWithTitles(54);
        r.AddNumber(cid, 55, l.Ref(22), true);
        r.AddNumber(cid, 56, l.Ref(23), true);
        r.AddQuotedText(l.Ref(24));
        r.AddNumber(cid, 57, l.Ref(25), true);
        break;
    case 4:
        // The stored choice counts from 0 and the exported one from 1. Widening before the
        // addition keeps the largest int from overflowing.
        r.AddInt((long long)l.GetIntDef(21, 0) + 1);
        titles();
        break;
    case 5: targetWithTitles(58); break;
    case 6: case 7: titles(); break;
    case 8:
        targetWithTitles(59);
        // Each client owns seven fields from 22 on: slot 0 reads 22 and 24 to 28, slot 1 reads 29
        // and 31 to 35.
        r.AddInt(l.GetIntDef(22 + 7 * j, 0));
        for (int f = 24 + 7 * j; f <= 28 + 7 * j; ++f)
            r.AddIconKey(project_, cid, l.GetIntDef(f, 0), 61);
        break;
    case 9: {
        // This serial links the 8025 record, the 8027 record and the function record. The two
        // graph records are written inside this case, while r waits until after the switch.
        const int graph = run.NextSerial(6);
        TQz2Stamm g(kQueryLine, 8025);
        g.AddInt(graph);
        g.AddInt((long long)l.GetIntDef(22, 0) + 1);
        g.AddInt((long long)l.GetIntDef(23, 0) + 1);
        g.AddIntInRange(cid, 160, l.Ref(24), 1, INT_MAX);
        g.AddRef(refs, cid, ci, 34, 161);
        // Remembers which of the four curves have an archive item, so that the client record below
        // leaves the texts of unused curves empty.
        bool used[4] = {};
        for (int n = 1; n <= 4; ++n) {
            const int archiveItem = l.GetIntDef(24 + 2 * n, 0);
            used[n - 1] = archiveItem >= 1;
            g.AddInt(archiveItem);
            // The partner value is shifted by one so that 0 can mean unused. With 5 in field 26
            // and 2 in field 25 the first curve exports 5 and 3; with 0 in field 26 it exports 0
            // and 0.
            g.AddInt(archiveItem >= 1 ? (long long)l.GetIntDef(23 + 2 * n, 0) + 1 : 0);
        }
        if (l.GetIntDef(83, 0) == 1) {
            g.AddNumber(cid, 318, l.Ref(84), true);
            g.AddNumber(cid, 318, l.Ref(85), true);
        } else {
            g.AddInt(0);
            g.AddInt(0);
        }
        run.Write(g);
        TQz2Stamm c(kQueryLine, 8027);
        c.AddInt(graph);
        c.AddInt(j + 1);
        for (int f = 33 + 7 * j; f <= 35 + 7 * j; ++f)
            c.AddQuotedText(l.Ref(f));
        for (int n = 1; n <= 4; ++n)
            c.AddQuotedText(used[n - 1] ? l.Ref(35 + 7 * j + n) : std::string());
        // Shorter lines lack this client's three grid fields and get fixed defaults. Slot 1 reads
        // fields 71 to 73, so it needs a line of at least 73 fields.
        if (l.Count() < 70 + 3 * j) {
            c.AddInt(0); c.AddInt(0); c.AddInt(1);
        } else {
            const bool grid = l.GetIntDef(68 + 3 * j, 0) == 1;
            c.AddBool(grid);
            // The spacing is range-checked only when the grid is on, so a leftover value cannot
            // raise an error for a grid that is off.
            if (grid)
                c.AddIntInRange(cid, 160, l.Ref(69 + 3 * j), 1, INT_MAX);
            else
                c.AddInt(0);
            c.AddBool(l.GetIntDef(70 + 3 * j, 0) == 1);
        }
        run.Write(c);
        r.AddInt(graph);
        titles();
        break;
    }
    case 10: targetWithTitles(64); break;
    case 11: targetWithTitles(165); break;
    default: break;
    }
    run.Write(r);
    if (kind == 8)
        run.WriteCommands(kQueryLine, 12204, 8020, item, cid, cid, 0);
}

} // namespace

void TQz2Export::WriteQueries()
{
    ShowProgress("check_query");
    AddSectionTitle("Query");
    queryItems_.clear();
    queryChildren_.clear();
    for (int i : listOf(kQueryLine)) {
        // An entry in the list counts only while the index still gives its line the query type.
        if (project_.IDIndex.GetType(i) != kQueryLine)
            continue;
        const TQz2Line l(project_.GetLine(i));
        // The position is taken before the push below, so it equals the index the new entry is
        // about to get. Swapping the two lines would shift each child by one.
        queryChildren_[l.GetIntDef(3, 0)].push_back(int(queryItems_.size()));
        // A line without a kind gets -1 and is therefore treated as an item, not as a page.
        queryItems_.push_back({i, l.GetIntDef(2, 0), l.GetIntDef(4, -1)});
    }
    std::vector<int> clients;
    for (size_t c = 0; c < project_.ClientLines.size(); ++c) {
        const TQz2Line cl(project_.ClientLines[c]);
        // Positions are kept, not renumbered: with only the first and third client enabled the
        // list is 0 and 2, and the third still finds its own fields.
        if (cl.IsType(10005) && cl.GetIntDef(6, 0) == 1)
            clients.push_back(int(c));
    }
    WriteQueryTree(clients);
    queryItems_.clear();
    queryChildren_.clear();
}

void TQz2Export::WriteQueryTree(const std::vector<int>& clients)
{
    const TRefSource refs = Refs();
    for (const TQueryItem& item : queryItems_) {
        if (item.kind != 0)
            continue;
        const TQz2Line l(project_.GetLine(item.index));
        for (int j : clients) {
            const TClientPart part = clientPart(l, j);
            TQz2Stamm r(kQueryLine, 8029);
            r.AddInt(GetClientExportNumber(j, item.index));
            r.AddQuoted(part(7));
            // References are spaced six apart per client: slot 0 uses 9 and 7 here, slot 1 uses 15
            // and 13. The sub-page links use 6 and 4 in the same scheme.
            dynamicOrIcon(r, refs, l, 9, item.index, 9 + 6 * j, 51, part.Int(10), 50);
            dynamicOrText(r, refs, l, 8, item.index, 7 + 6 * j, 49, part(8));
            Write(r);
        }
    }
    // Links are written only after the page records of all clients, and items only after all
    // links. Entries without children return at once.
    for (const TQueryItem& item : queryItems_)
        for (int j : clients)
            WriteQuerySubPages(j, item.index, GetClientExportNumber(j, item.index), item.id);
    for (const TQueryItem& item : queryItems_)
        for (int j : clients)
            WriteQueryItems(j, item.index, GetClientExportNumber(j, item.index), item.id);
}

void TQz2Export::WriteQuerySubPages(int j, int /*lineIndex*/, int number, int id)
{
    const auto it = queryChildren_.find(id);
    if (it == queryChildren_.end())
        return;
    const TRefSource refs = Refs();
    for (int k : it->second) {
        const TQueryItem& child = queryItems_[size_t(k)];
        // Pages are handled here and all other kinds in WriteQueryItems, so a child is never
        // written by both.
        if (child.kind != 0)
            continue;
        const TQz2Line l(project_.GetLine(child.index));
        const TClientPart part = clientPart(l, j);
        TQz2Stamm r(kQueryLine, 8031);
        r.AddInt(number);
        r.AddInt(NextSerial(1));
        r.AddInt(GetClientExportNumber(j, child.index));
        // The link shows sub-fields 2, 3 and 5, whereas the page's own record uses 7, 8 and 10, so
        // a page can look different in its parent's list.
        r.AddQuoted(part(2));
        dynamicOrIcon(r, refs, l, 7, child.index, 6 + 6 * j, 51, part.Int(5), 50);
        dynamicOrText(r, refs, l, 6, child.index, 4 + 6 * j, 52, part(3));
        // Without user groups the stored value is ignored and 1 is written.
        r.AddInt(project_.UserGroupsFlag ? (long long)l.GetIntDef(14, 0) : 1);
        Write(r);
    }
}

void TQz2Export::WriteQueryItems(int j, int /*lineIndex*/, int number, int id)
{
    const auto it = queryChildren_.find(id);
    if (it == queryChildren_.end())
        return;
    const TRefSource refs = Refs();
    for (int k : it->second) {
        const TQueryItem& child = queryItems_[size_t(k)];
        if (child.kind == 0)
            continue;
        const int ci = child.index, cid = child.id;
        const TQz2Line l(project_.GetLine(ci));
        const TClientPart part = clientPart(l, j);
        // One serial serves the item record, its function record and its commands. It comes from
        // the same counter as the sub-page links.
        const int item = NextSerial(1);

        TQz2Stamm r(kQueryLine, 8030);
        r.AddInt(number);
        r.AddInt(item);
        r.AddQuotedText(part(2));
        // The status object: named, and a value the client can show.
        if (FindExportNumber(refs, false, ci, 3, -1, {}, -1, -1) > 0) {
            r.AddRef(refs, cid, ci, 3, 246);
            r.CheckSourceRef(project_, ci, 3, cid, 246);
        } else {
            r.AddError(cid, 246);
        }
        if (l.GetIntDef(7, 0) == 1) {
            r.AddRef(refs, cid, ci, 6 + 6 * j, 51);
            const int mode = l.GetIntDef(12, -1);
            if (mode >= 0 && mode <= 3)
                r.AddInt(mode == 3 ? 5 : mode + 1);
            else
                r.AddError(cid, 48);
            r.AddRef(refs, cid, ci, 2, 48);
            r.AddQuoted("");
            if (mode == 0)
                r.CheckElementSourceRef(project_, ci, 2, kQueryLine, cid, 0, j);
        } else {
            // Three zeros and the icon stand in for the four fields of the dynamic branch, so the
            // text fields that follow keep their positions.
            r.AddInt(0); r.AddInt(0); r.AddInt(0);
            r.AddIconKey(project_, cid, part.Int(5), 50);
        }
        if (l.GetIntDef(6, 0) == 1) {
            WriteTextSource(r, cid, l, 49, 52, j, 4 + 6 * j, 10, ci);
        } else {
            r.AddInt(0); r.AddInt(0); r.AddInt(0);
            r.AddQuotedText(part(3));
        }
        r.AddInt(project_.UserGroupsFlag ? (long long)l.GetIntDef(14, 0) : 1);
        Write(r);

        writeQueryFunction(*this, l, ci, j, item, part);
        // Items of kind 1 have no function record, so their commands are written even when
        // CommandsFlag is off.
        if (child.kind == 1 || project_.CommandsFlag)
            WriteCommands(kQueryLine, 12203, 8020, item, cid, cid, 0);
    }
}

} // namespace qz
