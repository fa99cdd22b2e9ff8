#pragma once
// The client viewer's main window: one picture that shows the page, the
// login loop, page state and history, click dispatch and refresh.
#include "client/canvas.h"
#include "client/forms.h"
#include "client/history.h"
#include "client/link.h"
#include "client/maskreq.h"
#include "client/qzthread.h"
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
    void getMaske(int kind, int id);

    void doBefehl(const TClickArea& a);
    void doListPageBefehl(const TClickArea& a);
    void doMaskeBefehl(const TClickArea& a);

    void doDrawListe();
    void doDrawQuery();
    void doDrawVisu();
    void doDrawVisuDesign();
    void doDrawVisuFull();
    // mode 0: a new picture of the page; other modes only repaint.
    void doDrawVisuItem(int mode, int n, const QRect& r);
    // After each frame of element n's animation: repaint the later elements on top.
    void AfterDrawEvent(int n, const QRect& r);
    void doDrawCam(const QRect& r, const QImage& pic);
    void doVisuPageBack();
    // Element n's rectangle on the picture.
    QRect visuRect(int n) const;

    // Masks.
    TMasks M;
    void doMaskeBack();
    void doDrawMaskBase();
    void doDrawGrafBase();
    void doDrawMaskeCam();
    void doDrawMaskeTimer();
    void doDrawMaskeValue();
    void doDrawMaskeUrlaub();
    void doDrawMaskeFT();
    void doDrawMaskeDate();
    void doDrawMaskeMeld(int dir);
    void doDrawMaskeBuddy(int dir);
    void doDrawMaskeGrafik();
    void doDrawMaskeCamA(int mode, int n, int dir);
    void getGrafPic();
    void doClickMaske(const TClickArea& a);
    void doClickMaskeCam(const TClickArea& a);
    void doClickMaskeTimer(const TClickArea& a);
    void doClickMaskeValue(const TClickArea& a);
    void doClickMaskeUrlaub(const TClickArea& a);
    void doClickMaskeFT(const TClickArea& a);
    void doClickMaskeDate(const TClickArea& a);
    void doClickMaskeMeld(const TClickArea& a);
    void doClickMaskeBuddy(const TClickArea& a);
    void doClickMaskeGrafik(const TClickArea& a);
    void doClickMaskeCamA(const TClickArea& a);
    void doClickCamBefehl(int n);

    // The keypad mask about to be drawn.
    struct TMaskFrame {
        std::string StatusPic;
        std::array<std::string, 13> KeyPic;   // [1..12]
        std::array<std::string, 7> NavPic;    // [1..6]
        std::array<bool, 13> KeyOn{};
        std::array<bool, 7> NavOn{};
        std::string TitleIco, Title1, Title2, Input1, Input2;
        int InputFont = 1;

        // A fresh frame with the mask's title, the input font and status picture.
        void begin(const TMaskHead& m, int font, std::string status);
        // Keys 1 to 12 as digit keys; on: the digits 1 to 9 and 0 are clickable.
        void digits(bool on);
        // The six navigation pictures and the buttons that are on ("145").
        void nav(std::initializer_list<const char*> pics, const char* on);
        // Entering the first (state 11) or second (12) of two inputs a, b:
        // the digit keys, the navigation of prefix ("xtn") and the input line.
        void entry(const char* prefix, int state, const std::string& a, const char* sep, const std::string& b);
    } MaskFrame;

    // Clock masks.
    void doDrawMaskeUhr(int dir);
    void doDrawMaskeUhrEvent(int n);
    void doDrawMaskeUhrZeit(int kase);
    void doDrawMaskeUhrDatum(int kase);
    void doDrawMaskeUhrChoice(int view, int first);
    void doClickMaskeUhr(const TClickArea& a);

    // Camera threads and what they drew (for tests and benchmarks).
    std::unique_ptr<TCamThreads> Cams;
    int CamFramesDrawn = 0, LiveFramesDrawn = 0;
    double CamDrawTotalMs = 0, CamDrawMaxMs = 0;   // GUI thread time of the page camera frames
    int AnimFramesDrawn = 0;
    void stopAnimations();

    void doListPageBack();
    void doListPageUp();
    void doListPageDown();
    void doQueryBack();
    void doQueryUp();
    void doQueryDown();
    void doClickListPage(const TClickArea& a);
    void doClickQuery(const TClickArea& a);
    void doClickVisu(const TClickArea& a);

    // Shows a newly drawn picture: the part of a list-style page on the
    // screen at once, the rest soon after, a band at a time.
    void showCanvas();
    // The part of the window that lies on its screen (empty when not shown).
    QRect visiblePart() const;
    // True while parts of the page still wait to be drawn between events.
    bool fillPending() const { return fill_.isActive(); }
    // The window and its picture at the layout's size.
    void sizeToLayout();

    void doClick(int x, int y);
    void doRefresh();
    void doClear();
    void doPrgEnde();

    // The refresh timer in seconds; 0 means off.
    void setRefresh(int seconds);

    void LinkFatal(const std::string& text) override;
    void LinkRefused(const std::string& text) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void drawVisuElements();
    void drawVisuCam(int n, const QRect& r, const QImage& pic);
    void drawLiveCam(const QRect& r, const QImage& pic);
    void repaintLater(int n, const QRect& r);
    void startAnimation(int n, const QRect& r);
    void stopThreads();
    std::vector<QObject*> anims_;   // animation players, children of the window
    void applyLayout();
    void fillRest();
    QTimer fill_;   // draws the rest of a long page between events
    void startTimer3();
    bool started_ = false;
    bool cleared_ = false;
    bool handCursor_ = false;
    int refreshMs_ = 2000;
};

} // namespace qz::client
