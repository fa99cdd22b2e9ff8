#pragma once
// How Check and Transfer reach the project compiler and the transfer dialog.
// The compiler fills these in; until then the built-in compiler reports
// that there is nothing to compile and the transfer dialog opens nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace qz {

// One compile run (created per Check or Transfer, freed after it).
class TQz2Compiler {
public:
    virtual ~TQz2Compiler() = default;
    // Before a transfer run only: empties and lays out tdaten/dat.
    virtual void PrepareOutputFolders() = 0;
    // May throw; progress texts go to the callback.
    virtual void Run(bool transferMode, bool scan, const std::function<void(const std::string&)>& progress) = 0;
    // Writes the output with its two header lines; false when it failed.
    virtual bool WriteToFile(const std::string& path) = 0;
    virtual int GetErrorCount() const = 0;
    // "id|type|code[|sub[|text]]"
    virtual std::vector<std::string> ErrorLines() const = 0;
};

using TCompilerFactory = std::function<std::unique_ptr<TQz2Compiler>()>;
// The transfer dialog of a mode (1 transfer, 2 debug download, 3 remanent
// download, 4 remanent upload), shown modally over owner.
using TTransferDialogRunner = std::function<void(QWidget* owner, int mode, int scan)>;

// nullptr / empty function restore the built-in ones.
void SetCompilerFactory(TCompilerFactory factory);
std::unique_ptr<TQz2Compiler> CreateCompiler();
void SetTransferDialogRunner(TTransferDialogRunner runner);
void RunTransferDialog(QWidget* owner, int mode, int scan);

// The stand-in compiler: no errors, an output that only says so.
class TNoCompiler : public TQz2Compiler {
public:
    void PrepareOutputFolders() override {}
    void Run(bool, bool, const std::function<void(const std::string&)>& progress) override;
    bool WriteToFile(const std::string& path) override;
    int GetErrorCount() const override { return 0; }
    std::vector<std::string> ErrorLines() const override { return {}; }
};

} // namespace qz
