// The logic drawn on pages: block, input, output and command records, the
// connectors between pages and the cycle test over block inputs.
#include "compiler/qz2export.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <algorithm>
#include <unordered_map>

namespace qz {

namespace {

// Loads blocks, connections and box rows into maps keyed by element id, then walks the blocks and
// writes a record for what feeds them and what they feed. Block records go straight to output_,
// while inputs, outputs and commands collect in six lists that are appended after the last block.
// Connectors between pages are resolved to the block behind them, so the records link blocks
// directly. On the way TBlock::sources gathers the feeding blocks; once it is complete,
// blocksOnLoops finds the loops and the blocks fed from them are reported.
struct TConn {
    // Filled by position from a 20105 line, so the order of the members matters. Pins count from
    // 0; records and box rows count from 1, hence the many + 1.
    int page = 0, inId = 0, inPin = 0, outId = 0, outPin = 0;
    bool negated = false;
};
// A row of an output box, filled by position from a 20110 line. row counts from 1 and is compared
// with a connection's inPin + 1.
struct TRow {
    int index = -1, id = 0, page = 0, box = 0, row = 0, kind = 0;
};
// gate is a position in App().Gates, or -1 if the module is unknown; it must be tested before it
// is used as an index.
struct TBlock {
    int index = -1, id = 0, page = 0, number = 0, gate = -1;
    std::string caption;
    std::vector<int> sources; // positions of source blocks, one per block input
};

// Text-type flag of a gate pin: 1 text, 0 number, -1 gate unknown, -2 pin
// beyond the gate's list (a module changed after the page was drawn).
int pinFlag(int gate, int pin, bool input)
{
    // Must come first, since -1 would be used as an index below.
    if (gate < 0)
        return -1;
    const TLogikGatter& g = App().Gates[size_t(gate)];
    // With two inputs, pins 0 and 1 give a flag and pin 2 gives -2.
    if (input)
        return pin >= 0 && pin < int(g.Inputs.size()) ? (g.Inputs[size_t(pin)].ValueKind == 1 ? 1 : 0) : -2;
    return pin >= 0 && pin < int(g.Outputs.size()) ? (g.Outputs[size_t(pin)].ValueKind == 1 ? 1 : 0) : -2;
}

// Blocks on a loop of block inputs: members of a strongly connected
// component of two or more blocks, or blocks feeding themselves. One pass
// (Tarjan, iterative).
std::vector<char> blocksOnLoops(const std::vector<TBlock>& blocks)
{
    const int n = int(blocks.size());
    // Edges from a source block to the block it feeds.
    std::vector<std::vector<int>> out(static_cast<size_t>(n));
    std::vector<char> onLoop(size_t(n), 0);
    for (int b = 0; b < n; ++b)
        for (int s : blocks[size_t(b)].sources) {
            // A block feeding two inputs of the same block gives the edge twice, which does not
            // change the components.
            out[size_t(s)].push_back(b);
            // Marked here because the component test below accepts two or more blocks and would
            // miss a block that feeds itself.
            if (s == b)
                onLoop[size_t(b)] = 1;
        }
    // index is the order of the first visit, -1 before it. low is the smallest index found
    // reachable among blocks still on the stack.
    std::vector<int> index(size_t(n), -1), low(size_t(n), 0), stack;
    std::vector<char> onStack(size_t(n), 0);
    struct Frame {
        int node;
        size_t next;
    };
    int counter = 0;
    for (int start = 0; start < n; ++start) {
        if (index[size_t(start)] >= 0)
            continue;
        std::vector<Frame> frames{{start, 0}};
        index[size_t(start)] = low[size_t(start)] = counter++;
        stack.push_back(start);
        onStack[size_t(start)] = 1;
        while (!frames.empty()) {
            Frame& f = frames.back();
            const int v = f.node;
            if (f.next < out[size_t(v)].size()) {
                // The position is advanced before push_back, which may move the frames; f is not
                // used after that.
                const int w = out[size_t(v)][f.next++];
                if (index[size_t(w)] < 0) {
                    index[size_t(w)] = low[size_t(w)] = counter++;
                    stack.push_back(w);
                    onStack[size_t(w)] = 1;
                    frames.push_back({w, 0});
                } else if (onStack[size_t(w)]) {
                    // A block off the stack belongs to a finished component; taking its index
                    // would keep v from closing its own component.
                    low[size_t(v)] = std::min(low[size_t(v)], index[size_t(w)]);
                }
                continue;
            }
            // v is the first visited block of its component, and the rest lies above it on the
            // stack. For edges 0 to 1, 1 to 2 and 2 to 1, block 2 gets low 1 from block 1, so
            // block 1 closes the component {2, 1} and both are marked; block 0 closes alone and is
            // not.
            if (low[size_t(v)] == index[size_t(v)]) {
                std::vector<int> component;
                int w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[size_t(w)] = 0;
                    component.push_back(w);
                } while (w != v);
                if (component.size() > 1)
                    for (int c : component)
                        onLoop[size_t(c)] = 1;
            }
            frames.pop_back();
            // Stands in for the return from a recursive call: the parent takes over the low value
            // of the block just finished.
            if (!frames.empty())
                low[size_t(frames.back().node)] = std::min(low[size_t(frames.back().node)], low[size_t(v)]);
        }
    }
    return onLoop;
}

} // namespace

// Needs numbers_ to be filled, because records name blocks and objects by those numbers. Problems
// with a pin or reference go into the record concerned, missing connections into separate errors.
void TQz2Export::WriteLogicPages()
{
    ShowProgress("check_logic");
    AddSectionTitle("Logik (2)");
    auto lineOf = [&](int id) { return id > 0 ? project_.IDIndex.FindID(id) : -1; };
    auto typeOf = [&](int id) {
        const int i = lineOf(id);
        return i >= 0 ? project_.IDIndex.GetType(i) : 0;
    };
    // No line, or a number that is empty or not numeric, gives 0.
    auto numberOf = [&](int lineIndex) {
        return lineIndex >= 0 && size_t(lineIndex) < numbers_.size()
                   ? ParseInt(numbers_[size_t(lineIndex)]).value_or(0)
                   : 0;
    };
    // A page that cannot be found gives an empty caption, so the error text is still built.
    auto pageCaption = [&](int pageId) {
        const int i = project_.IDIndex.FindTypeID(20100, pageId);
        return i >= 0 ? TQz2Line(project_.GetLine(i)).GetPathName(5) : std::string();
    };

    // Everything indexed by element once per run.
    std::vector<TBlock> blocks;
    // Maps an id to a position in blocks, not to a line. If an id occurs twice, the later block
    // wins.
    std::unordered_map<int, int> blockById;
    for (int i : listOf(20101)) {
        if (project_.IDIndex.GetType(i) != 20101)
            continue;
        TQz2Line l(project_.GetLine(i));
        TBlock b;
        b.index = i;
        b.id = l.GetIntDef(2, 0);
        b.page = l.GetIntDef(3, 0);
        b.number = numberOf(i);
        b.gate = App().FindGate(l.GetIntDef(8, 0));
        b.caption = l.GetStr(5);
        // Must precede push_back: the size before it is the position the block is about to get.
        blockById[b.id] = int(blocks.size());
        blocks.push_back(std::move(b));
    }
    std::vector<TConn> conns;
    std::unordered_map<int, std::vector<int>> connsByIn, connsByOut;
    for (int i : listOf(20105)) {
        TQz2Line l(project_.GetLine(i));
        TConn c{l.GetIntDef(3, 0), l.GetIntDef(5, 0), l.GetIntDef(6, 0), l.GetIntDef(7, 0), l.GetIntDef(8, 0),
                l.GetIntDef(9, 0) == 1};
        // Connections are held by position in conns, so one entry serves both maps.
        connsByIn[c.inId].push_back(int(conns.size()));
        connsByOut[c.outId].push_back(int(conns.size()));
        conns.push_back(c);
    }
    std::unordered_map<int, std::vector<int>> inRowsByBox;
    for (int i : listOf(20108)) {
        TQz2Line l(project_.GetLine(i));
        inRowsByBox[l.GetIntDef(4, 0)].push_back(i);
    }
    std::unordered_map<int, std::vector<TRow>> outRowsByBox;
    // Connectors name a row by its id and do not know its box, hence this second map beside
    // outRowsByBox.
    std::unordered_map<int, TRow> outRowById;
    for (int i : listOf(20110)) {
        TQz2Line l(project_.GetLine(i));
        TRow r{i, l.GetIntDef(2, 0), l.GetIntDef(3, 0), l.GetIntDef(4, 0), l.GetIntDef(6, 0), l.GetIntDef(7, 0)};
        outRowsByBox[r.box].push_back(r);
        outRowById[r.id] = r;
    }
    std::unordered_map<int, std::vector<int>> fixedByBlock;
    for (int i : listOf(20111))
        fixedByBlock[TQz2Line(project_.GetLine(i)).GetIntDef(4, 0)].push_back(i);
    static const std::vector<int> kNone;
    // Looks up without inserting; an unknown key yields the shared empty list, which must outlive
    // the call because a reference is returned.
    auto at = [](const std::unordered_map<int, std::vector<int>>& m, int key) -> const std::vector<int>& {
        auto it = m.find(key);
        return it == m.end() ? kNone : it->second;
    };

    // In order: fixed values, values from input boxes, objects, source blocks, output objects,
    // commands.
    std::vector<std::string> L1, L2, L3, L4, L5, L6;
    auto pinText = [&](int pageId, const std::string& caption, int pin) {
        return pageCaption(pageId) + ", " + caption + " [" + std::to_string(pin + 1) + "]";
    };
    // A value typed by the gate input: quoted for text inputs, else a number.
    auto addValue = [&](TQz2Stamm& r, const TBlock& b, int pin, const std::string& value) {
        const int flag = pinFlag(b.gate, pin, true);
        if (b.gate < 0)
            r.AddErrorSub(b.id, 117, b.page);
        else if (flag == -2)
            r.AddErrorText(b.page, 321, 0, pinText(b.page, b.caption, pin));
        else if (flag == 1)
            r.AddQuoted(value);
        else
            r.AddNumber(b.id, 117, value, true);
    };

    for (TBlock& b : blocks) {
        TQz2Line line(project_.GetLine(b.index));
        output_.push_back("# BS:" + b.caption);
        {
            TQz2Stamm r(20100, 6001);
            r.AddInt(b.number);
            if (b.gate < 0) {
                // The error row says it; no box during the run.
                r.AddErrorSub(b.page, 278, -1);
            } else {
                r.AddInt(line.GetIntDef(8, 0));
                r.AddInt(line.GetIntDef(9, 0));
                // Field 12 counts only while field 11 is 1; otherwise 0 is written in its place.
                r.AddInt(line.GetIntDef(11, 0) == 1 ? line.GetIntDef(12, 0) : 0);
            }
            Write(r);
        }
        // These count connections, not records: a connection that ends in an error or is skipped
        // below still counts as present.
        int inputs = 0, outputs = 0;
        for (int i : at(fixedByBlock, b.id)) {
            TQz2Line f(project_.GetLine(i));
            // A fixed value whose page differs from the block's is neither written nor counted.
            if (f.GetIntDef(3, 0) != b.page)
                continue;
            ++inputs;
            const int pin = f.GetIntDef(6, 0);
            TQz2Stamm r(20100, 6003, b.page);
            r.AddInt(b.number);
            r.AddInt(pin + 1);
            r.AddInt(0);
            r.AddInt(1);
            addValue(r, b, pin, f.GetStr(7));
            Write(r, &L1);
        }
        for (int ci : at(connsByIn, b.id)) {
            const TConn& c = conns[size_t(ci)];
            ++inputs;
            const int inFlag = pinFlag(b.gate, c.inPin, true);
            const int sourceType = typeOf(c.outId);
            if (sourceType == 20101) {
                auto a = blockById.find(c.outId);
                if (a == blockById.end())
                    continue;
                const TBlock& src = blocks[size_t(a->second)];
                TQz2Stamm r(20100, 6003);
                r.AddInt(b.number);
                r.AddInt(c.inPin + 1);
                r.AddBool(c.negated);
                // The source code matches the list logic: 1 a value, 2 an object, 3 a block,
                // followed by block number and pin.
                r.AddInt(3);
                r.AddInt(src.number);
                r.AddInt(c.outPin + 1);
                const int outFlag = pinFlag(src.gate, c.outPin, false);
                // The pins beyond a gate's list are tested first, so that the comparison of text
                // and number does not run on a -2. An unknown gate's -1 does take part and differs
                // from 0 and 1.
                if (inFlag == -2)
                    r.AddErrorText(b.page, 321, 0, pinText(b.page, b.caption, c.inPin));
                else if (outFlag == -2)
                    r.AddErrorText(b.page, 322, 0, pinText(src.page, src.caption, c.outPin));
                else if (inFlag != outFlag)
                    r.AddErrorText(b.page, 323, 0,
                                   pageCaption(b.page) + ", " + src.caption + " [" + std::to_string(c.outPin + 1)
                                       + "]<=>" + b.caption + " [" + std::to_string(c.inPin + 1) + "]");
                Write(r, &L4);
                // One entry per connection, so a block feeding two inputs stands here twice.
                b.sources.push_back(a->second);
            } else if (sourceType == 20107) {
                for (int ri : at(inRowsByBox, c.outId)) {
                    TQz2Line row(project_.GetLine(ri));
                    // The output pin of an input box selects its row: pin 0 is row 1.
                    if (row.GetIntDef(6, 0) != c.outPin + 1)
                        continue;
                    const int kind = row.GetIntDef(7, 0);
                    if (kind == 1) {
                        TQz2Stamm r(20100, 6003, b.page);
                        r.AddInt(b.number);
                        r.AddInt(c.inPin + 1);
                        r.AddBool(c.negated);
                        r.AddInt(1);
                        addValue(r, b, c.inPin, row.GetStr(8));
                        Write(r, &L2);
                    } else if (kind == 2) {
                        TQz2Stamm r(20100, 6003);
                        r.AddInt(b.number);
                        r.AddInt(c.inPin + 1);
                        r.AddBool(c.negated);
                        r.AddInt(2);
                        const int objectLine = lineOf(row.GetIntDef(8, 0));
                        const bool known = objectLine >= 0 && project_.IDIndex.GetType(objectLine) == 11002;
                        if (known)
                            r.AddInt(numberOf(objectLine));
                        else
                            r.AddErrorSub(b.id, 118, -1);
                        const bool text = known && TQz2Line(project_.GetLine(objectLine)).GetIntDef(4, -1) == 10;
                        // The comparison is true when the kinds clash: a number input (flag 0)
                        // with a text object gives true == true, a text input (flag 1) with a
                        // number object false == false. An unknown object gets this error on top
                        // of 118.
                        if (!known || inFlag < 0 || (inFlag == 0) == text)
                            r.AddErrorText(b.page, 321, 0, pinText(b.page, b.caption, c.inPin));
                        Write(r, &L3);
                    } else if (kind == 3) {
                        // Connector: the output-box row it names on the other page.
                        const int otherPage = row.GetIntDef(8, 0);
                        auto target = outRowById.find(row.GetIntDef(9, 0));
                        bool found = false, sound = true;
                        // The row must also stand on the page the connector names; a row with the
                        // right id on another page counts as not found.
                        if (target != outRowById.end() && target->second.page == otherPage) {
                            // Goes from the row back to what feeds it on the other page. A row 2
                            // there is fed by connections whose inPin is 1.
                            for (int fi : at(connsByIn, target->second.box)) {
                                const TConn& f = conns[size_t(fi)];
                                if (f.page != otherPage || f.inPin + 1 != target->second.row)
                                    continue;
                                found = true;
                                auto src = blockById.find(f.outId);
                                if (src == blockById.end() || typeOf(f.outId) != 20101) {
                                    // Fed by an input box or by nothing: no record from block 0.
                                    sound = false;
                                    continue;
                                }
                                TQz2Stamm r(20100, 6003);
                                r.AddInt(b.number);
                                r.AddInt(c.inPin + 1);
                                r.AddBool(c.negated);
                                r.AddInt(3);
                                r.AddInt(blocks[size_t(src->second)].number);
                                r.AddInt(f.outPin + 1);
                                // Written like a direct connection: the connector and both boxes
                                // leave no trace in the record.
                                Write(r, &L4);
                                // Entering the source here lets the loop test see loops that run
                                // across pages.
                                b.sources.push_back(src->second);
                            }
                        }
                        // Also true if one feeding block was written but another connection to the
                        // same row does not come from a block.
                        if (!found || !sound)
                            AddError(otherPage > 0 ? otherPage : 0, 20100, 279);
                    }
                }
            }
        }
        for (int ci : at(connsByOut, b.id)) {
            const TConn& c = conns[size_t(ci)];
            ++outputs;
            // A connection to another block only counts here; its record is written when that
            // block's inputs are handled.
            if (typeOf(c.inId) != 20109)
                continue;
            auto rows = outRowsByBox.find(c.inId);
            if (rows == outRowsByBox.end())
                continue;
            for (const TRow& row : rows->second) {
                if (row.row != c.inPin + 1 || row.kind != 1)
                    continue;
                TQz2Line l(project_.GetLine(row.index));
                // A row can carry an object, commands or both, so the two are tested separately.
                if (l.GetIntDef(8, 0) > 0) {
                    TQz2Stamm r(20100, 6004);
                    r.AddInt(b.number);
                    r.AddInt(c.outPin + 1);
                    const int objectLine = lineOf(l.GetIntDef(8, 0));
                    const bool known = objectLine >= 0 && project_.IDIndex.GetType(objectLine) == 11002;
                    if (known)
                        r.AddInt(numberOf(objectLine));
                    else
                        r.AddErrorSub(b.id, 120, -1);
                    const int outFlag = pinFlag(b.gate, c.outPin, false);
                    const bool text = known && TQz2Line(project_.GetLine(objectLine)).GetIntDef(4, -1) == 10;
                    // Unlike on the input side, an unknown object gets just error 120 and no pin
                    // error.
                    if (known && (outFlag < 0 || (outFlag == 0) == text))
                        r.AddErrorText(b.page, 322, 0, pinText(b.page, b.caption, c.outPin));
                    Write(r, &L5);
                }
                if (l.GetIntDef(9, 0) > 0)
                    WriteCommands(20100, 20200, 6005, b.number, row.id, b.id, c.outPin + 1, &L6);
            }
        }
        if (inputs == 0)
            AddErrorSub(b.id, 20101, 131, b.page);
        else if (outputs == 0)
            AddErrorSub(b.id, 20101, 132, b.page);
    }
    for (auto* l : {&L1, &L2, &L3, &L4, &L5, &L6})
        output_.insert(output_.end(), l->begin(), l->end());

    // An input fed from a block on a loop cannot be transferred.
    const std::vector<char> onLoop = blocksOnLoops(blocks);
    // Reports by input, so a block behind a loop is named too: if A and B feed each other and A
    // feeds C, all three are reported, but a block D fed by C is not.
    for (const TBlock& b : blocks)
        for (int s : b.sources)
            if (onLoop[size_t(s)])
                AddErrorSub(b.id, 20101, 60, b.page);
}

} // namespace qz
