// Client definition records: refresh profiles, then per transferred client
// its design, fonts, icons, system fonts, design data, text blocks and the
// dynamic texts, icons and boxes with their entries.
#include "compiler/errorcodes.h"
#include "compiler/qz2export.h"
#include "compiler/runclock.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/looklines.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <climits>

namespace qz {

namespace {

// Highest export number a client font may have; number 100 is still written, 101 is not.
constexpr int kMaxFontNumber = 100;

} // namespace

// Tells whether the icon's picture is there, and copies it if this run writes. A check run thus
// gives the same answer without touching the target folder. The answer does not depend on how the
// copy went. Callers test the file name with IsSafeSegment first; the client name is tested here,
// as it becomes a folder of the target path.
bool TQz2Export::CopyClientIcon(const std::string& client, const std::string& file)
{
    const std::string source = project_.ClientPath({client, "ico", file});
    if (source.empty() || !IsSafeSegment(client) || !FileExists(source))
        return false;
    if (writeMode_) {
        // The time spent on copying is summed over all icons of the run.
        const int64_t start = MonotonicMillis();
        CopyOneFile(source, ProgramFolder() + "tdaten/dat/ico/" + client + "/" + file);
        copyMillis_ += MonotonicMillis() - start;
    }
    return true;
}

std::vector<int> TQz2Export::SelectOwnedLines(int ownerId, int entryType) const
{
    auto it = entriesByOwner_.find(TypeOwnerKey(entryType, ownerId));
    if (it == entriesByOwner_.end())
        return {};
    // A copy, so that sorting leaves the shared look-up in project order. An owner without entries
    // gives an empty list.
    std::vector<int> lines = it->second;
    if (lines.size() > 1)
        SortByField(lines, 4); // equal from values keep project order
    return lines;
}

namespace {

// What differs between the three kinds of entries.
struct TEntryKind {
    int lineType, ownerType, recordKind, serialKind, fromCode, toCode;
};

} // namespace

// Text, icon and box entries: owner, entry number, from, to, then the value.
template <typename ValueWriter>
static void writeEntries(TQz2Export& run, const TQz2Project& project, const TEntryKind& kind, int ownerId,
                         int ownerNumber, int ci, bool firstErrorOnly, ValueWriter value,
                         std::vector<std::string>& output, std::vector<std::string>& errors)
{
    // Entries come sorted by their from value, and serial numbers are handed out in that order.
    // The serial is taken before the checks, so if the second of three entries fails, the output
    // holds the first and third number and leaves a gap.
    for (int i : run.SelectOwnedLines(ownerId, kind.lineType)) {
        visu::TLookCondition e;
        visu::ReadLookCondition(project.GetLine(i), e);
        TQz2Stamm r(kind.ownerType, kind.recordKind, ci);
        r.AddInt(ownerNumber);
        r.AddInt(run.NextSerial(kind.serialKind)); // taken also when the record is not written
        r.AddNumber(ownerId, kind.fromCode, e.from, true);
        r.AddNumber(ownerId, kind.toCode, e.to, true);
        // The value is the last field and can add errors of its own, so it must be written before
        // the errors are counted.
        value(r, e.value);
        if (r.ErrorCount() == 0)
            output.push_back(r.GetText());
        else if (firstErrorOnly)
            errors.push_back(r.Errors().front());
        else
            errors.insert(errors.end(), r.Errors().begin(), r.Errors().end());
    }
}

void TQz2Export::WriteTextEntries(int ownerId, int ownerNumber, int ci)
{
    writeEntries(*this, project_, {visu::kDynTextCondLine, 17101, 8019, 2, 15, 16}, ownerId, ownerNumber, ci, true,
                 [](TQz2Stamm& r, const std::string& text) { r.AddQuotedText(text); }, output_, errors_);
}

void TQz2Export::WriteIconEntries(int ownerId, int ownerNumber, int ci)
{
    writeEntries(*this, project_, {visu::kDynIconCondLine, 17201, 8016, 3, 17, 18}, ownerId, ownerNumber, ci, false,
                 [&](TQz2Stamm& r, const std::string& icon) {
                     // An icon that is no number is looked up as 0. The owner's ID is captured so
                     // that error 147 points at the block and not at the entry.
                     r.AddIconKey(project_, ownerId, ParseInt(icon).value_or(0), 147);
                     r.AddQuoted("");
                 },
                 output_, errors_);
}

void TQz2Export::WriteBoxEntries(int ownerId, int ownerNumber, int ci)
{
    writeEntries(*this, project_, {visu::kDynBoxCondLine, 17401, 8041, 9, 30, 31}, ownerId, ownerNumber, ci, false,
                 [](TQz2Stamm& r, const std::string& colour) { r.AddColor(ParseInt(colour).value_or(0)); }, output_,
                 errors_);
}

void TQz2Export::WriteClients()
{
    ShowProgress("check_clients");
    // Set to 0 first because the loop below adds to them; a second call would otherwise count the
    // profiles twice.
    clientRefreshProfiles_ = htmlRefreshProfiles_ = 0;
    // transferredClients_ is counted with the client look-up (bucketVisuLines).

    AddSectionTitle("Refresh-Zeiten");
    // A project without clients needs no refresh profile. As soon as there is one client line,
    // even one that is not transferred, a missing profile is error 261.
    if (!project_.ClientLines.empty()) {
        if (listOf(10023).empty())
            AddError(10023, 99001, 261);
        for (int i : listOf(10023)) {
            TQz2Line l(project_.GetLine(i));
            TQz2Stamm r(99001, 8073, -1);
            r.AddInt(NextSerial(8));
            r.AddQuoted(l.Ref(3));
            r.AddQuoted(l.Ref(4));
            r.AddIntInRange(10023, 267, l.Ref(5), 10, INT_MAX);
            for (int f : {6, 7, 8, 9, 10, 12})
                r.AddIntInRange(10023, 265, l.Ref(f), 1, INT_MAX);
            r.AddBool(l.GetIntDef(11, 0) == 1);
            r.AddIntInRange(10023, 265, l.Ref(13), 1, INT_MAX);
            r.AddBool(l.GetIntDef(14, 0) == 1);
            r.AddBool(l.GetIntDef(15, 0) == 1);
            // Counted before the record is checked, so a profile with errors is included in both
            // numbers.
            clientRefreshProfiles_ += l.GetIntDef(14, 0) == 1 ? 1 : 0;
            htmlRefreshProfiles_ += l.GetIntDef(15, 0) == 1 ? 1 : 0;
            // The times are compared with the timeout in field 5 only after each has passed its
            // own range check. They must be smaller than it: with a timeout of 30, a time of 29
            // passes and 30 gives error 266. Each time that is too long adds its own error, and
            // this must happen before the record is written.
            if (r.ErrorCount() == 0) {
                const int timeout = l.GetIntDef(5, 0);
                for (int f : {6, 7, 8, 9, 10, 12, 13})
                    if (l.GetIntDef(f, 0) >= timeout)
                        r.AddError(10023, 266);
            }
            Write(r);
        }
    }

    AddSectionTitle("Client-Definition");
    const TRefSource refs = Refs();
    // Lines belong to a client by its name in field 3, compared exactly, not by an ID.
    auto ofClient = [&](int i, int type, const std::string& name) {
        return project_.IDIndex.GetType(i) == type && TQz2Line(project_.GetLine(i)).Ref(3) == name;
    };
    // The number other records use to refer to this line; one that cannot be read gives 0.
    auto exportNumber = [&](int i) { return ParseInt(numbers_[size_t(i)]).value_or(0); };
    // The position k links a client line with its design in Clients, so both lists must keep the
    // same order. Lines past the limit are not looked at.
    for (size_t k = 0; k < project_.ClientLines.size() && k < size_t(TQz2Project::kMaxClients); ++k) {
        TQz2Line client(project_.ClientLines[k]);
        // Only client lines with field 6 at 1 are transferred.
        if (!client.IsType(10005) || client.GetIntDef(6, 0) != 1)
            continue;
        // Counted from 0 for error reports and written as ci + 1. Skipped clients keep their
        // place: if the first and third are transferred, they are numbered 1 and 3.
        const int ci = int(k);
        const std::string name = client.GetStr(3);
        const TClient& design = project_.Clients[k];

        AddSectionTitle("Client: " + design.caption + " / " + name);
        {
            TQz2Stamm r(10005, 8012, ci);
            r.AddInt(ci + 1);
            r.AddQuoted(name);
            r.AddQuoted(design.caption);
            for (bool flag : design.flags)
                r.AddBool(flag);
            r.AddBool(client.GetIntDef(5, 0) == 1);
            Write(r);
        }

        AddSectionTitle("Diagramm-Definition");
        {
            TQz2Line chart(design.chartDef);
            TQz2Stamm r(10005, 8026, ci);
            r.AddInt(ci + 1);
            r.AddInt(design.sizes[0]);
            r.AddInt(design.sizes[1]);
            r.AddRaw(chart.Ref(3));
            r.AddInt(chart.GetIntDef(4, 0));
            r.AddQuoted(chart.Ref(5));
            r.AddInt(chart.GetIntDef(6, 0));
            r.AddInt(chart.GetIntDef(7, 0));
            for (int f = 8; f <= 25; ++f)
                r.AddQuoted(chart.Ref(f));
            Write(r);
        }

        AddSectionTitle("Schriften");
        for (int i : listOf(17501)) {
            if (!ofClient(i, visu::kFontLine, name))
                continue;
            // The first font of this client above the limit ends its font list, so the error
            // appears once per client. Fonts after it are neither checked nor written.
            if (exportNumber(i) > kMaxFontNumber) {
                AddError(0, 17501, 230);
                break;
            }
            visu::TFontLine font;
            visu::ReadFontLine(project_.GetLine(i), font);
            const int id = font.head.id;
            TQz2Stamm r(17501, 8044, ci);
            r.AddInt(ci + 1);
            r.AddInt(exportNumber(i));
            r.AddQuoted(font.clientName);
            r.AddIntInRange(id, 203, font.clientSize, 4, INT_MAX);
            r.AddBool(font.clientBold);
            r.AddQuoted(font.htmlName);
            r.AddIntInRange(id, 204, font.htmlSize, 4, INT_MAX);
            r.AddBool(font.htmlBold);
            Write(r);
        }

        AddSectionTitle("Symbole");
        // Project icons are handled only when the run writes, so a check run reports neither a bad
        // file name nor a missing picture for them.
        if (writeMode_) {
            for (int i : listOf(17301)) {
                // Icons that nothing in the project refers to are left out of the output and are
                // not copied.
                if (!ofClient(i, 17301, name) || !project_.IsLineReferenced(i))
                    continue;
                TQz2Line l(project_.GetLine(i));
                const int id = l.GetIntDef(2, 0);
                const std::string file = l.GetStr(6);
                // The name goes into the record and into the path of the copy, so it has to be a
                // single path segment. Otherwise the icon is skipped with error 257 and the loop
                // goes on.
                if (!IsSafeSegment(file)) {
                    AddErrorSub(id, 17301, 257, ci);
                    continue;
                }
                TQz2Stamm r(17301, 8021, ci);
                r.AddInt(ci + 1);
                r.AddQuoted(l.Ref(5));
                r.AddQuoted(name + "/" + file);
                r.AddQuoted(l.Ref(7));
                Write(r);
                // Projects whose icons went missing transferred before; a
                // notice tells, without stopping the transfer.
                if (!CopyClientIcon(name, file))
                    notices_.push_back({App().Lang.GetErrorText(kNoticeIconMissing) + ": " + name + "/" + file, id,
                                        ci, 17301});
            }
        }

        AddSectionTitle("System-Schriften");
        for (int i : listOf(visu::kSysFontLine)) {
            if (!ofClient(i, visu::kSysFontLine, name))
                continue;
            visu::TSysFontLine font;
            visu::ReadSysFontLine(project_.GetLine(i), font);
            TQz2Stamm r(17502, 8074, ci);
            r.AddInt(ci + 1);
            r.AddQuoted(font.role);
            r.AddRef(refs, font.head.id, i, 1, 231);
            r.AddColor(font.colour);
            Write(r);
        }

        AddSectionTitle("Client-Informationen");
        // The icons of the client's design are handled in a check run too. Unlike a project icon,
        // a missing picture here is an error and not a notice.
        for (const TIconItem& icon : design.icons) {
            if (!IsSafeSegment(icon.field4)) {
                errors_.push_back(FormatErrorLine(1, 0, 257, ci, ""));
                continue;
            }
            TQz2Stamm r(0, 8021, ci);
            r.AddInt(ci + 1);
            r.AddQuoted(icon.field2);
            r.AddQuoted(name + "/" + icon.field4);
            r.AddQuoted(icon.field5);
            // These records hold plain numbers and quoted texts with no checks of their own, so
            // they go straight to the output. The same holds for the files, keys and texts below.
            output_.push_back(r.GetText());
            if (!CopyClientIcon(name, icon.field4))
                errors_.push_back(FormatErrorLine(1, 0, 257, ci, ""));
        }
        for (const TFileItem& file : design.files) {
            TQz2Stamm r(0, 8001, ci);
            r.AddQuoted(file.field2);
            r.AddQuoted(file.field3);
            r.AddQuoted(file.field4);
            output_.push_back(r.GetText());
        }
        for (const TKeyItem& key : design.keys) {
            TQz2Stamm r(0, 8065, ci);
            r.AddInt(ci + 1);
            r.AddQuoted(key.field2);
            r.AddQuoted(key.field3);
            output_.push_back(r.GetText());
        }
        for (const TWapTxtItem& text : design.wapTexts) {
            TQz2Stamm r(0, 8043, ci);
            r.AddInt(ci + 1);
            r.AddInt(text.number);
            r.AddQuoted(text.text);
            output_.push_back(r.GetText());
        }

        // The three calendar texts use the record kind of the dynamic texts, with numbers from
        // designBlockNumber made of the client and the block. The position in the title list
        // selects the entry of design.texts, so the order of the titles matters.
        int block = 0;
        for (const char* title : {"BS f. Zeitschaltuhr", "BS f. Urlaubskalender", "BS f. Feiertagskalender"}) {
            AddSectionTitle(title);
            const auto& texts = design.texts[size_t(block)];
            TQz2Stamm r(0, 8018, ci);
            r.AddInt(designBlockNumber(ci, block));
            r.AddInt(2);
            r.AddQuoted("");
            // Entries 1 to 3 fill the last three text fields; entry 0 is not written here.
            for (int t = 1; t <= 3; ++t)
                r.AddQuoted(texts[size_t(t)]);
            output_.push_back(r.GetText());
            ++block;
        }

        AddSectionTitle("Textbausteine");
        for (int i : listOf(visu::kDynTextLine)) {
            if (!ofClient(i, visu::kDynTextLine, name))
                continue;
            visu::TDynText look;
            visu::ReadDynText(project_.GetLine(i), look);
            const int id = look.head.id;
            const int number = exportNumber(i);
            TQz2Stamm r(17101, 8018, ci);
            r.AddInt(number);
            // Each mode below must fill one number and four texts, so that the record has the same
            // length throughout. This helper fills the unused places with empty texts.
            auto blank = [&](int n) {
                for (int f = 0; f < n; ++f)
                    r.AddQuoted("");
            };
            switch (look.mode) {
            case 1:
                r.AddInt(1);
                r.AddQuotedText(look.defaultText);
                blank(3);
                break;
            case 2:
                r.AddInt(2);
                blank(1);
                r.AddQuotedText(look.prefix);
                // The decimals become a number format: "0" gives "%i" and "2" gives "%0.2f".
                // Anything that is not a whole number from 0 up is error 151. The last branch is
                // reached only for a value other than 0, so ParseInt holds a number there.
                if (!IsIntAtLeast(look.decimals, 0))
                    r.AddErrorSub(id, 151, ci);
                else if (ParseInt(look.decimals).value_or(0) == 0)
                    r.AddQuoted("%i");
                else
                    r.AddQuoted("%0." + std::to_string(*ParseInt(look.decimals)) + "f");
                r.AddQuotedText(look.suffix);
                break;
            // Written like mode 2 but from its own prefix and suffix, and with whole numbers as
            // the fixed format.
            case 3:
                r.AddInt(2);
                blank(1);
                r.AddQuotedText(look.prefix14);
                r.AddQuoted("%i");
                r.AddQuotedText(look.suffix14);
                break;
            // An unknown mode becomes a fixed text that is empty, without an error.
            default:
                r.AddInt(1);
                blank(4);
                break;
            }
            Write(r);
            // Only mode 1 chooses among entries by value. Entries left over from an earlier mode
            // are not written and not checked.
            if (look.mode == 1)
                WriteTextEntries(id, number, ci);
        }

        AddSectionTitle("Symbol-Bausteine");
        for (int i : listOf(visu::kDynIconLine)) {
            if (!ofClient(i, visu::kDynIconLine, name))
                continue;
            visu::TDynIcon look;
            visu::ReadDynIcon(project_.GetLine(i), look);
            TQz2Stamm r(17201, 8015, ci);
            r.AddInt(exportNumber(i));
            r.AddIconKey(project_, look.head.id, look.defaultIcon, 264);
            Write(r);
            // The entries carry the block's export number, which ties them to the record above.
            // They are checked even if that record had errors, so one run shows the mistakes of
            // both.
            WriteIconEntries(look.head.id, exportNumber(i), ci);
        }

        AddSectionTitle("Box-Bausteine");
        for (int i : listOf(visu::kDynBoxLine)) {
            if (!ofClient(i, visu::kDynBoxLine, name))
                continue;
            visu::TDynBox look;
            visu::ReadDynBox(project_.GetLine(i), look);
            TQz2Stamm r(17401, 8040, ci);
            r.AddInt(exportNumber(i));
            r.AddQuoted(look.head.key);
            r.AddColor(look.colour);
            Write(r);
            // Ranges and colours of the entries come after their box and refer to it by the same
            // export number.
            WriteBoxEntries(look.head.id, exportNumber(i), ci);
        }
    }
}

} // namespace qz
