/*
 * Supplies the update with its exchange limits, server address and version numbers, and unpacks a
 * downloaded package into the help folder. Bad or missing settings and version text fall back to
 * defaults or nullopt. Failures of the installation come back as text in HelpInstallResult, and no
 * user message is shown here.
 */
#include "help/helpupdate.h"

#include "core/line/inifile.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/zip.h"

#include <cstdio>

namespace qz {

HttpGetOptions& HelpUpdateOptions()
{
    static HttpGetOptions o = [] {
        HttpGetOptions d;
        d.maxBytes = 256u << 20;
        // A help package is a few megabytes: minutes on the slowest line.
        d.totalTimeoutMs = 5 * 60 * 1000;
        return d;
    }();
    return o;
}

HelpServerAddress HelpServer(const TIniFile& settings)
{
    HelpServerAddress a;
    a.host = Trim(settings.ReadString("update.host", ""));
    if (a.host.empty())
        a.host = kDefaultHelpHost;
    const auto port = ParseInt(Trim(settings.ReadString("update.port", "")));
    // The range check comes before the cast, which would otherwise wrap 70000 to 4464; a rejected
    // port leaves the default 80.
    if (port && *port > 0 && *port < 65536)
        a.port = static_cast<uint16_t>(*port);
    return a;
}

std::optional<int> ParseHelpVersion(const std::string& body)
{
    return ParseInt(Trim(body));
}

std::optional<int> ReadLocalHelpVersion(const std::string& versionFile, int current)
{
    if (!FileExists(versionFile))
        return 1;
    const auto text = ReadFile(versionFile);
    if (!text)
        return std::nullopt;
    const std::vector<std::string> lines = SplitLines(*text);
    // Guards lines[0] when the file yields no lines; like text or a negative number, that gives
    // current.
    const auto v = lines.empty() ? std::nullopt : ParseInt(Trim(lines[0]));
    return v && *v >= 0 ? *v : current;
}

HelpInstallResult InstallHelpPackage(const std::string& package, const std::string& tempFolder,
                                     const std::string& helpFolder)
{
    HelpInstallResult r;
    if (!MakeFolders(tempFolder) || !MakeFolders(helpFolder)) {
        r.error = "cannot create " + tempFolder + " or " + helpFolder;
        return r;
    }
    const std::string file = JoinPath(tempFolder, kHelpPackageFile);
    std::remove(file.c_str());
    const WriteResult w = WriteFileAtomic(file, package);
    if (!w.ok) {
        r.error = w.error;
        return r;
    }
    ZipExtractOptions options;
    options.overwrite = true;
    const ZipExtractResult x = ExtractZip(file, helpFolder, options);
    // The package goes whether or not unpacking worked; x holds the outcome.
    std::remove(file.c_str());
    r.ok = x.ok;
    r.error = x.error;
    return r;
}

} // namespace qz
