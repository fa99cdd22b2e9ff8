#pragma once
// The help viewer's window: one browser pane over the help pages, the
// receiving end of the editor's help link, the search and the help update.
#include "core/line/inifile.h"
#include "help/helphttp.h"
#include "platform/udp.h"

#include <QMainWindow>
#include <QTextBrowser>
#include <QUrl>
#include <atomic>
#include <map>
#include <set>
#include <vector>
#include <memory>
#include <string>
#include <thread>

class QAction;
class QLineEdit;
class QPushButton;
class QSocketNotifier;

namespace qz {

class TFProgress;

// A text browser that also loads online pages over HTTP, only from below
// the online address (local pages never reach out). Each online page or
// picture is fetched on a thread of its own, so a slow server never holds
// the window; until it comes the page is empty, and a page that does not
// come says why.
class THelpBrowser : public QTextBrowser {
public:
    explicit THelpBrowser(QWidget* parent = nullptr);
    ~THelpBrowser() override;
    QVariant loadResource(int type, const QUrl& name) override;
    std::string OnlineBase;
    // True while an online page or picture is on its way.
    bool IsLoading() const { return !pending_.empty(); }
    // The limits of a page fetch; tests shorten the waits before a window
    // is made.
    static HttpGetOptions& PageOptions();

private:
    struct Fetch {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void StartFetch(int type, const QUrl& url);
    void Fetched(int type, const QUrl& url, const HttpGetResult& result);
    void JoinFinished();

    std::map<QString, QVariant> arrived_; // by address without anchor
    std::set<QString> pending_;
    std::vector<Fetch> fetches_;
    std::atomic<bool> cancel_{false};
};

class TFHelp : public QMainWindow {
    Q_OBJECT
public:
    // page: the first page (parameter 1), empty for "index.html".
    // port: where the link listens.
    TFHelp(const std::string& page, uint16_t port, QWidget* parent = nullptr);
    ~TFHelp() override;

    // Shows text ("<base>name.html#anchor"); the page shown already only
    // moves to the anchor unless forced.
    void ShowPage(const std::string& text, bool force);
    void ShowPageForced(const std::string& text) { ShowPage(text, true); }
    void GoTop();

    // The page shown, without its anchor.
    std::string CurPage() const;
    const std::string& HelpBase() const { return helpBase_; }
    const std::string& LocalHelp() const { return localHelp_; }
    int LocalVersion() const { return localVersion_; }
    int UpdateStep() const { return updateStep_; }
    bool IsListening() const { return udpIn_.IsOpen(); }
    bool IsUpdating() const { return worker_.joinable() && !workerDone_; }

    // Controls, by their component names.
    THelpBrowser* WebBrowser1 = nullptr;
    QAction* tbHome = nullptr;
    QAction* tbTop = nullptr;
    QAction* tbClose = nullptr;
    QAction* mnuIndex = nullptr;
    QAction* mnuTop = nullptr;
    QAction* mnuClose = nullptr;
    QAction* mnuSettings = nullptr;
    QAction* mnuUpdate = nullptr;
    QLineEdit* editSearch = nullptr;
    QPushButton* btnGo = nullptr;
    TFProgress* progress = nullptr;
    QPushButton* btnCancel = nullptr; // on the progress window: ends the download

    void btnGoClick();
    void mnuUpdateClick();
    void mnuSettingsClick();

private:
    void FormCreate(const std::string& page, uint16_t port);
    void udpInDataReceived();
    void WebBrowser1TitleChange(const QUrl& url);
    void WebBrowser1LinkClick(const QUrl& url);
    void tbHomeClick();
    void tbTopClick();
    void tbCloseClick();
    void closeEvent(QCloseEvent* event) override;

    QUrl PageUrl(const std::string& text) const;
    void httpGet(const std::string& path);
    void CancelUpdate();
    void httpDone(int step, HttpGetResult result);
    void httpPacketRecvd(uint64_t received, uint64_t total);
    void httpSuccess(int step, const std::string& body);
    void httpFailure(int step, const HttpGetResult& result);

    std::string appPath_;
    std::string helpBase_;
    std::string localHelp_;
    int localVersion_ = 1;
    int updateStep_ = 0;
    TIniFile settings_;
    UdpReceiver udpIn_;
    QSocketNotifier* notifier_ = nullptr;
    std::thread worker_;
    std::atomic<bool> workerDone_{true};
    std::atomic<bool> cancel_{false};
    bool userCancelled_ = false; // the user ended this exchange
};

} // namespace qz
