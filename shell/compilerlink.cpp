/*
 * Holds two replaceable hooks, one making the compiler and one running the transfer dialog:
 * without a factory callers get a TNoCompiler, which writes just a few comment lines, and without
 * a runner the dialog call does nothing.
 */
#include "shell/compilerlink.h"

#include "platform/files.h"

#include <ctime>

namespace qz {

namespace {
// Built on first use, so a hook can be set during static initialisation whatever the order of
// files.
TCompilerFactory& factory()
{
    static TCompilerFactory f;
    return f;
}
TTransferDialogRunner& transferRunner()
{
    static TTransferDialogRunner r;
    return r;
}
} // namespace

void SetCompilerFactory(TCompilerFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<TQz2Compiler> CreateCompiler()
{
    if (factory())
        return factory()();
    return std::make_unique<TNoCompiler>();
}

void SetTransferDialogRunner(TTransferDialogRunner runner)
{
    transferRunner() = std::move(runner);
}

void RunTransferDialog(QWidget* owner, int mode, int scan)
{
    if (transferRunner())
        transferRunner()(owner, mode, scan);
}

void TNoCompiler::Run(bool, bool, const std::function<void(const std::string&)>& progress)
{
    if (progress)
        progress("");
}

// The return value reports only whether the text was written.
bool TNoCompiler::WriteToFile(const std::string& path)
{
    char stamp[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "# generiert am %d.%m.%Y um %H:%M:%S", std::localtime(&now));
    const std::string text = "# stamm-datei:   " + path + "\r\n" + stamp + "\r\n# nothing to compile yet\r\n";
    return WriteFileAtomic(path, text, true).ok;
}

} // namespace qz
