// Start-up: the splash steps in order, and a second instance against a
// running first one (two real processes of the built program).
#include "platform/instancelock.h"
#include "shell/startup.h"
#include "shellfixture.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>

namespace qz {
namespace {

using qztest::ReadText;
using qztest::WriteText;

// Starts the editor both inside the test process, through RunEditorProgram with the UI answered by
// script, and as real child processes of the built program. SetUp points XDG_RUNTIME_DIR at a
// fresh folder, and the children inherit it, so the test and both copies look at the same instance
// lock. The in-process runs switch runLoop off so that the call returns and its effects can be
// checked. TearDown restores the variable before the base class removes the program folder.
class StartupTest : public qztest::ShellTest {
protected:
    std::string runtime;
    std::string oldRuntime;
    void SetUp() override
    {
        ShellTest::SetUp();
        // A lock folder of our own: a running editor of the developer is left alone.
        runtime = qztest::MakeTempFolder("qzrun");
        // Copied into a string because setenv below may invalidate the pointer getenv returned. If
        // the variable was unset, oldRuntime stays empty and TearDown unsets it again.
        if (const char* r = std::getenv("XDG_RUNTIME_DIR"))
            oldRuntime = r;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override
    {
        if (oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        std::filesystem::remove_all(runtime);
        ShellTest::TearDown();
    }
};

TEST_F(StartupTest, SplashStepsInOrderThenProjectManager)
{
    std::vector<std::pair<std::string, int>> steps;
    TStartupOptions o;
    o.onProgress = [&](const std::string& t, int p) { steps.emplace_back(t, p); };
    o.runLoop = false;
    bool manager = false;
    // Each dialog overwrites manager, so the last one shown decides the check.
    ui.onModal = [&](QDialog& d) {
        manager = d.objectName() == "FProjManager";
        return 0; // closed without choosing: the program ends
    };
    EXPECT_EQ(RunEditorProgram("tqztav21", o), 0);
    const std::string settings = App().GetText("start", "msg_load_settings");
    const std::vector<std::pair<std::string, int>> expected = {
        {".", 5},
        {"...", 15},
        {settings, 20},
        {settings, 35},
        {App().GetText("start", "msg_load_modules"), 45},
        {App().GetText("start", "msg_load_project"), 75},
    };
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(manager);
    EXPECT_FALSE(IsInstanceLockHeld(kEditorLockName)); // released with the run
}

TEST_F(StartupTest, LastProjectOpensWithoutManager)
{
    WriteText(dir + "dat/exp.txt", "lastproject=" + Demo() + "\r\n");
    TStartupOptions o;
    o.runLoop = false;
    bool shown = false;
    o.onMainWindow = [&](TFMain&) { shown = true; };
    EXPECT_EQ(RunEditorProgram("tvxtav21", o), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(ui.CountCalls("modal"), 0);
    EXPECT_EQ(Project().Caption, "Demo-Haus");
}

// Returns the child's pid, or -1 when fork fails, which callers must check. The environment is
// changed in the child only. If execl fails, _exit ends the child without running the test
// program's exit handlers, and the code 127 fails the later status check.
pid_t Spawn(const std::string& program, const std::string& stderrFile, const std::string& folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QZ_PROGRAM_FOLDER", folder.c_str(), 1);
        setenv("QZ_UNATTENDED", "1", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        freopen(stderrFile.c_str(), "w", stderr);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST_F(StartupTest, SecondInstanceSaysSoAndEnds)
{
    const std::string program = std::string(QZ_APP_DIR) + "/tqztav21";
    ASSERT_TRUE(FileExists(program));
    WriteText(dir + "dat/exp.txt", "lastproject=" + Demo() + "\r\n");
    const pid_t first = Spawn(program, dir + "first.log", dir);
    ASSERT_GT(first, 0);
    // Wait until the first one holds the lock (it then runs its message loop).
    for (int i = 0; i < 200 && !IsInstanceLockHeld(kEditorLockName); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The wait above gives up after 200 polls of 50 ms, about 10 s, so a timeout ends here.
    ASSERT_TRUE(IsInstanceLockHeld(kEditorLockName));

    const pid_t second = Spawn(program, dir + "second.log", dir);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && done == 0; ++i) {
        done = waitpid(second, &status, WNOHANG);
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0)
        kill(second, SIGKILL);
    EXPECT_EQ(done, second) << "the second copy did not end";
    // After a timeout status is still 0 and would pass here; the check on done catches that case.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string log = ReadText(dir + "second.log");
    EXPECT_NE(log.find(App().GetText("start", "msg_app_running")), std::string::npos) << log;

    // The first copy runs on, undisturbed.
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0);
    EXPECT_TRUE(IsInstanceLockHeld(kEditorLockName));
    // The blocking wait makes sure the first copy is gone before TearDown deletes the folder it
    // runs in.
    kill(first, SIGTERM);
    waitpid(first, &status, 0);
}

} // namespace
} // namespace qz
