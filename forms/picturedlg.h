#pragma once
// A picture at full size, in a scroll box. The caller puts the picture into
// imgZoom and shows the window.
#include <QDialog>

class QLabel;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace qz {

class TFImagePrev : public QDialog {
public:
    explicit TFImagePrev(QWidget* owner = nullptr);
    ~TFImagePrev() override;

    QToolBar* ToolBar;
    QToolButton* tbClose;
    QScrollArea* ScrollBox;
    QLabel* imgZoom;
};

} // namespace qz
