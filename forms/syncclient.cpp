/*
 * Lets the user pick one client whose looks are to be imported and hands that client's name back
 * to the project. The callback set by InstallClientSyncDialog builds a fresh dialog per call, sets
 * Offer, adds the clients and then calls Prepare; Offer must come first because the list is filled
 * from it. A position in the combo box is also the index into ClientEntries, so AddClient extends
 * both together. Choosing another client refills the list, and only the import button yields a
 * name.
 */
#include "forms/syncclient.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "core/ids/synclists.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace qz {

TFClientSync::TFClientSync(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FClientSync");
    lblDesign = NewControl<QLabel>(this, "lblDesign", CtrlKind::Label);
    lblData = NewControl<QLabel>(this, "lblData", CtrlKind::Label);
    cbClients = NewControl<QComboBox>(this, "cbClients", CtrlKind::Other);
    lvItems = NewControl<QTreeWidget>(this, "lvItems", CtrlKind::ListView);
    btnImport = NewControl<QPushButton>(this, "btnImport", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    lvItems->setColumnCount(2);
    lvItems->setRootIsDecorated(false);
    // The rows are for reading only: the import covers a whole client, chosen in the combo box.
    lvItems->setSelectionMode(QAbstractItemView::NoSelection);
    lvItems->header()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDesign);
    layout->addWidget(cbClients);
    layout->addWidget(lblData);
    layout->addWidget(lvItems, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(420, 360);

    ApplyFormTexts(this, "syncclient");
    const char* keys[5] = {"", "type_sym", "type_symbs", "type_txtbs", "type_boxbs"};
    // Slot 0 is left unset so that a look kind from 1 to 4 can index the words directly.
    for (int k = 1; k <= 4; ++k)
        KindWords[size_t(k)] = App().GetText("syncclient", keys[k]);

    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(cbClients, &QComboBox::currentIndexChanged, this, [this](int i) { cbClientsChange(i); });
}

void TFClientSync::AddClient(int position)
{
    // Tested before anything is stored, so the exception leaves the entries and the combo box
    // unchanged.
    if (ClientCount >= int(ClientEntries.size()))
        throw std::out_of_range("TFClientSync::AddClient: more than five clients");
    const TQz2Project& p = Project();
    ClientEntry e;
    e.position = position;
    // A position outside the client lines still gets an entry, with empty name and caption, which
    // keeps combo box and array in step.
    if (position >= 0 && position < p.ClientCount()) {
        TokenDelimiterScope delimiter('|');
        e.name = GetToken(p.ClientLines[size_t(position)], 3);
        e.caption = p.Clients[size_t(position)].caption;
    }
    if (e.caption.empty())
        e.caption = e.name;
    ClientEntries[size_t(ClientCount++)] = e;
    // The first item added to an empty combo box becomes current and emits a change; blocked here,
    // since Prepare does the first fill.
    QSignalBlocker block(cbClients);
    cbClients->addItem(ToQ(e.caption));
}

bool TFClientSync::Prepare()
{
    if (ClientCount == 0)
        return false;
    {
        QSignalBlocker block(cbClients);
        cbClients->setCurrentIndex(0);
    }
    // Called directly because index 0 is normally current already, so setting it would emit no
    // signal even if unblocked.
    FillItems(0);
    return cbClients->currentIndex() >= 0;
}

void TFClientSync::FillItems(int index)
{
    lvItems->clear();
    if (!Offer || index < 0 || index >= ClientCount)
        return;
    const std::string& name = ClientEntries[size_t(index)].name;
    // Offers are matched by client name, not by position; a kind outside 1 to 4 still gets its
    // row, with an empty first column.
    for (int k = 0; k < Offer->Count(); ++k) {
        if (Offer->GetName(k) != name)
            continue;
        const int kind = Offer->GetKind(k);
        auto* row = new QTreeWidgetItem(lvItems);
        row->setText(0, ToQ(kind >= 1 && kind <= 4 ? KindWords[size_t(kind)] : std::string()));
        row->setText(1, ToQ(Offer->GetText2(k)));
    }
}

std::string TFClientSync::GetChosenClient() const
{
    const int i = cbClients->currentIndex();
    return i >= 0 && i < ClientCount ? ClientEntries[size_t(i)].name : std::string();
}

void TFClientSync::btnImportClick()
{
    Result = 1;
    accept();
}

void TFClientSync::btnCancelClick() { reject(); }

void TFClientSync::cbClientsChange(int index) { FillItems(index); }

void InstallClientSyncDialog()
{
    TQz2Project::SetClientSyncDialog(
        [](QWidget* owner, const std::vector<int>& clients, const TQz2SyncList& offer) -> std::string {
            TFClientSync dialog(owner);
            dialog.Offer = &offer;
            // Clients beyond the fifth are dropped here, so AddClient's exception is not reached.
            for (int position : clients)
                if (dialog.ClientCount < 5)
                    dialog.AddClient(position);
            // With no clients the dialog is not shown and the result is empty, the same answer as
            // after Cancel.
            if (!dialog.Prepare())
                return {};
            CurrentUi().ShowModal(dialog);
            return dialog.Result == 1 ? dialog.GetChosenClient() : std::string();
        });
}

} // namespace qz
