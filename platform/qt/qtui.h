#pragma once
#include "platform/ui.h"

#include <QString>
#include <memory>

class QInputDialog;
class QMessageBox;
class QWidget;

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

// The boxes Message and InputQuery show, built but not yet shown.
std::unique_ptr<QMessageBox> NewMessageBox(MsgKind kind, const std::string& caption, const std::string& text,
                                           QWidget* parent = nullptr);
std::unique_ptr<QInputDialog> NewInputBox(const std::string& caption, const std::string& prompt,
                                          const std::string& value, QWidget* parent = nullptr);

// Turns a filter text "Name (*.a)|*.a|All|*.*" into Qt's ";;" form.
QString QtFilter(const std::string& filter);

} // namespace qz
