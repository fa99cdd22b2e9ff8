// A picture of every camera and archive window and dialog in build/screens/;
// each has a title, and every named control that takes a text has one.
#include "archivestest.h"
#include "../messages/screenpicture.h"
#include "editors/messages/formarchiv.h"
#include "editors/messages/formkamarchiv.h"
#include "editors/messages/formkamera.h"
#include "editors/messages/formmeldungen.h"
#include "editors/messages/outputdialogs.h"

namespace qztest {
namespace {

// Fills one project with a camera, a camera archive, a data archive and a message archive plus
// items and outputs below them, then opens each window and dialog on those lines and hands it to
// Picture. All lines are added before the first window is built, since a window or dialog can only
// load what the project already holds. The body asserts nothing itself, so what is checked depends
// on Picture.
class ArchiveScreensTest : public ArchivesTest {};

TEST_F(ArchiveScreensTest, EveryWindowAndDialog)
{
    p.EmailFlag = p.FtpFlag = p.HttpFlag = p.RpcFlag = p.UserGroupsFlag = true;
    // The windows' Setup takes an object ID like this one, and sub-lines name their owner by it.
    // The dialogs' Load calls take the value returned by AddLine instead, so the two kinds of
    // number must not be mixed.
    const int cam = p.NewID();
    AddLine(qz::NewCameraLine(cam, "Eingang\\Tor"));
    const int camMail = AddLine(qz::ProvisionalCameraMail(cam));
    const int camFtp = AddLine(qz::ProvisionalCameraFtp(cam));
    const int camArchive = p.NewID();
    AddLine(qz::NewCameraArchiveLine(camArchive, "Tor", 1));
    const int data = p.NewID();
    AddLine(qz::NewDataArchiveLine(data, "Klima", 2));
    const int item = AddLine(qz::ProvisionalDataItem(data, 3));
    const int mail = AddLine(qz::ProvisionalMailOutput(qz::DataArchiveOutputs(), data, 500));
    const int http = AddLine(qz::ProvisionalHttpOutput(qz::DataArchiveOutputs(), data, 500, 0));
    const int ftp = AddLine(qz::ProvisionalFtpOutput(qz::DataArchiveOutputs(), data, 500));
    const int msg = p.NewID();
    AddLine(qz::NewMessageArchiveLine(msg, "Meldungen", 4));
    const int msgItem = AddLine(qz::ProvisionalMessageItem(msg));
    const int msgFtp = AddLine(qz::ProvisionalFtpOutput(qz::MessageArchiveOutputs(), msg, 500));

    {
        // The braces destroy each window before the next is built; the dialogs further down live
        // until the test ends.
        qz::TFCamera f(nullptr);
        f.Setup(cam, 1);
        Picture(f, "cam");
    }
    {
        qz::TFCamArchive f(nullptr);
        f.Setup(camArchive);
        Picture(f, "camarchive");
    }
    {
        qz::TFArchiv f(nullptr);
        f.Setup(data, 0, true, true, true, 0);
        Picture(f, "archive");
    }
    {
        qz::TFMeldung f(nullptr);
        f.Setup(msg, 0, true, true, true);
        Picture(f, "msgarch");
    }
    qz::TFKameraMail cm(nullptr);
    cm.LoadLine(camMail);
    Picture(cm, "cammail");
    qz::TFKameraFTP cf(nullptr);
    cf.LoadLine(camFtp);
    Picture(cf, "camftp");
    qz::TFArchiveItem di(nullptr);
    di.LoadDataItem(item);
    Picture(di, "archiveitem");
    // One dialog class serves both archive types, and the Load call decides which kind of item it
    // shows.
    qz::TFArchiveItem mi(nullptr);
    mi.LoadMsgItem(msgItem);
    Picture(mi, "msgitem");
    qz::TFArchivMFH dm(nullptr);
    dm.LoadMail(mail);
    Picture(dm, "archivemh_mail");
    qz::TFArchivMFH dh(nullptr);
    dh.LoadHttp(http);
    Picture(dh, "archivemh_http");
    qz::TFFtpWin3 w3(nullptr);
    w3.LoadLine(ftp);
    Picture(w3, "ftpwin3");
    qz::TFFtpWin2 w2(nullptr);
    w2.LoadLine(msgFtp);
    Picture(w2, "loginftp");
}

} // namespace
} // namespace qztest
