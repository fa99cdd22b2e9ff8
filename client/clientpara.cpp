/*
 * Reads and writes the file of server entries and the file of the remembered login, and checks or
 * formats the texts that go with them. The fields of an entry are known by their line position
 * alone, so ReadEntryFile and WriteEntryFile have to keep the same order. A file that cannot be
 * read gives default values instead of an error, while both writers build the whole text first and
 * return false when it cannot be written.
 */
#include "client/clientpara.h"

#include "platform/files.h"
#include "platform/protect.h"
#include "platform/strings.h"

namespace qz::client {

namespace {

int IntOr(const std::string& s, int def) { return ParseInt(Trim(s)).value_or(def); }

} // namespace

TEntryFile ReadEntryFile(const std::string& path, int limit)
{
    TEntryFile f;
    auto text = ReadFile(path);
    if (!text)
        return f;
    std::vector<std::string> lines = SplitLines(*text);
    size_t i = 0;
    // A block is taken only when all ten lines are there and limit is not yet reached. With limit
    // 10, a file of 25 lines gives two entries and leaves i at 20, so the last five lines go to
    // extra unchanged.
    for (; i + 10 <= lines.size() && static_cast<int>(f.entries.size()) < limit; i += 10) {
        TClientPara e;
        e.ID = lines[i];
        e.Name = lines[i + 1];
        e.Portal = IntOr(lines[i + 2], 0);
        e.Addr = lines[i + 3];
        e.Port = IntOr(lines[i + 4], 80);
        e.PortalHost = lines[i + 5];
        e.ServerName = lines[i + 6];
        e.Client = lines[i + 7];
        e.Refresh = lines[i + 8];
        e.Cache = IntOr(lines[i + 9], 0);
        f.entries.push_back(std::move(e));
    }
    f.extra.assign(lines.begin() + static_cast<long>(i), lines.end());
    return f;
}

bool WriteEntryFile(const std::string& path, const TEntryFile& file)
{
    std::string out;
    for (const TClientPara& e : file.entries) {
        for (const std::string& v : {e.ID, e.Name, IntToStr(e.Portal), e.Addr, IntToStr(e.Port),
                                     e.PortalHost, e.ServerName, e.Client, e.Refresh, IntToStr(e.Cache)})
            out += v + "\r\n";
    }
    for (const std::string& l : file.extra)
        out += l + "\r\n";
    return WriteFileAtomic(path, out).ok;
}

std::string EntryListText(const TClientPara& e)
{
    return e.Name + " [" + e.ID + "]";
}

std::string IdOfListText(const std::string& text)
{
    if (text.empty() || text.back() != ']')
        return {};
    size_t open = text.rfind('[');
    if (open == std::string::npos)
        return {};
    // For "Home [A1]" the size is 9 and open is 5, so 2 characters from index 6 give "A1".
    return text.substr(open + 1, text.size() - open - 2);
}

bool IsValidEntryId(const std::string& id)
{
    if (id.empty())
        return false;
    for (unsigned char c : id) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool IsSafeQueryText(const std::string& text)
{
    for (unsigned char c : text) {
        // c is unsigned, so bytes from 0x80 up, such as umlauts, pass; as negative char values
        // they would compare below the blank.
        if (c <= ' ' || c == 0x7F || c == '&' || c == '#')
            return false;
    }
    return true;
}

TLoginMemory ReadLoginMemory(const std::string& path)
{
    TLoginMemory m;
    auto text = ReadFile(path);
    if (!text)
        return m;
    std::vector<std::string> l = SplitLines(*text);
    // A short file is padded with empty lines, so that l[0] to l[3] exist.
    l.resize(4);
    m.User = l[0];
    m.Password = l[1].empty() ? std::string() : UnprotectText(l[1], &m.PasswordUnreadable);
    m.Remember = IntOr(l[2], 0);
    m.Position = IntOr(l[3], 0);
    return m;
}

bool WriteLoginMemory(const std::string& path, const TLoginMemory& m)
{
    std::string pw;
    if (!m.Password.empty()) {
        auto p = ProtectText(m.Password);
        if (!p)
            return false;   // never fall back to writing it in clear
        pw = *p;
    }
    std::string out = m.User + "\r\n" + pw + "\r\n" + IntToStr(m.Remember) + "\r\n"
        + IntToStr(m.Position) + "\r\n";
    return WriteFileAtomic(path, out, true).ok;
}

} // namespace qz::client
