// The output, camera output and item dialogs: inputs -> the first message
// key that OK shows ("" when it closes), and what they write back.
#include "archivestest.h"
#include "editors/messages/formarchiv.h"
#include "editors/messages/formkamera.h"
#include "editors/messages/formmeldungen.h"
#include "editors/messages/formsyslist.h"
#include "editors/messages/outputdialogs.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"

#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace qztest {
namespace {

// Drives the output, item and camera dialogs without a modal loop. A test puts raw "|" separated
// lines into the project, gives a fresh dialog the index of one of them, fills its widgets and
// presses OK through Ok(). What comes back is either the key of the refusing message or "", and
// after a "" BuildLine() gives the text the dialog would store. The tests store such a text
// themselves where they need it, so the rows of a table can all start from the same line.
class ArchiveDialogTest : public ArchivesTest {
protected:
    // OK on the dialog: "" when it closed, else the key of the message shown.
    std::string Ok(qz::TLineDialog& d, std::initializer_list<const char*> keys)
    {
        // Messages of an earlier click must not count: one dialog may go through Ok() several
        // times, as in DataItemTakesItsObjectOver.
        ui.calls.clear();
        d.btnOk->click();
        if (d.Confirmed())
            return {};
        // The keys are the candidates the last message is matched against, so a caller has to list
        // each key its cases can run into.
        return LastMessageIs(std::vector<std::string>(keys.begin(), keys.end()));
    }
};

// Shared by the mail and the HTTP tests, as both use TFArchivMFH. The array behind a
// namespace-scope initializer_list lives as long as the list itself, so it can be handed to Ok()
// again and again.
const std::initializer_list<const char*> kMfhKeys = {
    "archivemh.err_caption", "archivemh.err_time",   "archivemh.err_lines",    "archivemh.err_timeline",
    "archivemh.err_sep",     "archivemh.err_file",   "archivemh.err_to",       "archivemh.err_maxage",
    "archivemh.err_compress", "archivemh.err_key1",  "archivemh.err_key2",     "archivemh.err_ugrp"};

// Each output dialog opens centred on the screen in the size its mode
// leaves it, though loading hid the rows of the other mode.
TEST_F(ArchiveDialogTest, OutputDialogsOpenCentredInTheirShownSize)
{
    // The user groups are on so that the group list belongs to the HTTP dialogs whose size is
    // measured.
    p.EmailFlag = p.HttpFlag = p.UserGroupsFlag = true;
    const int data = p.NewID();
    // Single bytes above 0x7F stand in the name. The escape \xFC ends before the h only because h
    // is no hex digit; a letter from a to f there would be read as part of the number.
    AddLine(qz::NewDataArchiveLine(data, "K\xFChlraum \x80", 2));
    const int msg = p.NewID();
    AddLine(qz::NewMessageArchiveLine(msg, "Meldungen \xD6l", 4));
    const int item = AddLine(qz::ProvisionalDataItem(data, 3));
    const int msgItem = AddLine(qz::ProvisionalMessageItem(msg));
    const int mail = AddLine(qz::ProvisionalMailOutput(qz::DataArchiveOutputs(), data, 500));
    const int http = AddLine(qz::ProvisionalHttpOutput(qz::DataArchiveOutputs(), data, 500, 0));
    const int listHttp = AddLine(qz::ProvisionalSysListHttp(1, p.NewID(), 50, 10));
    // The dialog is built inside open, not when the table is filled, so only one of them exists at
    // a time and each is loaded just before it is shown.
    struct TCase {
        const char* what;
        std::function<std::unique_ptr<QDialog>()> open;
    };
    const TCase cases[] = {
        {"e-mail", [&] { auto d = std::make_unique<qz::TFArchivMFH>(nullptr); d->LoadMail(mail); return d; }},
        {"HTTP", [&] { auto d = std::make_unique<qz::TFArchivMFH>(nullptr); d->LoadHttp(http); return d; }},
        {"list HTTP", [&] { auto d = std::make_unique<qz::TFDebugHttp>(nullptr); d->LoadLine(listHttp); return d; }},
        {"data item", [&] { auto d = std::make_unique<qz::TFArchiveItem>(nullptr); d->LoadDataItem(item); return d; }},
        {"message item", [&] { auto d = std::make_unique<qz::TFArchiveItem>(nullptr); d->LoadMsgItem(msgItem); return d; }},
    };
    for (const TCase& c : cases) {
        std::unique_ptr<QDialog> d = c.open();
        d->show();
        // Showing only queues part of the layout and move work; geometry() is read after the
        // events have run.
        QApplication::processEvents();
        ASSERT_TRUE(d->isVisible()) << c.what;
        const QRect area = d->screen()->availableGeometry();
        const QRect frame = d->geometry();
        // sizeHint() is worked out from the rows that are visible now, so a dialog still as high
        // as with its hidden rows would differ here.
        EXPECT_EQ(frame.size(), d->sizeHint()) << c.what;
        // QRect::center() is a whole pixel, and odd and even widths round differently; three
        // pixels of slack absorb that.
        EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 3) << c.what;
        EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 3) << c.what;
    }
}

// Each row is valid up to the field under test, so the key also proves the order of the checks:
// caption, time, lines, time and lines both zero, separator, file name, compression.
TEST_F(ArchiveDialogTest, MailOutputRefusesInItsOrder)
{
    // Zero time with zero lines gives err_timeline, while one second with zero lines gets past
    // that and reaches the separator. The name "a%" is refused only when the mail is sent as a
    // file; with that box off the name is passed over and the ticked compression is refused
    // instead.
    struct Case {
        int type;
        const char *caption, *h, *m, *s, *lines, *sep;
        bool asFile;
        const char* file;
        bool compress;
        const char* key;
    } cases[] = {
        {16202, "", "0", "0", "0", "10", ",", false, "", false, "archivemh.err_caption"},
        {16202, "A", "1", "00", "0", "10", ",", false, "", false, "archivemh.err_time"},
        {16202, "A", "1", "60", "0", "10", ",", false, "", false, "archivemh.err_time"},
        {16202, "A", "", "0", "0", "10", ",", false, "", false, "archivemh.err_time"},
        {16202, "A", "0", "0", "0", "-1", ",", false, "", false, "archivemh.err_lines"},
        {16202, "A", "0", "0", "0", "0", ",", false, "", false, "archivemh.err_timeline"},
        {16202, "A", "0", "0", "1", "0", "", false, "", false, "archivemh.err_sep"},
        {16202, "A", "0", "0", "1", "0", ",,", false, "", false, "archivemh.err_sep"},
        // Hidden for message archives: an empty one stored there passes.
        {16302, "A", "0", "0", "1", "0", "", false, "", false, ""},
        {16202, "A", "1", "30", "0", "0", ",", true, "", false, "archivemh.err_file"},
        {16202, "A", "1", "30", "0", "0", ",", true, "a%x", false, "archivemh.err_file"},
        {16202, "A", "1", "30", "0", "0", ",", true, "a%", false, "archivemh.err_file"},
        {16202, "A", "1", "30", "0", "0", ",", false, "a%", true, "archivemh.err_compress"},
        {16202, "A", "1", "30", "0", "0", ",", true, "a%d.csv", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + "/" + c.h + ":" + c.m + ":" + c.s + "/" + c.lines + "/" + c.sep);
        // Field 1 takes the type from the row, since the same dialog serves data archives (16202)
        // and message archives (16302) and hides the separator for the latter. Field 4 is the
        // caption, 5 the time in seconds, 6 the lines and 9 the separator.
        const int i = AddLine(S(c.type) + "|9|5|x|0|10|0|0|,|0||0|120||0");
        qz::TFArchivMFH d(nullptr);
        d.LoadMail(i);
        d.editCaption->setText(c.caption);
        d.time.editHour->setText(c.h);
        d.time.editMin->setText(c.m);
        d.time.editSec->setText(c.s);
        d.editLines->setText(c.lines);
        // setEditText() puts free text into the combo box without choosing an entry, which is how
        // "" and ",," get in.
        d.cbSep->setEditText(c.sep);
        d.cbMailSendFile->setChecked(c.asFile);
        d.editMailFilename->setText(c.file);
        d.cbMailCompress->setChecked(c.compress);
        EXPECT_EQ(Ok(d, kMfhKeys), c.key);
    }
}

// The three time edits share one field in seconds: 1 h 30 min is 1 * 3600 + 30 * 60 = 5400 in
// field 5. Loading has to split 5400 into 1, 30 and 0 again, and all other fields must come back
// as they were.
TEST_F(ArchiveDialogTest, TimeWindowOfHoursAndMinutesRoundTrips)
{
    const int i = AddLine("16202|9|5|A|0|10|1|0|,|1|f.csv|3|60|Sub %d|1");
    qz::TFArchivMFH d(nullptr);
    d.LoadMail(i);
    d.time.editHour->setText("1");
    d.time.editMin->setText("30");
    d.time.editSec->setText("0");
    EXPECT_EQ(Ok(d, kMfhKeys), "");
    const std::string built = d.BuildLine();
    EXPECT_EQ(built, "16202|9|5|A|5400|10|1|0|,|1|f.csv|3|60|Sub %d|1");
    // The second dialog reads from the project, so the built text has to be stored before
    // LoadMail() is called again.
    p.SetLine(i, built);
    qz::TFArchivMFH again(nullptr);
    again.LoadMail(i);
    EXPECT_EQ(again.time.editHour->text(), "1");
    EXPECT_EQ(again.time.editMin->text(), "30");
    EXPECT_EQ(again.time.editSec->text(), "0");
}

TEST_F(ArchiveDialogTest, HttpKeysAreUniqueAcrossTheProjectWithoutCase)
{
    // The key sits in field 7 of a 16403 line but in field 10 of a 16204 line, so the search for
    // duplicates has to know the place for each type.
    AddLine("16403|70|71|Status|0|,|STATE|1");
    AddLine("16204|72|73|Other|0|10|0|0|,|Taken|1");
    // An underscore is refused and a hyphen accepted, as "a_b" and "new-1" show. The format is
    // checked before the duplicates, and both before the groups.
    struct Case {
        const char* key;
        bool groups;   // the project's user-group switch
        uint32_t mask;
        const char* refused;
    } cases[] = {
        {"", false, 1, "archivemh.err_key1"},
        {"a_b", false, 1, "archivemh.err_key1"},
        {"state", false, 1, "archivemh.err_key2"},
        {"TAKEN", false, 1, "archivemh.err_key2"},
        {"mine", false, 1, ""},   // its own key on re-edit
        {"new-1", false, 0, ""},  // the hidden list does not block OK
        {"new-1", true, 0, "archivemh.err_ugrp"},
        {"new-1", true, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The switch is set before the dialog exists, because it decides whether the group list is
        // shown and checked.
        p.UserGroupsFlag = c.groups;
        const int i = AddLine("16303|80|81|Web|0|10|0|0|,|mine|" + S(c.mask));
        qz::TFArchivMFH d(nullptr);
        d.LoadHttp(i);
        d.editHttpKey->setText(c.key);
        EXPECT_EQ(Ok(d, kMfhKeys), c.refused);
        if (d.Confirmed()) {
            // Mask 1 while the switch is off, the ticked groups while it is on.
            EXPECT_EQ(qz::TQz2Line(d.BuildLine()).GetInt(11), c.groups ? int(c.mask) : 1);
        }
        // Each row adds a line with the key "mine". If the earlier ones stayed, the row that keeps
        // its own key would meet a duplicate and be refused.
        p.DeleteLine(i, false);
    }
}

TEST_F(ArchiveDialogTest, FtpDialogsRefuseInTheirOrderAndFollowTheFormat)
{
    // One line serves all cases: the dialogs only read it, and nothing is written back.
    const int i = AddLine("16203|9|5|F|0|/arch.html|0|10|0|0|0|120|0|0||0||.html|,");
    struct Case {
        // With folders ticked the file name is not used, so an empty one passes; without folders
        // it is required. "%Y" is an accepted placeholder and "%x" is not.
        bool folders;
        const char *file, *h, *m, *s, *lines, *to;
        const char* key;
    } cases[] = {
        {false, "", "0", "0", "0", "10", "0", "ftpwin3.err_path"},
        {false, "a%x", "0", "0", "0", "10", "0", "ftpwin3.err_path"},
        {true, "", "0", "0", "0", "10", "0", ""},
        {false, "a", "0", "61", "0", "10", "0", "ftpwin3.err_time"},
        {false, "a", "0", "0", "0", "x", "0", "ftpwin3.err_lines"},
        {false, "a", "0", "0", "0", "0", "0", "ftpwin3.err_timeline"},
        {false, "a", "0", "0", "0", "10", "", "loginftp.err_to"},
        {false, "a%Y", "0", "0", "0", "10", "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.m + " " + c.lines);
        qz::TFFtpWin3 d(nullptr);
        d.LoadLine(i);
        (c.folders ? d.target->rbFtpPath1 : d.target->rbFtpPath2)->setChecked(true);
        d.target->editFtpFile->setText(c.file);
        d.time.editHour->setText(c.h);
        d.time.editMin->setText(c.m);
        d.time.editSec->setText(c.s);
        d.editLines->setText(c.lines);
        d.editTO->setText(c.to);
        EXPECT_EQ(Ok(d, {"ftpwin3.err_caption", "ftpwin3.err_path", "ftpwin3.err_time", "ftpwin3.err_lines",
                         "ftpwin3.err_timeline", "loginftp.err_to", "ftpwin3.err_maxage"}),
                  c.key);
    }
    // The data archive's formats; CSV renames file name and postfix, compress zips.
    qz::TFFtpWin3 d(nullptr);
    d.LoadLine(i);
    // Index 1 is chosen below; a shorter list would make the following checks meaningless, so the
    // test stops here.
    ASSERT_GE(d.cbFormat->count(), 3);
    d.target->editFtpPost->setText("end");
    // Changing the index sends the signal the dialog reacts to: "/arch.html" becomes "/arch.csv",
    // and "end", which has no extension, gets one added.
    d.cbFormat->setCurrentIndex(1);
    EXPECT_EQ(d.target->editFtpFile->text(), "/arch.csv");
    EXPECT_EQ(d.target->editFtpPost->text(), "end.csv");
    // click() is used rather than setChecked() because only a click emits clicked(), as a user's
    // would.
    d.cbCompress->click();
    EXPECT_EQ(d.target->editFtpFile->text(), "/arch.zip");
    // The line of a data archive has 19 fields, the separator being the last; that of a message
    // archive ends one field earlier.
    EXPECT_EQ(qz::TQz2Line(d.BuildLine()).Count(), 19);
    // Without a separator, on the message archive's line.
    const int m = AddLine("16304|9|5|F|0|/msg.html|0|10|0|0|0|120|0|1|/base|2|pre|.html");
    qz::TFFtpWin2 w(nullptr);
    w.LoadLine(m);
    // Field 14 is 1 in this line, which selects the folder mode: base path, prefix and postfix are
    // in use and the single file name is locked.
    EXPECT_TRUE(w.target->editPath->isEnabled());
    EXPECT_FALSE(w.target->editFtpFile->isEnabled());
    // The expected text is constant, so the date and time in the preview must not follow the
    // clock. The folder 0301 repeats the first four digits of 030125.
    EXPECT_EQ(w.target->editPreview->text(), "/base/0301/pre_030125-093427.html");
    // Loading and building without an edit must give back the very same text.
    EXPECT_EQ(w.BuildLine(), p.GetLine(m));
}

TEST_F(ArchiveDialogTest, CameraOutputDialogsRefuseInTheirOrder)
{
    // The line stays as created; each row loads it into a new dialog, so no text of an earlier row
    // is left over.
    const int mail = AddLine(qz::ProvisionalCameraMail(5));
    // A lone % at the end is refused like an unknown placeholder, while "%d.%m." passes. An empty
    // timeout is refused, too.
    struct MailCase {
        const char *caption, *subject, *file, *to;
        const char* key;
    } mails[] = {
        {"", "s", "f", "0", "cammail.err_caption"},
        {"A", "Bild %x", "f", "0", "cammail.err_subject"},
        {"A", "Bild 100%", "f", "0", "cammail.err_subject"},
        {"A", "Bild %d.%m.", "", "0", "cammail.err_filename"},
        {"A", "Bild %d.%m.", "f.jpg", "", "cammail.err_to"},
        {"A", "Bild %d.%m.", "f.jpg", "5", ""},
    };
    for (const MailCase& c : mails) {
        SCOPED_TRACE(c.subject);
        qz::TFKameraMail d(nullptr);
        d.LoadLine(mail);
        d.editCaption->setText(c.caption);
        d.editHeader->setText(c.subject);
        d.editAnhang->setText(c.file);
        d.editTimeout->setText(c.to);
        EXPECT_EQ(Ok(d, {"cammail.err_caption", "cammail.err_subject", "cammail.err_filename", "cammail.err_to",
                         "cammail.err_maxage"}),
                  c.key);
    }
    const int ftp = AddLine(qz::ProvisionalCameraFtp(5));
    // The folder mode needs both prefix and postfix, the other mode only the file name. Each
    // missing part gives the same key.
    struct FtpCase {
        bool folders;
        const char *pre, *post, *file;
        const char* key;
    } ftps[] = {
        {true, "", ".jpeg", "", "camftp.err_filename"},
        {true, "p", "", "", "camftp.err_filename"},
        {true, "p", ".jpeg", "", ""},
        {false, "", "", "", "camftp.err_filename"},
        {false, "", "", "c%H.jpg", ""},
    };
    for (const FtpCase& c : ftps) {
        qz::TFKameraFTP d(nullptr);
        d.LoadLine(ftp);
        // A new FTP line has an empty caption, which would be refused before the file name is
        // looked at.
        d.editCaption->setText("C");
        (c.folders ? d.target->rbFtpPath1 : d.target->rbFtpPath2)->setChecked(true);
        d.target->editFtpPre->setText(c.pre);
        d.target->editFtpPost->setText(c.post);
        d.target->editFtpFile->setText(c.file);
        EXPECT_EQ(Ok(d, {"camftp.err_caption", "camftp.err_filename", "camftp.err_to", "camftp.err_maxage"}), c.key);
    }
}

TEST_F(ArchiveDialogTest, MessageItemKeysAreUniqueWithoutCase)
{
    // This key belongs to archive 41, the same one the edited item is created for.
    AddLine("16301|40|41|Heizung|T|K|0|1");
    struct Case {
        const char *key, *text, *shortText, *to;
        const char* refused;
    } cases[] = {
        {"", "t", "k", "0", "archiveitem.err_msgkey1"},
        {"a b", "t", "k", "0", "archiveitem.err_msgkey1"},
        {"HEIZUNG", "t", "k", "0", "archiveitem.err_msgkey2"},
        {"own", "", "k", "0", "archiveitem.err_msgtext"},
        {"own", "t", "", "0", "archiveitem.err_msgshort"},
        {"own", "t", "k", "-1", "archiveitem.err_msgto"},
        {"own", "t", "k", "0", ""},
    };
    // No row stores its result, so "own" stays free however often it is used.
    const int i = AddLine(qz::ProvisionalMessageItem(41));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        qz::TFArchiveItem d(nullptr);
        d.LoadMsgItem(i);
        d.editMsgKey->setText(c.key);
        d.editMsgText->setText(c.text);
        d.editMsgShort->setText(c.shortText);
        d.editMsgTO->setText(c.to);
        EXPECT_EQ(Ok(d, {"archiveitem.err_msgkey1", "archiveitem.err_msgkey2", "archiveitem.err_msgtext",
                         "archiveitem.err_msgshort", "archiveitem.err_msgto"}),
                  c.refused);
    }
}

// One dialog is kept through several refused OKs, which also shows that a refusal leaves it open
// and usable.
TEST_F(ArchiveDialogTest, DataItemTakesItsObjectOver)
{
    AddLine("11002|120|Licht\\Flur Decke|1|0|0|1|1||0|0|0|0|0|1/2/3|0|1|0|1|0|0");
    const int i = AddLine(qz::ProvisionalDataItem(7, 99));
    qz::TFArchiveItem d(nullptr);
    d.LoadDataItem(i);
    EXPECT_EQ(Ok(d, {"archiveitem.err_caption", "archiveitem.err_cobj"}), "archiveitem.err_caption");
    d.editCaption->setText("typed");
    EXPECT_EQ(Ok(d, {"archiveitem.err_caption", "archiveitem.err_cobj"}), "archiveitem.err_cobj");
    // Taking the object replaces the typed caption by the part of its name behind the backslash,
    // and makes the XML name from the group address: 1/2/3 becomes 1_2_3.
    d.TakeObject(120);
    EXPECT_EQ(d.editCaption->text(), "Flur Decke");
    EXPECT_EQ(d.editXml->text(), "1_2_3");
    // The number of the chosen object is kept in the tag of the button; BuildLine() writes it to
    // field 5.
    qz::SetWidgetTag(d.btnCObj, 120);
    d.editComma->setText("x");
    EXPECT_EQ(Ok(d, {"archiveitem.err_comma"}), "archiveitem.err_comma");
    d.editComma->setText("2");
    // No candidates are needed, since Ok() returns before it uses them when the dialog closes.
    EXPECT_EQ(Ok(d, {}), "");
    // The archive 7 and the serial number 99 come from the loaded line and have no part in the
    // edits above.
    EXPECT_EQ(d.BuildLine(), "16201|0|7|Flur Decke|120|2|1_2_3|99");
}

} // namespace
} // namespace qztest
