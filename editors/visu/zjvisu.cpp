/*
 * Turns the state of the open designer page into export and import requests, hands them to the
 * functions in the visu namespace and, after an import, reloads and redraws the page.
 */
#include "editors/visu/zjvisu.h"

#include "core/visu/zjvisu.h"
#include "editors/visu/visumodel.h"

namespace qz {

bool ExportElements(TQz2Visu& visu, QWidget* owner, bool toLibrary, bool withLooks)
{
    visu::TElementExport r;
    r.pageId = visu.pageId;
    r.toLibrary = toLibrary;
    r.withLooks = withLooks || toLibrary;
    for (const auto& e : visu.elements)
        if (e->selected)
            r.elementIds.push_back(e->id);
    // The parameter visu does not hide the namespace here, since a name before :: is looked up
    // among namespaces and types only.
    return visu::ExportElements(Project(), owner, r);
}

bool ImportElements(TQz2Visu& visu, QWidget* owner, int x, int y, bool storedOrigin)
{
    visu::TElementImport r;
    r.pageId = visu.pageId;
    r.slot = visu.designIndex;
    r.pasteX = x;
    r.pasteY = y;
    r.storedOrigin = storedOrigin;
    r.pageWidth = visu.pageRect.right - visu.pageRect.left;
    r.pageHeight = visu.pageRect.bottom - visu.pageRect.top;
    // Cleared before the import runs, so a failed import leaves the keep list empty and the page
    // as loaded.
    visu.ClearKeep();
    std::vector<int> keep;
    if (!visu::ImportElements(Project(), owner, r, keep))
        return false;
    visu.LoadPage(visu.pageId);
    for (int id : keep)
        visu.AddKeep(id);
    visu.DrawElements();
    return true;
}

} // namespace qz
