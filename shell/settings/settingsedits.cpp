/*
 * Builds the small controls of the settings forms and lines up their layout. The edit factories
 * create a named control through NewControl and then attach what sets it apart: a key filter, an
 * echo mode or a read-only state. Address edits get a validator that rewrites the text, while the
 * comment memo puts typing and pasting through one replacement function. The layout helpers search
 * the child widgets that exist at the time of the call, so they belong after the code that fills
 * the page.
 */
#include "shell/settings/settingsedits.h"

#include "forms/controls.h"
#include "forms/validators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QValidator>
#include <algorithm>

namespace qz {

namespace {

class IpKeyValidator : public QValidator {
public:
    explicit IpKeyValidator(QObject* parent) : QValidator(parent) {}

    State validate(QString& input, int& pos) const override
    {
        QString out;
        out.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            QChar c = input.at(i);
            // Only ASCII fits the one-byte filter; characters from 0x80 up are kept as they are.
            if (c.unicode() < 0x80) {
                char a = char(c.unicode());
                if (a == ' ' || a == ',')
                    a = '.';
                if (FilterKeyChar(a) == '\0') {
                    // A character dropped left of the cursor pulls it back by one, so that it
                    // stays between the same neighbours: position 5 with two dropped before it
                    // becomes 3.
                    if (i < pos)
                        --newPos;
                    continue;
                }
                c = QChar(a);
            }
            out += c;
        }
        input = out;
        pos = std::clamp(newPos, 0, int(out.size()));
        return Acceptable;
    }
};

} // namespace

QLineEdit* NewSettingsEdit(QWidget* parent, const char* name)
{
    auto* e = NewControl<QLineEdit>(parent, name, CtrlKind::Edit);
    InstallKeyFilter(e);
    return e;
}

QLineEdit* NewPasswordEdit(QWidget* parent, const char* name)
{
    QLineEdit* e = NewSettingsEdit(parent, name);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QLineEdit* NewIpEdit(QWidget* parent, const char* name)
{
    // Does not go through NewSettingsEdit, since the address validator already runs FilterKeyChar
    // itself.
    auto* e = NewControl<QLineEdit>(parent, name, CtrlKind::Edit);
    InstallIpKeyFilter(e);
    return e;
}

void InstallIpKeyFilter(QLineEdit* edit)
{
    // The edit is the validator's parent and deletes it with itself.
    if (edit)
        edit->setValidator(new IpKeyValidator(edit));
}

void SetEditMark(QLineEdit* edit, bool valid)
{
    if (!edit)
        return;
    QPalette palette = edit->palette();
    // The normal colour comes from the application's palette, because the edit's own may still
    // hold the red of an earlier call.
    palette.setColor(QPalette::Text, valid ? QApplication::palette(edit).color(QPalette::Text) : QColor(Qt::red));
    edit->setPalette(palette);
}

// Pick buttons show "..."; clear buttons a standard picture.
QPushButton* NewPickButton(QWidget* parent, const char* name)
{
    auto* b = NewControl<QPushButton>(parent, name, CtrlKind::Other);
    b->setText("...");
    b->setFixedWidth(32);
    return b;
}

QPushButton* NewClearButton(QWidget* parent, const char* name)
{
    auto* b = NewControl<QPushButton>(parent, name, CtrlKind::Other);
    // The parent must not be null here: its style supplies the picture.
    b->setIcon(parent->style()->standardIcon(QStyle::SP_DialogResetButton));
    b->setFixedWidth(32);
    return b;
}

QLineEdit* NewCaptionEdit(QWidget* parent, const char* name)
{
    auto* e = NewControl<QLineEdit>(parent, name, CtrlKind::Edit);
    e->setReadOnly(true);
    return e;
}

TCommentMemo::TCommentMemo(QWidget* parent) : QPlainTextEdit(parent) {}

QString TCommentMemo::Sanitise(QString text)
{
    // Replaces one for one, so length and cursor positions stay valid: "a|b" becomes "a?b".
    for (QChar& c : text)
        if (c == '|' || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>')
            c = '?';
    return text;
}

void TCommentMemo::keyPressEvent(QKeyEvent* event)
{
    const QString t = event->text();
    if (!t.isEmpty() && Sanitise(t) != t) {
        // The text of a key event cannot be changed, so a copy with the cleaned text takes its
        // place. Keys without text, such as the arrows, pass unchanged.
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), Sanitise(t), event->isAutoRepeat(),
                           ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&replaced);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TCommentMemo::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        insertPlainText(Sanitise(source->text()));
}

void AddGridRow(QGridLayout* grid, QWidget* label, QWidget* field, QWidget* extra1, QWidget* extra2)
{
    // An empty QGridLayout already reports one row, so the first call fills row 1 and leaves row 0
    // empty.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (extra1)
        grid->addWidget(extra1, row, 2);
    if (extra2)
        grid->addWidget(extra2, row, 3);
}

void AlignGridColumns(QWidget* page)
{
    for (QWidget* panel : page->findChildren<QWidget*>())
        if (panel->objectName().startsWith("pn") && panel->layout())
            panel->layout()->setContentsMargins(0, 0, 0, 0);
    const QList<QGridLayout*> grids = page->findChildren<QGridLayout*>();
    int widest = 0;
    for (QGridLayout* g : grids)
        for (int r = 0; r < g->rowCount(); ++r)
            if (QLayoutItem* it = g->itemAtPosition(r, 0); it && it->widget())
                widest = std::max(widest, it->widget()->sizeHint().width());
    for (QGridLayout* g : grids)
        g->setColumnMinimumWidth(0, widest);
}

void FitHeaderCaptions(QWidget* form)
{
    for (QTreeWidget* list : form->findChildren<QTreeWidget*>()) {
        if (list->isHeaderHidden())
            continue;
        QHeaderView* header = list->header();
        // Widens but never narrows: with a caption needing 80, a column of 50 grows to 80 and one
        // of 120 stays.
        for (int c = 0; c < list->columnCount(); ++c)
            if (!list->isColumnHidden(c))
                list->setColumnWidth(c, std::max(list->columnWidth(c), header->sectionSizeHint(c)));
    }
}

} // namespace qz
