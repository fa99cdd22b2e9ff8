// The graphical editor's export, import, conversion, overview and print
// entries, pointed at the units that do the work.
#include "editors/logic/formlogikgui.h"
#include "editors/logic/logicoverview.h"
#include "editors/logic/model/listlogicconvert.h"
#include "editors/logic/model/logicexchange.h"

#include "core/project/qz2project.h"
#include "forms/toolbarcontrol.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace qz {

namespace {

// Collects the IDs of the selected elements in model order. Without a model, or with nothing
// selected, the list is empty.
std::vector<int> markedElements(const TFLogikGui& w)
{
    std::vector<int> ids;
    if (w.Model)
        for (const auto& item : w.Model->Items)
            if (item->Selected)
                ids.push_back(item->ID);
    return ids;
}

void exportMarked(TFLogikGui& w, bool toLibrary)
{
    // A page ID of 0 or less means no page is open, so there is nothing to export.
    if (w.PageID <= 0)
        return;
    logic::TLogicExport request;
    request.pageId = w.PageID;
    request.elementIds = markedElements(w);
    request.toLibrary = toLibrary;
    logic::ExportLogicElements(Project(), &w, request);
}

} // namespace

void ConnectLogicGuiTools()
{
    // The entries are static members, so one call serves every editor window; each lambda works on
    // the window it is handed.
    TFLogikGui::OnExport = [](TFLogikGui& w) { exportMarked(w, false); };
    TFLogikGui::OnExportLib = [](TFLogikGui& w) { exportMarked(w, true); };
    TFLogikGui::OnImport = [](TFLogikGui& w) {
        if (w.PageID <= 0 || !w.Model)
            return;
        logic::TLogicImport request;
        request.pageId = w.PageID;
        request.x = w.Model->DownX;
        request.y = w.Model->DownY;
        logic::TLogicImportResult result;
        // The page is reloaded after a successful import alone, and ReloadPage gets the element
        // IDs from the result.
        if (logic::ImportLogicPackage(Project(), &w, request, result))
            w.ReloadPage(&result.elementIds);
    };
    TFLogikGui::OnConvert = [](TFLogikGui& w) {
        // Qt stacks override cursors, so this call needs its matching restore before the outcome
        // is tested and the function may return.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const logic::TConvertResult r = logic::ConvertListLogic(Project());
        QApplication::restoreOverrideCursor();
        if (r.outcome != logic::TConvertOutcome::Converted)
            return;
        // After a conversion the button and its separator disappear. The window then opens the
        // first page from the result, or stays on its current page if the result names none: pages
        // 31 and 32 open 31.
        ShowToolBarControl(w.tbConvert, false);
        w.sepConvert->setVisible(false);
        w.Setup(r.pageIds.empty() ? w.PageID : r.pageIds.front());
    };
    TFLogikGui::OnPreview = [](TFLogikGui& w) {
        if (w.PageID <= 0)
            return;
        QPoint point;
        if (!ShowLogicOverview(&w, Project(), w.PageID, w.Font, w.PreviewScale, point))
            return;
        // Near the left or top edge the target can be negative; the scroll bars limit the value to
        // their own range.
        const QPoint target = OverviewScrollTarget(point, w.ScrollBox1->viewport()->size());
        w.ScrollBox1->horizontalScrollBar()->setValue(target.x());
        w.ScrollBox1->verticalScrollBar()->setValue(target.y());
    };
    TFLogikGui::OnPrint = [](TFLogikGui& w) {
        if (w.PageID > 0)
            PrintLogicPage(&w, Project(), w.PageID, LogicPageTitle(Project(), w.PageID), w.Font);
    };
}

} // namespace qz
