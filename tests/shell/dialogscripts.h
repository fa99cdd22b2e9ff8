#pragma once
// Answers the dialogs that the code under test shows modally as a user
// does: the dialog is shown (offscreen or Xvfb), the choice made in it and
// its OK button clicked. For tests whose code opens the start-up wiring's
// own pickers.
#include "core/project/qz2project.h"
#include "editors/logic/formlogikguikonn.h"
#include "editors/objects/formkobjekte.h"
#include "forms/treehelpers.h"

#include <QDialog>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qztest {

// The dialog as a D, shown as its modal run would show it; nullptr when it
// is another dialog.
template <class D>
D* ShownAs(QDialog& d)
{
    auto* f = dynamic_cast<D*>(&d);
    if (!f)
        return nullptr;
    f->show();
    EXPECT_TRUE(f->isVisible());
    return f;
}

// The objects window opened as a picker: the page of the object's kind, the
// object, OK. The dialog's result (1 chosen).
inline int ChooseCommObject(qz::TFKObjekt& f, int id)
{
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.tbOk->isVisible()) << "opened as a picker";
    (qz::Project().GetCommObjectType(id) == 11001 ? f.tbIntern : f.tbEib)->click();
    EXPECT_NE(qz::SelectNodeByID(f.tvData, id), nullptr) << "object " << id << " not offered";
    f.tbOk->click();
    EXPECT_EQ(f.GetSelectedId(), id);
    return f.result();
}

// The connection target picker: the logic page, the connector row, OK.
inline int ChooseConnectionTarget(qz::TFLogikGuiKonn& d, int pageId, int rowId)
{
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(qz::SelectNodeByID(d.tvData, pageId), nullptr) << "page " << pageId << " not offered";
    for (int r = 0; r < d.lvItems->topLevelItemCount(); ++r)
        if (d.lvItems->topLevelItem(r)->text(3).toInt() == rowId)
            d.lvItems->setCurrentItem(d.lvItems->topLevelItem(r));
    EXPECT_EQ(d.RowID, rowId) << "row " << rowId << " not offered";
    d.btnOk->click();
    return d.result();
}

} // namespace qztest
