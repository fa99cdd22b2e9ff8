#pragma once
// A work folder with server entries, the protection key folder, a scripted
// UI that answers the login dialog, and a logged-in main window.
#include "client/form1.h"
#include "peer.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QCheckBox>

#include <QLineEdit>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

namespace qztest {

inline qz::client::TClientPara Entry(const std::string& id, int port, int cache = 1)
{
    qz::client::TClientPara e;
    e.ID = id;
    e.Name = "Haus " + id;
    e.Addr = "127.0.0.1";
    e.Port = port;
    e.Client = "d1";
    e.Refresh = "r";
    e.Cache = cache;
    return e;
}

// A list page's pictures come after it is drawn: waits until they are in.
inline void WaitForPictures(qz::client::TForm1& f)
{
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.S.Link.picturesInFlight() == 0; }, 10000));
}

struct ClientFixture {
    QTemporaryDir dir;
    std::string work;
    qz::ScriptedUi ui;
    qz::UiScope scope{ui};
    int dialogs = 0;
    std::string user = "anna", password = "geheim";
    bool remember = false;

    ClientFixture()
    {
        work = dir.path().toStdString() + "/";
        setenv("QZ_PROTECT_FOLDER", (work + "key").c_str(), 1);
        ui.onModal = [this](QDialog& d) {
            auto* l = qobject_cast<qz::client::TfLogin*>(&d);
            if (!l || dialogs++ > 0)
                return 0;   // the second dialog is cancelled
            l->dfUser->setText(qz::ToQ(user));
            l->dfPassword->setText(qz::ToQ(password));
            l->cbRemanent->setChecked(remember);
            l->pbLoginClick();
            return l->result();
        };
    }
    void writeEntries(const std::vector<qz::client::TClientPara>& es)
    {
        qz::client::TEntryFile f;
        f.entries = es;
        qz::client::WriteEntryFile(work + "qzcl1.ini", f);
    }
    std::unique_ptr<qz::client::TForm1> start(std::vector<std::string> args = {}, uint16_t portalPort = 80)
    {
        auto f = std::make_unique<qz::client::TForm1>(std::move(args), work);
        f->S.Link.PortalPort = portalPort;
        f->doStart();
        return f;
    }
};

} // namespace qztest
