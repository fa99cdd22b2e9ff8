// The element library below the page tree: the looks of the design by kind
// and folder, a preview of the chosen one, and the drop onto the canvas that
// makes an element using it.
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/elementline.h"
#include "editors/visu/formvisu.h"
#include "editors/visu/picture.h"
#include "forms/pickers.h"
#include "forms/styleicon.h"
#include "forms/treehelpers.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

namespace qz {

namespace {

// Only looks carry these two roles. The root, the groups and the folders lack them and read as
// type 0, which is how the code below tells a folder from a look.
constexpr int kTypeRole = Qt::UserRole + 10;
constexpr int kIndexRole = Qt::UserRole + 11;
// The position is the group number: looks of kLookTypes[g] go below child g of the root, so this
// order has to match the group captions in BuildLibraryRoot.
constexpr int kLookTypes[] = {17301, 17201, 17101, 17401};

QIcon libraryImage(int image)
{
    static const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_DriveHDIcon,      QStyle::SP_DirIcon,         QStyle::SP_FileDialogContentsView,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogResetButton, QStyle::SP_FileIcon,
        QStyle::SP_MessageBoxWarning};
    // A number outside the table takes the nearest end: 9 becomes 6, the warning sign.
    return StyleIcon(pictures[std::clamp(image, 0, 6)]);
}

int nodeType(const QTreeWidgetItem* n) { return n ? n->data(0, kTypeRole).toInt() : 0; }
// Gives -1 without a node and 0 for a folder; callers refuse both with index <= 0.
int nodeIndex(const QTreeWidgetItem* n) { return n ? n->data(0, kIndexRole).toInt() : -1; }

// Folders first, then by caption regardless of case; below them the same.
void sortLooks(QTreeWidgetItem* parent)
{
    // takeChildren detaches the nodes without deleting them, so they have to be added back below.
    // The stable sort keeps looks with equal captions in the order they were added.
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const bool fa = nodeType(a) == 0, fb = nodeType(b) == 0;
        if (fa != fb)
            return fa;
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    parent->addChildren(children);
    for (QTreeWidgetItem* c : children)
        if (nodeType(c) == 0)
            sortLooks(c);
}

} // namespace

void TFVisu::BuildLibraryRoot()
{
    tvElements->setUpdatesEnabled(false);
    tvElements->clear();
    const std::vector<std::string> captions = SplitTokens(App().GetText("toolwin", "visu_root"), '|');
    // One text holds the root caption and the four group captions, split at '|'. A missing one
    // becomes an empty caption, so the four groups AddLibraryLook relies on exist even when the
    // text is too short.
    auto caption = [&](size_t i) { return ToQ(i < captions.size() ? captions[i] : std::string()); };
    auto* root = new QTreeWidgetItem(tvElements, {caption(0)});
    root->setIcon(0, libraryImage(0));
    for (size_t g = 1; g <= 4; ++g) {
        auto* group = new QTreeWidgetItem(root, {caption(g)});
        group->setIcon(0, libraryImage(1));
    }
    root->setExpanded(true);
    tvElements->setUpdatesEnabled(true);
}

void TFVisu::AddLibraryLook(int lineType, int lineIndex)
{
    QTreeWidgetItem* root = tvElements->topLevelItem(0);
    // Without the root and its four groups there is no place to sort the look into, and the call
    // does nothing.
    if (!root || root->childCount() != 4)
        return;
    int group = -1;
    for (int g = 0; g < 4; ++g)
        if (kLookTypes[g] == lineType)
            group = g;
    if (group < 0)
        return;
    const int image = lineType == 17101 ? 3 : lineType == 17401 ? 4 : 2;
    libraryAddPath(root->child(group), lineType, lineIndex, image);
}

// Walks down from the group node along the path in field 4, reusing or creating a folder for each
// segment but the last, which captions the look. "A\B\C" gives folder A, in it folder B, and in
// that the look C.
void TFVisu::libraryAddPath(QTreeWidgetItem* node, int lineType, int lineIndex, int image)
{
    std::string path;
    {
        TokenDelimiterScope scope('|');
        path = TQz2Line(Project().GetLine(lineIndex)).GetStr(4);
    }
    const std::vector<std::string> segments = SplitTokens(path, '\\');
    // Written as s + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (size_t s = 0; s + 1 < segments.size(); ++s) {
        const QString name = ToQ(segments[s]);
        QTreeWidgetItem* next = nullptr;
        for (int c = 0; c < node->childCount() && !next; ++c)
            if (nodeType(node->child(c)) == 0 && node->child(c)->text(0) == name)
                next = node->child(c);
        if (!next) {
            next = new QTreeWidgetItem(node, {name});
            next->setIcon(0, libraryImage(1));
        }
        node = next;
    }
    // A path without a backslash is the caption as a whole, and the look then stands directly in
    // its group.
    auto* look = new QTreeWidgetItem(node, {ToQ(segments.size() > 1 ? segments.back() : path)});
    look->setData(0, kTypeRole, lineType);
    look->setData(0, kIndexRole, lineIndex);
    look->setIcon(0, libraryImage(image));
}

// Rebuilds the whole tree from the project lines: root and groups first, then the looks, then the
// sorting, which needs all of them in place.
void TFVisu::mnuRefreshClick()
{
    BuildLibraryRoot();
    TQz2Project& p = Project();
    tvElements->setUpdatesEnabled(false);
    {
        TokenDelimiterScope scope('|');
        // Starts at 1, in line with the checks below that take index 0 for no look.
        for (int i = 1; i < p.LineCount(); ++i) {
            const int t = p.IDIndex.GetType(i);
            // Field 3 has to equal client_, so looks of other clients stay out.
            if ((t == 17301 || t == 17201 || t == 17101 || t == 17401) && !p.GetLine(i).empty()
                && TQz2Line(p.GetLine(i)).GetStr(3) == client_)
                AddLibraryLook(t, i);
        }
    }
    if (QTreeWidgetItem* root = tvElements->topLevelItem(0)) {
        for (int g = 0; g < root->childCount(); ++g)
            sortLooks(root->child(g));
        // The root becomes current, so no look chosen before the rebuild stays selected, and the
        // update below shows the text for no preview.
        tvElements->setCurrentItem(root);
    }
    tvElements->setUpdatesEnabled(true);
    tvElementsChange();
}

void TFVisu::tvElementsChange()
{
    // Starts each preview from nothing: both widgets hidden, the old picture dropped and the
    // background a box look may have left on the label removed. The branches below show only what
    // they fill.
    lblPrevText->hide();
    imgPrev->hide();
    imgPrev->clear();
    lblPrevText->setStyleSheet(QString());
    QTreeWidgetItem* n = tvElements->currentItem();
    const int type = nodeType(n);
    if (type == 0) {
        lblPrevText->setText(QStringLiteral("Keine Vorschau!"));
        lblPrevText->show();
        return;
    }
    TQz2Project& p = Project();
    const int index = nodeIndex(n);
    // The index dates from when the tree was filled. If the line is gone or empty by now, the node
    // gets the warning sign and the preview stays blank.
    if (index <= 0 || index >= p.LineCount() || p.GetLine(index).empty()) {
        n->setIcon(0, libraryImage(6));
        return;
    }
    const int id = p.IDIndex.GetID(index);
    auto showPicture = [&](const std::string& file) {
        const std::string path = p.ClientPath({client_, "ico", file});
        QImage picture;
        std::string error;
        // With no file name, a missing file or one that cannot be loaded, the picture stays hidden
        // and error is not shown.
        if (!file.empty() && FileExists(path) && visu::LoadPicture(path, picture, error)) {
            imgPrev->setPixmap(QPixmap::fromImage(picture));
            imgPrev->show();
        }
    };
    switch (type) {
    case 17101:
        lblPrevText->setText(ToQ(p.GetDynText(id, 0)));
        lblPrevText->show();
        break;
    case 17201: showPicture(p.GetDynIconFile(id)); break;
    case 17301: showPicture(p.GetObjectField(id, 17301, 6)); break;
    // Leaves the box looks, 17401, as AddLibraryLook lets in no type beyond the four of
    // kLookTypes.
    default: {
        const QColor c = visu::LineColor(p.GetDynBoxColor(id, 0));
        // Empties the label so that no text of the look shown before stands on the colour.
        lblPrevText->setText(QString());
        lblPrevText->setAutoFillBackground(true);
        lblPrevText->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
        lblPrevText->show();
        break;
    }
    }
}

bool TFVisu::LibraryDragAccepted() const { return nodeType(tvElements->currentItem()) > 0; }

bool TFVisu::imgEditDragDrop(int x, int y)
{
    TQz2Project& p = Project();
    QTreeWidgetItem* n = tvElements->currentItem();
    const int type = nodeType(n), index = nodeIndex(n);
    // A drop needs a look rather than a folder, an open page and a line that still exists;
    // otherwise nothing is made.
    if (type == 0 || visu_->pageId <= 0 || index <= 0 || index >= p.LineCount() || p.GetLine(index).empty())
        return false;
    const int id = p.IDIndex.GetID(index);
    int made = 0;
    switch (type) {
    // Text and box looks start with a fixed size, 120 by 20 and 75 by 75; the icon branches take
    // theirs from the picture.
    case 17101: made = NewTextElement(x, y, 120, 20, id); break;
    case 17201: made = AddIconFromLibrary(true, x, y, id); break;
    case 17301: made = AddIconFromLibrary(false, x, y, id); break;
    case 17401: made = NewBoxElement(x, y, 75, 75, id); break;
    default: break;
    }
    // Runs even when no element was made; only the return value tells the two cases apart.
    tbDsClick(1);
    pnEditor->setFocus();
    return made > 0;
}

int TFVisu::AddIconFromLibrary(bool dynamic, int x, int y, int lookId)
{
    TQz2Project& p = Project();
    const std::string file = dynamic ? p.GetDynIconFile(lookId) : p.GetObjectField(lookId, 17301, 6);
    const std::string path = p.ClientPath({client_, "ico", file});
    // Size used when the picture is missing or unreadable; the element is made all the same.
    int w = 20, h = 20;
    QImage picture;
    std::string error;
    if (!file.empty() && FileExists(path) && visu::LoadPicture(path, picture, error)) {
        w = picture.width();
        h = picture.height();
    }
    const int id = p.NewID();
    // The two formats differ only in field 10, 1 for a dynamic icon and 0 for a fixed one. Field
    // 11 is the look and the last two are the size, so a 32 by 16 picture ends the line in
    // "|32|16".
    const std::string line =
        FormatText(dynamic ? "%d|%d|%d|%s|%d|%d|0|0|0|1|%d|1|1|%d|%d" : "%d|%d|%d|%s|%d|%d|0|0|0|0|%d|1|1|%d|%d",
                   FormatArgs(18002, id, visu_->pageId, "S", x, y, lookId, w, h));
    // newElement takes over the line of a dynamic icon; a fixed one is added, selected and redrawn
    // by the steps below.
    if (dynamic)
        return newElement(line, "LoadSymbol", true);
    p.AddLine(line, true);
    visu_->KeepOnly(id);
    ReloadPage(id);
    return id;
}

} // namespace qz
