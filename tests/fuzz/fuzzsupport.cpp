#include "fuzz/fuzzsupport.h"

#include "core/app/qz2app.h"
#include "core/project/exchange.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QApplication>
#include <algorithm>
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
    std::string folder, scratch, demoText;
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
            if (e == std::string::npos)
                break;
            const std::string body = line.substr(s + 5, e - s - 5);
            std::string rep = "0";
            if (qz::TagAttr(body, "ALT") == "10") {
                rep = qz::MaskLineValue(qz::TagAttr(body, "DATA"));
            } else if (auto type = qz::ParseInt(qz::TagAttr(body, "TYPE"))) {
                for (int i = 1; i < p.LineCount(); ++i)
                    if (p.IDIndex.GetType(i) == *type) {
                        rep = std::to_string(p.IDIndex.GetID(i));
                        res.mappedIds.push_back(p.IDIndex.GetID(i));
                        break;
                    }
            }
            out += line.substr(pos, s - pos) + rep;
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
    if (!e.folder.empty())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    std::string templ = (fs::temp_directory_path() / "qzfuzz.XXXXXX").string();
    if (!::mkdtemp(templ.data()))
        Fail("no temporary folder");
    e.folder = templ + "/";
    std::atexit(cleanUp);
    std::error_code ec;
    fs::copy(QZ_SOURCE_DIR "/dist", e.folder, fs::copy_options::recursive, ec);
    if (ec)
        Fail("cannot copy the program folder: " + ec.message());
    e.scratch = e.folder + "scratch/";
    qz::SetProgramFolder(e.folder);
    qz::App().Lang.ReadFile(e.folder + "dat/lang.xml");
    qz::SetUi(&e.ui);
    qz::SetImportStepDialog(autoImportStep);
    auto demo = qz::ReadFile(e.folder + "proj/Demo.qz3");
    if (!demo)
        Fail("no demo project");
    e.demoText = *demo;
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

std::string WriteScratch(const std::string& name, std::string_view bytes)
{
    const std::string path = env().scratch + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        Fail("cannot write " + path);
    return path;
}

bool LoadDemo() { return qz::Project().LoadFromText(env().demoText, env().folder + "proj/Demo.qz3"); }

bool StartOnDemo()
{
    Init();
    Reset();
    if (!LoadDemo())
        Fail("the demo project does not load");
    return qz::Project().ClientCount() > 0;
}

std::string PackageOfInput(const uint8_t* data, size_t size, const std::string& fileName, const char* textName)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        return WriteScratch(fileName, bytes);
    const std::string file = Scratch() + "text-" + fileName;
    return qz::WriteExchangePackage(file, textName, Lines(bytes)) ? file : std::string();
}

void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

std::vector<std::string> Lines(std::string_view bytes) { return qz::SplitLines(bytes); }

std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory(ec))
            out.push_back(fs::relative(it->path(), folder, ec).string());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> ProjectLines()
{
    const qz::TQz2Project& p = qz::Project();
    std::vector<std::string> out = p.Lines;
    out.insert(out.end(), p.Commands.begin(), p.Commands.end());
    out.insert(out.end(), p.ClientLines.begin(), p.ClientLines.end());
    return out;
}

std::vector<std::string> FilesOutsideImportFolders()
{
    std::vector<std::string> files = FilesBelow(ProgramFolder());
    std::erase_if(files, [](const std::string& f) {
        for (const char* prefix : {"scratch/", "temp/", "proj/Demo/"})
            if (f.rfind(prefix, 0) == 0)
                return true;
        return false;
    });
    return files;
}

} // namespace qzfuzz
