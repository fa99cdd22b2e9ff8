/*
 * Builds the about box in code and turns two of its labels into web links. The constructor fills
 * the labels from the form texts, the edition flag and the build string, and makes the dialog the
 * event filter of both link labels. A mouse release on one of them reaches eventFilter, which
 * hands the label to OpenLabelAddress; that opens the label's own text if it passes as a web
 * address.
 */
#include "shell/formabout.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"
#include "core/app/edition.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

TFAbout::TFAbout(QWidget* owner) : QDialog(owner)
{
    setObjectName("FAbout");
    auto* layout = new QVBoxLayout(this);
    lblTitle = NewControl<QLabel>(this, "lblTitle", CtrlKind::Other);
    QFont f = lblTitle->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    lblTitle->setFont(f);
    auto* versionRow = new QHBoxLayout;
    lblVerCap = NewControl<QLabel>(this, "lblVerCap", CtrlKind::Label);
    lblVersion = NewControl<QLabel>(this, "lblVersion", CtrlKind::Other);
    versionRow->addWidget(lblVerCap);
    versionRow->addWidget(lblVersion);
    versionRow->addStretch();
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    lblFirm = NewControl<QLabel>(this, "lblFirm", CtrlKind::Label);
    lblFirmWeb = NewControl<QLabel>(this, "lblFirmWeb", CtrlKind::Label);
    lblNotice = NewControl<QLabel>(this, "lblNotice", CtrlKind::Other);
    lblWeb = NewControl<QLabel>(this, "lblWeb", CtrlKind::Other);
    lblNotice->setText("Konfigurationswerkzeug f\xC3\xBCr den Automationsserver.");
    lblWeb->setText("https://www.example.org/");
    // A plain label sends no clicked signal, so the dialog watches these two itself; a label left
    // out of this list would not react to a click.
    for (QLabel* l : {lblFirmWeb, lblWeb}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet("color: blue; text-decoration: underline;");
        l->installEventFilter(this);
    }
    Button1 = NewControl<QPushButton>(this, "Button1", CtrlKind::Other);
    Button1->setText("&OK");
    Button1->setDefault(true);

    layout->addWidget(lblTitle);
    layout->addLayout(versionRow);
    layout->addWidget(bevel);
    layout->addWidget(lblFirm);
    layout->addWidget(lblFirmWeb);
    layout->addWidget(lblNotice);
    layout->addWidget(lblWeb);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    ApplyFormTexts(this, "about");
    // Set after ApplyFormTexts, so whatever that call puts into title and version does not last.
    lblTitle->setText(ToQ(IsBraskoEdition ? App().GetText("about", "lblTitle2") : App().GetText("about", "lblTitle1")));
    lblVersion->setText(ToQ(App().GetBuild()));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // Measured last, when the texts are in place: a hint of 320 by 210 gives a fixed box of 400 by
    // 210, a hint of 460 by 210 stays as it is.
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
}

void TFAbout::OpenLabelAddress(const QLabel* label)
{
    // The seam opens only http and https; anything else in the text is ignored.
    const std::string url = Trim(FromQ(label->text()));
    if (IsWebAddress(url))
        CurrentUi().OpenUrl(url);
}

bool TFAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            // Any mouse button counts. Returning true afterwards keeps the release from the label
            // itself.
            OpenLabelAddress(label);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qz
