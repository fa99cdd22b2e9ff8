/*
 * Turns a project's old list logic, the block, input and output lines of types 20000 to 20002 and
 * the commands of type 20003, into graphical logic pages, one page per folder. ConvertListLogic
 * asks the user, has readPlan collect the old entries, lets checkPlan report what is too large or
 * would be lost, and then hands the plan to TWriter. TWriter writes the pages in turn, then the
 * connectors between pages, and deletes the old entries last because it still reads their text
 * while writing. The run rests on the line and command indexes taken by readPlan staying valid
 * while new entries are added. Connection lines count pins from 0, while row numbers and the old
 * input and output numbers count from 1.
 */
#include "editors/logic/model/listlogicconvert.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace qz::logic {

namespace {

// The first three values must stay consecutive: readPlan and HasListLogic test them as a range.
// Type 20003 lies outside it because those entries are in the command list, not among the lines.
constexpr int kListBlock = 20000, kListInput = 20001, kListOutput = 20002, kListCommand = 20003;
// Counts from 0, so 0 to 250 are accepted. checkPlan and convertOutputs must use the same limit,
// or the reported losses would not match what is written.
constexpr int kMaxOutputIndex = 250;

// Field n (from 1) of a line as GetIntDef reads it, without splitting the
// whole line: the command list is scanned in full for its list-logic lines.
int intField(std::string_view text, int n, int def)
{
    size_t start = 0;
    // Skips n - 1 bars. For "20003|7" field 2 starts after the first bar and runs to the end of
    // the text, while field 5 gives def because the second bar is not found.
    for (int k = 1; k < n; ++k) {
        const size_t bar = text.find('|', start);
        if (bar == std::string_view::npos)
            return def;
        start = bar + 1;
    }
    const size_t end = text.find('|', start);
    const auto v = ParseInt(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    return v ? *v : def;
}

// "A\B\C" gives "C"; a path without a backslash comes back whole.
std::string lastSegment(const std::string& path)
{
    const size_t p = path.rfind('\\');
    return p == std::string::npos ? path : path.substr(p + 1);
}

// Filled in two steps: readPlan sets the line, the old ID and the folder, and TWriter::Run sets
// newId and pageId before it writes the first page.
struct TConvertItem {
    int lineIndex = 0;
    int id = 0;     // old block ID
    int folder = 0; // index into the folders
    int newId = 0;
    int pageId = 0;
};

struct TFolderItem {
    std::string text;
    // The ID under which checkPlan reports a folder with too many blocks.
    int firstBlockId = 0;
    std::vector<int> blocks; // indexes into the blocks, table order
    int pageId = 0;
};

// A row written on the page being converted; rowId 0 for a place held by
// a connector input (so that row numbers stay in step).
struct TConvertInputItem {
    int rowId = 0;
    int objectId = 0;
    int rowNo = 0;
};

struct TOutputBoxItem {
    int id = 0;
    int lineIndex = 0;
};

// A link between blocks on different pages. convertInputs writes the reading side at once and
// keeps here what Run needs to write the source side after the last page.
struct TConvertCrossItem {
    int sourcePage = 0;
    int inRowId = 0, outRowId = 0;
    std::string caption;
    int sourceNewId = 0;
    // Output number as in the old line, counted from 1; Run subtracts 1 for the pin.
    int sourceOutput = 0;
};

struct TListCommand {
    int index = 0;       // in the command list
    int outputIndex = 0; // field 5, 0 when not a number
};

// Everything the conversion needs, read in one pass.
struct TPlan {
    std::vector<TConvertItem> blocks;
    std::unordered_map<int, int> blockOf; // old block ID -> index into blocks
    std::vector<TFolderItem> folders;
    std::unordered_map<int, std::vector<int>> inputsOf, outputsOf; // old block ID -> lines
    std::unordered_map<int, std::vector<TListCommand>> commandsOf;
    // The entries to delete at the end. They include those without an owner and those checkPlan
    // reports as dropped, so what is not converted is removed as well.
    std::vector<int> listLines, listCommands;
};

// Groups inputs and outputs by their owner in field 3 and commands by their owner in field 2. An
// owner need not exist or come earlier in the table; that is checked only after the pass.
void readPlan(TQz2Project& p, TPlan& plan)
{
    std::map<std::string, int> folderOf;
    for (int i = 1; i < p.LineCount(); ++i) {
        const int t = p.IDIndex.GetType(i);
        if (t < kListBlock || t > kListOutput || p.Lines[size_t(i)].empty())
            continue;
        plan.listLines.push_back(i);
        if (t == kListInput) {
            plan.inputsOf[p.IDIndex.GetField3(i)].push_back(i);
        } else if (t == kListOutput) {
            plan.outputsOf[p.IDIndex.GetField3(i)].push_back(i);
        } else {
            TConvertItem b;
            b.lineIndex = i;
            b.id = p.IDIndex.GetID(i);
            const std::string folder = TQz2Line(p.Lines[size_t(i)]).GetPathFolder(3);
            // The size before the push is the index the new folder will get. Folders therefore
            // stand in the order of their first block, and the pages are created in that order,
            // not in the map's sorted one.
            auto [it, fresh] = folderOf.emplace(folder, int(plan.folders.size()));
            if (fresh)
                plan.folders.push_back({folder, b.id, {}, 0});
            b.folder = it->second;
            plan.folders[size_t(b.folder)].blocks.push_back(int(plan.blocks.size()));
            // With a duplicate ID emplace keeps the first block, so links by old ID lead to that
            // one, though the second still gets a block of its own.
            plan.blockOf.emplace(b.id, int(plan.blocks.size()));
            plan.blocks.push_back(b);
        }
    }
    for (int i = 0; i < p.CommandCount(); ++i) {
        const std::string& c = p.Commands[size_t(i)];
        if (c.empty() || intField(c, 1, 0) != kListCommand)
            continue;
        plan.listCommands.push_back(i);
        // A command whose field 5 is no number counts as index 0 and so goes to the first output.
        plan.commandsOf[intField(c, 2, 0)].push_back({i, intField(c, 5, 0)});
    }
}

// The rows of the error list, in the order the user reads them: the
// folders first, then what would be left out.
void checkPlan(TQz2Project& p, const TPlan& plan, TConvertResult& r, bool& refused, bool& crowded)
{
    TQz2App& app = App();
    for (const TFolderItem& f : plan.folders) {
        const int n = int(f.blocks.size());
        // A folder gets one row at most: over the hard limit it refuses the conversion, otherwise
        // over the lower limit it only leads to a question.
        if (n > kMaxPageBlocks) {
            refused = true;
            r.issues.push_back({f.firstBlockId, kListBlock, app.GetTextFmt("logui", "msg_convert3", kMaxPageBlocks)});
        } else if (n > kCrowdedBlocks) {
            crowded = true;
            r.issues.push_back({f.firstBlockId, kListBlock, app.GetTextFmt("logui", "msg_convert4", kCrowdedBlocks)});
        }
    }
    // One call stands for one lost entry, since droppedItems is the number shown in the final
    // question. The tests below must match what TWriter skips.
    auto drop = [&](int id, int type, const char* key, int n) {
        r.issues.push_back({id, type, app.GetTextFmt("logui", key, n)});
        ++r.droppedItems;
    };
    for (auto* owned : {&plan.inputsOf, &plan.outputsOf})
        for (const auto& [owner, lines] : *owned)
            if (!plan.blockOf.count(owner))
                for (int i : lines)
                    drop(p.IDIndex.GetID(i), p.IDIndex.GetType(i), "msg_convert_owner", owner);
    for (const TConvertItem& b : plan.blocks) {
        auto in = plan.inputsOf.find(b.id);
        if (in != plan.inputsOf.end())
            for (int i : in->second) {
                TQz2Line l(p.Lines[size_t(i)]);
                // A missing or unreadable kind becomes 99 and is reported as unknown. The known
                // ones are 0 for a fixed value, 1 for an object and 2 for another block's output.
                const int kind = l.GetIntDef(5, 99), n = l.GetIntDef(4, 0);
                if (kind < 0 || kind > 2)
                    drop(b.id, kListBlock, "msg_convert_kind", n);
                else if (kind == 2 && !plan.blockOf.count(l.GetIntDef(7, 0)))
                    drop(b.id, kListBlock, "msg_convert_source", n);
            }
        auto cmds = plan.commandsOf.find(b.id);
        if (cmds != plan.commandsOf.end())
            for (const TListCommand& c : cmds->second) {
                const int k = c.outputIndex;
                // The index counts from 0, so the user sees k + 1: index 251 is reported as output
                // 252.
                if (k < 0 || k > kMaxOutputIndex)
                    drop(b.id, kListBlock, "msg_convert_cmd", k + 1);
            }
    }
    for (const auto& [owner, cmds] : plan.commandsOf)
        if (!plan.blockOf.count(owner))
            for (size_t k = 0; k < cmds.size(); ++k)
                drop(owner, kListCommand, "msg_convert_owner", owner);
}

class TWriter {
public:
    TWriter(TQz2Project& p, TPlan& plan) : p_(p), plan_(plan) {}

    void Run(std::vector<int>& pageIds)
    {
        TQz2App& app = App();
        const std::string top = app.GetText("logui", "word_cfolder") + "\\";
        const std::string cpage = app.GetText("logui", "word_cpage");
        const std::string wordIn = app.GetText("logui", "word_in"), wordOut = app.GetText("logui", "word_out");
        // The numbers are taken in the order the old editor took them:
        // blocks in table order, then one page per folder.
        for (TConvertItem& b : plan_.blocks)
            b.newId = p_.NewID();
        // The blocks of all folders must know their page before any page is written: convertInputs
        // compares the source's page with its own and may meet a source whose page comes later.
        for (TFolderItem& f : plan_.folders) {
            f.pageId = p_.NewID();
            for (int bi : f.blocks)
                plan_.blocks[size_t(bi)].pageId = f.pageId;
        }
        for (TFolderItem& f : plan_.folders) {
            const std::string w = std::to_string(kConvertPageWidth), h = std::to_string(kConvertPageHeight);
            // For the folder "Heating\Floor" the caption is the top folder, then "Heating\Floor\",
            // the page word and "(Floor)". Blocks without a folder share one page directly under
            // the top folder.
            const std::string caption = f.text.empty() ? top + cpage
                                                       : top + f.text + "\\" + cpage + " (" + lastSegment(f.text) + ")";
            p_.AddLine("20100|" + num(f.pageId) + "|0|0|" + caption + "|" + w + "|" + h, false);
            pageIds.push_back(f.pageId);
            // Row lists belong to one page, while outBoxes_ and cross_ keep growing over the pages
            // for the connector pass below.
            inRows_.clear();
            outRows_.clear();
            const int inBox = p_.NewID();
            // Both boxes start with 0 rows in field 8, because the number is known only after the
            // page's blocks are converted; the line index is kept to set it then.
            const int inBoxLine = p_.AddLine("20107|" + num(inBox) + "|" + num(f.pageId) + "|0|" + wordIn + "|10|10|0", false);
            const int outBox = p_.NewID();
            const int outBoxLine =
                p_.AddLine("20109|" + num(outBox) + "|" + num(f.pageId) + "|0|" + wordOut + "|" + num(kConvertPageWidth - 150) + "|10|0", false);
            outBoxes_[f.pageId] = {outBox, outBoxLine};
            int x = 250, y = 10;
            for (int bi : f.blocks) {
                const TConvertItem& b = plan_.blocks[size_t(bi)];
                TQz2Line old(p_.Lines[size_t(b.lineIndex)]);
                const std::string interval = old.GetStr(4);
                // An empty interval is written as "0|0", an interval of 5 as "1|5": a switch
                // followed by the value.
                p_.AddLine("20101|" + num(b.newId) + "|" + num(f.pageId) + "|0|" + old.GetPathName(3) + "|" + num(x) + "|"
                               + num(y) + "|" + old.GetStr(5) + "|" + old.GetStr(6) + "|0|" + (interval.empty() ? "0" : "1")
                               + "|" + (interval.empty() ? "0" : interval),
                           true);
                convertInputs(b, f.pageId, inBox);
                convertOutputs(b, f.pageId, outBox);
                x += 375;
                // Starts a new row of blocks once x exceeds the page width minus 600. With a width
                // of 2000, for example, blocks stand at 250, 625, 1000 and 1375, and 1750 wraps.
                // Near the page's lower edge y stays, and later blocks share the last row.
                if (x + 250 > kConvertPageWidth - 350) {
                    x = 250;
                    if (y + 250 < kConvertPageHeight)
                        y += 200;
                }
            }
            setRowCount(inBoxLine, int(inRows_.size()));
            setRowCount(outBoxLine, int(outRows_.size()) + commandRows_);
            commandRows_ = 0;
        }
        // Runs after the page loop because the source page's box must exist and its own rows must
        // be counted first. Connector rows go below them: a box with 3 rows gets row 4, field 8
        // becomes 4 and the connection uses pin 3.
        for (const TConvertCrossItem& c : cross_) {
            TOutputBoxItem& box = outBoxes_[c.sourcePage];
            TQz2Line l(p_.Lines[size_t(box.lineIndex)]);
            const int count = l.GetIntDef(8, 0) + 1;
            l.SetStr(8, num(count));
            p_.SetLineEx(box.lineIndex, l.GetRawText(), false);
            p_.AddLine("20110|" + num(c.outRowId) + "|" + num(c.sourcePage) + "|" + num(box.id) + "|" + c.caption + "|"
                           + num(count) + "|2|0|0",
                       false);
            // Only the target side is read negated; the connector passes
            // the source value on as it is.
            p_.AddLine("20105|0|" + num(c.sourcePage) + "|0|" + num(box.id) + "|" + num(count - 1) + "|" + num(c.sourceNewId)
                           + "|" + num(c.sourceOutput - 1) + "|0",
                       false);
        }
        // The stored indexes are used unchanged, so this relies on DeleteLine leaving the other
        // lines at their places; the same holds for DeleteCommand.
        for (int i : plan_.listLines)
            p_.DeleteLine(i, false);
        for (int i : plan_.listCommands)
            p_.DeleteCommand(i, false);
        // Nothing left to convert is no change of the project.
        if (!plan_.listLines.empty() || !plan_.listCommands.empty())
            p_.SetModified();
        p_.ListLogicFlag = false;
        MainLink().EditorFlagsChanged();
    }

private:
    static std::string num(long long n) { return std::to_string(n); }

    void setRowCount(int lineIndex, int count)
    {
        // The box line was written with 0 rows, so an empty box needs no update.
        if (count <= 0)
            return;
        TQz2Line l(p_.Lines[size_t(lineIndex)]);
        l.SetStr(8, num(count));
        p_.SetLineEx(lineIndex, l.GetRawText(), false);
    }

    void connect(int page, int inOwner, int inPin, int outOwner, int outPin, bool negated)
    {
        p_.AddLine(connection(page, inOwner, inPin, outOwner, outPin, negated), false);
    }
    // The reading end comes first, then the end that supplies the value. Kept apart from connect
    // because convertInputs compares the finished text before adding it.
    static std::string connection(int page, int inOwner, int inPin, int outOwner, int outPin, bool negated)
    {
        return "20105|0|" + num(page) + "|0|" + num(inOwner) + "|" + num(inPin) + "|" + num(outOwner) + "|" + num(outPin) + "|"
               + (negated ? "1" : "0");
    }

    void convertInputs(const TConvertItem& b, int page, int inBox)
    {
        auto it = plan_.inputsOf.find(b.id);
        if (it == plan_.inputsOf.end())
            return;
        // These two drop repeats of the directly preceding entry of the same sort only: an
        // identical object connection, or a second fixed value for the same input, where the first
        // one wins.
        std::string lastObjectConnection;
        int lastFixedInput = -1;
        for (int i : it->second) {
            TQz2Line l(p_.Lines[size_t(i)]);
            const int kind = l.GetIntDef(5, 99), n = l.GetIntDef(4, 0);
            const bool neg = l.GetStr(6) == "1";
            if (kind == 1) {
                const int object = l.GetIntDef(7, 0);
                const TConvertInputItem* row = nullptr;
                for (const TConvertInputItem& r : inRows_)
                    if (r.rowId != 0 && r.objectId == object) {
                        row = &r;
                        break;
                    }
                // Inputs of the page that read the same object share one row. The pointer into
                // inRows_ is used before the next push_back could move the elements.
                if (!row) {
                    const int rowNo = int(inRows_.size()) + 1;
                    const int rowId = p_.NewID();
                    p_.AddLine("20108|" + num(rowId) + "|" + num(page) + "|" + num(inBox) + "||" + num(rowNo) + "|2|" + num(object),
                               false);
                    inRows_.push_back({rowId, object, rowNo});
                    row = &inRows_.back();
                }
                // Input 3 reading the object in row 2 connects pin 2 of the block to pin 1 of the
                // input box.
                const std::string text = connection(page, b.newId, n - 1, inBox, row->rowNo - 1, neg);
                if (text != lastObjectConnection)
                    p_.AddLine(text, false);
                lastObjectConnection = text;
            } else if (kind == 0) {
                if (n != lastFixedInput)
                    p_.AddLine("20111|0|" + num(page) + "|" + num(b.newId) + "||" + num(n - 1) + "|" + l.GetStr(7), false);
                lastFixedInput = n;
            } else if (kind == 2) {
                auto src = plan_.blockOf.find(l.GetIntDef(7, 0));
                // checkPlan has already reported this input as dropped.
                if (src == plan_.blockOf.end())
                    continue;
                const TConvertItem& s = plan_.blocks[size_t(src->second)];
                const int srcOut = l.GetIntDef(8, 0);
                // Within a page the blocks are wired directly; a source on another page needs a
                // pair of connector rows.
                if (s.pageId == page) {
                    connect(page, b.newId, n - 1, s.newId, srcOut - 1, neg);
                    continue;
                }
                // Holds the row number: after two rows the connector takes row 3, and the next
                // object gets row 4. No search is made for an existing connector, so two inputs
                // reading the same remote output get a pair each.
                inRows_.push_back({0, 0, int(inRows_.size()) + 1});
                const int rowNo = int(inRows_.size());
                TConvertCrossItem c;
                c.sourcePage = s.pageId;
                c.inRowId = p_.NewID();
                c.outRowId = p_.NewID();
                // The running number continues over the pages, as cross_ is not cleared; the
                // number in brackets is the old input. Both rows of the pair carry this caption.
                c.caption = "Konnektor " + num(int(cross_.size()) + 1) + " (" + num(n) + ")";
                c.sourceNewId = s.newId;
                c.sourceOutput = srcOut;
                // The input row names the source page and the ID of the output row, which is drawn
                // now although that row is written only in Run's connector pass.
                p_.AddLine("20108|" + num(c.inRowId) + "|" + num(page) + "|" + num(inBox) + "||" + num(rowNo) + "|3|"
                               + num(s.pageId) + "|" + num(c.outRowId),
                           false);
                connect(page, b.newId, n - 1, inBox, rowNo - 1, neg);
                cross_.push_back(std::move(c));
            }
        }
    }

    void convertOutputs(const TConvertItem& b, int page, int outBox)
    {
        auto it = plan_.outputsOf.find(b.id);
        if (it != plan_.outputsOf.end())
            for (int i : it->second) {
                TQz2Line l(p_.Lines[size_t(i)]);
                const int m = l.GetIntDef(4, 0), object = l.GetIntDef(5, 0);
                int rowNo = 0;
                // Outputs that set the same object share its row, also across the blocks of the
                // page.
                for (const TConvertInputItem& r : outRows_)
                    if (r.objectId == object) {
                        rowNo = r.rowNo;
                        break;
                    }
                if (rowNo == 0) {
                    // Object and command rows share one numbering but are counted apart. With 2
                    // object rows and 1 command row the next row is 4, whichever sort it is.
                    rowNo = int(outRows_.size()) + commandRows_ + 1;
                    const int rowId = p_.NewID();
                    p_.AddLine("20110|" + num(rowId) + "|" + num(page) + "|" + num(outBox) + "||" + num(rowNo) + "|1|"
                                   + num(object) + "|0",
                               false);
                    outRows_.push_back({rowId, object, rowNo});
                }
                connect(page, outBox, rowNo - 1, b.newId, m - 1, false);
            }
        auto cmds = plan_.commandsOf.find(b.id);
        if (cmds == plan_.commandsOf.end())
            return;
        // By output index, each group in table order.
        std::vector<TListCommand> sorted;
        // What is left out here was counted by checkPlan and is deleted with the old commands.
        for (const TListCommand& c : cmds->second)
            if (c.outputIndex >= 0 && c.outputIndex <= kMaxOutputIndex)
                sorted.push_back(c);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const TListCommand& x, const TListCommand& y) { return x.outputIndex < y.outputIndex; });
        // Takes one run of equal indexes per turn. Sorted indexes 0, 0, 3 give a row with 2
        // commands on pin 0 and a row with 1 command on pin 3.
        for (size_t from = 0; from < sorted.size();) {
            const int k = sorted[from].outputIndex;
            size_t to = from;
            while (to < sorted.size() && sorted[to].outputIndex == k)
                ++to;
            // Raised before the row number is formed, so no + 1 follows as it does for object
            // rows.
            ++commandRows_;
            const int rowNo = int(outRows_.size()) + commandRows_;
            const int rowId = p_.NewID();
            p_.AddLine("20110|" + num(rowId) + "|" + num(page) + "|" + num(outBox) + "||" + num(rowNo) + "|1|0|"
                           + num(int(to - from)),
                       false);
            for (; from < to; ++from) {
                TQz2Line c(p_.Commands[size_t(sorted[from].index)]);
                // The command now belongs to the new row instead of the block. Its output index in
                // field 5 goes, since the row's connection carries it.
                c.SetStr(1, "20200");
                c.SetStr(2, num(rowId));
                c.Delete(5);
                // AddCommand fills the command's reference entry.
                p_.AddCommand(c.GetRawText(), false);
            }
            // k is used as it is, because a command's index counts from 0, unlike the output
            // number m above.
            connect(page, outBox, rowNo - 1, b.newId, k, false);
        }
    }

    TQz2Project& p_;
    // Not const: Run fills in the new block and page IDs.
    TPlan& plan_;
    std::vector<TConvertInputItem> inRows_, outRows_;
    int commandRows_ = 0; // command rows of the page's output box
    // Keyed by the new page ID, so that a connector finds the output box of its source page.
    std::unordered_map<int, TOutputBoxItem> outBoxes_;
    std::vector<TConvertCrossItem> cross_;
};

} // namespace

// Looks at the lines only, so list commands left without any block, input or output line do not
// count. Emptied lines are passed over as in readPlan.
bool HasListLogic(const TQz2Project& p)
{
    for (int i = 1; i < p.LineCount(); ++i) {
        const int t = p.IDIndex.GetType(i);
        if (t >= kListBlock && t <= kListOutput && !p.Lines[size_t(i)].empty())
            return true;
    }
    return false;
}

TConvertResult ConvertListLogic(TQz2Project& p)
{
    TConvertResult r;
    TQz2App& app = App();
    if (!app.AskYesNo("logui.msg_convert")) {
        r.outcome = TConvertOutcome::Declined;
        return r;
    }
    TPlan plan;
    readPlan(p, plan);
    bool refused = false, crowded = false;
    checkPlan(p, plan, r, refused, crowded);
    // The list is shown before the decisions below, so the user can see the places concerned when
    // refused or asked. The issues stay in the result whatever the outcome.
    if (!r.issues.empty()) {
        std::vector<TQz2MainLink::TUseRow> rows;
        for (const TConvertIssue& i : r.issues)
            rows.push_back({i.text, i.id, i.type, 0});
        MainLink().ShowUseRows(rows);
    }
    if (refused) {
        app.ShowMsgFmt("logui.msg_convert2", kMaxPageBlocks);
        r.outcome = TConvertOutcome::Refused;
        return r;
    }
    // The second question comes only if the first was not needed or was answered with yes. Up to
    // here no ID was taken and no line written, so declining leaves the project's logic as it was.
    if ((crowded && !app.AskWarningFmt("logui.msg_convert1", kCrowdedBlocks))
        || (r.droppedItems > 0 && !app.AskWarningFmt("logui.msg_convert5", r.droppedItems))) {
        r.outcome = TConvertOutcome::Declined;
        return r;
    }
    TWriter(p, plan).Run(r.pageIds);
    r.outcome = TConvertOutcome::Converted;
    return r;
}

} // namespace qz::logic
