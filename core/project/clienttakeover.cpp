// Take-over of a client design: its looks and fonts become lines of the new
// client; then the looks of other clients that the design lacks are offered.
// Also the copies of one look into another client.
#include "core/app/qz2app.h"
#include "core/ids/synclists.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/clientfields.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

namespace qz {

namespace {

// Turns the records of a design file into object lines of one client, then offers looks of other
// clients whose keys the design did not bring. ImportClientDesign gives each look a new ID and
// replaces the design's own numbers and icon keys by IDs, then hands the imported keys to
// ShowClientSync. That builds the offer, asks the dialog which client to take from and copies
// through the Copy methods, which can also be called singly. Condition lines follow their look
// through the owner ID in field 3. The dialog lives in one static that SetClientSyncDialog fills;
// while it is unset, nothing is offered.
TQz2Project::ClientSyncDialog& syncDialog()
{
    static TQz2Project::ClientSyncDialog dialog;
    return dialog;
}

// Text that is no number counts as 0, so it is also treated as design number 0 wherever numbers
// are matched.
int intOf(const std::string& s)
{
    auto v = ParseInt(s);
    return v ? *v : 0;
}

// Anything but exactly "1" becomes "0", so the line holds one of these two values.
std::string flagOf(const std::string& s) { return s == "1" ? "1" : "0"; }

// The place in the list is the field number, so an empty string has to be passed for a field that
// stays blank.
std::string joined(std::initializer_list<std::string> fields)
{
    TQz2Line l;
    for (const auto& f : fields)
        l.AddStr(f);
    return l.GetText();
}

} // namespace

// Replaces the dialog set before. ShowClientSync makes no offer without one.
void TQz2Project::SetClientSyncDialog(ClientSyncDialog dialog) { syncDialog() = std::move(dialog); }

// --- Design import ---------------------------------------------------------------------

void TQz2Project::ImportClientDesign(QWidget* owner, const std::string& designFile, const std::string& c)
{
    std::vector<TDesignRecord> records;
    // Leaves before the first line is added, so an unreadable design changes nothing.
    if (!FileExists(designFile) || !ReadDesignRecords(designFile, records))
        return;
    TokenDelimiterScope delimiter('|');
    TQz2ClientSync imported;

    // c's icons by key, the first in the object table winning.
    std::unordered_map<std::string, int> iconByKey;
    // emplace does not overwrite an entry, which is what lets the first icon win.
    for (int i = 1; i < LineCount(); ++i)
        if (IDIndex.GetType(i) == 17301 && FieldOf(Lines[size_t(i)], 3) == c)
            iconByKey.emplace(std::string(FieldOf(Lines[size_t(i)], 5)), IDIndex.GetID(i));
    // Gives 0 for a key that c has no icon for, and that 0 is written into the line as its icon.
    auto iconOf = [&](const std::string& key) {
        auto it = iconByKey.find(key);
        return it == iconByKey.end() ? 0 : it->second;
    };
    // Condition records by (record, owner number), in file order, so that a
    // look finds the conditions after it without a scan.
    std::map<std::pair<int, int>, std::vector<size_t>> conditions;
    for (size_t k = 0; k < records.size(); ++k) {
        const int r = records[k].record;
        if (r == 201 || r == 301 || r == 401)
            conditions[{r, intOf(records[k].Get(2))}].push_back(k);
    }
    // Conditions standing before their look are ignored: for a look at record 4 with conditions at
    // 2, 5 and 7, those at 5 and 7 are taken. If two looks share a number, a condition after both
    // goes to both.
    auto conditionsAfter = [&](int record, const std::string& number, size_t from) {
        std::vector<const TDesignRecord*> out;
        auto it = conditions.find({record, intOf(number)});
        if (it != conditions.end())
            for (size_t k : it->second)
                if (k > from)
                    out.push_back(&records[k]);
        return out;
    };

    // Row 0 is filled by record 110 and row 1 by record 111, from fields 2 to 14.
    std::array<std::array<std::string, 13>, 2> keySets;
    std::string generalKey, furtherKey;
    int defaultFontNo = -1;
    struct Font {
        int id;
        int number;
        std::string line;
    };
    // Fonts wait here until the pass is over, so records 117 and 701 may stand before the fonts
    // they refer to.
    std::vector<Font> fonts;
    std::vector<const TDesignRecord*> systemFonts;

    // Icon keys are resolved during this pass. An icon record therefore has to come before the 300
    // record that uses it, and also before the one whose conditions use it, unless c already had
    // such an icon.
    for (size_t k = 0; k < records.size(); ++k) {
        const TDesignRecord& r = records[k];
        switch (r.record) {
        case 110: case 111:
            for (int pk = 0; pk < 13; ++pk)
                keySets[size_t(r.record - 110)][size_t(pk)] = r.Get(2 + pk);
            break;
        case 112: generalKey = r.Get(2); break;
        case 116: furtherKey = r.Get(2); break;
        case 117: defaultFontNo = intOf(r.Get(2)); break;
        case 101: {
            const int id = NewID();
            // The order changes here: the key is field 2 of the record but field 5 of the line,
            // and the name moves from field 3 to field 4.
            AddLine(joined({"17301", std::to_string(id), c, r.Get(3), r.Get(2), r.Get(4), r.Get(5)}), false);
            imported.Add(1, id, r.Get(2));
            // Makes the icon known to the looks that follow; an icon already listed under that key
            // keeps its place.
            iconByKey.emplace(r.Get(2), id);
            break;
        }
        case 200: {
            const int id = NewID();
            const std::string ids = std::to_string(id);
            AddLine(joined({"17101", ids, c, r.Get(4), r.Get(3), std::to_string(intOf(r.Get(5))), r.Get(6), r.Get(7),
                            r.Get(8), r.Get(9)}),
                    false);
            imported.Add(3, id, r.Get(3));
            // Only a look with 1 in field 5 takes its conditions along; for other values they are
            // dropped. Records 300 and 400 have no such test.
            if (r.Get(5) == "1" || intOf(r.Get(5)) == 1)
                for (const auto* x : conditionsAfter(201, r.Get(2), k))
                    AddLine(joined({"17102", "0", ids, x->Get(4), x->Get(5), x->Get(6)}), false);
            break;
        }
        case 300: {
            const int id = NewID();
            const std::string ids = std::to_string(id);
            // The icon key in field 6 of the record becomes an icon ID in field 7 of the line.
            AddLine(joined({"17201", ids, c, r.Get(4), r.Get(3), std::to_string(intOf(r.Get(5))),
                            std::to_string(iconOf(r.Get(6)))}),
                    false);
            imported.Add(2, id, r.Get(3));
            for (const auto* x : conditionsAfter(301, r.Get(2), k))
                AddLine(joined({"17202", "0", ids, x->Get(4), x->Get(5), std::to_string(iconOf(x->Get(6))), x->Get(7)}),
                        false);
            break;
        }
        case 400: {
            const int id = NewID();
            const std::string ids = std::to_string(id);
            AddLine(joined({"17401", ids, c, r.Get(4), r.Get(3), std::to_string(intOf(r.Get(5)))}), false);
            imported.Add(4, id, r.Get(3));
            for (const auto* x : conditionsAfter(401, r.Get(2), k))
                AddLine(joined({"17402", "0", ids, x->Get(4), x->Get(5), std::to_string(intOf(x->Get(6)))}), false);
            break;
        }
        case 700: {
            const int id = NewID();
            // The ID is fixed now although the line is added later, and the design's own font
            // number is kept as the last field.
            fonts.push_back({id, intOf(r.Get(2)),
                             joined({"17501", std::to_string(id), c, r.Get(3), r.Get(4), std::to_string(intOf(r.Get(5))),
                                     flagOf(r.Get(6)), r.Get(7), std::to_string(intOf(r.Get(8))), flagOf(r.Get(9)),
                                     std::to_string(intOf(r.Get(2)))})});
            break;
        }
        case 701: systemFonts.push_back(&r); break;
        default: break;
        }
    }

    int defaultFont = -1;
    for (const Font& f : fonts) {
        AddLine(f.line, false);
        // The first font with the wanted number wins; without a match the default stays -1.
        if (defaultFont == -1 && f.number == defaultFontNo)
            defaultFont = f.id;
    }
    // Field 4 names a font by its design number, which is exchanged for the ID given above. The
    // first match counts, and 0 is written when there is none.
    for (const auto* r : systemFonts) {
        int font = 0;
        for (const Font& f : fonts)
            if (f.number == intOf(r->Get(4))) {
                font = f.id;
                break;
            }
        AddLine(joined({"17502", std::to_string(NewID()), c, r->Get(2), r->Get(3), std::to_string(font),
                        std::to_string(intOf(r->Get(5)))}),
                false);
    }

    // Default icons: the last matching icon of c wins. An empty key names no icon.
    std::array<std::array<int, 13>, 2> defaults{};
    int general = 0, further = 0;
    for (int i = 1; i < LineCount(); ++i) {
        if (IDIndex.GetType(i) != 17301 || FieldOf(Lines[size_t(i)], 3) != c)
            continue;
        const std::string key(FieldOf(Lines[size_t(i)], 5));
        // The wanted keys start out empty, so an icon without a key would otherwise match every
        // place the design left unset.
        if (key.empty())
            continue;
        const int id = IDIndex.GetID(i);
        if (key == generalKey)
            general = id;
        if (key == furtherKey)
            further = id;
        for (size_t s = 0; s < 2; ++s)
            for (size_t pk = 0; pk < 13; ++pk)
                if (key == keySets[s][pk])
                    defaults[s][pk] = id;
    }
    // Both lines are written in any case, with the 13 icon IDs in fields 4 to 16 and 0 where no
    // icon matched.
    for (int s = 0; s < 2; ++s) {
        TQz2Line l;
        l.AddInt(s == 0 ? 17302 : 17303);
        l.AddInt(0);
        l.AddStr(c);
        for (int id : defaults[size_t(s)])
            l.AddInt(id);
        AddLine(l.GetText(), false);
    }
    AddLine(joined({"17304", "0", c, std::to_string(general)}), false);
    AddLine(joined({"17308", "0", c, std::to_string(further)}), false);
    AddLine(joined({"17503", "0", c, std::to_string(defaultFont)}), false);

    // Comes last because the copies made there look for icons of c, which must all be in the
    // object table by then.
    ShowClientSync(owner, imported, c);
}

// --- Take-over offer ---------------------------------------------------------------------

void TQz2Project::ShowClientSync(QWidget* owner, const TQz2ClientSync& imported, const std::string& c)
{
    std::vector<int> clients;
    for (int i = 0; i < ClientCount(); ++i)
        if (FieldOf(ClientLines[size_t(i)], 3) != c)
            clients.push_back(i);

    // One set serves all kinds, so the key of an imported icon also hides another client's text or
    // box of the same key.
    std::unordered_set<std::string> importedKeys;
    for (int k = 0; k < imported.Count(); ++k)
        importedKeys.insert(imported.Item(k).name);

    TQz2SyncList offer;
    for (int i = 1; i < LineCount(); ++i) {
        const int t = IDIndex.GetType(i);
        // These kind numbers match those ImportClientDesign passes to imported.Add and those
        // tested in the copy loop below, so all three places change together.
        const int kind = t == 17301 ? 1 : t == 17201 ? 2 : t == 17101 ? 3 : t == 17401 ? 4 : 0;
        if (kind == 0)
            continue;
        const std::string& text = Lines[size_t(i)];
        std::string_view client = FieldOf(text, 3);
        if (client == c || importedKeys.count(std::string(FieldOf(text, 5))))
            continue;
        // The value stored is the line number, which the copy loop uses again after new lines were
        // added. AddLine must therefore leave existing lines where they are.
        offer.Add(uint8_t(kind), i, client, FieldOf(text, 4));
    }
    if (offer.Count() == 0 || clients.empty() || !syncDialog())
        return;
    // The dialog returns the name of one client, and empty means nothing is taken. What gets
    // copied is what the offer holds once the dialog has returned.
    const std::string chosen = syncDialog()(owner, clients, offer);
    if (chosen.empty())
        return;
    // Kind 2 waits for the second pass because its copy looks up its icons in c by key. In a
    // single pass, a look listed before its icon would not find it.
    for (int pass = 1; pass <= 2; ++pass) {
        for (int k = 0; k < offer.Count(); ++k) {
            if (offer.GetName(k) != chosen)
                continue;
            const int kind = offer.GetKind(k), index = offer.GetValue(k);
            // The 0 switches the key test off; looks whose keys came with the design were already
            // kept out of the offer.
            if (pass == 1 && kind == 1)
                CopyIconToClient(index, c, 0);
            else if (pass == 1 && kind == 3)
                CopyDynTextToClient(index, c, 0);
            else if (pass == 1 && kind == 4)
                CopyDynBoxToClient(index, c, 0);
            else if (pass == 2 && kind == 2)
                CopyDynIconToClient(index, c, 0);
        }
    }
}

// --- Copies of one look ---------------------------------------------------------------------

namespace {

// Copies the condition lines of type sub owned by oldId to newId; with
// client set, field 6 (an icon) is re-pointed to that client's icon of the
// same key.
void copyConditions(TQz2Project& p, int sub, int oldId, int newId, const std::string* client)
{
    // The count is taken once, so the lines added in the loop are not visited themselves.
    const int count = p.LineCount();
    for (int i = 1; i < count; ++i) {
        if (p.IDIndex.GetType(i) != sub || p.IDIndex.GetField3(i) != oldId)
            continue;
        TQz2Line l(p.Lines[size_t(i)]);
        l.SetInt(3, newId);
        // A numbered condition's copy is an object of its own.
        if (l.GetIntDef(2, 0) > 0)
            l.SetInt(2, p.NewID());
        if (client)
            l.SetInt(6, p.FindLookInClient(17301, l.GetIntDef(6, 0), *client));
        p.AddLine(l.GetText(), true);
    }
}

bool refused(const TQz2Project& p, int type, const TQz2Line& l, const std::string& client, int check,
             const char* message)
{
    // With check 0 or less nothing is tested, 1 refuses silently, and above 1 a message is shown
    // as well. The test asks whether the client already has a line of this type with the same key
    // in field 5.
    if (check <= 0 || !p.ClientHasFieldValue(type, 5, l.GetStr(5), client))
        return false;
    if (check > 1)
        App().ShowMsg(message);
    return true;
}

} // namespace

void TQz2Project::CopyDynTextToClient(int index, const std::string& client, int check)
{
    // A line of another type is ignored without a message; the other copy methods do the same for
    // their types.
    if (IDIndex.GetType(index) != 17101)
        return;
    TokenDelimiterScope delimiter('|');
    TQz2Line l(Lines[size_t(index)]);
    if (refused(*this, 17101, l, client, check, "msg.key_exist"))
        return;
    // The old ID has to be read before field 2 is overwritten, since copyConditions finds the
    // conditions by it. IDs are drawn only after the key test, so a refused copy uses none.
    const int oldId = l.GetIntDef(2, 0), newId = NewID();
    l.SetInt(2, newId);
    l.SetStr(3, client);
    AddLine(l.GetText(), true);
    copyConditions(*this, 17102, oldId, newId, nullptr);
}

void TQz2Project::CopyDynBoxToClient(int index, const std::string& client, int check)
{
    if (IDIndex.GetType(index) != 17401)
        return;
    TokenDelimiterScope delimiter('|');
    TQz2Line l(Lines[size_t(index)]);
    if (refused(*this, 17401, l, client, check, "msg.key_exist"))
        return;
    const int oldId = l.GetIntDef(2, 0), newId = NewID();
    l.SetInt(2, newId);
    l.SetStr(3, client);
    AddLine(l.GetText(), true);
    // A null client leaves field 6 of the conditions as it is, because for this type it is no
    // icon.
    copyConditions(*this, 17402, oldId, newId, nullptr);
}

void TQz2Project::CopyIconToClient(int index, const std::string& client, int check)
{
    if (IDIndex.GetType(index) != 17301)
        return;
    TokenDelimiterScope delimiter('|');
    TQz2Line l(Lines[size_t(index)]);
    if (refused(*this, 17301, l, client, check, "msg.icon_exist"))
        return;
    // Both are read before field 3 changes, as the old client's name is needed to find the
    // picture.
    const std::string oldClient = l.GetStr(3), file = l.GetStr(6);
    l.SetInt(2, NewID());
    l.SetStr(3, client);
    // The picture goes along when it is there (names from data: one safe
    // segment each, else nothing is copied).
    const std::string source = ClientPath({oldClient, "ico", file});
    const std::string folder = ClientPath({client, "ico"});
    if (!source.empty() && !folder.empty() && FileExists(source)) {
        MakeFolders(folder);
        CopyFileIfOther(source, ClientPath({client, "ico", file}));
    }
    // The line is added even when the picture was missing or could not be copied.
    AddLine(l.GetText(), true);
}

void TQz2Project::CopyDynIconToClient(int index, const std::string& client, int check)
{
    if (IDIndex.GetType(index) != 17201)
        return;
    TokenDelimiterScope delimiter('|');
    TQz2Line l(Lines[size_t(index)]);
    if (refused(*this, 17201, l, client, check, "msg.key_exist"))
        return;
    const int oldId = l.GetIntDef(2, 0), newId = NewID();
    l.SetInt(2, newId);
    l.SetStr(3, client);
    // Field 7 still holds the ID of the old client's icon and is pointed to the icon of the same
    // key in the new one. That icon should be copied first, as ShowClientSync does.
    l.SetInt(7, FindLookInClient(17301, l.GetIntDef(7, 0), client));
    AddLine(l.GetText(), true);
    // Passing the client makes copyConditions exchange the icon in field 6 of each condition in
    // the same way.
    copyConditions(*this, 17202, oldId, newId, &client);
}

} // namespace qz
