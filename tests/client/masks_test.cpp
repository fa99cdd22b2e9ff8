// Masks and clock masks against the loopback server: the request texts of
// every reader and setter, the records the readers fill (also from broken
// replies), the keypad rules and the clock's sub-pages.
#include "client/keypad.h"
#include "client/maskreq.h"
#include "loggedin.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qz::client;
using namespace qztest;

namespace {

using Reqs = std::vector<std::string>;

// Digit keys of the keypad: key n for 1..9, key 11 for 0.
void Type(LoggedIn& s, const std::string& digits)
{
    // ASSERT_TRUE leaves only this function: a missing key ends the typing, but the calling test
    // runs on.
    for (char c : digits)
        ASSERT_TRUE(s.clickAction(c == '0' ? 11 : c - '0')) << c;
}

void SaveScreen(const TForm1& f, const char* name)
{
    const std::string dir = std::string(QZ_APP_DIR) + "/../screens/";
    // Saving an image does not create folders, so the path is made first; mkpath also succeeds
    // when it exists already.
    QDir().mkpath(QString::fromStdString(dir));
    EXPECT_TRUE(f.Canvas.image().save(QString::fromStdString(dir + name + ".png")));
}

} // namespace

TEST(MaskRequests, SetterTextsAndConversions)
{
    TMaskeTimer t;
    t.Days = {0, 1, 2, 3, 1, 0, 0, 2, 7};   // a value out of range is sent as 0
    t.From = "07:30";
    t.To = "22:05";
    t.Act = 1;
    TMaskeUrlaub v;
    v.From = "24.12.2024";
    v.To = "02.01.2025";
    TMaskeFT h;
    // The index is the day of the month itself and slot 0 is unused. The setter writes two digits
    // a day in rising order, whatever the order they were set in: 011531.
    h.Days[31] = h.Days[1] = h.Days[15] = 1;
    TMaskeDate d;
    d.Date = "05.03.2025";
    d.Time = "09:07";
    TMaskeUhrDatum wd;
    wd.Typ = 1;
    wd.WeekDays = {1, 0, 0, 0, 0, 1, 1};
    TMaskeUhrDatum dd;
    dd.Typ = 2;
    dd.Value = "01.05. 2025";
    // The setters turn what the masks display into wire digits: "07:30" goes out as 0730,
    // "24.12.2024" as 20241224, and "09:07" as 090700 with seconds added. Clock times and dates
    // keep their points, and their spaces become underscores. The request name for "aktion" is the
    // one with a capital letter, putuhrAktion.
    const std::pair<std::string, std::string> cases[] = {
        {TimSetQuery(80, t), "cmd=timset&id=80&days=012310020&frm=0730&to=2205&act=1"},
        {ValSetQuery(90, "-1.25"), "cmd=valset&id=90&val=-1.25"},
        {VacSetQuery(100, v), "cmd=vacset&id=100&frm=20241224&to=20250102&act=0"},
        {HolSetQuery(110, h), "cmd=holset&id=110&days=011531"},
        {DateSetQuery(120, d), "cmd=dateset&id=120&date=20250305&time=090700"},
        {PutUhrZeitQuery(180, "7 30 "), "cmd=putuhrzeit&id=180&zeit=7_30_"},
        {PutUhrDatumQuery(180, wd), "cmd=putuhrdatum&id=180&typ=1&dat=1000011"},
        {PutUhrDatumQuery(180, dd), "cmd=putuhrdatum&id=180&typ=2&dat=01.05._2025"},
        {PutUhrQuery(180, "ztyp", 51), "cmd=putuhrztyp&id=180&ztyp=51"},
        {PutUhrQuery(180, "dtyp", 3), "cmd=putuhrdtyp&id=180&dtyp=3"},
        {PutUhrQuery(180, "filter", 2), "cmd=putuhrfilter&id=180&filter=2"},
        {PutUhrQuery(180, "aktion", 7), "cmd=putuhrAktion&id=180&aktion=7"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);

    EXPECT_EQ(ReadTimerDays("0123"), (std::array<int, 9>{0, 1, 2, 3, 0, 0, 0, 0, 0}));
    // A digit above 3 and a character that is no digit each count as 0 but keep their place, so
    // the 3 stays third. Missing places are filled with 0.
    EXPECT_EQ(ReadTimerDays("4x3"), (std::array<int, 9>{0, 0, 3, 0, 0, 0, 0, 0, 0}));
    // Anything but exactly four digits gives midnight, and a date that is not eight digits long
    // gives the zero date.
    EXPECT_EQ(HhmmToTime("123"), "00:00");
    EXPECT_EQ(HhmmToTime("12a4"), "00:00");
    EXPECT_EQ(YmdToDate("2024122"), "00.00.0000");
    EXPECT_EQ(PeriodInvalid("24.12.2024", "02.01.2025"), 0);
    EXPECT_EQ(PeriodInvalid("02.01.2025", "24.12.2024"), 1);
    // The order would be right here, but 31 February does not exist, and a period with an
    // impossible date is invalid too.
    EXPECT_EQ(PeriodInvalid("31.02.2025", "01.03.2025"), 1);
    EXPECT_EQ(StampText("20041224183000"), "24.12.2004  18:30:00");
}

TEST(MaskRequests, ReadersFromTheWireAndFromBrokenReplies)
{
    TMaskeValue v;
    ASSERT_TRUE(readPagVal("<VAL min=\"5\" max=\"30\" einh=\"C\" prec=\"2\" val=\"21.0\"/>", v));
    // Decimals that are only zeros are dropped, 21.0 to 21, while 21.50 keeps its text.
    EXPECT_EQ(v.ValText, "21");
    EXPECT_EQ(v.State, 0);
    readPagVal("<VAL min=\"5\" max=\"30\" val=\"21.50\"/>", v);
    EXPECT_EQ(v.ValText, "21.50");
    readPagVal("<VAL min=\"5\" max=\"30\" val=\"abc\"/>", v);
    // Text that is no number is taken as 0, which lies below the minimum of 5 and so gives state
    // 1.
    EXPECT_EQ(v.ValText, "0");
    EXPECT_EQ(v.State, 1);
    readPagVal("<VAL min=\"50\" max=\"30\" val=\"40\"/>", v);   // below and above: above wins
    EXPECT_EQ(v.State, 2);
    readPagVal("<VAL val=\"1e400\" prec=\"-4\"/>", v);   // no finite number, no negative decimals
    EXPECT_EQ(v.ValText, "0");
    EXPECT_EQ(v.Prec, 0);

    TMaskeFT h;
    // Read in pairs: 01 and 15 are days, 32 is out of range and the single 0 at the end makes no
    // pair. Counting all the slots shows that neither left a mark.
    ASSERT_TRUE(readPagHol("<HOL days=\"0115320\"/>", h));
    int chosen = 0;
    for (int d = 1; d <= 31; ++d)
        chosen += h.Days[static_cast<size_t>(d)];
    EXPECT_EQ(chosen, 2);
    EXPECT_TRUE(h.Days[1] && h.Days[15]);

    TMaskeCam c;
    // A name left over from an earlier camera: the reader has to empty the keys its reply does not
    // mention, or the old picture would stay on the button.
    c.Key[2] = "alt";
    ASSERT_TRUE(readPagCam("<CAM mot=\"1\" wait=\"200\"/><TAST pos=\"1\" ico=\"k1\"/><TAST pos=\"7\" ico=\"k7\"/>", c));
    EXPECT_EQ(c.Key[1], "k1");
    EXPECT_EQ(c.Key[2], "");

    TMaskeDate d;
    d.Txt1 = "alt";
    EXPECT_FALSE(readPagDate("<QZ></QZ>", d));   // a reply without its tag changes nothing
    EXPECT_EQ(d.Txt1, "alt");

    TMaskeUhrDatum u;
    // The reply numbers the day names from 1 and the array from 0, so tag7 lands in DayNames[6].
    // The x and the missing weekday digits count as not chosen.
    readUhrDatum("<DATUM typ=\"1\" wtagsel=\"10x\" tag1=\"Mo\" tag7=\"So\"/>", u);
    EXPECT_EQ(u.WeekDays, (std::array<int, 7>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(u.DayNames[6], "So");
    TUhrChoices list;
    std::string many = "<AKTION>";
    for (int i = 0; i < 120; ++i)
        many += "<ITEM text=\"a\" id=\"" + std::to_string(i) + "\"/>";
    readUhrList(many + "</AKTION>", "AKTION", "ITEM", true, list, kMaxActions);
    EXPECT_EQ(list.Items.size(), 100u);
}

TEST(Keypad, InputRules)
{
    // KeyDigit only fills the open places of the template; CompleteTime judges the result and
    // answers with an empty text when it is no time.
    std::string t = kTimeTemplate;
    for (char c : std::string("2530"))
        KeyDigit(t, c);
    EXPECT_EQ(CompleteTime(t), "");   // 25:30 is no time
    std::string d = "12.05.__";
    // Deleting steps back over the open places and the point to the last digit, the 5, and puts an
    // underscore in its place.
    KeyDelete(d, '.');
    EXPECT_EQ(d, "12.0_.__");
    // A two-digit year is taken as 20xx before the day is checked, so 29 February passes for 24
    // and fails for 25.
    EXPECT_EQ(CompleteDate("29.02.24"), "29.02.2024");
    EXPECT_EQ(CompleteDate("29.02.25"), "");

    // Beyond the digits, key 10 is the sign, 11 the zero, 12 the point, 17 clears and 18 deletes.
    // A typed digit replaces a lone 0. Deleting the last digit puts the 0 back but keeps the sign,
    // so "-5" becomes "-0".
    struct Case { std::string text; std::vector<int> keys; int prec; std::string want; };
    const Case cases[] = {
        {"0", {1, 12, 2, 3, 4}, 2, "1.23"},   // the third decimal is refused
        {"0", {1, 12, 2}, 0, "12"},           // no point without decimals
        {"5", {10, 11}, 1, "-50"},
        {"-5", {18}, 1, "-0"},
        {"42", {17, 12}, 1, "0."},
    };
    for (const Case& c : cases) {
        std::string v = c.text;
        for (int k : c.keys)
            v = ValueKey(v, k, c.prec);
        EXPECT_EQ(v, c.want) << c.text;
    }

    int days[32] = {};
    days[31] = 1;
    days[5] = 1;
    // The chosen days are listed in rising order with brackets round the one at the given
    // position. With 11 as third argument the brackets hold the half-typed day at the end instead,
    // and without any day they stay empty.
    EXPECT_EQ(HolidayText(days, HolidayPos(days, 5), 1, ""), "[ 5 ],31");
    EXPECT_EQ(HolidayText(days, 1, 11, "1_"), "5,31,[ 1_ ]");
    int none[32] = {};
    EXPECT_EQ(HolidayText(none, 1, 1, ""), "[ ]");
}

// getMaske loads a mask with getpag, the keys then change only the record in memory, and action 14
// sends the setter and returns to the list with glu. The request list at the end is compared as a
// whole, so a key press that talked to the server would show up there.
TEST(Masks, KeypadMasksSaveWithTheirSetterAndGoBack)
{
    LoggedIn s;
    TForm1& f = *s.f;
    f.getMaske(8, 80);
    EXPECT_EQ(f.PageKind, 10);
    EXPECT_EQ(f.MaskFrame.Input1, "07:30 - 00:00");
    EXPECT_EQ(f.MaskFrame.KeyPic[2], "xt021");
    EXPECT_EQ(f.MaskFrame.KeyPic[8], "xt080");
    SaveScreen(f, "client_timer_mask");
    // Key n switches the place n - 1 of the days: key 2 clears the second digit and key 9 sets the
    // ninth, which leads to days=002300001 in the request.
    ASSERT_TRUE(s.clickAction(2));    // weekday 2 off
    ASSERT_TRUE(s.clickAction(9));    // second mode 0 -> 1
    ASSERT_TRUE(s.clickAction(18));   // enter the off time
    EXPECT_EQ(f.MaskFrame.Input1, "07:30 - [ __:__ ]");
    Type(s, "2530");                  // no time: the template again
    EXPECT_EQ(f.M.Timer.To, "__:__");
    // The entry stays open after the refused time, so key 18 is not pressed again.
    Type(s, "2205");
    EXPECT_EQ(f.M.Timer.Loaded, 1);
    ASSERT_TRUE(s.clickAction(15));   // active off
    ASSERT_TRUE(s.clickAction(14));   // save and back
    EXPECT_EQ(f.PageKind, 1);

    f.getMaske(9, 90);
    EXPECT_EQ(f.MaskFrame.Input1, "21 C");
    ASSERT_TRUE(s.clickAction(17));
    Type(s, "1");
    ASSERT_TRUE(s.clickAction(12));
    Type(s, "234");
    EXPECT_EQ(f.M.Value.ValText, "1.23");
    EXPECT_EQ(f.MaskFrame.StatusPic, "xw002");
    EXPECT_FALSE(s.hasAction(14));    // below the minimum: no saving
    // Clears the value that was too low; 25 lies within the limits, and the save area comes back.
    ASSERT_TRUE(s.clickAction(17));
    Type(s, "25");
    ASSERT_TRUE(s.clickAction(14));

    f.getMaske(10, 101);              // to before from
    EXPECT_EQ(f.MaskFrame.StatusPic, "xu004");
    EXPECT_FALSE(s.hasAction(14));
    EXPECT_FALSE(s.hasAction(15));
    // Key 17 enters the start. 01.12.24 lies before the end on 24.12.2024, so the period becomes
    // valid and saving is offered again.
    ASSERT_TRUE(s.clickAction(17));
    Type(s, "011224");
    EXPECT_EQ(f.M.Urlaub.Invalid, 0);
    ASSERT_TRUE(s.clickAction(14));

    f.getMaske(11, 110);
    EXPECT_EQ(f.MaskFrame.Input1, "[ 1 ],15");
    // A day takes two digits, so 5 is typed as 05. It is sorted in between 1 and 15 and becomes
    // the marked day, the one key 17 removes, and the setter sends 0115.
    ASSERT_TRUE(s.clickAction(18));
    Type(s, "05");
    EXPECT_EQ(f.MaskFrame.Input1, "1,[ 5 ],15");
    ASSERT_TRUE(s.clickAction(17));   // remove the 5
    ASSERT_TRUE(s.clickAction(14));

    f.getMaske(12, 120);
    EXPECT_EQ(f.MaskFrame.Input1, "24.12.2024  18:30");
    ASSERT_TRUE(s.clickAction(18));
    Type(s, "0715");
    ASSERT_TRUE(s.clickAction(14));
    f.getMaske(12, 121);              // a broken date: defaults, and nothing is saved
    EXPECT_EQ(f.M.Date.Date, "00.00.0000");
    ASSERT_TRUE(s.clickAction(14));

    f.getMaske(13, 5);                // no such mask
    // The unknown kind sends no request either: the list below has nothing for id 5.
    EXPECT_EQ(f.PageKind, 1);

    EXPECT_EQ(s.requests(), (Reqs{
        "cmd=getpag&id=80", "cmd=timset&id=80&days=002300001&frm=0730&to=2205&act=0", "cmd=glu",
        "cmd=getpag&id=90", "cmd=valset&id=90&val=25", "cmd=glu",
        "cmd=getpag&id=101", "cmd=vacset&id=101&frm=20241201&to=20241224&act=1", "cmd=glu",
        "cmd=getpag&id=110", "cmd=holset&id=110&days=0115", "cmd=glu",
        "cmd=getpag&id=120", "cmd=dateset&id=120&date=20241224&time=071500", "cmd=glu",
        "cmd=getpag&id=121", "cmd=glu"}));
    EXPECT_EQ(s.peer.count("BAD"), 0);
}

TEST(Masks, ListCameraGraphicAndArchiveMasks)
{
    LoggedIn s;
    TForm1& f = *s.f;
    f.getMaske(14, 140);
    ASSERT_EQ(f.DrawPage.DrawLines.size(), 4u);
    EXPECT_EQ(f.DrawPage.DrawLines[0].Txt2, "24.12.2004  18:30:00");
    EXPECT_EQ(f.DrawPage.DrawLines[0].Ico, "xa011");
    EXPECT_EQ(f.DrawPage.DrawLines[3].Ico, "xa010");
    s.click(Nav(3));
    // A mask can be opened straight from another one; glu is sent only on the way back to the list
    // page.
    f.getMaske(15, 150);
    s.click(Nav(6));
    s.click(Nav(1));
    f.getMaske(16, 160);
    f.getMaske(17, 170);
    EXPECT_EQ(f.M.CamA.Pics.size(), 4u);
    EXPECT_FALSE(s.hasAction(1005));   // cells 5 and 6 stay empty
    // Actions from 1001 on are the cells of the grid. Clicking one enlarges it in mode 2, and
    // going back from there changes only the mode and sends nothing.
    ASSERT_TRUE(s.clickAction(1002));
    EXPECT_EQ(f.M.CamA.Mode, 2);
    ASSERT_TRUE(s.clickAction(101));   // back to the grid, not to the page
    EXPECT_EQ(f.PageKind, 10);
    EXPECT_EQ(f.M.CamA.Mode, 1);

    f.getMaske(7, 70);
    EXPECT_EQ(f.DrawPage.NavPic[1], "xk1");
    EXPECT_EQ(f.DrawPage.NavPic[2], "xvn30");
    EXPECT_EQ(f.DrawPage.NavPic[3], "xk3");
    EXPECT_TRUE(f.Cams->liveRunning());
    ASSERT_TRUE(s.clickAction(102));   // camera command 1
    ASSERT_TRUE(s.clickAction(101));
    EXPECT_EQ(f.PageKind, 1);
    const Reqs want{"cmd=getpag&id=140", "cmd=getmsg&id=140&dir=0&cnt=4", "cmd=getmsg&id=140&dir=1&cnt=4",
                    "cmd=getpag&id=150", "cmd=getbud&id=150&dir=0&cnt=4", "cmd=getbud&id=150&dir=4&cnt=4",
                    "cmd=glu", "cmd=getpag&id=160", "cmd=getpag&id=170", "cmd=getcama&id=170&dir=0&cnt=6",
                    "cmd=getpag&id=70", "cmd=lstcmd&id=70&pos=1", "cmd=glu"};
    Reqs got;
    // Requests starting with cmd=dum are left out, so the comparison does not depend on how many
    // are sent or when.
    for (const std::string& r : s.requests())
        if (r.rfind("cmd=dum", 0) != 0)
            got.push_back(r);
    EXPECT_EQ(got, want);
    EXPECT_EQ(s.peer.count("PIC guigraf 160 OK"), 1);
    // One fetch for each of the four pictures; enlarging a cell added none.
    EXPECT_EQ(s.peer.count("PIC guicama"), 4);
    EXPECT_EQ(s.peer.count("BAD"), 0);
}

// View tells the sub-page: 1 the event list, 2 one event, 3 its time, 4 the time types, 7 its
// date. Each choice is sent at once, and the page it leads to is then asked for again with case=1.
// For a time or date type that is the entry page, otherwise the event page.
TEST(ClockMask, SubPagesSendEachChoiceAtOnce)
{
    LoggedIn s;
    TForm1& f = *s.f;
    f.getMaske(18, 180);
    ASSERT_EQ(f.M.Uhr.View, 1);
    EXPECT_EQ(f.DrawPage.DrawLines[0].Txt1, "06:30 | Mo-Fr");
    EXPECT_EQ(f.DrawPage.DrawLines[1].Txt2, "Ferien | Aus");
    EXPECT_EQ(f.DrawPage.NavPic[1], "xln22");   // greyed, still asks the server
    EXPECT_EQ(f.DrawPage.NavPic[4], "xz004");
    SaveScreen(f, "client_clock_mask");
    s.click(Nav(2));
    s.click(Nav(5));                 // switch off: direction 7
    s.click(Row(1));                 // event e1
    ASSERT_EQ(f.M.Uhr.View, 2);
    s.click(Row(2));                 // time entry
    ASSERT_EQ(f.M.Uhr.View, 3);
    Type(s, "073");
    EXPECT_EQ(f.MaskFrame.Input1, "07:3_");
    ASSERT_TRUE(s.clickAction(15));  // delete the 3
    EXPECT_EQ(f.MaskFrame.Input1, "07:__");
    Type(s, "30");                   // full: sent, the event page shows it
    ASSERT_EQ(f.M.Uhr.View, 2);
    EXPECT_EQ(f.DrawPage.DrawLines[1].Txt1, "07:30");
    s.click(Row(2));
    ASSERT_TRUE(s.clickAction(18));  // time types: 25 in pages of 4
    ASSERT_EQ(f.M.Uhr.View, 4);
    // The pages start at 1, 5, 9, 13, 17, 21 and 25, so six steps reach the last one, which holds
    // a single type. Paging stays in memory: the log has one getuhrztyp.
    for (int i = 0; i < 6; ++i)
        s.click(Nav(3));
    EXPECT_EQ(f.M.UhrZTypen.First, 25);
    EXPECT_EQ(f.DrawPage.DrawLines[0].Txt1, "Typ 25");
    EXPECT_EQ(f.DrawPage.DrawLines[1].Ico, "xb0");
    s.click(Row(1));                 // code 74: then the time page again, case 1
    ASSERT_EQ(f.M.Uhr.View, 3);
    // Leaves the time page without a choice: the event is read again, but no putuhrzeit goes out.
    ASSERT_TRUE(s.clickAction(13));
    s.click(Row(3));                 // filters
    s.click(Row(2));
    s.click(Row(4));                 // actions
    // The id of the entry is sent, not its row: the third action goes out as 7.
    s.click(Row(3));
    s.click(Row(1));                 // date: weekdays
    ASSERT_EQ(f.M.Uhr.View, 7);
    EXPECT_EQ(f.MaskFrame.Input1, "Mo,So");
    // Adds the second weekday to Mo and So, so the request carries 1100001.
    ASSERT_TRUE(s.clickAction(2));
    ASSERT_TRUE(s.clickAction(14));
    s.click(Row(1));
    ASSERT_TRUE(s.clickAction(18));  // date types
    s.click(Row(3));                 // "Typ 3": the date with wildcards
    ASSERT_EQ(f.M.UhrDatum.Typ, 3);
    // Key 10 writes two wildcards at once and works only where a pair begins. The year counts as
    // two pairs, so after the deletion below it takes two more presses to reach **.05.****, which
    // is sent because no place is open.
    ASSERT_TRUE(s.clickAction(10));
    Type(s, "0");
    ASSERT_TRUE(s.clickAction(10));  // second place of a pair: nothing
    EXPECT_EQ(f.M.UhrDatum.Value, "**.0_.____");
    Type(s, "5");
    ASSERT_TRUE(s.clickAction(10));
    EXPECT_EQ(f.M.UhrDatum.Value, "**.05.**__");
    ASSERT_TRUE(s.clickAction(15));  // the wildcard pair goes as a whole
    EXPECT_EQ(f.M.UhrDatum.Value, "**.05.____");
    ASSERT_TRUE(s.clickAction(10));
    ASSERT_TRUE(s.clickAction(10));  // full: sent
    ASSERT_EQ(f.M.Uhr.View, 2);
    // The first step leads from the event to the event list, read again with dir=0, and the second
    // to the list page with glu.
    s.click(Nav(1));
    s.click(Nav(1));
    EXPECT_EQ(f.PageKind, 1);

    Reqs got;
    for (const std::string& r : s.requests())
        if (r.rfind("cmd=dum", 0) != 0)
            got.push_back(r);
    // The event page is first opened with e1 and case=0; each return to it asks with 0 and case=1
    // instead.
    const std::string ev0 = "cmd=getuhrevt&id=180&evtid=0&case=1";
    EXPECT_EQ(got, (Reqs{
        "cmd=getpag&id=180", "cmd=getuhr&id=180&dir=0&cnt=4", "cmd=getuhr&id=180&dir=2&cnt=4",
        "cmd=getuhr&id=180&dir=7&cnt=4", "cmd=getuhrevt&id=180&evtid=e1&case=0", "cmd=getuhrzeit&id=180&case=0",
        "cmd=putuhrzeit&id=180&zeit=07:30", ev0, "cmd=getuhrzeit&id=180&case=0", "cmd=getuhrztyp&id=180",
        "cmd=putuhrztyp&id=180&ztyp=74", "cmd=getuhrzeit&id=180&case=1", ev0, "cmd=getuhrfilter&id=180",
        "cmd=putuhrfilter&id=180&filter=2", ev0, "cmd=getuhraktion&id=180", "cmd=putuhrAktion&id=180&aktion=7",
        ev0, "cmd=getuhrdatum&id=180&case=0", "cmd=putuhrdatum&id=180&typ=1&dat=1100001", ev0,
        "cmd=getuhrdatum&id=180&case=0", "cmd=getuhrdtyp&id=180", "cmd=putuhrdtyp&id=180&dtyp=52",
        "cmd=getuhrdatum&id=180&case=1", "cmd=putuhrdatum&id=180&typ=3&dat=**.05.****", ev0,
        "cmd=getuhr&id=180&dir=0&cnt=4", "cmd=glu"}));
    EXPECT_EQ(s.peer.count("BAD"), 0);
}
