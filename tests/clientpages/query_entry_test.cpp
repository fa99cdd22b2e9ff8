// The entry object of a query item: chosen by group address in the quick
// entry (blanks, points and commas read as slashes) or with the picker.
#include "editors/clientpages/queryentry.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "shell/shellfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace qztest {
namespace {

class QueryEntryTest : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();
    int object = 0;
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(p.Load(Demo()));
        object = p.NewID();
        p.AddLine("11002|" + std::to_string(object) + "|Eingang|0|0|0|1|1||0|0|0|0|0|7/6/5|0|1|0|1|0|0", true);
    }
};

TEST_F(QueryEntryTest, QuickEntryByGroupAddressAndThePicker)
{
    QWidget host;
    qz::TQueryEntryObject entry(&host, nullptr);
    std::vector<int> changes;
    entry.onChanged = [&](int id) { changes.push_back(id); };
    entry.Show(0);
    host.show();
    for (const char* typed : {"9 9 9", "7 6.5", "7,6,5"}) {
        SCOPED_TRACE(typed);
        entry.editFastCObjQuery->setFocus();
        QTest::keyClicks(entry.editFastCObjQuery, typed);
        QTest::keyClick(entry.editFastCObjQuery, Qt::Key_Return);
        EXPECT_TRUE(entry.editFastCObjQuery->text().isEmpty());
    }
    // The unknown address changes nothing; both spellings of 7/6/5 find it.
    EXPECT_EQ(changes, (std::vector<int>{object, object}));
    EXPECT_EQ(entry.ObjectId(), object);
    EXPECT_EQ(entry.editCObj->text().toStdString(), p.GetObjectCaption(object, 11002));

    qz::RegisterPicker(qz::picker::kCommObject, [](QWidget*, std::vector<int>& v) {
        v[0] = 0; // cancelled
        return false;
    });
    entry.btnCObj->click();
    EXPECT_EQ(entry.ObjectId(), object);
    EXPECT_EQ(changes.size(), 2u);
}

} // namespace
} // namespace qztest
