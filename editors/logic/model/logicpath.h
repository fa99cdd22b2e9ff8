#pragma once
// A free orthogonal path for one connection on the 10-pixel grid: the
// search the router falls back to when its straight forms (one vertical
// leg forward, the return row backward) find no free channel. It depends
// only on what it is given: the elements' zones and the segments reserved
// so far; it reserves nothing itself.
#include "editors/logic/model/logicrouter.h"

#include <QPoint>

#include <vector>

namespace qz {

// The area an element keeps free of lines: grid columns Col0..Col1 and
// pixel rows Top..Bottom (its height widened by the 5-pixel clearance).
struct TPathZone {
    int Col0 = 0, Col1 = 0;
    int Top = 0, Bottom = 0;
    int Item = -1; // element index on the page
};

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
};

// The corner points from S to (E.x + 2, E.y), short and with few bends;
// empty when every way is blocked (or the search ran out of steps on a
// very large crowded page). Every point lies inside the page.
std::vector<QPoint> FindFreePath(const TPathQuery& q);

// Whether a straight leg from a to b runs through a zone other than the
// one of element `exempt` (-1: none).
bool LegCrossesZone(const std::vector<TPathZone>& zones, QPoint a, QPoint b, int exempt);

} // namespace qz
