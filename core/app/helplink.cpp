/*
 * Tells a separate help viewer which page to show, either by starting it or by sending it
 * fixed-size UDP datagrams. Whether the viewer's instance lock is held decides which way is taken.
 * BuildHelpDatagram and ParseHelpDatagram are the two ends of one format, and HelpPageName makes
 * page names to put into it.
 */
#include "core/app/helplink.h"

#include "platform/files.h"
#include "platform/instancelock.h"
#include "platform/strings.h"
#include "platform/udp.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdlib>

namespace qz {

uint16_t HelpViewerPort()
{
    if (const char* p = std::getenv("QZ_HELP_PORT")) {
        auto v = ParseInt(p);
        // Without the upper bound the cast would wrap, 65537 becoming port 1. Such values, 0 and
        // text that is no number fall through to the default port.
        if (v && *v > 0 && *v < 65536)
            return static_cast<uint16_t>(*v);
    }
    return kHelpViewerPort;
}

std::string BuildHelpDatagram(uint8_t command, std::string_view page)
{
    std::string d(kHelpDatagramSize, '\0');
    d[0] = static_cast<char>(command);
    // Longer names are cut; the command-line start passes them whole.
    size_t n = std::min(page.size(), kHelpDatagramSize - 1);
    d.replace(1, n, page.substr(0, n));
    return d;
}

bool IsSafeHelpPage(std::string_view page)
{
    // Without a '#', hash is npos and substr takes the whole name as the file part.
    size_t hash = page.find('#');
    std::string_view file = page.substr(0, hash);
    if (!IsSafeSegment(file))
        return false;
    if (hash != std::string_view::npos)
        for (char c : page.substr(hash + 1))
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return false;
    return true;
}

HelpRequest ParseHelpDatagram(std::string_view data, size_t realSize, std::string_view fromHost)
{
    HelpRequest r;
    if (realSize != kHelpDatagramSize || data.size() != kHelpDatagramSize || fromHost != "127.0.0.1")
        return r;
    // The cast matters where char is signed: byte 255 would otherwise read as -1 and never equal
    // kHelpQuit.
    uint8_t command = static_cast<uint8_t>(data[0]);
    if (command == kHelpQuit) {
        r.kind = HelpRequest::Quit;
    } else if (command == kHelpShowPage) {
        std::string_view rest = data.substr(1);
        // The page ends at the first zero byte. A page of the full 255 bytes leaves no zero; find
        // then gives npos and the whole rest is taken.
        std::string page(rest.substr(0, rest.find('\0')));
        if (IsSafeHelpPage(page)) {
            r.kind = HelpRequest::Show;
            r.page = std::move(page);
        }
    }
    return r;
}

bool THelpLink::IsHelpRunning() const { return IsInstanceLockHeld(Config.lockName); }

bool THelpLink::SendHelpDatagram(const std::string& datagram) const
{
    return SendUdpDatagram(Config.localPort, Config.host, Config.remotePort, datagram);
}

void THelpLink::OpenHelpPage(const std::string& page) const
{
    if (!IsHelpRunning()) {
        // An argument list, not a command line: the page is one argument as it
        // stands and needs no quotes. A missing viewer fails silently.
        CurrentUi().StartProgram(ProgramFolder() + Config.program, {page});
        return;
    }
    SendHelpDatagram(BuildHelpDatagram(kHelpShowPage, page));
}

void THelpLink::FollowHelp(const std::string& page) const
{
    if (IsHelpRunning())
        SendHelpDatagram(BuildHelpDatagram(kHelpShowPage, page));
}

void THelpLink::CloseHelp() const
{
    if (IsHelpRunning())
        SendHelpDatagram(BuildHelpDatagram(kHelpQuit));
}

std::string HelpPageName(std::string_view section, std::string_view anchor)
{
    std::string page(section);
    page += ".html";
    if (!anchor.empty()) {
        page += '#';
        page += anchor;
    }
    return page;
}

} // namespace qz
