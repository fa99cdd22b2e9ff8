/*
 * Small helpers for windows that list commands or pick an object. A command row carries its
 * command index as text in the view's hidden last column: NewCommandView hides that column,
 * SetCommandRow fills it and RowIndex reads it back.
 */
#include "editors/logic/automationparts.h"

#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QPushButton>
#include <QTreeWidget>

namespace qz {

QPushButton* AutomationButton(QWidget* parent, const char* name)
{
    auto* b = NewControl<QPushButton>(parent, name, CtrlKind::Button);
    // In a dialog, an auto-default button could be pressed by Enter.
    b->setAutoDefault(false);
    return b;
}

QTreeWidget* NewCommandView(QWidget* parent, const char* name, int columns)
{
    auto* v = NewControl<QTreeWidget>(parent, name, CtrlKind::ListView);
    v->setColumnCount(columns);
    v->setRootIsDecorated(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column count includes the hidden one: with 3 columns, 0 and 1 show and 2 holds the
    // index.
    v->setColumnHidden(columns - 1, true);
    return v;
}

void SetCommandRow(QTreeWidgetItem* row, int textColumn, int commandIndex)
{
    row->setText(textColumn, ToQ(Project().GetCommandTextByIndex(commandIndex)));
    // A row not yet in a tree has no column count to ask, so the index goes right after the text;
    // that is the hidden column only if the text column is next to last.
    row->setText(row->treeWidget() ? row->treeWidget()->columnCount() - 1 : textColumn + 1,
                 QString::number(commandIndex));
}

int RowIndex(const QTreeWidgetItem* row)
{
    if (!row || !row->treeWidget())
        return -1;
    bool ok = false;
    // Empty or non-numeric text gives -1, as does a row outside a tree.
    const int v = row->text(row->treeWidget()->columnCount() - 1).toInt(&ok);
    return ok ? v : -1;
}

bool PickObjectIntoTag(QWidget* owner, QObject* tagButton)
{
    std::vector<int> v{WidgetTag(tagButton), -1, -1};
    if (!Picker(picker::kCommObject)(owner, v) || v[0] <= 0)
        return false;
    // Only the tag changes here; a caption shown beside the button is left to the caller, who
    // learns of the pick from the result.
    SetWidgetTag(tagButton, v[0]);
    return true;
}

} // namespace qz
