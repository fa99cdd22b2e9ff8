#pragma once
// Answers the program's own picker windows as a user does: the window is
// shown, the object chosen in it and its OK button clicked. For tests whose
// code under test opens a picker through the start-up wiring.
#include "core/project/qz2project.h"
#include "editors/logic/formlogikguikonn.h"
#include "editors/objects/formkobjekte.h"
#include "forms/treehelpers.h"

#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qztest {

// The objects window opened as a picker: the page of the object's kind, the
// object, OK. The dialog's result (1 chosen).
inline int ChooseCommObject(qz::TFKObjekt& f, int id)
{
    f.show();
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
    d.show();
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
