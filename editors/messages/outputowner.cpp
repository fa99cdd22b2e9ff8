/*
 * Builds sub-line lists with their three buttons into an editor page and decides when tbOk may be
 * pressed. A pick mode hands RestrictOk a predicate; from then on page, row and list changes run
 * RecheckOk, and the event filter catches the moments when the button is enabled from elsewhere.
 * Without a predicate both leave the button alone.
 */
#include "editors/messages/outputowner.h"

#include "forms/controls.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

TOutputOwnerEditor::TListButtons TOutputOwnerEditor::AddOutputList(QWidget* page, QBoxLayout* box,
                                                                   const char* listName, int columns,
                                                                   const char* addName, const char* editName,
                                                                   const char* delName, TSubLineList spec, bool active)
{
    TListButtons b{NewSubLineView(page, columns), nullptr, nullptr, nullptr};
    b.list->setObjectName(listName);
    box->addWidget(b.list, 1);
    auto* row = new QHBoxLayout;
    for (auto [button, name] : {std::pair{&b.add, addName}, {&b.edit, editName}, {&b.del, delName}}) {
        *button = NewControl<QPushButton>(page, name, CtrlKind::Button);
        (*button)->setAutoDefault(false);
        row->addWidget(*button);
    }
    row->addStretch();
    box->addLayout(row);
    spec.list = b.list;
    spec.add = b.add;
    spec.edit = b.edit;
    spec.del = b.del;
    if (active) {
        // The spec has its widgets by now and is moved away here; b keeps its own pointers for the
        // caller.
        AddSubLines(std::move(spec));
    } else {
        b.list->setColumnHidden(columns - 1, true);
        for (QPushButton* button : {b.add, b.edit, b.del})
            button->setEnabled(false);
    }
    connect(b.list, &QTreeWidget::currentItemChanged, this, [this] { RecheckOk(); });
    return b;
}

void TOutputOwnerEditor::RestrictOk(std::function<bool()> allowed)
{
    okAllowed_ = std::move(allowed);
    tbOk->installEventFilter(this);
    connect(pcData, &QTabWidget::currentChanged, this, [this] { RecheckOk(); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { RecheckOk(); });
}

void TOutputOwnerEditor::RecheckOk()
{
    // The predicate alone is not enough: without a current object the button stays disabled.
    if (okAllowed_)
        tbOk->setEnabled(CurrentItem() != nullptr && okAllowed_());
}

bool TOutputOwnerEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The setEnabled below raises a further EnabledChange, which recheck_ keeps from re-entering.
    // Asked only when the button has just been enabled, the predicate can take that back but not
    // grant it.
    if (watched == tbOk && event->type() == QEvent::EnabledChange && !recheck_ && okAllowed_ && tbOk->isEnabled()) {
        recheck_ = true;
        tbOk->setEnabled(okAllowed_());
        recheck_ = false;
    }
    return TListEditor::eventFilter(watched, event);
}

int TOutputOwnerEditor::RowId(const QTreeWidget* list, int column)
{
    const QTreeWidgetItem* row = list->currentItem();
    // Text that is no number gives 0 too, the same as no current row.
    return row ? ParseInt(FromQ(row->text(column))).value_or(0) : 0;
}

void TOutputOwnerEditor::ShowPage(QWidget* page, bool visible) { pcData->setTabVisible(pcData->indexOf(page), visible); }

bool TOutputOwnerEditor::IsActivePage(const QWidget* page) const { return pcData->currentWidget() == page; }

const char* FormatWord(int format)
{
    static const char* const kWords[3] = {"HTML", "CSV", "XML"};
    return format >= 0 && format <= 2 ? kWords[format] : "-";
}

} // namespace qz
