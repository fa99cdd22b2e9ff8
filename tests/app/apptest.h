#pragma once
// Shared helpers of the application-object tests.
#include "platform/files.h"

#include <QTemporaryDir>
#include <fstream>
#include <string>

namespace qztest {

// A temporary program folder for the lifetime of the object.
class TempProgramFolder {
public:
    TempProgramFolder() : previous_(qz::ProgramFolder()) { qz::SetProgramFolder(Path()); }
    ~TempProgramFolder() { qz::SetProgramFolder(previous_); }
    std::string Path() const { return dir_.path().toStdString() + "/"; }
    // Writes a file below the folder, creating its folders.
    std::string Write(const std::string& relative, const std::string& content) const
    {
        std::string path = Path() + relative;
        qz::MakeFolders(qz::FolderOf(path));
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

private:
    QTemporaryDir dir_;
    std::string previous_;
};

} // namespace qztest
