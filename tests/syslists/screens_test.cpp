// A picture of the system list, status report and bus log windows and their
// dialogs in build/screens/; each has a title, and every named control that
// takes a text has one.
#include "syslisttest.h"
#include "../messages/screenpicture.h"
#include "forms/validators.h"
#include "editors/messages/formeibprot.h"
#include "editors/messages/formstatus.h"
#include "editors/messages/formsyslist.h"

namespace qztest {
namespace {

// Fills a project with one line for each dialog to be pictured, then loads every window and dialog
// from it and hands it to Picture under its own name. The lines are all added first, and their
// indexes are used much later, so adding a line must not shift earlier ones.
class SysListScreensTest : public SysListsTest {};

TEST_F(SysListScreensTest, EveryWindowAndDialog)
{
    p.EmailFlag = p.FtpFlag = p.HttpFlag = p.UserGroupsFlag = true;
    AddLine("10014|0|250");
    // List 2 gives a debug line and list 0 a login line, and each must be loaded into the dialog
    // of its own kind.
    const int dm = AddLine(qz::ProvisionalSysListMail(2, p.NewID(), 100));
    const int lm = AddLine(qz::ProvisionalSysListMail(0, p.NewID(), 100));
    const int dh = AddLine(qz::ProvisionalSysListHttp(2, p.NewID(), 100, 0));
    const int lh = AddLine(qz::ProvisionalSysListHttp(0, p.NewID(), 100, 0));
    const int df = AddLine(qz::ProvisionalSysListFtp(2, p.NewID(), 100));
    // Kept in a variable because the item and the three outputs below must name this report as
    // their parent.
    const int report = p.NewID();
    AddLine(qz::NewStatusReportLine(report, "Haus\\Flur"));
    const int si = AddLine(qz::ProvisionalStatusItem(report));
    const int sm = AddLine(qz::ProvisionalStatusMail(p.NewID(), report));
    const int sh = AddLine(qz::ProvisionalStatusHttp(p.NewID(), report, 0));
    const int sf = AddLine(qz::ProvisionalStatusFtp(p.NewID(), report));
    AddLine("16600|0|500|0|3|0|1|0");
    const int em = AddLine(qz::ProvisionalBusLogMail(p.NewID(), 500));
    const int eh = AddLine(qz::ProvisionalBusLogHttp(p.NewID(), 500));
    {
        // Each block destroys its window before the next is built; the dialogs further down live
        // until the test ends.
        qz::TFSysList f(nullptr);
        f.Setup(0, 0, true, true, true);
        Picture(f, "syslist");
    }
    {
        qz::TFStatus f(nullptr);
        f.Setup(report, 0, 0, true, true, true);
        Picture(f, "state");
    }
    {
        qz::TFEibProt f(nullptr);
        f.Setup(0, true, true, true);
        Picture(f, "eibprot");
    }
    qz::TFDebugEMail a(nullptr);
    a.LoadLine(dm);
    Picture(a, "debugmail");
    qz::TFLoginEMail b(nullptr);
    b.LoadLine(lm);
    Picture(b, "loginmail");
    qz::TFDebugHttp c(nullptr);
    c.LoadLine(dh);
    Picture(c, "debughttp");
    qz::TFLoginHttp d(nullptr);
    d.LoadLine(lh);
    Picture(d, "loginhttp");
    qz::TFDebugFTP e(nullptr);
    e.LoadLine(df);
    Picture(e, "debugftp");
    qz::TFStatusItem g(nullptr);
    g.LoadDataItem(si);
    Picture(g, "stateitem");
    // One class serves mail and FTP, and the loader decides which, so it is pictured twice from
    // separate objects and under two names.
    qz::TFStatusMailFtp h(nullptr);
    h.LoadMailLine(sm);
    Picture(h, "statemail_mail");
    qz::TFStatusMailFtp i(nullptr);
    i.LoadFtpLine(sf);
    Picture(i, "statemail_ftp");
    qz::TFStatusHttp j(nullptr);
    j.LoadLine(sh);
    Picture(j, "statehttp");
    qz::TFEibMail k(nullptr);
    k.LoadLine(em);
    Picture(k, "eibprotmail");
    qz::TFEibHttp l(nullptr);
    l.LoadLine(eh);
    Picture(l, "eibprothttp");
}

} // namespace
} // namespace qztest
