/*
 * Ties the rows of a settings list to project lines through an index kept as text in a column. A
 * delete checks index, usage and confirmation before it touches the project, then updates the
 * list.
 */
#include "shell/settings/settingsqueries.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QTreeWidget>
#include <algorithm>
#include <initializer_list>

namespace qz {

int RowLineIndex(const QTreeWidgetItem* row, int subItem)
{
    if (!row)
        return -1;
    const int column = subItem < 0 ? row->columnCount() - 1 : subItem + 1;
    return ParseInt(FromQ(row->text(column))).value_or(-1);
}

bool DeleteListItem(TQz2Project& p, QTreeWidget* list, QTreeWidgetItem* row, int subItem)
{
    if (!list || !row)
        return false;
    const int index = RowLineIndex(row, subItem);
    if (index < 0 || index >= p.LineCount())
        return false;
    if (p.IsLineUsed(index) > 0) {
        App().ShowMsg("msg.listitem_used");
        return false;
    }
    if (!App().AskYesNo("msg.delete_item"))
        return false;
    p.DeleteLineMarked(index);
    const int pos = list->indexOfTopLevelItem(row);
    QTreeWidgetItem* next = nullptr;
    // Prefers the row above; row 0 of three hands the selection to row 1, which then moves up to
    // 0.
    if (pos > 0)
        next = list->topLevelItem(pos - 1);
    else if (list->topLevelItemCount() > 1)
        next = list->topLevelItem(1);
    if (next)
        list->setCurrentItem(next);
    // takeTopLevelItem passes ownership to the caller, hence the delete.
    delete list->takeTopLevelItem(pos);
    return true;
}

} // namespace qz
