/*
 * Turns text keys into the help viewer's wording and shows it in message boxes through the current
 * user interface. One table lies behind each lookup, so LoadLanguage has to run before texts are
 * asked for.
 */
#include "help/translng.h"

#include "forms/translate.h"
#include "platform/ui.h"

namespace qz {

void TQzTransLng::LoadLanguage(const std::string& folder)
{
    // A fresh table drops whatever an earlier load left behind.
    lang_ = TMyLang();
    lang_.ReadFile(folder + "dat/lang.xml");
}

std::string TQzTransLng::GetText(const std::string& window, const std::string& key) const
{
    return lang_.GetText(window, key);
}

std::string TQzTransLng::GetTextByKey(const std::string& key) const
{
    // Only the first dot splits: "main.msg.ok" asks window "main" for "msg.ok". A key without a
    // dot gives an empty text.
    const size_t dot = key.find('.');
    if (dot == std::string::npos)
        return {};
    return lang_.GetText(key.substr(0, dot), key.substr(dot + 1));
}

void TQzTransLng::ShowMsg(const std::string& key) const
{
    CurrentUi().Message(MsgKind::Info, kHelpTitle, GetTextByKey(key));
}

void TQzTransLng::ShowMsgFmt(const std::string& key, const FormatArgs& args) const
{
    CurrentUi().Message(MsgKind::Info, kHelpTitle, FormatText(GetTextByKey(key), args));
}

void TQzTransLng::ShowError(const std::string& key, const FormatArgs& args) const
{
    CurrentUi().Message(MsgKind::Error, kHelpTitle, FormatText(GetTextByKey(key), args));
}

bool TQzTransLng::AskYesNo(const std::string& key) const
{
    return CurrentUi().Message(MsgKind::Confirm, kHelpTitle, GetTextByKey(key)) == MsgResult::Yes;
}

void TQzTransLng::TranslateForm(QWidget* form, const std::string& window) const
{
    qz::TranslateForm(lang_, window, form);
}

TQzTransLng& TransLng()
{
    static TQzTransLng lng;
    return lng;
}

} // namespace qz
