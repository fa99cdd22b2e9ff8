// Clock masks: the event list, one event, the time and date keypads and the
// four choice lists. The server keeps the editing state; each choice is sent
// at once.
#include "client/form1.h"

#include "client/keypad.h"

namespace qz::client {

namespace {

// Starts a list page of this mask: the title comes from m and cannot be clicked, and all rows of
// the page before are replaced by blank ones. The caller then fills just the rows it needs through
// Line.
void Title(TDrawPage& P, const TMaskHead& m, int lines)
{
    P.TitleIco = m.Ico;
    P.Title1 = m.Txt1;
    P.Title2 = m.Txt2;
    P.TitleClick = false;
    P.TitleAction = 0;
    P.WorkPic.clear();
    P.DrawLines.assign(static_cast<size_t>(lines), TDrawListLine{});
    for (TDrawListLine& l : P.DrawLines) {
        l = TDrawListLine{};
        l.Ico = "xb0";
    }
}

// Fills row n, counted from 1, and makes it clickable with the given action. Numbers outside the
// rows made by Title are ignored, so a layout with too few rows drops the rest instead of writing
// past the end.
void Line(TDrawPage& P, int n, const char* ico, const std::string& t1, const std::string& t2, int action)
{
    if (n < 1 || n > static_cast<int>(P.DrawLines.size()))
        return;
    TDrawListLine& l = P.DrawLines[static_cast<size_t>(n - 1)];
    l.Ico = ico;
    l.Txt1 = t1;
    l.Txt2 = t2;
    l.Click = true;
    l.Action = action;
}

// Among the template's "_" places before the text's first "_", the last becomes "_" again.
void DeleteEntered(std::string& text, const std::string& tmpl, bool pairs)
{
    // With the template "__:__" and the text "12:3_", first is 4 and place 3 is cleared, giving
    // "12:__"; the next call skips the colon and gives "1_:__". A full text has no "_", so first
    // becomes its length.
    const size_t first = std::min(text.find('_'), text.size());
    for (size_t i = std::min(first, tmpl.size()); i-- > 0;) {
        if (tmpl[i] != '_')
            continue;
        // One key entered the wildcard pair, so one key takes it back: "**" becomes "__" and not
        // "*_".
        if (pairs && i > 0 && text[i] == '*' && text[i - 1] == '*' && tmpl[i - 1] == '_') {
            text[i] = text[i - 1] = '_';
            return;
        }
        text[i] = '_';
        return;
    }
}

} // namespace

// Loads and shows the event list; dir goes to the server as it is, 0 being what a return from an
// event passes. Like the other draw methods here it must set View, because doClickMaskeUhr reads
// the action codes by it.
void TForm1::doDrawMaskeUhr(int dir)
{
    TMaskeUhr& m = M.Uhr;
    m.View = 1;
    const int lc = S.Layout.LLINEC;
    cmdGetUhr(S.Link, MaskID, dir, lc, m);
    TDrawPage& P = DrawPage;
    Title(P, m, lc);
    for (int n = 1; n <= lc && n <= static_cast<int>(m.Lines.size()); ++n) {
        const TUhrLine& e = m.Lines[static_cast<size_t>(n - 1)];
        Line(P, n, "xz002", e.Zeit + m.Trenn + e.Datum, e.Filter + m.Trenn + e.Aktion, n);
    }
    P.setNavs({{"xln11", 101}, {m.PgUp ? "xln21" : "xln22", 102}, {m.PgDn ? "xln31" : "xln32", 103},
               {"xz003", 104}, {m.Aktiv ? "xz004" : "xz005", 105}, {"xln62", 0}});
    Canvas.doDrawListBase(S.Layout, P);
    showCanvas();
}

// n from 1 up opens that row of the list by its Id; 0 reads again the event being edited on the
// server. With another number, or when no event is found, the list is shown instead of an empty
// form.
void TForm1::doDrawMaskeUhrEvent(int n)
{
    TMaskeUhr& m = M.Uhr;
    m.View = 2;
    TMaskeUhrEvent& e = M.UhrEvent;
    if (n >= 1 && n <= static_cast<int>(m.Lines.size()))
        cmdGetUhrEvt(S.Link, MaskID, m.Lines[static_cast<size_t>(n - 1)].Id, 0, e);
    else if (n == 0)
        cmdGetUhrEvt(S.Link, MaskID, "0", 1, e);
    else
        e.Found = 0;
    if (!e.Found) {
        doDrawMaskeUhr(0);
        return;
    }
    TDrawPage& P = DrawPage;
    Title(P, m, S.Layout.LLINEC);
    Line(P, 1, "xz101", e.EvtDatum, e.TxtDatum, 1);
    Line(P, 2, "xz101", e.EvtZeit, e.TxtZeit, 2);
    Line(P, 3, "xz101", e.EvtFilter, e.TxtFilter, 3);
    Line(P, 4, "xz101", e.EvtAktion, e.TxtAktion, 4);
    P.setNavs({{"xz108", 101}, {"xz109", 102}, {"xz110", 103}, {"xln42", 0}, {"xln52", 0}, {"xln62", 0}});
    Canvas.doDrawListBase(S.Layout, P);
    showCanvas();
}

void TForm1::doDrawMaskeUhrZeit(int kase)
{
    TMaskeUhr& m = M.Uhr;
    m.View = 3;
    // 9 draws the value held here again after a key; fetching it would overwrite digits not yet
    // sent.
    if (kase < 9)
        cmdGetUhrZeit(S.Link, MaskID, kase, M.UhrZeit);
    TMaskFrame& F = MaskFrame;
    F.begin(m, 1, "xt001");
    F.digits(true);
    F.nav({"xz108", "xz501", "xz502", "xtn42", "xtn52", "xz901"}, "1236");
    F.Input1 = M.UhrZeit.Value;
    doDrawMaskBase();
}

void TForm1::doDrawMaskeUhrDatum(int kase)
{
    TMaskeUhr& m = M.Uhr;
    m.View = 7;
    TMaskeUhrDatum& d = M.UhrDatum;
    if (kase < 9)
        cmdGetUhrDatum(S.Link, MaskID, kase, d);
    TMaskFrame& F = MaskFrame;
    F.begin(m, 1, "xt001");
    // Typ 1 picks weekdays: keys 1 to 7 are switches whose pictures end in 1 for on and 0 for off,
    // so day 3 switched on shows "xt031". The other types enter a date by digits.
    if (d.Typ == 1) {
        std::string names;
        for (int k = 1; k <= 7; ++k) {
            const bool on = d.WeekDays[static_cast<size_t>(k - 1)] != 0;
            F.KeyPic[static_cast<size_t>(k)] = "xt0" + std::to_string(k) + (on ? "1" : "0");
            F.KeyOn[static_cast<size_t>(k)] = true;
            if (on)
                names += (names.empty() ? "" : ",") + d.DayNames[static_cast<size_t>(k - 1)];
        }
        for (int k = 8; k <= 12; ++k)
            F.KeyPic[static_cast<size_t>(k)] = "xt110";
        F.nav({"xz108", "xz109", "xtn33", "xtn42", "xtn52", "xz901"}, "126");
        F.Input1 = names;
    } else {
        F.digits(true);
        // doClickMaskeUhr makes the same test before it takes key 10 as the wildcard; the two have
        // to agree.
        if (d.Typ == 3) {
            F.KeyPic[10] = "xz902";
            F.KeyOn[10] = true;
        }
        F.nav({"xz108", "xz501", "xz502", "xtn42", "xtn52", "xz901"}, "1236");
        F.Input1 = d.Value;
    }
    doDrawMaskBase();
}

void TForm1::doDrawMaskeUhrChoice(int view, int first)
{
    TMaskeUhr& m = M.Uhr;
    m.View = view;
    TUhrChoices& c = view == 4 ? M.UhrZTypen : view == 5 ? M.UhrFilter : view == 6 ? M.UhrAktion : M.UhrDTypen;
    // 0 loads the list anew; another value pages through the items already held.
    if (first == 0) {
        switch (view) {
        case 4: cmdGetUhrZTyp(S.Link, MaskID, c); break;
        case 5: cmdGetUhrFilter(S.Link, MaskID, c); break;
        case 6: cmdGetUhrAktion(S.Link, MaskID, c); break;
        default: cmdGetUhrDTyp(S.Link, MaskID, c); break;
        }
        first = 1;
    }
    c.First = std::max(1, first);
    const int lc = S.Layout.LLINEC;
    const int count = static_cast<int>(c.Items.size());
    TDrawPage& P = DrawPage;
    Title(P, m, lc);
    for (int n = 1; n <= lc; ++n) {
        const int i = c.First + n - 1;
        if (i > count)
            break;
        const TUhrChoice& it = c.Items[static_cast<size_t>(i - 1)];
        // View 5 sends the position in the list, the others the item's own Id. The offset keeps
        // these codes clear of the navigation codes 101 to 103: the third filter gets 1003, and
        // the click handler takes the 1000 off again.
        Line(P, n, "xz303", it.Text, "", 1000 + (view == 5 ? i : it.Id));
    }
    P.setNavs({{"xln11", 101}, {c.First >= 2 ? "xln21" : "xln22", 102},
               {c.First + lc <= count ? "xln31" : "xln32", 103}, {"xln42", 0}, {"xln52", 0}, {"xln62", 0}});
    Canvas.doDrawListBase(S.Layout, P);
    showCanvas();
}

// One code means different things in different views: 101 leaves the mask in view 1 but returns to
// the list in view 2. A finished choice is sent with cmdSet first and the view is read back
// afterwards, since the server holds the editing state.
void TForm1::doClickMaskeUhr(const TClickArea& a)
{
    TMaskeUhr& m = M.Uhr;
    const int k = a.Action;
    const int lc = S.Layout.LLINEC;
    switch (m.View) {
    case 1:
        if (k >= 1 && k <= lc) doDrawMaskeUhrEvent(k);
        else if (k == 101) doMaskeBack();
        else if (k == 102) doDrawMaskeUhr(2);
        else if (k == 103) doDrawMaskeUhr(3);
        else if (k == 104) doDrawMaskeUhr(5);
        else if (k == 105) doDrawMaskeUhr(m.Aktiv ? 7 : 6);
        break;
    case 2:
        if (k == 1) doDrawMaskeUhrDatum(0);
        else if (k == 2) doDrawMaskeUhrZeit(0);
        else if (k == 3) doDrawMaskeUhrChoice(5, 0);
        else if (k == 4) doDrawMaskeUhrChoice(6, 0);
        else if (k == 101) doDrawMaskeUhr(0);
        else if (k == 102) doDrawMaskeUhr(9);
        else if (k == 103) doDrawMaskeUhr(8);
        break;
    case 3: {
        TMaskeUhrZeit& z = M.UhrZeit;
        // Key 11 is the zero. Once the last place is filled, the time is sent without a confirming
        // key.
        if ((k >= 1 && k <= 9) || k == 11) {
            KeyDigit(z.Value, k == 11 ? '0' : static_cast<char>('0' + k));
            if (!HasPlace(z.Value)) {
                cmdSet(S.Link, PutUhrZeitQuery(MaskID, z.Value));
                doDrawMaskeUhrEvent(0);
            } else {
                doDrawMaskeUhrZeit(9);
            }
        } else if (k == 13) {
            doDrawMaskeUhrEvent(0);
        } else if (k == 14) {
            z.Value = z.Empty;
            doDrawMaskeUhrZeit(9);
        } else if (k == 15) {
            DeleteEntered(z.Value, z.Empty, false);
            doDrawMaskeUhrZeit(9);
        } else if (k == 18) {
            doDrawMaskeUhrChoice(4, 0);
        }
        break;
    }
    case 7: {
        TMaskeUhrDatum& d = M.UhrDatum;
        if (k == 13) {
            doDrawMaskeUhrEvent(0);
        } else if (k == 18) {
            doDrawMaskeUhrChoice(8, 0);
        } else if (d.Typ == 1) {
            if (k >= 1 && k <= 7) {
                int& w = d.WeekDays[static_cast<size_t>(k - 1)];
                // A weekday is switched here only; key 14 sends the whole set.
                w = w ? 0 : 1;
                doDrawMaskeUhrDatum(9);
            } else if (k == 14) {
                cmdSet(S.Link, PutUhrDatumQuery(MaskID, d));
                doDrawMaskeUhrEvent(0);
            }
        } else {
            // Only an accepted digit or wildcard may send the date. A refused key on a date that
            // is already full just draws it again.
            bool changed = false;
            if ((k >= 1 && k <= 9) || k == 11) {
                changed = KeyDigit(d.Value, k == 11 ? '0' : static_cast<char>('0' + k));
            } else if (k == 10 && d.Typ == 3) {
                // The wildcard fills a whole pair, and only from its first place.
                const size_t p = d.Value.find('_');
                // With Empty "__.__.____", the value "1_.__.____" refuses the wildcard because a
                // dot follows the free place, while "12.__.____" becomes "12.**.____". The test of
                // p against the size of Empty keeps compare from throwing.
                if (p != std::string::npos && p + 1 < d.Value.size() && d.Value[p + 1] == '_'
                    && p < d.Empty.size() && d.Empty.compare(p, 2, "__") == 0) {
                    d.Value[p] = d.Value[p + 1] = '*';
                    changed = true;
                }
            } else if (k == 14) {
                d.Value = d.Empty;
            } else if (k == 15) {
                DeleteEntered(d.Value, d.Empty, d.Typ == 3);
            }
            if (changed && !HasPlace(d.Value)) {
                cmdSet(S.Link, PutUhrDatumQuery(MaskID, d));
                doDrawMaskeUhrEvent(0);
            } else {
                doDrawMaskeUhrDatum(9);
            }
        }
        break;
    }
    case 4: case 5: case 6: case 8: {
        TUhrChoices& c = m.View == 4 ? M.UhrZTypen : m.View == 5 ? M.UhrFilter : m.View == 6 ? M.UhrAktion : M.UhrDTypen;
        const int count = static_cast<int>(c.Items.size());
        if (k == 101) {
            doDrawMaskeUhrEvent(0);
        } else if (k == 102) {
            // Must not pass 0, which would load the list again.
            doDrawMaskeUhrChoice(m.View, std::max(1, c.First - lc));
        } else if (k == 103) {
            // With 25 items and 10 rows First goes 1, 11, 21 and then stays, as 31 is past the
            // end.
            doDrawMaskeUhrChoice(m.View, c.First + lc <= count ? c.First + lc : c.First);
        } else if (k >= 1000) {
            const int n = k - 1000;
            // A new type may change the form of the value, so the keypad is loaded again with 1
            // instead of being redrawn from the old value with 9.
            if (m.View == 4 && k <= 1100) {
                cmdSet(S.Link, PutUhrQuery(MaskID, "ztyp", n));
                doDrawMaskeUhrZeit(1);
            } else if (m.View == 5 && k <= 1100) {
                cmdSet(S.Link, PutUhrQuery(MaskID, "filter", n));
                doDrawMaskeUhrEvent(0);
            } else if (m.View == 6) {
                cmdSet(S.Link, PutUhrQuery(MaskID, "aktion", n));
                doDrawMaskeUhrEvent(0);
            } else if (m.View == 8 && k <= 1100) {
                cmdSet(S.Link, PutUhrQuery(MaskID, "dtyp", n));
                doDrawMaskeUhrDatum(1);
            }
        }
        break;
    }
    default:
        break;
    }
}

} // namespace qz::client
