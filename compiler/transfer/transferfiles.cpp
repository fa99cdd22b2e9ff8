/*
 * Keeps the transfer dialog's settings and log on disk and classifies the server's version file.
 * Settings pass through an ini file in both directions, the password going through UnprotectText
 * on loading and ProtectText on saving. The log is read, extended by a block such as
 * TransferLogBlock builds, cut to its limit and written back whole. The functions share no state
 * beyond the files they are given.
 */
#include "compiler/transfer/transferfiles.h"

#include "core/line/inifile.h"
#include "platform/files.h"
#include "platform/protect.h"
#include "platform/strings.h"

#include <stdexcept>

namespace qz::transfer {

TransferSettings LoadTransferSettings(const std::string& path)
{
    TransferSettings s;
    TIniFile ini(path, true);
    try {
        ini.ReadFile();
    } catch (const std::runtime_error&) {
        return s;
    }
    s.user = ini.ReadString("user", "");
    s.comPort = ini.ReadString("comport", s.comPort);
    // Text that is no number, or any number but 1, falls back to 0, so the loaded type is only
    // ever 0 or 1.
    s.transferType = ParseInt(ini.ReadString("transfer-type", "0")).value_or(0) == 1 ? 1 : 0;
    s.portalName = ini.ReadString("qzportalname", "");
    s.savePassword = ini.ReadString("savepw", "0") == "1";
    if (s.savePassword)
        s.password = UnprotectText(ini.ReadString("pw", ""), &s.passwordUnreadable);
    s.usePortal = ini.ReadString("useportal", "0") == "1";
    s.hideWarning = ini.ReadString("hidew", "0") == "1";
    return s;
}

bool SaveTransferSettings(const std::string& path, const TransferSettings& s)
{
    // Stays empty unless saving is on and protection succeeds; the key is written even then, with
    // an empty value.
    std::string pw;
    if (s.savePassword && !s.password.empty())
        pw = ProtectText(s.password).value_or("");
    TIniFile ini(path, true);
    ini.WriteString("last_success", s.lastSuccess);
    ini.WriteString("last_success_tpye", s.lastSuccessType);
    ini.WriteString("last_try", s.lastTry);
    ini.WriteString("last_try_type", s.lastTryType);
    ini.WriteString("user", s.user);
    ini.WriteString("comport", s.comPort);
    ini.WriteInteger("transfer-type", s.transferType);
    ini.WriteString("qzportalname", s.portalName);
    ini.WriteString("savepw", s.savePassword ? "1" : "0");
    ini.WriteString("pw", pw);
    ini.WriteString("useportal", s.usePortal ? "1" : "0");
    ini.WriteString("hidew", s.hideWarning ? "1" : "0");
    return ini.WriteFile();
}

std::vector<std::string> TransferLogBlock(const std::string& dateTime, const std::string& projectKey,
                                          const std::vector<std::string>& report)
{
    std::vector<std::string> b;
    // Both rulers come to 80 characters: 5 + 75 here and 4 + 76 at the end.
    b.push_back("START" + std::string(75, '='));
    b.push_back("Date:" + dateTime);
    b.push_back("Key:" + projectKey);
    b.insert(b.end(), report.begin(), report.end());
    b.push_back("ENDE" + std::string(76, '='));
    return b;
}

bool AppendTransferLog(const std::string& path, const std::vector<std::string>& block)
{
    std::vector<std::string> lines;
    if (auto old = ReadFile(path)) {
        lines = SplitLines(*old);
        // The line end of the last line starts no line of its own.
        if (!lines.empty() && lines.back().empty() && !old->empty() && (old->back() == '\n' || old->back() == '\r'))
            lines.pop_back();
    }
    lines.insert(lines.end(), block.begin(), block.end());
    // The oldest lines go first: 49998 old lines and a block of 5 make 50003, so 3 are dropped,
    // even if that cuts through an old block.
    if (lines.size() > kTransferLogLines)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kTransferLogLines));
    return static_cast<bool>(WriteFileAtomic(path, JoinLines(lines) + "\r\n"));
}

ServerVersion CheckServerVersion(const std::string& path)
{
    auto text = ReadFile(path);
    if (!text)
        return ServerVersion::Missing;
    std::vector<std::string> lines = SplitLines(*text);
    while (!lines.empty() && Trim(lines.back()).empty())
        lines.pop_back();
    if (lines.size() != 1)
        return ServerVersion::Unreadable;
    // Text that is no number becomes -1 and so counts as Older; Unreadable depends on the line
    // count alone.
    const int v = ParseInt(Trim(lines[0])).value_or(-1);
    if (v == kServerVersion)
        return ServerVersion::Match;
    return v > kServerVersion ? ServerVersion::Newer : ServerVersion::Older;
}

} // namespace qz::transfer
