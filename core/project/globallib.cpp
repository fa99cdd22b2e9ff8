/*
 * Gathers exchange texts as items and turns a choice of them into one library package. The Add
 * methods for items go through add, which stamps each item with the target and serial of the
 * latest NextSerial call, so a caller takes a serial first if it wants to fetch or delete its
 * batch later. BuildPackageText swaps tags in the chosen texts and puts the header and counts in
 * front. WritePackage takes such finished text, has the project write the look files into the temp
 * folder and packs both together. The modified mark is set by adding and cleared by Clear or a
 * successful WritePackage.
 */
#include "core/project/globallib.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace qz {

namespace {
// A function-local static is built on first use, so a dialog can be installed at any point of
// program start. It stays empty until then.
TQz2GlobalLib::ExportDialog& exportDialog()
{
    static TQz2GlobalLib::ExportDialog d;
    return d;
}

// Replaces every occurrence of `from` ignoring ASCII case (one pass).
std::string replaceNoCase(const std::string& text, const std::string& from, const std::string& to)
{
    // An empty pattern would match at each position without moving on, and the loop below would
    // not end.
    if (from.empty())
        return text;
    // The search runs on upper-case copies while the output is cut from the original, so text
    // outside the matches keeps its case. This relies on UpperAscii keeping the length.
    const std::string up = UpperAscii(text), f = UpperAscii(from);
    std::string out;
    size_t p = 0;
    for (size_t q; (q = up.find(f, p)) != std::string::npos; p = q + f.size()) {
        out.append(text, p, q - p);
        out += to;
    }
    out.append(text, p, std::string::npos);
    return out;
}

// Replaces every pattern in turn, ignoring ASCII case. When each pattern is
// one whole tag ("<?...?>" with no other "?>"), all go in one pass over the
// text through a hashed table (the first of equal patterns wins), so the
// cost does not grow with the number of patterns.
std::string replaceAllNoCase(std::string text, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    TTagReplacements tags;
    bool oneTagEach = true;
    for (const auto& [from, to] : pairs) {
        if (from.empty())
            continue;
        // The first "?>" must be the last two characters. The length test shuts out "<?>", where
        // the opening and closing marks would share the question mark.
        if (from.size() < 4 || from.compare(0, 2, "<?") != 0 || from.find("?>") != from.size() - 2) {
            oneTagEach = false;
            break;
        }
        // The table points into pairs instead of copying, so pairs must outlive the call to
        // ReplaceWholeTags.
        tags.emplace(UpperAscii(from), &to);
    }
    // One pattern that is not a whole tag sends all of them through the slower way, in list order,
    // where a later pattern can also match text put in by an earlier one.
    if (!oneTagEach) {
        for (const auto& [from, to] : pairs)
            text = replaceNoCase(text, from, to);
        return text;
    }
    return ReplaceWholeTags(text, "<?", tags, true);
}
} // namespace

std::shared_ptr<TQz2GlobalLib> MakeGlobalLib() { return std::make_shared<TQz2GlobalLib>(); }

void TQz2GlobalLib::SetExportDialog(ExportDialog dialog) { exportDialog() = std::move(dialog); }

// The counter starts at 1 and is raised first, so the first serial is 2. Serial 0 stays free:
// GetTexts takes it to mean all serials.
int TQz2GlobalLib::NextSerial(int target)
{
    CurrentTarget = target;
    serial_ = ++counter_;
    return serial_;
}

void TQz2GlobalLib::Reset(const std::string& owner)
{
    OwnerName = owner;
    Clear();
}

// Leaves the target, the serial counter and LibGui alone, so serials go on rising after a reset
// and do not repeat those of earlier batches.
void TQz2GlobalLib::Clear()
{
    Items.clear();
    References.clear();
    modified_ = false;
    LogicPageFlag = false;
    LogicPageId = -1;
    LogicWidth = LogicHeight = 0;
    VisuPageFlag = false;
    VisuPageId = -1;
}

// Overwrites whatever target and serial the item came with. The returned index holds until a
// deletion moves the items behind it.
int TQz2GlobalLib::add(TQz2GlobalLibItem item)
{
    item.target = CurrentTarget;
    item.serial = serial_;
    Items.push_back(std::move(item));
    modified_ = true;
    return static_cast<int>(Items.size()) - 1;
}

int TQz2GlobalLib::AddObjectEx(int id, const std::string& text, int extra)
{
    // An object is its own owner, so DeleteObject finds it by the same ownerId test as its further
    // lines and commands.
    return add({0, 0, id, 1, id, 0, text, extra});
}
int TQz2GlobalLib::AddSubLine(int ownerId, const std::string& text) { return add({0, 0, ownerId, 2, 0, 0, text, 0}); }
int TQz2GlobalLib::AddCommandLine(int ownerId, const std::string& text)
{
    return add({0, 0, ownerId, 3, 0, 0, text, 0});
}
int TQz2GlobalLib::AddLink(int firstId, int secondId, const std::string& text)
{
    return add({0, 0, 0, 4, firstId, secondId, text, 0});
}

void TQz2GlobalLib::AddGuiReference(const TExportGui& entry)
{
    References.push_back(entry);
    modified_ = true;
}

void TQz2GlobalLib::SetItemText(int index, const std::string& text)
{
    if (index >= 0 && index < static_cast<int>(Items.size()))
        Items[size_t(index)].text = text;
}

bool TQz2GlobalLib::HasObject(int id) const
{
    return std::any_of(Items.begin(), Items.end(), [id](const auto& i) { return i.firstId == id; });
}

bool TQz2GlobalLib::DeleteObject(int id)
{
    // Links carry owner 0, so they are matched by either of their ends instead.
    std::erase_if(Items, [id](const TQz2GlobalLibItem& i) {
        return i.ownerId == id || (i.kind == 4 && (i.firstId == id || i.secondId == id));
    });
    return true;
}

void TQz2GlobalLib::DeleteBySerial(int serial, bool flag)
{
    std::erase_if(Items, [serial](const TQz2GlobalLibItem& i) { return i.serial == serial; });
    // The mark is cleared when the caller asks for it and no item is left; items of other batches
    // keep it set.
    if (flag && Items.empty())
        modified_ = false;
}

// Appends to out without clearing it, so several batches can be gathered in one list.
void TQz2GlobalLib::GetTexts(std::vector<std::string>& out, int serial, int target) const
{
    for (const auto& i : Items)
        if (i.target == target && (serial == 0 || i.serial == serial))
            out.push_back(i.text);
}

void TQz2GlobalLib::SetLogicPage(int pageId, int width, int height)
{
    LogicPageFlag = true;
    LogicPageId = pageId;
    LogicWidth = width;
    LogicHeight = height;
}

void TQz2GlobalLib::SetVisuPage(int pageId, const std::string&)
{
    VisuPageFlag = true;
    VisuPageId = pageId;
}

void TQz2GlobalLib::ShowDialog(QWidget* owner, int mode)
{
    if (Items.empty()) {
        App().ShowMsg("msg.lib_no_items");
        return;
    }
    if (!exportDialog())
        return;
    std::vector<std::string> removed;
    // Removals count only when the dialog was confirmed. A text that is no number becomes -1.
    if (exportDialog()(owner, *this, mode, removed))
        for (const std::string& id : removed)
            DeleteObject(ParseInt(id).value_or(-1));
}

std::vector<std::string> TQz2GlobalLib::BuildPackageText(TQz2Project& project,
                                                         const std::vector<const TQz2GlobalLibItem*>& items,
                                                         const TPackageChoice& choice) const
{
    // Slots 0 to 7 count the item types and slot 8 the internal objects put on top; their order is
    // that of the STATUS line.
    int counts[9] = {};
    for (int type : choice.itemTypes) {
        switch (type) {
        case 22700: ++counts[0]; break;
        case 22500: ++counts[1]; break;
        case 22000: ++counts[2]; break;
        case 20101: case 20107: case 20109: ++counts[3]; break;
        case 18002: case 18005: case 18006: case 18007: ++counts[4]; break;
        case 12001: ++counts[5]; break;
        case 12201: ++counts[6]; break;
        default: ++counts[7]; break;
        }
    }
    std::string text;
    for (const auto* item : items) {
        text += item->text;
        text += '\n';
    }
    std::vector<std::string> noted;
    std::vector<std::pair<std::string, std::string>> tags;
    // Ticked tags go in before those exported along, so when both lists hold the same tag the
    // CHGID form wins. Tags and IDs are parallel lists and must have equal length.
    for (size_t k = 0; k < choice.tickedTags.size(); ++k) {
        tags.emplace_back(choice.tickedTags[k], CmdTag("CHGID", "OLDID", choice.tickedIds[k]));
        noted.push_back(choice.tickedIds[k]);
    }
    for (size_t k = 0; k < choice.alongTags.size(); ++k)
        tags.emplace_back(choice.alongTags[k], CmdTag("LINKID", "OLDID", choice.alongIds[k]));
    text = replaceAllNoCase(std::move(text), tags);
    // New texts of the references by text (the file exports apply them too).
    for (const auto& r : choice.renames) {
        if (r.newText.empty())
            continue;
        const std::string head = "<?OBJ TYPE=\"" + r.type + "\" ID=\"" + r.id + "\" TEXT=\"";
        // The old text must be given as it stands in the tag, already masked, while the new one is
        // masked here. The closing quote keeps "Lamp" from matching "Lamp 2".
        text = ReplaceAll(text, head + r.oldText + "\" ", head + MaskTagValue(r.newText) + "\" ");
    }
    std::vector<std::string> lines = SplitLines(text);
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::vector<std::string> top;
    std::unordered_set<int> added;
    // Runs backwards and takes each ID once: ticked IDs 5, 7, 5 put 5 first and then 7. IDs
    // without a line are skipped and not counted.
    for (auto it = noted.rbegin(); it != noted.rend(); ++it) {
        const int id = ParseInt(*it).value_or(0);
        const int i = id > 0 ? project.IDIndex.FindID(id) : -1;
        if (i <= 0 || !added.insert(id).second)
            continue;
        TQz2Line l(project.GetLine(i));
        l.SetStr(2, CmdTag("ID", "OLDID", std::to_string(id)));
        top.push_back(l.GetRawText());
        ++counts[8];
    }
    std::vector<std::string> out = {kHeaderLib, "PROJ:" + OwnerName,
                                     counts[3] == 0 ? std::string("LOGIC:n")
                                                    : "LOGIC:y," + std::to_string(LogicWidth) + ","
                                                          + std::to_string(LogicHeight),
                                     counts[4] ? "VISU:y" : "VISU:n", counts[5] ? "MENU:y" : "MENU:n",
                                     counts[6] ? "QUERY:y" : "QUERY:n"};
    // One 22500 item and two internal objects give "STATUS:0,1,0,0,0,0,0,0,2".
    std::string status = "STATUS:";
    for (int k = 0; k < 9; ++k)
        status += (k ? "," : "") + std::to_string(counts[k]);
    out.push_back(status);
    out.insert(out.end(), top.begin(), top.end());
    out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

bool TQz2GlobalLib::WritePackage(TQz2Project& project, const std::string& path, const std::vector<std::string>& text,
                                 std::string* error)
{
    // Emptied first so that files of an earlier run do not get into this package.
    App().ClearTempFolder();
    const bool gui = LibGui;
    LibGui = true; // the package always carries the looks its pages name
    // A copy, because WriteLibData appends icons to the list it is given and References must stay
    // as the editors filled it.
    std::vector<TExportGui> refs = References;
    const bool looksWritten = project.WriteLibData(refs, App().GetTempFolder(), error);
    // Restored before the result is tested, so a failure does not leave LibGui switched on.
    LibGui = gui;
    if (!looksWritten) {
        App().ClearTempFolder();
        return false;
    }
    // WriteExchangePackage keeps the look files that now lie in temp\.
    if (!WriteExchangePackage(path, "qzlib.dat", text, error))
        return false;
    modified_ = false;
    return true;
}

} // namespace qz
