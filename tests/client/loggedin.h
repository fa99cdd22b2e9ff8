#pragma once
// A main window logged in to the loopback server, with helpers to click and
// read the peer's request log.
#include "fixture.h"

namespace qztest {

// Geometry of the peer's design: border 10, title 5..55, lines from 60 in
// rows of 40, navigation bar at 225, buttons 60 wide.
constexpr int kLeft = 10, kLinesTop = 60, kRow = 40, kNavTop = 225, kNavW = 60;
inline QPoint Row(int n) { return {kLeft + 20, kLinesTop + (n - 1) * kRow + 20}; }
inline QPoint Nav(int k) { return {kLeft + (k - 1) * kNavW + 30, kNavTop + 20}; }

struct LoggedIn {
    Peer peer;
    ClientFixture fx;
    std::unique_ptr<qz::client::TForm1> f;
    explicit LoggedIn(const std::vector<std::string>& extra = {}) : peer(extra)
    {
        fx.writeEntries({Entry("H1", peer.port, 0)});
        f = fx.start();
        settle();
        peer.clearLog();
    }
    void settle() { WaitForPictures(*f); }
    void click(QPoint p)
    {
        f->doClick(p.x(), p.y());
        settle();
    }
    QColor pixel(int x, int y) const { return f->Canvas.image().pixelColor(x, y); }
    // Clicks the middle of the last click area with that action; false when none.
    bool clickAction(int action)
    {
        for (int i = f->Canvas.clickAreaCount() - 1; i >= 0; --i) {
            const qz::client::TClickArea& a = f->Canvas.clickArea(i);
            if (a.Action == action) {
                f->doClick((a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2);
                settle();
                return true;
            }
        }
        return false;
    }
    bool hasAction(int action) const
    {
        for (int i = 0; i < f->Canvas.clickAreaCount(); ++i)
            if (f->Canvas.clickArea(i).Action == action)
                return true;
        return false;
    }
    std::vector<std::string> requests() const
    {
        std::vector<std::string> r;
        for (const std::string& l : peer.log())
            if (l.rfind("REQ", 0) == 0 || l.rfind("BAD", 0) == 0)
                r.push_back(l.substr(l.find(' ', 4) + 1));
        return r;
    }
};


} // namespace qztest
