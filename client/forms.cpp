/*
 * The client's dialogs: editing one server entry, managing the entry list, logging in, and a small
 * text window. The login dialog opens the list, and the list opens the entry editor, each through
 * CurrentUi().ShowModal. The list works on a copy of the entry file in memory and writes it back
 * when it is closed with its own button; the login dialog then reads the file again. Both dialogs
 * show their entries sorted, so a choice is traced back to its entry by the ID in the shown text,
 * not by its position. Results stay in members or are read from the fields after the dialog has
 * closed.
 */
#include "client/forms.h"

#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <climits>

namespace qz::client {

namespace {

// Texts that go into a query: no blank, control character, '&' or '#'.
void RestrictQueryText(QLineEdit* e)
{
    // The pattern limits what can be typed: a blank or '&' is refused at the key press. The
    // dialogs test the texts again with IsSafeQueryText before using them. The field owns the
    // validator and frees it.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\s&#\\x00-\\x1f\\x7f]*")), e));
}

QLineEdit* Edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog push buttons are auto-default, so the one with the focus would take the Enter
    // key. With that off, Enter goes to the button marked with setDefault.
    b->setAutoDefault(false);
    return b;
}

QLabel* Label(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

} // namespace

// --- Tfpara --------------------------------------------------------------

Tfpara::Tfpara(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fpara"));
    setWindowTitle(QStringLiteral("Larivo"));
    dfID = Edit(this, "dfID");
    dfBez = Edit(this, "dfBez");
    dfIP = Edit(this, "dfIP");
    dfPort = Edit(this, "dfPort");
    dfPortal = Edit(this, "dfPortal");
    dfName = Edit(this, "dfName");
    dfClient = Edit(this, "dfClient");
    dfRefresh = Edit(this, "dfRefresh");
    for (QLineEdit* e : {dfPortal, dfName, dfClient, dfRefresh})
        RestrictQueryText(e);
    cbPortal = new QCheckBox(QStringLiteral("Larivo über Portal ansprechen"), this);
    cbPortal->setObjectName(QStringLiteral("cbPortal"));
    cbQZCache = new QCheckBox(QStringLiteral("Icons und Bilder lokal cachen"), this);
    cbQZCache->setObjectName(QStringLiteral("cbQZCache"));
    pbOk = Button(this, "pbOk", QStringLiteral("OK"));
    pbOk->setDefault(true);
    pbEsc = Button(this, "pbEsc", QStringLiteral("Abbruch"));
    lblIP = Label(this, QStringLiteral("Larivo"));
    lblPortal = Label(this, QStringLiteral("Portal"));
    lblName = Label(this, QStringLiteral("QZ-Name"));

    auto* g = new QGridLayout(this);
    int row = 0;
    // Label and field share a row because row moves on only with the second addWidget. The check
    // boxes have no label and advance row themselves; the button line at the end spans both
    // columns.
    auto add = [&](QLabel* l, QWidget* w) {
        g->addWidget(l, row, 0);
        g->addWidget(w, row++, 1);
    };
    add(Label(this, QStringLiteral("ID")), dfID);
    add(Label(this, QStringLiteral("Bezeichnung")), dfBez);
    g->addWidget(cbPortal, row++, 1);
    add(lblIP, dfIP);
    add(Label(this, QStringLiteral("Port")), dfPort);
    add(lblPortal, dfPortal);
    add(lblName, dfName);
    add(Label(this, QStringLiteral("Design")), dfClient);
    add(Label(this, QStringLiteral("Refresh")), dfRefresh);
    g->addWidget(cbQZCache, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pbOk);
    buttons->addWidget(pbEsc);
    g->addLayout(buttons, row, 0, 1, 2);

    connect(pbOk, &QPushButton::clicked, this, &Tfpara::pbOkClick);
    connect(pbEsc, &QPushButton::clicked, this, &Tfpara::pbEscClick);
    // clicked() comes from the user, not from setChecked(). That is why clearFields and setEntry
    // call setOptik themselves after setting the boxes, and the constructor does so once for the
    // first state.
    connect(cbPortal, &QCheckBox::clicked, this, &Tfpara::setOptik);
    connect(cbQZCache, &QCheckBox::clicked, this, &Tfpara::setOptik);
    setOptik();
}

// Enables either the direct address or the portal fields; the port stays usable in both cases. A
// disabled field keeps its text, and entry() still reads it, so switching the box back and forth
// loses nothing.
void Tfpara::setOptik()
{
    const bool portal = cbPortal->isChecked();
    dfIP->setEnabled(!portal);
    lblIP->setEnabled(!portal);
    for (QWidget* w : std::initializer_list<QWidget*>{dfPortal, dfName, lblPortal, lblName})
        w->setEnabled(portal);
}

void Tfpara::clearFields()
{
    for (QLineEdit* e : {dfID, dfBez, dfIP, dfPort, dfPortal, dfName, dfClient, dfRefresh})
        e->clear();
    dfPort->setText(QStringLiteral("80"));
    cbPortal->setChecked(false);
    cbQZCache->setChecked(false);
    setOptik();
}

void Tfpara::setEntry(const TClientPara& e)
{
    dfID->setText(ToQ(e.ID));
    dfBez->setText(ToQ(e.Name));
    cbPortal->setChecked(e.Portal != 0);
    dfIP->setText(ToQ(e.Addr));
    dfPort->setText(QString::number(e.Port));
    dfPortal->setText(ToQ(e.PortalHost));
    dfName->setText(ToQ(e.ServerName));
    dfClient->setText(ToQ(e.Client));
    dfRefresh->setText(ToQ(e.Refresh));
    cbQZCache->setChecked(e.Cache != 0);
    setOptik();
}

TClientPara Tfpara::entry() const
{
    TClientPara e;
    e.ID = FromQ(dfID->text());
    e.Name = FromQ(dfBez->text());
    e.Portal = cbPortal->isChecked() ? 1 : 0;
    e.Addr = FromQ(dfIP->text());
    // Blanks around the number are dropped, so " 8080 " gives 8080. Text that ParseInt cannot read
    // gives 80, the same port that clearFields presets.
    e.Port = ParseInt(Trim(FromQ(dfPort->text()))).value_or(80);
    e.PortalHost = FromQ(dfPortal->text());
    e.ServerName = FromQ(dfName->text());
    e.Client = FromQ(dfClient->text());
    e.Refresh = FromQ(dfRefresh->text());
    e.Cache = cbQZCache->isChecked() ? 1 : 0;
    return e;
}

// Accepts the dialog only when the ID and the query texts pass. On an error it returns without
// accept(), so the dialog stays open with the input unchanged.
void Tfpara::pbOkClick()
{
    const TClientPara e = entry();
    // TakenIds holds the other IDs in upper case between bars, and the caller must set it before
    // showing the dialog. With "|HOME|WORK|", the input "work" becomes "|WORK|" and is refused,
    // while "WOR" becomes "|WOR|" and is not found. The bars prevent such partial matches.
    const bool idOk = IsValidEntryId(e.ID)
        && TakenIds.find("|" + UpperAscii(e.ID) + "|") == std::string::npos;
    if (!idOk) {
        CurrentUi().Message(MsgKind::Error, "Larivo", "ID-Error");
        return;
    }
    // These four are tested even when the portal fields are disabled, because their texts are
    // stored in any case.
    for (const std::string* t : {&e.PortalHost, &e.ServerName, &e.Client, &e.Refresh}) {
        if (!IsSafeQueryText(*t)) {
            // \xFC is the letter ü as a single byte, not UTF-8 as in the QStringLiteral texts. A
            // hex escape runs on as long as hex digits follow, so a letter from a to f directly
            // after it would need a split string.
            CurrentUi().Message(MsgKind::Error, "Larivo", "Ung\xFCltige Zeichen");
            return;
        }
    }
    accept();
}

// --- Tflist --------------------------------------------------------------

Tflist::Tflist(std::string entryFile, Tfpara& editor, QWidget* parent)
    : QDialog(parent), path_(std::move(entryFile)), editor_(editor)
{
    setObjectName(QStringLiteral("flist"));
    setWindowTitle(QStringLiteral("Larivor - Liste"));
    lbClients = new QListWidget(this);
    lbClients->setObjectName(QStringLiteral("lbClients"));
    // The rows are sorted by text while file_.entries keeps the file's order. A row number is
    // therefore no index into the entries; indexOfChosen makes the step between them.
    lbClients->setSortingEnabled(true);
    pbNeu = Button(this, "pbNeu", QStringLiteral("Neu"));
    pbChange = Button(this, "pbChange", QStringLiteral("Ändern"));
    pbDelete = Button(this, "pbDelete", QStringLiteral("Löschen"));
    pbBack = Button(this, "pbBack", QStringLiteral("Beenden"));
    pbBack->setDefault(true);
    auto* h = new QHBoxLayout(this);
    h->addWidget(lbClients, 1);
    auto* v = new QVBoxLayout;
    for (QPushButton* b : {pbNeu, pbChange, pbDelete})
        v->addWidget(b);
    v->addStretch();
    v->addWidget(pbBack);
    h->addLayout(v);
    connect(pbNeu, &QPushButton::clicked, this, &Tflist::pbNeuClick);
    connect(pbChange, &QPushButton::clicked, this, &Tflist::DoChange);
    connect(pbDelete, &QPushButton::clicked, this, &Tflist::pbDeleteClick);
    connect(pbBack, &QPushButton::clicked, this, &Tflist::pbBackClick);
    connect(lbClients, &QListWidget::itemDoubleClicked, this, [this] { DoChange(); });
}

// To be called before each showing, as pbServerClick does. It reads the file anew, which drops
// edits left from an earlier showing that were not saved.
void Tflist::FormShow()
{
    changed_ = false;
    LoadDat();
    if (lbClients->count() > 0)
        lbClients->setCurrentRow(0);
}

void Tflist::LoadDat()
{
    file_ = ReadEntryFile(path_, kMaxEntries);
    lbClients->clear();
    for (const TClientPara& e : file_.entries)
        lbClients->addItem(ToQ(EntryListText(e)));
}

bool Tflist::SaveDat()
{
    return WriteEntryFile(path_, file_);
}

// Index in file_.entries of the selected row, or -1 when nothing is selected or no entry has its
// ID. The ID is cut out of the shown text and compared exactly; with duplicate IDs the first entry
// is returned.
int Tflist::indexOfChosen() const
{
    QListWidgetItem* it = lbClients->currentItem();
    if (!it)
        return -1;
    const std::string id = IdOfListText(FromQ(it->text()));
    for (size_t i = 0; i < file_.entries.size(); ++i) {
        if (file_.entries[i].ID == id)
            return static_cast<int>(i);
    }
    return -1;
}

void Tflist::pbNeuClick()
{
    if (static_cast<int>(file_.entries.size()) >= kMaxEntries) {
        CurrentUi().Message(MsgKind::Error, "Larivo", "Es sind bereits 10 Eintr\xE4ge vorhanden.");
        return;
    }
    // Builds the list that pbOkClick searches: entries "home" and "Work" give "|HOME|WORK|", an
    // empty file gives just "|".
    editor_.TakenIds = "|";
    for (const TClientPara& e : file_.entries)
        editor_.TakenIds += UpperAscii(e.ID) + "|";
    editor_.clearFields();
    if (CurrentUi().ShowModal(editor_) != QDialog::Accepted)
        return;
    const TClientPara e = editor_.entry();
    file_.entries.push_back(e);
    auto* item = new QListWidgetItem(ToQ(EntryListText(e)));
    lbClients->addItem(item);
    // Selected by pointer, since sorting decides in which row the new item lands.
    lbClients->setCurrentItem(item);
    changed_ = true;
}

void Tflist::DoChange()
{
    const int i = indexOfChosen();
    if (i < 0)
        return;
    // The entry's own ID is left out; otherwise pbOkClick would refuse to keep it unchanged.
    editor_.TakenIds = "|";
    for (size_t k = 0; k < file_.entries.size(); ++k) {
        if (static_cast<int>(k) != i)
            editor_.TakenIds += UpperAscii(file_.entries[k].ID) + "|";
    }
    editor_.setEntry(file_.entries[static_cast<size_t>(i)]);
    if (CurrentUi().ShowModal(editor_) != QDialog::Accepted)
        return;
    TClientPara& e = file_.entries[static_cast<size_t>(i)];
    e = editor_.entry();
    changed_ = true;
    // takeItem hands the item over to the caller, so it must be deleted here. The changed text
    // goes in as a new item, which sorting puts in its place, while the entry keeps its position
    // in the file.
    delete lbClients->takeItem(lbClients->currentRow());
    auto* item = new QListWidgetItem(ToQ(EntryListText(e)));
    lbClients->addItem(item);
    lbClients->setCurrentItem(item);
}

void Tflist::pbDeleteClick()
{
    // The index must be found before the row is removed, because indexOfChosen reads the current
    // item and removal makes another one current.
    const int i = indexOfChosen();
    if (i < 0)
        return;
    if (CurrentUi().Message(MsgKind::Confirm, "Larivo l\xF6schen", "Wirklich L\xF6schen ?") != MsgResult::Yes)
        return;
    delete lbClients->takeItem(lbClients->currentRow());
    file_.entries.erase(file_.entries.begin() + i);
    changed_ = true;
}

void Tflist::pbBackClick()
{
    if (changed_)
        SaveDat();   // a write error is ignored: the list stays as it was
    accept();
}

// --- TfLogin -------------------------------------------------------------

TfLogin::TfLogin(std::string workFolder, Tflist& list, QWidget* parent)
    : QDialog(parent), work_(std::move(workFolder)), list_(list)
{
    setObjectName(QStringLiteral("fLogin"));
    setWindowTitle(QStringLiteral("Login"));
    lbLarivo = new QComboBox(this);
    lbLarivo->setObjectName(QStringLiteral("lbLarivo"));
    lbLarivo->setEditable(false);
    dfUser = Edit(this, "dfUser");
    RestrictQueryText(dfUser);
    dfPassword = Edit(this, "dfPassword");
    dfPassword->setEchoMode(QLineEdit::Password);
    cbRemanent = new QCheckBox(QStringLiteral("Angaben speichern"), this);
    cbRemanent->setObjectName(QStringLiteral("cbRemanent"));
    pbLogin = Button(this, "pbLogin", QStringLiteral("Login"));
    pbLogin->setDefault(true);
    pbAbbruch = Button(this, "pbAbbruch", QStringLiteral("Abbruch"));
    pbServer = Button(this, "pbServer", QStringLiteral("Server"));
    auto* g = new QGridLayout(this);
    g->addWidget(Label(this, QStringLiteral("Larivo")), 0, 0);
    g->addWidget(lbLarivo, 0, 1);
    g->addWidget(Label(this, QStringLiteral("User")), 1, 0);
    g->addWidget(dfUser, 1, 1);
    g->addWidget(Label(this, QStringLiteral("Password")), 2, 0);
    g->addWidget(dfPassword, 2, 1);
    g->addWidget(cbRemanent, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pbServer);
    buttons->addStretch();
    buttons->addWidget(pbLogin);
    buttons->addWidget(pbAbbruch);
    g->addLayout(buttons, 4, 0, 1, 2);
    connect(pbLogin, &QPushButton::clicked, this, &TfLogin::pbLoginClick);
    connect(pbAbbruch, &QPushButton::clicked, this, &TfLogin::pbAbbruchClick);
    connect(pbServer, &QPushButton::clicked, this, &TfLogin::pbServerClick);
}

void TfLogin::LoadDat()
{
    entries_ = ReadEntryFile(entryFile(), kMaxEntries).entries;
    lbLarivo->clear();
    QStringList texts;
    for (const TClientPara& e : entries_)
        texts << ToQ(EntryListText(e));
    // A combo box does not sort by itself. From here on its index counts sorted texts: for entries
    // "B", "A" index 0 shows "A", which is entries_[1].
    texts.sort();
    lbLarivo->addItems(texts);
}

void TfLogin::FormShow()
{
    LoadDat();
    const TLoginMemory m = ReadLoginMemory(memoryFile());
    dfUser->setText(ToQ(m.User));
    dfPassword->setText(ToQ(m.Password));
    if (m.PasswordUnreadable)
        CurrentUi().Message(MsgKind::Info, "Larivo", kUnreadablePasswordText);
    cbRemanent->setChecked(m.Remember == 1);
    // The position refers to the list as it was at the last stored login. If entries have gone
    // since, for example position 3 with 3 entries left, it is skipped and the box keeps the first
    // entry, which it selected when filled.
    if (m.Position >= 0 && m.Position < lbLarivo->count())
        lbLarivo->setCurrentIndex(m.Position);
}

// Login without the dialog, for an ID given by the caller. Upper and lower case of the ID do not
// matter here, unlike in pbLoginClick. On false, Choice and Found keep their former values.
bool TfLogin::LoginPassiv(const std::string& id, const std::string& user, const std::string& password)
{
    if (!IsSafeQueryText(user))
        return false;
    // Read without the limit of kMaxEntries, so entries that the dialogs do not list can be found
    // too.
    for (const TClientPara& e : ReadEntryFile(entryFile(), INT_MAX).entries) {
        if (UpperAscii(e.ID) == UpperAscii(id)) {
            Choice = TLoginChoice{e, user, password};
            Found = true;
            return true;
        }
    }
    return false;
}

// Closes the dialog with accept() whether or not an entry was found, so the caller must look at
// Found. It is reset first, so that an earlier choice cannot count as this one.
void TfLogin::pbLoginClick()
{
    const std::string user = FromQ(dfUser->text());
    const std::string password = FromQ(dfPassword->text());
    Remember = cbRemanent->isChecked() ? 1 : 0;
    const std::string id = IdOfListText(FromQ(lbLarivo->currentText()));
    Found = false;
    Choice = TLoginChoice{};
    if (IsSafeQueryText(user)) {
        for (const TClientPara& e : entries_) {
            // With no entries the box gives an empty text; the test for an empty ID keeps that
            // from matching an entry without an ID.
            if (!id.empty() && e.ID == id) {
                Choice = TLoginChoice{e, user, password};
                Found = true;
                break;
            }
        }
    }
    if (Found) {
        // Without the check mark a fresh TLoginMemory is written, which replaces the user and
        // password of an earlier login. When no entry was found, the stored data stay as they are.
        TLoginMemory m;
        if (Remember) {
            m = TLoginMemory{user, password, 1, lbLarivo->currentIndex()};
        }
        WriteLoginMemory(memoryFile(), m);   // errors are ignored
    }
    accept();
}

void TfLogin::pbServerClick()
{
    const int pos = lbLarivo->currentIndex();
    list_.FormShow();
    if (CurrentUi().ShowModal(list_) == QDialog::Accepted) {
        LoadDat();
        // LoadDat has refilled the box, so the old position is set again if it still exists.
        // Position 2 with only two entries left falls back to 0, and an empty box gets -1. The
        // same position can now show a different entry.
        lbLarivo->setCurrentIndex(pos >= 0 && pos < lbLarivo->count() ? pos : (lbLarivo->count() ? 0 : -1));
    }
}

// --- TfHello -------------------------------------------------------------

TfHello::TfHello(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Larivo"));
    auto* l = new QLabel(QStringLiteral("QZ-Client"), this);
    // font() gives read access only, so a copy is made bold and set back.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    auto* v = new QVBoxLayout(this);
    v->addWidget(l);
    resize(240, 80);
}

} // namespace qz::client
