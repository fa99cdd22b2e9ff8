#pragma once
// The splash window shown while the program loads.
#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;

namespace qz {

class TFSplash : public QWidget {
    Q_OBJECT
public:
    TFSplash();
    // Sets bar and status text and repaints at once (no message loop runs).
    void SetProgress(const std::string& text, int percent);

    QProgressBar* pbStatus;
    QLabel* lblStatus;
    QLabel* lblMainTitle;
    QLabel* imgVX;
    QLabel* imgQZ;
    QLabel* lblTavisto;
    QLabel* lblTitleVersion;
    QLabel* lblVersion;
};

} // namespace qz
