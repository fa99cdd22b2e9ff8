/*
 * Builds and runs the modal dialog in which the user picks offline or online help pages, their
 * address and the on-top state. The constructor only lays out the controls; EditHelpSettings fills
 * them from the settings, shows the dialog and writes the result back under win.ontop, src.mode
 * and src.path. Cancelling leaves the settings object as it was. WriteFile is not called here, so
 * putting the values on disk stays with the caller.
 */
#include "help/helpsettings.h"

#include "core/line/inifile.h"
#include "forms/controls.h"
#include "help/helpupdate.h"
#include "help/translng.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qz {

TFHelpSettings::TFHelpSettings(QWidget* parent) : QDialog(parent) { FormCreate(); }

void TFHelpSettings::FormCreate()
{
    MarkControl(this, "FHelpSettings");
    cbOnTop = NewControl<QCheckBox>(this, "cbOnTop");
    rbOffline = NewControl<QRadioButton>(this, "rbOffline");
    rbOnline = NewControl<QRadioButton>(this, "rbOnline");
    lblOnline = NewControl<QLabel>(this, "lblOnline");
    editOnline = NewControl<QLineEdit>(this, "editOnline", CtrlKind::Edit);
    btnOK = NewControl<QPushButton>(this, "btnOK");
    btnCancel = NewControl<QPushButton>(this, "btnCancel");
    auto* grid = new QGridLayout(this);
    grid->addWidget(cbOnTop, 0, 0, 1, 2);
    grid->addWidget(rbOffline, 1, 0, 1, 2);
    grid->addWidget(rbOnline, 2, 0, 1, 2);
    grid->addWidget(lblOnline, 3, 0);
    grid->addWidget(editOnline, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    editOnline->setMinimumWidth(320);
    btnOK->setDefault(true);
    // Both buttons share one slot, as it reads the state of rbOnline and does not care which was
    // clicked.
    connect(rbOffline, &QRadioButton::clicked, this, &TFHelpSettings::rbOfflineClick);
    connect(rbOnline, &QRadioButton::clicked, this, &TFHelpSettings::rbOfflineClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last, when the controls it is to translate exist and carry their names.
    TransLng().TranslateForm(this, "qzhelpset");
}

void TFHelpSettings::rbOfflineClick()
{
    lblOnline->setEnabled(rbOnline->isChecked());
    editOnline->setEnabled(rbOnline->isChecked());
}

std::string DefaultOnlineHelp(const TIniFile& settings)
{
    // The host is HelpServer's, so an update.host entry changes this address too.
    return "http://" + HelpServer(settings).host + kHelpServerFolder;
}

bool EditHelpSettings(TIniFile& settings, QWidget* parent)
{
    TFHelpSettings dlg(parent);
    const std::string onTop = settings.ReadString("win.ontop", "0");
    const std::string path = settings.ReadString("src.path", DefaultOnlineHelp(settings));
    const std::string mode = settings.ReadString("src.mode", "0");
    dlg.cbOnTop->setChecked(onTop == "1");
    dlg.rbOffline->setChecked(mode == "0");
    dlg.rbOnline->setChecked(mode == "1");
    dlg.editOnline->setText(ToQ(path));
    // setChecked does not emit clicked, so the address field's enabled state has to be set by hand
    // before the dialog shows.
    dlg.rbOfflineClick();
    if (CurrentUi().ShowModal(dlg) != QDialog::Accepted)
        return false;
    const std::string newOnTop = dlg.cbOnTop->isChecked() ? "1" : "0";
    // Neither button chosen keeps the mode as it was.
    const std::string newMode = dlg.rbOffline->isChecked() ? "0" : dlg.rbOnline->isChecked() ? "1" : mode;
    const std::string newPath = FromQ(dlg.editOnline->text());
    // A key that was missing counts as changed: it is written now.
    bool changed = false;
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"win.ontop", newOnTop},
                                     {"src.mode", newMode},
                                     {"src.path", newPath}}) {
        // The comparison has to come before WriteString, which would make old and new equal. With
        // src.path missing, OK on an untouched dialog already returns true.
        changed = changed || settings.FindKey(key) < 0 || settings.ReadString(key, "") != value;
        settings.WriteString(key, value);
    }
    return changed;
}

} // namespace qz
