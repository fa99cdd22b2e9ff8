#include "editors/objects/objectslauncher.h"

#include "editors/objects/formbefehle.h"
#include "editors/objects/formkobjekte.h"
#include "editors/objects/formsuchen.h"
#include "core/project/qz2project.h"
#include "platform/ui.h"

namespace qz {

namespace {

TPickerHook& hook()
{
    static TPickerHook h;
    return h;
}

int g_openObjectWindows = 0;

struct OpenCount {
    OpenCount() { ++g_openObjectWindows; }
    ~OpenCount() { --g_openObjectWindows; }
    OpenCount(const OpenCount&) = delete;
    OpenCount& operator=(const OpenCount&) = delete;
};

} // namespace

void SetPickerHook(TPickerHook h) { hook() = std::move(h); }

bool RunPicker(QWidget* owner, const std::string& name, std::vector<int>& values)
{
    if (hook())
        return hook()(owner, name, values);
    if (name == "PickCommObject" && values.size() >= 3) {
        const int id = RunObjectsEditor(nullptr, true, values[0], values[1], values[2], false);
        if (id <= 0)
            return false;
        values[0] = id;
        return true;
    }
    return false;
}

int OpenObjectWindows() { return g_openObjectWindows; }

int RunObjectsEditor(QWidget* owner, bool pick, int preselectId, int formatFilter, int lineType, bool readOnly)
{
    if (g_openObjectWindows >= kMaxObjectWindows)
        return 0;
    // A window opened over another one only shows and picks.
    readOnly = readOnly || g_openObjectWindows > 0;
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
