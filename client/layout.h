#pragma once
// The design's layout values (from the server's parameters), the window's
// derived geometry, the frame picture lists and the 15 system font slots.
#include "client/records.h"

#include <array>
#include <string>
#include <vector>

namespace qz::client {

struct TGlobDrawItem {
    std::string Name;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Frame kinds: 1 list, 2 visualisation, 3 mask.
constexpr int kFrameKinds = 3;
// The frame lists grow as needed; an absurd line count from the server is
// taken as this.
constexpr int kMaxLineCount = 1000;
// Every other size from the server is taken within 0..kMaxLayoutValue, so
// the geometry derived from them always fits an int.
constexpr int kMaxLayoutValue = 10000;

struct TLayout {
    int LSPACE = 0, LBLEFTW = 0, LBRIGHTW = 0, LNAVW = 0, LSEP1H = 0, LSEP2H = 0, LSEP3H = 0,
        LSEP4H = 0, LTITLEH = 0, LLINEC = 0, LLINEH = 0, LNAVH = 0, VBLEFTW = 0, VBRIGHTW = 0,
        VSEP2H = 0, VSEP3H = 0, VSEP4H = 0, MSEP2H = 0, MSEP3H = 0, MSEP4H = 0, MSTATH = 0,
        MBUTTONH = 0, CAMW = 0, CAMH = 0, CACOLANZ = 0, CAROWANZ = 0, CATEXTH1 = 0, CATEXTH2 = 0,
        CACAMW1 = 0, CACAMH1 = 0, CACAMW2 = 0, CACAMH2 = 0;
    int CABGCOL = 0, GRAPHBGCOL = 0;
    int HASBORDER = 2, BTNCOL = 1;
    int LCOLBGTITEL = 0, LCOLBGZEILE1 = 0, LCOLBGZEILE2 = 0, VCOLBGTITEL = 0, VCOLBGWORK = 0,
        MCOLBGTITEL = 0, MCOLBGINPUT = 0, BODYBG = 0;

    int ButtonPics = 0;

    // Derived.
    int ClientW = 0, ClientH = 0, WorkW = 0, WorkH = 0, TitleTop = 0, LinesTop = 0, NavTop = 0,
        ListLeft = 0, WorkTop = 0, WorkLeft = 0, TitleCols = 5, BtnCols = 1, VisuLeftX = 0,
        VisuRightX = 0;

    std::array<std::vector<TGlobDrawItem>, kFrameKinds + 1> GlobDraw;   // [1..3]
    std::array<int, kFrameKinds + 1> GlobDrawBase{};

    // Appends a frame picture.
    void addGlobDraw(int kind, const std::string& name, int left, int top, int width, int height);
    void cutGlobDraw(int kind);
};

// Walks the parameters (later entries override, unknown and lower-case keys
// are ignored) and computes the geometry and frame lists.
TLayout readParameter(const TAttr& attr, int buttonPics);

struct TSysFontSlot {
    std::string Name;
    int Size = 0, Bold = 0, Color = 0;
};

// Slot of a system font key (1..15, upper-case compare), 0 when none.
int SysFontSlotOf(const std::string& key);

} // namespace qz::client
