#pragma once
// The help viewer's window: one browser pane over the local help pages and
// the receiving end of the editor's help link.
#include "core/line/inifile.h"
#include "platform/udp.h"

#include <QMainWindow>
#include <memory>
#include <string>

class QSocketNotifier;
class QTextBrowser;

namespace qz {

class TFHelp : public QMainWindow {
    Q_OBJECT
public:
    // page: the first page (parameter 1), empty for "index.html".
    // port: where the link listens.
    TFHelp(const std::string& page, uint16_t port, QWidget* parent = nullptr);
    ~TFHelp() override;

    // Shows base + page ("name.html#anchor"); the same page only moves to the
    // anchor unless forced.
    void ShowPage(const std::string& page, bool force);
    void ShowPageForced(const std::string& page) { ShowPage(page, true); }
    void GoTop();

    const std::string& CurPage() const { return curPage_; }
    bool IsListening() const { return udpIn_.IsOpen(); }

private:
    void FormCreate(const std::string& page, uint16_t port);
    void udpInDataReceived();
    void WebBrowser1TitleChange();
    void tbHomeClick();
    void tbTopClick();
    void tbCloseClick();
    void closeEvent(QCloseEvent* event) override;

    std::string appPath_;
    std::string helpBase_;
    std::string curPage_;
    TIniFile settings_;
    QTextBrowser* browser_ = nullptr;
    UdpReceiver udpIn_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace qz
