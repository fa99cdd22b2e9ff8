/*
 * Builds the start-up window and shows loading progress in it. The constructor draws a picture for
 * each edition, shows the one that IsBraskoEdition selects and centres the window on the primary
 * screen. SetProgress then updates bar and text and pushes them to the screen itself, without
 * waiting for a running event loop.
 */
#include "shell/formstart.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "platform/qt/qtext.h"
#include "core/app/edition.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace qz {

namespace {
// The edition picture: drawn here, so the form needs no files.
QPixmap editionPicture(bool brasko)
{
    QPixmap pm(96, 96);
    // A new pixmap holds undefined pixels, so it is cleared first; the corners outside the rounded
    // square stay transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = brasko ? QColor(150, 40, 40) : QColor(30, 90, 160);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    // 88 pixels starting at 4 end at 92, which leaves a margin of 4 on each side of the 96.
    p.drawRoundedRect(4, 4, 88, 88, 16, 16);
    p.setPen(Qt::white);
    QFont f("Liberation Sans", 34, QFont::Bold);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, brasko ? "VX" : "QZ");
    return pm;
}
} // namespace

TFSplash::TFSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("FSplash");
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    imgQZ = NewControl<QLabel>(this, "imgQZ", CtrlKind::Other);
    imgVX = NewControl<QLabel>(this, "imgVX", CtrlKind::Other);
    imgQZ->setPixmap(editionPicture(false));
    imgVX->setPixmap(editionPicture(true));
    // A hidden widget takes no room in the layout, so both pictures can be added to it.
    imgVX->setVisible(IsBraskoEdition);
    imgQZ->setVisible(!IsBraskoEdition);
    auto* titles = new QVBoxLayout;
    lblMainTitle = NewControl<QLabel>(this, "lblMainTitle", CtrlKind::Other);
    lblMainTitle->setText(IsBraskoEdition ? "TORVANE Brasko" : "TORVANE Larivo 2");
    QFont f = lblMainTitle->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    lblMainTitle->setFont(f);
    lblTavisto = NewControl<QLabel>(this, "lblTavisto", CtrlKind::Other);
    lblTavisto->setText("Tavisto 2.1.2");
    auto* version = new QHBoxLayout;
    lblTitleVersion = NewControl<QLabel>(this, "lblTitleVersion", CtrlKind::Other);
    lblTitleVersion->setText("Version:");
    lblVersion = NewControl<QLabel>(this, "lblVersion", CtrlKind::Other);
    lblVersion->setText(ToQ(App().GetBuild()));
    version->addWidget(lblTitleVersion);
    version->addWidget(lblVersion);
    version->addStretch();
    titles->addWidget(lblMainTitle);
    titles->addWidget(lblTavisto);
    titles->addLayout(version);
    top->addWidget(imgQZ);
    top->addWidget(imgVX);
    top->addLayout(titles, 1);
    layout->addLayout(top);
    lblStatus = NewControl<QLabel>(this, "lblStatus", CtrlKind::Other);
    pbStatus = NewControl<QProgressBar>(this, "pbStatus", CtrlKind::Other);
    pbStatus->setRange(0, 100);
    pbStatus->setValue(0);
    layout->addWidget(lblStatus);
    layout->addWidget(pbStatus);
    setFixedSize(440, 200);
    // Needs the fixed size set above. On a 1920 by 1080 area starting at 0,0 the centre is 959,539
    // and the window's own is 219,99, so it moves to 740,440.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFSplash::SetProgress(const std::string& text, int percent)
{
    // The bar ignores a percent outside 0 to 100, while the text still changes.
    pbStatus->setValue(percent);
    lblStatus->setText(ToQ(text));
    repaint();
    // Holds back keys and clicks, but timers and posted events can still run code before
    // SetProgress returns.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace qz
