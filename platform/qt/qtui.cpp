/*
 * Shows message, input, file, folder and colour dialogs through Qt, and passes web addresses,
 * documents and programs on to the system. Project texts cross into Qt by ToQ and FromQ, file
 * paths by PathToQ and PathFromQ. The methods that fill a caller's value run their dialog over the
 * active window and leave that value alone when the user cancels. NewMessageBox and NewInputBox
 * only build their boxes; Message and InputQuery run them and translate the answer.
 */
#include "platform/qt/qtui.h"

#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace qz {

namespace {

// The width a dialog needs so that its title bar does not cut the title:
// title bars use a bold font, and the frame's icon and buttons take about
// 120 pixels.
int titleWidth(const QWidget& box)
{
    // Measures the title the box has now, so the title must be set before this is called.
    QFont bold = box.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 120;
}

// A message box sizes itself from its layout; a spacer row widens it.
void fitTitle(QMessageBox& box)
{
    // The spacer goes into a new row below the others and spans all columns, so it widens the box
    // without moving its contents. The layout takes ownership of it. A layout that is no grid is
    // left as it is.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

std::unique_ptr<QMessageBox> NewMessageBox(MsgKind kind, const std::string& caption, const std::string& text,
                                           QWidget* parent)
{
    auto owned = std::make_unique<QMessageBox>(parent);
    QMessageBox& box = *owned;
    box.setWindowTitle(ToQ(caption));
    box.setText(ToQ(text));
    // Keeps characters such as "<b>" in a message from being read as formatting.
    box.setTextFormat(Qt::PlainText);
    switch (kind) {
    case MsgKind::Info:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgKind::Confirm:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgKind::ConfirmCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Makes Esc and closing the window count as Cancel and not as No.
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MsgKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    // Comes last because it needs the title set above and adds its row below those already there.
    fitTitle(box);
    return owned;
}

std::unique_ptr<QInputDialog> NewInputBox(const std::string& caption, const std::string& prompt,
                                          const std::string& value, QWidget* parent)
{
    auto box = std::make_unique<QInputDialog>(parent);
    box->setWindowTitle(ToQ(caption));
    box->setLabelText(ToQ(prompt));
    box->setInputMode(QInputDialog::TextInput);
    box->setTextValue(ToQ(value));
    // An explicit minimum width overrides the one from the layout, so the larger of the two is
    // taken: 200 for the contents and 310 for the title give 310.
    box->setMinimumWidth(std::max(box->minimumSizeHint().width(), titleWidth(*box)));
    return box;
}

MsgResult QtUi::Message(MsgKind kind, const std::string& caption, const std::string& text)
{
    std::unique_ptr<QMessageBox> owned = NewMessageBox(kind, caption, text, QApplication::activeWindow());
    int r = owned->exec();
    switch (r) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Ok: return MsgResult::Ok;
    // A result that is none of the three buttons above counts as declining: No for the two kinds
    // that offer just Yes and No, Cancel for the others.
    default: return kind == MsgKind::Confirm || kind == MsgKind::Warning ? MsgResult::No : MsgResult::Cancel;
    }
}

bool QtUi::InputQuery(const std::string& caption, const std::string& prompt, std::string& value)
{
    std::unique_ptr<QInputDialog> box = NewInputBox(caption, prompt, value, QApplication::activeWindow());
    if (box->exec() != QDialog::Accepted)
        return false;
    value = FromQ(box->textValue());
    return true;
}

// For example, "Pictures|*.gif;*.png|All (*.*)|*.*" becomes "Pictures (*.gif *.png);;All (*.*)". A
// last description without a pattern is dropped.
QString QtFilter(const std::string& filter)
{
    // Pairs of (description, pattern); Qt wants "description (pattern)".
    auto parts = SplitTokens(filter, '|');
    QStringList out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = ToQ(parts[i]);
        QString pat = ToQ(parts[i + 1]).replace(';', ' ');
        // Qt reads the patterns from the parentheses, so a description that has one is taken to
        // carry its pattern already, and the pattern part goes unused.
        if (!desc.contains('('))
            desc += " (" + pat + ")";
        out << desc;
    }
    return out.join(";;");
}

// Folder "/a" and name "b.txt" give "/a/b.txt". With no folder the name stands alone, since a
// leading "/" would point it at the root.
static QString startPath(const FileDialogSpec& spec)
{
    QString p = PathToQ(spec.folder);
    if (!spec.fileName.empty())
        p = p.isEmpty() ? PathToQ(spec.fileName) : p + "/" + PathToQ(spec.fileName);
    return p;
}

bool QtUi::OpenFile(const FileDialogSpec& spec, std::string& path)
{
    QString r = QFileDialog::getOpenFileName(QApplication::activeWindow(), ToQ(spec.caption), startPath(spec),
                                             QtFilter(spec.filter));
    if (r.isEmpty())
        return false;
    path = PathFromQ(r);
    return true;
}

bool QtUi::SaveFile(const FileDialogSpec& spec, std::string& path)
{
    QFileDialog dlg(QApplication::activeWindow(), ToQ(spec.caption), startPath(spec), QtFilter(spec.filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Needs a dialog object, as the static save call takes no suffix. Qt adds it to a name typed
    // without one.
    if (!spec.defaultExt.empty())
        dlg.setDefaultSuffix(ToQ(spec.defaultExt));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    path = PathFromQ(dlg.selectedFiles().first());
    return true;
}

bool QtUi::ChooseFolder(const std::string& caption, std::string& folder)
{
    QString r = QFileDialog::getExistingDirectory(QApplication::activeWindow(), ToQ(caption), PathToQ(folder));
    if (r.isEmpty())
        return false;
    folder = PathFromQ(r);
    return true;
}

bool QtUi::ChooseColor(uint32_t& rgb)
{
    // Red sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue. The result is
    // packed in the same order below.
    QColor start(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    QColor c = QColorDialog::getColor(start, QApplication::activeWindow());
    if (!c.isValid())
        return false;
    rgb = uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
    return true;
}

bool QtUi::OpenUrl(const std::string& url)
{
    // Tested first because openUrl would also open other kinds of address, such as local files.
    if (!IsWebAddress(url))
        return false;
    return QDesktopServices::openUrl(QUrl(ToQ(url)));
}

bool QtUi::OpenDocument(const std::string& path)
{
    // A path may contain '#' or '%', which would have a special meaning if it were parsed as an
    // address; fromLocalFile takes them literally.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQ(path)));
}

bool QtUi::StartProgram(const std::string& program, const std::vector<std::string>& args)
{
    QStringList a;
    for (const auto& s : args)
        a << ToQ(s);
    // The program runs on by itself, and the result tells only whether it started. Arguments go as
    // separate entries with no shell between, so spaces need no quotes.
    return QProcess::startDetached(PathToQ(program), a);
}

int QtUi::ShowModal(QDialog& dialog) { return dialog.exec(); }

} // namespace qz
