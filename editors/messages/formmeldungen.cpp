/*
 * Edits message archives together with their items and outputs, on top of the page and list
 * handling of TArchiveEditor. This code adds what is special to the type: the starting lines, the
 * item list, the size limit and the pick modes. The mode set in Setup is read again by the OK rule
 * and by GetSelectedPickId, so the three must agree on which number means which list.
 */
#include "editors/messages/formmeldungen.h"

#include "core/app/edition.h"
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace qz {

namespace {
const TListEditorSpec kSpec{.formName = "FMeldungen", .section = "msgarch", .lineType = 16300,
                            .subTypes = {16301, 16302, 16303, 16304}};
} // namespace

// Field 4 is the size, 500 at the start, and field 5 the unique number that BuildLine later
// carries over unchanged.
std::string NewMessageArchiveLine(int id, const std::string& path, int uniqueNumber)
{
    TQz2Line l = TQz2Line::CreateWithType(16300);
    l.AddInt(id);
    l.AddStr(path);
    l.AddStr("500");
    l.AddInt(uniqueNumber);
    return l.GetText();
}

// Takes two separate numbers from the project: an id for field 2 and a unique number for the last
// field, 8. Fields 4 to 6 are left empty for the item dialog.
std::string ProvisionalMessageItem(int archiveId)
{
    TQz2Project& p = Project();
    const int id = p.NewID();
    return "16301|" + std::to_string(id) + "|" + std::to_string(archiveId) + "||||0|" + std::to_string(p.NewUID());
}

TFMeldung::TFMeldung(QWidget* owner) : TArchiveEditor(owner, kSpec, MessageArchiveOutputs())
{
    // Comes first because the item list further down is added to the form it returns.
    QFormLayout* data = BuildPages();
    BindEdit(editBufSize, [](QWidget* w) { MarkEditIntRange(w, 0, EditionLimits().MaxMsgArchiveSize); });
    TSubLineList items;
    items.subType = 16301;
    items.provisional = ProvisionalMessageItem;
    items.dialog = [](QWidget* o, int index) { return TFArchiveItem(o).RunMsgItem(index); };
    items.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) {
        row->setText(0, ToQ(l.GetStr(4)));
        row->setText(1, ToQ(l.GetStr(5)));
        row->setText(2, ToQ(l.GetStr(2)));
    };
    AddItemList(data, std::move(items), 4);
    AddOutputPages();
    // Modes 1, 3 and 4 need the matching page in front and a current row in its list; any other
    // mode accepts OK at once.
    RestrictOk([this] {
        switch (mode_) {
        case 1: return IsActivePage(tsEMail) && lvEMail->currentItem() != nullptr;
        case 3: return IsActivePage(tsData) && lvItems->currentItem() != nullptr;
        case 4: return IsActivePage(tsFtp) && lvFtp->currentItem() != nullptr;
        default: return true;
        }
    });
    Finish();
}

void TFMeldung::Setup(int id, int mode, bool ftpWanted, bool httpWanted, bool mailWanted)
{
    mode_ = mode;
    // Mind the order: this call takes mail, HTTP, FTP, while Setup receives FTP, HTTP, mail. All
    // are bool, so a mix-up would compile without complaint.
    ShowOutputPages(mailWanted, httpWanted, ftpWanted);
    ShowPage(tsRPC, mode == 0 && Project().RpcFlag);
    // The page is chosen at every Setup, so a reused editor opens on the list that fits the new
    // mode.
    pcData->setCurrentWidget(mode == 1 ? tsEMail : mode == 4 ? tsFtp : tsData);
    TListEditor::Setup(id, false);
}

int TFMeldung::GetSelectedPickId() const
{
    switch (mode_) {
    case 1: return GetSelectedMailOutputId();
    case 3: return GetSelectedItemId();
    case 4: return GetSelectedFtpOutputId();
    default: return 0;
    }
}

std::string TFMeldung::NewLineText(int id, const std::string& folderPath)
{
    return NewMessageArchiveLine(id, folderPath, Project().NewUID());
}

// The size is the one field filled here; the caption is not touched.
void TFMeldung::LoadObject(const TQz2Line& l) { editBufSize->setText(ToQ(l.GetStr(4))); }

std::string TFMeldung::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(16300);
    l.AddInt(current.GetInt(2));
    l.AddStr(PathWith(FromQ(editCaption->text())));
    l.AddStr(FromQ(editBufSize->text()));
    // No widget shows the unique number, so it must be copied from the current line or it would be
    // lost on saving.
    l.AddStr(current.GetStr(5));
    return l.GetText();
}

void TFMeldung::Help(bool follow, const std::string& anchor) const
{
    if (follow)
        App().FollowHelp("msgarch", anchor);
    else
        App().ShowHelp("msgarch");
}

} // namespace qz
