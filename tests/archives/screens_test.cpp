// A picture of every camera and archive window and dialog in build/screens/;
// each has a title, and every named control that takes a text has one.
#include "archivestest.h"
#include "editors/messages/formarchiv.h"
#include "editors/messages/formkamarchiv.h"
#include "editors/messages/formkamera.h"
#include "editors/messages/formmeldungen.h"
#include "editors/messages/outputdialogs.h"
#include "forms/controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <filesystem>

namespace qztest {
namespace {

const std::string kScreens = std::string(QZ_APP_DIR) + "/../screens/";

bool HasText(QObject* o)
{
    if (auto* a = qobject_cast<QAction*>(o))
        return !a->text().trimmed().isEmpty();
    if (auto* m = qobject_cast<QMenu*>(o))
        return !m->title().trimmed().isEmpty();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return !b->text().trimmed().isEmpty() || !b->toolTip().trimmed().isEmpty();
    if (auto* l = qobject_cast<QLabel*>(o))
        return !l->text().trimmed().isEmpty();
    if (auto* w = qobject_cast<QWidget*>(o); w && w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
            return !tabs->tabText(tabs->indexOf(w)).trimmed().isEmpty();
    return true;
}

void Picture(QWidget& form, const std::string& name)
{
    form.show();
    QApplication::processEvents();
    std::filesystem::create_directories(kScreens);
    EXPECT_TRUE(form.grab().save(QString::fromStdString(kScreens + name + ".png"))) << name;
    EXPECT_FALSE(form.windowTitle().trimmed().isEmpty()) << name;
    for (QObject* o : form.findChildren<QObject*>()) {
        if (o->objectName().isEmpty() || o->objectName().startsWith("qt_") || !qz::KindTakesText(qz::ControlKind(o)))
            continue;
        if (o->parent() && qobject_cast<QTabBar*>(o->parent()))
            continue;
        EXPECT_TRUE(HasText(o)) << name << ": " << o->objectName().toStdString();
    }
    form.hide();
}

class ArchiveScreensTest : public ArchivesTest {};

TEST_F(ArchiveScreensTest, EveryWindowAndDialog)
{
    p.EmailFlag = p.FtpFlag = p.HttpFlag = p.RpcFlag = p.UserGroupsFlag = true;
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
