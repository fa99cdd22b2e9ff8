/*
 * Builds the in-memory drawing of one logic page from the project's text lines and holds the
 * items, page size and segment stores that go with it. LoadPage scans the project lines, makes an
 * item for each element it can show, and sets rows, connections and fixed values aside until the
 * scan is done. Those records name elements by id, so they are turned into item indexes and
 * applied in later passes. Clear empties the same state, and LoadPage does not call it: items
 * still present stay in the list. Page sizes come separately, from a text file under the program
 * folder.
 */
#include "editors/logic/model/logicpage.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/clientfields.h"
#include "core/project/qz2project.h"
#include "editors/logic/model/logictexts.h"
#include "platform/strings.h"
#include "platform/qt/qtext.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace qz {

// One shared object stands in for every page built without services, so the services pointer is
// not null after construction.
TLogicServices& DefaultLogicServices()
{
    static TLogicServices none;
    return none;
}

// Expects one size per line as three fields split by '|'. The first field must be present but is
// not kept; the other two become the pair. Blank lines, lines starting with '#' and lines with
// another field count are skipped.
std::vector<TPagesize> ParsePageSizes(const std::string& text)
{
    std::vector<TPagesize> out;
    size_t at = 0;
    // With at equal to the text's size one more pass runs and sees an empty line, which is
    // skipped; at then passes the size and ends the loop. This also covers empty text.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(std::string_view(text).substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        size_t p = 0;
        // Empty fields are kept, so "A||" still counts as three fields.
        for (;;) {
            const size_t k = line.find('|', p);
            f.push_back(line.substr(p, k == std::string::npos ? std::string::npos : k - p));
            if (k == std::string::npos)
                break;
            p = k + 1;
        }
        if (f.size() != 3)
            continue;
        // The whole field must be a number: "210" gives 210, while "12x" stops after two of three
        // characters and gives 0. Empty or overflowing text makes stoi throw, which also gives 0.
        // The line is still added with that 0.
        auto num = [](const std::string& s) {
            try {
                size_t used = 0;
                const int v = std::stoi(Trim(s), &used);
                return used == Trim(s).size() ? v : 0;
            } catch (...) {
                return 0;
            }
        };
        out.push_back({num(f[1]), num(f[2])});
    }
    return out;
}

// On false, width and height keep the caller's values; on true both lie within 0 to kMaxPageSide.
bool ReadPageLineSize(TQz2Project& project, int pageId, int& width, int& height)
{
    const int i = project.IDIndex.FindTypeID(20100, pageId);
    if (i <= 0)
        return false;
    TQz2Line l(project.GetLine(i));
    width = std::clamp(l.GetInt(6), 0, kMaxPageSide);
    height = std::clamp(l.GetInt(7), 0, kMaxPageSide);
    return true;
}

TGuiDrawItems::TGuiDrawItems(TQz2Project& project, TQz2App& app, TLogicServices* services)
    : Project(project), App(app), services_(services ? services : &DefaultLogicServices())
{
    // Creates the three segment stores, which Clear uses without a null check.
    UsePlainRouter(false);
}

TGuiDrawItems::~TGuiDrawItems() = default;

// Replaces all three stores with new ones, so segments held by the old ones are dropped and the
// paint state is forgotten with them. The ids 0, 1 and 2 tell the stores apart.
void TGuiDrawItems::UsePlainRouter(bool plain)
{
    // Tracked, so that a route found once is kept while what it read stands.
    auto make = [plain](uint8_t id) -> std::unique_ptr<TSegmentStore> {
        std::unique_ptr<TSegmentStore> inner;
        if (plain)
            inner = std::make_unique<TPlainSegments>();
        else
            inner = std::make_unique<TIndexedSegments>();
        return std::make_unique<TTrackedSegments>(std::move(inner), id);
    };
    VertSegments = make(0);
    HorzSegments = make(1);
    RowSegments = make(2);
    ForgetPaint();
}

void TGuiDrawItems::ReadPageSizes(const std::string& programFolder)
{
    // Cleared before the file is opened, so a file that can't be read leaves an empty list, not
    // the former one.
    PageSizes.clear();
    std::string path = programFolder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += "dat/logicfmt.dat";
    QFile f(PathToQ(path));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = f.readAll();
    PageSizes = ParsePageSizes(std::string(data.constData(), size_t(data.size())));
}

void TGuiDrawItems::SetPageSize(int width, int height)
{
    PageWidth = std::clamp(width, 0, kMaxPageSide);
    PageHeight = std::clamp(height, 0, kMaxPageSide);
}

// Gives null for an index out of range, so a failed lookup's -1 can be passed straight in. The
// page keeps ownership of the item.
TGuiDrawItem* TGuiDrawItems::GetItem(int index) const
{
    return index >= 0 && index < Count() ? Items[size_t(index)].get() : nullptr;
}

bool TGuiDrawItems::ItemHasID(int index, int id) const
{
    const TGuiDrawItem* it = GetItem(index);
    return it && it->ID == id;
}

// Takes ownership and sets the back pointer. The item must not be null. The grid is marked stale
// because it does not know the new item.
void TGuiDrawItems::AddItem(std::unique_ptr<TGuiDrawItem> item)
{
    item->Page = this;
    Items.push_back(std::move(item));
    gridValid_ = false;
}

int TGuiDrawItems::FindItemByID(int id) const
{
    for (int k = 0; k < Count(); ++k)
        if (ItemHasID(k, id))
            return k;
    return -1;
}

void TGuiDrawItems::Clear()
{
    Items.clear();
    Current = -1;
    ClearInMark(false);
    ClearOutMark(false);
    ConnCounter = 0;
    MouseMode = 0;
    ConnLineIndex = -1;
    MemoKind = LastHitKind = 0;
    VertSegments->Clear();
    HorzSegments->Clear();
    RowSegments->Clear();
    PaintOrder.clear();
    gridValid_ = false;
    // The element indexes start again: the next Refresh is exact (and
    // drops the quick routes, which the last drawing may still show).
    passZones_.clear();
    quickPending_ = false;
}

namespace {

struct TRowRec {
    int line, box, row, kind;
    std::string text; // constant, caption or connector name
    int a, b;         // object / page id, row id or command count
};

struct TConvertCreate {
    int line, inId, inPin, outId, outPin;
    bool negated;
};

struct TFixItem {
    int line, block, pin;
    std::string value;
};

// The type of a page line (20101 ... 20111) whose field 3 is owner, else 0.
int pageLineType(const std::string& text, const std::string& owner)
{
    // Only the first five characters are read as the type; the caller has checked that a '|'
    // follows them.
    const int type = std::atoi(text.substr(0, 5).c_str());
    switch (type) {
    case 20101: case 20105: case 20106: case 20107: case 20108: case 20109: case 20110: case 20111:
        break;
    default:
        return 0;
    }
    // Position 6 is where field 2 starts, so the next '|' ends it. In "20101|7|3|x" a is 7 and b
    // is 9, which leaves "3" as field 3. The owner is compared as text, so "03" does not match
    // "3".
    const size_t a = text.find('|', 6);
    if (a == std::string::npos)
        return 0;
    const size_t b = text.find('|', a + 1);
    const std::string_view f3 = std::string_view(text).substr(a + 1, (b == std::string::npos ? text.size() : b) - a - 1);
    return f3 == owner ? type : 0;
}

} // namespace

void TGuiDrawItems::LoadPage(LogicCanvas& c, int pageId, std::vector<int>* reselect,
                             const std::string& programFolder, const TFontSettings& font, int pageHeight,
                             int pageWidth)
{
    PageID = pageId;
    SetPageSize(pageWidth, pageHeight);
    std::vector<TRowRec> inRows, outRows;
    std::vector<TConvertCreate> conns;
    std::vector<TFixItem> fixes;
    // Deletion waits until the end because the connections and fixed values that name such a block
    // are complete only after the scan.
    std::vector<std::pair<int, int>> doomed; // (line, block id) of blocks with a missing gate

    // The whole table, read from the lines themselves: a cheap test of the
    // type's digits first, then the owner field.
    const std::string owner = std::to_string(pageId);
    for (int i = 1; i < Project.LineCount(); ++i) {
        const std::string& text = Project.GetLine(i);
        // The length test comes first so that text[5] can be read.
        if (text.size() < 8 || text.compare(0, 3, "201") != 0 || text[5] != '|')
            continue;
        const int type = pageLineType(text, owner);
        if (type <= 0)
            continue;
        TQz2Line l(Project.GetLine(i));
        const int id = l.GetInt(2);
        switch (type) {
        case 20101: {
            const int g = App.FindGate(l.GetInt(8));
            if (g < 0) {
                // On yes the block's lines are deleted at the end; on no they stay. Either way no
                // item is made, so its connections find no end below.
                if (App.AskWarningFmt("logui.msg_nobs", l.GetStr(8)))
                    doomed.push_back({i, id});
                break;
            }
            const TLogikGatter& gate = App.Gates[size_t(g)];
            // The larger count wins: 2 named and 3 command outputs give 3 pins. Pins beyond the
            // gate's own output list get placeholder texts below.
            const int outs = std::max(gate.NamedOutputCount, gate.CommandOutputCount);
            auto it = std::make_unique<TGuiDrawItem>(ikBlock, id, l.GetInt(6), l.GetInt(7), gate.InputCount, outs,
                                                     PageWidth, PageHeight);
            it->SetLineIndex(i);
            it->Group = l.GetInt(10);
            it->GateID = gate.ID;
            it->SetCaptions({l.GetStr(5), gate.Name});
            for (int k = 0; k < gate.InputCount; ++k) {
                const TLogikGatterInput in = k < int(gate.Inputs.size()) ? gate.Inputs[size_t(k)] : TLogikGatterInput{};
                it->SetInput(k, in.Name, in.Default, in.ValueKind);
            }
            for (int k = 0; k < outs; ++k) {
                if (k < int(gate.Outputs.size())) {
                    const TLogikGatterOutput& o = gate.Outputs[size_t(k)];
                    const std::string name = !o.Name.empty() ? o.Name : !o.CommandText.empty() ? o.CommandText : "????";
                    it->SetOutput(k, name, o.Default, o.ValueKind);
                } else {
                    it->SetOutput(k, "????", "?", 0);
                }
            }
            it->LoadIcon(programFolder, gate.ID);
            it->SetFont(font);
            if (reselect)
                it->Reselect(*reselect);
            AddItem(std::move(it));
            break;
        }
        case 20106:
        case 20107:
        case 20109: {
            const int kind = type == 20106 ? ikText : type == 20107 ? ikInputBox : ikOutputBox;
            // Hand-edited row counts stay within what a page can show.
            const int rows = type == 20106 ? 0 : std::clamp(l.GetInt(8), 0, 320);
            // An output box has its rows as inputs and an input box has them as outputs. That is
            // why rows are later looked up with GetPin(1, ...) for the former and GetPin(2, ...)
            // for the latter.
            auto it = std::make_unique<TGuiDrawItem>(kind, id, l.GetInt(6), l.GetInt(7), kind == ikOutputBox ? rows : 0,
                                                     kind == ikInputBox ? rows : 0, PageWidth, PageHeight);
            it->SetLineIndex(i);
            it->SetCaptions({l.GetStr(5)});
            // Boxes hold their row count in field 8, which moves the group to field 9; texts have
            // no rows.
            it->Group = type == 20106 ? l.GetInt(8) : l.GetInt(9);
            if (kind == ikInputBox)
                it->SetIcon(Icons[6]);
            else if (kind == ikOutputBox)
                it->SetIcon(Icons[8]);
            it->SetFont(font);
            if (reselect)
                it->Reselect(*reselect);
            AddItem(std::move(it));
            break;
        }
        case 20108:
            // Rows are numbered from 1 in the line and from 0 here. Field 8 is read both as text
            // and as a number, since the row's kind decides later which one is used.
            inRows.push_back({i, l.GetInt(4), l.GetInt(6) - 1, l.GetInt(7), l.GetStr(8), l.GetInt(8), l.GetInt(9)});
            break;
        case 20110:
            outRows.push_back({i, l.GetInt(4), l.GetInt(6) - 1, l.GetInt(7), l.GetStr(5), l.GetInt(8), l.GetInt(9)});
            break;
        case 20105:
            conns.push_back({i, l.GetInt(5), l.GetInt(6), l.GetInt(7), l.GetInt(8), l.GetInt(9) == 1});
            break;
        case 20111:
            fixes.push_back({i, l.GetInt(4), l.GetInt(6), l.GetStr(7)});
            break;
        }
    }

    std::unordered_map<int, int> byId;
    // emplace keeps the first item when an id occurs twice, as FindItemByID does. The indexes hold
    // for the rest of the load because no item is added or removed after this.
    for (int k = 0; k < Count(); ++k)
        byId.emplace(Items[size_t(k)]->ID, k);
    auto indexOf = [&](int id) {
        auto it = byId.find(id);
        return it == byId.end() ? -1 : it->second;
    };

    // A row numbered outside its box is not shown; its line stays.
    for (const TRowRec& r : inRows) {
        TGuiDrawItem* box = GetItem(indexOf(r.box));
        if (!box || box->Kind != ikInputBox || !box->GetPin(2, r.row))
            continue;
        if (r.kind == 1)
            box->SetConstantRow(r.row, r.line, r.text);
        else if (r.kind == 2)
            box->SetObjectRow(r.row, r.line, r.a);
        else if (r.kind == 3)
            box->SetTargetRow(r.row, r.line, r.a, r.b);
        else
            box->GetPin(2, r.row)->LineIndex = r.line;
    }
    for (const TRowRec& r : outRows) {
        TGuiDrawItem* box = GetItem(indexOf(r.box));
        if (!box || box->Kind != ikOutputBox || !box->GetPin(1, r.row))
            continue;
        if (r.kind == 2)
            box->SetOutputConnectorRow(r.row, r.line, r.text);
        else
            box->SetOutputObjectRow(r.row, r.line, r.text, r.a, r.b);
    }

    for (const TConvertCreate& cc : conns) {
        const int in = indexOf(cc.inId), out = indexOf(cc.outId);
        if (in < 0 || out < 0)
            continue; // the other end is not on this page: the line stays
        TGuiDrawItem* inItem = GetItem(in);
        TGuiDrawItem* outItem = GetItem(out);
        if (!inItem->GetPin(1, cc.inPin) || !outItem->GetPin(2, cc.outPin)) {
            // If both pins are missing, the input side is asked about. The answer is kept on the
            // item, so further bad connections blamed on it follow the same choice without a new
            // question.
            TGuiDrawItem* owner = !inItem->GetPin(1, cc.inPin) ? inItem : outItem;
            if (!owner->StructAsked) {
                owner->StructAsked = true;
                owner->StructRepair = App.AskWarningFmt("logui.msg_wrongstruc1", owner->GateID);
            }
            if (owner->StructRepair)
                Project.DeleteLineMarked(cc.line);
            continue;
        }
        const int no = NewConnNo();
        if (!inItem->LinkConnection(no, cc.line, cc.inPin, cc.negated, out, cc.outPin, in)) {
            // A refused link steps the counter back, so it uses up no connection number.
            --ConnCounter;
            Project.DeleteLineMarked(cc.line); // the same connection twice
        }
    }

    for (const TFixItem& f : fixes) {
        const int k = indexOf(f.block);
        // Fixed values apply to blocks only. The pin is passed on as stored, without the minus one
        // used for box rows.
        if (k >= 0 && Items[size_t(k)]->Kind == ikBlock)
            Items[size_t(k)]->SetFixedValue(f.pin, f.line, f.value);
    }

    // Comes after rows, links and fixed values are set, so each item is fitted with its content in
    // place.
    for (auto& it : Items)
        if (it)
            it->Fit(c);

    // Removes each doomed block's line and the lines that refer to it. A connection between two
    // doomed blocks is marked once for each of them.
    for (const auto& [line, id] : doomed) {
        Project.DeleteLineMarked(line);
        for (const TConvertCreate& cc : conns)
            if (cc.inId == id || cc.outId == id)
                Project.DeleteLineMarked(cc.line);
        // Its fixed values would be orphans without the block.
        for (const TFixItem& f : fixes)
            if (f.block == id)
                Project.DeleteLineMarked(f.line);
    }
}

} // namespace qz
