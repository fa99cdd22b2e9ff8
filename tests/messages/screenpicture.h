/*
 * Shows a form, saves its image and then checks the window title and the texts of its named
 * controls. Picture does the walk and picks the controls; HasText decides for a single object
 * where its text is to be found.
 */
#pragma once
// A picture of a window in build/screens/; it must have a title, and every
// named control that takes a text must have one.
#include "forms/controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace qztest {

// Ends with a slash because Picture appends the file name directly.
inline const std::string kScreens = std::string(QZ_APP_DIR) + "/../screens/";

inline bool HasText(QObject* o)
{
    if (auto* a = qobject_cast<QAction*>(o))
        return !a->text().trimmed().isEmpty();
    if (auto* m = qobject_cast<QMenu*>(o))
        return !m->title().trimmed().isEmpty();
    // An icon button without a caption passes if it has a tool tip.
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return !b->text().trimmed().isEmpty() || !b->toolTip().trimmed().isEmpty();
    if (auto* l = qobject_cast<QLabel*>(o))
        return !l->text().trimmed().isEmpty();
    // Qt puts tab pages into an inner stack, so the tab widget is the page's grandparent, and the
    // page's text is its tab caption.
    if (auto* w = qobject_cast<QWidget*>(o); w && w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
            return !tabs->tabText(tabs->indexOf(w)).trimmed().isEmpty();
    return true;
}

inline void Picture(QWidget& form, const std::string& name)
{
    form.show();
    QApplication::processEvents();
    std::filesystem::create_directories(kScreens);
    EXPECT_TRUE(form.grab().save(QString::fromStdString(kScreens + name + ".png"))) << name;
    EXPECT_FALSE(form.windowTitle().trimmed().isEmpty()) << name;
    for (QObject* o : form.findChildren<QObject*>()) {
        // Names starting with "qt_" belong to Qt's internal children, which take no text from the
        // language file.
        if (o->objectName().isEmpty() || o->objectName().startsWith("qt_") || !qz::KindTakesText(qz::ControlKind(o)))
            continue;
        if (o->parent() && qobject_cast<QTabBar*>(o->parent()))
            continue;
        EXPECT_TRUE(HasText(o)) << name << ": " << o->objectName().toStdString();
    }
    form.hide();
}

} // namespace qztest
