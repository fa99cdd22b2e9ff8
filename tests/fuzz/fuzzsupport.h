#pragma once
// What every harness shares: a private program folder (a copy of the shipped
// dist/ in a temporary folder), the shipped language file, a scripted UI
// that never blocks, an import step that maps every reference to an object
// of the open project, and the reset that runs before each input so that
// one process can take many inputs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qzfuzz {

// Once per process; safe to call before each input.
void Init();
// Before each input: no project, an empty temp\ folder, no recorded UI calls.
void Reset();
// The private program folder, ending in '/'.
const std::string& ProgramFolder();
// A scratch folder below the program folder, emptied by Reset().
const std::string& Scratch();
// Writes bytes to Scratch()/name and returns the path.
std::string WriteScratch(const std::string& name, std::string_view bytes);
// The shipped demo project as the open one: a copy of the project loaded
// once, the same as loading it anew.
bool LoadDemo();
// Reset, then the demo project loaded (a failing load fails the run);
// false when it has no client to import into.
bool StartOnDemo();
// The package an input stands for: with an even first byte the rest is the
// zip file itself, with an odd one the rest is the package's text, packed
// as its only entry textName. Empty when that cannot be written.
std::string PackageOfInput(const uint8_t* data, size_t size, const std::string& fileName, const char* textName);
// A package as qz::WriteExchangePackage writes it (the text written into
// the temporary folder, every file there at the top level, the folder
// emptied), but stored: that writer's deflate at its highest level maps and
// clears fresh buffers under the sanitizer on every call and would set the
// pace of the harness.
bool WritePackage(const std::string& zipPath, const char* textName, const std::vector<std::string>& lines);
// Fails the run (abort, so libFuzzer keeps the input) with a message.
[[noreturn]] void Fail(const std::string& what);
// Lines of the input text, as the readers split them.
std::vector<std::string> Lines(std::string_view bytes);
// Every regular file below folder, relative names, sorted.
std::vector<std::string> FilesBelow(const std::string& folder);
// The open project's object, command and client lines, to compare.
std::vector<std::string> ProjectLines();
// The folders an import may write to: scratch/, temp/ and the demo
// project's own folder.
const std::vector<std::string>& ImportFolders();
// Watches the program folder from the first call on, all but the folders
// below which a harness may write (relative names ending in '/'); later
// calls change nothing. The watch costs nothing per input, unlike a walk.
void WatchOutside(const std::vector<std::string>& allowed);
// What changed below the program folder outside those folders since the
// last call: files and folders created, written, removed, renamed or given
// another mode (relative names, a folder's ending in '/').
std::vector<std::string> ChangesOutside();
// Fails the run with what and the first change outside, if there is one.
void FailOnChangesOutside(const std::string& what);

} // namespace qzfuzz
