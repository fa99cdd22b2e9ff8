#pragma once
// The global library: exchange texts of project objects gathered from the
// editors, written together as one library package. Editors' own file
// exports use it as a scratch area (batch target 2).
#include "core/project/exchange.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace qz {

class TQz2Project;

struct TQz2GlobalLibItem {
    int target = 0;
    int serial = 0;
    int ownerId = 0;
    int kind = 0;       // 1 object, 2 further line, 3 command line, 4 link
    int firstId = 0, secondId = 0;
    std::string text;
    int extra = 0;
};

class TQz2GlobalLib {
public:
    std::string OwnerName;
    int CurrentTarget = 0;
    std::vector<TQz2GlobalLibItem> Items;
    std::vector<TExportGui> References;
    bool LogicPageFlag = false;
    int LogicPageId = -1, LogicWidth = 0, LogicHeight = 0;
    bool VisuPageFlag = false;
    int VisuPageId = -1;
    bool LibGui = false;

    int NextSerial(int target);
    int CurrentSerial() const { return serial_; }
    void Reset(const std::string& owner);
    void Clear();
    int AddObject(int id, const std::string& text) { return AddObjectEx(id, text, 0); }
    int AddObjectEx(int id, const std::string& text, int extra);
    int AddSubLine(int ownerId, const std::string& text);
    int AddCommandLine(int ownerId, const std::string& text);
    int AddLink(int firstId, int secondId, const std::string& text);
    void AddGuiReference(const TExportGui& entry);
    void SetItemText(int index, const std::string& text);
    bool HasObject(int id) const;
    bool DeleteObject(int id);
    void DeleteBySerial(int serial, bool flag);
    void GetTexts(std::vector<std::string>& out, int serial, int target) const;
    void SetLogicPage(int pageId, int width, int height);
    void SetVisuPage(int pageId, const std::string& caption);
    bool IsModified() const { return modified_; }
    void ClearModified() { modified_ = false; }

    // Review (mode 1) or export (other modes) through the installed dialog;
    // "msg.lib_no_items" when empty.
    void ShowDialog(QWidget* owner, int mode);
    // The dialog: gets the library and the mode; returns the removed object
    // IDs as texts when the user confirmed, or nullopt-like false.
    using ExportDialog = std::function<bool(QWidget* owner, TQz2GlobalLib& lib, int mode,
                                            std::vector<std::string>& removed)>;
    static void SetExportDialog(ExportDialog dialog);

    // Builds the package text from the items of target 1 (the dialog's
    // choices: ticked internal objects, references exported along, new
    // texts by (type, ID text, old text)). Counts the kinds for STATUS.
    struct TPackageChoice {
        std::vector<std::string> tickedTags, tickedIds; // whole tags and ID texts of ticked 11001 rows
        std::vector<std::string> alongTags, alongIds;   // references exported along
        struct Rename {
            std::string type, id, oldText, newText;
        };
        std::vector<Rename> renames;
        std::vector<int> itemTypes; // line type of each kind-1 item (for the counts)
    };
    std::vector<std::string> BuildPackageText(TQz2Project& project, const std::vector<const TQz2GlobalLibItem*>& items,
                                              const TPackageChoice& choice) const;
    // Writes the package: temp\ emptied, qzlib.dat and the look files, packed.
    bool WritePackage(TQz2Project& project, const std::string& path, const std::vector<std::string>& text,
                      std::string* error = nullptr);

private:
    int add(TQz2GlobalLibItem item);
    int counter_ = 1;
    int serial_ = 0;
    bool modified_ = false;
};

} // namespace qz
