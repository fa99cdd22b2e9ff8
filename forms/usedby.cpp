/*
 * Builds a dialog that lists the users of one object, with a label above that says either who uses
 * it or why it cannot be deleted. The constructor creates and lays out the controls, connects
 * their signals and applies the texts; Setup must follow to fill the label and the rows. Setup
 * empties the list first, so a repeated call replaces the rows.
 */
#include "forms/usedby.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "core/line/qz2line.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

TFQuerverweis::TFQuerverweis(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FQuerverweis");
    Image1 = NewControl<QLabel>(this, "Image1", CtrlKind::Other);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    lblInfo = NewControl<QLabel>(this, "lblInfo", CtrlKind::Label);
    lblInfo->setWordWrap(true);
    lvItems = NewControl<QTreeWidget>(this, "lvItems", CtrlKind::ListView);
    lvItems->setColumnCount(2);
    lvItems->setRootIsDecorated(false);
    lvItems->setSelectionMode(QAbstractItemView::SingleSelection);
    FitColumnsToContents(lvItems);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    // Enter closes the note; help only on its own button.
    btnOk->setDefault(true);
    // Push buttons in a dialog are auto-default unless told otherwise, and would take Enter while
    // they have the focus.
    btnHelp->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(lblInfo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvItems, 1);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(lvItems, &QTreeWidget::itemDoubleClicked, this, [this] { lvItemsDblClick(); });
    FormCreate();
}

void TFQuerverweis::FormCreate() { ApplyFormTexts(this, "usedby"); }

void TFQuerverweis::Setup(TQz2Project& project, const std::vector<TQz2Project::TCaptionItem>& uses, int id,
                          int lineIndex, int mode)
{
    ObjectID = id;
    LineIndex = lineIndex;
    int type = 0;
    {
        // The line is split at '|' only while this scope lives; it ends before the captions and
        // texts are fetched. A type field that is no integer counts as 0.
        TokenDelimiterScope scope('|');
        type = TQz2Line(project.GetLine(lineIndex)).GetIntDef(1, 0);
    }
    const std::string caption = project.GetObjectCaption(id, type);
    // Any other mode leaves the label as it was, while the list is still filled.
    if (mode == 1)
        lblInfo->setText(ToQ(App().GetTextFmt("usedby", "msg_usedby", caption)));
    else if (mode == 2)
        lblInfo->setText(ToQ(App().GetTextFmt("usedby", "msg_delete", caption)));
    lvItems->clear();
    // Last found first, as the error list shows them.
    for (auto it = uses.rbegin(); it != uses.rend(); ++it) {
        // Naming the tree as parent both appends the row and hands its ownership to the tree.
        auto* row = new QTreeWidgetItem(lvItems);
        row->setText(0, ToQ(it->caption));
        row->setText(1, ToQ(App().GetTypeCaption(it->type)));
    }
}

void TFQuerverweis::btnOkClick() { accept(); }

void TFQuerverweis::btnHelpClick() { App().ShowHelp("link"); }

void TFQuerverweis::lvItemsDblClick()
{
    // A double click without a current row shows nothing.
    if (lvItems->currentItem())
        App().ShowMsg("usedby.msg_list");
}

} // namespace qz
