#pragma once
// The message archive editor: archives 16300 with their keyed message items
// (16301) and e-mail, HTTP and FTP outputs (16302, 16303, 16304). Pick modes:
// 0 an archive, 1 an e-mail output, 3 an item, 4 an FTP output.
#include "editors/messages/formarchiv.h"

namespace qz {

std::string NewMessageArchiveLine(int id, const std::string& path, int uniqueNumber);
std::string ProvisionalMessageItem(int archiveId);

class TFMeldung : public TArchiveEditor {
public:
    explicit TFMeldung(QWidget* owner);
    void Setup(int id, int mode, bool ftpWanted, bool httpWanted, bool mailWanted);
    int GetSelectedMailOutputId() const { return RowId(lvEMail, 4); }
    int GetSelectedItemId() const { return RowId(lvItems, 2); }
    int GetSelectedFtpOutputId() const { return RowId(lvFtp, 6); }
    // What the pick mode returns besides the archive.
    int GetSelectedPickId() const;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;
};

} // namespace qz
