// The logic-block library, the user logic modules and the list logic with
// its cycle test.
#include "compiler/qz2export.h"

#include "core/app/qz2app.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <climits>
#include <unordered_set>

namespace qz {

// Puts logic into output_ from three sources: the library in dat/logik.dat, the files of the
// modules named in moduleUses_, and the project's list blocks. Library and module lines are copied
// after a trailing field is cut from some of them; list blocks are turned into records.
// WriteListLogic works in two passes, block records and completeness tests in pass 1, inputs,
// outputs and commands in pass 2. The start of pass 2 also rebuilds listLogicSources_ and
// listLogicDone_, which ListLogicHasCycle reads and marks, so the search depends on that step.
void TQz2Export::WriteLogicLibrary()
{
    // Outside write mode the file is not even read, so error 234 for a missing logik.dat appears
    // in write mode alone.
    if (!writeMode_)
        return;
    auto text = ReadFile(ProgramFolder() + "dat/logik.dat");
    if (!text) {
        AddError(0, 20000, 234);
        return;
    }
    AddSectionTitle("Logik-Definition START");
    for (const std::string& raw : SplitLines(*text)) {
        const std::string line = Trim(raw);
        if (line.empty())
            continue;
        if (line[0] == '#') {
            // The test looks at the untrimmed line, so an indented heading is dropped like the
            // other # lines.
            if (StartsWith(raw, "### BS"))
                output_.push_back(line);
            continue;
        }
        TQz2Line l(line);
        const int kind = l.GetIntDef(1, 0);
        // A 5002 line of five fields leaves with four, a 5004 line of seven with six; shorter ones
        // pass unchanged.
        if (kind == 5002 && l.Count() > 4) {
            l.Delete(5);
            output_.push_back(l.GetRawText());
        } else if (kind == 5004 && l.Count() > 6) {
            l.Delete(7);
            output_.push_back(l.GetRawText());
        } else {
            output_.push_back(line);
        }
    }
    AddSectionTitle("Logik-Definition ENDE");
}

// Handles a module at its first use, whose fields f1, f3 and f4 then locate any error; later uses
// of the same module are skipped. The use is a text split at '|', with the module number in second
// place.
void TQz2Export::WriteLogicModules()
{
    std::unordered_set<int> handled;
    const TQz2App& app = App();
    for (const std::string& use : moduleUses_) {
        std::vector<std::string> f = SplitTokens(use, '|');
        // A missing or non-numeric part counts as 0, so a use without a module number falls out at
        // the f2 test.
        auto at = [&](size_t i) { return i < f.size() ? ParseInt(f[i]).value_or(0) : 0; };
        const int f1 = at(0), f2 = at(1), f3 = at(2), f4 = at(3);
        if (f2 <= 0 || handled.count(f2))
            continue;
        // Marked before the lookup, so a module that cannot be found or read is reported once, not
        // per use.
        handled.insert(f2);
        const int g = app.FindGate(f2);
        if (g < 0) {
            AddErrorSub(f1, f3, 278, f4);
            continue;
        }
        const std::string& path = app.Gates[size_t(g)].ModuleFile;
        output_.push_back("### IMPORT-BS : " + std::to_string(f2) + "/" + FileNameOf(path));
        auto text = path.empty() ? std::nullopt : ReadFile(path);
        if (!text) {
            AddErrorSub(f1, f3, 278, f4);
            continue;
        }
        // Up to here both modes do the same: the heading is written and the file must be readable.
        // Content is copied and tested in write mode alone.
        if (!writeMode_)
            continue;
        int declared5002 = 0, declared5004 = 0, declared5003 = 0;
        // Indexed by kind - 5000, so the highest kind, 5012, needs slot 12.
        int count[13] = {}, sum[13] = {};
        for (const std::string& raw : SplitLines(*text)) {
            const std::string line = Trim(StripComment(raw));
            if (line.empty())
                continue;
            TQz2Line l(line);
            const int kind = l.GetIntDef(1, 0);
            if (kind < 5001 || kind > 5012)
                continue;
            if (kind == 5001) {
                declared5002 = l.GetIntDef(2, 0);
                declared5004 = l.GetIntDef(3, 0);
                declared5003 = l.GetIntDef(5, 0);
            }
            // Module lines do not carry the module number yet, so the field to cut stands one
            // place earlier than in the library: 4 instead of 5, and 6 instead of 7.
            if (kind == 5002 && l.Count() == 4)
                l.Delete(4);
            else if (kind == 5004 && l.Count() == 6)
                l.Delete(6);
            // Kinds 5005 to 5011 are copied but take no part in the test below.
            if (kind <= 5004 || kind == 5012) {
                sum[kind - 5000] += l.Count();
                ++count[kind - 5000];
            }
            // Must follow the counting: the added module number would raise each field count by
            // one.
            l.InsertInt(1, f2);
            output_.push_back(l.GetRawText());
        }
        // Compares the counts declared in the 5001 line with the lines found, and their fields
        // with a fixed width per kind. With two declared 5002 lines, count[2] must be 2 and sum[2]
        // must be 3 * 2 = 6. The lines are in output_ by now; a failure adds an error and takes
        // nothing back.
        const bool sound = declared5002 == count[2] && declared5004 == count[4] && declared5003 == count[3]
                           && sum[1] == 6 && (declared5002 <= 0 || sum[2] == 3 * declared5002)
                           && (declared5003 <= 0 || sum[3] == 4 * declared5003)
                           && (declared5004 <= 0 || sum[4] == 5 * declared5004)
                           && (count[12] == 0 || sum[12] == 9 * count[12]);
        // The error line says it; no box during the run.
        if (!sound)
            AddErrorSub(f1, f3, 314, f4);
    }
}

void TQz2Export::WriteListLogic(int pass)
{
    ShowProgress("check_logic");
    AddSectionTitle("Logik");
    const TRefSource refs = Refs();
    // Inputs and outputs by their block, in list order; once per pass.
    std::unordered_map<int, std::vector<int>> owned;
    // This list holds the outputs (20002) as well as the inputs, hence the type tests further
    // down.
    for (int index : listOf(20001))
        owned[project_.IDIndex.GetField3(index)].push_back(index);
    if (pass == 2) {
        // Filled for all blocks before the first cycle test, because a search may enter blocks
        // that come later in the list.
        listLogicSources_.clear();
        listLogicDone_.assign(size_t(project_.LineCount()), 0);
        for (int index : listOf(20001))
            if (project_.IDIndex.GetType(index) == 20001 && TQz2Line(project_.GetLine(index)).GetIntDef(5, -1) == 2)
                listLogicSources_[project_.IDIndex.GetField3(index)].push_back(project_.GetObjectRef(index, 1));
    }
    for (int block : listOf(20000)) {
        TQz2Line b(project_.GetLine(block));
        const int id = b.GetIntDef(2, 0);
        const int number = ParseInt(numbers_[size_t(block)]).value_or(0);
        if (pass == 1) {
            TQz2Stamm r(20000, 6001);
            r.AddInt(number);
            r.AddInt(b.GetIntDef(5, 0));
            r.AddInt(b.GetIntDef(6, 0));
            r.AddIntInRange(id, 116, b.Ref(4), 0, INT_MAX);
            Write(r);
        }
        int inputs = 0, outputs = 0;
        auto mine = owned.find(id);
        if (mine != owned.end()) {
            for (int index : mine->second) {
                const int type = project_.IDIndex.GetType(index);
                TQz2Line l(project_.GetLine(index));
                if (type == 20001) {
                    ++inputs;
                    if (pass != 2)
                        continue;
                    const int kind = l.GetIntDef(5, -1);
                    TQz2Stamm r(20000, 6003);
                    r.AddInt(number);
                    r.AddInt(l.GetIntDef(4, 0));
                    r.AddBool(l.GetIntDef(6, 0) == 1);
                    // Stored kinds 0, 1 and 2 (value, object, block) are written as 1, 2 and 3;
                    // the wider type keeps the addition from overflowing.
                    r.AddInt(static_cast<long long>(kind) + 1);
                    if (kind == 0) {
                        r.AddNumber(id, 117, l.Ref(7), true);
                    } else if (kind == 1) {
                        r.AddRef(refs, id, index, 1, 118);
                    } else if (kind == 2) {
                        r.AddRef(refs, id, index, 1, 119);
                        r.AddInt(l.GetIntDef(8, 0));
                        // After the first cycle no further search is started. That matters because
                        // a search that finds one leaves its open blocks unmarked in
                        // listLogicDone_.
                        if (!cycleReported_ && ListLogicHasCycle(block, index)) {
                            r.AddError(id, 60);
                            cycleReported_ = true;
                        }
                    }
                    Write(r);
                } else if (type == 20002) {
                    ++outputs;
                    if (pass != 2)
                        continue;
                    TQz2Stamm r(20000, 6004);
                    r.AddInt(number);
                    r.AddInt(l.GetIntDef(4, 0));
                    r.AddRef(refs, id, index, 1, 120);
                    Write(r);
                }
            }
        }
        if (pass == 2) {
            WriteCommands(20000, 20003, 6005, number, id, id, 0);
            continue;
        }
        // The key packs the command type into the upper 32 bits and the owner's id into the lower
        // 32.
        const bool hasCommand = commandsByOwner_.count((uint64_t(20003) << 32) | uint32_t(id)) > 0;
        // A block without outputs still passes if it has commands or another line refers to it.
        if (inputs == 0)
            AddError(id, 20000, 131);
        else if (outputs == 0 && !hasCommand && !project_.IsLineReferenced(block))
            AddError(id, 20000, 132);
    }
}

// Depth-first search from the source block of the input, following the
// sources of each block's block inputs. The path holds the block under test
// and the blocks entered below the first source, as the reports expect; a
// block whose search found nothing can reach no cycle at all and is never
// searched again, so the test is linear for the whole run and has no depth
// limit (a long chain is no cycle).
bool TQz2Export::ListLogicHasCycle(int blockLine, int inputLine)
{
    const int first = project_.GetObjectRef(inputLine, 1);
    if (first < 0)
        return false;
    // A block feeding itself is found without a search, so no 280 errors are added.
    if (first == blockLine)
        return true;
    struct Frame {
        int line;
        int id;
        size_t next;
    };
    // The first source is left out of the path. If A is fed by B, and B and C feed each other,
    // testing A enters B, C and B again before C is met a second time; the errors then name B, C,
    // B.
    std::unordered_map<int, int> inPath{{blockLine, 1}};
    std::vector<Frame> frames{{first, project_.IDIndex.GetID(first), 0}};
    static const std::vector<int> kNone;
    auto sourcesOf = [&](int id) -> const std::vector<int>& {
        auto it = listLogicSources_.find(id);
        return it == listLogicSources_.end() ? kNone : it->second;
    };
    while (!frames.empty()) {
        Frame& f = frames.back();
        const std::vector<int>& sources = sourcesOf(f.id);
        if (f.next >= sources.size()) {
            listLogicDone_[size_t(f.line)] = 1;
            // The bottom frame is the first source, which was never counted in, so it must not be
            // counted out.
            if (frames.size() > 1)
                --inPath[f.line];
            frames.pop_back();
            continue;
        }
        // next is advanced before push_back below, which may move the frames and leave f dangling.
        const int g = sources[f.next++];
        if (g < 0 || listLogicDone_[size_t(g)])
            continue;
        if (auto it = inPath.find(g); it != inPath.end() && it->second > 0) {
            for (auto level = frames.rbegin(); level != frames.rend(); ++level)
                AddError(level->id, 20000, 280);
            return true;
        }
        ++inPath[g];
        frames.push_back({g, project_.IDIndex.GetID(g), 0});
    }
    return false;
}

} // namespace qz
