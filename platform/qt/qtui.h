#pragma once
#include "platform/ui.h"

#include <QString>

namespace qz {

// The seam's real implementation: Qt message boxes and dialogs.
class QtUi : public Ui {
public:
    MsgResult Message(MsgKind kind, const std::string& caption, const std::string& text) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    bool OpenFile(const FileDialogSpec& spec, std::string& path) override;
    bool SaveFile(const FileDialogSpec& spec, std::string& path) override;
    bool ChooseFolder(const std::string& caption, std::string& folder) override;
    bool ChooseColor(uint32_t& rgb) override;
    bool OpenUrl(const std::string& url) override;
    bool OpenDocument(const std::string& path) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
    int ShowModal(QDialog& dialog) override;
};

// Turns a filter text "Name (*.a)|*.a|All|*.*" into Qt's ";;" form.
QString QtFilter(const std::string& filter);

} // namespace qz
