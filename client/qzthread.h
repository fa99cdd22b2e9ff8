#pragma once
// Camera picture threads: one live thread for the camera mask and up to 20
// page threads, one per camera element of the page shown. The threads fetch
// and decode; finished pictures go to the GUI thread by a queued call, which
// draws them only while their job is still current.
#include "client/signing.h"

#include <QImage>
#include <QRect>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QObject;

namespace qz::client {

// A manual-reset event; waits end early when it is set.
class TCamEvent {
public:
    void set();
    void reset();
    // True when the event was set before the time ran out.
    bool wait(int ms);

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool set_ = false;
};

// Where pictures come from and how a fetch is bounded.
struct TCamSource {
    std::string ServerAddr;
    uint16_t ServerPort = 80;
    TLoginKeys* Keys = nullptr;   // signs "guicam" / "guicamv" without counting
    int TimeoutMs = 10000;        // connect, send and each silence while receiving
    int TotalMs = 30000;          // a whole fetch
    size_t MaxBytes = 8u << 20;   // a whole reply
};

// One fetch on the calling thread; stop() is polled in short slices.
QImage GetServerPicture(const TCamSource& src, const std::string& name, const std::string& query,
                        const std::function<bool()>& stop);
QImage GetCameraPicture(const TCamSource& src, const std::string& url, const std::string& auth,
                        const std::function<bool()>& stop);
// Parses "host[:port]/path"; false when it names no picture.
bool ParseCameraUrl(const std::string& url, std::string& host, int& port, std::string& path);
// The request sent to a camera.
std::string CameraRequest(const std::string& host, const std::string& path, const std::string& auth);

class TCamThreads {
public:
    static constexpr int kSlots = 20;

    // GUI side: a page camera's picture (slot 1..20, element index, rectangle)
    // and a live picture (rectangle). Called on the GUI thread, only for
    // pictures of the current job.
    using VisuDraw = std::function<void(int element, const QRect& r, const QImage& pic)>;
    using LiveDraw = std::function<void(const QRect& r, const QImage& pic)>;

    TCamThreads(QObject* gui, VisuDraw visuDraw, LiveDraw liveDraw);
    ~TCamThreads();   // stops and joins every thread
    TCamThreads(const TCamThreads&) = delete;
    TCamThreads& operator=(const TCamThreads&) = delete;

    // Where the threads fetch from; set after each login.
    void setSource(const TCamSource& src);
    TCamSource source() const;

    void CamClearVisuSlots();
    void CamCreateLive();
    void CamStartLive(const QRect& r, const std::string& url, const std::string& auth, int camId, int intervalMs);
    void CamPauseLive();
    void CamWakeLive();
    void CamStopLive();
    // False when all 20 slots are in use.
    bool CamStartVisu(const QRect& r, const std::string& url, const std::string& auth, int camId, int element);
    void CamPauseVisu();
    void CamStopVisu();

    // For tests and the window: threads created, slots used by the page.
    int threadCount() const;
    int slotsUsed() const;
    bool liveRunning() const;

private:
    struct Job {
        QRect rect;
        std::string url, auth;
        int camId = 0, element = 0, interval = 1000;
        int active = 0;
        uint64_t stamp = 0;
    };
    struct Visu {
        Job job;
        TCamEvent event;
        std::atomic<bool> terminated{false};
        std::atomic<uint64_t> current{0};   // the job stamp, for stop checks without the lock
        std::thread thread;
    };
    struct Live {
        Job job;
        std::atomic<bool> terminated{false};
        std::atomic<uint64_t> current{0};
        std::thread thread;
    };

    void runVisu(Visu* v);
    void runLive(Live* l);
    QImage fetch(const Job& job, bool live, const std::function<bool()>& stop);
    void deliverVisu(Visu* v, uint64_t stamp, QImage pic);
    void deliverLive(Live* l, uint64_t stamp, QImage pic);

    QObject* gui_;
    VisuDraw visuDraw_;
    LiveDraw liveDraw_;
    mutable std::mutex sourceLock_;
    TCamSource source_;
    mutable std::mutex VisuLock;
    mutable std::mutex LiveLock;
    TCamEvent LiveWake, LiveJob;
    std::unique_ptr<Visu> slots_[kSlots];
    int used_ = 0;
    std::unique_ptr<Live> live_;
    std::atomic<uint64_t> stampSeq_{0};
    // The GUI's side of the object: cleared when it goes, so late calls do nothing.
    std::shared_ptr<std::atomic<bool>> alive_;
};

} // namespace qz::client
