// The object search dialog: result columns follow the dialog's width, their
// captions fit, and the hit count reads as one phrase with its label.
#include "objects/objectstest.h"

#include "editors/objects/formsuchen.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

using namespace qz;

class SearchDialogTest : public qztest::ObjectsTest {};

TEST_F(SearchDialogTest, ColumnsShareTheListWidthAndHoldTheirCaptions)
{
    for (const std::vector<std::string>& captions :
         {std::vector<std::string>{"caption"}, {"caption", "grpadr"}, {"caption", "grpadr", "caption"}}) {
        TFSuchen f;
        std::vector<int> fields(captions.size(), 3);
        f.Setup(11002, 3, captions, fields);
        f.show();
        QApplication::processEvents();
        const int n = int(captions.size());
        // The rule on the list's client width, with the width the dialog shows.
        const int w = (f.lvSearch->viewport()->width() - 40) / (n + 1);
        EXPECT_GT(w, 100) << n;
        EXPECT_EQ(f.lvSearch->columnWidth(0), w + 10) << n;
        const QFontMetrics fm(f.lvSearch->header()->font());
        for (int c = 1; c <= n; ++c) {
            // The last visible column takes up the rest of the list.
            if (c < n)
                EXPECT_EQ(f.lvSearch->columnWidth(c), w) << n;
            else
                EXPECT_GE(f.lvSearch->columnWidth(c), w) << n;
            EXPECT_LE(fm.horizontalAdvance(f.lvSearch->headerItem()->text(c)) + 12, w) << n;
        }
    }
}

TEST_F(SearchDialogTest, TheHitCountDoesNotRepeatItsLabel)
{
    for (int i = 1; i <= 7; ++i)
        add("11002|" + std::to_string(i) + "|Licht " + std::to_string(i) + "|0|0|0|1|0||||||1|1/1/" + std::to_string(i)
            + "|0|0|0|1|0|0");
    TFSuchen f;
    f.Setup(11002, 3, {"caption", "grpadr"}, {3, 15});
    f.editSearch->setText("Licht");
    f.RunSearch();
    ASSERT_EQ(f.lvSearch->topLevelItemCount(), 7);
    const QString label = f.lblSearchSum->text().remove(':').trimmed();
    const QString sum = f.lblSum->text();
    EXPECT_TRUE(sum.contains('7')) << sum.toStdString();
    EXPECT_FALSE(sum.contains(label, Qt::CaseInsensitive)) << (label + " " + sum).toStdString();
}
