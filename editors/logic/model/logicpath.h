#pragma once
// A free orthogonal path for one connection on the 10-pixel grid: the
// search the router falls back to when its straight forms (one vertical
// leg forward, the return row backward) find no free channel. It depends
// only on what it is given: the elements' zones and the segments reserved
// so far; it reserves nothing itself.
#include "editors/logic/model/logicrouter.h"

#include <QPoint>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qz {

// The area an element keeps free of lines: grid columns Col0..Col1 and
// pixel rows Top..Bottom (its height widened by the 5-pixel clearance).
struct TPathZone {
    int Col0 = 0, Col1 = 0;
    int Top = 0, Bottom = 0;
    int Item = -1; // element index on the page
    // The element's own left and right edge; the way of last resort keeps
    // only 4 pixels from them (Right < Left: the columns' edges).
    int Left = 0, Right = -1;
};

// The columns whose grid line keeps 4 pixels from the element's edges.
inline void TightColumns(const TPathZone& z, int& c0, int& c1)
{
    if (z.Right < z.Left) {
        c0 = std::min(z.Col0, z.Col1);
        c1 = std::max(z.Col0, z.Col1);
        return;
    }
    // 10c + 5 within Left - 4 .. Right + 4.
    c0 = z.Left - 9 >= 0 ? (z.Left - 9 + 9) / 10 : -((9 - z.Left) / 10);
    c1 = z.Right - 1 >= 0 ? (z.Right - 1) / 10 : -((10 - z.Right) / 10);
}

// The short legs at both ends of a connection, where it leaves its output
// pin and enters its input pin. They are known before anything is routed;
// no other connection may run along them.
struct TPathStub {
    int Y = 0, From = 0, To = 0;
    int Owner = -1; // the connection's number in this repaint
};

// The stub legs of a connection from s to e.
void ConnectionStubs(QPoint s, QPoint e, int owner, std::vector<TPathStub>& out);
// Whether the leg from a to b runs along or across a stub of another
// connection than self.
bool LegMeetsStub(const std::vector<TPathStub>& stubs, QPoint a, QPoint b, int self);

// Boxes of one routing pass in square cells (64 pixels, more on a huge
// spread): a box is listed in every cell it touches, so a query names each
// box near it, some twice.
class TCellGrid {
public:
    struct TBox {
        int XLo, XHi, YLo, YHi;
    };
    void Build(const std::vector<TBox>& boxes);
    // Calls f(index) for every box in a cell the box (xlo..xhi, ylo..yhi)
    // touches; f returns true to stop. True when stopped.
    template <class F> bool Visit(int xlo, int xhi, int ylo, int yhi, F f) const
    {
        if (items_.empty())
            return false;
        const int c0 = cellX(xlo), c1 = cellX(xhi), r0 = cellY(ylo), r1 = cellY(yhi);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const size_t cell = size_t(r) * size_t(nx_) + size_t(c);
                for (int k = start_[cell]; k < start_[cell + 1]; ++k)
                    if (f(items_[size_t(k)]))
                        return true;
            }
        return false;
    }

private:
    int cellX(int x) const { return int(std::clamp((int64_t(x) - x0_) >> shift_, int64_t(0), int64_t(nx_ - 1))); }
    int cellY(int y) const { return int(std::clamp((int64_t(y) - y0_) >> shift_, int64_t(0), int64_t(ny_ - 1))); }
    int64_t x0_ = 0, y0_ = 0;
    int shift_ = 6;
    int nx_ = 1, ny_ = 1;
    std::vector<int> start_, items_;
};

// The zones and stubs of one routing pass by place, for the leg checks and
// the search windows: they look only at what lies near them.
class TRouteIndex {
public:
    // pass: a number that changes whenever the zones or stubs may have.
    void Build(const std::vector<TPathZone>& zones, const std::vector<TPathStub>& stubs, unsigned pass);
    // Whether it was built from these vectors, as they are now sized, in
    // this pass.
    bool Holds(const std::vector<TPathZone>& zones, const std::vector<TPathStub>& stubs, unsigned pass) const
    {
        return zones_ == &zones && stubs_ == &stubs && zoneCount_ == zones.size() && stubCount_ == stubs.size()
               && pass_ == pass;
    }
    // As the free functions of the same names.
    bool LegCrossesZone(QPoint a, QPoint b, int exempt) const;
    bool LegMeetsStub(QPoint a, QPoint b, int self) const;
    // f(zone) or f(stub) for every one whose box may touch the given box;
    // some more than once.
    template <class F> void ForZones(int xlo, int xhi, int ylo, int yhi, F f) const
    {
        zoneGrid_.Visit(xlo, xhi, ylo, yhi, [&](int k) {
            f((*zones_)[size_t(k)]);
            return false;
        });
    }
    template <class F> void ForStubs(int xlo, int xhi, int ylo, int yhi, F f) const
    {
        stubGrid_.Visit(xlo, xhi, ylo, yhi, [&](int k) {
            f((*stubs_)[size_t(k)]);
            return false;
        });
    }

private:
    TCellGrid zoneGrid_, stubGrid_;
    const std::vector<TPathZone>* zones_ = nullptr;
    const std::vector<TPathStub>* stubs_ = nullptr;
    size_t zoneCount_ = 0, stubCount_ = 0;
    unsigned pass_ = 0;
};

struct TPathQuery {
    int PageWidth = 0, PageHeight = 0;
    QPoint S; // end of the output stub; the path leaves it to the right
    QPoint E; // the input's end point; the path ends at (E.x + 2, E.y) from the left
    const std::vector<TPathZone>* Zones = nullptr;
    const TSegmentStore* Vert = nullptr; // by column, elements and legs
    const TSegmentStore* Horz = nullptr; // legs by pixel y
    const TSegmentStore* Rows = nullptr; // return rows by row number
    const std::vector<TPathStub>* Stubs = nullptr;
    int Self = -1; // whose stubs the path may use
    // Zones and Stubs by place (optional): the search then looks only at
    // those near its window.
    const TRouteIndex* Index = nullptr;
    // The way of last resort: the legs and stubs of other connections are
    // no wall, only dear to run along or across; only the zones close it.
    bool Soft = false;
    // How far beyond the box around both ends the search looks; below 0:
    // the whole page.
    int Margin = 200;
    // Soft: the search gives up after this many steps (0: never).
    int SoftSteps = 0;
    // Soft: the steps the search took are added here (optional).
    int* StepsTaken = nullptr;
};

// The corner points from S to (E.x + 2, E.y), short and with few bends;
// empty when every way is blocked (or the search ran out of steps on a
// very large crowded page). Every point lies inside the page.
std::vector<QPoint> FindFreePath(const TPathQuery& q);

// Whether a straight leg from a to b runs through a zone other than the
// one of element `exempt` (-1: none).
bool LegCrossesZone(const std::vector<TPathZone>& zones, QPoint a, QPoint b, int exempt);

} // namespace qz
