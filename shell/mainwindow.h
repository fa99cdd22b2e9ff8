#pragma once
// The main window: project commands, check and transfer, the editor bar,
// the desktop links and the error and history lists. It is the project
// object's link to the window (history rows, Save button, error rows).
#include "core/project/mainlink.h"
#include "shell/editorbar.h"
#include "shell/launchtable.h"

#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

class InstanceLock;
class TFProjManager;

// The desktop list: links to editors drawn over the optional background.
class TDesktopList : public QListWidget {
public:
    explicit TDesktopList(QWidget* parent);
    QImage Background;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

class TFMain : public QMainWindow, public TQz2MainLink {
    Q_OBJECT
public:
    // Columns of the error and history rows.
    enum { colCaption = 0, colSub1, colSub2, colId, colType, colExtra, colCount };

    TFMain();
    ~TFMain() override;

    // --- Project commands -----------------------------------------------------
    bool OpenLastProject();
    bool OpenProject(const std::string& file);
    std::string PickProjectFile();
    void OpenWithManager();
    bool AskSaveProject(bool* cancelled = nullptr);
    bool AskKeepGlobalLib();
    void mnuNewClick();
    bool SaveProject();
    void mnuSaveAsClick();
    void SetFileCaption(const std::string& file);
    void ShowProjectInfo();

    // --- Check and transfer ----------------------------------------------------
    void tbCheckClick();
    void Transfer(int scan);
    int RunCheck(bool transferMode, bool showResult, int scan);
    void ShowTransfer(int mode, int scan);
    void mnuDelWinPosClick();

    // --- Editor bar, desktop and lists -----------------------------------------
    void ReadEditorBar();
    void FillEditorBar();
    void OpenEditor(int code);
    void RefreshDesktop();
    void InsertErrorRow(const std::string& text, int id, int type, int extra);
    void AddErrorMessage(const std::string& text);
    void AddObjectErrorRow(const std::string& text, int id, int type, int extra);
    void FillErrorList(const std::vector<std::string>& errorLines);
    void ClearErrorList();
    void lvErrorDblClick(QTreeWidget* list);

    // --- The project object's link ----------------------------------------------
    void AddHistoryEntry(const std::string& caption, int id, int type, int extra) override;
    void SetLastHistoryCaption(const std::string& caption) override;
    void SetSaveEnabled(bool enabled) override;
    void AddErrorRow(int id, int type, int code, const std::string& text) override;
    void ShowUseRows(const std::vector<TUseRow>& uses) override;
    bool GetEditorBarItem(int code, std::string& caption, int& image) override;
    void EditorFlagsChanged() override;
    std::string EditCommand(const std::string& line) override;
    void SetBusy(bool busy) override;
    void ProgressBegin(const std::string& caption, const std::string& message) override;
    void ProgressStep(int position) override;
    void ProgressEnd() override;

    // The single-instance lock, released when the window really closes.
    void SetInstanceLock(InstanceLock* lock) { instanceLock_ = lock; }
    // Runs a launcher call; tests record instead.
    std::function<void(const TLaunchCall&)> Launch;
    // Shows the project manager and returns it after the modal episode;
    // tests drive the manager from here.
    std::function<void(TFProjManager&)> BeforeProjManager;

    std::string BaseCaption;
    std::string ErrorTabCaption;
    TEditorBarTable EditorBarTable;
    int LinkCode = 0;

    QToolBar* ToolBar2;
    QToolButton* tbNewProject;
    QToolButton* tbOpen;
    QToolButton* tbSave;
    QToolButton* tbCheck;
    QToolButton* tbTransmit;
    QToolButton* tbTransmit2;
    QToolButton* tbHelp;
    QMenu* miFile;
    QAction *mnuNew, *mnuOpen, *mnuSave, *mnuSaveAs, *mnuSaveAsZIP1, *mnuSaveAsZIP2, *mnuExit;
    QMenu* miTransfer;
    QAction *mnuCheckProj, *mnuTransferProj, *mnuTransferProjWithoutScan, *mnuRemDownload, *mnuRemUpload,
        *mnuDebugDownload;
    QMenu* mnuGlobalLib;
    QAction *mnuList, *mnuImport, *mnuLibClear;
    QMenu* miExtra;
    QAction *mnuDelWinPos, *mnuSettings;
    QMenu* miHelp;
    QAction *mnuHelp, *mnuAbout;
    QStatusBar* sb1;
    TEditorBar* gxDesignBar;
    QSplitter* Splitter2;
    QWidget* pnClient;
    TDesktopList* lvDesktop;
    QSplitter* Splitter1;
    QTabWidget* pcDetail;
    QWidget* tsDetail;
    QWidget* tsErr;
    QWidget* tsHistory;
    QLabel *lblCaptionProj, *lblProjCaption, *lblCaptionFile, *lblFile, *lblCaptionNotice, *lblProjNotice;
    QTreeWidget* lvError;
    QTreeWidget* lvHistory;
    QMenu* PopupMenu1;
    QAction* mnuLink;
    QMenu* PopupMenu2;
    QAction* mnuDeleteLink;

    void mnuSettingsClick();
    void mnuAboutClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectCommands();
    QTreeWidget* newRowList(const char* name);
    QTreeWidgetItem* newRow(const std::string& caption, const std::string& sub1, const std::string& sub2, int id,
                            int type, int extra, int image);
    void afterProjectChange();
    void restoreErrorTabCaption();
    int busy_ = 0;
    InstanceLock* instanceLock_ = nullptr;
};

// The main window while it exists (the project object reaches it through
// the link interface).
TFMain* MainWindow();

} // namespace qz
