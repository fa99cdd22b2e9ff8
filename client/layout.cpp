/*
 * Turns the server's key/value parameters into a complete TLayout. readParameter first fills the
 * raw sizes and colours, then derives the window geometry from them, and last lists the frame
 * pictures for the three frame kinds. Each stage reads what the one before it has stored, so the
 * order is fixed. The sizes of the finished lists are kept as a base, to which cutGlobDraw can
 * later return after further pictures have been appended.
 */
#include "client/layout.h"

#include "platform/strings.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace qz::client {

namespace {

// Text that does not parse as a number gives def, so each caller chooses its own fallback.
int Number(const std::string& v, int def)
{
    return ParseInt(v).value_or(def);
}

// A size from the server: negative is none, beyond the cap is the cap.
int Size(const std::string& v)
{
    const int n = Number(v, 0);
    return n < 0 ? 0 : n > kMaxLayoutValue ? kMaxLayoutValue : n;
}

// Reads up to eight hexadecimal digits in either case, which just fills 32 bits: "1F" gives 1 * 16
// + 15 = 31. An empty or longer text, or a single wrong character, gives 0 for the whole value.
int Colour(const std::string& v)
{
    if (v.empty() || v.size() > 8)
        return 0;
    unsigned value = 0;
    for (unsigned char c : v) {
        if (!std::isxdigit(c))
            return 0;
        value = value * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : (std::toupper(c) - 'A' + 10));
    }
    return static_cast<int>(value);
}

} // namespace

// Takes a position and a size but stores edges: left 10 with width 30 is kept as Left 10, Right
// 40. The kind indexes the array directly and must be within 1..3.
void TLayout::addGlobDraw(int kind, const std::string& name, int left, int top, int width, int height)
{
    GlobDraw[static_cast<size_t>(kind)].push_back(TGlobDrawItem{name, left, top, left + width, top + height});
}

// Drops what was appended after readParameter recorded the base. The list must not be shorter than
// its base, or resize would fill it up with empty items.
void TLayout::cutGlobDraw(int kind)
{
    GlobDraw[static_cast<size_t>(kind)].resize(static_cast<size_t>(GlobDrawBase[static_cast<size_t>(kind)]));
}

TLayout readParameter(const TAttr& attr, int buttonPics)
{
    TLayout L;
    L.ButtonPics = buttonPics;
    // Pairs each key with a pointer to its member, so one loop can assign them all. A new size
    // needs its field in TLayout and a row here; it then gets the 0..kMaxLayoutValue limits from
    // Size.
    const std::pair<const char*, int TLayout::*> numbers[] = {
        {"LSPACE", &TLayout::LSPACE}, {"LBLEFTW", &TLayout::LBLEFTW}, {"LBRIGHTW", &TLayout::LBRIGHTW},
        {"LNAVW", &TLayout::LNAVW}, {"LSEP1H", &TLayout::LSEP1H}, {"LSEP2H", &TLayout::LSEP2H},
        {"LSEP3H", &TLayout::LSEP3H}, {"LSEP4H", &TLayout::LSEP4H}, {"LTITLEH", &TLayout::LTITLEH},
        {"LLINEC", &TLayout::LLINEC}, {"LLINEH", &TLayout::LLINEH}, {"LNAVH", &TLayout::LNAVH},
        {"VBLEFTW", &TLayout::VBLEFTW}, {"VBRIGHTW", &TLayout::VBRIGHTW}, {"VSEP2H", &TLayout::VSEP2H},
        {"VSEP3H", &TLayout::VSEP3H}, {"VSEP4H", &TLayout::VSEP4H}, {"MSEP2H", &TLayout::MSEP2H},
        {"MSEP3H", &TLayout::MSEP3H}, {"MSEP4H", &TLayout::MSEP4H}, {"MSTATH", &TLayout::MSTATH},
        {"MBUTTONH", &TLayout::MBUTTONH}, {"CAMW", &TLayout::CAMW}, {"CAMH", &TLayout::CAMH},
        {"CACOLANZ", &TLayout::CACOLANZ}, {"CAROWANZ", &TLayout::CAROWANZ},
        {"CATEXTH1", &TLayout::CATEXTH1}, {"CATEXTH2", &TLayout::CATEXTH2},
        {"CACAMW1", &TLayout::CACAMW1}, {"CACAMH1", &TLayout::CACAMH1}, {"CACAMW2", &TLayout::CACAMW2},
        {"CACAMH2", &TLayout::CACAMH2}};
    const std::pair<const char*, int TLayout::*> colours[] = {
        {"CABGCOL", &TLayout::CABGCOL}, {"GRAPHBGCOL", &TLayout::GRAPHBGCOL},
        {"LCOLBGTITEL", &TLayout::LCOLBGTITEL}, {"LCOLBGZEILE1", &TLayout::LCOLBGZEILE1},
        {"LCOLBGZEILE2", &TLayout::LCOLBGZEILE2}, {"VCOLBGTITEL", &TLayout::VCOLBGTITEL},
        {"VCOLBGWORK", &TLayout::VCOLBGWORK}, {"MCOLBGTITEL", &TLayout::MCOLBGTITEL},
        {"MCOLBGINPUT", &TLayout::MCOLBGINPUT}, {"BODYBG", &TLayout::BODYBG}};
    for (const TAttrItem& it : attr.Items) {
        if (it.Key.empty())
            continue;
        bool done = false;
        for (const auto& [key, field] : numbers) {
            if (it.Key == key) {
                L.*field = Size(it.Val);
                done = true;
                break;
            }
        }
        if (done)
            continue;
        for (const auto& [key, field] : colours) {
            if (it.Key == key) {
                L.*field = Colour(it.Val);
                done = true;
                break;
            }
        }
        if (done)
            continue;
        // These two are modes, not sizes, and bypass Size. Their fallbacks for unreadable text, 2
        // and 1, equal the defaults in TLayout.
        if (it.Key == "HASBORDER")
            L.HASBORDER = Number(it.Val, 2);
        else if (it.Key == "BTNCOL")
            L.BTNCOL = Number(it.Val, 1);
    }
    // An absurd line count from the server is capped; negative sizes are none.
    if (L.LLINEC < 0)
        L.LLINEC = 0;
    // Size has already limited the count to kMaxLayoutValue, but each line also adds two pictures
    // to the list frame below, hence the tighter limit.
    if (L.LLINEC > kMaxLineCount)
        L.LLINEC = kMaxLineCount;

    const int NW = L.LNAVW;
    const int HB = L.HASBORDER;
    const int sep = L.LSEP1H + L.LSEP2H + L.LSEP3H + L.LSEP4H;
    // Title and button columns add up to six in both modes, 4 + 2 or 5 + 1, matching the 6 * NW
    // width used for the list throughout.
    L.TitleCols = L.BTNCOL == 2 ? 4 : 5;
    L.BtnCols = L.BTNCOL == 2 ? 2 : 1;
    // How much narrower the visualisation's side strips are than the list's. The work area gains
    // this width on each side.
    L.VisuLeftX = L.LBLEFTW - L.VBLEFTW;
    L.VisuRightX = L.LBRIGHTW - L.VBRIGHTW;
    // Without a border the separators and side strips are left out of the geometry altogether. Ten
    // lines of 40 with a title of 50 and a navigation bar of 60 give ClientH 510, LinesTop 50 and
    // NavTop 450.
    if (HB == 0) {
        L.ClientH = L.LLINEC * L.LLINEH + L.LTITLEH + L.LNAVH;
        L.ClientW = 6 * NW;
        L.WorkH = L.LLINEC * L.LLINEH;
        L.WorkW = 6 * NW;
        L.TitleTop = 0;
        L.LinesTop = L.LTITLEH;
        L.NavTop = L.ClientH - L.LNAVH;
        L.ListLeft = 0;
        L.WorkTop = L.LTITLEH;
        L.WorkLeft = 0;
    } else {
        L.ClientH = L.LLINEC * L.LLINEH + L.LTITLEH + L.LNAVH + sep;
        // Mode 1 has horizontal separators only; any value other than 0 and 1 adds the side strips
        // as well.
        L.ClientW = HB == 1 ? 6 * NW : 6 * NW + L.LBLEFTW + L.LBRIGHTW;
        // The window height comes from the list's separators, while the work area subtracts the
        // visualisation's own. Only LSEP1H is common to both, so thinner V separators give a
        // taller work area.
        L.WorkH = L.ClientH - L.LTITLEH - L.LNAVH - L.LSEP1H - L.VSEP2H - L.VSEP3H - L.VSEP4H;
        // With side strips, VBLEFTW + WorkW + VBRIGHTW equals ClientW again. With LBLEFTW 50,
        // VBLEFTW 20, LBRIGHTW 40, VBRIGHTW 10 and NW 100 that is 20 + 660 + 10 = 690.
        L.WorkW = HB == 1 ? 6 * NW : 6 * NW + L.VisuLeftX + L.VisuRightX;
        L.TitleTop = L.LSEP1H;
        L.LinesTop = L.LSEP1H + L.LTITLEH + L.LSEP2H;
        L.NavTop = L.ClientH - L.LSEP4H - L.LNAVH;
        L.ListLeft = HB == 1 ? 0 : L.LBLEFTW;
        L.WorkTop = L.LSEP1H + L.LTITLEH + L.VSEP2H;
        L.WorkLeft = HB == 1 ? 0 : L.VBLEFTW;
    }

    // Separators taller than the window leave no work area, not a negative one.
    L.WorkW = std::max(L.WorkW, 0);
    L.WorkH = std::max(L.WorkH, 0);

    const int CW = L.ClientW, CH = L.ClientH;
    const int TC = L.TitleCols * NW, BC = L.BtnCols * NW;
    const bool bp = L.ButtonPics != 0;
    const int lb = HB == 1 ? 0 : L.LBLEFTW;   // left of list and mask strips
    const int vb = HB == 1 ? 0 : L.VBLEFTW;
    const bool sides = HB != 0 && HB != 1;

    // List frame.
    if (HB != 0) {
        if (sides)
            L.addGlobDraw(1, "xl1", 0, 0, L.LBLEFTW, CH);
        L.addGlobDraw(1, "xl2", lb, 0, 6 * NW, L.LSEP1H);
        if (sides)
            L.addGlobDraw(1, "xl6", L.LBLEFTW + 6 * NW, 0, L.LBRIGHTW, CH);
        L.addGlobDraw(1, "xl3", lb, L.LSEP1H + L.LTITLEH, 6 * NW, L.LSEP2H);
        // The lower strips are placed from the bottom edge upwards, so they stay attached to the
        // navigation bar whatever the lines above add up to.
        L.addGlobDraw(1, "xl4", lb, CH - L.LSEP4H - L.LNAVH - L.LSEP3H, 6 * NW, L.LSEP3H);
        L.addGlobDraw(1, "xl5", lb, CH - L.LSEP4H, 6 * NW, L.LSEP4H);
    }
    if (bp) {
        L.addGlobDraw(1, "xbll0", L.ListLeft, L.TitleTop, TC, L.LTITLEH);
        L.addGlobDraw(1, "xblr0", L.ListLeft + TC, L.TitleTop, BC, L.LTITLEH);
        // Number 0 is the title row and 1..LLINEC are the lines. The number is part of the picture
        // name, so both halves of a line share it.
        for (int n = 1; n <= L.LLINEC; ++n) {
            const int y = L.LinesTop + (n - 1) * L.LLINEH;
            L.addGlobDraw(1, "xbll" + IntToStr(n), L.ListLeft, y, TC, L.LLINEH);
            L.addGlobDraw(1, "xblr" + IntToStr(n), L.ListLeft + TC, y, BC, L.LLINEH);
        }
    }

    // Visualisation frame.
    if (HB != 0) {
        if (sides)
            L.addGlobDraw(2, "xv1", 0, 0, L.VBLEFTW, CH);
        L.addGlobDraw(2, "xv2", vb, 0, L.WorkW, L.LSEP1H);
        if (sides) {
            L.addGlobDraw(2, "xv6", L.VBLEFTW + L.WorkW, 0, L.VBRIGHTW, CH);
            L.addGlobDraw(2, "xv7", L.VBLEFTW, L.LSEP1H, L.VisuLeftX, L.LTITLEH);
            L.addGlobDraw(2, "xv8", CW - L.VBRIGHTW - L.VisuRightX, L.LSEP1H, L.VisuRightX, L.LTITLEH);
        }
        L.addGlobDraw(2, "xv3", vb, L.LSEP1H + L.LTITLEH, L.WorkW, L.VSEP2H);
        L.addGlobDraw(2, "xv4", vb, CH - L.VSEP4H - L.LNAVH - L.VSEP3H, L.WorkW, L.VSEP3H);
        if (sides) {
            L.addGlobDraw(2, "xv9", L.VBLEFTW, CH - L.VSEP4H - L.LNAVH, L.VisuLeftX, L.LNAVH);
            L.addGlobDraw(2, "xv10", CW - L.VBRIGHTW - L.VisuRightX, CH - L.VSEP4H - L.LNAVH,
                          L.VisuRightX, L.LNAVH);
        }
        L.addGlobDraw(2, "xv5", vb, CH - L.VSEP4H, L.WorkW, L.VSEP4H);
    }
    if (bp) {
        // VBLEFTW + VisuLeftX is LBLEFTW, so the title pictures sit at the same x as in the list
        // frame.
        const int vl = sides ? L.VBLEFTW + L.VisuLeftX : 0;
        L.addGlobDraw(2, "xbvl0", vl, L.TitleTop, TC, L.LTITLEH);
        L.addGlobDraw(2, "xbvr0", vl + TC, L.TitleTop, BC, L.LTITLEH);
    }

    // Mask frame.
    if (HB != 0) {
        if (sides)
            L.addGlobDraw(3, "xm1", 0, 0, L.LBLEFTW, CH);
        L.addGlobDraw(3, "xm2", lb, 0, 6 * NW, L.LSEP1H);
        if (sides)
            L.addGlobDraw(3, "xm6", L.LBLEFTW + 6 * NW, 0, L.LBRIGHTW, CH);
        L.addGlobDraw(3, "xm3", lb, L.LSEP1H + L.LTITLEH, 6 * NW, L.MSEP2H);
        L.addGlobDraw(3, "xm4", lb, CH - L.MSEP4H - L.LNAVH - L.MSEP3H, 6 * NW, L.MSEP3H);
        L.addGlobDraw(3, "xm5", lb, CH - L.MSEP4H, 6 * NW, L.MSEP4H);
    }
    if (bp) {
        // The status row starts right under the title, or under MSEP2H when there is a border. It
        // is always split 5 + 1, independent of BTNCOL.
        const int st = HB == 0 ? L.LTITLEH : L.LSEP1H + L.LTITLEH + L.MSEP2H;
        L.addGlobDraw(3, "xbml0", L.ListLeft, L.TitleTop, TC, L.LTITLEH);
        L.addGlobDraw(3, "xbmr0", L.ListLeft + TC, L.TitleTop, BC, L.LTITLEH);
        L.addGlobDraw(3, "xbml1", L.ListLeft, st, 5 * NW, L.MSTATH);
        L.addGlobDraw(3, "xbmr1", L.ListLeft + 5 * NW, st, NW, L.MSTATH);
    }
    // Must follow the last addGlobDraw above: a picture added later would lie beyond the base and
    // be removed by cutGlobDraw.
    for (int k = 1; k <= kFrameKinds; ++k)
        L.GlobDrawBase[static_cast<size_t>(k)] = static_cast<int>(L.GlobDraw[static_cast<size_t>(k)].size());
    return L;
}

int SysFontSlotOf(const std::string& key)
{
    // The position in this table defines the slot number, so entries must not be reordered:
    // "line1" is compared as "LINE1", found at index 5 and gives slot 6.
    static const char* const kKeys[] = {"TIMER", "DATE", "URLAUB", "TITEL1", "TITEL2",
                                        "LINE1", "LINE2", "WERT", "FT", "MELD1",
                                        "MELD2", "BUDDY1", "BUDDY2", "CAMARCH1", "CAMARCH2"};
    const std::string up = UpperAscii(key);
    for (int i = 0; i < 15; ++i) {
        if (up == kKeys[i])
            return i + 1;
    }
    return 0;
}

} // namespace qz::client
