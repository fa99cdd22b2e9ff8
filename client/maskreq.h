#pragma once
// Mask records, their readers and the setter requests. The read* functions
// parse a reply on their own; the *Query functions build the request text
// (both used by the cmd* requests, tests and the peer checks).
#include "client/link.h"

#include <QImage>
#include <array>
#include <string>
#include <vector>

namespace qz::client {

struct TMaskHead {
    std::string Txt1, Txt2, Ico;
};

struct TMaskeCam : TMaskHead {
    int Mot = 0, Wait = 0, W = 0, H = 0;
    std::string Url, Auth;
    long long Stamp = 0;
    std::array<std::string, 6> Key;   // [1..5] button icons
};

struct TMaskeTimer : TMaskHead {
    std::array<int, 9> Days{};   // 7 weekday flags, then the two mode values, each 0..3
    std::string From = "00:00", To = "00:00";
    int Act = 0;
    int Loaded = 0;   // entry state: 1 showing, 11 / 12 entering
};

struct TMaskeValue : TMaskHead {
    std::string ValText = "0";
    double Min = 0, Max = 0;
    std::string Einh;
    int Prec = 0;
    int State = 0;   // 0 in range, 1 below Min, 2 above Max
};

struct TMaskeUrlaub : TMaskHead {
    std::string From = "00.00.0000", To = "00.00.0000";
    int Act = 0;
    int Loaded = 0;
    int Invalid = 1;
};

struct TMaskeFT : TMaskHead {
    std::array<int, 32> Days{};   // [1..31]
    std::string Entry = "__";
    int Cursor = 1;
    int Loaded = 0;
};

struct TMaskeDate : TMaskHead {
    std::string Date = "00.00.0000", Time = "00:00";
    int Loaded = 0;
};

struct TMaskLine {
    std::string Date, Txt;
};

struct TMaskeMeld : TMaskHead {
    std::vector<TMaskLine> Lines;
};
using TMaskeBuddy = TMaskeMeld;

struct TMaskeGraf : TMaskHead {};

struct TArchBild {
    int Id = 0;
    QImage Pic;
    std::string Date;
};

struct TMaskeCamA : TMaskHead {
    int Loaded = 0;
    std::vector<TArchBild> Pics;
    int Mode = 1;   // 1 grid, 2 one picture
};

struct TUhrLine {
    std::string Id, Datum, Zeit, Filter, Aktion;
};

struct TMaskeUhr : TMaskHead {
    int View = 1;   // the sub-page shown, 1..8
    std::string Trenn;
    int PgUp = 0, PgDn = 0, Aktiv = 0;
    std::vector<TUhrLine> Lines;
};

struct TMaskeUhrEvent {
    int Found = 0;
    std::string TxtDatum, TxtZeit, TxtFilter, TxtAktion;
    std::string EvtDatum, EvtZeit, EvtFilter, EvtAktion;
};

struct TMaskeUhrZeit {
    std::string Value, Empty;
};

struct TMaskeUhrDatum {
    std::array<int, 7> WeekDays{};
    std::array<std::string, 7> DayNames;
    std::string Value, Empty;
    int Typ = 0;
};

struct TUhrChoice {
    std::string Text;
    int Id = 0;
};

struct TUhrChoices {
    std::vector<TUhrChoice> Items;
    int First = 1;   // first item shown
};

// Every mask record of the window.
struct TMasks {
    TMaskeCam Cam;
    TMaskeTimer Timer;
    TMaskeValue Value;
    TMaskeUrlaub Urlaub;
    TMaskeFT FT;
    TMaskeDate Date;
    TMaskeMeld Meld;
    TMaskeBuddy Buddy;
    TMaskeGraf Graf;
    TMaskeCamA CamA;
    TMaskeUhr Uhr;
    TMaskeUhrEvent UhrEvent;
    TMaskeUhrZeit UhrZeit;
    TMaskeUhrDatum UhrDatum;
    TUhrChoices UhrZTypen, UhrDTypen, UhrFilter, UhrAktion;
};

constexpr int kMaxTimeTypes = 30, kMaxDateTypes = 30, kMaxFilters = 10, kMaxActions = 100;

// Conversions of the readers and setters.
std::string HhmmToTime(const std::string& s);        // "0730" -> "07:30", else "00:00"
std::string YmdToDate(const std::string& s);         // "20241224" -> "24.12.2024", else "00.00.0000"
std::string DateToYmd(const std::string& ddmmyyyy);  // "24.12.2024" -> "20241224"
std::string TimeToHhmm(const std::string& hhmm);     // "07:30" -> "0730"
bool ValidDate(const std::string& ddmmyyyy);
bool ValidTime(const std::string& hhnn);
// "yyyymmddhhnnss" -> "dd.mm.yyyy  hh:nn:ss"
std::string StampText(const std::string& s);
// Days of TIM: 9 values 0..3.
std::array<int, 9> ReadTimerDays(const std::string& s);
// Blanks become "_".
std::string Underscored(std::string s);
// Range state of a value text: 0 in range, 1 below, 2 above.
int ValueState(const std::string& text, double min, double max);
// A vacation period is invalid when a date is no date or To lies before From.
int PeriodInvalid(const std::string& from, const std::string& to);

// Readers of the mask requests; false when the reply has no tag of the kind
// (the record is then unchanged).
bool readPagCam(const std::string& reply, TMaskeCam& m);
bool readPagTim(const std::string& reply, TMaskeTimer& m);
bool readPagVal(const std::string& reply, TMaskeValue& m);
bool readPagVac(const std::string& reply, TMaskeUrlaub& m);
bool readPagHol(const std::string& reply, TMaskeFT& m);
bool readPagDate(const std::string& reply, TMaskeDate& m);
bool readPagHead(const std::string& reply, const char* tag, TMaskHead& m);
bool readPagUhr(const std::string& reply, TMaskeUhr& m);
void readMsg(const std::string& reply, const char* block, const char* tag, TMaskeMeld& m, int room);
void readCamA(const std::string& reply, TMaskeCamA& m, int room);
void readUhr(const std::string& reply, TMaskeUhr& m, int room);
void readUhrEvt(const std::string& reply, TMaskeUhrEvent& e);
void readUhrZeit(const std::string& reply, TMaskeUhrZeit& z);
void readUhrDatum(const std::string& reply, TMaskeUhrDatum& d);
// Time and date types (with "id"), actions ("id") or filters (no "id").
void readUhrList(const std::string& reply, const char* block, const char* tag, bool withId, TUhrChoices& c,
                 int room);

// Opens a mask: the request of the kind; false for kinds without one and
// when the exchange failed or its reply was refused.
bool cmdGetPag(TServerLink& link, TMasks& m, int kind, int id);

// The further requests of the masks.
bool cmdGetMsg(TServerLink& link, int id, int dir, int cnt, TMaskeMeld& m);
bool cmdGetBud(TServerLink& link, int id, int dir, int cnt, TMaskeBuddy& m);
bool cmdGetCamA(TServerLink& link, int id, int dir, int cnt, TMaskeCamA& m);
bool cmdGetUhr(TServerLink& link, int id, int dir, int cnt, TMaskeUhr& m);
bool cmdGetUhrEvt(TServerLink& link, int id, const std::string& evtId, int kase, TMaskeUhrEvent& e);
bool cmdGetUhrZeit(TServerLink& link, int id, int kase, TMaskeUhrZeit& z);
bool cmdGetUhrDatum(TServerLink& link, int id, int kase, TMaskeUhrDatum& d);
bool cmdGetUhrZTyp(TServerLink& link, int id, TUhrChoices& c);
bool cmdGetUhrDTyp(TServerLink& link, int id, TUhrChoices& c);
bool cmdGetUhrFilter(TServerLink& link, int id, TUhrChoices& c);
bool cmdGetUhrAktion(TServerLink& link, int id, TUhrChoices& c);

// Setter queries.
std::string TimSetQuery(int id, const TMaskeTimer& m);
std::string ValSetQuery(int id, const std::string& value);
std::string VacSetQuery(int id, const TMaskeUrlaub& m);
std::string HolSetQuery(int id, const TMaskeFT& m);
std::string DateSetQuery(int id, const TMaskeDate& m);
std::string PutUhrZeitQuery(int id, const std::string& text);
std::string PutUhrDatumQuery(int id, const TMaskeUhrDatum& d);
std::string PutUhrQuery(int id, const char* what, int n);   // "ztyp", "dtyp", "filter", "aktion"

// Setters send the query; the reply is ignored.
bool cmdSet(TServerLink& link, const std::string& query);

} // namespace qz::client
