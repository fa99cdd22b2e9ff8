#pragma once
// The one logic page an editor window shows: its elements built from the
// project lines, the routing of its connections, painting and the mouse
// editing. Every change goes into the project lines at once.
#include "editors/logic/model/logicitem.h"
#include "editors/logic/model/logicpaint.h"
#include "editors/logic/model/logicpath.h"
#include "editors/logic/model/logicrouter.h"
#include "editors/logic/model/logicservices.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <memory>
#include <string>
#include <vector>

namespace qz {

class TQz2Project;
class TQz2App;

struct TPagesize {
    int Width = 0;
    int Height = 0;
};

// Width and height of a page line, each clamped to 0..3200; false when
// the page has no line.
bool ReadPageLineSize(TQz2Project& project, int pageId, int& width, int& height);

// Reads the page formats text (one "name|width|height" a line).
std::vector<TPagesize> ParsePageSizes(const std::string& text);

// Mouse-up codes.
enum TMouseUpCode {
    muNothing = 0, muMoved = 1, muBlock = 2, muBlockInput = 3, muBlockOutput = 4, muConnected = 5,
    muInputBox = 6, muOutputBox = 9, muInputBoxRow = 10, muOutputBoxRow = 11, muNoConnection = 12,
    muBlockInputEnd = 13, muOutputRowEnd = 14, muInputBoxIcon = 15, muOutputBoxIcon = 16, muIconElsewhere = 17
};

class TGuiDrawItems {
public:
    explicit TGuiDrawItems(TQz2Project& project, TQz2App& app, TLogicServices* services = nullptr);
    ~TGuiDrawItems();
    TGuiDrawItems(const TGuiDrawItems&) = delete;
    TGuiDrawItems& operator=(const TGuiDrawItems&) = delete;

    TQz2Project& Project;
    TQz2App& App;
    TLogicServices& Services() const { return *services_; }
    void SetServices(TLogicServices* s) { services_ = s ? s : &DefaultLogicServices(); }

    int PageID = 0;
    int PageWidth = 800, PageHeight = 565;
    std::vector<std::unique_ptr<TGuiDrawItem>> Items;
    int ConnCounter = 0;
    std::vector<TPagesize> PageSizes;
    bool ShowFormats = false;
    QImage Pictures[6];
    QImage Icons[10]; // 6..9 used

    // --- Mouse and mark state ----------------------------------------------------
    int MouseMode = 0;
    int Current = -1;
    int DownX = 0, DownY = 0;
    bool RightButton = false, ShiftDown = false, CtrlDown = false;
    bool InMarked = false;
    int InItemID = -1, InItem = -1, InPin = -1, InConnNo = -1;
    bool OutMarked = false;
    int OutItemID = -1, OutItem = -1, OutPin = -1;
    int ConnLineIndex = -1;
    int MemoKind = 0, MemoItem = -1, MemoPin = -1;
    int LastHitKind = 0, LastHitItem = -1, LastHitPin = -1;
    QRect StartRect, FrameRect;
    bool FrameShown = false, FrameBlocked = false;
    QPoint DragFrom, DragTo;
    bool DragLineShown = false, SnapShown = false;
    QRect BandRect;
    bool BandShown = false;
    int RowDragX = 0, RowDragY = 0;
    bool RowDragged = false;

    // --- Router state ----------------------------------------------------------
    // Vertical segments by column; legs by pixel y; return rows by row number.
    std::unique_ptr<TSegmentStore> VertSegments, HorzSegments, RowSegments;
    // The areas of the elements (free texts aside) that no leg may cross.
    std::vector<TPathZone> RouteZones;
    // RouteZones and RouteStubs by place. Every paint indexes them once
    // they are filled; RouteConnection called on its own indexes them anew
    // at its first call after VertSegments was cleared (or when their
    // sizes change): clear the stores, then fill both before the first
    // route of a pass.
    TRouteIndex RouteIndex;
    std::vector<int> PaintOrder;
    // Use another segment store kind (the plain one for comparison).
    void UsePlainRouter(bool plain);
    // Off: close ends get no straight line or jog and a connection without
    // a free way in the first tries stays red (the earlier router, for
    // comparison in benchmarks).
    bool CloseAndLastResortRoutes = true;

    // --- Page and lines --------------------------------------------------------
    void ReadPageSizes(const std::string& programFolder);
    void SetPageID(int id) { PageID = id; }
    void SetPageSize(int width, int height);
    // Builds the page's elements from the project lines.
    void LoadPage(LogicCanvas& c, int pageId, std::vector<int>* reselect, const std::string& programFolder,
                  const TFontSettings& font, int pageHeight, int pageWidth);
    void Clear();
    int Count() const { return int(Items.size()); }
    TGuiDrawItem* GetItem(int index) const;
    bool ItemHasID(int index, int id) const;
    void AddItem(std::unique_ptr<TGuiDrawItem> item);
    int FindItemByID(int id) const;
    int NewConnNo() { return ++ConnCounter; }

    // --- Painting and routing ----------------------------------------------------
    // Routes every connection afresh and draws the whole page.
    void Repaint(LogicCanvas& c, bool highlight);
    // The same picture as Repaint, drawn from what the last paint kept:
    // a route is found again only when a bucket, zone or stub it read has
    // changed, and only the rectangles whose content changed are drawn on
    // an image that still holds the last paint. Every edit repaints so.
    void Refresh(LogicCanvas& c, bool highlight);
    // The part of the page the window shows (empty: all). What changes
    // outside it is drawn once it is exposed (PaintExposed).
    void SetViewport(const QImage* image, const QRect& r);
    // Draws what is still owed within r; true when anything was drawn.
    bool PaintExposed(LogicCanvas& c, const QRect& r);
    // Forgets the routes and the last paint: the next Refresh routes and
    // draws everything (the first paint of a page).
    void ForgetPaint();
    // Forgets only what the image holds: the next Refresh draws it all
    // again from the kept routes and pictures.
    void ForgetPicture() { paintedImage_ = nullptr; }
    // Moves by mouse or keyboard may leave the exact routing for later:
    // the window that sets this calls Settle once the interaction rests.
    // Until then every Refresh routes only the connections of the elements
    // whose place or size changed and those whose route crosses where such
    // an element was or is now; the others keep the routes drawn.
    bool DeferExactRoutes = false;
    // Whether routes wait for Settle.
    bool SettlePending() const { return quickPending_; }
    // The exact Refresh of what waits (nothing when nothing does): the
    // page then shows what Repaint would draw.
    void Settle(LogicCanvas& c);
    // Figures of the last Refresh: connections routed and reused, pixels drawn.
    struct TRefreshStats {
        int Routed = 0, Reused = 0;
        double RouteMs = 0; // time spent in the router
        long long Pixels = 0;
        bool Full = false;
        bool Quick = false; // routed as a deferred pass
    };
    TRefreshStats LastRefresh;
    // What was drawn on the page image since the last call (to show it).
    QRegion TakePainted()
    {
        QRegion r = painted_;
        painted_ = QRegion();
        return r;
    }
    // The look of every connection as last drawn (for tests).
    std::vector<uint64_t> DrawnLooks() const
    {
        std::vector<uint64_t> out;
        for (const TDrawnConn& d : drawnConns_)
            out.push_back(d.Look);
        return out;
    }
    // Where the marks shown now lie.
    QRegion MarksBox() const;
    // Elements whose hit area (the element and 15 pixels around it) meets r,
    // in page order.
    void ItemsNear(const QRect& r, std::vector<int>& out);
    void Paint(LogicCanvas& c) { Repaint(c, true); }
    void PaintBackground(LogicCanvas& c);
    void SortConnections(TGuiDrawItem& item);
    void ReserveArea(const TGuiDrawItem& item);
    void ReserveColumns(int x, int y, int height, int width);
    // The connections that leave the element's outputs, in drawing order,
    // with their end points and whether they are drawn highlighted.
    struct TPlannedConn {
        QPoint S, E;
        int Target = -1, Source = -1;
        bool Hot = false;
        // The ends and which of the connections with these ends this is:
        // blocks lying on top of each other give equal ends, and each
        // connection keeps its own route.
        uint64_t Key = 0;
    };
    void PlanConnections(int itemIndex, int current, bool highlight, int connLineIndex, int markedOut, int markedIn,
                         std::vector<TPlannedConn>& out);
    // The stub legs of every connection of this repaint.
    std::vector<TPathStub> RouteStubs;
    // The route of one connection from the output stub s to the input point
    // e, given the elements and what earlier routes of this repaint have
    // reserved; it reserves its own legs. Reads nothing of the canvas or
    // the marks, so it can be called per connection.
    // self: the connection's number among RouteStubs (-1: none).
    TConnRoute RouteConnection(QPoint s, QPoint e, int target, int source, int self);
    // The way of last resort for a connection that found no free way once
    // every other connection has its route: around the elements, along or
    // across other lines only where nothing else leads there. Not free
    // (and nothing reserved) when the elements close every way.
    TConnRoute RepairRoute(QPoint s, QPoint e, int self);
    void DrawRoute(LogicCanvas& c, const TConnRoute& route, bool highlight);
    int FindColumn(QPoint s, QPoint e, bool& isFree);
    int FindBackColumn(QPoint s, QPoint p) const;
    TConnRoute RouteBackward(QPoint s, QPoint e, int cx, int cy, int ttop, int tbottom, int n, int target,
                             int source, int self);
    // reserve false: only looks.
    bool FindRow(int x1, int x2, int cy, int d, int& r, bool reserve = true);

    // --- Mouse -----------------------------------------------------------------
    void MouseDown(int x, int y, LogicCanvas& c, bool right, bool shift, bool ctrl);
    int MouseMove(int x, int y, LogicCanvas& c, bool left, bool shift);
    int MouseUp(int x, int y, LogicCanvas& c, bool right, bool shift, bool ctrl);
    bool MoveBlocked(int dx, int dy, const QRect& moved);
    void DragConnection(int x, int y, LogicCanvas& c, int& cursor);
    void DragOutputRow(int x, int y, LogicCanvas& c);
    void DragInputRow(int x, int y, LogicCanvas& c);
    // Marks (move frame, rubber band, drag line) invert the pixels under
    // them. On an overlay (the default) the page image is left alone and
    // the window inverts a copy of it with PaintMarks after each event;
    // otherwise they go onto the page canvas, drawn twice to remove them.
    bool MarksOnOverlay = true;
    void PaintMarks(LogicCanvas& c);
    void DrawMoveFrame(LogicCanvas& c, const QRect& r, bool blocked);
    void DrawRubberBand(LogicCanvas& c, const QRect& r);
    void DrawDragLine(LogicCanvas& c, QPoint from, QPoint to, bool snapped);

    // --- Selection and editing -----------------------------------------------------
    void SelectAll(LogicCanvas& c, bool repaint);
    bool SelectInRect(QPoint a, QPoint b);
    int SelectedCount() const;
    bool IsCurrentSelected() const;
    int CurrentKind() const;
    TGuiDrawItem* CurrentItem() const { return GetItem(Current); }
    int SelectionKind(LogicCanvas& c);
    void MoveSelectedBy(LogicCanvas& c, int dx, int dy);
    void AlignSelected(LogicCanvas& c, int side, int reference);
    void SetGroupOfSelected(LogicCanvas& c, int number);
    void ResetGroup(LogicCanvas& c);
    bool CurrentInGroup() const;
    void GroupState(bool& anySelected, bool& canGroup) const;
    void DeleteSelected(LogicCanvas& c);
    bool CanConnectMemoToInput() const;
    bool CanConnectMemoToOutput() const;
    void ConnectMemoToInput(LogicCanvas& c);
    void ConnectMemoToOutput(LogicCanvas& c);
    void ClearInMark(bool unmarkPin);
    void ClearOutMark(bool unmarkPin);

    // --- Pins, rows and connections --------------------------------------------------
    bool ClearInConnections(LogicCanvas& c);
    bool ClearOutConnections(LogicCanvas& c);
    void DeleteInConnection(LogicCanvas& c);
    void ToggleNegation(LogicCanvas& c);
    void SetAllNegation(LogicCanvas& c, bool negated);
    void EditInPin(LogicCanvas& c, int mode);
    void EditOutRow(LogicCanvas& c);
    bool AddInputBoxRow(LogicCanvas& c, int kind, bool repaint);
    bool AddOutputBoxRow(LogicCanvas& c, int kind, bool pickObjectOnly, bool repaint);
    void DeleteOutRow(LogicCanvas& c);
    void DeleteInRow(LogicCanvas& c);
    void MoveOutRow(LogicCanvas& c, int direction);
    void MoveInRow(LogicCanvas& c, int direction);
    bool OutHasConnections() const;
    bool InHasConnections() const;
    bool InHasNegation(bool negated) const;
    bool IsObjectRowMarked() const;
    bool InMarkedOfKind(int kind) const;
    bool OutMarkedOfKind(int kind) const;

    // --- What the editor window asks of the page ----------------------------------------
    void ClearSelection();
    void SetDownPoint(int x, int y)
    {
        DownX = x;
        DownY = y;
    }
    void CancelMouseMode(LogicCanvas& c);
    void ApplyFont(LogicCanvas& c, const TFontSettings& font);
    void EditInitValue(LogicCanvas& c);
    // Moves the marked row to the box at the element index (input-box rows
    // to input boxes, output-box rows to output boxes) with its connections;
    // true when lines changed (the window loads the page again).
    bool MoveOutRowTo(LogicCanvas& c, int target);
    bool MoveInRowTo(LogicCanvas& c, int target);
    // The help page of the current block: "log" + gate ID; empty when none.
    std::string BlockHelpPage() const;

    // --- Clipboard (cut, copy, paste) ---------------------------------------------------
    // An entry names its element by ID and line type on the source page; the
    // line is looked up when Paste runs, so a line that no longer holds that
    // element is skipped.
    struct TLoguiCopy {
        int LineIndex = -1;
        int ElementIndex = -1;
        int OldID = 0;
        int LineType = 0;
        int NewID = 0;
        int DX = 0, DY = 0;
    };
    int ClipMode = 0; // 0 empty, 1 cut, 2 copy
    int ClipPageID = 0;
    int ClipLeft = 0, ClipTop = 0;
    std::vector<TLoguiCopy> ClipItems;
    void FillClipboard(int mode);
    void CopySelected() { FillClipboard(2); }
    void CutSelected() { FillClipboard(1); }
    bool HasClipboard() const { return (ClipMode == 1 || ClipMode == 2) && !ClipItems.empty(); }
    void ClearClipboard();
    // Pastes at the mouse-down point (atMouse) or beside the clipped place;
    // true when lines were written (the window reloads with ids selected).
    bool Paste(LogicCanvas& c, bool atMouse, std::vector<int>& ids, int rightEdge, int scrollX, int scrollY);
    int MapGroup(std::vector<std::pair<int, int>>& map, int group);

private:
    void reserveLeg(QPoint a, QPoint b);
    // The free-path search of the connection from s to e on this pass.
    TPathQuery pathQuery(QPoint s, QPoint e, int self);
    bool freePathRoute(QPoint s, QPoint e, int self, TConnRoute& route);
    // Whether a leg runs clear of the elements but the two given ones,
    // of other connections' stubs and of the legs reserved on its line.
    bool legClear(QPoint a, QPoint b, int source, int target, int self);
    // Close ends: one straight line at one height, else a jog between the
    // two blocks.
    bool closeRoute(QPoint s, QPoint e, int target, int source, int self, TConnRoute& route);
    // The free regions of the grid (by the zones alone) of this pass.
    void buildRegions();
    // The regions the end of a connection at column col and height y
    // reaches along its row.
    void regionsAt(int col, int y, std::vector<int>& out);
    std::vector<int> regions_;
    unsigned regionPass_ = 0;
    // The search steps the ways of last resort may still take in this
    // routing pass, and what the last one took.
    int softLeft_ = 0, softTaken_ = 0;
    void startSoftBudget();
    int regionCols_ = 0, regionRows_ = 0;
    const TRouteIndex& routeIndex();
    bool meetsStub(const std::vector<QPoint>& stroke, int self);
    void dragRow(int side, int x, int y, LogicCanvas& c);
    void deselectAll();
    void selectGroup(int group, bool on);
    int connectPins(LogicCanvas& c, int outItem, int outPin, int inItem, int inPin);
    int dropOnInputRelease(LogicCanvas& c, int x, int y, bool moved);
    int dropOnOutputRelease(LogicCanvas& c, int x, int y, bool moved, bool ctrl);
    bool fitsPage(const QRect& r) const;
    bool moveMarkedRow(LogicCanvas& c, int target, int side);

    TLogicServices* services_;
    bool paintingMarks_ = false;

    // --- What Refresh keeps -------------------------------------------------------
    struct TDrawnConn {
        uint64_t Key = 0, Look = 0;
        QRect Box;
        const TConnRoute* Route = nullptr;
        int Width = 1;
        bool Hot = false;
    };
    struct TDrawnItem {
        QRect Box;
        uint64_t Look = 0;
        bool Present = false;
    };
    // The first steps of every paint: the page order, the stores cleared
    // and filled with the elements, the connections planned, their stubs,
    // and the index of zones and stubs.
    void planPass(bool highlight, std::vector<TPlannedConn>& plan);
    void routePlanned(const std::vector<TPlannedConn>& plan, std::vector<const TConnRoute*>& routes);
    // Routes connection i of the plan, noting what it reads and reserves
    // in rec when the stores are given.
    TRouteRecord routeOne(const TPlannedConn& pc, size_t i, TTrackedSegments* const* stores, TRouteRecorder& rec,
                          bool repair = false);
    void routeQuick(const std::vector<TPlannedConn>& plan, std::vector<const TConnRoute*>& routes);
    // Refresh after elements moved: deferred routing when the window allows it.
    void refreshMoved(LogicCanvas& c);
    // Where element k keeps lines away (a null rectangle for none).
    QRect zoneOf(int k) const;
    void paintRegion(LogicCanvas& c, const QRegion& region, bool full);
    void paintPart(LogicCanvas& c, const QRect& r, bool all);
    void drawItemCached(LogicCanvas& c, TGuiDrawItem& it);
    void noteDrawnOutside(LogicCanvas& c, const QRect& r);
    void gridStale() { gridValid_ = false; }
    friend class TGuiDrawItem;
    std::unordered_map<uint64_t, TRouteRecord> routes_;
    // Routes found while the exact routing waits, over routes_.
    std::unordered_map<uint64_t, TRouteRecord> quick_;
    bool quickPending_ = false, lastHighlight_ = true;
    // zoneOf of every element at the last routing.
    std::vector<QRect> passZones_;
    std::vector<TPathZone> lastZones_;
    std::vector<TPathStub> lastStubs_;
    int routedWidth_ = -1, routedHeight_ = -1;
    uint32_t routeSerial_ = 0;
    std::vector<TDrawnConn> drawnConns_;
    std::vector<TDrawnItem> drawnItems_;
    const QImage* paintedImage_ = nullptr;
    qint64 paintedKey_ = 0;
    QSize paintedSize_;
    uint64_t backgroundLook_ = 0;
    const QImage* viewImage_ = nullptr;
    QRect viewport_;
    QRegion owed_, painted_;
    THitGrid grid_;
    bool gridValid_ = false;
    int gridCount_ = -1;
};

} // namespace qz
