#include "help/helpwindow.h"

#include "core/app/helplink.h"
#include "forms/controls.h"
#include "forms/translate.h"
#include "core/lang/mylang.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QAction>
#include <QCloseEvent>
#include <QSocketNotifier>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace qz {

namespace {

int readInt(const TIniFile& s, const char* key, int def)
{
    auto v = ParseInt(Trim(s.ReadString(key, "")));
    return v ? *v : def;
}

} // namespace

TFHelp::TFHelp(const std::string& page, uint16_t port, QWidget* parent)
    : QMainWindow(parent), settings_(ProgramFolder() + "dat/help.txt")
{
    FormCreate(page, port);
}

TFHelp::~TFHelp() = default;

void TFHelp::FormCreate(const std::string& page, uint16_t port)
{
    setObjectName("FHelp");
    resize(575, 330);
    appPath_ = ProgramFolder();

    browser_ = new QTextBrowser(this);
    browser_->setObjectName("WebBrowser1");
    browser_->setOpenExternalLinks(true);
    setCentralWidget(browser_);
    auto* bar = addToolBar("tools");
    bar->setObjectName("ToolBar1");
    auto* home = bar->addAction("Index");
    MarkControl(home, "tbHome", CtrlKind::MenuItem);
    home->setShortcut(QKeySequence("Ctrl+I"));
    auto* top = bar->addAction("Top");
    MarkControl(top, "tbTop", CtrlKind::MenuItem);
    top->setShortcut(QKeySequence("Ctrl+T"));
    auto* close = bar->addAction("Close");
    MarkControl(close, "tbClose", CtrlKind::MenuItem);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(home, &QAction::triggered, this, &TFHelp::tbHomeClick);
    connect(top, &QAction::triggered, this, &TFHelp::tbTopClick);
    connect(close, &QAction::triggered, this, &TFHelp::tbCloseClick);
    connect(browser_, &QTextBrowser::sourceChanged, this, &TFHelp::WebBrowser1TitleChange);

    TMyLang lang;
    lang.ReadFile(appPath_ + "dat/lang.xml");
    TranslateForm(lang, "qzhelp", this);

    try {
        settings_.ReadFile();
    } catch (const std::exception&) {
        // An unreadable settings file gives the defaults.
    }
    // Online pages come with the full viewer; the local pages serve until then.
    helpBase_ = appPath_ + "hlp/";
    move(readInt(settings_, "win.x", x()), readInt(settings_, "win.y", y()));
    resize(readInt(settings_, "win.width", width()), readInt(settings_, "win.height", height()));
    if (readInt(settings_, "win.ontop", 1) == 1)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);

    if (udpIn_.Open("127.0.0.1", port)) {
        notifier_ = new QSocketNotifier(udpIn_.Handle(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &TFHelp::udpInDataReceived);
    }

    ShowPage(page.empty() ? std::string("index.html") : page, false);
}

void TFHelp::ShowPage(const std::string& page, bool force)
{
    size_t hash = page.find('#');
    std::string file = page.substr(0, hash);
    std::string anchor = hash == std::string::npos ? std::string() : page.substr(hash + 1);
    if (file != curPage_ || force) {
        curPage_ = file;
        // Pages are one name below hlp/, found in any case as on Windows.
        QUrl url = QUrl::fromLocalFile(ToQ(RealPath(helpBase_ + file)));
        if (!anchor.empty())
            url.setFragment(ToQ(anchor));
        browser_->setSource(url);
    } else if (anchor.empty()) {
        GoTop();
    } else {
        browser_->scrollToAnchor(ToQ(anchor));
    }
}

void TFHelp::GoTop()
{
    if (!curPage_.empty())
        browser_->moveCursor(QTextCursor::Start);
}

void TFHelp::udpInDataReceived()
{
    UdpReceiver::Datagram d;
    while (udpIn_.Receive(d)) {
        HelpRequest r = ParseHelpDatagram(d.data, d.size, d.fromHost);
        if (r.kind == HelpRequest::Show)
            ShowPage(r.page, false);
        else if (r.kind == HelpRequest::Quit)
            close();
    }
}

void TFHelp::WebBrowser1TitleChange()
{
    setWindowTitle(browser_->documentTitle() + " [" + browser_->source().toString() + "]");
}

void TFHelp::tbHomeClick() { ShowPageForced("index.html"); }
void TFHelp::tbTopClick() { GoTop(); }
void TFHelp::tbCloseClick() { close(); }

void TFHelp::closeEvent(QCloseEvent* event)
{
    if (!isMaximized() && !isMinimized()) {
        settings_.WriteInteger("win.x", x());
        settings_.WriteInteger("win.y", y());
        settings_.WriteInteger("win.width", width());
        settings_.WriteInteger("win.height", height());
    }
    settings_.WriteFile(); // a failed write is not reported
    event->accept();
}

} // namespace qz
