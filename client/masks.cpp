// Masks: the keypad frame and its masks, the work-area masks (camera,
// graphic, camera archive) and the list masks (messages, buddies).
#include "client/form1.h"

#include "client/keypad.h"
#include "client/qzgetcl.h"

#include <QPainter>

namespace qz::client {

namespace {

// The entry of a time or date: digit keys, delete, and the end of the entry.
// Returns true when the entry ended with a valid value (written to value).
bool EnterDigit(std::string& input, int key, bool date)
{
    if (!((key >= 1 && key <= 9) || key == 11))
        return false;
    KeyDigit(input, key == 11 ? '0' : static_cast<char>('0' + key));
    if (HasPlace(input))
        return false;
    const std::string ok = date ? CompleteDate(input) : CompleteTime(input);
    if (ok.empty()) {
        input = date ? kDateTemplate : kTimeTemplate;
        return false;
    }
    input = ok;
    return true;
}

// States 11 and 12 of a mask with two inputs: 13 back is the caller's; 16
// deletes, 17 / 18 clear the input being entered, digits fill it. True when
// the entry ended with a valid value.
bool EntryClick(int& state, std::string& a, std::string& b, int k, bool date)
{
    std::string& t = state == 11 ? a : b;
    const char* tmpl = date ? kDateTemplate : kTimeTemplate;
    if (k == 16)
        KeyDelete(t, date ? '.' : ':');
    else if ((k == 17 && state == 11) || (k == 18 && state == 12))
        t = tmpl;
    else if (EnterDigit(t, k, date))
        return state = 1, true;
    return false;
}

const char* const kDigits[13] = {"", "xx011", "xx021", "xx031", "xx041", "xx051", "xx061",
                                 "xx071", "xx081", "xx091", "xx100", "xx111", "xx120"};

} // namespace

void TForm1::TMaskFrame::begin(const TMaskHead& m, int font, std::string status)
{
    *this = TMaskFrame{};
    TitleIco = m.Ico;
    Title1 = m.Txt1;
    Title2 = m.Txt2;
    InputFont = font;
    StatusPic = std::move(status);
}

void TForm1::TMaskFrame::digits(bool on)
{
    for (int n = 1; n <= 12; ++n) {
        KeyPic[static_cast<size_t>(n)] = kDigits[n];
        KeyOn[static_cast<size_t>(n)] = on && (n <= 9 || n == 11);
    }
}

void TForm1::TMaskFrame::nav(std::initializer_list<const char*> pics, const char* on)
{
    int k = 1;
    for (const char* p : pics)
        NavPic[static_cast<size_t>(k++)] = p;
    NavOn = {};
    for (const char* c = on; *c; ++c)
        NavOn[static_cast<size_t>(*c - '0')] = true;
}

void TForm1::TMaskFrame::entry(const char* prefix, int state, const std::string& a, const char* sep,
                               const std::string& b)
{
    digits(true);
    const std::string p = prefix;
    if (state == 11) {
        nav({(p + "11").c_str(), (p + "20").c_str(), (p + "30").c_str(), (p + "41").c_str(), (p + "51").c_str(),
             (p + "60").c_str()},
            "145");
        Input1 = "[ " + a + " ]" + sep + b;
    } else {
        nav({(p + "11").c_str(), (p + "20").c_str(), (p + "30").c_str(), (p + "41").c_str(), (p + "50").c_str(),
             (p + "61").c_str()},
            "146");
        Input1 = a + sep + "[ " + b + " ]";
    }
}

void TForm1::doMaskeBack()
{
    Cams->CamPauseLive();
    switch (BackKind) {
    case 1: PageKind = 1; getListeUpdate(true); break;
    case 2: PageKind = 2; getQueryUpdate(true); break;
    case 3: PageKind = 3; getVisuUpdate(true); break;
    default: break;
    }
}

void TForm1::getMaske(int kind, int id)
{
    Timer3.stop();
    if (!cmdGetPag(S.Link, M, kind, id)) {
        startTimer3();
        return;
    }
    stopAnimations();
    Cams->CamPauseVisu();
    PageKind = 10;
    MaskKind = kind;
    MaskID = id;
    switch (kind) {
    case 7: doDrawMaskeCam(); break;
    case 8: doDrawMaskeTimer(); break;
    case 9: doDrawMaskeValue(); break;
    case 10: doDrawMaskeUrlaub(); break;
    case 11: doDrawMaskeFT(); break;
    case 12: doDrawMaskeDate(); break;
    case 14: doDrawMaskeMeld(0); break;
    case 15: doDrawMaskeBuddy(0); break;
    case 16: doDrawMaskeGrafik(); break;
    case 17: doDrawMaskeCamA(1, 0, 0); break;
    case 18: doDrawMaskeUhr(0); break;
    default: break;
    }
    setRefresh(kind == 16 ? S.RefreshGraph : S.RefreshMask);
    startTimer3();
}

// --- Frames ------------------------------------------------------------------

void TForm1::doDrawMaskBase()
{
    TLayout& L = S.Layout;
    const TMaskFrame& F = MaskFrame;
    const int NW = L.LNAVW, X = L.ListLeft;
    Canvas.resize();
    Canvas.clearClickAreas();
    L.cutGlobDraw(3);
    L.addGlobDraw(3, F.TitleIco, X + L.TitleCols * NW, L.TitleTop, L.BtnCols * NW, L.LTITLEH);
    L.addGlobDraw(3, F.StatusPic, X + 5 * NW, L.LinesTop, NW, L.MSTATH);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int n = 3 * r + c + 1;
            const int x = X + 2 * c * NW, y = L.LinesTop + L.MSTATH + r * L.MBUTTONH;
            L.addGlobDraw(3, F.KeyPic[static_cast<size_t>(n)], x, y, 2 * NW, L.MBUTTONH);
            if (F.KeyOn[static_cast<size_t>(n)])
                Canvas.addClickArea(y, x, L.MBUTTONH, 2 * NW, n, 0, 0, 0);
        }
    }
    for (int k = 1; k <= 6; ++k) {
        const int x = X + (k - 1) * NW;
        L.addGlobDraw(3, F.NavPic[static_cast<size_t>(k)], x, L.NavTop, NW, L.LNAVH);
        if (F.NavOn[static_cast<size_t>(k)])
            Canvas.addClickArea(L.NavTop, x, L.LNAVH, NW, 12 + k, 0, 0, 0);
    }
    QPainter p(&Canvas.newPage());
    Canvas.doDrawBase(p, 3);
    Canvas.drawListText(p, F.Title1, F.Title2, 4, 5, QRect(X, L.TitleTop, L.TitleCols * NW, L.LTITLEH), false,
                        L.MCOLBGTITEL);
    Canvas.drawListText(p, F.Input1, F.Input2, F.InputFont, 0, QRect(X, L.LinesTop, 5 * NW, L.MSTATH), false,
                        L.MCOLBGINPUT);
    p.end();
    update();
}

void TForm1::doDrawGrafBase()
{
    TLayout& L = S.Layout;
    const TDrawPage& P = DrawPage;
    const int NW = L.LNAVW, X = L.ListLeft;
    Canvas.resize();
    Canvas.clearClickAreas();
    L.cutGlobDraw(2);
    L.addGlobDraw(2, P.TitleIco, X + L.TitleCols * NW, L.TitleTop, L.BtnCols * NW, L.LTITLEH);
    if (P.TitleClick)
        Canvas.addClickArea(L.TitleTop, X + L.TitleCols * NW, L.LTITLEH, NW, P.TitleAction, 0, 0, 0);
    for (int k = 1; k <= 6; ++k) {
        L.addGlobDraw(2, P.NavPic[static_cast<size_t>(k - 1)], X + (k - 1) * NW, L.NavTop, NW, L.LNAVH);
        if (P.NavAction[static_cast<size_t>(k - 1)] > 0)
            Canvas.addClickArea(L.NavTop, X + (k - 1) * NW, L.LNAVH, NW, P.NavAction[static_cast<size_t>(k - 1)], 0, 0, 0);
    }
    if (!P.WorkPic.empty())
        L.addGlobDraw(2, P.WorkPic, L.WorkLeft, L.WorkTop, L.WorkW, L.WorkH);
    QPainter p(&Canvas.newPage());
    Canvas.doDrawBase(p, 2);
    Canvas.drawListText(p, P.Title1, P.Title2, 4, 5, QRect(X, L.TitleTop, L.TitleCols * NW, L.LTITLEH), false,
                        L.VCOLBGTITEL);
    if (P.WorkPic.empty())
        p.fillRect(QRect(L.WorkLeft, L.WorkTop, L.WorkW, L.WorkH), ServerQColor(L.VCOLBGWORK));
    p.end();
    update();
}

// --- Keypad masks --------------------------------------------------------------

void TForm1::doDrawMaskeTimer()
{
    TMaskeTimer& m = M.Timer;
    TMaskFrame& F = MaskFrame;
    const bool entering = m.Loaded == 11 || m.Loaded == 12;
    F.begin(m, 1, entering ? "xt002" : "xt001");
    if (entering) {
        F.entry("xtn", m.Loaded, m.From, " - ", m.To);
    } else {
        for (int n = 1; n <= 7; ++n)
            F.KeyPic[static_cast<size_t>(n)] = "xt0" + std::to_string(n) + (m.Days[static_cast<size_t>(n - 1)] ? "1" : "0");
        F.KeyPic[8] = "xt08" + std::to_string(std::clamp(m.Days[7], 0, 3));
        F.KeyPic[9] = "xt09" + std::to_string(std::clamp(m.Days[8], 0, 3));
        F.KeyPic[10] = "xx100";
        F.KeyPic[11] = "xt110";
        F.KeyPic[12] = "xx120";
        for (int n = 1; n <= 9; ++n)
            F.KeyOn[static_cast<size_t>(n)] = true;
        F.nav({"xtn11", "xtn21", m.Act ? "xtn31" : "xtn32", "xtn40", "xtn51", "xtn61"}, "12356");
        F.Input1 = m.From + " - " + m.To;
    }
    doDrawMaskBase();
}

void TForm1::doClickMaskeTimer(const TClickArea& a)
{
    TMaskeTimer& m = M.Timer;
    const int k = a.Action;
    if (k == 13) {
        doMaskeBack();
        return;
    }
    if (m.Loaded == 11 || m.Loaded == 12) {
        EntryClick(m.Loaded, m.From, m.To, k, false);
    } else if (k >= 1 && k <= 7) {
        int& d = m.Days[static_cast<size_t>(k - 1)];
        d = d ? 0 : 1;
    } else if (k == 8 || k == 9) {
        int& d = m.Days[static_cast<size_t>(k - 1)];
        d = (std::clamp(d, 0, 3) + 1) % 4;
    } else if (k == 14) {
        cmdSet(S.Link, TimSetQuery(MaskID, m));
        doMaskeBack();
        return;
    } else if (k == 15) {
        m.Act = m.Act ? 0 : 1;
    } else if (k == 17 || k == 18) {
        m.Loaded = k == 17 ? 11 : 12;
        (k == 17 ? m.From : m.To) = kTimeTemplate;
    }
    doDrawMaskeTimer();
}

void TForm1::doDrawMaskeUrlaub()
{
    TMaskeUrlaub& m = M.Urlaub;
    TMaskFrame& F = MaskFrame;
    const bool bad = m.Invalid != 0;
    F.begin(m, 3, m.Loaded == 11 ? "xu002" : m.Loaded == 12 ? "xu003" : bad ? "xu004" : "xu001");
    if (m.Loaded == 11 || m.Loaded == 12) {
        F.entry("xun", m.Loaded, m.From, " - ", m.To);
    } else {
        F.digits(false);
        F.nav({"xun11", bad ? "xun20" : "xun21", bad ? "xun30" : (m.Act ? "xun31" : "xun32"), "xun40", "xun51", "xun61"},
              bad ? "156" : "12356");
        F.Input1 = m.From + " - " + m.To;
    }
    doDrawMaskBase();
}

void TForm1::doClickMaskeUrlaub(const TClickArea& a)
{
    TMaskeUrlaub& m = M.Urlaub;
    const int k = a.Action;
    if (k == 13) {
        doMaskeBack();
        return;
    }
    if (m.Loaded == 11 || m.Loaded == 12) {
        if (EntryClick(m.Loaded, m.From, m.To, k, true))
            m.Invalid = PeriodInvalid(m.From, m.To);
    } else if (k == 14 && !m.Invalid) {
        cmdSet(S.Link, VacSetQuery(MaskID, m));
        doMaskeBack();
        return;
    } else if (k == 15 && !m.Invalid) {
        m.Act = m.Act ? 0 : 1;
    } else if (k == 17 || k == 18) {
        m.Loaded = k == 17 ? 11 : 12;
        (k == 17 ? m.From : m.To) = kDateTemplate;
    }
    doDrawMaskeUrlaub();
}

void TForm1::doDrawMaskeDate()
{
    TMaskeDate& m = M.Date;
    TMaskFrame& F = MaskFrame;
    F.begin(m, 2, m.Loaded == 11 ? "xd002" : m.Loaded == 12 ? "xd003" : "xd001");
    if (m.Loaded == 11 || m.Loaded == 12) {
        F.entry("xdn", m.Loaded, m.Date, "  ", m.Time);
    } else {
        F.digits(false);
        F.nav({"xdn11", "xdn21", "xdn30", "xdn40", "xdn51", "xdn61"}, "1256");
        F.Input1 = m.Date + "  " + m.Time;
    }
    doDrawMaskBase();
}

void TForm1::doClickMaskeDate(const TClickArea& a)
{
    TMaskeDate& m = M.Date;
    const int k = a.Action;
    if (k == 13) {
        doMaskeBack();
        return;
    }
    if (m.Loaded == 11 || m.Loaded == 12) {
        // The date is the first input, the time the second.
        if (m.Loaded == 11) {
            std::string unused;
            EntryClick(m.Loaded, m.Date, unused, k, true);
        } else {
            std::string unused;
            EntryClick(m.Loaded, unused, m.Time, k, false);
        }
    } else if (k == 14) {
        // Only a complete date and time are sent.
        if (ValidDate(m.Date) && ValidTime(m.Time))
            cmdSet(S.Link, DateSetQuery(MaskID, m));
        doMaskeBack();
        return;
    } else if (k == 17 || k == 18) {
        m.Loaded = k == 17 ? 11 : 12;
        (k == 17 ? m.Date : m.Time) = k == 17 ? kDateTemplate : kTimeTemplate;
    }
    doDrawMaskeDate();
}

void TForm1::doDrawMaskeFT()
{
    TMaskeFT& m = M.FT;
    TMaskFrame& F = MaskFrame;
    F.begin(m, 9, "xf001");
    if (m.Loaded == 11) {
        F.digits(true);
        F.nav({"xfn11", "xfn20", "xfn30", "xfn40", "xfn51", "xfn61"}, "156");
    } else {
        F.digits(false);
        F.nav({"xfn11", "xfn21", "xfn31", "xfn41", "xfn51", "xfn61"}, "123456");
    }
    F.Input1 = HolidayText(m.Days.data(), m.Cursor, m.Loaded, m.Entry);
    doDrawMaskBase();
}

void TForm1::doClickMaskeFT(const TClickArea& a)
{
    TMaskeFT& m = M.FT;
    const int k = a.Action;
    const int count = HolidayCount(m.Days.data());
    if (k == 13) {
        doMaskeBack();
        return;
    }
    if (m.Loaded == 11) {
        if ((k >= 1 && k <= 9) || k == 11) {
            KeyDigit(m.Entry, k == 11 ? '0' : static_cast<char>('0' + k));
            if (!HasPlace(m.Entry)) {
                const int d = std::stoi(m.Entry);
                if (d >= 1 && d <= 31) {
                    m.Days[static_cast<size_t>(d)] = 1;
                    m.Cursor = HolidayPos(m.Days.data(), d);
                    m.Loaded = 1;
                }
                m.Entry = "__";
            }
        } else if (k == 17) {
            KeyDelete(m.Entry, 0);
        } else if (k == 18) {
            m.Entry = "__";
        }
    } else if (k == 14) {
        cmdSet(S.Link, HolSetQuery(MaskID, m));
        doMaskeBack();
        return;
    } else if (k == 15) {
        m.Cursor = std::max(1, m.Cursor - 1);
    } else if (k == 16) {
        m.Cursor = std::max(1, std::min(count, m.Cursor + 1));
    } else if (k == 17) {
        if (const int d = HolidayAt(m.Days.data(), m.Cursor)) {
            m.Days[static_cast<size_t>(d)] = 0;
            m.Cursor = std::max(1, std::min(m.Cursor, count - 1));
        }
    } else if (k == 18) {
        m.Loaded = 11;
        m.Entry = "__";
    }
    doDrawMaskeFT();
}

void TForm1::doDrawMaskeValue()
{
    TMaskeValue& m = M.Value;
    TMaskFrame& F = MaskFrame;
    F.begin(m, 8, m.State == 1 ? "xw002" : m.State == 2 ? "xw003" : "xw001");
    F.digits(true);
    F.KeyPic[10] = "xw101";
    F.KeyPic[12] = "xw121";
    for (int n = 1; n <= 12; ++n)
        F.KeyOn[static_cast<size_t>(n)] = true;
    const bool in = m.State == 0;
    F.nav({"xwn11", in ? "xwn21" : "xun20", "xwn30", "xwn40", "xwn51", "xwn61"}, in ? "1256" : "156");
    F.Input1 = m.ValText + " " + m.Einh;
    doDrawMaskBase();
}

void TForm1::doClickMaskeValue(const TClickArea& a)
{
    TMaskeValue& m = M.Value;
    const int k = a.Action;
    if (k == 13) {
        doMaskeBack();
        return;
    }
    if (k == 14) {
        if (m.State == 0)
            cmdSet(S.Link, ValSetQuery(MaskID, m.ValText));
        doMaskeBack();
        return;
    }
    if ((k >= 1 && k <= 12) || k == 17 || k == 18) {
        m.ValText = ValueKey(m.ValText, k, m.Prec);
        m.State = ValueState(m.ValText, m.Min, m.Max);
    }
    doDrawMaskeValue();
}

// --- Work-area masks ----------------------------------------------------------

void TForm1::doDrawMaskeCam()
{
    TMaskeCam& m = M.Cam;
    TDrawPage& P = DrawPage;
    TLayout& L = S.Layout;
    P.TitleIco = m.Ico;
    P.Title1 = m.Txt1;
    P.Title2 = m.Txt2;
    P.TitleClick = true;
    P.TitleAction = 100;
    P.WorkPic = S.ButtonPics ? "xbvc0" : "";
    P.setNav(1, "xvn11", 101);
    for (int k = 1; k <= 5; ++k) {
        const std::string& ico = m.Key[static_cast<size_t>(k)];
        if (ico.empty())
            P.setNav(k + 1, "xvn" + std::to_string(k + 1) + "0", 0);
        else
            P.setNav(k + 1, ico, 101 + k);
    }
    doDrawGrafBase();
    if (L.CAMW <= 0 || L.CAMH <= 0)
        return;
    int w = L.CAMW, h = L.CAMH;
    if (m.W > 0 && m.H > 0) {
        const double f = std::min(static_cast<double>(L.CAMH) / m.H, static_cast<double>(L.CAMW) / m.W);
        w = RoundEven(m.W * f);
        h = RoundEven(m.H * f);
    }
    int x = L.WorkLeft, y = L.WorkTop;
    if (const int dx = RoundEven((L.WorkW - w) / 2.0); dx > 0)
        x += dx;
    if (const int dy = RoundEven((L.WorkH - h) / 2.0); dy > 0)
        y += dy;
    const int interval = m.Mot > 0 && S.StreamAllowed > 0 ? (m.Wait > 0 ? m.Wait : 1000) : S.RefreshCam * 1000;
    Cams->CamStartLive(QRect(x, y, w, h), m.Url, m.Auth, MaskID, interval);
}

void TForm1::drawLiveCam(const QRect& r, const QImage& pic)
{
    if (PageKind != 10 || MaskKind != 7)
        return;
    QPainter p(&Canvas.image());
    p.drawImage(r, pic);
    p.end();
    ++LiveFramesDrawn;
    update();
}

void TForm1::doClickCamBefehl(int n)
{
    Timer3.stop();
    cmdLstCmd(S.Link, MaskID, n);
    Cams->CamWakeLive();
    startTimer3();
}

void TForm1::doClickMaskeCam(const TClickArea& a)
{
    if (a.Action == 101) {
        Cams->CamPauseLive();
        doMaskeBack();
    } else if (a.Action >= 102 && a.Action <= 106) {
        doClickCamBefehl(a.Action - 101);
    }
}

void TForm1::doDrawMaskeGrafik()
{
    TDrawPage& P = DrawPage;
    P.TitleIco = M.Graf.Ico;
    P.Title1 = M.Graf.Txt1;
    P.Title2 = M.Graf.Txt2;
    P.TitleClick = true;
    P.TitleAction = 100;
    P.WorkPic = S.ButtonPics ? "xbvg0" : "";
    P.setNav(1, "xvn11", 101);
    for (int k = 2; k <= 6; ++k)
        P.setNav(k, "xvn" + std::to_string(k) + "0", 0);
    doDrawGrafBase();
    getGrafPic();
}

void TForm1::getGrafPic()
{
    const QImage pic = picGraf(S.Link, MaskID);
    if (pic.isNull())
        return;
    const TLayout& L = S.Layout;
    const int x = std::max(0, RoundEven((L.WorkW - pic.width()) / 2.0));
    const int y = std::max(0, RoundEven((L.WorkH - pic.height()) / 2.0));
    QPainter p(&Canvas.image());
    p.drawImage(L.WorkLeft + x, L.WorkTop + y, pic);
    p.end();
    update();
}

void TForm1::doClickMaskeGrafik(const TClickArea& a)
{
    if (a.Action == 100)
        getGrafPic();
    else if (a.Action == 101)
        doMaskeBack();
}

void TForm1::doDrawMaskeCamA(int mode, int n, int dir)
{
    TMaskeCamA& m = M.CamA;
    TLayout& L = S.Layout;
    // The grid takes what fits a screen, whatever the design says.
    const int cols = std::clamp(L.CACOLANZ, 1, 50), rows = std::clamp(L.CAROWANZ, 1, 50);
    if (mode == 1) {
        cmdGetCamA(S.Link, MaskID, dir, cols * rows, m);
        for (TArchBild& b : m.Pics)
            if (b.Id > 0)
                b.Pic = picCamA(S.Link, MaskID, b.Id);
    }
    if (mode == 3)
        mode = 1;
    m.Mode = mode;
    const int NW = L.LNAVW, X = L.ListLeft;
    Canvas.resize();
    Canvas.clearClickAreas();
    L.cutGlobDraw(2);
    L.addGlobDraw(2, m.Ico, X + L.TitleCols * NW, L.TitleTop, L.BtnCols * NW, L.LTITLEH);
    auto nav = [&](int k, const char* pic, int action) {
        L.addGlobDraw(2, pic, X + (k - 1) * NW, L.NavTop, NW, L.LNAVH);
        if (action > 0)
            Canvas.addClickArea(L.NavTop, X + (k - 1) * NW, L.LNAVH, NW, action, 0, 0, 0);
    };
    nav(1, "xbn11", 101);
    if (mode == 1) {
        nav(2, "xbn20", 0);
        nav(3, "xbn31", 103);
        nav(4, "xbn41", 104);
        nav(5, "xbn51", 105);
        nav(6, "xbn61", 106);
    } else {
        nav(2, "xbn20", 0);
        nav(3, "xbn30", 0);
        nav(4, "xbn40", 0);
        nav(5, "xbn50", 0);
        nav(6, "xbn60", 0);
    }
    if (S.ButtonPics)
        L.addGlobDraw(2, mode == 1 ? "xbva0" : "xbva1", L.WorkLeft, L.WorkTop, L.WorkW, L.WorkH);
    {
        QPainter p(&Canvas.newPage());
        Canvas.doDrawBase(p, 2);
        Canvas.drawListText(p, m.Txt1, m.Txt2, 4, 5, QRect(X, L.TitleTop, L.TitleCols * NW, L.LTITLEH), false,
                            L.VCOLBGTITEL);
        if (!S.ButtonPics)
            p.fillRect(QRect(L.WorkLeft, L.WorkTop, L.WorkW, L.WorkH), ServerQColor(L.CABGCOL));
    }
    auto caption = [&](const std::string& date, const QRect& r, int font) {
        QPainter p(&Canvas.image());
        Canvas.drawListText(p, StampText(date), "", font, 0, r, false, L.CABGCOL);
    };
    if (mode == 1) {
        const int cw = RoundEven(static_cast<double>(L.WorkW) / cols), ch = RoundEven(static_cast<double>(L.WorkH) / rows);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= cols; ++c) {
                const int e = c + (r - 1) * cols;
                if (e > static_cast<int>(m.Pics.size()))
                    continue;
                const QRect pr(L.WorkLeft + (c - 1) * cw + std::max(0, RoundEven((cw - L.CACAMW1) / 2.0)),
                               L.WorkTop + (r - 1) * ch + std::max(0, RoundEven((ch - L.CATEXTH1 - L.CACAMH1) / 2.0)),
                               L.CACAMW1, L.CACAMH1);
                const TArchBild& b = m.Pics[static_cast<size_t>(e - 1)];
                if (!b.Pic.isNull())
                    doDrawCam(pr, b.Pic);
                Canvas.addClickArea(pr.top(), pr.left(), pr.height(), pr.width(), 1000 + e, 0, 0, 0);
                caption(b.Date, QRect(L.WorkLeft + (c - 1) * cw, L.WorkTop + r * ch - L.CATEXTH1, cw, L.CATEXTH1), 14);
            }
        }
    } else if (n >= 1 && n <= static_cast<int>(m.Pics.size())) {
        const QRect pr(L.WorkLeft + std::max(0, RoundEven((L.WorkW - L.CACAMW2) / 2.0)),
                       L.WorkTop + std::max(0, RoundEven((L.WorkH - L.CATEXTH2 - L.CACAMH2) / 2.0)), L.CACAMW2,
                       L.CACAMH2);
        const TArchBild& b = m.Pics[static_cast<size_t>(n - 1)];
        if (!b.Pic.isNull())
            doDrawCam(pr, b.Pic);
        caption(b.Date, QRect(L.WorkLeft, L.WorkTop + L.WorkH - L.CATEXTH2, L.WorkW, L.CATEXTH2), 15);
    }
    update();
}

void TForm1::doClickMaskeCamA(const TClickArea& a)
{
    if (a.Action == 101) {
        if (M.CamA.Mode == 2)
            doDrawMaskeCamA(3, 0, 0);
        else
            doMaskeBack();
    } else if (a.Action >= 103 && a.Action <= 106) {
        doDrawMaskeCamA(1, 0, a.Action - 102);
    } else if (a.Action > 1000) {
        doDrawMaskeCamA(2, a.Action - 1000, 0);
    }
}

// --- List masks ------------------------------------------------------------------

namespace {

void MeldPage(TDrawPage& P, const TMaskeMeld& m, int lines, const char* on, const char* off, const char* nav)
{
    P.TitleIco = m.Ico;
    P.Title1 = m.Txt1;
    P.Title2 = m.Txt2;
    P.TitleClick = false;
    P.TitleAction = 0;
    P.WorkPic.clear();
    P.DrawLines.assign(static_cast<size_t>(lines), TDrawListLine{});
    for (int n = 1; n <= lines; ++n) {
        TDrawListLine& d = P.DrawLines[static_cast<size_t>(n - 1)];
        if (n <= static_cast<int>(m.Lines.size())) {
            d.Ico = on;
            d.Txt1 = m.Lines[static_cast<size_t>(n - 1)].Txt;
            d.Txt2 = StampText(m.Lines[static_cast<size_t>(n - 1)].Date);
        } else {
            d.Ico = off;
        }
    }
    const std::string n(nav);
    P.setNavs({{n + "11", 101}, {n + "20", 0}, {n + "31", 103}, {n + "41", 104}, {n + "51", 105}, {n + "61", 106}});
}

} // namespace

void TForm1::doDrawMaskeMeld(int dir)
{
    cmdGetMsg(S.Link, MaskID, dir, S.Layout.LLINEC, M.Meld);
    MeldPage(DrawPage, M.Meld, S.Layout.LLINEC, "xa011", "xa010", "xan");
    Canvas.doDrawListBase(S.Layout, DrawPage);
    showCanvas();
}

void TForm1::doDrawMaskeBuddy(int dir)
{
    cmdGetBud(S.Link, MaskID, dir, S.Layout.LLINEC, M.Buddy);
    MeldPage(DrawPage, M.Buddy, S.Layout.LLINEC, "xa021", "xa020", "xan");
    Canvas.doDrawListBase(S.Layout, DrawPage);
    showCanvas();
}

void TForm1::doClickMaskeMeld(const TClickArea& a)
{
    if (a.Action == 101)
        doMaskeBack();
    else if (a.Action >= 103 && a.Action <= 106)
        doDrawMaskeMeld(a.Action - 102);
}

void TForm1::doClickMaskeBuddy(const TClickArea& a)
{
    if (a.Action == 101)
        doMaskeBack();
    else if (a.Action >= 103 && a.Action <= 106)
        doDrawMaskeBuddy(a.Action - 102);
}

void TForm1::doClickMaske(const TClickArea& a)
{
    switch (MaskKind) {
    case 7: doClickMaskeCam(a); break;
    case 8: doClickMaskeTimer(a); break;
    case 9: doClickMaskeValue(a); break;
    case 10: doClickMaskeUrlaub(a); break;
    case 11: doClickMaskeFT(a); break;
    case 12: doClickMaskeDate(a); break;
    case 14: doClickMaskeMeld(a); break;
    case 15: doClickMaskeBuddy(a); break;
    case 16: doClickMaskeGrafik(a); break;
    case 17: doClickMaskeCamA(a); break;
    case 18: doClickMaskeUhr(a); break;
    default: break;
    }
}

} // namespace qz::client
