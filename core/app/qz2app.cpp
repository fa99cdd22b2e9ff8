/*
 * Implements the central application object: settings, working folders, language texts, message
 * boxes, window captions and help calls. App() hands out the single shared instance. Texts flow
 * from the language file through Lang to GetText, which the message boxes reach by dotted keys
 * such as msg.proj_exist and the captions by section and key. ReadLanguageFile has to run before
 * these texts are of use, and it also resets the word cache that GetWord fills on demand.
 */
#include "core/app/qz2app.h"

#include "platform/files.h"
#include "platform/strings.h"

#include <stdexcept>

namespace qz {

namespace {

// The caption of message boxes until the main window names itself.
constexpr const char* kStartTitle = "Tavisto 2.1";

// The position is the word number that callers use, counted from 1: "yes" is 1, "icon" 18 and "pw"
// 25. Inserting or moving a key would change the captions that GetTypeCaption builds from these
// numbers.
constexpr std::array<const char*, TQz2App::kWordCount> kWordKeys = {
    "yes", "no", "copy", "no_selection", "nocmd", "output", "visucount", "copyto", "fixval",
    "no_input", "cmdcnt", "entry", "newbox", "delitem", "lvipsend", "decimal1", "len", "icon",
    "text", "box", "cam", "ipaddr", "ipport", "ipuser", "pw", "ipmulti", "for"};

bool isProjectNameChar(char c)
{
    // Plain ASCII ranges, so the result does not depend on the locale, and the bytes of a UTF-8
    // umlaut are refused.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
           || c == '_';
}

} // namespace

TQz2App::TQz2App() : Settings(RealPath("dat\\exp.txt")), title_(kStartTitle)
{
    // Shifts the keys from index 0 to index 1, so that wordKeys_ and wordCache_ can be indexed by
    // word number; slot 0 stays unused.
    for (int i = 1; i <= kWordCount; ++i)
        wordKeys_[i] = kWordKeys[i - 1];
}

TQz2App& App()
{
    // Built on the first call, which is when the constructor sets up the settings from
    // dat/exp.txt.
    static TQz2App app;
    return app;
}

std::string YesNoText(bool flag) { return App().GetYesNoText(flag); }

void TQz2App::ResetSettingsFile() { Settings = TIniFile(RealPath("dat\\exp.txt")); }

int TQz2App::ReadSettingInt(std::string_view key, int def) const
{
    // Read as text and parsed here, so that a missing, blank or non-numeric entry gives def.
    auto v = ParseInt(Trim(Settings.ReadString(key, "")));
    return v ? *v : def;
}

// --- Folders -------------------------------------------------------------------

void TQz2App::InitTemplatesFolder()
{
    std::string folder = ProgramFolder() + "templates/";
    if (!FolderExists(folder))
        MakeFolders(folder);
    ExchangeFolder = folder;
}

std::string TQz2App::GetTempFolder() const { return ProgramFolder() + "temp/"; }

void TQz2App::ClearTempFolder()
{
    std::string folder = GetTempFolder();
    if (FolderExists(folder))
        DeleteFolderContentsSafe(folder, true);
    else
        MakeFolders(folder);
}

// --- Texts -----------------------------------------------------------------------

void TQz2App::ReadLanguageFile()
{
    // Texts and cached words are dropped together and before the file is looked for. Otherwise
    // GetWord would go on returning words of the language loaded before.
    Lang = TMyLang();
    wordCache_.fill({});
    std::string path = RealPath("dat\\lang.xml");
    if (!FileExists(path)) {
        ShowFileNotFound("dat/lang.xml");
        return;
    }
    Lang.ReadFile(path);
}

std::string TQz2App::GetText(std::string_view section, std::string_view key) const
{
    return Lang.GetText(section, key);
}

std::string TQz2App::GetTextFmt(std::string_view section, std::string_view key,
                                const FormatArgs& args) const
{
    return FormatText(GetText(section, key), args);
}

std::string TQz2App::GetTextByKey(std::string_view dottedKey) const
{
    size_t dot = dottedKey.find('.');
    // The first dot separates section and key, so "msg.a.b" looks up "a.b" in section "msg". A key
    // without a dot gives empty text.
    if (dot == std::string_view::npos)
        return {};
    return GetText(dottedKey.substr(0, dot), dottedKey.substr(dot + 1));
}

std::string TQz2App::GetErrorText(int number) const { return Lang.GetErrorText(number); }

std::string TQz2App::GetWord(int n)
{
    if (n < 1 || n > kWordCount)
        throw std::out_of_range("word number out of range");
    // An empty slot means not looked up yet. A word that is missing or blank in the language file
    // is therefore looked up on every call.
    if (wordCache_[n].empty())
        wordCache_[n] = Trim(GetText("word", wordKeys_[n]));
    return wordCache_[n];
}

std::string TQz2App::GetMonthName(int n) const
{
    // GetToken is given no delimiter, so this object has to stay alive until the return expression
    // has been evaluated.
    TokenDelimiterScope scope('|');
    return GetToken(GetText("word", "month"), n);
}

// --- Message boxes -----------------------------------------------------------------

void TQz2App::ShowMsg(std::string_view key) const
{
    CurrentUi().Message(MsgKind::Info, title_, GetTextByKey(key));
}

void TQz2App::ShowMsgFmt(std::string_view key, const FormatArgs& args) const
{
    CurrentUi().Message(MsgKind::Info, title_, FormatText(GetTextByKey(key), args));
}

bool TQz2App::AskYesNo(std::string_view key) const
{
    // Any answer other than Yes counts as no.
    return CurrentUi().Message(MsgKind::Confirm, title_, GetTextByKey(key)) == MsgResult::Yes;
}

MsgResult TQz2App::AskYesNoCancel(std::string_view key) const
{
    MsgResult r = CurrentUi().Message(MsgKind::ConfirmCancel, title_, GetTextByKey(key));
    // Results other than Yes and No are folded into Cancel, so callers have just three cases to
    // handle.
    return (r == MsgResult::Yes || r == MsgResult::No) ? r : MsgResult::Cancel;
}

bool TQz2App::AskWarningFmt(std::string_view key, const FormatArgs& args) const
{
    return CurrentUi().Message(MsgKind::Warning, title_, FormatText(GetTextByKey(key), args))
           == MsgResult::Yes;
}

std::string TQz2App::AskText(std::string_view titleKey, std::string_view promptKey,
                             const std::string& def) const
{
    std::string value = def;
    // On cancel the edited value is dropped and def returned, so a caller cannot tell cancelling
    // from confirming the default unchanged.
    if (!CurrentUi().InputQuery(GetTextByKey(titleKey), GetTextByKey(promptKey), value))
        return def;
    return value;
}

void TQz2App::ShowFileNotFound(const std::string& name) const
{
    // The wording is fixed and in two languages because this box also reports a missing language
    // file, when no texts are loaded.
    CurrentUi().Message(MsgKind::Info, title_,
                        "System-Fehler: Datei " + name + " nicht gefunden.\nSystem error: File " + name
                            + " not found.");
}

void TQz2App::ShowFileUnreadable(const std::string& name, const std::string& error, uint64_t capBytes) const
{
    // The cause is recognised by comparing texts, so name must be exactly the one from which the
    // error was made. Every other error is shown as a missing file.
    if (error != FileTooLargeText(name)) {
        ShowFileNotFound(name);
        return;
    }
    // The shift turns bytes into whole MiB, rounded down: 268435456 becomes 256.
    ShowMsgFmt("msg.file_too_large", name, std::to_string(capBytes >> 20));
}

std::string TQz2App::AskNewProjectName(const std::string& start, std::string* refused) const
{
    // Cancel and refusal both return an empty name. Clearing this first lets the caller tell them
    // apart: it stays empty after a cancel or an empty entry, and holds the name after a refusal.
    if (refused)
        refused->clear();
    // Cancel gives nothing, also when the box offered a refused name again.
    std::string name = start;
    if (!CurrentUi().InputQuery(GetTextByKey("msg.proj_new_caption"), GetTextByKey("msg.proj_new_prompt"), name)
        || name.empty())
        return {};
    // Runs before the name goes into a path. Dots, slashes and backslashes are refused, so the
    // name cannot lead out of the proj folder.
    for (char c : name) {
        if (!isProjectNameChar(c)) {
            ShowMsgFmt("msg.proj_wrong_name", "\r\n");
            if (refused)
                *refused = name;
            return {};
        }
    }
    // RealPath finds the file in any case, as the Windows file system would.
    if (FileExists(RealPath("proj\\" + name + ".qz3"))) {
        ShowMsg("msg.proj_exist");
        if (refused)
            *refused = name;
        return {};
    }
    return name;
}

// --- Type captions -----------------------------------------------------------------

std::string TQz2App::GetTypeCaption(int t)
{
    // Most windows keep their title under the key "wincaption" of their own section; the cases
    // that use another key call GetText or GetWord directly.
    auto cap = [this](const char* section) { return GetText(section, "wincaption"); };
    switch (t) {
    case 10001: case 10021: case 10022: case 99001: return cap("project");
    case 10015: case 10016: case 10017: case 10018: case 10019: return cap("textlist");
    case 11001: case 11002: return cap("cobj");
    case 11101: return cap("text14");
    case 12001: return cap("menu");
    case 12201: return cap("query");
    case 13001: return cap("user");
    case 14010: return cap("timer");
    case 14020: return cap("vac");
    case 14030: case 14031: return cap("timerex");
    case 15000: case 15001: case 15002: return cap("cam");
    case 16100: return cap("camarchive");
    case 16200: case 16202: case 16203: return cap("archive");
    case 16300: case 16301: case 16302: case 16304: return cap("msgarch");
    case 16400: case 16402: case 16404: return cap("state");
    case 16511: case 16513: return GetText("syslist", "root_debug");
    case 16521: case 16523: return GetText("syslist", "root_buddy");
    case 16531: case 16533: return GetText("syslist", "root_login");
    case 16600: case 16601: case 16603: return cap("eibprot");
    case 17101: return GetText("dyn", "wincaption1");
    case 17201: return GetText("dyn", "wincaption2");
    case 17301: return GetText("images", "wincaption1");
    case 17401: return GetText("dyn", "wincaption3");
    case 17501: return cap("font");
    case 17502: return cap("sysfont");
    case 18001: case 18010: return cap("visu");
    // Word 18 has the key "icon", so this caption is the visu title, " / " and the text for
    // "icon". The next three cases add words 19 to 21 in the same way.
    case 18002: return cap("visu") + " / " + GetWord(18);
    case 18005: return cap("visu") + " / " + GetWord(19);
    case 18006: return cap("visu") + " / " + GetWord(20);
    case 18007: return cap("visu") + " / " + GetWord(21);
    case 19001: return cap("sequence");
    case 19101: return cap("scene");
    case 19201: return cap("sim");
    case 20000: return cap("logic");
    case 20100: case 20101: case 20106: case 20107: case 20109: case 20300: return cap("logui");
    case 21001: return cap("tel");
    case 22000: return cap("iprecv");
    case 22100: return cap("14brecv");
    case 22500: case 22501: return cap("ipsend");
    case 22600: return cap("snmp");
    case 22700: return cap("ipbi");
    case 23000: return cap("mailgrp");
    case 23100: return cap("smsgrp");
    case 23200: return cap("telgrp");
    case 24000: return cap("alarmmail");
    case 24100: return cap("alarmsms");
    case 24200: return cap("alarmtel");
    case 25001: case 25002: return cap("agfeo");
    case 89001: return GetWord(22);
    case 89002: return GetWord(23);
    case 89003: return GetWord(24);
    case 89004: return GetWord(25);
    // An unknown type gives an empty caption and no error.
    default: return {};
    }
}

// --- Help --------------------------------------------------------------------------

void TQz2App::ShowHelp(std::string_view section, std::string_view anchor) const
{
    // Section "log5" with anchor "pins" asks for "log5.html#pins"; with an empty anchor it is
    // "log5.html".
    HelpLink.OpenHelpPage(HelpPageName(section, anchor));
}

void TQz2App::FollowHelp(std::string_view section, std::string_view anchor) const
{
    HelpLink.FollowHelp(HelpPageName(section, anchor));
}

} // namespace qz
