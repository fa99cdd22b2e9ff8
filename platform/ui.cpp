#include "platform/ui.h"

#include "platform/strings.h"

namespace qz {

namespace {
Ui* g_ui = nullptr;
}

Ui& CurrentUi()
{
    // Created on first use and kept until the program ends, so calls recorded while nothing is
    // installed pile up in this one object.
    static ScriptedUi fallback;
    return g_ui ? *g_ui : fallback;
}

// Only the pointer is kept: ui must stay alive until another one or nullptr is set.
void SetUi(Ui* ui) { g_ui = ui; }

bool IsWebAddress(const std::string& url)
{
    std::string l = LowerAscii(url);
    if (!StartsWith(l, "http://") && !StartsWith(l, "https://"))
        return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21)
            return false;
    return true;
}

MsgResult ScriptedUi::Message(MsgKind kind, const std::string& caption, const std::string& text)
{
    calls.push_back({"message", caption, text, kind, {}});
    if (!messageAnswers.empty()) {
        MsgResult r = messageAnswers.front();
        messageAnswers.pop_front();
        return r;
    }
    return (kind == MsgKind::Info || kind == MsgKind::Error) ? MsgResult::Ok : MsgResult::Cancel;
}

bool ScriptedUi::InputQuery(const std::string& caption, const std::string& prompt, std::string& value)
{
    // Records the proposed value before an answer overwrites it.
    calls.push_back({"input", caption, prompt, MsgKind::Info, {value}});
    if (inputAnswers.empty())
        return false;
    value = inputAnswers.front();
    inputAnswers.pop_front();
    return true;
}

// The open, save and folder dialogs share one queue. When it is empty, out keeps its value, as
// after a cancelled dialog.
static bool popFile(std::deque<std::string>& q, std::string& out)
{
    if (q.empty())
        return false;
    out = q.front();
    q.pop_front();
    return true;
}

bool ScriptedUi::OpenFile(const FileDialogSpec& spec, std::string& path)
{
    calls.push_back({"open", spec.caption, spec.filter, MsgKind::Info, {spec.folder, spec.fileName}});
    return popFile(fileAnswers, path);
}

bool ScriptedUi::SaveFile(const FileDialogSpec& spec, std::string& path)
{
    calls.push_back({"save", spec.caption, spec.filter, MsgKind::Info, {spec.folder, spec.fileName}});
    return popFile(fileAnswers, path);
}

bool ScriptedUi::ChooseFolder(const std::string& caption, std::string& folder)
{
    calls.push_back({"folder", caption, folder, MsgKind::Info, {}});
    return popFile(fileAnswers, folder);
}

bool ScriptedUi::ChooseColor(uint32_t& rgb)
{
    calls.push_back({"color", "", std::to_string(rgb), MsgKind::Info, {}});
    if (colorAnswers.empty())
        return false;
    rgb = colorAnswers.front();
    colorAnswers.pop_front();
    return true;
}

bool ScriptedUi::OpenUrl(const std::string& url)
{
    // Refused addresses are recorded too, so a test can see the attempt.
    calls.push_back({"url", "", url, MsgKind::Info, {}});
    return IsWebAddress(url);
}

bool ScriptedUi::OpenDocument(const std::string& path)
{
    calls.push_back({"document", "", path, MsgKind::Info, {}});
    return true;
}

bool ScriptedUi::StartProgram(const std::string& program, const std::vector<std::string>& args)
{
    calls.push_back({"program", "", program, MsgKind::Info, args});
    return startProgramResult;
}

int ScriptedUi::ShowModal(QDialog& dialog)
{
    calls.push_back({"modal", "", "", MsgKind::Info, {}});
    // A test can fill in or inspect the dialog through onModal; without it the dialog counts as
    // rejected.
    return onModal ? onModal(dialog) : 0;
}

int ScriptedUi::CountCalls(const std::string& what) const
{
    int n = 0;
    for (const auto& c : calls)
        if (c.what == what)
            ++n;
    return n;
}

} // namespace qz
