/*
 * Drives the client's server list, entry editor and login dialog by calling their handlers
 * directly, then tests the parts behind them: password protection, entity decoding, history,
 * picture cache and session. In the dialog tests the fixture takes the user's place: message boxes
 * get queued answers, modal dialogs run onModal, and the calls are recorded for counting. The
 * dialogs share the fixture's work folder, where qzcl1.ini holds the server entries and qzcl2.ini
 * the remembered login, so a file has to be written before the FormShow that reads it.
 */
#include "client/entities.h"
#include "client/history.h"
#include "client/piccache.h"
#include "fixture.h"
#include "common/uicalls.h"
#include "platform/protect.h"

#include <QListWidget>
#include <filesystem>
#include <QValidator>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qz::client;
using qztest::ClientFixture;
using qztest::Entry;

// The list shows ten entries at most, while the file may hold more: E0 to E10 are written here,
// with ports 80 to 90.
TEST(ServerList, TenEntriesNewRefusedAndExtraEntriesKept)
{
    ClientFixture fx;
    std::vector<TClientPara> es;
    for (int i = 0; i < 11; ++i)
        es.push_back(Entry("E" + std::to_string(i), 80 + i));
    fx.writeEntries(es);
    Tfpara para;
    Tflist list(fx.work + "qzcl1.ini", para);
    list.FormShow();
    EXPECT_EQ(list.lbClients->count(), 10);
    int editorShown = 0;
    // Would report an accepted editor if it were opened; the count staying 0 proves that a full
    // list refuses before that point, with a message instead.
    fx.ui.onModal = [&](QDialog&) { ++editorShown; return 1; };
    list.pbNeuClick();
    EXPECT_EQ(editorShown, 0);
    EXPECT_EQ(fx.ui.CountCalls("message"), 1);
    // Delete one (confirmed), then save: the eleventh entry survives.
    list.lbClients->setCurrentRow(0);
    // The answer is queued before the click, because the question is asked and answered inside
    // pbDeleteClick.
    fx.ui.messageAnswers.push_back(qz::MsgResult::Yes);
    list.pbDeleteClick();
    EXPECT_EQ(list.lbClients->count(), 9);
    list.pbBackClick();
    // The file is read directly, since the list itself shows nine entries now: eleven less the
    // deleted one make 10.
    TEntryFile all = ReadEntryFile(fx.work + "qzcl1.ini", 100);
    ASSERT_EQ(all.entries.size(), 10u);
    EXPECT_EQ(all.entries.back().ID, "E10");
}

TEST(ServerList, EntryEditorChecksIds)
{
    ClientFixture fx;
    Tfpara para;
    // Taken IDs stand between bars and are compared without regard to case, so "haus" below
    // collides with HAUS.
    para.TakenIds = "|HAUS|";
    struct Case {
        const char* id;
        bool ok;
    } cases[] = {{"Neu_1-a", true}, {"", false}, {"mit blank", false}, {"H\xC3\xA4us", false}, {"haus", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fx.ui.calls.clear();
        para.clearFields();
        // One editor serves all cases, so the result is reset; otherwise the Accepted of "Neu_1-a"
        // would still stand when the empty ID is refused.
        para.setResult(0);
        para.dfID->setText(QString::fromUtf8(c.id));
        para.pbOkClick();
        EXPECT_EQ(para.result() == QDialog::Accepted, c.ok);
        EXPECT_EQ(fx.ui.CountCalls("message"), c.ok ? 0 : 1);
        if (!c.ok) {
            EXPECT_EQ(fx.ui.calls.back().text, "ID-Error");
        }
    }
    // The portal flag switches the address fields.
    para.cbPortal->setChecked(true);
    para.setOptik();
    EXPECT_FALSE(para.dfIP->isEnabled());
    EXPECT_TRUE(para.dfPortal->isEnabled());
    // Query texts refuse blanks, '&' and '#' at input.
    for (const char* bad : {"a&b", "a b", "a#b"}) {
        // The validator takes text and position by reference, hence the local variables.
        QString t = QString::fromLatin1(bad);
        int pos = 0;
        EXPECT_EQ(para.dfClient->validator()->validate(t, pos), QValidator::Invalid) << bad;
    }
    QString good = QStringLiteral("design1");
    int pos = 0;
    EXPECT_EQ(para.dfClient->validator()->validate(good, pos), QValidator::Acceptable);
}

TEST(ServerList, NewAndChangedEntries)
{
    ClientFixture fx;
    fx.writeEntries({Entry("A", 80)});
    Tfpara para;
    Tflist list(fx.work + "qzcl1.ini", para);
    list.FormShow();
    // Plays the user while pbNeuClick waits for the editor: fills the fields, presses OK and hands
    // back the result that the list acts on.
    fx.ui.onModal = [&](QDialog&) {
        para.dfID->setText("B");
        para.dfBez->setText("Haus A");   // same name, told apart by the ID
        para.dfPort->setText("keine");
        para.pbOkClick();
        return para.result();
    };
    list.pbNeuClick();
    ASSERT_EQ(list.file().entries.size(), 2u);
    // The port text "keine" is no number, and the entry ends up with 80.
    EXPECT_EQ(list.file().entries[1].Port, 80);
    EXPECT_EQ(list.lbClients->currentItem()->text().toStdString(), "Haus A [B]");
    // Replaces the first handler. The ID field is left alone, and B must not be refused as taken
    // by the very entry being changed.
    fx.ui.onModal = [&](QDialog&) {
        para.dfBez->setText("Neu");
        para.pbOkClick();   // keeps its own ID
        return para.result();
    };
    // Works on the current row, which is the entry just added, so entries[1] gets the new name.
    list.DoChange();
    EXPECT_EQ(list.file().entries[1].Name, "Neu");
    EXPECT_TRUE(list.changed());
}

TEST(LoginDialog, RememberedLoginIsProtectedAndOlderClearTextIsRead)
{
    qztest::Peer peer;
    ClientFixture fx;
    fx.writeEntries({Entry("H1", peer.port, 0)});
    fx.remember = true;
    // Logging in with remember set writes qzcl2.ini: user, protected password and flag are its
    // first three lines.
    fx.start();
    auto text = qz::ReadFile(fx.work + "qzcl2.ini");
    ASSERT_TRUE(text);
    auto lines = qz::SplitLines(*text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "anna");
    EXPECT_NE(lines[1].find("QZP1:"), std::string::npos);
    EXPECT_EQ(text->find("geheim"), std::string::npos);
    EXPECT_EQ(lines[2], "1");
    // Both the login file and the key must be readable and writable by their owner alone; the mask
    // strips the file type bits from the mode.
    struct stat st {};
    ::stat((fx.work + "qzcl2.ini").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::stat((fx.work + "key/protect.key").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Tfpara para;
    Tflist list(fx.work + "qzcl1.ini", para);
    TfLogin dlg(fx.work, list);
    dlg.FormShow();
    EXPECT_EQ(dlg.dfPassword->text().toStdString(), "geheim");
    EXPECT_TRUE(dlg.cbRemanent->isChecked());

    // An older file with the password in clear is read and rewritten protected.
    qz::WriteFileAtomic(fx.work + "qzcl2.ini", "anna\r\ngeheim\r\n1\r\n0\r\n");
    // FormShow reads the file again, so the same dialog can be used; the login that follows is
    // what rewrites the password in protected form.
    dlg.FormShow();
    EXPECT_EQ(dlg.dfPassword->text().toStdString(), "geheim");
    dlg.pbLoginClick();
    EXPECT_EQ(qz::ReadFile(fx.work + "qzcl2.ini")->find("geheim"), std::string::npos);

    // Without the flag: two empty lines, 0 and 0.
    dlg.cbRemanent->setChecked(false);
    dlg.pbLoginClick();
    EXPECT_EQ(*qz::ReadFile(fx.work + "qzcl2.ini"), "\r\n\r\n0\r\n0\r\n");
    // An entry that is not found clears the chosen fields.
    dlg.lbLarivo->clear();
    // With no entry left to choose, the login must also drop the choice made by the earlier click,
    // so that no old address remains in it.
    dlg.pbLoginClick();
    EXPECT_FALSE(dlg.Found);
    EXPECT_TRUE(dlg.Choice.Entry.Addr.empty());
}

TEST(Protect, RoundTripAndForeignText)
{
    QTemporaryDir d;
    // Puts the key into the temporary folder; this has to come before the first ProtectText.
    setenv("QZ_PROTECT_FOLDER", (d.path().toStdString() + "/k").c_str(), 1);
    auto p = qz::ProtectText("P\xE4sswort");
    ASSERT_TRUE(p);
    EXPECT_TRUE(qz::IsProtectedText(*p));
    EXPECT_EQ(qz::UnprotectText(*p), "P\xE4sswort");
    EXPECT_NE(*qz::ProtectText("x"), *qz::ProtectText("x"));   // fresh nonce
    EXPECT_EQ(qz::UnprotectText("klartext"), "klartext");
    std::string broken = *p;
    // Flips one bit near the end. Damaged text must come back empty and flagged, not as a wrong
    // password.
    broken[broken.size() - 3] ^= 1;
    bool unreadable = false;
    EXPECT_EQ(qz::UnprotectText(broken, &unreadable), "");
    EXPECT_TRUE(unreadable);
    // The flag is still true from the damaged text, so this also shows that a readable text sets
    // it back to false.
    EXPECT_EQ(qz::UnprotectText("klartext", &unreadable), "klartext");
    EXPECT_FALSE(unreadable);
}

// A remembered password whose key is gone (the configuration folder lost,
// the program folder copied to another user) is no password: the field stays
// empty and one message says why; a clear line of an older file still reads.
TEST(LoginDialog, ARememberedPasswordThatCannotBeReadHereIsAskedForAgain)
{
    ClientFixture fx;
    fx.writeEntries({Entry("H1", 1, 0)});
    // Needs the fixture first, as the key lies in its work folder. The bytes are Windows-1252,
    // where 0x80 is the euro sign, while the field is compared as Unicode.
    const std::string protectedLine = *qz::ProtectText("P\xE4ss \x80");
    std::string tampered = protectedLine;
    tampered[tampered.size() - 4] ^= 2;
    struct Case {
        const char* name;
        std::string line;
        bool dropKey;
        std::string shown; // the password field, UTF-8
        bool unreadable; // one message, no password
    } cases[] = {
        {"clear, older file", "G\xFCnther\x80", false, "G\u00fcnther\u20ac", false},
        {"protected", protectedLine, false, "P\u00e4ss \u20ac", false},
        {"protected, damaged", tampered, false, "", true},
        {"protected, key gone", protectedLine, true, "", true},
    };
    for (const Case& c : cases) {
        // Without the key no protected line can be read any more, so the case that drops it has to
        // stay last.
        if (c.dropKey)
            std::filesystem::remove_all(fx.work + "key");
        qz::WriteFileAtomic(fx.work + "qzcl2.ini", "anna\r\n" + c.line + "\r\n1\r\n0\r\n");
        fx.ui.calls.clear();
        Tfpara para;
        Tflist list(fx.work + "qzcl1.ini", para);
        TfLogin dlg(fx.work, list);
        dlg.FormShow();
        EXPECT_EQ(dlg.dfPassword->text(), QString::fromUtf8(c.shown.c_str())) << c.name;
        EXPECT_EQ(dlg.dfUser->text(), "anna") << c.name;
        const std::vector<std::string> none;
        EXPECT_EQ(qztest::MessagesShown(fx.ui), c.unreadable ? qztest::kUnreadablePasswordMessage : none) << c.name;
    }
}

TEST(Entities, Decoding)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"&amp;lt;", "&lt;"}, {"&#65;", "A"}, {"&#300;", " "}, {"&#;", " "}, {"&euro;", "&euro;"},
        {"&AMP;", "&AMP;"}, {"a\tb", "a b"}, {"&am\np", "&am p"}, {"x;y", "x;y"}, {"&auml;", "\xE4"},
        {"&quot;&gt;", "\">"}, {"&yuml;", "\xFF"},
    };
    // Decoding goes over the text once, so "&amp;lt;" gives "&lt;" and not "<". Names are
    // case-sensitive, and unknown ones stay as written. A numeric entity without digits or beyond
    // one byte, such as 300, becomes a blank, as do tabs and line feeds.
    for (const Case& c : cases)
        EXPECT_EQ(DecodeEntities(c.in), c.out) << c.in;
}

TEST(History, Rules)
{
    THistory h;
    // An empty history answers with a pair of zeros; a single entry is returned and kept.
    EXPECT_EQ(h.back(), std::make_pair(0, 0));
    h.add(1, 1);
    EXPECT_EQ(h.back(), std::make_pair(1, 1));
    EXPECT_EQ(h.count(), 1);
    h.add(2, 1);
    h.add(3, 5);
    // 2 is already in the list, so the history is cut back to it and its second value replaced:
    // (1,1), (2,1), (3,5) becomes (1,1), (2,9).
    h.add(2, 9);
    EXPECT_EQ(h.count(), 2);
    EXPECT_EQ(h.at(1), std::make_pair(2, 9));
    // Going back drops the current entry and also takes out the one it returns, so two entries
    // leave none.
    EXPECT_EQ(h.back(), std::make_pair(1, 1));
    EXPECT_EQ(h.count(), 0);
    // The history is capped: 105 additions leave 100 entries.
    for (int i = 1; i <= 105; ++i)
        h.add(i, 1);
    EXPECT_EQ(h.count(), 100);
}

TEST(PicCache, ReplacementDiskAndVersion)
{
    QTemporaryDir d;
    const std::string folder = d.path().toStdString() + "/cache/H1/";
    TServerLink link;
    link.CacheOn = true;
    link.CacheFolder = folder;
    uint64_t stamp = 0;
    TPicCache c(200, "ico", stamp);
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    // One picture more than the 200 slots: p200 takes slot 0, and p0, which was there, is
    // forgotten.
    for (int i = 0; i < 201; ++i)
        c.add("p" + std::to_string(i), red);
    EXPECT_EQ(c.slotOf("p0"), -1);
    EXPECT_EQ(c.slotOf("p200"), 0);
    // An empty picture added under a name already held hides the red one.
    c.add("p5", QImage());
    EXPECT_TRUE(c.get("p5", link).isNull());
    // A miss in memory is found on disk (GIF, PNG, JPEG).
    qz::MakeFolders(folder + "ico");
    // The file name has no extension, so the format must be named when saving. Once read, the
    // picture is back in memory and has a slot again.
    red.save(QString::fromStdString(folder + "ico/p0"), "PNG");
    EXPECT_FALSE(c.get("p0", link).isNull());
    EXPECT_GE(c.slotOf("p0"), 0);
    EXPECT_TRUE(c.get("../x", link).isNull());
    // With this fail count even p0, which was just loaded into memory, is not handed out.
    link.FailCount = 4;
    EXPECT_TRUE(c.get("p0", link).isNull());

    // No version is stored yet, so the folder is emptied and v1 noted in hash.dat. The same
    // version then leaves "keep" alone, and v2 empties the folder again.
    checkCache(folder + "ico", "v1");
    EXPECT_FALSE(qz::FileExists(folder + "ico/p0"));
    qz::WriteFileAtomic(folder + "ico/keep", "x");
    checkCache(folder + "ico", "v1");
    EXPECT_TRUE(qz::FileExists(folder + "ico/keep"));
    checkCache(folder + "ico", "v2");
    EXPECT_FALSE(qz::FileExists(folder + "ico/keep"));
    EXPECT_EQ(*qz::ReadFile(folder + "ico/hash.dat"), "v2\r\n");
}

TEST(Session, InvalidEntryIdNamesNoCacheFolder)
{
    TClientSession s("/tmp/x");
    TLoginChoice c;
    // As a folder name this ID would lead out of the cache folder, so the session switches caching
    // off and names no folder.
    c.Entry = Entry("../etc", 80);
    s.takeChoice(c);
    EXPECT_EQ(s.CacheOn, 0);
    EXPECT_TRUE(s.CacheFolder.empty());
    // A valid ID taken afterwards by the same session gets its own folder below cache.
    c.Entry = Entry("ok", 80);
    s.takeChoice(c);
    EXPECT_EQ(s.CacheFolder, "/tmp/x/cache/ok/");
}
