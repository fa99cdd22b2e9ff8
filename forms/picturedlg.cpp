/*
 * Builds a window with a tool bar above a scroll area that holds one label, and restores and saves
 * its placement under the key "imgprev".
 */
#include "forms/picturedlg.h"

#include "forms/controls.h"
#include "forms/formplace.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz {

TFImagePrev::TFImagePrev(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FImagePrev");
    ToolBar = NewControl<QToolBar>(this, "ToolBar1", CtrlKind::Other);
    tbClose = NewControl<QToolButton>(ToolBar, "tbClose", CtrlKind::ToolButton);
    ToolBar->addWidget(tbClose);
    ScrollBox = NewControl<QScrollArea>(this, "ScrollBox1", CtrlKind::Other);
    imgZoom = NewControl<QLabel>(ScrollBox, "imgZoom", CtrlKind::Other);
    ScrollBox->setWidget(imgZoom);
    // The label keeps its own size instead of being fitted to the view, so a larger picture gets
    // scroll bars.
    ScrollBox->setWidgetResizable(false);
    imgZoom->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(ScrollBox, 1);
    resize(640, 480);
    connect(tbClose, &QToolButton::clicked, this, &QDialog::close);
    ApplyFormTexts(this, "imgprev");
    // Comes after resize, so that 640 by 480 does not overwrite a restored placement.
    RestoreWindowPos("imgprev", this);
}

TFImagePrev::~TFImagePrev() { SaveWindowPos("imgprev", this); }

} // namespace qz
