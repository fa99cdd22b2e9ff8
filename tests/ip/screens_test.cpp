// Each IP window offscreen on its launcher: a picture in build/screens/ and
// every visible label, button and column filled from the language file.
#include "editors/objects/formipbi.h"
#include "editors/objects/formipempfang.h"
#include "editors/objects/formipsenden.h"
#include "editors/objects/ipblockdlg.h"
#include "forms/controls.h"
#include "iptest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

using namespace qz;

namespace qztest {
namespace {

// Returns the object names of the controls in the form that should show a text but have a blank
// one.
std::vector<std::string> EmptyTexts(QWidget* form)
{
    std::vector<std::string> out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show if the form did, so controls on a tab
        // page that is not current are passed over. Controls without an object name are skipped as
        // well.
        if (w->objectName().isEmpty() || !KindTakesText(ControlKind(w)) || !w->isVisibleTo(form))
            continue;
        // The filler is not blank, so a control that none of the branches below reads is not
        // reported.
        QString text = "x";
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* t = qobject_cast<QTreeWidget*>(w); t && ControlKind(t) == CtrlKind::ListView)
            text = t->headerItem()->text(0);
        // Qt puts a tab page into a stacked widget inside the QTabWidget, hence the two steps up.
        // For a page the tab's caption is what counts.
        if (auto* tabs = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
            tabs && tabs->indexOf(w) >= 0)
            text = tabs->tabText(tabs->indexOf(w));
        if (text.trimmed().isEmpty())
            out.push_back(w->objectName().toStdString());
    }
    return out;
}

class IPScreensTest : public IPTest {
protected:
    // Saves a picture of the dialog as it stands and checks its title and texts. It hides the
    // dialog again, so one dialog can be shot several times in different states.
    void Shoot(QDialog& d, const std::string& name)
    {
        d.show();
        // Lets pending layout and show events run before the picture is taken.
        QApplication::processEvents();
        const std::string folder = std::string(QZ_APP_DIR) + "/../screens/";
        fs::create_directories(folder);
        EXPECT_TRUE(d.grab().save(QString::fromStdString(folder + name + ".png"))) << name;
        EXPECT_FALSE(d.windowTitle().trimmed().isEmpty()) << name;
        // Collects the names first, so one failure lists every blank control.
        std::string list;
        for (const std::string& e : EmptyTexts(&d))
            list += " " + e;
        EXPECT_TRUE(list.empty()) << name << ":" << list;
        d.hide();
    }
};

TEST_F(IPScreensTest, EveryWindowShowsItsTexts)
{
    // The ids are drawn before the records are added because the block records must name the
    // receive connection they belong to.
    const int recv = p.NewID(), send = p.NewID(), bi = p.NewID();
    Add("22000|" + std::to_string(recv) + "|0|0|F\\Wetter|0|0|2|5000|10.0.0.1|255.0.0.0|239.0.0.1||0");
    Add("22004|2|" + std::to_string(recv) + "|0||3|FF|0|0|0|0|0");
    Add("22500|" + std::to_string(send) + "|0|0|Tor|0|0|10.0.0.1|80|0");
    Add("22700|" + std::to_string(bi) + "|0|0|Geraet|10.0.0.2|80|1||/x||1|u|p|0|0||0|0");
    // Runs in place of each modal showing, so it must be set before the editors are called. Other
    // dialogs get no picture.
    ui.onModal = [&](QDialog& d) {
        const char* name = dynamic_cast<TFIPEmpfang*>(&d) ? "iprecv"
                           : dynamic_cast<TFIPSenden*>(&d) ? "ipsend"
                           : dynamic_cast<TFIPBi*>(&d)     ? "ipbi"
                                                           : nullptr;
        if (name) {
            auto* tabs = d.findChild<QTabWidget*>("pcData");
            for (int i = 0; tabs && i < tabs->count(); ++i)
                if (tabs->isTabVisible(i)) {
                    // The page must be current before the shot, or its controls would not count as
                    // visible and their texts would go unchecked.
                    tabs->setCurrentIndex(i);
                    Shoot(d, std::string(name) + "_" + tabs->widget(i)->objectName().toStdString());
                }
        }
        return 0;
    };
    ShowIPReceiveEditor(nullptr, recv);
    ShowIPSendEditor(nullptr, send);
    ShowIPBiConnectionEditor(nullptr, bi);
    const int block = Add("22004|2|" + std::to_string(recv) + "|0||6|6F6E3D31|101|0|0|0|0");
    int shots = 0;
    // Replaces the first hook. Each entry of the kind box is selected in turn, and the index in
    // the file name keeps the pictures apart.
    ui.onModal = [&](QDialog& d) {
        if (auto* b = dynamic_cast<TIPBlockDialog*>(&d)) {
            for (int k = 0; k < b->cbKind->count(); ++k) {
                b->cbKind->setCurrentIndex(k);
                Shoot(d, d.objectName().toStdString() + "_" + std::to_string(k));
                ++shots;
            }
        }
        return 0;
    };
    EditIPSendBlock(nullptr, block);
    EditIPReceiveBlock(nullptr, block);
    EditIPRegisterEntry(nullptr, block);
    // The pictures of all three calls add up to 17. The count also fails if no block dialog
    // opened, which would leave it at 0.
    EXPECT_EQ(shots, 5 + 8 + 4);
}

} // namespace
} // namespace qztest
