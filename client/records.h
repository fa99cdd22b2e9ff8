#pragma once
// Reply records of the main window's unit: login values, fonts, parameters,
// list, query and visualisation pages. Texts are Windows-1252 as sent.
#include <QImage>
#include <array>
#include <string>
#include <vector>

namespace qz::client {

struct TLoginDat {
    std::string IcoHash, BGHash, FontHash, ParaHash;
    int Bgi = 0, Fv = 0;
    std::string UsrTxt;
    int Lst = 0, Qry = 0, Vis = 0, Go = 0;
    int RefLst = 60, RefQry = 60, RefVis = 60, RefMask = 60, RefGraf = 60, RefCam = 60, RefVCam = 60;
    int Stream = 0;
};

struct TFontItem {
    std::string Name;
    int Size = 0;
    int Bold = 0;
};

struct TSysFontItem {
    std::string Key, Name;
    int Size = 0, Bold = 0, Color = 0;
};

constexpr int kFontCount = 100;
constexpr int kSysFontCount = 50;

struct TFontTables {
    std::array<TFontItem, kFontCount + 1> Fonts{};   // [1..100]
    std::vector<TSysFontItem> SysFonts;             // at most 50, in order
    void clear()
    {
        for (auto& f : Fonts)
            f = TFontItem{};
        SysFonts.clear();
    }
};

struct TAttrItem {
    std::string Key, Val;
};

struct TAttr {
    std::vector<TAttrItem> Items;
};

struct TListLine {
    int Id = 0, Typ = 0, Pid = 0;
    std::string Txt1, Txt2, Ico;
    int HCmd = 0, Click = 0;
};

struct TListPage {
    std::string Txt1, Txt2, Ico;
    int QAnz = 0;
    bool PgDn = false;
    int Pop = 0;
    std::vector<TListLine> Lines;   // Count() lines, at most LLINEC
    int Count() const { return static_cast<int>(Lines.size()); }
};

using TQueryLine = TListLine;

struct TQueryPage {
    std::string Txt1, Txt2, Ico;
    int QAnz = 0, Pop = 0;
    bool PgDn = false;
    int PgPos = 0;
    std::vector<TQueryLine> Lines;
    int Count() const { return static_cast<int>(Lines.size()); }
};

struct TVisuElement {
    int Kind = 0;   // 1 text, 2 camera, 3 box, 4 icon
    int Id = 0, Typ = 0, Pid = 0, X = 0, Y = 0, W = 0, H = 0;
    int Bord = 0, FCol = 0, BgCol = 0, Fid = 0, Align = 0;
    std::string Txt;
    int HCmd = 0, Click = 0;
    std::string Url, Auth;
    int Col = 0;
    std::string Ico;
    QImage CamPic;          // shared value; the camera threads replace it
    int DrawState = 0;
    std::string DrawName;
    QImage IcoPic;          // the icon, looked up when first drawn
    std::string Overlaps;   // later overlapping elements, two bytes each; "X" for none
};

struct TVisu {
    std::string Txt1, Txt2, Ico, Bg;
    int QAnz = 0, Pop = 0;
    bool HasCam = false;
    std::vector<TVisuElement> Elements;
    int Count() const { return static_cast<int>(Elements.size()); }
};

} // namespace qz::client
