/*
 * Keeps list columns and picked-object fields as wide as what they show. A view gets a child
 * object that listens to the model, the view and its viewport, and gathers their changes into
 * deferred passes over the visible columns. A field is sized at once and again whenever its text
 * changes; its button is sized in the call itself.
 */
#include "forms/fitcontents.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace qz {
namespace {

class TColumnFit : public QObject {
public:
    explicit TColumnFit(QTreeView* view) : QObject(view), view_(view)
    {
        // FitColumnsToContents looks for this name among the view's children, so a second call
        // adds nothing.
        setObjectName("qzColumnFit");
        timer_.setSingleShot(true);
        // A zero interval fires once control is back in the event loop, so 500 signals from one
        // fill end in one fit.
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { fit(); });
        QHeaderView* header = view->header();
        // fit() sets the last width itself; a stretched last section would be held to the space
        // left.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::Interactive);
        // Only the model present now is connected, so the view needs its model before this object
        // is made.
        if (QAbstractItemModel* model = view->model()) {
            auto later = [this] { schedule(); };
            connect(model, &QAbstractItemModel::rowsInserted, this, later);
            connect(model, &QAbstractItemModel::rowsRemoved, this, later);
            connect(model, &QAbstractItemModel::columnsInserted, this, later);
            connect(model, &QAbstractItemModel::columnsRemoved, this, later);
            connect(model, &QAbstractItemModel::modelReset, this, later);
            connect(model, &QAbstractItemModel::layoutChanged, this, later);
            connect(model, &QAbstractItemModel::dataChanged, this, later);
            connect(model, &QAbstractItemModel::headerDataChanged, this, later);
        }
        connect(view, &QTreeView::expanded, this, [this] { schedule(); });
        connect(view, &QTreeView::collapsed, this, [this] { schedule(); });
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        schedule();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
            // A vertical scroll bar that appears narrows the viewport without resizing the view,
            // so the viewport is watched.
            if (watched == view_->viewport())
                schedule();
            break;
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            if (watched == view_)
                schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void schedule()
    {
        if (!timer_.isActive())
            timer_.start();
    }

    void fit()
    {
        QTreeView* view = view_;
        if (!view || !view->model())
            return;
        QHeaderView* header = view->header();
        std::vector<int> shown;
        // Walks in visual order, because the rightmost visible column takes the rest even after
        // columns were dragged.
        for (int v = 0; v < header->count(); ++v) {
            const int c = header->logicalIndex(v);
            if (!header->isSectionHidden(c))
                shown.push_back(c);
        }
        if (shown.empty())
            return;
        // The widest text of the shown rows and the title.
        auto wanted = [&](int c) {
            // This sets the width as well as measuring it, so the earlier columns need no further
            // step.
            view->resizeColumnToContents(c);
            return header->sectionSize(c);
        };
        int used = 0;
        for (size_t k = 0; k + 1 < shown.size(); ++k)
            used += wanted(shown[k]);
        const int last = shown.back();
        // With a 400 px viewport and 200 px used, a last column wanting 150 gets 200; one wanting
        // 260 keeps 260 and the list scrolls.
        header->resizeSection(last, std::max(wanted(last), view->viewport()->width() - used));
    }

    QPointer<QTreeView> view_;
    QTimer timer_;
};

} // namespace

void FitPickedObjectField(QLineEdit* field, QAbstractButton* dots)
{
    if (dots) {
        // A push button's style minimum would make "..." 80 px wide.
        const int text = dots->fontMetrics().horizontalAdvance(dots->text());
        dots->setFixedWidth(std::max(text + 16, dots->sizeHint().height()));
    }
    if (!field)
        return;
    auto fit = [field] {
        const QFontMetrics fm = field->fontMetrics();
        // The frame and the 2 px QLineEdit keeps on either side.
        QStyleOptionFrame frame;
        frame.initFrom(field);
        const int chrome = 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field) + 8;
        int cap = 1200;
        if (const QScreen* s = field->screen() ? field->screen() : QGuiApplication::primaryScreen())
            cap = s->availableGeometry().width() * 2 / 3;
        // With 7 px average characters the floor is 252 px; a 300 px caption with 12 px chrome
        // asks for 312. A screen area 1920 px wide caps it at 1280.
        const int wanted = std::max(fm.averageCharWidth() * 36, fm.horizontalAdvance(field->text()) + chrome);
        field->setMinimumWidth(std::min(wanted, cap));
    };
    QObject::connect(field, &QLineEdit::textChanged, field, fit);
    fit();
}

void FitColumnsToContents(QTreeView* view)
{
    if (view && !view->findChild<QObject*>("qzColumnFit", Qt::FindDirectChildrenOnly))
        new TColumnFit(view);
}

} // namespace qz
