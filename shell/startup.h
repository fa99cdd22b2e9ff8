#pragma once
// The editor's start-up: single instance, edition, splash with the loading
// steps, main window, last project or project manager, message loop.
#include <functional>
#include <string>

namespace qz {

class TFMain;

struct TStartupOptions {
    // Called after each splash step with its text and percent.
    std::function<void(const std::string& text, int percent)> onProgress;
    // Called with the main window before it is shown (tests drive it).
    std::function<void(TFMain&)> onMainWindow;
    // false: return after opening instead of running the message loop.
    bool runLoop = true;
};

// Connects every window, picker, launcher and dialog seam to the program:
// what main() gets, and what every GUI test starts from (a fake goes on top).
void InstallStartupWiring();

// The program's exit code. argv0 selects the edition.
int RunEditorProgram(const std::string& argv0, const TStartupOptions& options = {});

} // namespace qz
