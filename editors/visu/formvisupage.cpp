/*
 * Fills a dialog from one page line of the project and turns the edited values back into a line of
 * type 18001. LoadLine has to run first: it also sets the page id, client and tree node, which the
 * form does not show but BuildLine writes into the result. The picture buttons change an id and
 * its caption field together, and only the id goes into the line. OK passes through CheckInput
 * before it sets the flag that tells the caller the values were taken.
 */
#include "editors/visu/formvisupage.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/visu/editorframe.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/formplace.h"
#include "forms/pickers.h"
#include "forms/treepath.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

namespace {

// Word 4 goes in as the default caption, for ids such as the 0 that LoadLine uses when the line
// names no picture.
std::string captionOf(int id, int type)
{
    return Project().GetObjectCaptionDef(id, type, App().GetWord(4));
}

} // namespace

TFVisuPage::TFVisuPage(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FVisuPage");
    auto label = [this](const char* name) { return NewControl<QLabel>(this, name, CtrlKind::Label); };
    auto edit = [this](const char* name) { return NewControl<QLineEdit>(this, name, CtrlKind::Edit); };
    auto button = [this](const char* name) { return NewControl<QPushButton>(this, name, CtrlKind::BitBtn); };
    lblCaption = label("lblCaption");
    lblTitle1 = label("lblTitle1");
    lblTitle2 = label("lblTitle2");
    lblIcon = label("lblIcon");
    lblBgImage = label("lblBgImage");
    editCaption = edit("editCaption");
    editTitel1 = edit("editTitel1");
    editTitel2 = edit("editTitel2");
    editIcon = edit("editIcon");
    editBgImage = edit("editBgImage");
    btnIcon = NewControl<QPushButton>(this, "btnIcon", CtrlKind::Button);
    btnBgImage = NewControl<QPushButton>(this, "btnBgImage", CtrlKind::Button);
    btnOk = button("btnOk");
    btnCancel = button("btnCancel");
    btnHelp = button("btnHelp");
    btnOk->setDefault(true);
    // These two fields show captions only, while the ids live in iconId_ and bgImageId_. Text
    // typed here would never reach BuildLine, so typing and focus are both switched off.
    for (QLineEdit* e : {editIcon, editBgImage}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    for (QPushButton* b : {btnIcon, btnBgImage}) {
        b->setText("...");
        b->setFixedWidth(28);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(lblCaption, 0, 0);
    grid->addWidget(editCaption, 0, 1, 1, 2);
    grid->addWidget(lblTitle1, 1, 0);
    grid->addWidget(editTitel1, 1, 1, 1, 2);
    grid->addWidget(lblTitle2, 2, 0);
    grid->addWidget(editTitel2, 2, 1, 1, 2);
    grid->addWidget(lblIcon, 3, 0);
    grid->addWidget(editIcon, 3, 1);
    grid->addWidget(btnIcon, 3, 2);
    grid->addWidget(lblBgImage, 4, 0);
    grid->addWidget(editBgImage, 4, 1);
    grid->addWidget(btnBgImage, 4, 2);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(420, 230);
    ApplyFormTexts(this, "visupage");

    // Enter moves on to the next field, as in the other line dialogs.
    QLineEdit* const order[] = {editCaption, editTitel1, editTitel2};
    // Field 0 leads to field 1 and field 1 to field 2; for k = 2 there is no next field, so the
    // focus goes to btnOk.
    for (size_t k = 0; k < 3; ++k) {
        InstallKeyFilter(order[k]);
        QWidget* next = k + 1 < 3 ? static_cast<QWidget*>(order[k + 1]) : static_cast<QWidget*>(btnOk);
        connect(order[k], &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
    }
    // textChanged also fires for setText, so LoadLine sets off this handler too.
    connect(editCaption, &QLineEdit::textChanged, this, [this] { editCaptionChange(); });
    connect(btnIcon, &QPushButton::clicked, this, [this] { btnIconClick(); });
    connect(btnBgImage, &QPushButton::clicked, this, [this] { btnBgImageClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("visupage"); });
}

// Clears the flag of an earlier run, so one dialog object can be loaded again. A picture id
// missing from the line becomes 0, which CheckInput counts as not chosen.
void TFVisuPage::LoadLine(int lineIndex, QTreeWidgetItem* node)
{
    chosen_ = false;
    node_ = node;
    TQz2Project& p = Project();
    TokenDelimiterScope scope('|');
    const TQz2Line l(p.GetLine(lineIndex));
    pageId_ = l.GetIntDef(2, 0);
    client_ = l.GetStr(3);
    designIndex_ = p.FindClient(client_);
    lastCaption_ = l.GetPathName(4);
    bgImageId_ = l.GetIntDef(5, 0);
    iconId_ = l.GetIntDef(8, 0);
    // Title 1 first, so that setting the caption finds it as loaded.
    editTitel1->setText(ToQ(l.GetStr(6)));
    editTitel2->setText(ToQ(l.GetStr(7)));
    // lastCaption_ already holds this text, so the handler changes nothing: a title 1 equal to the
    // caption is set to the same text, a different one stays.
    editCaption->setText(ToQ(lastCaption_));
    editBgImage->setText(ToQ(captionOf(bgImageId_, 18101)));
    editIcon->setText(ToQ(captionOf(iconId_, 17301)));
    // A new page (no caption yet) is named first.
    if (lastCaption_.empty())
        FocusNewCaption(editCaption);
}

// Title 1 follows the caption as long as both are equal. With "Hall" in both, typing "Hall 2"
// changes both; once title 1 reads "Main", it is left alone.
void TFVisuPage::editCaptionChange()
{
    const std::string caption = FromQ(editCaption->text());
    if (FromQ(editTitel1->text()) == lastCaption_)
        editTitel1->setText(ToQ(caption));
    // Must come after the comparison above, which needs the old caption.
    lastCaption_ = caption;
}

// The picker starts from the current id and the client's design slot. An answer of 0 or less
// leaves the icon as it was.
void TFVisuPage::btnIconClick()
{
    const int id = LinePicker(17301)(this, iconId_, designIndex_, {});
    if (id > 0) {
        iconId_ = id;
        editIcon->setText(ToQ(captionOf(id, 17301)));
    }
}

void TFVisuPage::btnBgImageClick()
{
    const int id = LinePicker(18101)(this, bgImageId_, designIndex_, {});
    if (id > 0) {
        bgImageId_ = id;
        editBgImage->setText(ToQ(captionOf(id, 18101)));
    }
}

// Tests title 1, icon and background in that order and reports the first gap only. An empty title
// 2 passes.
bool TFVisuPage::CheckInput()
{
    const char* missing = editTitel1->text().isEmpty() ? "visupage.msg_no_title"
                          : iconId_ <= 0               ? "visupage.msg_no_icon"
                          : bgImageId_ <= 0            ? "visupage.msg_no_bgimage"
                                                       : nullptr;
    if (missing)
        App().ShowMsg(missing);
    return !missing;
}

void TFVisuPage::btnOkClick()
{
    if (!CheckInput())
        return;
    chosen_ = true;
    accept();
}

// Fields are appended, so the order of these calls is the line format and must match the field
// numbers in LoadLine: id 2, client 3, path 4, background 5, titles 6 and 7, icon 8. node_ is
// borrowed from the tree and must still exist here.
std::string TFVisuPage::BuildLine() const
{
    TokenDelimiterScope scope('|');
    TQz2Line l = TQz2Line::CreateWithType(18001);
    l.AddInt(pageId_);
    l.AddStr(client_);
    l.AddPath(TreeAncestors(node_), FromQ(editCaption->text()));
    l.AddInt(bgImageId_);
    l.AddStr(FromQ(editTitel1->text()));
    l.AddStr(FromQ(editTitel2->text()));
    l.AddInt(iconId_);
    // Becomes field 9, a constant that LoadLine does not read.
    l.AddStr("1");
    return l.GetText();
}

} // namespace qz
