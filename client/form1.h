#pragma once
// The client viewer's main window: one picture that shows the page, the
// login loop, page state and history, click dispatch and refresh.
#include "client/canvas.h"
#include "client/forms.h"
#include "client/history.h"
#include "client/link.h"
#include "client/session.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace qz::client {

class TForm1 : public QWidget, public TLinkEvents {
    Q_OBJECT
public:
    // args: the command-line parameters without the program name (UTF-8 as
    // the system gives them). workFolder: where qzcl*.ini and cache/ live.
    TForm1(std::vector<std::string> args, std::string workFolder, QWidget* parent = nullptr);
    ~TForm1() override;

    // Page state.
    int PageKind = 0, BackKind = 0, PageID = 0, PageStart = 0, MaskKind = 0, MaskID = 0;

    std::vector<std::string> Args;   // Windows-1252
    TClientSession S;
    TPageCanvas Canvas;
    THistory Verlauf;
    TDrawPage DrawPage;
    QTimer Timer3;

    std::unique_ptr<Tfpara> fpara;
    std::unique_ptr<Tflist> flist;
    std::unique_ptr<TfLogin> fLogin;

    bool LoginCancelled = false;
    bool PassiveAllowed = true;
    bool Closing = false;       // the program is ending
    bool Borderless = false;

    void doStart();
    void doLogin();
    bool doLoginMaske();
    void doStartListe();
    void doStartQuery();
    void doStartVisu();

    // Page loaders.
    void getListe(int id, int from, int count);
    void getListeUpdate(bool force);
    void getQuery(int id, int from, int count, int chk);
    void getQueryUpdate(bool full);
    void getVisu(int id);
    void getVisuUpdate(bool force);
    // Masks come with their own drawers; until then opening one does nothing.
    void getMaske(int kind, int id);

    void doBefehl(const TClickArea& a);
    void doListPageBefehl(const TClickArea& a);
    void doMaskeBefehl(const TClickArea& a);

    void doDrawListe();
    void doDrawQuery();
    void doDrawVisu();

    void doListPageBack();
    void doListPageUp();
    void doListPageDown();
    void doQueryBack();
    void doQueryUp();
    void doQueryDown();
    void doClickListPage(const TClickArea& a);
    void doClickQuery(const TClickArea& a);
    void doClickVisu(const TClickArea& a);

    void doClick(int x, int y);
    void doRefresh();
    void doClear();
    void doPrgEnde();

    // The refresh timer in seconds; 0 means off.
    void setRefresh(int seconds);

    void LinkFatal(const std::string& text) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void applyLayout();
    void startTimer3();
    bool started_ = false;
    bool cleared_ = false;
    bool handCursor_ = false;
    int refreshMs_ = 2000;
};

} // namespace qz::client
