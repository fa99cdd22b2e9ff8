/*
 * Carries the client's requests to the server and the portal while the window stays responsive.
 * Each request becomes a Job; on the GUI thread a detached worker runs it while exchange waits in
 * a local event loop, on another thread it runs in place. Asynchronous picture fetches post their
 * result back through the Mailbox, whose context is cleared when the link goes. FailCount is
 * shared by all kinds of request: a success resets it, and above 3 no further request is sent.
 * Workers and link share jobs and mailbox by shared_ptr, so either side may end first.
 */
#include "client/link.h"

#include "platform/files.h"
#include "platform/gzip.h"
#include "platform/net/httpreply.h"
#include "platform/strings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace qz::client {

// The results of picture fetches reach the GUI thread through this box;
// the link empties it when it goes, and waits for the workers that are
// still counted in it.
struct TServerLink::Mailbox {
    // Guards context and workers. A worker may use the link only while it holds this mutex and has
    // found context set.
    std::mutex m;
    QObject* context = nullptr;
    int workers = 0;
    std::condition_variable idle;
};

namespace {

// Held by a worker thread for its whole run, so that the link can wait
// until no worker runs on into the program's exit.
class TWorkerMark {
public:
    explicit TWorkerMark(std::shared_ptr<TServerLink::Mailbox> box) : box_(std::move(box))
    {
        std::lock_guard<std::mutex> g(box_->m);
        ++box_->workers;
    }
    // Takes the mailbox mutex, so the last share of a mark must not be released by a thread that
    // already holds it.
    ~TWorkerMark()
    {
        std::lock_guard<std::mutex> g(box_->m);
        if (--box_->workers == 0)
            box_->idle.notify_all();
    }
    TWorkerMark(const TWorkerMark&) = delete;
    TWorkerMark& operator=(const TWorkerMark&) = delete;

private:
    std::shared_ptr<TServerLink::Mailbox> box_;
};

} // namespace

// One exchange's own state: the worker thread that runs it owns a share, so
// a window that stops waiting never leaves it writing into freed memory.
struct TServerLink::Job {
    std::string host;
    uint16_t port = 0;
    std::string request;
    // The longest silence allowed, also used as the limit for connecting and for sending. The two
    // limits that follow are off when they are 0.
    int waitMs = kDefaultTimeoutMs;
    int totalMs = 0;
    size_t maxBytes = 0;
    size_t maxHeader = 0;
    bool headerRequired = true;

    // Set by the GUI thread and polled by the worker between its steps; atomic because no lock is
    // taken for it.
    std::atomic<bool> stop{false};
    TReplyFault fault = TReplyFault::None;
    std::string reply;
    uint64_t sent = 0;

    // Guards loop, finished and fault. reply and sent are written without it, so the waiting side
    // reads them only after it has seen finished.
    std::mutex m;
    QEventLoop* loop = nullptr;   // the GUI thread's wait, while it lasts
    bool finished = false;

    // A counted request raises the link's counter once it is sent, while
    // the link lives.
    std::shared_ptr<Mailbox> box;
    // Points into the link, which may be gone before the worker is; valid only under the box's
    // mutex while context is set.
    TLoginKeys* keys = nullptr;
    int counter = 0;

    void run()
    {
        // Stays Cut when transfer throws, for instance for lack of memory, so a partial reply is
        // never handed on as a good one.
        TReplyFault f = TReplyFault::Cut;
        try {
            f = transfer();
        } catch (const std::exception&) {
            reply.clear();
        }
        std::lock_guard<std::mutex> g(m);
        fault = f;
        finished = true;
        // The loop belongs to the GUI thread, so quit is posted instead of called. A posted quit
        // also works when exec has not started yet, whereas a direct call would be lost.
        if (loop)
            QMetaObject::invokeMethod(loop, "quit", Qt::QueuedConnection);
    }

private:
    TReplyFault transfer();
};

namespace {

using Clock = std::chrono::steady_clock;

long long LinkMsSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The slice of a wait after which the worker looks whether the window still
// wants the reply.
constexpr long long kLinkSliceMs = 100;

} // namespace

TReplyFault TServerLink::Job::transfer()
{
    net::SocketGuard s(net::Connect(host, port, waitMs));
    if (s.get() < 0)
        return TReplyFault::NoConnect;
    if (stop)
        return TReplyFault::Aborted;
    const long n = net::Send(s.get(), request, waitMs);
    if (n < 0)
        return TReplyFault::SendFailed;
    sent = static_cast<uint64_t>(n);
    // The lock keeps the destructor from clearing context between the check and the use of keys.
    if (keys) {
        std::lock_guard<std::mutex> g(box->m);
        if (box->context)
            keys->commitCounter(counter);
    }
    const size_t cap = maxBytes > 0 ? maxBytes : std::numeric_limits<size_t>::max();
    // A picture may come without a header: its size alone is capped.
    const size_t headerCap = headerRequired ? maxHeader : cap;
    net::ReplyScanner scan(cap, headerCap);
    const Clock::time_point start = Clock::now();
    // Two clocks run: silence restarts with each piece, the total does not. With waitMs 5000 a
    // server sending one byte every 4 seconds is never Silent, but ends as TooSlow once totalMs is
    // reached.
    Clock::time_point lastPiece = start;
    std::string buf(10000, '\0');
    for (;;) {
        if (stop)
            return TReplyFault::Aborted;
        const long long total = LinkMsSince(start), idle = LinkMsSince(lastPiece);
        if (totalMs > 0 && total >= totalMs)
            return TReplyFault::TooSlow;
        if (idle >= waitMs)
            return TReplyFault::Silent;
        // The wait ends at the nearest limit: with waitMs 30000 and 29950 ms of silence the slice
        // is 50 ms, not 100.
        long long slice = std::min<long long>(kLinkSliceMs, waitMs - idle);
        if (totalMs > 0)
            slice = std::min<long long>(slice, totalMs - total);
        pollfd p{s.get(), POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::max<long long>(slice, 1)));
        if (r < 0 && errno != EINTR)
            return TReplyFault::Cut;
        // Nothing arrived or a signal interrupted the wait; the top of the loop looks at stop and
        // both limits again.
        if (r <= 0)
            continue;
        const ssize_t got = ::recv(s.get(), buf.data(), buf.size(), 0);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return TReplyFault::Cut;   // reset by the peer
        }
        // The peer has closed its side. Whether the reply is complete is decided after the loop.
        if (got == 0)
            break;
        reply.append(buf.data(), static_cast<size_t>(got));
        lastPiece = Clock::now();
        if (!scan.Feed(reply)) {
            // While the header has not ended, all bytes so far count as header. That tells an
            // endless header from a body that is too large.
            const size_t headerSize = scan.HeaderDone() ? scan.BodyStart() : reply.size();
            return headerSize > headerCap ? TReplyFault::HeaderTooLarge : TReplyFault::TooLarge;
        }
    }
    if (!scan.Whole(reply.size()))
        return TReplyFault::Cut;
    if (headerRequired && !scan.HeaderDone())
        return TReplyFault::NoHeader;
    return TReplyFault::None;
}

// context_ lives in the thread that creates the link, so results posted to it are delivered there.
TServerLink::TServerLink() : mailbox_(std::make_shared<Mailbox>()), context_(std::make_unique<QObject>())
{
    mailbox_->context = context_.get();
}

// The order matters: stop the jobs, then clear context under the lock so that no worker posts or
// touches the keys any more, then wait. wait_for releases the mutex meanwhile, which the workers
// need to sign off. Results already posted but not delivered are dropped together with context_.
TServerLink::~TServerLink()
{
    abortAll();
    std::unique_lock<std::mutex> g(mailbox_->m);
    mailbox_->context = nullptr;
    // Stopped workers end within a slice; one still connecting to a host
    // that does not answer is left to its own timeout.
    mailbox_->idle.wait_for(g, std::chrono::seconds(2), [this] { return mailbox_->workers == 0; });
}

std::shared_ptr<TServerLink::Job> TServerLink::makeJob(const std::string& host, uint16_t port,
                                                        const std::string& request, bool headerRequired) const
{
    // The settings are copied, so changing the link's limits later does not affect a job that is
    // already running.
    auto job = std::make_shared<Job>();
    job->host = host;
    job->port = port;
    job->request = request;
    job->waitMs = TimeoutMs;
    job->totalMs = MaxReplyMs;
    if (Closing) {
        job->waitMs = std::min(TimeoutMs, ClosingReplyMs);
        // MaxReplyMs 0 means no limit, so a plain minimum would pick 0 and let a closing request
        // run without an end.
        job->totalMs = MaxReplyMs > 0 ? std::min(MaxReplyMs, ClosingReplyMs) : ClosingReplyMs;
    }
    job->maxBytes = MaxReplyBytes;
    job->maxHeader = MaxHeaderBytes;
    job->headerRequired = headerRequired;
    return job;
}

// Only for a job whose worker has finished, since sent and reply are read without a lock.
void TServerLink::account(const Job& job)
{
    BytesSent += job.sent;
    BytesReceived += job.reply.size();
}

// Returns the fault and moves what was received into reply, which may be a partial text when there
// is a fault. When the wait was left early, reply is untouched.
TReplyFault TServerLink::exchange(const std::string& host, uint16_t port, const std::string& request,
                                  std::string& reply, bool headerRequired, int counter)
{
    std::shared_ptr<Job> job = makeJob(host, port, request, headerRequired);
    if (counter > 0) {
        job->box = mailbox_;
        job->keys = &Keys;
        job->counter = counter;
    }
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application, or on another thread, there is no window to keep alive, so the job
    // simply blocks the caller.
    if (!app || QThread::currentThread() != app->thread()) {
        job->run();
    } else {
        // The window keeps painting and can be closed while the worker
        // waits; clicks and keys wait until the reply is in.
        QEventLoop loop;
        bool done = false;
        {
            std::lock_guard<std::mutex> g(job->m);
            // Set before the thread starts, so a worker that finishes at any moment finds the loop
            // to wake.
            job->loop = &loop;
        }
        waiting_.push_back(job);
        auto mark = std::make_shared<TWorkerMark>(mailbox_);
        std::thread([job, mark] { job->run(); }).detach();
        {
            std::lock_guard<std::mutex> g(job->m);
            done = job->finished;
        }
        // A worker that was quick enough makes the wait unnecessary; one that finishes after the
        // check has posted its quit, which exec then processes.
        if (!done && !job->stop)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        {
            // Detaches the loop before it goes out of scope. Without this a worker finishing late
            // would post to a destroyed object.
            std::lock_guard<std::mutex> g(job->m);
            job->loop = nullptr;
            done = job->finished;
        }
        // Searched for instead of popped, because events handled during the wait may have started
        // another exchange.
        waiting_.erase(std::find(waiting_.begin(), waiting_.end(), job));
        if (!done) {
            // Left early (closing): the worker ends at its next slice.
            job->stop = true;
            // Returns before account and the move, since the worker may still be writing to the
            // job.
            return TReplyFault::Aborted;
        }
    }
    account(*job);
    reply = std::move(job->reply);
    return job->fault;
}

// Closing comes first, so that requests made from now on get the short limits and asynchronous
// fetches are refused. Ending a waiting loop makes its exchange return Aborted without waiting for
// the worker.
void TServerLink::abortAll()
{
    Closing = true;
    for (const std::shared_ptr<Job>& job : fetches_)
        job->stop = true;
    for (const std::shared_ptr<Job>& job : waiting_) {
        job->stop = true;
        std::lock_guard<std::mutex> g(job->m);
        if (job->loop)
            job->loop->quit();
    }
}

std::string TServerLink::faultText(TReplyFault f) const
{
    // Rounds up to whole seconds: 1500 ms is shown as 2, and a negative limit as 0.
    const auto secs = [](int ms) { return std::to_string((std::max(ms, 0) + 999) / 1000); };
    switch (f) {
    case TReplyFault::NoConnect: return "Keine Verbindung zum Server.";
    case TReplyFault::SendFailed: return "Die Anfrage konnte nicht an den Server gesendet werden.";
    case TReplyFault::Silent: return "Der Server hat " + secs(TimeoutMs) + " s lang nichts gesendet.";
    case TReplyFault::TooSlow:
        return "Die Antwort des Servers kam nicht innerhalb von " + secs(MaxReplyMs)
            + " Sekunden vollst\xE4ndig an und wurde verworfen.";
    case TReplyFault::HeaderTooLarge:
        return "Der Kopf der Antwort des Servers endet nicht innerhalb von " + std::to_string(MaxHeaderBytes)
            + " Bytes; die Antwort wurde verworfen.";
    case TReplyFault::TooLarge:
        // The literal is split after \xDF because a hex escape takes in all hex digits that
        // follow; the "e" of "er" would become part of it.
        return "Die Antwort des Servers ist gr\xF6\xDF" "er als erwartet (mehr als " + std::to_string(MaxReplyBytes)
            + " Bytes) und wurde verworfen.";
    case TReplyFault::Cut:
        return "Die Antwort des Servers ist unvollst\xE4ndig (Verbindung vorzeitig beendet) und wurde verworfen.";
    case TReplyFault::NoHeader: return "Der Server hat die Verbindung ohne vollst\xE4ndige Antwort beendet.";
    case TReplyFault::None:
    case TReplyFault::Aborted: break;
    }
    return {};
}

// Reports the fatal event once, on exactly the fourth failure in a row. Before that, only replies
// that arrived but were thrown away are reported; a missing connection, a failed send or silence
// just counts.
void TServerLink::fail(const char* text, TReplyFault cause)
{
    ++FailCount;
    const std::string why = faultText(cause);
    if (FailCount == 4) {
        if (Events)
            Events->LinkFatal(why.empty() ? std::string(text) : std::string(text) + "\n" + why);
        return;
    }
    const bool refused = cause == TReplyFault::TooSlow || cause == TReplyFault::HeaderTooLarge
        || cause == TReplyFault::TooLarge || cause == TReplyFault::Cut;
    if (refused && FailCount < 4 && Events)
        Events->LinkRefused(why);
}

// ok only says that the end of the header was found. An empty body, or a gzip body that cannot be
// inflated within kMaxInflated, comes back as an empty string with ok true.
std::string TServerLink::ReplyBody(const std::string& raw, bool* ok)
{
    *ok = false;
    size_t hdrEnd = raw.find("\r\n\r\n");
    if (raw.empty() || hdrEnd == std::string::npos)
        return {};
    *ok = true;
    std::string_view body(raw);
    body.remove_prefix(hdrEnd + 4);
    std::string_view header(raw.data(), hdrEnd);
    if (header.find("gzip") == std::string_view::npos)
        return std::string(body);
    auto inflated = Gunzip(body, kMaxInflated);
    return inflated ? std::move(*inflated) : std::string();
}

std::string TServerLink::getHTTP(const std::string& query, bool sign)
{
    std::string result;
    if (FailCount > 3) {
        LastFault = TReplyFault::NoConnect;
        return result;
    }
    try {
        int counter = 0;
        const std::string q = sign ? Keys.makeCodeAhead(query, &counter) : query;
        const std::string request = "GET /qzgui?" + q + "\r\ngzip\r\n\r\n";
        std::string raw;
        // An unsigned request passes 0, which tells exchange to leave the counter alone.
        LastFault = exchange(ServerAddr, ServerPort, request, raw, true, sign ? counter : 0);
        // Stands before the checks, so the counter is also committed when the request failed or
        // was aborted.
        if (sign)
            Keys.commitCounter(counter);
        if (LastFault == TReplyFault::Aborted)
            return {};
        bool ok = false;
        if (LastFault == TReplyFault::None)
            result = ReplyBody(raw, &ok);
        if (!ok) {
            fail("Larivo-Connection-Error", LastFault);
            return {};
        }
        auto err = TextBetween(result, "<QZ><ERROR>", "</ERROR></QZ>");
        if (err && !err->empty()) {
            // An error reported by the server locks the link at once instead of after four
            // failures. The reply is still returned to the caller.
            FailCount = 4;
            if (Events)
                Events->LinkFatal(*err);
            return result;
        }
        FailCount = 0;
    } catch (const std::exception&) {
        // An exchange that throws hands back what it has and counts nothing.
    }
    return result;
}

// Fetches a text from another host over PortalPort, unsigned, but sharing FailCount with the
// server requests. An empty path sends nothing and counts as a failure.
std::string TServerLink::getHTTPExt(const std::string& host, const std::string& path)
{
    if (FailCount > 3)
        return {};
    std::string raw;
    TReplyFault fault = TReplyFault::NoConnect;
    if (!path.empty()) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHOST: " + host + "\r\n\r\n";
        fault = exchange(host, PortalPort, request, raw, false);
        if (fault == TReplyFault::Aborted)
            return {};
        // A partial reply is emptied, so the check below treats it like no reply at all.
        if (fault != TReplyFault::None)
            raw.clear();
        else if (raw.empty())
            fault = TReplyFault::NoHeader;
    }
    if (raw.empty()) {
        fail("Portal-Connection-Error", fault);
        return {};
    }
    FailCount = 0;
    // A reply without a header end gives an empty string, yet it has already counted as a success.
    size_t p = raw.find("\r\n\r\n");
    return p == std::string::npos ? std::string() : raw.substr(p + 4);
}

// The formats are tried one after another by content, not by file name; a null image means that
// none of them fitted.
QImage TServerLink::DecodePicture(const QByteArray& data)
{
    QImage img;
    for (const char* fmt : {"JPEG", "GIF", "PNG"}) {
        if (img.loadFromData(data, fmt))
            return img;
    }
    return QImage();
}

namespace {

// The picture bytes of a reply: after its header, when it has one.
QByteArray PictureData(const std::string& raw)
{
    // Stays 0 when no blank line is found, so a reply without a header is taken whole.
    size_t start = 0;
    if (size_t p = raw.find("\r\n\r\n"); p != std::string::npos)
        start = p + 4;
    else if (size_t q = raw.find("\n\n"); q != std::string::npos)
        start = q + 2;
    return QByteArray(raw.data() + start, static_cast<qsizetype>(raw.size() - start));
}

} // namespace

void TServerLink::cachePicture(const QByteArray& data, const std::string& cacheName, TCacheKind kind) const
{
    if (!CacheOn || CacheFolder.empty() || kind == TCacheKind::None || !IsSafeSegment(cacheName))
        return;
    // The folder suffix is appended without a separator, so CacheFolder has to end with one: "c/"
    // gives "c/ico" or "c/BG".
    const std::string folder = CacheFolder + (kind == TCacheKind::Icon ? "ico" : "BG");
    WriteFileAtomic(JoinPath(folder, cacheName), std::string_view(data.constData(), data.size()));
}

QImage TServerLink::getHTTPPic(const std::string& name, const std::string& query, bool sign,
                               const std::string& cacheName, TCacheKind kind)
{
    // Cleared before any return, so a failed call never leaves the previous picture's bytes
    // behind.
    LastGif.clear();
    if (FailCount > 3)
        return QImage();
    std::string raw;
    try {
        const std::string q = sign ? Keys.makeCode(query, true) : query + "&hnd=" + Keys.HND;
        const std::string request = "get /" + name + "?" + q + "\r\n\r\n";
        const TReplyFault fault = exchange(ServerAddr, ServerPort, request, raw, false);
        if (fault == TReplyFault::Aborted)
            return QImage();
        // Only an unreachable server counts as a failure. Once the request is out, a broken
        // picture stream still resets FailCount below.
        if (fault == TReplyFault::NoConnect || fault == TReplyFault::SendFailed) {
            fail("Larivo-Connection-Error", fault);
            return QImage();
        }
        FailCount = 0;
        // An incomplete picture stream (time-out, cap, cut) is not drawn.
        if (fault != TReplyFault::None || raw.empty())
            return QImage();
    } catch (const std::exception&) {
        return QImage();
    }
    const QByteArray data = PictureData(raw);
    QImage img = DecodePicture(data);
    // The raw bytes are kept for a GIF because a QImage holds a single frame. "GIF8" begins both
    // GIF87a and GIF89a.
    LastGif = !img.isNull() && data.startsWith("GIF8") ? data : QByteArray();
    if (!img.isNull())
        cachePicture(data, cacheName, kind);
    return img;
}

// done is called directly when the link is locked or closing, otherwise later in the thread of
// context_. It is not called at all if the link goes first.
void TServerLink::getHTTPPicAsync(const std::string& name, const std::string& query, const std::string& cacheName,
                                  TCacheKind kind, std::function<void(const QImage&, const QByteArray&)> done)
{
    if (FailCount > 3 || Closing) {
        done(QImage(), QByteArray());
        return;
    }
    // Built here and not in the worker, because Keys belongs to the link.
    const std::string request = "get /" + name + "?" + query + "&hnd=" + Keys.HND + "\r\n\r\n";
    std::shared_ptr<Job> job = makeJob(ServerAddr, ServerPort, request, false);
    std::shared_ptr<Mailbox> box = mailbox_;
    fetches_.push_back(job);
    // Counted before the thread starts: a link that goes at once still
    // waits for it.
    auto mark = std::make_shared<TWorkerMark>(box);
    std::thread([this, job, box, mark, cacheName, kind, done = std::move(done)]() mutable {
        job->run();
        // Decoded here: a page of icons costs the GUI thread nothing.
        QByteArray data;
        QImage img;
        if (job->fault == TReplyFault::None && !job->reply.empty()) {
            data = PictureData(job->reply);
            img = DecodePicture(data);
        }
        // Held while posting, so the destructor cannot clear context between the check and the
        // call. It is released before the captured mark signs off, which takes the same mutex.
        std::lock_guard<std::mutex> g(box->m);
        if (!box->context)
            return;
        QMetaObject::invokeMethod(
            box->context,
            [this, job, img, data, cacheName, kind, done = std::move(done)] {
                fetches_.erase(std::find(fetches_.begin(), fetches_.end(), job));
                account(*job);
                const TReplyFault fault = job->fault;
                // With many fetches under way, only the first failures count: if ten icons find no
                // server and FailCount starts at 0, four are counted and the other six just
                // deliver an empty picture.
                if (FailCount > 3 || fault == TReplyFault::Aborted) {
                    done(QImage(), QByteArray());
                    return;
                }
                if (fault == TReplyFault::NoConnect || fault == TReplyFault::SendFailed) {
                    fail("Larivo-Connection-Error", fault);
                    done(QImage(), QByteArray());
                    return;
                }
                FailCount = 0;
                if (!img.isNull())
                    cachePicture(data, cacheName, kind);
                done(img, !img.isNull() && data.startsWith("GIF8") ? data : QByteArray());
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace qz::client
