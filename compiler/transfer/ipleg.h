#pragma once
// The network leg of a transfer run: address and port by route, optional
// portal lookup, init (TAN and handle), signed upload, signed reply stored
// as trecv/qzdn.zip and unpacked. Every step is reported as a log key of
// section "transfer"; the dialog does the rest of the run (saving the
// downloads, the version check, the transfer log, the buttons).
#include "compiler/transfer/socketlink.h"

#include <string>
#include <vector>

namespace qz::transfer {

enum class IpRoute { Local, Remote, Typed, Portal };

struct IpLegInput {
    std::string user;
    std::string password;
    IpRoute route = IpRoute::Local;
    std::string projectAddress;   // line 10006 field 3
    std::string projectPort;      // line 10006 field 33
    bool remotePresent = false;   // line 10040
    std::string remoteAddress;
    std::string remotePort;
    std::string typedHost;        // dfHost
    std::string typedPort;        // editQzPort
    std::string portalHost;       // editQzPortal
    std::string portalName;       // editQzName
    std::string portalPort;       // editQzPort2: the server's port behind the portal
    int portalHttpPort = 80;      // the portal itself
    int mode = 1;                 // transfer mode 1..4
    std::string programFolder;    // holds tsrc/ and trecv/
    LinkTimeouts timeouts;
    int replyTimeoutMs = 0;       // 0: 300 s in mode 3, 120 s otherwise
};

// Where the leg reports.
class IpLegHost {
public:
    virtual ~IpLegHost() = default;
    virtual void Log(const std::string& key, const std::string& arg = {}) = 0;
    virtual void ShowNetProgress(int64_t total) = 0;
    virtual void Repaint() {}
    virtual LinkHooks Hooks() { return {}; }
};

struct IpLegResult {
    bool success = false;
    std::vector<std::string> unpacked; // files written into trecv/
    UploadStats stats;
};

// Throws std::out_of_range for a port above 65535 (after "msg_net_connect")
// and std::runtime_error for file and unpacking errors; the dialog logs both
// as "err_system".
IpLegResult RunIpLeg(const IpLegInput& in, IpLegHost& host);

// Port text: a whole number, else -1.
int PortFromText(const std::string& text);

} // namespace qz::transfer
