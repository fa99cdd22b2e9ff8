/*
 * Lists the elements of one page in a fixed-size modal dialog. ShowVisuConvert builds the dialog,
 * lets Setup read the page's lines from the project into rows, and then runs it modally. The rows
 * are for display; nothing here writes to the project.
 */
#include "editors/visu/formvisuconvert.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/visu/editorframe.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

TFVisuConvert::TFVisuConvert(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FVisuConvert");
    lblItems = NewControl<QLabel>(this, "lblItems", CtrlKind::Label);
    lvItems = NewControl<QTreeWidget>(this, "lvItems", CtrlKind::ListView);
    lvItems->setColumnCount(3);
    lvItems->setRootIsDecorated(false);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto button = [this](const char* name) { return NewControl<QPushButton>(this, name, CtrlKind::BitBtn); };
    btnIgnore = button("btnIgnore");
    btnReplace = button("btnReplace");
    btnHelp = button("btnHelp");
    btnOk = button("btnOk");
    btnCancel = button("btnCancel");
    auto* side = new QHBoxLayout;
    side->addWidget(btnIgnore);
    side->addWidget(btnReplace);
    side->addStretch(1);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblItems);
    layout->addWidget(lvItems, 1);
    layout->addLayout(side);
    layout->addLayout(buttons);
    setFixedSize(480, 360);
    ApplyFormTexts(this, "visuconvert");
    // Only Cancel and Help act: the conversion itself is not offered yet.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("visuconvert"); });
}

// Clears the list first, so a second call replaces the rows instead of adding to them.
void TFVisuConvert::Setup(int pageId)
{
    lvItems->clear();
    TQz2Project& p = Project();
    TokenDelimiterScope scope('|');
    for (int i : p.LinesOwnedBy(pageId)) {
        const int t = p.IDIndex.GetType(i);
        // The type from the index is tested before the line is split into fields, which spares
        // that work for lines of other types.
        if (t != 18005 && t != 18002 && t != 18007 && t != 18006)
            continue;
        const TQz2Line l(p.GetLine(i));
        // Field 3 must name this page itself. A line without a number there reads as 0 and drops
        // out for a page ID above 0.
        if (l.GetIntDef(3, 0) != pageId)
            continue;
        auto* row = new QTreeWidgetItem(lvItems);
        row->setText(0, ToQ(l.GetStr(4)));
        row->setText(1, "Typ");
        row->setText(2, "Ja");
    }
}

// The page ID alone decides what is listed; the dialog lives just as long as this call.
void ShowVisuConvert(QWidget* owner, int /*designIndex*/, int pageId)
{
    TFVisuConvert f(owner);
    f.Setup(pageId);
    CurrentUi().ShowModal(f);
}

} // namespace qz
