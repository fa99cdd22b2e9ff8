#pragma once
// The project manager: lists proj/*.qz3 with caption and dates, and creates,
// duplicates, deletes and archives projects.
#include <QDialog>
#include <ctime>
#include <optional>
#include <string>

class QMenu;
class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

struct TProjectInfo {
    bool valid = false;
    std::string caption, saved, created;
};

// Reads the caption and the two dates from the start of a project file.
// A file that cannot be read is invalid (and listed by its name).
TProjectInfo ReadProjectInfo(const std::string& path);

// "dd.mm.yy[yy][ hh:mm[:ss]]" as a sortable number; nullopt when it is none.
// Two-digit years fall into the hundred years that start fifty years
// before currentYear.
std::optional<long long> ParseProjectDate(const std::string& text, int currentYear);

// How the window removes a project; tests put in one that fails.
class TProjFileOps {
public:
    virtual ~TProjFileOps() = default;
    virtual bool RemoveFile(const std::string& path);
    // Everything below folder, then folder itself; links are removed, never followed.
    virtual bool RemoveFolder(const std::string& folder);
};

class TFProjManager : public QDialog {
    Q_OBJECT
public:
    explicit TFProjManager(QWidget* owner = nullptr);
    ~TFProjManager() override;

    void Setup();
    void SetSortColumn(int column);
    void UpdateButtons();
    void AddProjectRow(const std::string& path);

    int SortColumn() const { return sortColumn_; }
    const std::string& SelectedPath() const { return selectedPath_; }
    bool OpenFlag() const { return openFlag_; }
    void SetFileOps(TProjFileOps* ops) { ops_ = ops; }
    // For the date comparison; tests fix it.
    int CurrentYear = 0;

    QTreeWidget* lvProj;
    QPushButton* btnOpen;
    QPushButton* btnClose;
    QPushButton* btnAdd;
    QPushButton* btnDel;
    QPushButton* btnDuplicate;
    QPushButton* btnZIP;
    QPushButton* btnHelp;
    QMenu* PopupMenu1;
    QAction* mnuOpen;
    QAction* mnuDelete;
    QAction* mnuDuplicate;
    QAction* mnuZIP;

    void btnOpenClick();
    void btnAddClick();
    void btnDelClick();
    void btnDuplicateClick();
    void mnuZIPClick();

private:
    void sort();
    void fill();
    std::string rowFileName(const QTreeWidgetItem* item) const;
    std::string projFolder() const;

    int sortColumn_ = 0;
    std::string selectedPath_;
    bool openFlag_ = false;
    std::vector<std::string> columnCaptions_;
    TProjFileOps defaultOps_;
    TProjFileOps* ops_ = &defaultOps_;
};

} // namespace qz
