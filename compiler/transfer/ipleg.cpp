/*
 * Runs one complete transfer over the network, from checking the names to unpacking the answer
 * into trecv. Each step feeds the next: the init reply gives the tan and the handle, the tan
 * enters the codes of upload and reply, and the reply reaches the disk only after its code has
 * matched. Refusals and network failures are logged through the host and return a result whose
 * success is still false, while file errors, unpacking errors and a port above 65535 are thrown.
 */
#include "compiler/transfer/ipleg.h"

#include "compiler/transfer/ipprotocol.h"
#include "compiler/transfer/unpack.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <stdexcept>

namespace qz::transfer {

// The upper bound is that of int, not of a port: "70000" comes back as 70000 and is turned down
// later by RunIpLeg with an exception, while "-5" gives -1.
int PortFromText(const std::string& text)
{
    auto v = ParseInt64(text);
    if (!v || *v < 0 || *v > 0x7FFFFFFF)
        return -1;
    return static_cast<int>(*v);
}

namespace {

// Whole seconds of a wait, rounded up (a wait is never told as 0 s).
std::string Seconds(int ms) { return std::to_string((ms + 999) / 1000); }

// Says why a reply was refused, naming the cap or wait it broke; false when
// there was nothing to refuse.
bool LogFault(IpLegHost& host, ReplyFault fault, size_t maxBodyBytes, int deadlineMs, int idleMs)
{
    // The callers pass the limits of their own exchange, as a short reply and an upload reply
    // differ in cap and wait. A new ReplyFault value needs a case here, or it counts as a fault
    // without leaving a log line.
    switch (fault) {
    case ReplyFault::None: return false;
    case ReplyFault::TooLarge: host.Log("err_net_toolarge", std::to_string(maxBodyBytes)); break;
    case ReplyFault::HeaderLarge: host.Log("err_net_bigheader", std::to_string(kMaxReplyHeaderBytes)); break;
    case ReplyFault::Cut: host.Log("err_net_cut"); break;
    case ReplyFault::TooSlow: host.Log("err_net_slow", Seconds(deadlineMs)); break;
    case ReplyFault::Silent: host.Log("err_net_silent", Seconds(idleMs)); break;
    }
    return true;
}

// Route to address, after the portal lookup where it applies.
std::string AddressByRoute(const IpLegInput& in, IpLegHost& host)
{
    switch (in.route) {
    case IpRoute::Portal: {
        host.Log("msg_net_portal");
        std::string address;
        ReplyFault fault = ReplyFault::None;
        std::string reply = HttpExchange(in.portalHost, BuildPortalRequest(in.portalHost, in.portalName),
                                         in.portalHttpPort, host.Hooks(), in.timeouts, &fault);
        // The return value is not needed: the reply is parsed in any case, and if it yields no
        // address the empty string makes RunIpLeg stop.
        LogFault(host, fault, kMaxShortReplyBytes, in.timeouts.exchangeMs, in.timeouts.receiveMs);
        if (auto a = ParsePortalReply(reply))
            address = *a;
        if (address.empty())
            host.Log("err_net_online");
        return address;
    }
    case IpRoute::Local:
        return in.projectAddress;
    case IpRoute::Remote:
        return in.remotePresent ? in.remoteAddress : std::string();
    case IpRoute::Typed:
        return in.typedHost;
    }
    return {};
}

int PortByRoute(const IpLegInput& in)
{
    switch (in.route) {
    case IpRoute::Local:
        return PortFromText(in.projectPort);
    case IpRoute::Remote:
        return in.remotePresent ? PortFromText(in.remotePort) : -1;
    case IpRoute::Typed:
        return in.typedPort.empty() ? -1 : PortFromText(in.typedPort);
    case IpRoute::Portal:
        // This is the server's port behind the portal; the lookup itself goes to portalHttpPort.
        return in.portalPort.empty() ? -1 : PortFromText(in.portalPort);
    }
    return -1;
}

} // namespace

IpLegResult RunIpLeg(const IpLegInput& in, IpLegHost& host)
{
    IpLegResult result;
    // Both fields are checked before returning, so a missing name and a missing password are
    // reported in the same run.
    bool credentials = true;
    if (in.user.empty()) {
        host.Log("err_nouser");
        credentials = false;
    }
    if (in.password.empty()) {
        host.Log("err_nopw");
        credentials = false;
    }
    if (!credentials)
        return result;
    // A name no edit field keeps is refused here, by name, before anything
    // is sent: the network is not to blame.
    if (auto c = ForbiddenNameChar(in.user)) {
        host.Log("err_user_char", NameCharText(*c));
        return result;
    }
    if (in.route == IpRoute::Portal) {
        if (auto c = ForbiddenNameChar(in.portalName)) {
            host.Log("err_name_char", NameCharText(*c));
            return result;
        }
    }

    const int port = PortByRoute(in);
    // The portal route already sends a request here, with the portal name unescaped in it, so the
    // name checks have to come first.
    const std::string address = AddressByRoute(in, host);
    if (address.empty() || port < 0) {
        host.Log("err_ip_port");
        return result;
    }

    const std::string folder = in.programFolder.empty() ? ProgramFolder() : in.programFolder;
    // Read before the init request, so that a missing package ends the run without opening a
    // session on the server.
    auto package = ReadFile(folder + "/tsrc/qzup.zip");
    if (!package)
        throw std::runtime_error("tsrc/qzup.zip cannot be read");
    host.Log("msg_net_connect", address);
    if (port > 65535)
        throw std::out_of_range("port " + std::to_string(port) + " out of range");
    // The destructor wipes the pads on each early return below and when an exception unwinds; the
    // explicit Wipe() further down only does it sooner, before the file work.
    RequestPads pads(in.password);

    // Init: the user name goes in as typed.
    ReplyFault fault = ReplyFault::None;
    std::string reply =
        HttpExchange(address, BuildInitRequest(in.user, DummyStamp()), port, host.Hooks(), in.timeouts, &fault);
    // Asked before the test for an empty reply, so that the log names the exact reason and not
    // just a failed connection.
    if (LogFault(host, fault, kMaxShortReplyBytes, in.timeouts.exchangeMs, in.timeouts.receiveMs))
        return result;
    if (reply.empty() || reply == kNoConn) {
        host.Log("err_net_connect");
        return result;
    }
    if (reply == kNoUser) {
        host.Log("msg_net_open");
        host.Log("msg_net_close");
        host.Log("err_net_auth");
        return result;
    }
    auto session = ParseInitReply(reply);
    // The handle goes unescaped into the request line of the upload, where a blank or '&' would
    // change the request. ParseInitReply looks only at presence and length.
    if (!session || !IsSessionToken(session->tan) || !IsSessionToken(session->handle)) {
        host.Log("err_net_connect");
        return result;
    }

    // Upload.
    host.Log("msg_net_open");
    host.Repaint();
    std::string request = BuildUploadRequest(pads, *session, *package);
    host.ShowNetProgress(UploadBodySize(package->size()));
    const int timeoutSeconds = in.mode == 3 ? 300 : 120;
    reply = UploadExchange(address, request, timeoutSeconds, port, host.Hooks(), in.timeouts, &result.stats,
                           in.replyTimeoutMs, &fault);
    host.Log("msg_net_close");
    // The wait named in the log when the server stayed silent: a positive replyTimeoutMs wins,
    // else it is 300000 ms in mode 3 and 120000 ms in the other modes.
    const int replyWaitMs = in.replyTimeoutMs > 0 ? in.replyTimeoutMs : timeoutSeconds * 1000;
    if (LogFault(host, fault, kMaxReplyBytes, in.timeouts.uploadReplyMs, replyWaitMs))
        return result;
    // A reply needs more than its 32-character code to carry a payload, so anything this short is
    // treated as a status text.
    if (reply.size() <= 32) {
        host.Log(reply == kNoConn ? "err_net_connect" : "err_net_noup");
        return result;
    }
    // A view into reply, which must stay unchanged until the payload has been written to disk.
    std::string_view payload;
    if (CheckUploadReply(pads, session->tan, reply, &payload) != ReplyCheck::Ok) {
        host.Log("err_net_auth");
        return result;
    }
    pads.Wipe();

    const std::string recv = folder + "/trecv";
    const std::string zipPath = recv + "/qzdn.zip";
    if (auto w = WriteFileAtomic(zipPath, payload); !w)
        throw std::runtime_error("trecv/qzdn.zip: " + w.error);
    std::string error;
    if (!UnpackReply(zipPath, recv, &result.unpacked, &error))
        throw std::runtime_error("trecv/qzdn.zip: " + error);
    host.Log("msg_net_success");
    result.success = true;
    return result;
}

} // namespace qz::transfer
