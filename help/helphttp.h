#pragma once
// One HTTP/1.0 GET to the help web server: the reply read until the server
// closes or the announced length has come, with the bytes so far reported
// after each piece. Never on the GUI
// thread: every wait here may last seconds.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace qz {

struct HttpGetResult {
    enum Status {
        Ok,            // status 200 and the whole body
        InvalidHost,   // the host name does not resolve
        ConnectFailed, // no connection
        Failed,        // another status, a broken reply, a time-out or a refusal
        Cancelled,
    };
    // Why a reply was refused (status Failed); a refused body is dropped.
    enum Refusal {
        None,
        TooLarge,    // a body of more than maxBytes came or was announced
        HeaderLarge, // a header that does not end within maxHeaderBytes
        Cut,         // the server closed before the header ended or the announced length came
        TooSlow,     // not whole within totalTimeoutMs
        Silent,      // nothing came for idleTimeoutMs
    };
    Status status = Failed;
    Refusal refusal = None;
    int code = 0; // the HTTP status, 0 without a status line
    std::string body;
};

struct HttpGetOptions {
    int connectTimeoutMs = 10000;
    int idleTimeoutMs = 15000;
    int totalTimeoutMs = 60000; // the whole exchange, however the bytes trickle in
    size_t maxBytes = 256u << 20; // the body
    size_t maxHeaderBytes = 16u << 10;
    // (received, total) of the body; total is 0 when the server gives no length.
    std::function<void(uint64_t, uint64_t)> progress;
    const std::atomic<bool>* cancel = nullptr;
};

HttpGetResult HttpGet(const std::string& host, uint16_t port, const std::string& path,
                      const HttpGetOptions& options = {});

} // namespace qz
