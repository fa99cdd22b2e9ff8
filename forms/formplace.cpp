#include "forms/formplace.h"

#include "core/app/qz2app.h"
#include "forms/translate.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qz {

namespace {

QRect availableArea(const QWidget* form)
{
    QScreen* screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Start of a span of length `size` placed at `pos`, kept inside [lo, lo+range).
int clampStart(int pos, int size, int lo, int range)
{
    return std::max(lo, std::min(pos, lo + range - size));
}

QPoint centred(const QRect& area, const QSize& size)
{
    int left = area.x() + static_cast<int>(std::lround((area.width() - size.width()) / 2.0));
    int top = area.y() + static_cast<int>(std::lround((area.height() - size.height()) / 2.0));
    return {clampStart(left, size.width(), area.x(), area.width()),
            clampStart(top, size.height(), area.y(), area.height())};
}

// The pane beside the tree in its splitter, or nullptr.
QWidget* neighbourPane(const QWidget* tree, QSplitter** splitterOut = nullptr)
{
    auto* splitter = qobject_cast<QSplitter*>(tree->parentWidget());
    if (!splitter || splitter->count() < 2)
        return nullptr;
    const int i = splitter->indexOf(const_cast<QWidget*>(tree));
    if (i < 0)
        return nullptr;
    if (splitterOut)
        *splitterOut = splitter;
    return splitter->widget(i + 1 < splitter->count() ? i + 1 : i - 1);
}

// The width the neighbour pane keeps at least, so that it never opens
// squeezed to nothing by a stored tree width.
int minimumPaneWidth(const QWidget* pane, int total)
{
    return std::max({pane->minimumWidth(), pane->minimumSizeHint().width(), total / 4, 1});
}

// The tree's width as last seen beside its pane; kept on the tree because a
// hidden pane hands the tree the whole width, which no user chose.
constexpr const char* kSeenWidth = "qzSeenTreeWidth";

class TTreeWidthWatch : public QObject {
public:
    TTreeWidthWatch(QWidget* tree) : QObject(tree), tree_(tree) { tree->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == tree_ && event->type() == QEvent::Resize && tree_->isVisible()) {
            const QWidget* pane = neighbourPane(tree_);
            if (!pane || pane->isVisible())
                tree_->setProperty(kSeenWidth, tree_->width());
        }
        return false;
    }

private:
    QWidget* tree_;
};

void setTreeWidth(QWidget* tree, int width)
{
    QSplitter* splitter = nullptr;
    if (QWidget* pane = neighbourPane(tree, &splitter)) {
        const int i = splitter->indexOf(tree);
        const int j = splitter->indexOf(pane);
        QList<int> sizes = splitter->sizes();
        if (sizes[i] + sizes[j] <= 0) {
            // Not laid out yet: share the window's designed width.
            sizes[i] = 0;
            sizes[j] = std::max(1, splitter->window()->width() - width);
        }
        const int total = sizes[i] + sizes[j];
        width = std::max(0, std::min(width, total - minimumPaneWidth(pane, total)));
        sizes[j] = total - width;
        sizes[i] = width;
        splitter->setSizes(sizes);
        tree->setProperty(kSeenWidth, width);
        return;
    }
    tree->resize(width, tree->height());
}

// The tree width worth keeping: its width while its pane shows, else the
// width it had when the pane last showed; -1 when there is none.
int visibleTreeWidth(const QWidget* tree)
{
    const QWidget* pane = neighbourPane(tree);
    if (!pane || !pane->isHidden())
        return tree->width();
    bool ok = false;
    const int seen = tree->property(kSeenWidth).toInt(&ok);
    return ok ? seen : -1;
}

// Size and place from the keys; size is the size the layout gives the form.
void placeForm(const std::string& section, QWidget* form, QSize size)
{
    const TQz2App& app = App();
    const QRect area = availableArea(form);
    const QPoint centre = centred(area, size);
    const int ws = app.ReadSettingInt(section + ".ws", 0);
    if (ws == 2) {
        form->setWindowState(form->windowState()
                             & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
        if (!HasFixedBorder(form)) {
            int w = app.ReadSettingInt(section + ".width", size.width());
            int h = app.ReadSettingInt(section + ".height", size.height());
            if (w <= 0)
                w = size.width();
            if (h <= 0)
                h = size.height();
            w = std::clamp(w, form->minimumWidth(), std::max(form->minimumWidth(), area.width()));
            h = std::clamp(h, form->minimumHeight(), std::max(form->minimumHeight(), area.height()));
            size = QSize(w, h);
        }
        form->resize(size);
        int left = app.ReadSettingInt(section + ".left", centre.x());
        int top = app.ReadSettingInt(section + ".top", centre.y());
        form->move(clampStart(left, size.width(), area.x(), area.width()),
                   clampStart(top, size.height(), area.y(), area.height()));
    } else if (ws == 1) {
        form->resize(size);
        form->move(centre);
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else {
        form->resize(size);
        form->move(centre);
    }
}

// The form's size once its layout has sized it (what show() would give),
// no larger than the screen unless its minimum says so.
QSize laidOutSize(QWidget* form)
{
    form->ensurePolished();
    if (QLayout* layout = form->layout())
        layout->activate();
    if (!form->testAttribute(Qt::WA_Resized))
        form->adjustSize();
    const QRect area = availableArea(form);
    const QSize size = form->size().expandedTo(form->minimumSize());
    return size.boundedTo(area.size().expandedTo(form->minimumSize()));
}

// Widgets added after the placement can still grow the form when it shows:
// place it once more then, from the size it shows with.
class TPlaceOnShow : public QObject {
public:
    TPlaceOnShow(std::string section, QWidget* form) : QObject(form), section_(std::move(section)), form_(form)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == form_ && event->type() == QEvent::Show) {
            form_->removeEventFilter(this);
            if (!form_->isMaximized() && !form_->isFullScreen()) {
                const QSize size = laidOutSize(form_);
                const QRect area = availableArea(form_);
                if (App().ReadSettingInt(section_ + ".ws", 0) != 2 && size != placedSize_) {
                    form_->resize(size);
                    form_->move(centred(area, size));
                } else if (size != form_->size() || !area.contains(form_->geometry())) {
                    form_->resize(size);
                    form_->move(clampStart(form_->x(), size.width(), area.x(), area.width()),
                                clampStart(form_->y(), size.height(), area.y(), area.height()));
                }
            }
            // Only now has the splitter its final width to share.
            if (tree_ && treeWidth_ >= 0)
                setTreeWidth(tree_, treeWidth_);
            deleteLater();
        }
        return false;
    }

public:
    QSize placedSize_;
    QPointer<QWidget> tree_;
    int treeWidth_ = -1;

private:
    std::string section_;
    QWidget* form_;
};

} // namespace

void ApplyFormTexts(QWidget* form, const std::string& section)
{
    TranslateForm(App().Lang, section, form);
}

bool HasFixedBorder(const QWidget* form)
{
    return form->minimumSize() == form->maximumSize();
}

void RestoreWindowPos(const std::string& section, QWidget* form, QWidget* tree)
{
    const TQz2App& app = App();
    placeForm(section, form, laidOutSize(form));
    auto* again = new TPlaceOnShow(section, form);
    again->placedSize_ = form->size();
    if (tree) {
        new TTreeWidthWatch(tree);
        // Without a stored width the tree keeps its designed one.
        if (app.Settings.FindKey(section + ".tree") >= 0) {
            int w = app.ReadSettingInt(section + ".tree", tree->width());
            if (w >= 0) {
                setTreeWidth(tree, w);
                again->tree_ = tree;
                again->treeWidth_ = w;
            }
        }
    }
}

void SaveWindowPos(const std::string& section, const QWidget* form, const QWidget* tree)
{
    TIniFile& s = App().Settings;
    if (tree) {
        const int w = visibleTreeWidth(tree);
        if (w >= 0)
            s.WriteInteger(section + ".tree", w);
    }
    if (form->isMaximized()) {
        s.WriteInteger(section + ".ws", 1);
        return;
    }
    s.WriteInteger(section + ".ws", 2);
    s.WriteInteger(section + ".left", form->x());
    s.WriteInteger(section + ".top", form->y());
    if (!HasFixedBorder(form)) {
        s.WriteInteger(section + ".width", form->width());
        s.WriteInteger(section + ".height", form->height());
    }
}

} // namespace qz
