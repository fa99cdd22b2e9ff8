/*
 * Turns IP telegrams and connections, with their blocks and commands, into exchange lines for a
 * file or for the global library. BuildIPExportFile and AddIPItemsToLibrary both walk the chosen
 * items and emit the main line, then its owned lines, then its commands. IDs become tags in that
 * process, and the main line and its owned lines carry the same old ID, which ties them together
 * again. Fields are handled as a vector, with at() giving the 1-based numbering of the line
 * format.
 */
#include "editors/objects/ipexchange.h"

#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <algorithm>

namespace qz {

namespace {

std::vector<std::string> fieldsOf(const std::string& line)
{
    TQz2Line l(line);
    std::vector<std::string> f;
    for (int i = 1; i <= l.Count(); ++i)
        f.push_back(l.GetStr(i));
    return f;
}

// Field n, counted from 1; a short line is grown with empty fields up to n. Growing can move the
// vector's storage, so don't hold a returned reference across another call.
std::string& at(std::vector<std::string>& f, int n)
{
    if (f.size() < size_t(n))
        f.resize(size_t(n));
    return f[size_t(n - 1)];
}

std::string lastSegment(const std::string& path)
{
    const size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Line types that name their owner in field 3. Command types are kept apart in IPCommandTypes,
// because command lines sit in their own table and name the owner in field 2.
std::vector<int> ownedTypes(int ownerType)
{
    switch (ownerType) {
    case 22000: return {22001, 22004};
    case 22500: return {22501};
    case 22700: return {22701, 22704};
    default: return {};
    }
}

} // namespace

std::vector<int> IPCommandTypes(int ownerType)
{
    switch (ownerType) {
    case 22000: return {22003};
    case 22500: return {22503, 22504};
    case 22700: return {22702, 22703};
    default: return {};
    }
}

std::string IPExchangeLine(TQz2Project& p, int index, const std::string& prefix, bool lib)
{
    std::vector<std::string> f = fieldsOf(p.GetLine(index));
    const int type = ParseInt(at(f, 1)).value_or(0);
    const std::string id = at(f, 2);
    at(f, 2) = CmdTag("ID", "OLDID", id);
    // Only the caption survives from the old path: "A\B\Pump" with the prefix "Hall\" becomes
    // "Hall\Pump", and with an empty prefix just "Pump".
    at(f, 5) = MaskLineValue(prefix + lastSegment(at(f, 5)));
    auto tag = [&](int kind, int n) { at(f, n) = p.GetLibIPText(kind, type, at(f, n)); };
    auto objectTag = [&](int n) {
        // Text that is no number counts as 0, so an unset object is written as "0" and not as a
        // tag.
        const int obj = ParseInt(at(f, n)).value_or(0);
        at(f, n) = obj > 0 ? p.GetLibTagText(obj) : "0";
    };
    // Field 6 chooses between the bus object and the network values for the two telegram types.
    // The fields of the side not chosen are emptied or set to "0", so stale values stay out of the
    // exchange.
    const bool bus = at(f, 6) != "0" && !at(f, 6).empty();
    if (type == 22000) {
        if (bus) {
            for (int n = 9; n <= 12; ++n)
                at(f, n).clear();
            objectTag(14);
        } else {
            at(f, 14) = "0";
            if (lib) {
                tag(2, 9);
                tag(1, 10);
                tag(5, 11);
                // Field 12 is tagged only while field 8 is "2"; otherwise it is emptied. Field 13
                // of a connection depends on field 12 in the same way.
                if (at(f, 8) == "2")
                    tag(6, 12);
                else
                    at(f, 12).clear();
            }
        }
    } else if (type == 22500) {
        if (bus) {
            at(f, 8).clear();
            at(f, 9).clear();
            objectTag(10);
        } else {
            at(f, 10) = "0";
            if (lib) {
                tag(1, 8);
                tag(2, 9);
            }
        }
    } else if (type == 22700) {
        // A password never leaves the project.
        at(f, 14).clear();
        if (lib) {
            tag(1, 6);
            tag(2, 7);
            if (at(f, 12) == "1")
                tag(3, 13);
            else
                at(f, 13).clear();
        }
    }
    return RawJoin(f);
}

std::vector<std::string> IPOwnedExchangeLines(TQz2Project& p, int ownerType, int ownerId)
{
    std::vector<std::string> out;
    const std::vector<int> types = ownedTypes(ownerType);
    // One pass over the line table keeps the owned lines in their stored order, even where two
    // types are mixed.
    for (int i = 1; i < p.LineCount(); ++i) {
        const int t = p.IDIndex.GetType(i);
        if (std::find(types.begin(), types.end(), t) == types.end() || p.IDIndex.GetField3(i) != ownerId)
            continue;
        std::vector<std::string> f = fieldsOf(p.GetLine(i));
        at(f, 3) = CmdTag("CHGID", "OLDID", std::to_string(ownerId));
        // Field 8 holds the object of an owned line; 0 or no number stays as it is.
        const int obj = ParseInt(at(f, 8)).value_or(0);
        if (obj > 0)
            at(f, 8) = p.GetLibCommObjectText(obj, true);
        out.push_back(RawJoin(f));
    }
    return out;
}

namespace {

std::vector<int> commandsOf(const TQz2Project& p, int ownerType, int ownerId)
{
    const std::vector<int> types = IPCommandTypes(ownerType);
    std::vector<int> out;
    for (int c = 0; c < p.CommandCount(); ++c) {
        TQz2Line l(p.GetCommandLine(c));
        if (std::find(types.begin(), types.end(), l.GetIntDef(1, 0)) != types.end() && l.GetIntDef(2, 0) == ownerId)
            out.push_back(c);
    }
    return out;
}

} // namespace

std::vector<std::string> BuildIPExportFile(TQz2Project& p, int ownerType, const std::vector<TIPExportItem>& items,
                                           bool folder)
{
    const char* header = ownerType == 22000 ? kHeaderIPRecv : ownerType == 22500 ? kHeaderIPSend : kHeaderIPBidir;
    std::vector<std::string> out = {header, "PROJ:" + p.Identity, folder ? "LIB:YES" : "LIB:NO"};
    // Connection files (22700) go without the MODE line.
    if (ownerType != 22700)
        out.push_back("MODE:1");
    for (const TIPExportItem& it : items) {
        const int id = p.IDIndex.GetID(it.lineIndex);
        out.push_back(IPExchangeLine(p, it.lineIndex, it.prefix, false));
        for (std::string& s : IPOwnedExchangeLines(p, ownerType, id))
            out.push_back(std::move(s));
        // A command without exchange text is skipped, so no blank line gets into the file.
        for (int c : commandsOf(p, ownerType, id))
            if (std::string s = p.GetLibCommandText(c, false); !s.empty())
                out.push_back(std::move(s));
    }
    return out;
}

void AddIPItemsToLibrary(TQz2Project& p, int ownerType, const std::vector<TIPExportItem>& items)
{
    if (!p.GlobalLib)
        return;
    TQz2GlobalLib& lib = *p.GlobalLib;
    // Called once for the whole batch, before the first item is added.
    lib.NextSerial(1);
    for (const TIPExportItem& it : items) {
        const int id = p.IDIndex.GetID(it.lineIndex);
        // The old entry goes first, so that the sub-lines added below belong to the new one alone.
        if (lib.HasObject(id))
            lib.DeleteObject(id);
        lib.AddObject(id, IPExchangeLine(p, it.lineIndex, it.prefix, true));
        for (const std::string& s : IPOwnedExchangeLines(p, ownerType, id))
            lib.AddSubLine(id, s);
        p.AddCommandsToLib(id, id, true);
    }
}

} // namespace qz
