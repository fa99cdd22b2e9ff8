/*
 * Turns three kinds of '|'-separated text into the tables the program works with: built-in logic
 * gates, user module gates and data types. Free functions do the parsing on text alone; the
 * TQz2App members find and read the files, report missing ones and store the results. Gates is the
 * shared list: ReadLogicGates replaces it and applies the defaults, while ReadLogicModules appends
 * to it, so the modules have to be read after the catalogue. Fields are numbered from 1
 * throughout, and a missing field reads as empty text or a given default.
 */
#include "core/app/logiccatalog.h"

#include "core/app/qz2app.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <algorithm>
#include <map>

namespace qz {

namespace {

using Fields = std::vector<std::string>;

// Returns a reference, so the result lives only as long as f; a number outside the line yields a
// shared empty string instead.
const std::string& field(const Fields& f, int i)
{
    static const std::string empty;
    return i >= 1 && i <= static_cast<int>(f.size()) ? f[i - 1] : empty;
}

int intField(const Fields& f, int i, int def)
{
    auto v = ParseInt(Trim(field(f, i)));
    return v ? *v : def;
}

// A count read from a line, kept within what the line can hold so that a
// damaged file cannot ask for a huge table.
int countField(const Fields& f, int i)
{
    // A line of 12 fields that claims 5000 pins gets 12, and a negative count gets 0. Names beyond
    // the end of the line then read as empty.
    return std::clamp(intField(f, i, 0), 0, static_cast<int>(f.size()));
}

// The lines that count: trimmed, neither empty nor a '#' comment.
std::vector<std::string> contentLines(std::string_view text)
{
    std::vector<std::string> out;
    for (const auto& raw : SplitLines(text)) {
        std::string line = Trim(raw);
        if (!line.empty() && line[0] != '#')
            out.push_back(std::move(line));
    }
    return out;
}

// Cuts a '#' comment that follows the last double quote, then trims.
std::string cutComment(std::string_view s)
{
    // Searching behind the last quote keeps a '#' inside quoted text: "a#b" # note becomes "a#b"
    // with its quotes. Without quotes the first '#' cuts.
    size_t quote = s.rfind('"');
    size_t hash = s.find('#', quote == std::string_view::npos ? 0 : quote + 1);
    return Trim(s.substr(0, hash));
}

// Integer text of a default value; a trailing "# ..." is cut.
std::string defaultValue(const std::string& text)
{
    size_t hash = text.find('#');
    std::string_view v = text;
    // Text that starts with '#' is left whole, fails to parse as an integer and so becomes 0; "5 #
    // start" becomes 5.
    if (hash != std::string::npos && hash > 0)
        v = v.substr(0, hash);
    auto n = ParseInt(Trim(v));
    return IntToStr(n ? *n : 0);
}

// Inputs from field `first` on, then the output count, names and commands.
void fillPins(TLogikGatter& g, const Fields& f, int countAt)
{
    // The layout shifts with the counts. With countAt 7 and two inputs, their names are fields 8
    // and 9 and the output count is field 10; with one output, its name is field 11 and its
    // command field 12.
    int n = countField(f, countAt);
    g.InputCount = n;
    g.Inputs.assign(n, {});
    for (int i = 0; i < n; ++i)
        g.Inputs[i].Name = StripQuotes(field(f, countAt + 1 + i));
    int mAt = countAt + 1 + n;
    int m = countField(f, mAt);
    g.Outputs.assign(m, {});
    g.NamedOutputCount = g.CommandOutputCount = 0;
    for (int i = 0; i < m; ++i) {
        g.Outputs[i].Name = StripQuotes(field(f, mAt + 1 + i));
        // All output names come first and then all commands, hence the extra offset of m.
        g.Outputs[i].CommandText = StripQuotes(field(f, mAt + 1 + m + i));
        g.NamedOutputCount += !g.Outputs[i].Name.empty();
        g.CommandOutputCount += !g.Outputs[i].CommandText.empty();
    }
}

bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// C-locale number; ',' read as '.' so that a file written under a German
// locale keeps its ranges.
std::optional<double> parseNumber(const std::string& text, std::string* normalised)
{
    // The normalised text is handed back even when it is no number, so callers must test the
    // returned value before they use the text.
    std::string t = ReplaceAll(Trim(text), ",", ".");
    if (normalised)
        *normalised = t;
    return ParseFloat(t);
}

} // namespace

std::string StripQuotes(std::string_view text)
{
    if (!text.empty() && text.front() == '"')
        text.remove_prefix(1);
    // Tested for emptiness again because a lone quote has already been used up by the step above.
    if (!text.empty() && text.back() == '"')
        text.remove_suffix(1);
    return std::string(text);
}

std::vector<TLogikGatter> ParseLogicStruct(std::string_view text)
{
    std::vector<TLogikGatter> gates;
    for (const auto& line : contentLines(text)) {
        Fields f = SplitTokens(line, '|');
        if (field(f, 1) != "item")
            continue;
        TLogikGatter g;
        g.Folder = StripQuotes(field(f, 2));
        g.Name = StripQuotes(field(f, 3));
        g.Kind = intField(f, 4, 0);
        g.ID = intField(f, 5, 0);
        g.UidFlag = intField(f, 6, 0);
        fillPins(g, f, 7);
        // Built from the field's text and not from the parsed ID, so leading zeros in the file
        // appear in the page name.
        g.HelpPage = "log" + field(f, 5);
        gates.push_back(std::move(g));
    }
    return gates;
}

std::vector<TLogikInit> ParseLogicDefaults(std::string_view text)
{
    std::vector<TLogikInit> out;
    for (const auto& line : contentLines(text)) {
        Fields raw = SplitTokens(line, '|');
        int type = intField(raw, 1, 0);
        if (type != 5002 && type != 5004)
            continue;
        TLogikInit item;
        item.LineType = type;
        item.GateID = intField(raw, 2, 0);
        item.Index = intField(raw, 3, -1);
        item.Value = defaultValue(field(raw, 4));
        // The comment is cut before counting, since a '|' inside it would add fields:
        // 5002|17|1|5|1 # a|b splits into six fields raw but five once cut. The kind is read only
        // when the count is exactly 5 for inputs or 7 for outputs; otherwise it is 0.
        Fields cut = SplitTokens(cutComment(line), '|');
        size_t kindField = type == 5002 ? 5 : 7;
        item.ValueKind = cut.size() == kindField ? intField(cut, int(kindField), 0) : 0;
        out.push_back(std::move(item));
    }
    return out;
}

void ApplyLogicDefaults(std::vector<TLogikGatter>& gates, const std::vector<TLogikInit>& defaults)
{
    for (auto& g : gates) {
        int inputs = 0, outputs = 0;
        for (const auto& d : defaults) {
            // Stops once as many lines have been applied as there are inputs and as many as there
            // are outputs. Lines are counted, not distinct pins, and a gate without pins stops at
            // once.
            if (inputs >= g.InputCount && outputs >= static_cast<int>(g.Outputs.size()))
                break;
            if (d.GateID != g.ID)
                continue;
            // Index counts from 1, while the vector starts at 0. An index that could not be read
            // is -1 and fails this test.
            if (d.LineType == 5002 && d.Index >= 1 && d.Index <= g.InputCount) {
                g.Inputs[d.Index - 1].Default = d.Value;
                g.Inputs[d.Index - 1].ValueKind = d.ValueKind;
                ++inputs;
            } else if (d.LineType == 5004 && d.Index >= 1 && d.Index <= static_cast<int>(g.Outputs.size())) {
                g.Outputs[d.Index - 1].Default = d.Value;
                g.Outputs[d.Index - 1].ValueKind = d.ValueKind;
                ++outputs;
            }
        }
    }
}

bool ParseLogicModule(std::string_view text, const std::string& file, int id, TLogikGatter& gate)
{
    std::vector<std::string> lines = contentLines(text);
    if (lines.empty())
        return false;
    // Clears whatever the caller passed in, so nothing of an earlier module stays behind.
    gate = TLogikGatter{};
    bool header = false;
    for (const auto& line : lines) {
        Fields f = SplitTokens(line, '|');
        // Removes a trailing comment from the last field, so that a number there still parses; a
        // '#' within quotes stays.
        f.back() = cutComment(f.back());
        int type = intField(f, 1, 0);
        if (type == 5000) {
            std::string path = StripQuotes(field(f, 2));
            size_t bs = path.find('\\');
            // Only the first backslash splits: Time\Delay\Fast gives folder Time and name
            // Delay\Fast. Without one, the whole path is the folder and the name stays empty.
            gate.Folder = path.substr(0, bs);
            gate.Name = bs == std::string::npos ? std::string() : path.substr(bs + 1);
            gate.Kind = 4;
            gate.ID = id;
            gate.UidFlag = intField(f, 3, 0);
            gate.IsModule = 1;
            gate.ModuleFile = file;
            fillPins(gate, f, 4);
            // Default lines count only from here on, because fillPins has to size the pin lists
            // before k can be checked against them.
            header = true;
        } else if (type == 5002 && header) {
            int k = intField(f, 2, 0);
            if (k < 1 || k > gate.InputCount)
                continue;
            int kind = intField(f, 4, 0);
            std::string value = Trim(field(f, 3));
            // A text value is what stands between the first two quotes, so anything after the
            // closing quote is dropped. Without a pair of quotes, only a quote at either end is
            // removed.
            if (kind == 1) {
                size_t a = value.find('"');
                size_t b = a == std::string::npos ? a : value.find('"', a + 1);
                value = b == std::string::npos ? StripQuotes(value) : value.substr(a + 1, b - a - 1);
            }
            gate.Inputs[k - 1].Default = value;
            gate.Inputs[k - 1].ValueKind = kind;
        } else if (type == 5004 && header) {
            int k = intField(f, 2, 0);
            if (k < 1 || k > static_cast<int>(gate.Outputs.size()))
                continue;
            int kind = intField(f, 6, 0);
            std::string value = Trim(field(f, 3));
            if (kind != 0)
                value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
            gate.Outputs[k - 1].Default = value;
            gate.Outputs[k - 1].ValueKind = kind;
        }
    }
    return true;
}

int LogicModuleId(std::string_view fileName)
{
    // The digit test comes first so that ParseInt below has a number to return before it is
    // dereferenced. "10007_x.qzl" gives 10007, while "09999.qzl" is outside the range and gives
    // -1.
    if (fileName.size() < 5 || !allDigits(fileName.substr(0, 5)))
        return -1;
    int id = *ParseInt(fileName.substr(0, 5));
    return id >= 10000 && id <= 19999 ? id : -1;
}

void SelectLogicModules(const std::vector<std::string>& fileNames, std::vector<TLogikExItem>& load,
                        std::vector<int>& conflicts)
{
    load.clear();
    conflicts.clear();
    std::vector<std::string> names = fileNames;
    // Sorting makes the load order, and with it the order in Gates, independent of how the folder
    // was listed.
    std::sort(names.begin(), names.end());
    std::vector<TLogikExItem> found;
    std::map<int, int> uses;
    for (const auto& name : names) {
        if (!WildcardMatch(name, "*.qzl", true))
            continue;
        int id = LogicModuleId(name);
        if (id < 0)
            continue;
        found.push_back({id, name});
        ++uses[id];
    }
    // The map is ordered by id, which is what makes the conflicts ascending and lists each id
    // once.
    for (const auto& [id, n] : uses)
        if (n > 1)
            conflicts.push_back(id);
    for (const auto& item : found)
        if (uses[item.ID] == 1)
            load.push_back(item);
}

std::vector<TDataTypeItem> ParseDataTypes(std::string_view text)
{
    std::vector<std::string> lines = contentLines(text);
    // The table has one slot per content line, and field 1 chooses the slot. With three lines, the
    // numbers 0 to 2 fit and a line numbered 3 is skipped. Slots no line names keep their zero
    // defaults, and a repeated number overwrites the earlier numeric values.
    std::vector<TDataTypeItem> table(lines.size());
    for (const auto& line : lines) {
        Fields f = SplitTokens(line, '|');
        int n = intField(f, 1, -1);
        if (n < 0 || n >= static_cast<int>(table.size()))
            continue;
        TDataTypeItem& e = table[n];
        e.Code = intField(f, 2, 0);
        std::string minText, maxText;
        auto min1 = parseNumber(field(f, 3), &minText);
        auto max1 = parseNumber(field(f, 4), &maxText);
        auto min2 = parseNumber(field(f, 6), nullptr);
        auto max2 = parseNumber(field(f, 7), nullptr);
        // The four limits are taken together or not at all, whereas the texts below need only the
        // first pair. An entry can therefore have range texts while its numeric limits are all 0.
        if (min1 && max1 && min2 && max2) {
            e.Min1 = *min1;
            e.Max1 = *max1;
            e.Min2 = *min2;
            e.Max2 = *max2;
        } else {
            e.Min1 = e.Max1 = e.Min2 = e.Max2 = 0;
        }
        if (min1 && max1) {
            e.MinText = minText;
            e.MaxText = maxText;
        }
        // A flag that is missing or does not fit a signed byte counts as 1.
        int flag = intField(f, 5, 1);
        e.Flag = static_cast<int8_t>(flag >= -128 && flag <= 127 ? flag : 1);
    }
    return table;
}

// --- The readers of the application object ----------------------------------------

void TQz2App::ReadLogicGates()
{
    std::string path = RealPath("dat\\logstruc.txt");
    auto text = FileExists(path) ? qz::ReadFile(path) : std::nullopt;
    if (!text) {
        ShowFileNotFound("dat/logstruc.txt");
        return;
    }
    std::vector<TLogikGatter> gates = ParseLogicStruct(*text);
    // An empty parse keeps the gates already loaded. Otherwise the whole list is replaced,
    // including modules appended earlier, which then have to be read again.
    if (!gates.empty())
        Gates = std::move(gates);
    ReadLogicDefaults();
}

void TQz2App::ReadLogicDefaults()
{
    std::string path = RealPath("dat\\logik.dat");
    auto text = FileExists(path) ? qz::ReadFile(path) : std::nullopt;
    // Unlike the catalogue, a missing defaults file is not reported; the pins keep the values they
    // have.
    if (!text)
        return;
    ApplyLogicDefaults(Gates, ParseLogicDefaults(*text));
}

void TQz2App::ReadLogicModules()
{
    std::string folder = RealPath("logic\\");
    if (!FolderExists(folder)) {
        MakeFolders(folder);
        return;
    }
    // File names are appended directly below, so the folder must end in a slash.
    if (folder.back() != '/')
        folder += '/';
    std::vector<TLogikExItem> load;
    std::vector<int> conflicts;
    SelectLogicModules(ListFolder(folder, true, false), load, conflicts);
    for (int id : conflicts)
        ShowMsgFmt("msg.logic_err_id", id);
    for (const auto& item : load)
        AddLogicModule(folder + item.FileName, item.ID);
}

void TQz2App::AddLogicModule(const std::string& file, int id)
{
    auto text = FileExists(file) ? qz::ReadFile(file) : std::nullopt;
    if (!text)
        return;
    TLogikGatter gate;
    // The id comes from the file name, not from the module's text. A file that cannot be read or
    // has no content lines adds nothing and shows no message.
    if (ParseLogicModule(*text, file, id, gate))
        Gates.push_back(std::move(gate));
}

int TQz2App::FindGate(int id) const
{
    // The first match wins. Modules are appended behind the catalogue, so a built-in gate hides a
    // module with the same id.
    for (size_t i = 0; i < Gates.size(); ++i)
        if (Gates[i].ID == id)
            return static_cast<int>(i);
    return -1;
}

void TQz2App::ReadDataTypes()
{
    // Cleared before the file is looked for, so after a failure the getters return their fallbacks
    // and not old values.
    DataTypes.clear();
    std::string path = RealPath("dat\\minmax.txt");
    auto text = FileExists(path) ? qz::ReadFile(path) : std::nullopt;
    if (!text) {
        ShowFileNotFound("dat/minmax.txt");
        return;
    }
    DataTypes = ParseDataTypes(*text);
}

const TDataTypeItem* TQz2App::dataType(int n) const
{
    // The pointer refers into DataTypes and must not be kept across another ReadDataTypes.
    return n >= 0 && n < static_cast<int>(DataTypes.size()) ? &DataTypes[n] : nullptr;
}

int TQz2App::GetDataTypeCode(int n) const { auto* e = dataType(n); return e ? e->Code : 0; }
// A number outside the table gives "0", but an entry whose first range did not parse gives empty
// text.
std::string TQz2App::GetDataTypeMinText(int n) const { auto* e = dataType(n); return e ? e->MinText : "0"; }
std::string TQz2App::GetDataTypeMaxText(int n) const { auto* e = dataType(n); return e ? e->MaxText : "0"; }
int TQz2App::GetDataTypeFlag(int n) const { auto* e = dataType(n); return e ? e->Flag : 0; }

double TQz2App::GetDataTypeMin(int variant, int n) const
{
    auto* e = dataType(n);
    // Variant 1 selects the first range; every other value selects the second.
    return e ? (variant == 1 ? e->Min1 : e->Min2) : 0;
}

double TQz2App::GetDataTypeMax(int variant, int n) const
{
    auto* e = dataType(n);
    return e ? (variant == 1 ? e->Max1 : e->Max2) : 0;
}

} // namespace qz
