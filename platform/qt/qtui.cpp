#include "platform/qt/qtui.h"

#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace qz {

MsgResult QtUi::Message(MsgKind kind, const std::string& caption, const std::string& text)
{
    QWidget* parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(ToQ(caption));
    box.setText(ToQ(text));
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
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MsgKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    int r = box.exec();
    switch (r) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Ok: return MsgResult::Ok;
    default: return kind == MsgKind::Confirm || kind == MsgKind::Warning ? MsgResult::No : MsgResult::Cancel;
    }
}

bool QtUi::InputQuery(const std::string& caption, const std::string& prompt, std::string& value)
{
    bool ok = false;
    QString r = QInputDialog::getText(QApplication::activeWindow(), ToQ(caption), ToQ(prompt),
                                      QLineEdit::Normal, ToQ(value), &ok);
    if (ok)
        value = FromQ(r);
    return ok;
}

QString QtFilter(const std::string& filter)
{
    // Pairs of (description, pattern); Qt wants "description (pattern)".
    auto parts = SplitTokens(filter, '|');
    QStringList out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = ToQ(parts[i]);
        QString pat = ToQ(parts[i + 1]).replace(';', ' ');
        if (!desc.contains('('))
            desc += " (" + pat + ")";
        out << desc;
    }
    return out.join(";;");
}

static QString startPath(const FileDialogSpec& spec)
{
    QString p = ToQ(spec.folder);
    if (!spec.fileName.empty())
        p = p.isEmpty() ? ToQ(spec.fileName) : p + "/" + ToQ(spec.fileName);
    return p;
}

bool QtUi::OpenFile(const FileDialogSpec& spec, std::string& path)
{
    QString r = QFileDialog::getOpenFileName(QApplication::activeWindow(), ToQ(spec.caption), startPath(spec),
                                             QtFilter(spec.filter));
    if (r.isEmpty())
        return false;
    path = FromQ(r);
    return true;
}

bool QtUi::SaveFile(const FileDialogSpec& spec, std::string& path)
{
    QFileDialog dlg(QApplication::activeWindow(), ToQ(spec.caption), startPath(spec), QtFilter(spec.filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    if (!spec.defaultExt.empty())
        dlg.setDefaultSuffix(ToQ(spec.defaultExt));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    path = FromQ(dlg.selectedFiles().first());
    return true;
}

bool QtUi::ChooseFolder(const std::string& caption, std::string& folder)
{
    QString r = QFileDialog::getExistingDirectory(QApplication::activeWindow(), ToQ(caption), ToQ(folder));
    if (r.isEmpty())
        return false;
    folder = FromQ(r);
    return true;
}

bool QtUi::ChooseColor(uint32_t& rgb)
{
    QColor start(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    QColor c = QColorDialog::getColor(start, QApplication::activeWindow());
    if (!c.isValid())
        return false;
    rgb = uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
    return true;
}

bool QtUi::OpenUrl(const std::string& url)
{
    if (!IsWebAddress(url))
        return false;
    return QDesktopServices::openUrl(QUrl(ToQ(url)));
}

bool QtUi::OpenDocument(const std::string& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(path)));
}

bool QtUi::StartProgram(const std::string& program, const std::vector<std::string>& args)
{
    QStringList a;
    for (const auto& s : args)
        a << ToQ(s);
    return QProcess::startDetached(ToQ(program), a);
}

int QtUi::ShowModal(QDialog& dialog) { return dialog.exec(); }

} // namespace qz
