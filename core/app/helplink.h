#pragma once
// The editor's side of the help link and the datagram both sides share.
// The viewer runs while it holds the lock "[QZ3HELP]"; a running viewer gets
// 256-byte datagrams from 127.0.0.1:47002 on port 47001.
#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

inline constexpr const char* kHelpLockName = "[QZ3HELP]";
inline constexpr const char* kEditorLockName = "[QZ3!MUTEX]";
inline constexpr uint16_t kHelpViewerPort = 47001;
inline constexpr uint16_t kHelpEditorPort = 47002;
inline constexpr size_t kHelpDatagramSize = 256;
inline constexpr uint8_t kHelpShowPage = 1;
inline constexpr uint8_t kHelpQuit = 255;

// The viewer's port: kHelpViewerPort, or QZ_HELP_PORT where set, so that a
// test session's editor and viewer meet each other and no viewer that runs
// beside them. Both sides read it.
uint16_t HelpViewerPort();

// Byte 0 the command, then at most 255 bytes of the page, zero-filled to 256.
std::string BuildHelpDatagram(uint8_t command, std::string_view page = {});

// A page name the viewer accepts: one safe file-name segment, optionally
// followed by '#' and an anchor without control characters.
bool IsSafeHelpPage(std::string_view page);

struct HelpRequest {
    enum Kind { Ignore, Show, Quit } kind = Ignore;
    std::string page;
};
// What the viewer does with a datagram: only exactly 256 bytes from
// 127.0.0.1 count; a page that is not safe is ignored.
HelpRequest ParseHelpDatagram(std::string_view data, size_t realSize, std::string_view fromHost);

struct THelpLinkConfig {
    std::string lockName = kHelpLockName;
    std::string host = "127.0.0.1";
    uint16_t localPort = kHelpEditorPort;
    uint16_t remotePort = HelpViewerPort();
    std::string program = "hilfe"; // below the program folder
};

class THelpLink {
public:
    THelpLinkConfig Config;

    bool IsHelpRunning() const;
    // Fire and forget; the result is only for tests.
    bool SendHelpDatagram(const std::string& datagram) const;
    // Starts the viewer on the page when it does not run, else sends it the page.
    void OpenHelpPage(const std::string& page) const;
    // Sends the page only to a running viewer.
    void FollowHelp(const std::string& page) const;
    // Asks a running viewer to quit.
    void CloseHelp() const;
};

// "<section>.html", with "#<anchor>" when an anchor is given.
std::string HelpPageName(std::string_view section, std::string_view anchor = {});

} // namespace qz
