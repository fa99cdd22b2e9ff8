#pragma once
// The editor's one application object: settings (dat/exp.txt), language
// texts, keyed message boxes, cached words, type captions, the logic-block
// catalogue, the data-type table and the help link. No widget code here: the
// form side (texts, placement) is forms/formplace.h.
#include "core/app/helplink.h"
#include "core/app/logiccatalog.h"
#include "core/lang/mylang.h"
#include "core/line/inifile.h"
#include "platform/format.h"
#include "platform/ui.h"

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qz {

class TQz2App {
public:
    static constexpr int kWordCount = 27;

    TQz2App();

    TIniFile Settings;
    std::vector<TDataTypeItem> DataTypes;
    std::vector<TLogikGatter> Gates;
    TMyLang Lang;
    std::string ExchangeFolder;
    THelpLink HelpLink;

    int GateCount() const { return static_cast<int>(Gates.size()); }

    // The caption of every message box. Start-up and the main window set it.
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }

    // Points the settings file at dat/exp.txt of the current program folder
    // (unread). For tests that change the program folder.
    void ResetSettingsFile();
    // Integer setting; def when missing or not an integer.
    int ReadSettingInt(std::string_view key, int def) const;

    // --- Folders and versions ------------------------------------------------
    std::string GetVersion() const { return "2.1.2"; }
    std::string GetBuild() const { return "2.1.2.061109"; }
    void InitTemplatesFolder();
    std::string GetTempFolder() const;
    void ClearTempFolder();

    // --- Language texts ------------------------------------------------------
    void ReadLanguageFile();
    std::string GetText(std::string_view section, std::string_view key) const;
    std::string GetTextFmt(std::string_view section, std::string_view key, const FormatArgs& args) const;
    template <typename... T>
        requires(!(std::is_same_v<std::remove_cvref_t<T>, FormatArgs> || ...))
    std::string GetTextFmt(std::string_view section, std::string_view key, T&&... args) const
    {
        return GetTextFmt(section, key, FormatArgs(std::forward<T>(args)...));
    }
    // Split at the first '.'; no '.' gives the empty text.
    std::string GetTextByKey(std::string_view dottedKey) const;
    template <typename... T>
    std::string GetCmdTextFmt(std::string_view key, T&&... args) const
    {
        return GetTextFmt("cmd", key, FormatArgs(std::forward<T>(args)...));
    }
    std::string GetErrorText(int number) const;
    // Word n (1..27) of section "word", trimmed and cached once not empty.
    // Throws std::out_of_range for another n.
    std::string GetWord(int n);
    // Words 1 and 2, through the same cache (so trimmed as well).
    std::string GetYesNoText(bool flag) { return GetWord(flag ? 1 : 2); }
    // Field n (from 1) of the '|'-separated word "month".
    std::string GetMonthName(int n) const;
    const std::string& WordKey(int n) const { return wordKeys_.at(n); }

    // --- Keyed message boxes (dotted keys) ----------------------------------
    void ShowMsg(std::string_view key) const;
    void ShowMsgFmt(std::string_view key, const FormatArgs& args) const;
    template <typename... T>
        requires(!(std::is_same_v<std::remove_cvref_t<T>, FormatArgs> || ...))
    void ShowMsgFmt(std::string_view key, T&&... args) const
    {
        ShowMsgFmt(key, FormatArgs(std::forward<T>(args)...));
    }
    bool AskYesNo(std::string_view key) const;
    // Yes, No or Cancel (closing the box counts as Cancel).
    MsgResult AskYesNoCancel(std::string_view key) const;
    bool AskWarningFmt(std::string_view key, const FormatArgs& args) const;
    template <typename... T>
        requires(!(std::is_same_v<std::remove_cvref_t<T>, FormatArgs> || ...))
    bool AskWarningFmt(std::string_view key, T&&... args) const
    {
        return AskWarningFmt(key, FormatArgs(std::forward<T>(args)...));
    }
    // The entered text, or def when cancelled.
    std::string AskText(std::string_view titleKey, std::string_view promptKey, const std::string& def) const;
    // The one built-in message.
    void ShowFileNotFound(const std::string& name) const;
    // A file that could not be read: too large (error is the reader's
    // FileTooLargeText) with the cap it broke, else not found.
    void ShowFileUnreadable(const std::string& name, const std::string& error, uint64_t capBytes) const;

    // A new project name, or empty (refused with a message, or cancelled).
    // start: the text the box offers; refused: the answer, when a message
    // refused it (empty after Cancel or an accepted name).
    std::string AskNewProjectName(const std::string& start = {}, std::string* refused = nullptr) const;

    // Caption of the kind of a line type; empty for types without one.
    std::string GetTypeCaption(int lineType);

    // --- Logic-block catalogue and data-type table --------------------------
    void ReadLogicGates();
    void ReadLogicDefaults();
    void ReadLogicModules();
    void AddLogicModule(const std::string& file, int id);
    int FindGate(int id) const;
    void ReadDataTypes();
    int GetDataTypeCode(int n) const;
    std::string GetDataTypeMinText(int n) const;
    std::string GetDataTypeMaxText(int n) const;
    int GetDataTypeFlag(int n) const;
    double GetDataTypeMin(int variant, int n) const;
    double GetDataTypeMax(int variant, int n) const;
    static std::string StripQuotes(std::string_view text) { return qz::StripQuotes(text); }

    // --- Help link -----------------------------------------------------------
    bool IsHelpRunning() const { return HelpLink.IsHelpRunning(); }
    bool SendHelpDatagram(const std::string& datagram) const { return HelpLink.SendHelpDatagram(datagram); }
    void OpenHelpPage(const std::string& page) const { HelpLink.OpenHelpPage(page); }
    // Every Help button: the page "<section>.html[#anchor]".
    void ShowHelp(std::string_view section, std::string_view anchor = {}) const;
    // On focus changes: only a running viewer follows.
    void FollowHelp(std::string_view section, std::string_view anchor = {}) const;
    void CloseHelp() const { HelpLink.CloseHelp(); }

private:
    const TDataTypeItem* dataType(int n) const;

    std::string title_;
    std::array<std::string, kWordCount + 1> wordCache_;
    std::array<std::string, kWordCount + 1> wordKeys_;
};

// The application object, created on first use.
TQz2App& App();

// The word for yes or no (section "word").
std::string YesNoText(bool flag);

} // namespace qz
