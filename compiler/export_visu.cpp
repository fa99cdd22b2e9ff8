// Visualisation records: backgrounds with their pictures, pages, the
// elements of each page with their function, graph and command records.
#include "compiler/errorcodes.h"
#include "compiler/qz2export.h"
#include "compiler/runclock.h"

#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/elementline.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <array>
#include <climits>

namespace qz {

namespace {

// Record field written for an icon or box source mode: 3 is sent as 5.
int sourceKindCode(int mode) { return mode == 3 ? 5 : mode + 1; }

// Any type not listed counts as a camera picture here and in elementRecordKind. A new element type
// therefore needs a case in both, and in the switch of WriteVisuElements.
int elementErrorCode(int type)
{
    switch (type) {
    case visu::kSymbolLine: return 148;
    case visu::kTextLine: return 66;
    case visu::kBoxLine: return 149;
    default: return 150;
    }
}

int elementRecordKind(int type)
{
    switch (type) {
    case visu::kSymbolLine: return 8037;
    case visu::kTextLine: return 8038;
    case visu::kBoxLine: return 8042;
    default: return 8039;
    }
}

} // namespace

// Builds the look-ups the visualisation writers depend on, so it has to run before them and again
// whenever the project lines change. The containers and the counter are reset first, so a second
// run does not double anything.
void TQz2Export::bucketVisuLines()
{
    clientByName_.clear();
    transferredClients_ = 0;
    for (size_t k = 0; k < project_.ClientLines.size(); ++k) {
        TQz2Line client(project_.ClientLines[k]);
        if (!client.IsType(10005))
            continue;
        // Transferred means field 6 equals 1. Other clients are stored with -1, which keeps a
        // later line of the same name from taking over.
        const bool transferred = client.GetIntDef(6, 0) == 1;
        transferredClients_ += transferred ? 1 : 0;
        // The first line of a name decides, as the project's own look-up does.
        clientByName_.emplace(client.GetStr(3), transferred ? int(k) : -1);
    }
    elementsByPage_.clear();
    for (int i : listOf(18002))
        elementsByPage_[TQz2Line(project_.GetLine(i)).GetIntDef(3, 0)].push_back(i);
    entriesByOwner_.clear();
    // Each list may hold other types too; only the type one above the key is kept. From list
    // 17101, for example, the 17102 lines are filed under that type and the owner in field 3.
    for (int key : {17101, 17201, 17401})
        for (int i : listOf(key)) {
            const int type = project_.IDIndex.GetType(i);
            if (type == key + 1)
                entriesByOwner_[TypeOwnerKey(type, TQz2Line(project_.GetLine(i)).GetIntDef(3, 0))].push_back(i);
        }
}

// Gives -1 for an unknown name and for a known client that is not transferred. The writers treat
// both alike and leave the object out.
int TQz2Export::TransferredClientIndex(const std::string& name) const
{
    auto it = clientByName_.find(name);
    return it == clientByName_.end() ? -1 : it->second;
}

// Falls back to 1 when the client index is out of range or the stored text is no number. The block
// is not range-checked, so callers must pass a valid one; WriteTextSource uses 0 to 2.
int TQz2Export::designBlockNumber(int clientIndex, int block) const
{
    if (clientIndex < 0 || clientIndex >= TQz2Project::kMaxClients)
        return 1;
    return ParseInt(project_.Clients[size_t(clientIndex)].texts[size_t(block)][0]).value_or(1);
}

// --- Backgrounds ----------------------------------------------------------------------------

void TQz2Export::WriteVisuBackgrounds()
{
    ShowProgress("check_visu");
    AddSectionTitle("Visu-Hintergund");
    for (int i : listOf(18101)) {
        if (!project_.IsLineReferenced(i))
            continue;
        TQz2Line l(project_.GetLine(i));
        const std::string client = l.GetStr(3);
        const int ci = TransferredClientIndex(client);
        if (ci < 0)
            continue;
        const int id = l.GetIntDef(2, 0);
        const std::string file = l.GetStr(6);
        // The record and the copy name the picture inside the client's folder only.
        if (!IsSafeSegment(file) || !IsSafeSegment(client)) {
            // Skips record and copy together, so no record names a picture that was refused.
            AddErrorSub(id, 18101, 146, ci);
            continue;
        }
        TQz2Stamm r(18101, 8035, ci);
        r.AddInt(ci + 1);
        r.AddQuoted(l.GetStr(5));
        r.AddQuoted(client + "/" + file);
        r.AddQuoted(l.GetStr(7));
        Write(r);
        // Outside write mode the record is still produced and checked, but the disk is left alone.
        if (!writeMode_)
            continue;
        const int64_t start = MonotonicMillis();
        const std::string source = project_.ClientPath({client, "visubg", file});
        const std::string target = ProgramFolder() + "tdaten/dat/bg/" + client + "/" + file;
        // A missing source is no error by itself. The test below asks only whether the target
        // exists, so a picture already lying there is enough.
        if (!source.empty() && FileExists(source))
            CopyOneFile(source, target);
        copyMillis_ += MonotonicMillis() - start;
        if (!FileExists(target))
            AddErrorSub(id, 18101, 146, ci);
    }
}

// --- Pages ----------------------------------------------------------------------------------

void TQz2Export::WriteVisuPages()
{
    AddSectionTitle("Visu-Seiten");
    // Remembers what the element pass needs. Elements are written only after the records of all
    // pages are out, so the first loop collects and the second one writes.
    struct Page {
        int index, id, number, client;
        std::string clientName;
    };
    std::vector<Page> pages;
    for (int i : listOf(18001)) {
        TQz2Line l(project_.GetLine(i));
        const int ci = TransferredClientIndex(l.GetStr(3));
        if (ci < 0)
            continue;
        const int id = l.GetIntDef(2, 0);
        const int number = ParseInt(numbers_[size_t(i)]).value_or(0);
        pages.push_back({i, id, number, ci, l.GetStr(3)});
        TQz2Stamm r(18001, 8036, ci);
        r.AddInt(number);
        r.AddQuotedText(l.GetStr(6));
        r.AddQuotedText(l.GetStr(7));
        r.AddIconKey(project_, id, l.GetIntDef(8, 0), 145);
        const int bg = l.GetIntDef(5, 0);
        // Writes the key of the background. The look-up after it fetches the MIME type from field
        // 7 of the background line; without a background, or with an unknown one, an empty text is
        // sent.
        r.AddBackgroundKey(project_, id, bg, 145);
        // The MIME type always takes its field, so the record keeps its length.
        const int bgIndex = bg > 0 ? project_.IDIndex.FindTypeID(18101, bg) : -1;
        r.AddQuoted(bgIndex >= 0 ? TQz2Line(project_.GetLine(bgIndex)).GetStr(7) : std::string());
        Write(r);
    }
    output_.push_back("### ELEMENTE #### ");
    for (const Page& page : pages) {
        output_.push_back("### START-ELEMENTE: " + page.clientName);
        WriteVisuElements(page.id, page.number, page.client, project_.GetObjectCaption(page.id, 18001));
        output_.push_back("### ENDE-ELEMENT:   " + page.clientName);
    }
}

// Writes, for each element of the page, its own record, then its function record, then its
// commands. The three are joined by the serial in item, not by the element's ID.
void TQz2Export::WriteVisuElements(int pageId, int pageNumber, int ci, const std::string& pageCaption)
{
    auto bucket = elementsByPage_.find(pageId);
    if (bucket == elementsByPage_.end())
        return;
    const TRefSource refs = Refs();
    const long long noGroups = 1;
    for (int i : bucket->second) {
        const int type = project_.IDIndex.GetType(i);
        // Must come before NextSerial, so that lines of other types use up no serial.
        if (!visu::IsElementType(type))
            continue;
        TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        const int code = elementErrorCode(type);
        // Drawn before the element is checked. An element that fails still keeps its serial, and
        // its function and command records go on using it.
        const int item = NextSerial(1);
        auto mask = [&](int field) { return project_.UserGroupsFlag ? (long long)l.GetIntDef(field, 0) : noGroups; };
        // INT_MAX as upper bound means that only the lower limit of 0 matters.
        auto atLeast0 = [&](TQz2Stamm& r, int field) { r.AddIntInRange(pageId, code, l.Ref(field), 0, INT_MAX); };
        auto number = [&](TQz2Stamm& r, int field) { r.AddNumber(pageId, code, l.Ref(field), true); };
        // Dynamic icon or box: its number, the source kind, the source object.
        auto dynamicGroup = [&](TQz2Stamm& r, int modeField) {
            // Writes four values: reference 2, the source kind, reference 1 and an empty text. The
            // static branches fill the same four places with three zeros and an icon key or
            // colour, so the fields after them do not move. Modes 0 to 3 are sent as 1, 2, 3 and
            // 5.
            r.AddRefOrZero(refs, pageId, i, 2);
            const int mode = l.GetIntDef(modeField, -1);
            if (mode >= 0 && mode <= 3)
                r.AddInt(sourceKindCode(mode));
            else
                r.AddError(pageId, code);
            r.AddRefOrZero(refs, pageId, i, 1);
            if (mode == 0)
                r.CheckElementSourceRef(project_, i, 1, type, id, pageId, ci);
            r.AddQuoted("");
        };
        TQz2Stamm r(18001, elementRecordKind(type), ci);
        r.AddInt(pageNumber);
        r.AddInt(item);
        switch (type) {
        case visu::kSymbolLine:
            atLeast0(r, 5);
            atLeast0(r, 6);
            if (l.GetIntDef(10, 0) == 1) {
                dynamicGroup(r, 8);
            } else {
                r.AddInt(0); r.AddInt(0); r.AddInt(0);
                r.AddIconKey(project_, pageId, l.GetIntDef(11, 0), code);
            }
            atLeast0(r, 14);
            atLeast0(r, 15);
            r.AddInt(mask(12));
            break;
        case visu::kTextLine: {
            for (int f = 5; f <= 8; ++f)
                number(r, f);
            r.AddRefOrZero(refs, pageId, i, 3);
            // A missing or negative text colour becomes 0, while field 19 hands a missing value on
            // as -1.
            const int colour = l.GetIntDef(18, 0);
            r.AddColor(colour < 0 ? 0 : colour);
            r.AddColor(l.GetIntDef(19, -1));
            number(r, 17);
            r.AddInt((long long)l.GetIntDef(16, 0) + 1);
            // Either way four fields are added: WriteTextSource writes three values and a text,
            // and the fixed text is preceded by three zeros to match.
            if (l.GetIntDef(12, 0) == 1) {
                WriteTextSource(r, pageId, l, -1, -1, ci, 2, 10, i);
            } else {
                r.AddInt(0); r.AddInt(0); r.AddInt(0);
                r.AddQuotedText(l.Ref(13));
            }
            r.AddInt(mask(20));
            break;
        }
        case visu::kBoxLine:
            for (int f = 5; f <= 8; ++f)
                number(r, f);
            // Field 12 chooses the filling: 0 a colour, 1 a dynamic source, 2 nothing. The default
            // of -1 sends a missing field to the error branch instead of treating it as a colour.
            switch (l.GetIntDef(12, -1)) {
            case 0:
                r.AddInt(0); r.AddInt(0); r.AddInt(0);
                r.AddColor(l.GetIntDef(13, 0));
                break;
            case 1: dynamicGroup(r, 10); break;
            case 2:
                r.AddInt(0); r.AddInt(0); r.AddInt(0);
                r.AddQuoted("");
                break;
            default: r.AddError(pageId, code); break;
            }
            r.AddInt(mask(15));
            break;
        default: // camera picture
            // Here the reference comes before the four position fields, unlike in the text and box
            // records.
            r.AddRefOrZero(refs, pageId, i, 1);
            for (int f = 5; f <= 8; ++f)
                number(r, f);
            r.AddInt(mask(11));
            break;
        }
        // A record with errors is held back, and one message naming page and element stands for
        // all of them, however many there are.
        if (r.ErrorCount() == 0)
            output_.push_back(r.GetText());
        else
            errors_.push_back(FormatErrorLine(pageId, 18001, code, ci,
                                              RecordSafe(pageCaption + "\\" + project_.GetObjectCaption(id, type))));
        // The last argument is the first reference slot free for the function. A text element uses
        // slots 1 to 3 for its own content, so its function starts at 4; the other types use at
        // most two and start at 3.
        WriteElementFunction(l, i, ci, item, pageId, type == visu::kTextLine ? 4 : 3);
        const int function = l.GetIntDef(visu::FunctionCodeField(type), 0);
        // Commands belong to function 2, but CommandsFlag has them written for elements with any
        // other function as well.
        if (function == 2 || project_.CommandsFlag)
            WriteCommands(18001, 18004, 8020, item, id, pageId, 0);
    }
}

// --- Text source ----------------------------------------------------------------------------

void TQz2Export::WriteTextSource(TQz2Stamm& r, int ownerId, const TQz2Line& l, int sourceCode, int dynCode,
                                 int ci, int dynRef, int modeField, int lineIndex)
{
    const TRefSource refs = Refs();
    const int mode = l.GetIntDef(modeField, -1);
    // The mode is sent as mode + 1. Modes 0 and 4 take the first value from a reference, modes 1
    // and 2 from design block 0 or 1 of the client. Mode 3 uses block 2 and reads its last number
    // from the field after the mode instead of from a reference.
    switch (mode) {
    case 0: case 4:
        r.AddRef(refs, ownerId, lineIndex, dynRef, dynCode);
        r.AddInt(mode == 0 ? 1 : 5);
        r.AddRef(refs, ownerId, lineIndex, 1, sourceCode);
        break;
    case 1: case 2:
        r.AddInt(designBlockNumber(ci, mode - 1));
        r.AddInt(mode + 1);
        r.AddRef(refs, ownerId, lineIndex, 1, sourceCode);
        break;
    case 3:
        r.AddInt(designBlockNumber(ci, 2));
        r.AddInt(4);
        r.AddInt(l.GetIntDef(modeField + 1, 0));
        break;
    // Fills the same four places, with a visible marker as the text. The return is needed, since
    // falling through to the closing empty text would add a fifth field.
    default:
        r.AddInt(0); r.AddInt(0); r.AddInt(0);
        r.AddQuoted("!ERROR!");
        return;
    }
    r.AddQuoted("");
}

// --- Function and graph records -------------------------------------------------------------

void TQz2Export::WriteElementFunction(const TQz2Line& l, int lineIndex, int ci, int item, int pageId, int firstRef)
{
    const int type = l.GetIntDef(1, 0);
    const int kind = l.GetIntDef(visu::FunctionCodeField(type), 0);
    const int b = visu::FunctionBaseField(type);
    // Depends on both the element type and the function, so it has to be worked out after kind is
    // known.
    const int t = visu::TitleField(type, kind); // title, subtitle, logo
    const TRefSource refs = Refs();
    // Reads a field relative to the base of the function block. This lets the cases below serve
    // all element types, although the block starts at a different field in each.
    auto f = [&](int k) -> const std::string& { return l.Ref(b + k); };
    TQz2Stamm r(18001, 8022, -1);
    r.AddInt(item);
    auto titles = [&]() {
        r.AddRequiredText(pageId, 81, l.Ref(t));
        r.AddQuotedText(l.Ref(t + 1));
        r.AddIconKey(project_, pageId, l.GetIntDef(t + 2, 0), 82);
    };
    // The code given here is the one sent, and it differs from the kind in the line: kind 3 is
    // sent as 8, kind 19 as 18. Reference and titles then follow in fixed order.
    auto targetWithTitles = [&](int code, int targetCode) {
        r.AddInt(code);
        r.AddRef(refs, pageId, lineIndex, firstRef, targetCode);
        titles();
    };
    switch (kind) {
    case 1: {
        r.AddInt(1);
        const int target = FindExportNumber(refs, false, lineIndex, firstRef, -1, {}, -1, 18001);
        // A link to no page would leave the record a field short.
        if (target > 0)
            r.AddInt(target);
        else
            r.AddError(pageId, kErrPageLinkMissing);
        break;
    }
    case 3: targetWithTitles(8, 53); break;
    case 19: targetWithTitles(18, 53); break;
    case 4:
        targetWithTitles(9, 54);
        r.AddNumber(pageId, 55, f(1), true);
        r.AddNumber(pageId, 56, f(2), true);
        r.AddQuotedText(f(3));
        r.AddNumber(pageId, 57, f(4), true);
        break;
    case 5:
        r.AddInt(11);
        // Stored from 0 but sent from 1, so a missing field goes out as 1.
        r.AddInt((long long)l.GetIntDef(b, 0) + 1);
        titles();
        break;
    case 6: targetWithTitles(10, 58); break;
    case 7: r.AddInt(15); titles(); break;
    case 8: r.AddInt(12); titles(); break;
    case 9:
        targetWithTitles(7, 59);
        r.AddInt(l.GetIntDef(b + 1, 0));
        for (int k = 3; k <= 7; ++k)
            r.AddIconKey(project_, pageId, l.GetIntDef(b + k, 0), 61);
        break;
    case 10: {
        // A graph needs two records of its own, 8025 and 8027, which are written before the
        // function record. All three carry this serial, and it is the only link between them.
        const int graph = NextSerial(6);
        TQz2Stamm g(18001, 8025, -1);
        g.AddInt(graph);
        g.AddInt((long long)l.GetIntDef(b + 1, 0) + 1);
        g.AddInt((long long)l.GetIntDef(b + 2, 0) + 1);
        g.AddIntInRange(pageId, 158, f(3), 0, INT_MAX);
        g.AddRef(refs, pageId, lineIndex, firstRef, 159);
        std::array<bool, 4> used{};
        // Each of the four slots is a pair of fields with the item second: slot 1 reads the item
        // from b + 5 and its partner from b + 4, slot 4 from b + 11 and b + 10. An unused slot
        // still writes both values, the partner as 0, so later slots stay in place.
        for (int k = 1; k <= 4; ++k) {
            const int archiveItem = l.GetIntDef(b + 3 + 2 * k, 0);
            used[size_t(k - 1)] = archiveItem >= 1;
            g.AddInt(archiveItem);
            g.AddInt(archiveItem >= 1 ? (long long)l.GetIntDef(b + 2 + 2 * k, 0) + 1 : 0);
        }
        // Fields 26 and 27 are read and checked only when this switch is 1; otherwise zeros keep
        // the record at its full length.
        if (l.GetIntDef(b + 25, 0) == 1) {
            g.AddNumber(pageId, 318, f(26), true);
            g.AddNumber(pageId, 318, f(27), true);
        } else {
            g.AddInt(0);
            g.AddInt(0);
        }
        Write(g);
        TQz2Stamm c(18001, 8027, -1);
        c.AddInt(graph);
        c.AddInt(ci + 1);
        for (int k = 12; k <= 14; ++k)
            c.AddQuotedText(f(k));
        // Captions of unused slots are blanked, so a text left over from a slot since cleared does
        // not reach the record.
        for (int k = 1; k <= 4; ++k)
            c.AddQuotedText(used[size_t(k - 1)] ? f(14 + k) : std::string());
        if (l.Count() < b + 24) {
            // An older editor's line without the display options.
            c.AddInt(0); c.AddInt(0); c.AddInt(1);
        } else {
            // The value in field 23 must be at least 1, but is checked only while the grid is on.
            // With the grid off, 0 is sent and a bad value is ignored.
            const bool grid = l.GetIntDef(b + 22, 0) == 1;
            c.AddBool(grid);
            if (grid)
                c.AddIntInRange(pageId, 160, f(23), 1, INT_MAX);
            else
                c.AddInt(0);
            c.AddBool(l.GetIntDef(b + 24, 0) == 1);
        }
        Write(c);
        r.AddInt(16);
        r.AddInt(graph);
        titles();
        break;
    }
    case 11: targetWithTitles(17, 64); break;
    case 12: targetWithTitles(14, 165); break;
    case 13: r.AddInt(22); break;
    case 14: r.AddInt(21); break;
    case 15: r.AddInt(23); break;
    case 16: r.AddInt(24); break;
    case 17: r.AddInt(20); break;
    case 18: r.AddInt(25); break;
    default: return; // none, commands, or a code no editor writes
    }
    Write(r);
    // Comes after Write, so the commands stand behind the function record they belong to. They are
    // the 18003 lines of this element, separate from the 18004 ones WriteVisuElements adds, though
    // both use record 8020 and the same item.
    if (kind == 9)
        WriteCommands(18001, 18003, 8020, item, l.GetIntDef(2, 0), pageId, 0);
}

} // namespace qz
