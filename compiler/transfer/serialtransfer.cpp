/*
 * Sends the package over a serial line and fetches the answer, as a state machine that moves on
 * with each call of Poll(). A run goes from waiting for the greeting through the handshake answer
 * and a delay to the ZModem upload, then pauses with the port closed and receives the answer by
 * XModem. The protocol objects are handed the bytes read and asked for bytes to send, which gather
 * in pending_ until Flush() gets them onto the line. Stop() leads back to Idle from any state. The
 * times passed in must come from one clock, as deadlines and stalls are worked out from their
 * differences.
 */
#include "compiler/transfer/serialtransfer.h"

#include "compiler/transfer/unpack.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <sys/stat.h>

namespace qz::transfer {

bool IsComPortText(const std::string& text)
{
    if (StartsWith(text, "/dev/"))
        return true;
    // Nine digits at most, so that std::stol in ComPortDevice cannot overflow. "0" passes here and
    // is turned down there.
    if (text.empty() || (text.size() > 1 && text[0] == '0') || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string ComPortDevice(const std::string& text, const std::vector<std::string>& ports)
{
    // Stricter than IsComPortText, which accepts any text that begins with /dev/.
    if (StartsWith(text, "/dev/"))
        return IsSerialDevicePath(text) ? text : std::string();
    if (!IsComPortText(text))
        return {};
    long n = std::stol(text);
    if (n < 1 || static_cast<size_t>(n) > ports.size())
        return {};
    // The number is a position counted from 1: "2" picks ports[1], and with two ports "3" gives an
    // empty text, meaning no device.
    return ports[static_cast<size_t>(n - 1)];
}

SerialTransfer::SerialTransfer(SerialConfig config, SerialHost& host) : cfg_(std::move(config)), host_(host) {}

SerialTransfer::~SerialTransfer() { Stop(); }

int SerialTransfer::Handshake() const
{
    switch (state_) {
    case State::Waiting: return 0;
    case State::Answered: return 1;
    case State::UploadScheduled: return 2;
    default: return -1;
    }
}

bool SerialTransfer::Start(int64_t nowMs)
{
    Stop();
    received_.clear();
    std::string error;
    if (!port_.Open(cfg_.device, 115200, &error)) {
        host_.Log("err_com_portopen");
        host_.ResetButtons();
        return false;
    }
    host_.Log("msg_com_wait");
    // The deadline is looked at only when a check is due, so the timeout can come late: with a
    // wait of 2500 ms and a check every 1000 ms it is noticed at 3000 ms.
    deadline_ = nowMs + cfg_.waitServerMs;
    nextDeadlineCheck_ = nowMs + cfg_.deadlineCheckMs;
    state_ = State::Waiting;
    return true;
}

void SerialTransfer::Flush(int64_t nowMs)
{
    if (!port_.IsOpen()) {
        pending_.clear();
        return;
    }
    long n = pending_.empty() ? 0 : port_.Write(pending_, 0);
    if (n > 0)
        pending_.erase(0, static_cast<size_t>(n));
    // Moves on when the line took bytes or nothing was waiting, so the distance to lastWrite_
    // measures only how long a backlog has been stuck. A failing write changes nothing here and
    // shows up in Poll() as a stall.
    if (n > 0 || pending_.empty())
        lastWrite_ = nowMs;
}

void SerialTransfer::DropPending()
{
    pending_.clear();
    port_.DiscardOutput();
}

// Can be called in any state, also twice; Start(), Fail() and the destructor rely on that. An
// unfinished transfer is cancelled while the port is still open, so that its last output can reach
// the other side.
void SerialTransfer::Stop()
{
    if (zmodem_ && !zmodem_->Finished())
        zmodem_->Cancel();
    if (xmodem_ && !xmodem_->Finished())
        xmodem_->Cancel();
    if (port_.IsOpen()) {
        for (zmodem::Transfer* t : {static_cast<zmodem::Transfer*>(zmodem_.get()),
                                    static_cast<zmodem::Transfer*>(xmodem_.get())}) {
            // The discard comes before TakeOutput(), or it would throw away the output just taken
            // as well.
            if (t && t->TakeDiscard())
                DropPending();
            if (t)
                pending_ += t->TakeOutput();
        }
        if (!pending_.empty())
            port_.Write(pending_, 500);
    }
    pending_.clear();
    port_.Close();
    zmodem_.reset();
    xmodem_.reset();
    state_ = State::Idle;
}

void SerialTransfer::Fail(const std::string& key, const std::string& arg)
{
    // Stops first, so the host's callbacks find the run already over and the port closed.
    Stop();
    host_.ResetButtons();
    host_.Log(key, arg);
}

namespace {

// Whole seconds of a span, at least 1 (a stall is never reported as 0 s).
std::string Seconds(int64_t ms) { return std::to_string(ms < 1000 ? 1 : ms / 1000); }

// The log texts of the two legs, one per way a leg can fail.
struct LegTexts {
    const char* silent;    // no byte from the server (seconds)
    const char* noAnswer;  // bytes came, but nothing the protocol could use (seconds)
    const char* stalled;   // the server took none of our bytes (seconds)
    const char* cancelled; // the server sent its cancel sequence
    const char* refused;   // the server refused the file
    const char* errors;    // too many damaged packets or resend requests
    const char* answer;    // an answer that cannot follow from what was sent
    const char* other;     // any other exit code (the code)
};

constexpr LegTexts kUpload{"err_com_send_silent", "err_com_send_noanswer", "err_com_send_stalled",
                           "err_com_send_cancelled", "err_com_send_refused", "err_com_send_errors",
                           "err_com_send_answer", "err_com_send"};
constexpr LegTexts kDownload{"err_com_recv_silent", "err_com_recv_noanswer", "err_com_recv_stalled",
                             "err_com_recv_cancelled", "err_com_recv_refused", "err_com_recv_errors",
                             "err_com_recv_answer", "err_com_recv"};

} // namespace

void SerialTransfer::FailLeg(int code, int64_t nowMs)
{
    // Chosen before Fail() is called, since that sets the state to Idle.
    const LegTexts& t = state_ == State::Uploading ? kUpload : kDownload;
    switch (code) {
    // With the last byte 1500 ms ago the silent text is logged with 1 second. With a byte 300 ms
    // ago but no progress for 40000 ms it is the no-answer text with 40.
    case zmodem::kTimeout:
        // Silent: nothing at all for a second or more; else the server
        // talked, but nothing it said moved the transfer on.
        if (nowMs - lastRead_ >= 1000)
            Fail(t.silent, Seconds(nowMs - lastRead_));
        else
            Fail(t.noAnswer, Seconds(nowMs - lastProgressAt_));
        return;
    case zmodem::kPeerCancelled: Fail(t.cancelled); return;
    case zmodem::kSkipped: Fail(t.refused); return;
    case zmodem::kTooManyErrors: Fail(t.errors); return;
    case zmodem::kProtocolError: Fail(t.answer); return;
    default: Fail(t.other, std::to_string(code)); return;
    }
}

void SerialTransfer::OnRxChars(const std::string& chars)
{
    received_ += UpperAscii(chars);
    // A tail of earlier characters is carried over, so a greeting split over two reads, "#QZ" and
    // then "UP#", is still found.
    if (received_.size() > 20)
        received_.erase(0, received_.size() - 21);
    if (received_.find("#QZUP#") == std::string::npos)
        return;
    host_.Log("msg_com_open");
    // The answer has 8 characters; a partly written one counts as a failure, since the other side
    // could not recognise it.
    if (port_.Write("#QZUPOK#", 2000) != 8) {
        Fail("err_com_transmit");
        return;
    }
    state_ = State::Answered;
}

void SerialTransfer::StartUpload(int64_t nowMs)
{
    auto data = ReadFile(cfg_.programFolder + "/tsrc/qzup.zip");
    if (!data) {
        Fail("err_com_nopackage");
        return;
    }
    zmodem_ = std::make_unique<zmodem::ZModemSender>("qzup.zip", std::move(*data));
    zmodem_->retryMs = cfg_.zmodemRetryMs;
    // The other side's characters from the handshake are no ZModem.
    std::string drop;
    port_.Read(drop, 0);
    state_ = State::Uploading;
    // All three clocks start afresh, so time spent in the handshake does not count as a stall or
    // as silence.
    lastWrite_ = lastRead_ = lastProgressAt_ = nowMs;
    zmodem_->Start(nowMs);
}

void SerialTransfer::FinishUpload(int code, int64_t nowMs)
{
    if (code != 0) {
        FailLeg(code, nowMs);
        return;
    }
    // The port closes right after this, so the remaining bytes are written in one go and not left
    // to Flush().
    port_.Write(pending_ + zmodem_->TakeOutput(), 1000);
    pending_.clear();
    // Poll() prefers zmodem_ while it is set, so it must be gone before the download begins.
    zmodem_.reset();
    port_.Close();
    host_.UploadSucceeded();
    state_ = State::Pause;
    timerDue_ = nowMs + cfg_.downloadDelayMs;
}

// Failure shows in xmodem_ staying empty and the state being Idle; Poll() starts the receiver only
// when it is there.
void SerialTransfer::StartDownload()
{
    std::string error;
    if (!port_.Open(cfg_.device, 115200, &error)) {
        host_.LogLine("err:" + error);
        Stop();
        host_.ResetButtons();
        return;
    }
    xmodem_ = std::make_unique<zmodem::XModemReceiver>();
    xmodem_->timeoutMs = cfg_.xmodemTimeoutMs;
    xmodem_->blockWaitMs = cfg_.xmodemBlockWaitMs;
    xmodem_->startRetryMs = cfg_.xmodemStartRetryMs;
    state_ = State::Downloading;
    // Makes a first progress of 0 count as a change, so it is shown.
    lastShown_ = -1;
}

void SerialTransfer::FinishDownload(int code, int64_t nowMs)
{
    if (code != 0) {
        FailLeg(code, nowMs);
        return;
    }
    port_.Write(pending_ + xmodem_->TakeOutput(), 1000);
    pending_.clear();
    const std::string recv = cfg_.programFolder + "/trecv";
    const std::string zipPath = recv + "/qzdn.zip";
    // Has to come before the reset below, because the received data belongs to the receiver.
    auto written = WriteFileAtomic(zipPath, xmodem_->Data());
    xmodem_.reset();
    port_.Close();
    state_ = State::Idle;
    host_.Log("msg_com_close");
    host_.Log("msg_com_success");
    if (!written) {
        host_.LogLine("err:" + written.error);
    } else {
        // XModem sends whole blocks and fills up the last one, so the padding behind the archive
        // is cut off before unpacking.
        TrimXModemPadding(zipPath);
        std::string error;
        if (!UnpackReply(zipPath, recv, nullptr, &error))
            host_.Log("err_com_unpack", error);
    }
    // Also reached after a write or unpacking error: it tells the host that the transfer has
    // ended, not that the files are there.
    host_.DownloadFinished();
    host_.ResetButtons();
}

void SerialTransfer::Poll(int64_t nowMs, int waitMs)
{
    if (state_ == State::Idle)
        return;
    // The deadline of the wait for the server, checked like Timer2.
    if ((state_ == State::Waiting || state_ == State::Answered || state_ == State::UploadScheduled)
        && nowMs >= nextDeadlineCheck_) {
        nextDeadlineCheck_ = nowMs + cfg_.deadlineCheckMs;
        if (nowMs > deadline_) {
            Fail("err_com_timeout");
            return;
        }
    }
    switch (state_) {
    case State::Waiting: {
        std::string chars;
        long n = port_.Read(chars, waitMs);
        if (n < 0) {
            Fail("err_com_transmit");
            return;
        }
        if (n > 0)
            OnRxChars(chars);
        return;
    }
    case State::Answered:
        // The delay before the upload starts counting only once the handshake answer has left the
        // port.
        if (port_.OutputEmpty()) {
            state_ = State::UploadScheduled;
            timerDue_ = nowMs + cfg_.uploadDelayMs;
        }
        return;
    case State::UploadScheduled:
        if (nowMs >= timerDue_)
            StartUpload(nowMs);
        return;
    case State::Pause:
        if (nowMs >= timerDue_) {
            StartDownload();
            if (xmodem_)
                xmodem_->Start(nowMs);
            // Also runs after a failed StartDownload(); the port is closed then, and Flush() just
            // empties pending_.
            lastWrite_ = lastRead_ = lastProgressAt_ = nowMs;
            Flush(nowMs);
        }
        return;
    case State::Uploading:
    case State::Downloading: {
        zmodem::Transfer* t = zmodem_ ? static_cast<zmodem::Transfer*>(zmodem_.get()) : xmodem_.get();
        if (!t)
            return;
        std::string in;
        // With output waiting the read must not block, or the line could stand idle for up to
        // waitMs before the next Flush().
        long n = port_.Read(in, pending_.empty() ? waitMs : 0);
        if (n < 0) {
            Fail("err_com_transmit");
            return;
        }
        if (n > 0) {
            lastRead_ = nowMs;
            t->Receive(in, nowMs);
        }
        t->Tick(nowMs);
        if (t->TakeDiscard())
            DropPending(); // a resend request: the backlog is stale
        // Take more only when the line has taken the last: a ZRPOS then
        // never waits behind a long backlog.
        if (pending_.size() < 8192 || t->Finished())
            pending_ += t->TakeOutput();
        Flush(nowMs);
        // A finished transfer is exempt, as its finish step writes out the rest itself.
        if (!pending_.empty() && nowMs - lastWrite_ >= cfg_.lineStallMs && !t->Finished()) {
            Fail((state_ == State::Uploading ? kUpload : kDownload).stalled, Seconds(nowMs - lastWrite_));
            return;
        }
        if (t->Progress() != lastShown_) {
            lastShown_ = t->Progress();
            // FailLeg() measures the seconds of its no-answer text from here.
            lastProgressAt_ = nowMs;
            // XModem announces no file size, so the amount received so far is given as the total
            // too.
            if (state_ == State::Downloading)
                host_.ComTotal(lastShown_);
            host_.ComProgress(lastShown_, lastShown_);
        }
        // Both finish steps release the protocol object, on failure through Stop(), so t must not
        // be used after them.
        if (t->Finished()) {
            if (state_ == State::Uploading)
                FinishUpload(t->ExitCode(), nowMs);
            else
                FinishDownload(t->ExitCode(), nowMs);
        }
        return;
    }
    case State::Idle:
        return;
    }
}

} // namespace qz::transfer
