/*
 * Lets the user edit the multi-line text of one project line and hands the whole line back.
 * LoadLine splits field 5 at the break marker into editor lines and keeps the other fields aside;
 * BuildLine puts those back around the edited text. Without a prior LoadLine the kept fields still
 * hold their defaults. Ok turns true once a non-empty text is confirmed, which tells an accepted
 * dialog from a cancelled one.
 */
#include "editors/logic/formlogikguitext.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

namespace {
constexpr std::string_view kBreak = "<BREAK/>";
constexpr int kMaxText = 255;

// Forbidden characters become '?' as they are typed; the text stays within
// its length; Escape cancels the dialog.
class TTextMemo : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape) {
            e->ignore();
            if (auto* d = qobject_cast<QDialog*>(window()))
                d->reject();
            return;
        }
        const QString t = e->text();
        // '|' separates the fields of a project line, and '<' and '>' are part of the break
        // marker, so none of them may get into the text. When the memo is full the key is dropped
        // without a substitute.
        if (t.size() == 1 && QString("|\"'\\<>").contains(t[0])) {
            if (toPlainText().size() < kMaxText)
                insertPlainText("?");
            return;
        }
        // Keys without printable text, such as Backspace, still reach the editor when the memo is
        // full.
        if (!t.isEmpty() && t[0].isPrint() && toPlainText().size() >= kMaxText)
            return;
        QPlainTextEdit::keyPressEvent(e);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        // The paste goes in first and the whole text is checked afterwards, so old and new text
        // share one limit: 250 characters plus 10 pasted at the end are cut to 255.
        QPlainTextEdit::insertFromMimeData(source);
        QString t = toPlainText();
        bool changed = false;
        for (QChar& c : t)
            if (QString("|\"'\\<>").contains(c)) {
                c = '?';
                changed = true;
            }
        if (t.size() > kMaxText) {
            t.truncate(kMaxText);
            changed = true;
        }
        // setPlainText clears the undo history and moves the cursor, so it is skipped when nothing
        // had to be corrected.
        if (changed)
            setPlainText(t);
    }
};
} // namespace

std::string JoinTextLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += kBreak;
        out += Trim(lines[i]);
    }
    return out;
}

std::vector<std::string> SplitTextLines(const std::string& text)
{
    // Two markers in a row give an empty line between them. A marker at the very end adds no empty
    // last line, and empty text gives no lines at all.
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find(kBreak, from)) != std::string::npos; from = at + kBreak.size())
        out.push_back(text.substr(from, at - from));
    if (from < text.size())
        out.push_back(text.substr(from));
    return out;
}

TFLogikGuiText::TFLogikGuiText(QWidget* owner) : QDialog(owner)
{
    setObjectName("TFLogikGuiText");
    memo = new TTextMemo(this);
    MarkControl(memo, "memo", CtrlKind::Memo);
    btnOk = NewControl<QPushButton>(this, "btnOk");
    btnCancel = NewControl<QPushButton>(this, "btnCancel");
    btnOk->setDefault(false);
    auto* box = new QVBoxLayout(this);
    box->addWidget(memo);
    btnHelp = NewControl<QPushButton>(this, "btnHelp");
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("loguitext"); });
    box->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormTexts(this, "loguitext");
}

void TFLogikGuiText::LoadLine(int lineIndex)
{
    // Line fields count from 1, so fields_[0] to fields_[3] take fields 1 to 4. Fields 6 to 8 have
    // no control here and are kept for BuildLine.
    TQz2Line l(Project().GetLine(lineIndex));
    for (int i = 0; i < 4; ++i)
        fields_[i] = l.GetIntDef(i + 1, 0);
    f6_ = l.GetStr(6);
    f7_ = l.GetStr(7);
    f8_ = l.GetIntDef(8, 0);
    QStringList lines;
    for (const std::string& s : SplitTextLines(l.GetStr(5)))
        lines << ToQ(s);
    memo->setPlainText(lines.join('\n'));
}

std::string TFLogikGuiText::GetText() const
{
    const QString all = memo->toPlainText();
    if (all.isEmpty())
        return {};
    std::vector<std::string> lines;
    for (const QString& s : all.split('\n'))
        lines.push_back(FromQ(s));
    return JoinTextLines(lines);
}

void TFLogikGuiText::btnOkClick()
{
    // Only a completely empty memo is refused; the dialog then stays open. Spaces or a bare
    // newline count as text.
    if (memo->toPlainText().isEmpty()) {
        App().ShowMsg("loguitext.err_nodata");
        return;
    }
    Ok = true;
    accept();
}

std::string TFLogikGuiText::BuildLine() const
{
    // The order must mirror LoadLine: four numbers, the text as field 5, then fields 6, 7 and 8.
    TQz2Line l;
    for (int v : fields_)
        l.AddInt(v);
    l.AddStr(GetText());
    l.AddStr(f6_);
    l.AddStr(f7_);
    l.AddInt(f8_);
    return l.GetText();
}

} // namespace qz
