/*
 * Opens the object, command and search windows modally and reduces each outcome to an ID or a
 * line, with 0 or an empty string when nothing was accepted. RunPicker asks the registry first and
 * falls back on this module's own object picker. A counter of open object windows decides whether
 * another one may open and whether it may edit.
 */
#include "editors/objects/objectslauncher.h"

#include "editors/objects/formbefehle.h"
#include "editors/objects/formkobjekte.h"
#include "editors/objects/formsuchen.h"
#include "core/project/qz2project.h"
#include "core/app/qz2app.h"
#include "forms/pickers.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <algorithm>
#include <stdexcept>

namespace qz {

namespace {

int g_openObjectWindows = 0;

// Ties the count to the window's scope, so that every way out, an exception included, lowers it
// again. A copy would lower it twice, hence no copying.
struct OpenCount {
    OpenCount() { ++g_openObjectWindows; }
    ~OpenCount() { --g_openObjectWindows; }
    OpenCount(const OpenCount&) = delete;
    OpenCount& operator=(const OpenCount&) = delete;
};

} // namespace

namespace {
// Without an owner: the window may outlive the one that asked.
bool pickCommObject(QWidget*, std::vector<int>& v)
{
    // Missing entries become -1, which stands for no filter; a caller may pass just the ID.
    v.resize(std::max<size_t>(v.size(), 3), -1);
    const int id = RunObjectsEditor(nullptr, true, v[0], v[1], v[2], false);
    if (id <= 0)
        return false;
    v[0] = id;
    return true;
}
} // namespace

bool RunPicker(QWidget* owner, TPickerName name, std::vector<int>& values)
{
    if (!IsPickerName(name.View()))
        throw std::logic_error("unknown picker " + name.Str());
    if (const TPickFn* f = FindPicker(name))
        return (*f)(owner, values);
    // This module's own picker works also before the wiring is installed.
    if (name == picker::kCommObject)
        return pickCommObject(owner, values);
    App().ShowMsg("msg.not_built");
    return false;
}

void RegisterObjectsModule()
{
    RegisterPicker(picker::kCommObject, pickCommObject);
    for (int type : {11001, 11002})
        RegisterLinePicker(type, [](QWidget*, int current, int, const std::string& format) {
            // A format text that is no number or is negative means no filter: "7" gives 7, ""
            // gives -1.
            const auto f = ParseInt(format);
            return RunObjectsEditor(nullptr, true, current, f && *f >= 0 ? *f : -1, -1, false);
        });
}

int OpenObjectWindows() { return g_openObjectWindows; }

int RunObjectsEditor(QWidget* owner, bool pick, int preselectId, int formatFilter, int lineType, bool readOnly)
{
    if (g_openObjectWindows >= kMaxObjectWindows)
        return 0;
    // A window opened over another one only shows and picks.
    readOnly = readOnly || g_openObjectWindows > 0;
    // Counted only after the two checks above, otherwise the first window would see itself and
    // open read-only. With one window open the next is read-only, and a third gets 0.
    OpenCount count;
    TFKObjekt f(owner);
    f.SetPickMode(pick);
    f.Setup(readOnly, preselectId, lineType, formatFilter);
    CurrentUi().ShowModal(f);
    return f.Chosen() ? f.GetSelectedId() : 0;
}

std::string RunCommandEditor(QWidget* owner, int commandIndex)
{
    TFBefehle f(owner);
    f.LoadLine(commandIndex);
    CurrentUi().ShowModal(f);
    return f.Result() ? f.BuildLine() : std::string();
}

std::string RunCommandEditorOnLine(QWidget* owner, const std::string& line)
{
    TFBefehle f(owner);
    f.LoadLineText(line);
    CurrentUi().ShowModal(f);
    return f.Result() ? f.BuildLine() : std::string();
}

int RunObjectSearch(QWidget* owner, int lineType, int pathField, const std::vector<std::string>& captions,
                  const std::vector<int>& fields)
{
    TFSuchen f(owner);
    f.Setup(lineType, pathField, captions, fields);
    CurrentUi().ShowModal(f);
    return f.Chosen() ? f.ChosenId() : 0;
}

} // namespace qz
