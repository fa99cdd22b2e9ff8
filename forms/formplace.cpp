#include "forms/formplace.h"

#include "core/app/qz2app.h"
#include "forms/translate.h"

#include <QGuiApplication>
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

void setTreeWidth(QWidget* tree, int width)
{
    if (auto* splitter = qobject_cast<QSplitter*>(tree->parentWidget())) {
        int i = splitter->indexOf(tree);
        QList<int> sizes = splitter->sizes();
        if (i >= 0 && i < sizes.size() && sizes.size() > 1) {
            int j = i + 1 < sizes.size() ? i + 1 : i - 1;
            if (sizes[i] + sizes[j] <= 0) {
                // Not laid out yet: share the window's designed width.
                const QWidget* form = splitter->window();
                sizes[i] = 0;
                sizes[j] = std::max(1, form->width() - width);
            }
            width = std::min(width, sizes[i] + sizes[j]);
            sizes[j] += sizes[i] - width;
            sizes[i] = width;
            splitter->setSizes(sizes);
            return;
        }
    }
    tree->resize(width, tree->height());
}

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
    const QRect area = availableArea(form);
    QSize size = form->size(); // as designed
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
            form->resize(size);
        }
        int left = app.ReadSettingInt(section + ".left", centre.x());
        int top = app.ReadSettingInt(section + ".top", centre.y());
        form->move(clampStart(left, size.width(), area.x(), area.width()),
                   clampStart(top, size.height(), area.y(), area.height()));
    } else if (ws == 1) {
        form->move(centre);
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else {
        form->move(centre);
    }
    // Without a stored width the tree keeps its designed one.
    if (tree && app.Settings.FindKey(section + ".tree") >= 0) {
        int w = app.ReadSettingInt(section + ".tree", tree->width());
        if (w >= 0)
            setTreeWidth(tree, w);
    }
}

void SaveWindowPos(const std::string& section, const QWidget* form, const QWidget* tree)
{
    TIniFile& s = App().Settings;
    if (tree)
        s.WriteInteger(section + ".tree", tree->width());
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
