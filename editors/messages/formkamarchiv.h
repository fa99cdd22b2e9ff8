/*
 * Declares the camera archive editor, which callers prepare with Setup, and the function that
 * builds the text of a new archive line.
 */
#pragma once
// The camera archive editor: one line 16100 per archive of a camera's
// pictures, without sub-lines.
#include "editors/messages/outputowner.h"

class QLineEdit;

namespace qz {

std::string NewCameraArchiveLine(int id, const std::string& path, int uniqueNumber);

class TFCamArchive : public TOutputOwnerEditor {
public:
    explicit TFCamArchive(QWidget* owner);
    void Setup(int id);
    void btnCamIDClick();

    QWidget *tsData, *tsRPC;
    QLineEdit *editCaption, *editCamID, *editBufSize, *editTimeout, *editRpcID, *editRpcKey, *editRpcCap;
    QPushButton* btnCamID;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Set by the first LoadObject and not reset by Setup, so later loads leave the current page
    // alone.
    bool pageChosen_ = false;
};

} // namespace qz
