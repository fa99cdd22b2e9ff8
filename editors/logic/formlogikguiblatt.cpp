/*
 * Lets the user name a logic page and set its size, with the sizes on offer read from a format
 * file. LoadLine fills the dialog from a page line, btnOkClick checks the entries, and BuildLine
 * assembles the new line after acceptance. The old size and the page model, both kept from
 * loading, decide whether a smaller page would cut off elements. When formats exist, the size
 * edits are read-only and follow the combo box.
 */
#include "editors/logic/formlogikguiblatt.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/model/logicpage.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

std::vector<TPageFormat> ParsePageFormats(const std::string& text)
{
    std::vector<TPageFormat> out;
    for (const std::string& raw : SplitLines(text)) {
        const std::string line = Trim(raw);
        // The limit of 10 counts accepted formats, so comments and faulty lines use up none of it.
        if (line.empty() || line[0] == '#' || out.size() >= 10)
            continue;
        std::vector<std::string> f = SplitTokens(line, '|');
        if (f.size() != 3)
            continue;
        // A size that is no number becomes 0 and drops the format below: A|800|600 is kept,
        // A|x|600 is not.
        TPageFormat p{f[0], ParseInt(Trim(f[1])).value_or(0), ParseInt(Trim(f[2])).value_or(0)};
        // A format of no size is no format.
        if (p.Width <= 0 || p.Height <= 0)
            continue;
        out.push_back(p);
    }
    return out;
}

TFLogikGuiPage::TFLogikGuiPage(QWidget* owner) : QDialog(owner)
{
    setObjectName("TFLogikGuiPage");
    auto* form = new QFormLayout;
    editCaption = NewControl<QLineEdit>(this, "editCaption", CtrlKind::Edit);
    editCaption->setMaxLength(50);
    InstallKeyFilter(editCaption, "\\");
    cbSize = NewControl<QComboBox>(this, "cbSize", CtrlKind::Other);
    editW = NewControl<QLineEdit>(this, "editW", CtrlKind::Edit);
    editH = NewControl<QLineEdit>(this, "editH", CtrlKind::Edit);
    MarkEditIntRange(editW, 0, 3200);
    MarkEditIntRange(editH, 0, 3200);
    form->addRow(NewControl<QLabel>(this, "lblCaption"), editCaption);
    form->addRow(NewControl<QLabel>(this, "lblSize"), cbSize);
    form->addRow(NewControl<QLabel>(this, "lblWidth"), editW);
    form->addRow(NewControl<QLabel>(this, "lblHeight"), editH);
    btnOk = NewControl<QPushButton>(this, "btnOk");
    btnCancel = NewControl<QPushButton>(this, "btnCancel");
    btnOk->setDefault(true);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    btnHelp = NewControl<QPushButton>(this, "btnHelp");
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("loguipage"); });
    box->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbSize, &QComboBox::currentIndexChanged, this, [this](int i) {
        // LoadLine refills the list and moves its index, which emits this signal; without loading_
        // that would write a format's size into the edits. Index -1 means no format is chosen.
        if (loading_ || i < 0 || size_t(i) >= formats_.size())
            return;
        editW->setText(QString::number(formats_[size_t(i)].Width));
        editH->setText(QString::number(formats_[size_t(i)].Height));
    });
    ApplyFormTexts(this, "loguipage");
}

void TFLogikGuiPage::LoadLine(int lineIndex, const std::string& folderPath, const TGuiDrawItems* model)
{
    loading_ = true;
    cbSize->clear();
    formats_.clear();
    if (auto text = ReadFile(RealPath("dat\\logicfmt.dat")))
        formats_ = ParsePageFormats(*text);
    for (const TPageFormat& f : formats_)
        cbSize->addItem(ToQ(f.Name));
    // Without formats the size is typed.
    editW->setReadOnly(!formats_.empty());
    editH->setReadOnly(!formats_.empty());
    folder_ = folderPath;
    model_ = model;
    TQz2Line l(Project().GetLine(lineIndex));
    for (int i = 0; i < 4; ++i)
        fields_[i] = l.GetIntDef(i + 1, 0);
    editCaption->setText(ToQ(l.GetPathName(5)));
    editW->setText(ToQ(l.GetStr(6)));
    editH->setText(ToQ(l.GetStr(7)));
    oldW_ = l.GetIntDef(6, 1);
    oldH_ = l.GetIntDef(7, 1);
    cbSize->setCurrentIndex(-1);
    // Compared as text, so a stored 0800 does not match a format of 800. Without a match the combo
    // box shows no choice and the stored size stays in the edits.
    for (size_t i = 0; i < formats_.size(); ++i)
        if (std::to_string(formats_[i].Width) == l.GetStr(6) && std::to_string(formats_[i].Height) == l.GetStr(7)) {
            cbSize->setCurrentIndex(int(i));
            break;
        }
    loading_ = false;
    // A new page (opened without a page model) is named first.
    if (!model_)
        FocusNewCaption(editCaption);
}

std::string TFLogikGuiPage::GetCaption() const { return FromQ(editCaption->text()); }

bool TFLogikGuiPage::ElementsFit(int width, int height) const
{
    if (!model_)
        return true;
    // An element may touch the edge: at X 700 with width 120 it fits a page 820 wide, but not one
    // of 819. Empty slots in the list are skipped.
    for (const auto& it : model_->Items)
        if (it && (it->X + it->Width > width || it->Y + it->Height > height))
            return false;
    return true;
}

void TFLogikGuiPage::btnOkClick()
{
    if (Trim(GetCaption()).empty()) {
        App().ShowMsg("loguipage.err_caption");
        return;
    }
    const std::string w = FromQ(editW->text()), h = FromQ(editH->text());
    // BuildLine stores the size as typed, so +800 is refused rather than saved with its sign.
    auto sizeText = [](const std::string& t) { return IsIntInRange(t, 0, 3200) && (t.empty() || t[0] != '+'); };
    if (!sizeText(w) || !sizeText(h)) {
        App().ShowMsg("loguipage.err_size");
        return;
    }
    const int nw = *ParseInt(w), nh = *ParseInt(h);
    // Elements are tested when at least one side gets smaller than it was at loading, but then
    // against both new sides: going from 800x600 to 900x500 needs them to fit 900 and 500.
    if ((nw < oldW_ || nh < oldH_) && !ElementsFit(nw, nh)) {
        App().ShowMsg("loguipage.err_small");
        return;
    }
    Ok = true;
    accept();
}

std::string TFLogikGuiPage::BuildLine() const
{
    TQz2Line l;
    for (int v : fields_)
        l.AddInt(v);
    // Folder path and caption share field 5. They are joined without a separator, so a path given
    // to LoadLine has to end with its own.
    l.AddStr(folder_ + GetCaption());
    l.AddStr(FromQ(editW->text()));
    l.AddStr(FromQ(editH->text()));
    return l.GetText();
}

} // namespace qz
