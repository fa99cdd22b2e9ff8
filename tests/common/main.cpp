// Test entry: a QApplication on the offscreen platform with the look every
// program sets up (numbers in the C locale), and a runtime folder of its own
// so that the single-instance locks of the tests (and of the programs they
// start) never meet those of other programs on the machine.
#include "platform/qt/applook.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string runtime = (std::filesystem::temp_directory_path() / "qztest-run.XXXXXX").string();
    const bool ownRuntime = ::mkdtemp(runtime.data()) != nullptr;
    if (ownRuntime)
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    int rc;
    {
        QApplication app(argc, argv);
        qz::SetUpApplicationLook(app);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (ownRuntime) {
        std::error_code ec;
        std::filesystem::remove_all(runtime, ec);
    }
    return rc;
}
