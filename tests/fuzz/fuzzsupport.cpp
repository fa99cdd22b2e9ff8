/*
 * Builds the disposable world the fuzz targets run in: a copy of the program folder, a Qt
 * application, scripted answers to dialogs and a demo project parsed once. Init sets it up on its
 * first call, Reset then empties the global project and the writable folders, and LoadDemo puts a
 * clone of the demo in place, so it has to come after Reset. Packages are packed from the
 * temporary folder by a small zip writer. An inotify watch collects changes outside the allowed
 * folders, and a broken check ends in Fail, which aborts the process.
 */
#include "fuzz/fuzzsupport.h"

#include "core/app/qz2app.h"
#include "core/project/exchange.h"
#include "core/project/qz2project.h"
#include "platform/atomicreplace.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QApplication>
#include <algorithm>
#include <cerrno>
#include <zlib.h>
#include <cstring>
#include <dirent.h>
#include <map>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace qzfuzz {
namespace {

struct Env {
    // Both names end with a slash, so file names are appended directly; scratch lies inside
    // folder. An empty folder means that Init has not run.
    std::string folder, scratch;
    // The demo project as loaded once: each input gets a copy, which costs
    // a fraction of parsing it again.
    qz::TQz2Project demo;
    bool demoLoaded = false;
    qz::ScriptedUi ui;
};

// Never destroyed: the application must outlive every static that the
// readers leave behind, and libFuzzer ends the process with exit().
QApplication* app = nullptr;

Env& env()
{
    static Env e;
    return e;
}

void removeTree(const std::string& path)
{
    // With the error code remove_all does not throw; the result is ignored, as the folder may not
    // exist yet.
    std::error_code ec;
    fs::remove_all(path, ec);
}

void cleanUp() { removeTree(env().folder); }

// Maps each reference tag to the first object of its type in the project
// (or a value tag to its data), as a user who accepts every proposal would.
bool autoImportStep(QWidget*, qz::TImportStepRequest& r, qz::TImportStepResult& res)
{
    auto& p = qz::Project();
    for (std::string& line : *r.lines) {
        std::string out;
        size_t pos = 0;
        for (size_t s; (s = line.find("<?OBJ", pos)) != std::string::npos;) {
            const size_t e = line.find("?>", s);
            // A tag without its end stops the search; the rest of the line, tag included, is kept
            // as it stands.
            if (e == std::string::npos)
                break;
            const std::string body = line.substr(s + 5, e - s - 5);
            // The 0 stays when TYPE is no number or the project has no object of that type.
            std::string rep = "0";
            if (qz::TagAttr(body, "ALT") == "10") {
                rep = qz::MaskLineValue(qz::TagAttr(body, "DATA"));
            } else if (auto type = qz::ParseInt(qz::TagAttr(body, "TYPE"))) {
                // The first match wins: if the first line of the wanted type has ID 7, the whole
                // tag, from its opening to its closing mark, becomes 7.
                for (int i = 1; i < p.LineCount(); ++i)
                    if (p.IDIndex.GetType(i) == *type) {
                        rep = std::to_string(p.IDIndex.GetID(i));
                        res.mappedIds.push_back(p.IDIndex.GetID(i));
                        break;
                    }
            }
            out += line.substr(pos, s - pos) + rep;
            // The search goes on behind the tag in the old text, so a DATA value that itself holds
            // a tag is not expanded again.
            pos = e + 2;
        }
        line = out + line.substr(pos);
    }
    res.clientIndex = p.ClientCount() > 0 ? 0 : -1;
    res.newPage = true;
    res.visuName = "Neu";
    res.logicName = "Logik";
    res.folderShown = r.folderOption;
    res.folder = "Import";
    return true;
}

} // namespace

void Init()
{
    Env& e = env();
    // Targets call Init for each input; only the first call finds the name empty and does the
    // work.
    if (!e.folder.empty())
        return;
    // Qt picks its platform plugin in the application's constructor, so this must be set before
    // it; offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps referring to argc and argv for its whole life, hence the statics.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    // On Unix the constructor above takes the locale from the environment; numbers go back to the
    // decimal point whatever the machine's language.
    std::setlocale(LC_NUMERIC, "C");

    // In memory where the system has such a folder: each input makes and
    // removes folders and files, which on a disk costs more than the reader.
    const bool memory = ::access("/dev/shm", W_OK | X_OK) == 0;
    std::string templ = ((memory ? fs::path("/dev/shm") : fs::temp_directory_path()) / "qzfuzz.XXXXXX").string();
    // mkdtemp replaces the six X in place, so templ holds the real folder name afterwards.
    if (!::mkdtemp(templ.data()))
        Fail("no temporary folder");
    e.folder = templ + "/";
    // Registered after the static Env was built, so at exit it runs before Env is destroyed and
    // can still read the folder name.
    std::atexit(cleanUp);
    std::error_code ec;
    fs::copy(QZ_SOURCE_DIR "/dist", e.folder, fs::copy_options::recursive, ec);
    if (ec)
        Fail("cannot copy the program folder: " + ec.message());
    e.scratch = e.folder + "scratch/";
    qz::SetProgramFolder(e.folder);
    // Every input saves packages and copies: a flush to the disk each time
    // would make the disk, not the reader, set the pace.
    qz::SetFlushBeforeRename(false);
    qz::App().Lang.ReadFile(e.folder + "dat/lang.xml");
    qz::SetUi(&e.ui);
    qz::SetImportStepDialog(autoImportStep);
    auto demo = qz::ReadFile(e.folder + "proj/Demo.qz3");
    if (!demo)
        Fail("no demo project");
    // Loaded on the folders as every input finds them.
    Reset();
    e.demoLoaded = e.demo.LoadFromText(*demo, e.folder + "proj/Demo.qz3");
    Reset();
}

void Reset()
{
    Env& e = env();
    qz::Project().Reset();
    qz::Project().FileName.clear();
    e.ui.calls.clear();
    e.ui.messageAnswers.clear();
    e.ui.inputAnswers.clear();
    e.ui.fileAnswers.clear();
    // The demo project's folder takes what an import copies (icons, pictures).
    for (const std::string& f : {e.scratch, qz::App().GetTempFolder(), e.folder + "proj/Demo/"}) {
        removeTree(f);
        qz::MakeFolders(f);
    }
}

const std::string& ProgramFolder() { return env().folder; }
const std::string& Scratch() { return env().scratch; }

// Needs the scratch folder that Reset makes: the stream creates a file, but no missing folder. An
// older file of the same name is replaced.
std::string WriteScratch(const std::string& name, std::string_view bytes)
{
    const std::string path = env().scratch + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        Fail("cannot write " + path);
    return path;
}

bool LoadDemo()
{
    if (!env().demoLoaded)
        return false;
    qz::Project() = env().demo.Clone();
    return true;
}

bool StartOnDemo()
{
    Init();
    Reset();
    if (!LoadDemo())
        Fail("the demo project does not load");
    // False tells the target to skip the input; a target that goes on may use the first client
    // line without a check.
    return qz::Project().ClientCount() > 0;
}

// Needs at least one byte, as size - 1 would wrap around at 0. An empty result means the text
// could not be packed.
std::string PackageOfInput(const uint8_t* data, size_t size, const std::string& fileName, const char* textName)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        return WriteScratch(fileName, bytes);
    const std::string file = Scratch() + "text-" + fileName;
    return WritePackage(file, textName, Lines(bytes)) ? file : std::string();
}

namespace {

void put16(std::string& out, unsigned v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t v)
{
    // Low half first, and put16 writes its low byte first: 0x04034b50 becomes 50 4b 03 04, the
    // mark that opens a zip entry.
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A zip archive of the entries, stored (no compression), as any writer may.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // out takes the local headers with their data, central the directory entries, which are
    // appended once all offsets are known.
    std::string out, central;
    for (const auto& entry : entries) {
        const std::string& name = entry.first;
        const std::string& bytes = entry.second;
        const uint32_t crc = uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        // Taken before the local header is written, since the directory points at that header.
        // After a first entry with a one-letter name and 10 bytes, the second starts at 30 + 1 +
        // 10 = 41.
        const uint32_t offset = uint32_t(out.size());
        // The 26 bytes that a local header and a directory entry have in common, from the version
        // needed to the length of the extra field.
        auto common = [&](std::string& to) {
            put16(to, 20);     // version needed
            put16(to, 0);      // flags
            put16(to, 0);      // stored
            put16(to, 0);      // time
            put16(to, 0x21);   // date: 1980-01-01
            put32(to, crc);
            // Packed and unpacked size, equal because the data is stored as it is.
            put32(to, uint32_t(bytes.size()));
            put32(to, uint32_t(bytes.size()));
            put16(to, unsigned(name.size()));
            put16(to, 0);      // extra
        };
        put32(out, 0x04034b50);
        common(out);
        out += name;
        out += bytes;
        put32(central, 0x02014b50);
        put16(central, 20);    // made by
        common(central);
        put16(central, 0);     // comment
        put16(central, 0);     // disk
        put16(central, 0);     // internal attributes
        put32(central, 0);     // external attributes
        put32(central, offset);
        central += name;
    }
    const uint32_t at = uint32_t(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count goes in twice: entries on this disk and entries in the whole archive.
    put16(out, unsigned(entries.size()));
    put16(out, unsigned(entries.size()));
    put32(out, uint32_t(central.size()));
    put32(out, at);
    put16(out, 0);
    return out;
}

} // namespace

// Packs whatever lies in the temporary folder, so a caller can put further files there first, as
// the icon target does with its picture. The folder is cleared afterwards, on failure too.
bool WritePackage(const std::string& zipPath, const char* textName, const std::vector<std::string>& lines)
{
    const std::string temp = qz::App().GetTempFolder();
    qz::MakeFolders(temp);
    bool ok = qz::WriteExchangeText(temp + textName, lines);
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : FilesBelow(temp)) {
        auto bytes = qz::ReadFile(temp + name);
        ok = ok && bytes.has_value();
        if (bytes)
            entries.emplace_back(name, std::move(*bytes));
    }
    if (ok) {
        const std::string zip = storedZip(entries);
        std::ofstream out(zipPath, std::ios::binary | std::ios::trunc);
        out.write(zip.data(), std::streamsize(zip.size()));
        ok = bool(out);
    }
    qz::App().ClearTempFolder();
    return ok;
}

void Fail(const std::string& what)
{
    // abort skips the exit handlers, so cleanUp does not run and the folder of the failing input
    // stays.
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

std::vector<std::string> Lines(std::string_view bytes) { return qz::SplitLines(bytes); }

std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    // Makes the names relative with or without a slash at the end: "/x/out" gives 6 + 1 and
    // "/x/out/" gives 7, so "/x/out/a/b" becomes "a/b" both ways. A missing folder gives an empty
    // list.
    const size_t skip = folder.size() + (folder.empty() || folder.back() == '/' ? 0 : 1);
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory(ec))
            out.push_back(it->path().string().substr(skip));
    // The order of a folder walk is unspecified; sorted, the same files give the same package in
    // every run.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> ProjectLines()
{
    const qz::TQz2Project& p = qz::Project();
    // A copy, so that a caller can hold it across an import and compare.
    std::vector<std::string> out = p.Lines;
    out.insert(out.end(), p.Commands.begin(), p.Commands.end());
    out.insert(out.end(), p.ClientLines.begin(), p.ClientLines.end());
    return out;
}

const std::vector<std::string>& ImportFolders()
{
    // Relative to the program folder. The closing slash matters, as the names are compared as
    // prefixes: "proj/Demo/" does not let "proj/Demo2/" through.
    static const std::vector<std::string> folders{"scratch/", "temp/", "proj/Demo/"};
    return folders;
}

namespace {

// An inotify watch on every folder below the program folder that lies
// outside the allowed ones (so that their own writes cost nothing).
struct Watch {
    int fd = -1;
    std::vector<std::string> allowed;
    std::map<int, std::string> folders; // watch → relative name ("" or "a/b/")
    std::vector<std::string> changes;

    static constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM
                                        | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

    bool below(const std::string& rel) const
    {
        return std::any_of(allowed.begin(), allowed.end(), [&](const std::string& a) { return rel.rfind(a, 0) == 0; });
    }
    // folder: on the way to an allowed folder (its other entries are watched).
    bool allowedName(const std::string& rel, bool folder) const
    {
        // With "scratch/a/b/out/" allowed, the folder "scratch/a" passes because it leads there,
        // while a file "scratch/a" or "scratch/in.zip" is a change.
        return below(rel) || below(rel + "/")
               || (folder && std::any_of(allowed.begin(), allowed.end(),
                                         [&](const std::string& a) { return a.rfind(rel + "/", 0) == 0; }));
    }
    // Watches rel and the folders below it; report: their entries are new.
    void add(const std::string& rel, bool report)
    {
        // The watch is set before the folder is read: an entry made in between is then seen twice
        // rather than missed. A folder that has vanished again is skipped.
        const int wd = inotify_add_watch(fd, (ProgramFolder() + rel).c_str(), kEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
        if (wd < 0)
            return;
        folders[wd] = rel;
        DIR* d = ::opendir((ProgramFolder() + rel).c_str());
        if (!d)
            return;
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = rel + name;
            struct stat st;
            // Some file systems give no entry type; lstat then decides without following links, so
            // a link to a folder is not entered.
            const bool folder = e->d_type == DT_DIR
                                || (e->d_type == DT_UNKNOWN && ::lstat((ProgramFolder() + path).c_str(), &st) == 0
                                    && S_ISDIR(st.st_mode));
            if (report && !allowedName(path, folder))
                changes.push_back(folder ? path + "/" : path);
            if (folder && !below(path + "/"))
                add(path + "/", report);
        }
        ::closedir(d);
    }
    void drain()
    {
        alignas(inotify_event) char buf[65536];
        // The descriptor does not block: read fails once the queue is empty, which ends the loop.
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
            for (char* p = buf; p < buf + n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(p);
                p += sizeof(inotify_event) + ev->len;
                // This event belongs to no watch, so it must be tested before the lookup, which
                // would skip it.
                if (ev->mask & IN_Q_OVERFLOW)
                    changes.push_back("(more changes than the watch holds)");
                const auto it = folders.find(ev->wd);
                if (it == folders.end())
                    continue;
                if (ev->mask & IN_IGNORED) {
                    // The kernel's last word on a watch whose folder is gone; without this the map
                    // would grow as inputs remove and remake folders.
                    folders.erase(it);
                    continue;
                }
                if (ev->len == 0)
                    continue; // the folder itself: its parent tells
                const bool folder = ev->mask & IN_ISDIR;
                const std::string path = it->second + ev->name;
                if (!allowedName(path, folder))
                    changes.push_back(folder ? path + "/" : path);
                // A new folder has no watch yet, so files already made in it raised no event; add
                // lists them and reports those outside the allowed folders.
                if (folder && (ev->mask & (IN_CREATE | IN_MOVED_TO)) && !below(path + "/"))
                    add(path + "/", true);
            }
        }
    }
};

Watch& watch()
{
    static Watch w;
    return w;
}

} // namespace

void WatchOutside(const std::vector<std::string>& allowed)
{
    Watch& w = watch();
    // Only the first call sets up the watch. Later calls keep the first list, so a target must
    // name the same folders for every input.
    if (w.fd >= 0)
        return;
    w.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (w.fd < 0)
        Fail(std::string("no file watch: ") + std::strerror(errno));
    // Must be set before add, which leaves the allowed folders unwatched.
    w.allowed = allowed;
    w.add("", false);
}

std::vector<std::string> ChangesOutside()
{
    Watch& w = watch();
    if (w.fd < 0)
        Fail("ChangesOutside before WatchOutside");
    w.drain();
    std::vector<std::string> out;
    // Emptying the list makes each call return just what changed since the call before.
    out.swap(w.changes);
    return out;
}

void FailOnChangesOutside(const std::string& what)
{
    if (const auto changed = ChangesOutside(); !changed.empty())
        Fail(what + ": " + changed.front());
}

} // namespace qzfuzz
