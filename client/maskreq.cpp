/*
 * Turns the server's tagged text replies into the mask records and turns edited records back into
 * command queries. A cmdGet function builds a query, sends it signed through the link and hands
 * the reply text to a reader, which fills the caller's record. For a change, a Query function
 * builds the text from the record and cmdSet sends it. The code keeps no state of its own, so
 * everything lives in the link and in the records passed by reference. Dates and times are
 * converted on the way: compact digits in queries and replies, dotted and colon forms in the
 * records.
 */
#include "client/maskreq.h"

#include "client/tags.h"
#include "platform/strings.h"
#include "platform/qt/qtext.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <cstdio>

namespace qz::client {

namespace {

// True for an empty text as well, so the callers fix the length before they rely on it.
bool AllDigits(const std::string& s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int Num(std::string_view tag, std::string_view name) { return tagAttrInt(tag, name); }

void ReadHead(const std::string& tag, TMaskHead& m)
{
    m.Txt1 = tagAttr(tag, "txt1");
    m.Txt2 = tagAttr(tag, "txt2");
    m.Ico = tagAttr(tag, "ico");
}

// Calls f for each tag `name` of the reply's block, at most room times.
template <class F>
void EachTag(const std::string& reply, const char* block, const char* name, int room, F f)
{
    // The search stays inside the named block, so tags of the same name elsewhere in the reply are
    // not taken.
    const std::string b = tagBlock(reply, block);
    int pos = 1, n = 0;
    while (n < room) {
        std::string tag = tagNext(b, name, pos);
        // Positions start at 1 and tagNext sets pos to 0 when no tag is left, so this test must
        // come before f sees the tag. A room of 0 or less never enters the loop.
        if (pos == 0)
            break;
        f(tag);
        ++n;
    }
}

// On the GUI thread the exchange runs the event loop while it waits, so other handlers may run
// before this returns. A record passed along by reference has to outlive the call.
std::string Get(TServerLink& link, const std::string& q) { return link.getHTTP(q, true); }

std::string Id(int id) { return IntToStr(id); }

} // namespace

// Checks only the shape, four digits. Whether hour and minute are in range is decided by
// ValidTime.
std::string HhmmToTime(const std::string& s)
{
    if (s.size() != 4 || !AllDigits(s))
        return "00:00";
    return s.substr(0, 2) + ":" + s.substr(2, 2);
}

std::string YmdToDate(const std::string& s)
{
    if (s.size() != 8 || !AllDigits(s))
        return "00.00.0000";
    return s.substr(6, 2) + "." + s.substr(4, 2) + "." + s.substr(0, 4);
}

// Picks the digits by position and does not look at the separators; only the length of 10 is
// checked. In "24.12.2024" the year starts at index 6, the month at 3 and the day at 0.
std::string DateToYmd(const std::string& d)
{
    if (d.size() != 10)
        return "00000000";
    return d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2);
}

std::string TimeToHhmm(const std::string& t)
{
    if (t.size() != 5)
        return "0000";
    return t.substr(0, 2) + t.substr(3, 2);
}

// The length test comes on top of Qt's parsing, which also rejects days the calendar lacks, such
// as "31.02.2024" and the empty value "00.00.0000".
bool ValidDate(const std::string& d)
{
    return d.size() == 10 && QDate::fromString(ToQ(d), QStringLiteral("dd.MM.yyyy")).isValid();
}

bool ValidTime(const std::string& t)
{
    return t.size() == 5 && QTime::fromString(ToQ(t), QStringLiteral("hh:mm")).isValid();
}

// A text shorter than 14 characters is returned unchanged, and anything after the 14th is dropped.
// The characters are not checked for being digits.
std::string StampText(const std::string& s)
{
    if (s.size() < 14)
        return s;
    return s.substr(6, 2) + "." + s.substr(4, 2) + "." + s.substr(0, 4) + "  " + s.substr(8, 2) + ":"
        + s.substr(10, 2) + ":" + s.substr(12, 2);
}

// Each character keeps its position: one outside 0..3 becomes 0, and places the text does not
// reach stay 0. "1013" gives 1,0,1,3 followed by five zeros.
std::array<int, 9> ReadTimerDays(const std::string& s)
{
    std::array<int, 9> d{};
    for (size_t i = 0; i < 9 && i < s.size(); ++i)
        d[i] = s[i] >= '0' && s[i] <= '3' ? s[i] - '0' : 0;
    return d;
}

std::string Underscored(std::string s)
{
    for (char& c : s)
        if (c == ' ')
            c = '_';
    return s;
}

int ValueState(const std::string& text, double min, double max)
{
    // A text that is no number counts as 0 and is then compared like any other value.
    const double v = ParseFloat(text).value_or(0.0);
    int st = 0;
    if (v < min)
        st = 1;
    // Written as a negated comparison so that a NaN, which fails every ordering test, ends as
    // state 2 rather than in range. This test runs last, so above wins if min is larger than max.
    // With 5..30, 4 gives 1 and 31 gives 2.
    if (!(v <= max))
        st = 2;
    return st;
}

int PeriodInvalid(const std::string& from, const std::string& to)
{
    if (!ValidDate(from) || !ValidDate(to))
        return 1;
    // Fixed-width year-month-day texts sort in calendar order, so a plain string comparison is
    // enough. From 31.12.2024 to 01.01.2025 compares "20250101" with "20241231" and is valid,
    // which the dotted forms would get wrong. Equal dates are a valid one-day period.
    return DateToYmd(to) < DateToYmd(from) ? 1 : 0;
}

bool readPagHead(const std::string& reply, const char* name, TMaskHead& m)
{
    const std::string tag = tagFind(reply, name);
    if (tag.empty())
        return false;
    ReadHead(tag, m);
    return true;
}

bool readPagCam(const std::string& reply, TMaskeCam& m)
{
    const std::string tag = tagFind(reply, "CAM");
    if (tag.empty())
        return false;
    ReadHead(tag, m);
    m.Mot = Num(tag, "mot");
    m.Wait = Num(tag, "wait");
    m.W = Num(tag, "w");
    m.H = Num(tag, "h");
    m.Url = tagAttr(tag, "url");
    m.Auth = tagAttr(tag, "auth");
    // Buttons are shown only where this reply names an icon.
    m.Key = {};
    // The buttons are searched in the whole reply, not in a block. A position outside 1..5 is
    // skipped, which keeps the index inside Key; entry 0 stays unused.
    int pos = 1;
    for (;;) {
        std::string t = tagNext(reply, "TAST", pos);
        if (pos == 0)
            break;
        const int p = Num(t, "pos");
        if (p >= 1 && p <= 5)
            m.Key[static_cast<size_t>(p)] = tagAttr(t, "ico");
    }
    return true;
}

bool readPagTim(const std::string& reply, TMaskeTimer& m)
{
    const std::string tag = tagFind(reply, "TIM");
    if (tag.empty())
        return false;
    ReadHead(tag, m);
    m.Days = ReadTimerDays(tagAttr(tag, "days"));
    m.From = HhmmToTime(tagAttr(tag, "frm"));
    m.To = HhmmToTime(tagAttr(tag, "to"));
    m.Act = Num(tag, "act");
    // Puts the mask into its showing state; the entry states 11 and 12 are not set by the reader.
    m.Loaded = 1;
    return true;
}

bool readPagVal(const std::string& reply, TMaskeValue& m)
{
    const std::string tag = tagFind(reply, "VAL");
    if (tag.empty())
        return false;
    ReadHead(tag, m);
    m.Min = ParseFloat(tagAttr(tag, "min")).value_or(0.0);
    m.Max = ParseFloat(tagAttr(tag, "max")).value_or(0.0);
    m.Einh = tagAttr(tag, "einh");
    // A negative precision is raised to 0.
    m.Prec = std::max(0, Num(tag, "prec"));
    const std::string val = tagAttr(tag, "val");
    const auto v = ParseFloat(val);
    const double x = v.value_or(0.0);
    // Missing, unreadable, infinite and NaN values are all shown as "0".
    if (!v || !std::isfinite(x))
        m.ValText = "0";
    else if (x == std::floor(x) && std::fabs(x) < 1e15)
        m.ValText = std::to_string(static_cast<long long>(x));
    else
        m.ValText = val;
    // Judged from the text just stored, so the state matches what is shown even when the received
    // value was replaced by "0".
    m.State = ValueState(m.ValText, m.Min, m.Max);
    return true;
}

bool readPagVac(const std::string& reply, TMaskeUrlaub& m)
{
    const std::string tag = tagFind(reply, "VAC");
    if (tag.empty())
        return false;
    ReadHead(tag, m);
    m.From = YmdToDate(tagAttr(tag, "frm"));
    m.To = YmdToDate(tagAttr(tag, "to"));
    m.Act = Num(tag, "act");
    m.Loaded = 1;
    // Needs From and To already converted to the dotted form, so it comes after both.
    m.Invalid = PeriodInvalid(m.From, m.To);
    return true;
}

bool readPagHol(const std::string& reply, TMaskeFT& m)
{
    const std::string tag = tagFind(reply, "HOL");
    if (tag.empty())
        return false;
    ReadHead(tag, m);
    m.Days = {};
    const std::string days = tagAttr(tag, "days");
    // The list is a run of two-digit days: "0124" marks 1 and 24. Writing the limit as i + 1 <
    // size drops an odd last character and avoids an unsigned wrap on an empty text.
    for (size_t i = 0; i + 1 < days.size(); i += 2) {
        const std::string pair = days.substr(i, 2);
        // Guards std::stoi, which throws on text without a number. A bad pair is skipped alone;
        // the following pairs keep their alignment.
        if (!AllDigits(pair))
            continue;
        const int d = std::stoi(pair);
        if (d >= 1 && d <= 31)
            m.Days[static_cast<size_t>(d)] = 1;
    }
    m.Loaded = 1;
    // A new reply also discards a half-typed day and puts the cursor back on the first.
    m.Cursor = 1;
    m.Entry = "__";
    return true;
}

bool readPagDate(const std::string& reply, TMaskeDate& m)
{
    const std::string tag = tagFind(reply, "DATE");
    if (tag.empty())
        return false;
    ReadHead(tag, m);
    const std::string d = tagAttr(tag, "date");
    // Needs at least twelve leading digits; later ones, such as seconds, are ignored.
    // "202412240730" gives 24.12.2024 and 07:30.
    if (d.size() >= 12 && AllDigits(d.substr(0, 12))) {
        m.Date = d.substr(6, 2) + "." + d.substr(4, 2) + "." + d.substr(0, 4);
        m.Time = d.substr(8, 2) + ":" + d.substr(10, 2);
    } else {
        // A short or broken date shows the empty values.
        m.Date = "00.00.0000";
        m.Time = "00:00";
    }
    m.Loaded = 1;
    return true;
}

bool readPagUhr(const std::string& reply, TMaskeUhr& m)
{
    const std::string tag = tagFind(reply, "UHR");
    if (tag.empty())
        return false;
    ReadHead(tag, m);
    m.Trenn = tagAttr(tag, "trenn");
    return true;
}

void readMsg(const std::string& reply, const char* block, const char* name, TMaskeMeld& m, int room)
{
    // The lines are replaced, not appended, so a reply without matching tags leaves an empty list.
    m.Lines.clear();
    EachTag(reply, block, name, room, [&](const std::string& t) {
        m.Lines.push_back(TMaskLine{tagAttr(t, "date"), tagAttr(t, "txt")});
    });
}

void readCamA(const std::string& reply, TMaskeCamA& m, int room)
{
    m.Pics.clear();
    EachTag(reply, "ARCH", "PIC", room, [&](const std::string& t) {
        // The picture starts as a null image; the reply supplies only its id and date.
        m.Pics.push_back(TArchBild{Num(t, "id"), QImage(), tagAttr(t, "date")});
    });
}

void readUhr(const std::string& reply, TMaskeUhr& m, int room)
{
    const std::string pag = tagFind(reply, "PAG");
    m.PgUp = Num(pag, "pgup");
    m.PgDn = Num(pag, "pgdn");
    m.Aktiv = Num(pag, "aktiv");
    m.Lines.clear();
    // The block UHR holds the EVT tags; the mask's own UHR tag has no block.
    EachTag(reply, "UHR", "EVT", room, [&](const std::string& t) {
        m.Lines.push_back(TUhrLine{tagAttr(t, "id"), tagAttr(t, "datum"), tagAttr(t, "zeit"), tagAttr(t, "filter"),
                                   tagAttr(t, "aktion")});
    });
}

void readUhrEvt(const std::string& reply, TMaskeUhrEvent& e)
{
    const std::string t = tagFind(reply, "EVT");
    // Without an event only Found changes and the texts keep their earlier contents, so Found has
    // to be tested before they are used.
    if (t.empty()) {
        e.Found = 0;
        return;
    }
    e.Found = 1;
    e.TxtDatum = tagAttr(t, "txtdatum");
    e.TxtZeit = tagAttr(t, "txtzeit");
    e.TxtFilter = tagAttr(t, "txtfilter");
    e.TxtAktion = tagAttr(t, "txtaktion");
    e.EvtDatum = tagAttr(t, "evtdatum");
    e.EvtZeit = tagAttr(t, "evtzeit");
    e.EvtFilter = tagAttr(t, "evtfilter");
    e.EvtAktion = tagAttr(t, "evtaktion");
}

void readUhrZeit(const std::string& reply, TMaskeUhrZeit& z)
{
    const std::string t = tagFind(reply, "ZEIT");
    // The server's empty pattern also becomes the starting value, so entry begins blank.
    z.Empty = z.Value = tagAttr(t, "leer");
}

void readUhrDatum(const std::string& reply, TMaskeUhrDatum& d)
{
    const std::string t = tagFind(reply, "DATUM");
    d.Typ = Num(t, "typ");
    // Type 1 is a choice of weekdays, any other type a typed text. Only the fields of the type
    // received are filled; those of the other keep what they held.
    if (d.Typ == 1) {
        const std::string sel = tagAttr(t, "wtagsel");
        d.WeekDays = {};
        // Handles short selections and non-digits as ReadTimerDays does, but lets every digit 0..9
        // through.
        for (size_t i = 0; i < 7 && i < sel.size(); ++i)
            d.WeekDays[i] = sel[i] >= '0' && sel[i] <= '9' ? sel[i] - '0' : 0;
        for (int i = 1; i <= 7; ++i)
            d.DayNames[static_cast<size_t>(i - 1)] = tagAttr(t, "tag" + std::to_string(i));
    } else {
        d.Empty = d.Value = tagAttr(t, "leer");
    }
}

void readUhrList(const std::string& reply, const char* block, const char* name, bool withId, TUhrChoices& c, int room)
{
    c.Items.clear();
    // First counts from 1 and goes back to the top, since an old scroll position could lie beyond
    // the new list.
    c.First = 1;
    EachTag(reply, block, name, room, [&](const std::string& t) {
        c.Items.push_back(TUhrChoice{tagAttr(t, "text"), withId ? Num(t, "id") : 0});
    });
}

bool cmdGetPag(TServerLink& link, TMasks& m, int kind, int id)
{
    // Turned away before anything is sent. This test and the switch below must admit the same
    // kinds, otherwise a request goes out whose reply nobody reads.
    if (kind < 7 || kind > 18 || kind == 13)
        return false;
    // A failed or refused reply opens no mask: the page shown stays.
    const std::string reply = Get(link, "cmd=getpag&id=" + Id(id));
    if (!link.lastOk())
        return false;
    // The readers' results are not passed on: true means the exchange succeeded, even if the reply
    // lacked the expected tag and the record kept its old contents.
    switch (kind) {
    case 7: readPagCam(reply, m.Cam); return true;
    case 8: readPagTim(reply, m.Timer); return true;
    case 9: readPagVal(reply, m.Value); return true;
    case 10: readPagVac(reply, m.Urlaub); return true;
    case 11: readPagHol(reply, m.FT); return true;
    case 12: readPagDate(reply, m.Date); return true;
    case 14: readPagHead(reply, "MSG", m.Meld); return true;
    case 15: readPagHead(reply, "BUD", m.Buddy); return true;
    case 16: readPagHead(reply, "GRAF", m.Graf); return true;
    case 17: readPagHead(reply, "CAMA", m.CamA); m.CamA.Loaded = 1; return true;
    case 18: readPagUhr(reply, m.Uhr); return true;
    default: return false;
    }
}

namespace {
std::string ListQuery(const char* cmd, int id, int dir, int cnt)
{
    return std::string("cmd=") + cmd + "&id=" + Id(id) + "&dir=" + Id(dir) + "&cnt=" + Id(cnt);
}
} // namespace

// The requested count is also the limit for the reader, so surplus entries in the reply are
// dropped. The result is true in every case; link.lastOk() tells how the exchange ended.
bool cmdGetMsg(TServerLink& link, int id, int dir, int cnt, TMaskeMeld& m)
{
    readMsg(Get(link, ListQuery("getmsg", id, dir, cnt)), "MSGS", "MSG", m, cnt);
    return true;
}

bool cmdGetBud(TServerLink& link, int id, int dir, int cnt, TMaskeBuddy& m)
{
    readMsg(Get(link, ListQuery("getbud", id, dir, cnt)), "BUDS", "BUD", m, cnt);
    return true;
}

bool cmdGetCamA(TServerLink& link, int id, int dir, int cnt, TMaskeCamA& m)
{
    readCamA(Get(link, ListQuery("getcama", id, dir, cnt)), m, cnt);
    return true;
}

bool cmdGetUhr(TServerLink& link, int id, int dir, int cnt, TMaskeUhr& m)
{
    readUhr(Get(link, ListQuery("getuhr", id, dir, cnt)), m, cnt);
    return true;
}

bool cmdGetUhrEvt(TServerLink& link, int id, const std::string& evtId, int kase, TMaskeUhrEvent& e)
{
    readUhrEvt(Get(link, "cmd=getuhrevt&id=" + Id(id) + "&evtid=" + evtId + "&case=" + Id(kase)), e);
    return true;
}

bool cmdGetUhrZeit(TServerLink& link, int id, int kase, TMaskeUhrZeit& z)
{
    readUhrZeit(Get(link, "cmd=getuhrzeit&id=" + Id(id) + "&case=" + Id(kase)), z);
    return true;
}

bool cmdGetUhrDatum(TServerLink& link, int id, int kase, TMaskeUhrDatum& d)
{
    readUhrDatum(Get(link, "cmd=getuhrdatum&id=" + Id(id) + "&case=" + Id(kase)), d);
    return true;
}

bool cmdGetUhrZTyp(TServerLink& link, int id, TUhrChoices& c)
{
    readUhrList(Get(link, "cmd=getuhrztyp&id=" + Id(id)), "TYPEN", "TYP", true, c, kMaxTimeTypes);
    return true;
}

bool cmdGetUhrDTyp(TServerLink& link, int id, TUhrChoices& c)
{
    readUhrList(Get(link, "cmd=getuhrdtyp&id=" + Id(id)), "TYPEN", "TYP", true, c, kMaxDateTypes);
    return true;
}

bool cmdGetUhrFilter(TServerLink& link, int id, TUhrChoices& c)
{
    readUhrList(Get(link, "cmd=getuhrfilter&id=" + Id(id)), "FILTER", "ITEM", false, c, kMaxFilters);
    return true;
}

bool cmdGetUhrAktion(TServerLink& link, int id, TUhrChoices& c)
{
    readUhrList(Get(link, "cmd=getuhraktion&id=" + Id(id)), "AKTION", "ITEM", true, c, kMaxActions);
    return true;
}

// Reverses readPagTim. A day value outside 0..3 is sent as 0, so the text always has nine digits
// and each keeps its place.
std::string TimSetQuery(int id, const TMaskeTimer& m)
{
    std::string days;
    for (int d : m.Days)
        days += static_cast<char>('0' + (d >= 0 && d <= 3 ? d : 0));
    return "cmd=timset&id=" + Id(id) + "&days=" + days + "&frm=" + TimeToHhmm(m.From) + "&to=" + TimeToHhmm(m.To)
        + "&act=" + Id(m.Act);
}

std::string ValSetQuery(int id, const std::string& value) { return "cmd=valset&id=" + Id(id) + "&val=" + value; }

std::string VacSetQuery(int id, const TMaskeUrlaub& m)
{
    return "cmd=vacset&id=" + Id(id) + "&frm=" + DateToYmd(m.From) + "&to=" + DateToYmd(m.To) + "&act=" + Id(m.Act);
}

std::string HolSetQuery(int id, const TMaskeFT& m)
{
    std::string days;
    char buf[4];
    for (int d = 1; d <= 31; ++d) {
        if (m.Days[static_cast<size_t>(d)]) {
            // Two digits per day with a leading zero, the form readPagHol splits again: days 3 and
            // 24 give "0324". With no day marked, the value is empty.
            std::snprintf(buf, sizeof buf, "%02d", d);
            days += buf;
        }
    }
    return "cmd=holset&id=" + Id(id) + "&days=" + days;
}

std::string DateSetQuery(int id, const TMaskeDate& m)
{
    // The record holds no seconds, so "00" is appended: "07:30" is sent as "073000".
    return "cmd=dateset&id=" + Id(id) + "&date=" + DateToYmd(m.Date) + "&time=" + TimeToHhmm(m.Time) + "00";
}

std::string PutUhrZeitQuery(int id, const std::string& text)
{
    return "cmd=putuhrzeit&id=" + Id(id) + "&zeit=" + Underscored(text);
}

std::string PutUhrDatumQuery(int id, const TMaskeUhrDatum& d)
{
    std::string dat;
    // Mirrors readUhrDatum: type 1 sends seven digits, one per weekday, other types the text with
    // its blanks replaced.
    if (d.Typ == 1) {
        for (int w : d.WeekDays)
            dat += static_cast<char>('0' + (w >= 0 && w <= 9 ? w : 0));
    } else {
        dat = Underscored(d.Value);
    }
    return "cmd=putuhrdatum&id=" + Id(id) + "&typ=" + Id(d.Typ) + "&dat=" + dat;
}

std::string PutUhrQuery(int id, const char* what, int n)
{
    // Copied into a string so that the comparison below looks at the characters and not at
    // pointers.
    const std::string w = what;
    // The server spells this one command with a capital A.
    const std::string cmd = w == "aktion" ? "putuhrAktion" : "putuhr" + w;
    // The same word ends the command and names the parameter: "ztyp" with 3 gives cmd=putuhrztyp
    // and ztyp=3. For "aktion" only the command gets the capital, the parameter stays lower case.
    return "cmd=" + cmd + "&id=" + Id(id) + "&" + w + "=" + Id(n);
}

// Returns true whatever the outcome; a caller that needs to know asks link.lastOk() before the
// next exchange overwrites it.
bool cmdSet(TServerLink& link, const std::string& query)
{
    link.getHTTP(query, true);
    return true;
}

} // namespace qz::client
