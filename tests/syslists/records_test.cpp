// A status report, a bus-log output and a login-list output edited through
// the windows, then checked: their records equal records_expected.txt,
// written by hand from the record layouts.
#include "syslisttest.h"
#include "forms/validators.h"
#include "compiler/qz2export.h"
#include "editors/messages/formeibprot.h"
#include "editors/messages/formstatus.h"
#include "editors/messages/formsyslist.h"
#include "forms/treehelpers.h"
#include "platform/strings.h"
#include "shell/launchers.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace qztest {
namespace {

// Drives the editors as a user would, compiles the project and compares selected records with a
// hand-written list. Each launcher opens a window, and a single handler fills in whichever dialog
// comes up, including those opened by its own clicks. The compile comes last, as it needs the
// lines those windows leave in the project.
class SysListRecordsTest : public SysListsTest {
protected:
    void SetUp() override
    {
        SysListsTest::SetUp();
        const std::string dist = std::string(QZ_SOURCE_DIR) + "/dist/";
        // copy_file throws if the target already exists, so the base SetUp must not put these
        // files there.
        for (const char* f : {"dat/minmax.txt", "dat/logstruc.txt", "dat/logik.dat"})
            fs::copy_file(dist + f, dir + f);
        qz::App().ReadDataTypes();
        p.EmailFlag = p.FtpFlag = p.HttpFlag = true;
    }
};

TEST_F(SysListRecordsTest, EditedThroughTheWindowsThenChecked)
{
    AddLine("11002|120|Licht\\Flur|1|0|0|1|1||0|0|0|0|0|1/2/3|0|1|0|1|0|0");
    // Runs again, nested, when a click here opens another dialog. A branch for TFDebugEMail would
    // have to follow the one for TFLoginEMail, which derives from it.
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<qz::TFStatus*>(&d)) {
            f->tvData->setCurrentItem(qz::TreeRoot(f->tvData));
            f->tbNew->click();
            Type(f->editCaption, "Bericht");
            f->btnAddALine->click();
            f->pcData->setCurrentWidget(f->tsHttp);
            f->btnAddHttp->click();
        } else if (auto* i = dynamic_cast<qz::TFStatusItem*>(&d)) {
            // A new item has no object, and CheckInput refuses that.
            i->TakeObject(120);
            qz::SetWidgetTag(i->btnCObj, 120);
            i->btnOkClick();
        } else if (auto* h = dynamic_cast<qz::TFStatusHttp*>(&d)) {
            h->editCaption->setText("Web");
            h->btnOkClick();
        } else if (auto* e = dynamic_cast<qz::TFEibProt*>(&d)) {
            // keyClicks inserts at the cursor and does not clear the field first.
            QTest::keyClicks(e->editBufSize, "500");
            e->cbProt->click();
            e->pcData->setCurrentWidget(e->tsEMail);
            e->btnAddEMail->click();
        } else if (auto* m = dynamic_cast<qz::TFEibMail*>(&d)) {
            m->editCaption->setText("Monitor");
            m->btnOkClick();
        } else if (auto* s = dynamic_cast<qz::TFSysList*>(&d)) {
            s->btnAddEMail->click();
        } else if (auto* l = dynamic_cast<qz::TFLoginEMail*>(&d)) {
            l->editCaption->setText("Login");
            l->btnOkClick();
        }
        return 0;
    };
    qz::PickStatusReport(nullptr, 0, false);
    qz::ShowBusLogEditor(nullptr);
    qz::ShowSystemListEditor(nullptr, 0, 1);

    const qz::TCompileResult result = qz::CompileProject(p, false, true, nullptr);
    ASSERT_TRUE(result.ok) << result.exceptionText;
    std::vector<std::string> actual;
    for (const std::string& line : qz::SplitLines(ReadText(dir + "dat/lastcheck.txt")))
        for (const char* kind : {"4110|", "4111|", "4070|", "8059|", "8063|", "8057|"})
            if (qz::StartsWith(line, kind))
                actual.push_back(line);
    // Known only at run time, so the expected file has {unique} in its place.
    const std::string unique = qz::TQz2Line(FirstOfType(16600)).GetStr(5);
    std::vector<std::string> expected;
    for (std::string line : qz::SplitLines(ReadText(std::string(QZ_TEST_DIR) + "/records_expected.txt"))) {
        if (line.empty())
            continue;
        // 8 is the length of {unique}; only the first one in a line is replaced.
        if (const size_t at = line.find("{unique}"); at != std::string::npos)
            line.replace(at, 8, unique);
        expected.push_back(line);
    }
    // Sorting leaves the order of the records untested, but a missing or doubled record still
    // fails.
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(actual, expected);
    // Only errors that mention 16600 fail the test.
    for (const std::string& e : result.errorLines)
        EXPECT_EQ(e.find("16600"), std::string::npos) << e;
}

} // namespace
} // namespace qztest
