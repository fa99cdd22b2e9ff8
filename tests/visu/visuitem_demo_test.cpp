// The element dialog on the demo project's own elements, opened from the
// designer as a user does: OK without a change and a save leave the file
// byte for byte as it was, umlauts included.
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/visu/formvisu.h"
#include "editors/visu/formvisuitem.h"
#include "shell/shellfixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

namespace qztest {
namespace {

class VisuItemDemoTest : public ShellTest {};

TEST_F(VisuItemDemoTest, OkOnEveryDemoElementRewritesNoByte)
{
    qz::TQz2Project& p = qz::Project();
    const std::string original = ReadText(Demo());
    // The demo carries the characters that matter.
    ASSERT_NE(original.find("K\xFC" "che"), std::string::npos);
    ASSERT_TRUE(p.Load(Demo()));
    const std::string before = dir + "before.qz3", after = dir + "after.qz3";
    ASSERT_TRUE(p.SaveToFile(before, true));

    int opened = 0;
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<qz::TFVisuItem*>(&d);
        if (!f)
            return 0;
        f->show();
        ++opened;
        f->btnOk->click();
        return f->result();
    };
    for (int i = 1; i < p.LineCount(); ++i) {
        if (p.IDIndex.GetType(i) != 18001)
            continue;
        qz::TQz2Line page(p.GetLine(i));
        const int pageId = page.GetInt(2);
        int design = -1;
        for (int c = 0; c < p.ClientCount(); ++c)
            if (qz::TQz2Line(p.ClientLines[size_t(c)]).GetStr(3) == page.GetStr(3))
                design = c;
        ASSERT_GE(design, 0) << pageId;
        qz::TFVisu designer;
        designer.Setup(pageId, design);
        designer.show();
        for (int entry = 1; entry < designer.cbVisuItems->count(); ++entry) {
            designer.cbVisuItems->setCurrentIndex(entry);
            designer.cbVisuItemsChange();
            ASSERT_GT(designer.CurrentElementId(), 0);
            designer.EditCurrentElement();
        }
    }
    // Every element of the demo went through the dialog.
    int elements = 0;
    for (int i = 1; i < p.LineCount(); ++i) {
        const int type = p.IDIndex.GetType(i);
        elements += type == 18002 || type == 18005 || type == 18006 || type == 18007;
    }
    EXPECT_EQ(opened, elements);
    EXPECT_GT(opened, 10);
    ASSERT_TRUE(p.SaveToFile(after, true));
    EXPECT_EQ(ReadText(after), ReadText(before));
    // And the element lines are the shipped file's own bytes.
    const std::string saved = ReadText(after);
    size_t at = 0, lines = 0;
    while ((at = original.find("\r\n1800", at)) != std::string::npos) {
        const size_t end = original.find("\r\n", at + 2);
        const std::string line = original.substr(at + 2, end - at - 2);
        EXPECT_NE(saved.find("\r\n" + line + "\r\n"), std::string::npos) << line;
        ++lines;
        at = end;
    }
    EXPECT_GT(lines, 10u);
}

} // namespace
} // namespace qztest
