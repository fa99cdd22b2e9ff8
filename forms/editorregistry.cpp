/*
 * Maps form names to the functions that run their windows, so callers open an editor by name
 * alone. RegisterEditor fills the map, RunEditor looks a form up and calls its runner, and
 * RunLineEditor wraps this for dialogs that return one line.
 */
#include "forms/editorregistry.h"

#include "core/app/qz2app.h"

#include <map>

namespace qz {

namespace {

std::map<std::string, TEditorRunner, std::less<>>& registry()
{
    // Built on the first call, so modules may register from static initialisers in any order. The
    // transparent std::less allows lookups by string view without building a string.
    static std::map<std::string, TEditorRunner, std::less<>> r;
    return r;
}

} // namespace

void RegisterEditor(TFormName form, TEditorRunner runner)
{
    if (runner)
        registry()[form.Str()] = std::move(runner);
    else if (auto it = registry().find(form.View()); it != registry().end())
        registry().erase(it);
}

bool IsEditorRegistered(TFormName form)
{
    return registry().find(form.View()) != registry().end();
}

std::vector<std::string> RegisteredEditorForms()
{
    std::vector<std::string> forms;
    for (const auto& [form, runner] : registry())
        forms.push_back(form);
    return forms;
}

TEditorResult RunEditor(const TEditorRequest& request)
{
    auto it = registry().find(request.form.View());
    if (it == registry().end())
        return {};
    return it->second(request);
}

bool EditorBuilt(TFormName form)
{
    // Shows a message when the form is missing; IsEditorRegistered is the silent test.
    if (IsEditorRegistered(form))
        return true;
    // An editor that is not built yet asks nothing and changes nothing.
    App().ShowMsg("msg.not_built");
    return false;
}

std::string RunLineEditor(QWidget* owner, TFormName form, std::vector<int> args, const char* setup)
{
    if (!EditorBuilt(form))
        return {};
    TEditorRequest req;
    req.owner = owner;
    req.form = form;
    req.setup = setup;
    req.args = std::move(args);
    const TEditorResult r = RunEditor(req);
    // An unregistered form, a cancelled dialog and a result without texts all give the same empty
    // string.
    return r.chosen && !r.texts.empty() ? r.texts[0] : std::string();
}

TNestingCounters& NestingCounters()
{
    static TNestingCounters c;
    return c;
}

} // namespace qz
