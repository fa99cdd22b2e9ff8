/*
 * Shows help pages in a browser window, local or from a web server, and adds the search and the
 * update of the local pages. Start page, links, UDP requests and search results end in setSource,
 * and THelpBrowser::loadResource then supplies the bytes. Network reads run on threads that hand
 * results back through queued calls, so widgets and fetch lists are touched on the GUI thread
 * only. The update passes through httpGet, httpDone and httpSuccess twice, first for the version
 * and then for the package. Destructors cancel and join the threads, as these use the object.
 */
#include "help/helpwindow.h"

#include "core/app/helplink.h"
#include "forms/controls.h"
#include "forms/progressdlg.h"
#include "help/helpsearch.h"
#include "help/helpsettings.h"
#include "help/helpupdate.h"
#include "help/translng.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QToolBar>

#include <algorithm>
#include <cstdio>

namespace qz {

namespace {

int readInt(const TIniFile& s, const char* key, int def)
{
    auto v = ParseInt(Trim(s.ReadString(key, "")));
    return v ? *v : def;
}

bool IsWebText(const std::string& text) { return StartsWith(text, "http://") || StartsWith(text, "https://"); }

QUrl WithoutAnchor(const QUrl& url) { return url.adjusted(QUrl::RemoveFragment); }

std::string Utf8(const std::string& cp1252) { return ToQ(cp1252).toUtf8().toStdString(); }

// The progress dialog counts in int: 3000000000 bytes are shown as 2147483647 instead of turning
// negative.
int ClampInt(uint64_t v) { return static_cast<int>(std::min<uint64_t>(v, 0x7fffffff)); }

// What each step of the update may read: the version is one number, the
// package is capped as every package is.
HttpGetOptions UpdateOptions(int step)
{
    // Works on a copy, so the shared options keep the package's limits. Step 1 gets 4096 bytes and
    // at most 60 seconds; std::min keeps a shorter wait if one was set.
    HttpGetOptions o = HelpUpdateOptions();
    if (step != 2) {
        o.maxBytes = 4096;
        o.totalTimeoutMs = std::min(o.totalTimeoutMs, 60000);
    }
    return o;
}

// Why a reply was refused, naming the cap or the wait it broke; empty
// when it was not refused.
std::string RefusalText(const HttpGetResult& r, const HttpGetOptions& o)
{
    // Rounds up, so a wait of 1500 ms reads as 2 seconds and one of 200 ms as 1, not 0.
    auto seconds = [](int ms) { return std::to_string((ms + 999) / 1000); };
    switch (r.refusal) {
    case HttpGetResult::TooLarge:
        return FormatText(TransLng().GetText("qzhelp", "msg_toolarge"), {std::to_string(o.maxBytes)});
    case HttpGetResult::HeaderLarge:
        return FormatText(TransLng().GetText("qzhelp", "msg_bigheader"), {std::to_string(o.maxHeaderBytes)});
    case HttpGetResult::Cut: return TransLng().GetText("qzhelp", "msg_cut");
    case HttpGetResult::TooSlow:
        return FormatText(TransLng().GetText("qzhelp", "msg_slow"), {seconds(o.totalTimeoutMs)});
    case HttpGetResult::Silent:
        return FormatText(TransLng().GetText("qzhelp", "msg_silent"), {seconds(o.idleTimeoutMs)});
    case HttpGetResult::None: break;
    }
    return {};
}

} // namespace

THelpBrowser::THelpBrowser(QWidget* parent) : QTextBrowser(parent) {}

// The threads hold this and read cancel_, so they have to end before the members go; cancel_ is
// raised first to let the reads stop early. Calls they have already queued are discarded by Qt
// along with the object.
THelpBrowser::~THelpBrowser()
{
    cancel_ = true;
    for (Fetch& f : fetches_)
        f.thread.join();
}

// Limits for one page or picture: 5 seconds to connect, 5 without data, 30 in all and 16 MiB.
// StartFetch copies them, so a change counts from the next fetch.
HttpGetOptions& THelpBrowser::PageOptions()
{
    static HttpGetOptions o = [] {
        HttpGetOptions d;
        d.connectTimeoutMs = 5000;
        d.idleTimeoutMs = 5000;
        d.totalTimeoutMs = 30000;
        d.maxBytes = 16u << 20;
        return d;
    }();
    return o;
}

// Does not wait for the network. The first request for an online address starts a fetch and
// returns a blank page, or nothing for a picture. When the page has come, Fetched stores it in
// arrived_ and calls reload, which leads back here and finds it.
QVariant THelpBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() != "http")
        return QTextBrowser::loadResource(type, name);
    // Http resources are fetched only below OnlineBase; offline it is empty and each http request
    // gets nothing.
    if (OnlineBase.empty() || !StartsWith(FromQ(name.toString()), OnlineBase))
        return QVariant();
    const QUrl url = WithoutAnchor(name);
    const QString key = url.toString();
    if (auto it = arrived_.find(key); it != arrived_.end()) {
        // Taken once: the next visit asks the server again.
        QVariant data = it->second;
        arrived_.erase(it);
        return data;
    }
    StartFetch(type, url);
    // The page stays empty until it comes; a picture is added when it comes.
    if (type == QTextDocument::HtmlResource)
        return QString("<html><body></body></html>");
    return QVariant();
}

// Setting done is the thread's last act, so join returns almost at once and the GUI does not wait.
// Erasing an entry without joining would end the program, as std::thread terminates when destroyed
// while joinable.
void THelpBrowser::JoinFinished()
{
    std::erase_if(fetches_, [](Fetch& f) {
        if (!f.done->load())
            return false;
        f.thread.join();
        return true;
    });
}

void THelpBrowser::StartFetch(int type, const QUrl& url)
{
    const QString key = url.toString();
    // Laying out the page again can ask for the same picture while it is under way; one fetch
    // serves all of these requests.
    if (pending_.count(key))
        return;
    JoinFinished();
    pending_.insert(key);
    HttpGetOptions o = PageOptions();
    o.cancel = &cancel_;
    o.progress = nullptr;
    const std::string host = url.host().toStdString();
    const uint16_t port = static_cast<uint16_t>(url.port(80));
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = "/";
    if (url.hasQuery())
        path += "?" + url.query(QUrl::FullyEncoded);
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread t([this, type, url, host, port, p = path.toStdString(), o, done] {
        HttpGetResult r = HttpGet(host, port, p, o);
        // Runs Fetched on the GUI thread, since pending_, arrived_ and the document have no lock.
        if (!cancel_)
            QMetaObject::invokeMethod(this, [this, type, url, r = std::move(r)] { Fetched(type, url, r); },
                                      Qt::QueuedConnection);
        done->store(true);
    });
    fetches_.push_back({std::move(t), done});
}

namespace {

// The page shown for an online page that did not come: why, in words.
QString FailedPage(const QUrl& url, const HttpGetResult& r)
{
    const std::string text = RefusalText(r, THelpBrowser::PageOptions());
    const QString page = url.toString().toHtmlEscaped();
    QString html = "<html><head><title>" + page + "</title></head><body><p>"
                   + ToQ(FormatText(TransLng().GetText("qzhelp", "msg_pagefailed"), {FromQ(url.toString())})).toHtmlEscaped()
                   + "</p>";
    if (!text.empty())
        html += "<p>" + ToQ(text).toHtmlEscaped() + "</p>";
    return html + "</body></html>";
}

} // namespace

void THelpBrowser::Fetched(int type, const QUrl& url, const HttpGetResult& result)
{
    const QString key = url.toString();
    // Has to happen before the early returns; a key left behind would keep StartFetch from ever
    // asking for this address again.
    pending_.erase(key);
    const bool ok = result.status == HttpGetResult::Ok;
    if (type == QTextDocument::HtmlResource) {
        // Only the page still shown is put up; one left meanwhile is dropped.
        if (WithoutAnchor(source()) != url)
            return;
        arrived_[key] = ok ? QVariant(QByteArray::fromStdString(result.body)) : QVariant(FailedPage(url, result));
        reload();
        return;
    }
    if (!ok)
        return;
    document()->addResource(type, url, QByteArray::fromStdString(result.body));
    // The picture had no size when the page was laid out, so the whole text is marked for a new
    // layout.
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}

TFHelp::TFHelp(const std::string& page, uint16_t port, QWidget* parent)
    : QMainWindow(parent), settings_(ProgramFolder() + "dat/help.txt")
{
    FormCreate(page, port);
}

// The worker calls into this object, so it must end before the members are destroyed. Joining a
// thread that was not started would throw, hence joinable.
TFHelp::~TFHelp()
{
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

void TFHelp::FormCreate(const std::string& page, uint16_t port)
{
    MarkControl(this, "FHelp");
    // A first size in which a help page reads without scrolling sideways.
    resize(900, 680);
    appPath_ = ProgramFolder();

    WebBrowser1 = new THelpBrowser(this);
    MarkControl(WebBrowser1, "WebBrowser1", CtrlKind::Other);
    // Links then arrive only through anchorClicked, so WebBrowser1LinkClick decides where each one
    // goes.
    WebBrowser1->setOpenLinks(false);
    setCentralWidget(WebBrowser1);

    auto* bar = addToolBar("tools");
    bar->setObjectName("ToolBar1");
    tbHome = bar->addAction(QString());
    MarkControl(tbHome, "tbHome", CtrlKind::MenuItem);
    tbTop = bar->addAction(QString());
    MarkControl(tbTop, "tbTop", CtrlKind::MenuItem);
    tbClose = bar->addAction(QString());
    MarkControl(tbClose, "tbClose", CtrlKind::MenuItem);
    bar->addSeparator();
    editSearch = NewControl<QLineEdit>(bar, "editSearch", CtrlKind::Edit);
    editSearch->setMaximumWidth(200);
    // These would break the result page's markup.
    editSearch->setValidator(new QRegularExpressionValidator(QRegularExpression("[^|<>\"']*"), editSearch));
    bar->addWidget(editSearch);
    btnGo = NewControl<QPushButton>(bar, "btnGo");
    bar->addWidget(btnGo);

    auto* mnuFile = menuBar()->addMenu(QString());
    MarkControl(mnuFile, "mnuFile", CtrlKind::MenuItem);
    mnuIndex = mnuFile->addAction(QString());
    MarkControl(mnuIndex, "mnuIndex", CtrlKind::MenuItem);
    mnuIndex->setShortcut(QKeySequence("Ctrl+I"));
    mnuTop = mnuFile->addAction(QString());
    MarkControl(mnuTop, "mnuTop", CtrlKind::MenuItem);
    mnuTop->setShortcut(QKeySequence("Ctrl+T"));
    mnuFile->addSeparator();
    mnuClose = mnuFile->addAction(QString());
    MarkControl(mnuClose, "mnuClose", CtrlKind::MenuItem);
    mnuClose->setShortcut(QKeySequence(Qt::Key_Escape));
    auto* mnuExtras = menuBar()->addMenu(QString());
    MarkControl(mnuExtras, "mnuExtras", CtrlKind::MenuItem);
    mnuSettings = mnuExtras->addAction(QString());
    MarkControl(mnuSettings, "mnuSettings", CtrlKind::MenuItem);
    mnuUpdate = mnuExtras->addAction(QString());
    MarkControl(mnuUpdate, "mnuUpdate", CtrlKind::MenuItem);

    connect(tbHome, &QAction::triggered, this, &TFHelp::tbHomeClick);
    connect(mnuIndex, &QAction::triggered, this, &TFHelp::tbHomeClick);
    connect(tbTop, &QAction::triggered, this, &TFHelp::tbTopClick);
    connect(mnuTop, &QAction::triggered, this, &TFHelp::tbTopClick);
    connect(tbClose, &QAction::triggered, this, &TFHelp::tbCloseClick);
    connect(mnuClose, &QAction::triggered, this, &TFHelp::tbCloseClick);
    connect(mnuSettings, &QAction::triggered, this, &TFHelp::mnuSettingsClick);
    connect(mnuUpdate, &QAction::triggered, this, &TFHelp::mnuUpdateClick);
    connect(btnGo, &QPushButton::clicked, this, &TFHelp::btnGoClick);
    connect(editSearch, &QLineEdit::returnPressed, this, &TFHelp::btnGoClick);
    connect(WebBrowser1, &QTextBrowser::sourceChanged, this, &TFHelp::WebBrowser1TitleChange);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &TFHelp::WebBrowser1LinkClick);

    TransLng().LoadLanguage(appPath_);
    TransLng().TranslateForm(this, "qzhelp");

    updateStep_ = 0;
    localVersion_ = 1;
    try {
        settings_.ReadFile();
    } catch (const std::exception&) {
        // An unreadable settings file gives the defaults.
    }
    localHelp_ = appPath_ + "hlp/";
    // Search and update work in the program's temp folder, which a fresh
    // install does not have yet.
    MakeFolders(appPath_ + "temp");
    if (settings_.ReadString("src.mode", "0") == "1") {
        helpBase_ = Trim(settings_.ReadString("src.path", ""));
        // Page names are appended directly, so the base has to end in a slash. An empty base stays
        // empty and PageUrl then gets the bare name.
        if (!helpBase_.empty() && helpBase_.back() != '/')
            helpBase_ += '/';
    } else {
        helpBase_ = localHelp_;
    }
    // Has to precede ShowPage below, as loadResource refuses http addresses while OnlineBase is
    // empty.
    if (StartsWith(helpBase_, "http://"))
        WebBrowser1->OnlineBase = helpBase_;
    move(readInt(settings_, "win.x", x()), readInt(settings_, "win.y", y()));
    resize(readInt(settings_, "win.width", width()), readInt(settings_, "win.height", height()));
    setWindowFlag(Qt::WindowStaysOnTopHint, readInt(settings_, "win.ontop", 1) == 1);

    // When the port cannot be opened, the window works on without taking requests from outside.
    if (udpIn_.Open("127.0.0.1", port)) {
        notifier_ = new QSocketNotifier(udpIn_.Handle(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &TFHelp::udpInDataReceived);
    }

    ShowPage(helpBase_ + (page.empty() ? std::string("index.html") : page), false);

    progress = new TFProgress(this);
    progress->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    btnCancel = NewControl<QPushButton>(progress, "btnCancel");
    btnCancel->setText(ToQ(TransLng().GetText("qzhelp", "btnCancel")));
    progress->layout()->addWidget(btnCancel);
    connect(btnCancel, &QPushButton::clicked, progress, &QDialog::reject);
    // Closed by its button, its border icon or Escape.
    connect(progress, &QDialog::rejected, this, &TFHelp::CancelUpdate);
    progress->hide();
}

QUrl TFHelp::PageUrl(const std::string& text) const
{
    if (IsWebText(text))
        return QUrl(ToQ(text));
    if (!text.empty() && text[0] == '/')
        // Page names are looked up in any case, as the pages were written on Windows.
        return QUrl::fromLocalFile(PathToQ(RealPath(text)));
    return QUrl(ToQ(text)); // online pages without an address: the bare name
}

// Splits off the anchor, then either scrolls within the page shown or loads a new one. For
// "index.html#b" while index.html is shown, only scrollToAnchor runs; with force the page is read
// again, which callers need when the file behind an unchanged name was rewritten.
void TFHelp::ShowPage(const std::string& text, bool force)
{
    const size_t hash = text.find('#');
    const std::string file = text.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : text.substr(hash + 1);
    QUrl url = PageUrl(file);
    const bool samePage = !WebBrowser1->source().isEmpty() && WithoutAnchor(WebBrowser1->source()) == url;
    if (samePage && !force) {
        // Only scrolls: the page shown is not loaded again.
        if (anchor.empty())
            GoTop();
        else
            WebBrowser1->scrollToAnchor(ToQ(anchor));
        return;
    }
    if (!anchor.empty())
        url.setFragment(ToQ(anchor));
    WebBrowser1->setSource(url);
    // setSource does not load again when the address is the same apart from the anchor, so force
    // needs an explicit reload.
    if (samePage)
        WebBrowser1->reload();
}

std::string TFHelp::CurPage() const
{
    const QUrl u = WithoutAnchor(WebBrowser1->source());
    return u.isLocalFile() ? PathFromQ(u.toLocalFile()) : FromQ(u.toString());
}

void TFHelp::GoTop()
{
    if (WebBrowser1->source().isEmpty())
        return;
    WebBrowser1->moveCursor(QTextCursor::Start);
    WebBrowser1->verticalScrollBar()->setValue(0);
}

// One activation may stand for several datagrams, so all waiting ones are read. A page name is put
// behind helpBase_ like the start page's; kinds other than Show and Quit are ignored.
void TFHelp::udpInDataReceived()
{
    UdpReceiver::Datagram d;
    while (udpIn_.Receive(d)) {
        HelpRequest r = ParseHelpDatagram(d.data, d.size, d.fromHost);
        if (r.kind == HelpRequest::Show)
            ShowPage(helpBase_ + r.page, false);
        else if (r.kind == HelpRequest::Quit)
            close();
    }
}

void TFHelp::WebBrowser1TitleChange(const QUrl& url)
{
    setWindowTitle(WebBrowser1->documentTitle() + " [" + url.toString() + "]");
}

// Sorts a clicked link into three ways: history commands written as javascript links move through
// the history, local files and pages below the help base open here, and other web addresses go to
// CurrentUi().OpenUrl. Further schemes do nothing.
void TFHelp::WebBrowser1LinkClick(const QUrl& url)
{
    if (url.scheme() == "javascript") {
        const QString code = url.path();
        if (code.startsWith("history.back"))
            WebBrowser1->backward();
        else if (code.startsWith("history.forward"))
            WebBrowser1->forward();
        return;
    }
    const QUrl target = WebBrowser1->source().resolved(url);
    if (target.isLocalFile() || (IsWebText(helpBase_) && StartsWith(FromQ(target.toString()), helpBase_))) {
        WebBrowser1->setSource(target);
        return;
    }
    if (target.scheme() == "http" || target.scheme() == "https")
        CurrentUi().OpenUrl(FromQ(target.toString()));
}

void TFHelp::tbHomeClick() { ShowPageForced(helpBase_ + "index.html"); }
void TFHelp::tbTopClick() { GoTop(); }
void TFHelp::tbCloseClick() { close(); }

// helpBase_ is set in FormCreate alone, so a new mode or address changes the pages at the next
// start; the values reach the file in closeEvent.
void TFHelp::mnuSettingsClick()
{
    if (EditHelpSettings(settings_, this))
        TransLng().ShowMsg("qzhelp.msg_ontop");
}

// --- Search ---------------------------------------------------------------------

void TFHelp::btnGoClick()
{
    // The search reads the local pages whatever the mode, so with online pages the user is asked
    // first.
    if (settings_.ReadString("src.mode", "0") != "0" && !TransLng().AskYesNo("qzhelp.msg_sroffline"))
        return;
    const std::string text = editSearch->text().toUtf8().toStdString();
    if (text.empty() || !FolderExists(appPath_ + "temp") || !FolderExists(localHelp_))
        return;
    const std::string resultFile = localHelp_ + kHelpResultPage;
    // The old result is itself an html file in the searched folder and would turn up as a hit.
    std::remove(resultFile.c_str());
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    const std::vector<HelpHit> hits = SearchHelpPages(localHelp_, text);
    HelpResultTexts texts{Utf8(TransLng().GetText("qzhelp", "msg_result")),
                          Utf8(TransLng().GetText("qzhelp", "msg_rescount0")),
                          Utf8(TransLng().GetText("qzhelp", "msg_rescount1"))};
    const std::string page =
        HelpResultPage(helpBase_, text, hits, texts, QDateTime::currentMSecsSinceEpoch() - start);
    // The result lies in the local folder also when the pages are online.
    if (WriteFileAtomic(resultFile, page))
        ShowPageForced(resultFile);
}

// --- Update ---------------------------------------------------------------------

void TFHelp::mnuUpdateClick()
{
    if (IsUpdating())
        return;
    const auto local = ReadLocalHelpVersion(localHelp_ + kHelpVersionFile, localVersion_);
    if (!local) {
        TransLng().ShowError("qzhelp.msg_noversion");
        return;
    }
    localVersion_ = *local;
    updateStep_ = 1;
    httpGet(kHelpVersionPath);
}

// Starts one exchange on the worker. The last worker must be joined first, as assigning to a
// joinable std::thread ends the program; when httpSuccess calls this, that worker has already
// queued httpDone and is about to finish.
void TFHelp::httpGet(const std::string& path)
{
    if (worker_.joinable())
        worker_.join();
    const HelpServerAddress server = HelpServer(settings_);
    const int step = updateStep_;
    workerDone_ = false;
    // Cleared only after the join above, or a cancelled worker could see the flag drop and read
    // on.
    cancel_ = false;
    userCancelled_ = false;
    worker_ = std::thread([this, server, path, step] {
        HttpGetOptions o = UpdateOptions(step);
        o.cancel = &cancel_;
        o.progress = [this](uint64_t received, uint64_t total) {
            QMetaObject::invokeMethod(this, [this, received, total] { httpPacketRecvd(received, total); },
                                      Qt::QueuedConnection);
        };
        HttpGetResult r = HttpGet(server.host, server.port, path, o);
        QMetaObject::invokeMethod(this, [this, step, r = std::move(r)] { httpDone(step, r); },
                                  Qt::QueuedConnection);
        workerDone_ = true;
    });
}

void TFHelp::httpPacketRecvd(uint64_t received, uint64_t total)
{
    // Hidden during the version request and after a cancel, when queued reports may still arrive.
    if (!progress->isVisible())
        return;
    progress->SetRange(0, ClampInt(total));
    progress->Step("", ClampInt(received), ClampInt(received));
}

void TFHelp::CancelUpdate()
{
    // The download ends at the reader's next look; what it brings, even a
    // whole package not yet installed, is dropped and the installed help
    // stays.
    userCancelled_ = true;
    cancel_ = true;
    progress->hide();
}

void TFHelp::httpDone(int step, HttpGetResult result)
{
    progress->hide();
    // A reply already queued when the user cancelled can carry Ok, so the status alone is not
    // enough.
    if (userCancelled_)
        return;
    switch (result.status) {
    case HttpGetResult::Ok: httpSuccess(step, result.body); break;
    case HttpGetResult::InvalidHost:
        TransLng().ShowError("qzhelp.msg_invalidhost", {HelpServer(settings_).host});
        break;
    case HttpGetResult::ConnectFailed: TransLng().ShowError("qzhelp.msg_updfailed"); break;
    case HttpGetResult::Failed: httpFailure(step, result); break;
    case HttpGetResult::Cancelled: break;
    }
}

// A refused reply names the limit it broke, taken from the same UpdateOptions as the request;
// other failures get a general message for the step.
void TFHelp::httpFailure(int step, const HttpGetResult& result)
{
    if (const std::string why = RefusalText(result, UpdateOptions(step)); !why.empty()) {
        CurrentUi().Message(MsgKind::Error, kHelpTitle, why);
        return;
    }
    // A version that does not come is a failed update, not "nothing newer".
    TransLng().ShowError(step == 2 ? "qzhelp.msg_nofile" : "qzhelp.msg_updfailed");
}

// Step 1 compares versions: with 7 installed, a reply of 7 or less ends with the no-newer message,
// while 8 leads to the question and then to step 2. Step 2 installs the body and reloads the start
// page.
void TFHelp::httpSuccess(int step, const std::string& body)
{
    if (step == 1) {
        const auto remote = ParseHelpVersion(body);
        if (!remote) {
            TransLng().ShowError("qzhelp.msg_updfailed");
            return;
        }
        if (localVersion_ >= *remote) {
            TransLng().ShowMsg("qzhelp.msg_nonewer");
            return;
        }
        if (!TransLng().AskYesNo("qzhelp.msg_update"))
            return;
        progress->setWindowTitle(ToQ(TransLng().GetText("qzhelp", "msg_progress.caption")));
        progress->CountFormat = TransLng().GetText("qzhelp", "msg_progress.format");
        progress->SetCancellable(true);
        progress->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        progress->SetRange(0, 3000);
        progress->show();
        progress->raise();
        updateStep_ = 2;
        httpGet(kHelpPackagePath);
        return;
    }
    if (step == 2) {
        const HelpInstallResult r = InstallHelpPackage(body, appPath_ + "temp/", localHelp_);
        progress->hide();
        if (!r.ok) {
            // The old pages stay as they were.
            TransLng().ShowError("qzhelp.msg_updbroken", {r.error});
            return;
        }
        TransLng().ShowMsg("qzhelp.msg_updfinish");
        // Forced, as index.html may be the page shown and has just been replaced.
        ShowPageForced(helpBase_ + "index.html");
    }
}

// A maximized or minimized window keeps the size and position saved before, so the next start does
// not take over the full-screen size as the normal one.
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
