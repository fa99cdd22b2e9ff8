// Refresh against a fresh Repaint, pixel for pixel: the kept routes and
// body pictures and the partial drawing must give what routing and drawing
// everything again gives, after every kind of edit.
#include "logicfixture.h"

#include <functional>
#include <random>

using namespace qz;
using namespace qztest;

namespace {

class PaintTest : public LogicTest {
protected:
    // A crowded page: blocks on a loose grid, wired at random (a third of
    // the connections backward), so that routes meet and give way.
    void crowdedPage(int blocks, int conns, unsigned seed)
    {
        add("20100|100|0|0|Seite|800|600");
        std::mt19937 rng(seed);
        for (int b = 0; b < blocks; ++b) {
            const int x = 20 + (b % 6) * 130 + int(rng() % 20), y = 20 + (b / 6) * 95 + int(rng() % 15);
            add("20101|" + std::to_string(10 + b) + "|100|0|B" + std::to_string(b) + "|" + std::to_string(x) + "|"
                + std::to_string(y) + "|" + (b % 3 == 2 ? "3" : "1") + "|0|0|0|0");
        }
        for (int k = 0; k < conns; ++k) {
            const int a = int(rng() % uint32_t(blocks)), b = int(rng() % uint32_t(blocks));
            if (a == b)
                continue;
            add("20105|0|100|0|" + std::to_string(10 + b) + "|" + std::to_string(rng() % 2) + "|"
                + std::to_string(10 + a) + "|" + std::to_string(rng() % 2) + "|" + std::to_string(rng() % 2));
        }
        load();
    }
    // Everything routed and drawn afresh into an image of its own.
    QImage fresh()
    {
        QImage img(image.size(), image.format());
        img.fill(Qt::white);
        LogicCanvas c(&img, &metrics);
        page->Repaint(c, true);
        return img;
    }
    void refresh()
    {
        LogicCanvas c(&image, &metrics);
        page->Refresh(c, true);
    }
    static int differing(const QImage& a, const QImage& b)
    {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
    void expectSameAsFresh(const std::string& what)
    {
        const QImage want = fresh();
        const int d = differing(image, want);
        EXPECT_EQ(d, 0) << what;
    }
    int selectOnly(int k)
    {
        for (int i = 0; i < page->Count(); ++i)
            if (TGuiDrawItem* it = page->GetItem(i))
                it->Selected = i == k;
        page->Current = k;
        return k;
    }
    void drag(int k, int dx, int dy)
    {
        const TGuiDrawItem& it = item(k);
        const int x = it.X + 3, y = it.Y + 3;
        LogicCanvas c(&image, &metrics);
        page->MouseDown(x, y, c, false, false, false);
        page->MouseMove(x + dx / 2, y + dy / 2, c, true, false);
        page->MouseMove(x + dx, y + dy, c, true, false);
        page->MouseUp(x + dx, y + dy, c, false, false, false);
    }
    static QRgb rgb(int r, int g, int b) { return qRgb(r, g, b); }
};

TEST_F(PaintTest, EditsRepaintAsAFreshPaintWouldAndUndoGivesTheLinesBack)
{
    crowdedPage(24, 50, 5);
    refresh();
    expectSameAsFresh("first paint");
    const int total = page->LastRefresh.Routed;
    ASSERT_GT(total, 20);

    std::vector<std::string> before, snapshot;
    struct Edit {
        const char* name;
        std::function<void()> apply;
        bool undo; // the lines equal those before the edit before it
    };
    const std::vector<Edit> edits = {
        {"arrow right", [&] { selectOnly(7); before = pageLines(); LogicCanvas c(&image, &metrics); page->MoveSelectedBy(c, 5, 0); }, false},
        {"arrow back", [&] { LogicCanvas c(&image, &metrics); page->MoveSelectedBy(c, -5, 0); }, true},
        {"arrow down twice", [&] { selectOnly(13); before = pageLines(); LogicCanvas c(&image, &metrics); page->MoveSelectedBy(c, 0, 10); page->MoveSelectedBy(c, 0, 10); }, false},
        {"arrow up twice", [&] { LogicCanvas c(&image, &metrics); page->MoveSelectedBy(c, 0, -10); page->MoveSelectedBy(c, 0, -10); }, true},
        {"drag", [&] { before = pageLines(); drag(3, 40, 25); }, false},
        {"drag back", [&] { drag(3, -40, -25); }, true},
        {"click selects another block", [&] { LogicCanvas c(&image, &metrics); const TGuiDrawItem& it = item(10); page->MouseDown(it.X + 3, it.Y + 3, c, false, false, false); page->MouseUp(it.X + 3, it.Y + 3, c, false, false, false); }, false},
        {"input pin marked", [&] { LogicCanvas c(&image, &metrics); const TGuiDrawItem& it = item(5); const int y = (it.Inputs[0].Top + it.Inputs[0].Bottom) / 2; page->MouseDown(it.X + 4, y, c, false, false, false); page->MouseUp(it.X + 4, y, c, false, false, false); }, false},
        {"rubber band", [&] { LogicCanvas c(&image, &metrics); page->MouseDown(1, 1, c, false, false, false); page->MouseMove(300, 250, c, true, false); page->MouseUp(300, 250, c, false, false, false); }, false},
        {"two moved at once", [&] { LogicCanvas c(&image, &metrics); page->MoveSelectedBy(c, 10, 5); }, false},
        {"delete", [&] { selectOnly(11); before = pageLines(); snapshot = p.Lines; LogicCanvas c(&image, &metrics); page->DeleteSelected(c); }, false},
    };
    for (const Edit& e : edits) {
        e.apply();
        expectSameAsFresh(e.name);
        if (e.undo) {
            EXPECT_EQ(pageLines(), before) << e.name;
        }
    }
    // Undo of the delete: the lines put back, the page loaded again.
    ASSERT_LT(pageLines().size(), before.size());
    for (int i = 1; i < p.LineCount() && i < int(snapshot.size()); ++i)
        if (p.GetLine(i) != snapshot[size_t(i)])
            p.SetLineAndIndex(i, snapshot[size_t(i)], false);
    EXPECT_EQ(p.Lines, snapshot);
    EXPECT_EQ(pageLines(), before);
    page->Clear();
    {
        LogicCanvas c(&image, &metrics);
        page->LoadPage(c, 100, nullptr, "/nonexistent", font, 600, 800);
        page->Refresh(c, true);
    }
    expectSameAsFresh("undo of the delete");
}

TEST_F(PaintTest, AMoveRoutesOnlyWhatItTouches)
{
    crowdedPage(24, 30, 9);
    refresh();
    const int total = page->LastRefresh.Routed;
    refresh();
    EXPECT_EQ(page->LastRefresh.Routed, 0);
    EXPECT_EQ(page->LastRefresh.Pixels, 0); // nothing changed, nothing drawn
    selectOnly(0);
    {
        LogicCanvas c(&image, &metrics);
        page->MoveSelectedBy(c, 0, 5);
    }
    EXPECT_LT(page->LastRefresh.Routed, total);
    EXPECT_GT(page->LastRefresh.Reused, 0);
    // Only a part of the page was drawn again.
    EXPECT_LT(page->LastRefresh.Pixels, 800LL * 600 / 2);
    expectSameAsFresh("move of the first block");
}

TEST_F(PaintTest, ConnectionsWithTheSameEndsKeepTheirRoutes)
{
    // Blocks put on top of each other: their connections start and end at
    // the same points, and each must keep its own route.
    add("20100|100|0|0|Seite|800|600");
    for (int b = 0; b < 3; ++b) {
        add("20101|" + std::to_string(10 + b) + "|100|0|A|40|40|1|0|0|0|0");
        add("20101|" + std::to_string(20 + b) + "|100|0|B|400|60|1|0|0|0|0");
        add("20105|0|100|0|" + std::to_string(20 + b) + "|0|" + std::to_string(10 + b) + "|0|0");
        add("20105|0|100|0|" + std::to_string(10 + b) + "|1|" + std::to_string(20 + b) + "|0|0");
    }
    add("20101|30|100|0|C|200|300|1|0|0|0|0");
    add("20105|0|100|0|30|0|10|0|0");
    load();
    refresh();
    ASSERT_EQ(page->LastRefresh.Routed, 7);
    for (int pass = 0; pass < 2; ++pass) {
        refresh();
        EXPECT_EQ(page->LastRefresh.Routed, 0) << pass;
        EXPECT_EQ(page->LastRefresh.Pixels, 0) << pass;
    }
    selectOnly(page->Count() - 1);
    {
        LogicCanvas c(&image, &metrics);
        page->MoveSelectedBy(c, 0, 5);
    }
    expectSameAsFresh("move beside stacked blocks");
}

TEST_F(PaintTest, RandomMovesStayAsTheRouterWouldDrawThem)
{
    crowdedPage(30, 70, 21);
    refresh();
    std::mt19937 rng(3);
    for (int round = 0; round < 25; ++round) {
        const int k = int(rng() % uint32_t(page->Count()));
        if (!page->GetItem(k))
            continue;
        selectOnly(k);
        const int dx = 5 * (int(rng() % 9) - 4), dy = 5 * (int(rng() % 9) - 4);
        if (round % 2)
            drag(k, dx, dy);
        else {
            LogicCanvas c(&image, &metrics);
            page->MoveSelectedBy(c, dx, dy);
        }
        expectSameAsFresh("round " + std::to_string(round));
    }
}

// Moves with the exact routing deferred: each event draws the moved
// block's connections from its pins and leaves nothing of what it drew
// before (the picture equals a full drawing of the routes it kept); once
// settled the page is what a fresh Repaint draws. The lines never depend on
// the routes: the same moves made with exact routing give the same lines.
TEST_F(PaintTest, DeferredMovesDrawFromThePinsAndSettleAsAFreshPaint)
{
    struct Move {
        int k, dx, dy;
        bool drag;
    };
    std::vector<Move> moves;
    std::mt19937 rng(8);
    for (int round = 0; round < 16; ++round)
        moves.push_back({int(rng() % 30u), 5 * (int(rng() % 9) - 4), 5 * (int(rng() % 9) - 4), round % 3 == 1});
    const auto apply = [&](const Move& m) {
        selectOnly(m.k);
        if (m.drag)
            drag(m.k, m.dx, m.dy);
        else {
            LogicCanvas c(&image, &metrics);
            page->MoveSelectedBy(c, m.dx, m.dy);
        }
    };
    // The line leaving each output end and entering each input end of k,
    // just beside the pin, where nothing else of the element is drawn.
    const auto probeEnds = [&](int k, const std::string& what) {
        const TGuiDrawItem& it = item(k);
        std::vector<QPoint> ends;
        for (const TItemChild& o : it.Outputs)
            for (size_t j = 0; j < o.SortedConns.size(); ++j)
                ends.push_back(QPoint(o.RowRight + 2, o.PinY + 10 * int(j) + 1));
        for (const TItemChild& in : it.Inputs)
            for (size_t j = 0; j < in.SortedConns.size(); ++j)
                ends.push_back(QPoint(in.RowLeft - 3, in.PinY + 10 * int(j) + 1));
        int probed = 0;
        for (const QPoint& e : ends) {
            bool covered = false; // under another element
            for (int i = 0; i < page->Count(); ++i)
                if (i != k && page->GetItem(i) && item(i).GetRect().adjusted(-8, -6, 8, 6).contains(e))
                    covered = true;
            if (covered)
                continue;
            ++probed;
            EXPECT_NE(image.pixel(e), rgb(255, 255, 255)) << what << " at " << e.x() << "," << e.y();
        }
        return probed;
    };

    crowdedPage(30, 70, 21);
    page->DeferExactRoutes = true;
    refresh();
    std::vector<std::vector<std::string>> deferredLines;
    int probed = 0, routedWhileMoving = 0, settled = 0;
    for (size_t r = 0; r < moves.size(); ++r) {
        const std::string what = "move " + std::to_string(r);
        apply(moves[r]);
        deferredLines.push_back(pageLines());
        if (!page->SettlePending())
            continue; // the move did not fit the page
        EXPECT_TRUE(page->LastRefresh.Quick) << what;
        routedWhileMoving += page->LastRefresh.Routed;
        probed += probeEnds(moves[r].k, what);
        const QImage drawn = image.copy();
        page->ForgetPicture();
        refresh(); // still deferred: the same routes, drawn in full
        EXPECT_TRUE(page->SettlePending());
        EXPECT_EQ(page->LastRefresh.Routed, 0) << what;
        EXPECT_EQ(differing(drawn, image), 0) << what;
        if (r % 4 == 3) { // at rest now and then
            LogicCanvas c(&image, &metrics);
            page->Settle(c);
            EXPECT_FALSE(page->SettlePending());
            expectSameAsFresh(what + " settled");
            ++settled;
        }
    }
    {
        LogicCanvas c(&image, &metrics);
        page->Settle(c);
    }
    expectSameAsFresh("at the end");
    EXPECT_GT(probed, 30);
    EXPECT_GT(settled, 2);
    // Fewer routed while moving than a full page per move.
    EXPECT_LT(routedWhileMoving, int(moves.size()) * 70 / 2);

    // The same moves with exact routing at every event.
    page->DeferExactRoutes = false;
    p.Reset();
    crowdedPage(30, 70, 21);
    refresh();
    for (size_t r = 0; r < moves.size(); ++r) {
        apply(moves[r]);
        EXPECT_FALSE(page->SettlePending());
        EXPECT_EQ(pageLines(), deferredLines[r]) << "move " << r;
    }
}

TEST_F(PaintTest, BodyPictureIsDrawnAgainWhenTheBlockChanges)
{
    add("20100|100|0|0|Seite|800|600");
    const int line = add("20101|1|100|0|A|99|99|1|0|0|0|0");
    add("20101|2|100|0|B|399|99|1|0|0|0|0");
    add("20105|0|100|0|2|0|1|0|0");
    load();
    refresh();
    TGuiDrawItem& a = item(0);
    const QImage first = a.BodyPicture;
    ASSERT_FALSE(first.isNull());
    const uint64_t look = a.BodyPictureLook;

    // A caption with umlauts and the euro sign (Windows-1252 bytes).
    const std::string caption = "K\xFC" "che \xD6l \x80";
    a.SetCaptions({caption, "UND"});
    TQz2Line l(p.GetLine(line));
    l.SetStr(5, caption);
    p.SetLine(line, l.GetText());
    {
        LogicCanvas c(&image, &metrics);
        a.Fit(c);
        page->Refresh(c, true);
    }
    EXPECT_NE(a.BodyPictureLook, look);
    EXPECT_NE(a.BodyPicture, first);
    // The longer caption leaves more dark pixels in the head, on the page
    // as in the picture.
    auto dark = [&](const QImage& img, int x0, int y0, int w) {
        int n = 0;
        for (int y = y0 + 2; y < y0 + a.HeadHeight - 2; ++y)
            for (int x = x0 + 3; x < x0 + w - 18; ++x)
                n += qGray(img.pixel(x, y)) < 96;
        return n;
    };
    EXPECT_GT(dark(a.BodyPicture, 0, 0, a.Width), dark(first, 0, 0, first.width()));
    EXPECT_EQ(dark(image, a.X, a.Y, a.Width), dark(a.BodyPicture, 0, 0, a.Width));
    expectSameAsFresh("caption edited");
    EXPECT_EQ(p.GetLine(line), "20101|1|100|0|" + caption + "|99|99|1|0|0|0|0");

    // Selected: the head turns blue on the page.
    a.Selected = true;
    refresh();
    EXPECT_EQ(image.pixel(a.X + 1, a.Y + 1), rgb(0, 128, 255));
    expectSameAsFresh("selected");

    // Moved: drawn at the new place, the old place white again.
    const int oldX = a.X, oldY = a.Y;
    selectOnly(0);
    {
        LogicCanvas c(&image, &metrics);
        page->MoveSelectedBy(c, 0, 50);
    }
    EXPECT_EQ(image.pixel(oldX + 1, oldY + 1), rgb(255, 255, 255));
    EXPECT_EQ(image.pixel(a.X + 1, a.Y + 1), rgb(0, 128, 255));
    expectSameAsFresh("moved");
}

TEST_F(PaintTest, OutsideTheViewIsDrawnOnceExposed)
{
    crowdedPage(24, 40, 13);
    refresh();
    selectOnly(2);
    page->SetViewport(&image, QRect(0, 0, 400, 300));
    {
        LogicCanvas c(&image, &metrics);
        page->MoveSelectedBy(c, 0, 5);
        page->SelectAll(c, true); // every head changes, inside and outside the view
    }
    const QImage want = fresh();
    EXPECT_NE(differing(image, want), 0); // the rest is owed
    EXPECT_EQ(differing(image.copy(0, 0, 400, 300), want.copy(0, 0, 400, 300)), 0);
    {
        LogicCanvas c(&image, &metrics);
        EXPECT_TRUE(page->PaintExposed(c, QRect(0, 0, 800, 600)));
        EXPECT_FALSE(page->PaintExposed(c, QRect(0, 0, 800, 600)));
    }
    EXPECT_EQ(differing(image, want), 0);
}

TEST_F(PaintTest, HitsThroughTheGridFindTheTopElement)
{
    add("20100|100|0|0|Seite|800|600");
    add("20101|1|100|0|A|99|99|1|0|0|0|0");
    add("20101|2|100|0|B|109|104|1|0|0|0|0"); // over A
    add("20101|3|100|0|C|599|399|1|0|0|0|0");
    load();
    refresh();
    const TGuiDrawItem& b = item(1);
    LogicCanvas c(&image, &metrics);
    page->MouseDown(b.X + 3, b.Y + 3, c, false, false, false);
    EXPECT_EQ(page->Current, 1); // drawn last, hit first
    page->MouseUp(b.X + 3, b.Y + 3, c, false, false, false);
    const TGuiDrawItem& cc = item(2);
    page->MouseDown(cc.X + 3, cc.Y + 3, c, false, false, false);
    EXPECT_EQ(page->Current, 2);
    page->MouseUp(cc.X + 3, cc.Y + 3, c, false, false, false);
    // A rubber band round C alone.
    page->MouseDown(cc.X - 10, cc.Y - 10, c, false, false, false);
    page->MouseMove(cc.X + cc.Width + 10, cc.Y + cc.Height + 10, c, true, false);
    page->MouseUp(cc.X + cc.Width + 10, cc.Y + cc.Height + 10, c, false, false, false);
    EXPECT_FALSE(item(0).Selected);
    EXPECT_FALSE(item(1).Selected);
    EXPECT_TRUE(item(2).Selected);
}

} // namespace
