/*
 * Shows the progress of a run that stays in the caller's own loop. Step updates the controls and
 * lets pending events run, which is how a click on the close button reaches closeEvent and clears
 * running_; the caller learns of it through IsRunning. SetCancellable has to come before such a
 * loop, since running_ starts as false.
 */
#include "forms/progressdlg.h"

#include "forms/controls.h"
#include "platform/format.h"
#include "platform/qt/qtext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qz {

TFProgress::TFProgress(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FProgress");
    // Texts are set by the caller, so the labels take none from the table.
    pbDel = NewControl<QProgressBar>(this, "pbDel", CtrlKind::Other);
    lblCnt = NewControl<QLabel>(this, "lblCnt", CtrlKind::Other);
    lblMsg = NewControl<QLabel>(this, "lblMsg", CtrlKind::Other);
    pbDel->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(pbDel);
    layout->addWidget(lblCnt);
    setMinimumWidth(360);
    SetCancellable(false);
}

void TFProgress::SetCancellable(bool flag)
{
    running_ = flag;
    Qt::WindowFlags f = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (flag)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // setWindowFlags hides a visible window, so the earlier state is kept and the window shown
    // again.
    bool visible = isVisible();
    setWindowFlags(f);
    if (visible)
        show();
}

void TFProgress::SetRange(int minimum, int maximum)
{
    pbDel->setRange(minimum, maximum);
    total_ = maximum;
    lblCnt->setText(CountFormat.empty() ? QString() : QString::number(total_));
}

void TFProgress::Step(const std::string& message, int position, int count)
{
    pbDel->setValue(position);
    if (!CountFormat.empty())
        lblCnt->setText(ToQ(FormatText(CountFormat, {count, total_})));
    lblMsg->setText(ToQ(message));
    QApplication::processEvents();
}

void TFProgress::closeEvent(QCloseEvent* event)
{
    // While the window is visible, QDialog::closeEvent calls reject and ignores the event if that
    // leaves it open, so a run without the close button keeps its window.
    running_ = false;
    QDialog::closeEvent(event);
}

void TFProgress::reject()
{
    // Esc counts as a close only when the run may be stopped.
    if (!(windowFlags() & Qt::WindowCloseButtonHint))
        return;
    running_ = false;
    QDialog::reject();
}

} // namespace qz
