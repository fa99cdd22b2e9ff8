/*
 * Fetches single pictures over plain TCP, from the server or straight from a camera, and runs the
 * worker threads that repeat this for the GUI. A start call fills a job under its lock, gives it a
 * fresh stamp and raises an event. The worker copies the job, fetches with a stop check that
 * compares stamps, and queues a draw call that compares them once more. VisuLock guards the page
 * slots, LiveLock the live job and sourceLock_ the fetch settings; none is held during network
 * traffic or drawing. The live_ pointer itself has no lock, so the live calls belong on the GUI
 * thread, where deliverLive reads it.
 */
#include "client/qzthread.h"

#include "client/link.h"
#include "platform/strings.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qz::client {

namespace {

using Clock = std::chrono::steady_clock;
// Upper bound for one poll, and so roughly the delay before a waiting fetch notices stop().
constexpr int kSliceMs = 50;

int MsSince(Clock::time_point t)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// Closes the socket on every return path of Exchange. Do not copy it: both copies would close the
// same descriptor.
struct Fd {
    int fd = -1;
    ~Fd() { if (fd >= 0) ::close(fd); }
};

// Waits for the socket in short slices; false on time-out, error or stop.
bool WaitFor(int fd, short events, int timeoutMs, const std::function<bool()>& stop)
{
    const auto start = Clock::now();
    for (;;) {
        if (stop && stop())
            return false;
        // Recomputed each round, so interrupted polls do not extend the limit. With 120 ms the
        // slices are about 50, 50 and 20.
        const int left = timeoutMs - MsSince(start);
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, std::min(left, kSliceMs));
        // An error or hang-up also counts as ready, because the send, recv or SO_ERROR query that
        // follows reports what happened.
        if (r > 0)
            return (p.revents & (events | POLLHUP)) != 0 || (p.revents & POLLERR) != 0;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

// Connects to host:port (every address the resolver gives, in turn).
int ConnectTo(const std::string& host, int port, int timeoutMs, const std::function<bool()>& stop)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &res) != 0 || !res)
        return -1;
    int result = -1;
    // Stops at the first address that connects. The time-out applies to each address separately,
    // not to the whole list.
    for (addrinfo* a = res; a && result < 0; a = a->ai_next) {
        if (stop && stop())
            break;
        int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        int r = ::connect(s, a->ai_addr, a->ai_addrlen);
        // The socket is non-blocking, so connect normally returns EINPROGRESS. Becoming writable
        // only means the attempt has ended; SO_ERROR tells whether it succeeded.
        if (r != 0 && errno == EINPROGRESS && WaitFor(s, POLLOUT, timeoutMs, stop)) {
            int err = 0;
            socklen_t len = sizeof err;
            if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
                r = 0;
        }
        if (r == 0)
            result = s;
        else
            ::close(s);
    }
    ::freeaddrinfo(res);
    return result;
}

// One request, the reply read until the peer closes. Empty on any failure
// or when a limit is hit (a cut picture is no picture).
std::string Exchange(const TCamSource& src, const std::string& host, int port, const std::string& request,
                     const std::function<bool()>& stop)
{
    // Taken before connecting, so the time spent connecting and sending is already deducted from
    // TotalMs when receiving starts.
    const auto start = Clock::now();
    Fd s;
    s.fd = ConnectTo(host, port, src.TimeoutMs, stop);
    if (s.fd < 0 || (stop && stop()))
        return {};
    size_t sent = 0;
    while (sent < request.size()) {
        if (!WaitFor(s.fd, POLLOUT, src.TimeoutMs, stop))
            return {};
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process. A partial send advances the offset and the loop sends the rest.
        const ssize_t n = ::send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return {};
        if (n > 0)
            sent += static_cast<size_t>(n);
    }
    if (stop && stop())
        return {};
    std::string reply;
    char buf[10000];
    for (;;) {
        // The shorter of the silence limit and what remains of the total. With 10000 and 30000,
        // after 25 s only 5000 ms are left, so a peer that trickles data cannot hold the thread on
        // and on.
        const int left = std::min(src.TimeoutMs, src.TotalMs - MsSince(start));
        if (left <= 0 || !WaitFor(s.fd, POLLIN, left, stop))
            return {};
        const ssize_t n = ::recv(s.fd, buf, sizeof buf, 0);
        if (n == 0)
            return reply;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            // A reset after data still hands over what came.
            return reply;
        }
        reply.append(buf, static_cast<size_t>(n));
        // A reply of exactly MaxBytes still passes; one byte more drops it all.
        if (reply.size() > src.MaxBytes)
            return {};
    }
}

QImage DecodeFrom(const std::string& raw, bool headerFirst)
{
    if (raw.empty())
        return QImage();
    size_t start = 0;
    // Skips to just after the first blank line, and decodes from the start if there is none. Bare
    // picture data must come with headerFirst false, since its bytes may contain the same sequence
    // by chance and would be cut there.
    if (headerFirst) {
        if (size_t p = raw.find("\r\n\r\n"); p != std::string::npos)
            start = p + 4;
        else if (size_t q = raw.find("\n\n"); q != std::string::npos)
            start = q + 2;
    }
    return TServerLink::DecodePicture(
        QByteArray(raw.data() + start, static_cast<qsizetype>(raw.size() - start)));
}

} // namespace

// The flag stays raised until reset(), so a set() that comes before the wait is not lost, and one
// call releases all waiters.
void TCamEvent::set()
{
    {
        std::lock_guard<std::mutex> g(m_);
        set_ = true;
    }
    cv_.notify_all();
}

void TCamEvent::reset()
{
    std::lock_guard<std::mutex> g(m_);
    set_ = false;
}

// Does not clear the flag; the caller resets it. The predicate absorbs spurious wake-ups, and a
// negative time only tests the flag.
bool TCamEvent::wait(int ms)
{
    std::unique_lock<std::mutex> g(m_);
    return cv_.wait_for(g, std::chrono::milliseconds(ms < 0 ? 0 : ms), [this] { return set_; });
}

// Splits at the first slash, which stays in the path: "cam:8080/a.jpg" gives "cam", 8080 and
// "/a.jpg". A port that ParseInt yields no value for becomes 80. The outputs may already be
// written when it returns false, so use them only on true.
bool ParseCameraUrl(const std::string& url, std::string& host, int& port, std::string& path)
{
    const size_t slash = url.find('/');
    if (slash == std::string::npos)
        return false;
    std::string hp = url.substr(0, slash);
    path = url.substr(slash);
    port = 80;
    if (size_t c = hp.find(':'); c != std::string::npos) {
        port = ParseInt(hp.substr(c + 1)).value_or(80);
        hp.resize(c);
    }
    host = hp;
    return !host.empty() && !path.empty() && port > 0 && port < 65536;
}

// HTTP/1.0 suits Exchange, which finds the end of the reply by the peer closing. auth goes in as
// given, so it must already be in the encoded form Basic authentication expects.
std::string CameraRequest(const std::string& host, const std::string& path, const std::string& auth)
{
    std::string r = "GET " + path + " HTTP/1.0\r\nHost: " + host + "\r\n";
    if (!auth.empty())
        r += "AUTHORIZATION: Basic " + auth + "\r\n";
    return r + "\r\n";
}

QImage GetServerPicture(const TCamSource& src, const std::string& name, const std::string& query,
                        const std::function<bool()>& stop)
{
    if (query.empty() || !src.Keys || src.ServerAddr.empty())
        return QImage();
    // Copies of TCamSource share the Keys pointer, so the key object must outlive every fetch that
    // uses it.
    const std::string request = "get /" + name + "?" + src.Keys->makeCode(query, true) + "\r\n\r\n";
    return DecodeFrom(Exchange(src, src.ServerAddr, src.ServerPort, request, stop), true);
}

QImage GetCameraPicture(const TCamSource& src, const std::string& url, const std::string& auth,
                        const std::function<bool()>& stop)
{
    std::string host, path;
    int port = 80;
    if (!ParseCameraUrl(url, host, port, path))
        return QImage();
    const std::string raw = Exchange(src, host, port, CameraRequest(host, path, auth), stop);
    // A camera may answer with a bare picture, so the header is skipped only if the reply starts
    // with "http" in any case. Setting bit 0x20 lowers ASCII letters: 'H' 0x48 becomes 'h' 0x68.
    const bool http = raw.size() >= 4 && (raw[0] | 0x20) == 'h' && (raw[1] | 0x20) == 't'
        && (raw[2] | 0x20) == 't' && (raw[3] | 0x20) == 'p';
    return DecodeFrom(raw, http);
}

// --- Threads ---------------------------------------------------------------

TCamThreads::TCamThreads(QObject* gui, VisuDraw visuDraw, LiveDraw liveDraw)
    : gui_(gui), visuDraw_(std::move(visuDraw)), liveDraw_(std::move(liveDraw)),
      alive_(std::make_shared<std::atomic<bool>>(true))
{
}

// Clearing alive_ first turns draw calls still in the GUI queue into no-ops. CamStopVisu only
// signals the page threads, so they wind down while CamStopLive joins the live one, and are joined
// here before the slots are freed.
TCamThreads::~TCamThreads()
{
    alive_->store(false);
    CamStopVisu();
    CamStopLive();
    for (auto& s : slots_)
        if (s && s->thread.joinable())
            s->thread.join();
}

void TCamThreads::setSource(const TCamSource& src)
{
    std::lock_guard<std::mutex> g(sourceLock_);
    source_ = src;
}

TCamSource TCamThreads::source() const
{
    std::lock_guard<std::mutex> g(sourceLock_);
    return source_;
}

QImage TCamThreads::fetch(const Job& job, bool live, const std::function<bool()>& stop)
{
    // Works on a copy, so setSource during a fetch takes effect from the next one. A job without a
    // url asks the server by camera number, for example "id=7".
    const TCamSource src = source();
    if (job.url.empty())
        return GetServerPicture(src, live ? "guicam" : "guicamv", "id=" + IntToStr(job.camId), stop);
    return GetCameraPicture(src, job.url, job.auth, stop);
}

// Only rewinds the counter, so the next CamStartVisu reuses the first slot. Jobs already in the
// slots stay active until overwritten or paused.
void TCamThreads::CamClearVisuSlots()
{
    std::lock_guard<std::mutex> g(VisuLock);
    used_ = 0;
}

void TCamThreads::CamCreateLive()
{
    if (live_)
        return;
    live_ = std::make_unique<Live>();
    // The thread keeps a raw pointer, which stays valid because CamStopLive joins before it frees
    // the object.
    Live* l = live_.get();
    l->thread = std::thread([this, l] { runLive(l); });
}

void TCamThreads::CamStartLive(const QRect& r, const std::string& url, const std::string& auth, int camId,
                               int intervalMs)
{
    if (!live_)
        CamCreateLive();
    {
        std::lock_guard<std::mutex> g(LiveLock);
        Job& j = live_->job;
        j.active = 1;
        j.rect = r;
        j.url = url;
        j.auth = auth;
        j.camId = camId;
        j.interval = intervalMs > 0 ? intervalMs : 1000;
        // A new stamp even for identical values: it makes a fetch for the previous job give up and
        // marks its queued pictures as stale.
        j.stamp = ++stampSeq_;
        live_->current = j.stamp;
    }
    // The worker may be in either wait: LiveWake ends the pause between two pictures, LiveJob the
    // idle wait without a job.
    LiveWake.set();
    LiveJob.set();
}

// Keeps the thread for the next CamStartLive. The new stamp cancels a fetch in progress and any
// picture still queued for drawing.
void TCamThreads::CamPauseLive()
{
    if (!live_)
        return;
    std::lock_guard<std::mutex> g(LiveLock);
    live_->job.active = 0;
    live_->job.stamp = ++stampSeq_;
    live_->current = live_->job.stamp;
    LiveJob.reset();
}

// Brings the next live picture forward. Raised during a fetch, the flag stays up and the wait
// after that fetch returns at once.
void TCamThreads::CamWakeLive() { LiveWake.set(); }

void TCamThreads::CamStopLive()
{
    if (!live_)
        return;
    {
        std::lock_guard<std::mutex> g(LiveLock);
        live_->job.active = 0;
        live_->terminated = true;
    }
    // From here on LiveLock must be free: runLive takes it on its way out, and holding it across
    // the join would deadlock.
    LiveWake.set();
    LiveJob.set();
    if (live_->thread.joinable())
        live_->thread.join();
    live_.reset();
}

bool TCamThreads::CamStartVisu(const QRect& r, const std::string& url, const std::string& auth, int camId,
                               int element)
{
    std::lock_guard<std::mutex> g(VisuLock);
    if (used_ >= kSlots)
        return false;
    // Slots are filled in order and their threads reused from page to page, so a thread is created
    // only the first time a slot is reached. It blocks on VisuLock until the job below is
    // complete.
    auto& slot = slots_[used_++];
    if (!slot) {
        slot = std::make_unique<Visu>();
        Visu* v = slot.get();
        v->thread = std::thread([this, v] { runVisu(v); });
    }
    Job& j = slot->job;
    j.active = 1;
    j.rect = r;
    j.url = url;
    j.auth = auth;
    j.camId = camId;
    j.element = element;
    j.stamp = ++stampSeq_;
    slot->current = j.stamp;
    // Raised under the same lock under which runVisu resets it, so the worker either sees this job
    // or is woken for it.
    slot->event.set();
    return true;
}

// Frees all slots for the next page but keeps their threads asleep. The new stamps cancel running
// fetches and outdate queued pictures.
void TCamThreads::CamPauseVisu()
{
    std::lock_guard<std::mutex> g(VisuLock);
    used_ = 0;
    for (auto& s : slots_) {
        if (!s)
            continue;
        s->job.active = 0;
        s->job.stamp = ++stampSeq_;
        s->current = s->job.stamp;
        s->event.reset();
    }
}

// Signals without joining, which the destructor does. terminated is never cleared, so this is
// meant as the end of the page threads.
void TCamThreads::CamStopVisu()
{
    {
        std::lock_guard<std::mutex> g(VisuLock);
        for (auto& s : slots_) {
            if (!s)
                continue;
            s->job.active = 0;
            s->terminated = true;
            s->event.set();
        }
    }
    for (auto& s : slots_)
        if (s)
            s->event.set();
}

int TCamThreads::threadCount() const
{
    std::lock_guard<std::mutex> g(VisuLock);
    int n = 0;
    for (const auto& s : slots_)
        n += s && !s->terminated;
    return n;
}

int TCamThreads::slotsUsed() const
{
    std::lock_guard<std::mutex> g(VisuLock);
    return used_;
}

// Also true while paused, as live_ exists from CamCreateLive until CamStopLive.
bool TCamThreads::liveRunning() const { return live_ != nullptr; }

void TCamThreads::runVisu(Visu* v)
{
    while (!v->terminated) {
        try {
            Job job;
            {
                std::lock_guard<std::mutex> g(VisuLock);
                if (v->job.active > 0)
                    job = v->job;
                // Reset together with reading the job: a job stored later raises the event again,
                // so the wait below cannot sleep through it.
                v->event.reset();
            }
            if (job.active > 0) {
                const uint64_t stamp = job.stamp;
                // A fetch for a job that was replaced or paused is given up at once.
                auto stop = [v, stamp] { return v->terminated.load() || v->current.load() != stamp; };
                QImage pic = fetch(job, false, stop);
                if (!pic.isNull() && !stop())
                    deliverVisu(v, stamp, std::move(pic));
            }
            if (v->terminated)
                break;
            // A time-out leaves the job active, so its picture is fetched again about once a
            // minute until it is replaced or paused.
            v->event.wait(60000);
        } catch (const std::exception&) {
            // One bad fetch never ends the thread.
        }
    }
}

void TCamThreads::deliverVisu(Visu* v, uint64_t stamp, QImage pic)
{
    // The shared flag is captured by value because the call may run after this object is gone; it
    // must be tested before any member is touched. Queuing also means the worker never waits for
    // the GUI, which may itself be waiting in a join.
    auto alive = alive_;
    QMetaObject::invokeMethod(
        gui_,
        [this, alive, v, stamp, pic = std::move(pic)] {
            if (!alive->load())
                return;
            int element = 0;
            QRect r;
            {
                std::lock_guard<std::mutex> g(VisuLock);
                if (v->terminated || v->job.active <= 0 || v->job.stamp != stamp)
                    return;   // stale: the page changed while it was fetched
                element = v->job.element;
                r = v->job.rect;
            }
            // Called after VisuLock is released, so the callback may start or pause page cameras
            // without locking the mutex twice.
            if (visuDraw_)
                visuDraw_(element, r, pic);
        },
        Qt::QueuedConnection);
}

void TCamThreads::runLive(Live* l)
{
    while (!l->terminated) {
        try {
            Job job;
            {
                std::lock_guard<std::mutex> g(LiveLock);
                if (l->job.active > 0)
                    job = l->job;
                LiveWake.reset();
                LiveJob.reset();
            }
            if (job.active <= 0) {
                LiveJob.wait(10000);
                continue;
            }
            const uint64_t stamp = job.stamp;
            auto stop = [l, stamp] { return l->terminated.load() || l->current.load() != stamp; };
            // Repeats one job until its stamp changes or it is paused; the outer loop then picks
            // up the new state.
            while (!l->terminated) {
                const auto t0 = Clock::now();
                QImage pic = fetch(job, true, stop);
                if (!pic.isNull() && !stop())
                    deliverLive(l, stamp, std::move(pic));
                // The interval runs from start to start: at 1000 ms a fetch of 300 ms leaves 700
                // to wait, and one of 1200 ms is followed by the next at once.
                const int wait = job.interval - MsSince(t0);
                if (wait > 0)
                    LiveWake.wait(wait);
                std::lock_guard<std::mutex> g(LiveLock);
                LiveWake.reset();
                if (l->job.active == 0 || l->job.stamp != stamp)
                    break;
            }
        } catch (const std::exception&) {
        }
    }
}

void TCamThreads::deliverLive(Live* l, uint64_t stamp, QImage pic)
{
    auto alive = alive_;
    QMetaObject::invokeMethod(
        gui_,
        [this, alive, l, stamp, pic = std::move(pic)] {
            // live_ may have been stopped or recreated since the call was queued, so l is compared
            // before it is dereferenced. Should a new object get the same address, the stamp check
            // still rejects the old picture.
            if (!alive->load() || !live_ || live_.get() != l)
                return;
            QRect r;
            {
                std::lock_guard<std::mutex> g(LiveLock);
                if (l->terminated || l->job.active <= 0 || l->job.stamp != stamp)
                    return;
                r = l->job.rect;
            }
            if (liveDraw_)
                liveDraw_(r, pic);
        },
        Qt::QueuedConnection);
}

} // namespace qz::client
