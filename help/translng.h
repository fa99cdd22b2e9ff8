#pragma once
// The help viewer's texts: its own language table over dat/lang.xml, and the
// message boxes it shows. Keys are "window.key", split at the first dot.
#include "core/lang/mylang.h"
#include "platform/format.h"

#include <string>

class QWidget;

namespace qz {

class TQzTransLng {
public:
    void LoadLanguage(const std::string& folder); // folder + "dat/lang.xml"
    std::string GetText(const std::string& window, const std::string& key) const;
    std::string GetTextByKey(const std::string& key) const;
    void ShowMsg(const std::string& key) const;
    void ShowMsgFmt(const std::string& key, const FormatArgs& args) const;
    void ShowError(const std::string& key, const FormatArgs& args = {}) const;
    bool AskYesNo(const std::string& key) const;
    void TranslateForm(QWidget* form, const std::string& window) const;

    const TMyLang& Lang() const { return lang_; }

private:
    TMyLang lang_;
};

// The one object of the program.
TQzTransLng& TransLng();

inline constexpr const char* kHelpTitle = "Hilfe";

} // namespace qz
