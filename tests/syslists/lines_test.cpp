// The lines the three editors write for new outputs and report lines, and
// what each output dialog refuses first.
#include "syslisttest.h"
#include "forms/validators.h"
#include "editors/messages/formeibprot.h"
#include "editors/messages/formstatus.h"
#include "editors/messages/formsyslist.h"
#include "forms/treehelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace qztest {
namespace {

// Checks the text that a new output or report line starts with, and the first complaint an edit
// dialog raises about its fields. The line tests compare built strings and their field counts with
// literals. The dialog tests store a line in the project, load it by index into a dialog that is
// not shown, change some widgets and compare the key from CheckInput, where an empty key means the
// input passes. Some also read the line back through BuildLine. Lines added during a test stay in
// the project, so HTTP keys of later dialogs are checked against them.
class SysListLinesTest : public SysListsTest {};

TEST_F(SysListLinesTest, NewLinesOfEveryKind)
{
    struct Case {
        std::string built, expected;
        int fields;
    };
    // ProvisionalStatusHttp reads UserGroupsFlag when it is called, so both strings are built
    // before the table, one under each setting. The last field is 1 with the flag off and 0 with
    // it on. The third argument numbers the key: 0 gives state, 1 gives state2.
    p.UserGroupsFlag = false;
    const std::string httpOff = qz::ProvisionalStatusHttp(6, 5, 0);
    p.UserGroupsFlag = true;
    const std::string httpOn = qz::ProvisionalStatusHttp(6, 5, 1);
    const Case cases[] = {
        {qz::ProvisionalSysListMail(2, 7, 100), "16511|7|0||debug|0|debug.html|0|120|0", 10},
        {qz::ProvisionalSysListMail(1, 7, 100), "16521|7|0||buddy|0|buddy.html|0|120|0", 10},
        {qz::ProvisionalSysListMail(0, 7, 100), "16531|7|0||login|0|login.html|0|120|0|0|100|0|0", 14},
        {qz::ProvisionalSysListMail(0, 7, 250), "16531|7|0||login|0|login.html|0|120|0|0|250|0|0", 14},
        {qz::ProvisionalSysListHttp(2, 7, 100, 0), "16512|7|0||debug|0", 6},
        {qz::ProvisionalSysListHttp(2, 7, 100, 2), "16512|7|0||debug3|0", 6},
        {qz::ProvisionalSysListHttp(1, 7, 100, 1), "16522|7|0||buddy2|0", 6},
        {qz::ProvisionalSysListHttp(0, 7, 250, 0), "16532|7|0||login|0|0|250|0|0", 10},
        {qz::ProvisionalSysListFtp(2, 7, 100), "16513|7|0||0|/debug.html|0|120|0", 9},
        {qz::ProvisionalSysListFtp(1, 7, 100), "16523|7|0||0|/buddy.html|0|120|0", 9},
        {qz::ProvisionalSysListFtp(0, 7, 100), "16533|7|0||0|/login.html|0|100|0|0|0|120", 12},
        {qz::NewStatusReportLine(5, "Haus\\?"), "16400|5|Haus\\?", 3},
        {qz::ProvisionalStatusItem(5), "16401|0|5||0|0|", 7},
        {qz::ProvisionalStatusMail(6, 5), "16402|6|5||0|,|0||0|120||0", 12},
        {httpOff, "16403|6|5||0|,|state|1", 8},
        {httpOn, "16403|6|5||0|,|state2|0", 8},
        {qz::ProvisionalStatusFtp(6, 5), "16404|6|5||0|state.html|0||0||.html|0|120|0|,|0", 16},
        {qz::ProvisionalBusLogMail(8, 100), "16601|8|0||0|.|0|eibmon.html|0|120|EIB-Monitor|0|0|100|0", 15},
        {qz::ProvisionalBusLogHttp(8, 500), "16602|8|0||eibmon|0|0|500|0|0|,", 11},
        {qz::ProvisionalBusLogFtp(8, 100), "16603|8|0||0|/eibmon.html|0|100|0|0|0|120|0|0||0||.html|,", 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.built, c.expected);
        // Empty fields count too: 16401|0|5||0|0| has 7, because the empty text after the last bar
        // is one.
        EXPECT_EQ(qz::TQz2Line(c.built).Count(), c.fields);
    }
}

TEST_F(SysListLinesTest, ListOfALineType)
{
    // The tens digit gives the list in reverse: 1 is list 2, 2 is list 1, 3 is list 0. 16510 and
    // 16514 fail on the last digit and 16541 on the tens, so they give -1, as does 10014 from
    // another range.
    const std::pair<int, int> cases[] = {{16511, 2}, {16512, 2}, {16513, 2}, {16521, 1}, {16523, 1}, {16531, 0},
                                         {16533, 0}, {16514, -1}, {16510, -1}, {16541, -1}, {10014, -1}};
    for (auto [type, list] : cases)
        EXPECT_EQ(qz::SysListOfType(type), list) << type;
    // The way back: list 1 and kind 3 give 16500 + (3 - 1) * 10 + 3 = 16523. For list -1 the same
    // sum would be 16541, but the result is 0.
    EXPECT_EQ(qz::SysListOutputType(1, 3), 16523);
    EXPECT_EQ(qz::SysListOutputType(-1, 1), 0);
}

// --- First failure of each dialog -------------------------------------------------------------

class DialogChecksTest : public SysListsTest {
protected:
    // One edit to a freshly loaded dialog and the key it must lead to. Since set takes a D&, the
    // generic lambdas in the tests are compiled against D and can use only the members D has.
    template <class D>
    struct Case {
        const char* what;
        std::function<void(D&)> set;
        std::string key;
    };
    // Adds the line once, then gives every case its own new dialog, so an edit cannot leak into
    // the next case. Loading comes before set, or it would overwrite the edit. D must be named at
    // the call, because a braced case list gives the compiler nothing to deduce it from. The
    // default load is instantiated only when it is used, so a dialog with a differently named
    // loader can pass its own.
    template <class D>
    void Run(const std::string& line, const std::vector<Case<D>>& cases,
             std::function<void(D&, int)> load = [](D& d, int i) { d.LoadLine(i); })
    {
        const int index = AddLine(line);
        for (const Case<D>& c : cases) {
            SCOPED_TRACE(c.what);
            D d(nullptr);
            load(d, index);
            c.set(d);
            EXPECT_EQ(d.CheckInput(), c.key);
        }
    }
};

TEST_F(DialogChecksTest, DebugAndLoginEMail)
{
    using C = Case<qz::TFDebugEMail>;
    // With cbAsFile off the name x%q passes; with it on an empty name is refused. Compressing
    // needs a file, so cbCompress alone is refused as well. An empty subject passes, one with %q
    // does not.
    Run<qz::TFDebugEMail>("16511|50|0|Mail|debug|0|debug.html|0|120|0", {
        C{"valid", [](auto&) {}, ""},
        C{"caption", [](auto& d) { d.editCaption->clear(); }, "debugmail.err_caption"},
        C{"subject", [](auto& d) { Set(d.editSubject, "Liste %q"); }, "debugmail.err_subject"},
        C{"empty subject", [](auto& d) { d.editSubject->clear(); }, ""},
        C{"file", [](auto& d) { d.cbAsFile->setChecked(true); d.editFilename->clear(); }, "debugmail.err_filename"},
        C{"bad file unsent", [](auto& d) { Set(d.editFilename, "x%q"); }, ""},
        C{"timeout", [](auto& d) { Set(d.editTO, "-1"); }, "debugmail.err_to"},
        C{"age", [](auto& d) { Set(d.editMaxAge, "x"); }, "debugmail.err_maxage"},
        C{"compress without file", [](auto& d) { d.cbCompress->setChecked(true); }, "debugmail.err_nofile"},
    });
    using L = Case<qz::TFDebugEMail>;
    // A new login line has an empty caption, so Run would get err_caption even for the valid case.
    // That is why these cases have their own loop.
    const int index = AddLine(qz::ProvisionalSysListMail(0, 60, 100));
    // The cases are typed for TFDebugEMail and TFLoginEMail is passed to them as its base, so they
    // may use only what the base declares. Cases with two faults pin the order of the checks: hour
    // 05 with 0 lines reports the time, a missing caption with 0 lines reports the caption.
    const std::vector<L> login = {
        L{"valid", [](auto&) {}, ""},
        L{"05 before the time-line check", [](auto& d) { Set(d.time.editHour, "05"); Set(d.editLines, "0"); },
          "loginmail.err_time"},
        L{"all four 0", [](auto& d) { Set(d.editLines, "0"); }, "loginmail.err_timeline"},
        L{"lines", [](auto& d) { Set(d.editLines, "x"); }, "loginmail.err_lines"},
        L{"caption first", [](auto& d) { d.editCaption->clear(); Set(d.editLines, "0"); }, "loginmail.err_caption"},
        L{"compress", [](auto& d) { d.cbCompress->setChecked(true); }, "loginmail.err_nofile"},
    };
    for (const L& c : login) {
        SCOPED_TRACE(c.what);
        qz::TFLoginEMail d(nullptr);
        d.LoadLine(index);
        // Must run before set: filling the caption afterwards would undo the case that clears it.
        d.editCaption->setText(d.editCaption->text().isEmpty() ? "Login" : d.editCaption->text());
        c.set(d);
        EXPECT_EQ(d.CheckInput(), c.key);
    }
}

TEST_F(DialogChecksTest, ListHttpKeysGroupsAndTime)
{
    // A key held by another type of line, in capitals. Keys are compared without regard to case,
    // so debug clashes with DEBUG while debug2 passes.
    AddLine("16303|80|79|Meldungen|0|0|0|0|,|DEBUG|1");
    p.UserGroupsFlag = true;
    using C = Case<qz::TFDebugHttp>;
    Run<qz::TFDebugHttp>("16512|50|0||debug2|1", {
        C{"valid", [](auto&) {}, ""},
        C{"empty key", [](auto& d) { d.editHttpKey->clear(); }, "debughttp.err_key1"},
        C{"bad key", [](auto& d) { Set(d.editHttpKey, "de bug"); }, "debughttp.err_key1"},
        C{"case of another source", [](auto& d) { Set(d.editHttpKey, "debug"); }, "debughttp.err_key2"},
        C{"no group", [](auto& d) { qz::SetCheckListMask(d.clbHttpUGrp, 0); }, "debughttp.err_ugrp"},
    });
    using L = Case<qz::TFLoginHttp>;
    // The stored time is 0, so entering 0 lines leaves hour, minute, second and line count all 0,
    // which is refused. In the key case both the key and second 60 are wrong, and the key is
    // reported first.
    Run<qz::TFLoginHttp>("16532|51|0||login|2|0|100|0|0", {
        L{"valid", [](auto&) {}, ""},
        L{"05", [](auto& d) { Set(d.time.editMin, "05"); Set(d.editLines, "0"); }, "loginhttp.err_time"},
        L{"all four 0", [](auto& d) { Set(d.editLines, "0"); }, "loginhttp.err_timeline"},
        L{"lines", [](auto& d) { Set(d.editLines, ""); }, "loginhttp.err_lines"},
        L{"key before time", [](auto& d) { Set(d.editHttpKey, "Debug"); Set(d.time.editSec, "60"); },
          "loginhttp.err_key2"},
        L{"no group", [](auto& d) { qz::SetCheckListMask(d.clbHttpUGrp, 0); }, "loginhttp.err_ugrp"},
    });
    using E = Case<qz::TFEibHttp>;
    AddLine("16602|52|0||eibmon|1|0|100|0|0|,");
    // The new line has group mask 0. The separator and all-0 cases leave it so and still get their
    // own keys, which shows that the group check comes after those two.
    Run<qz::TFEibHttp>(qz::ProvisionalBusLogHttp(53, 100), {
        E{"a second eibmon", [](auto& d) { qz::SetCheckListMask(d.clbHttpUGrp, 1); }, "eibprothttp.err_key2"},
        E{"valid", [](auto& d) { Set(d.editHttpKey, "eibmon2"); qz::SetCheckListMask(d.clbHttpUGrp, 1); }, ""},
        E{"no group", [](auto& d) { Set(d.editHttpKey, "eibmon2"); }, "eibprothttp.err_ugrp"},
        E{"separator", [](auto& d) { Set(d.editHttpKey, "x"); d.cbSep->setEditText(",,"); }, "eibprothttp.err_sep"},
        E{"all four 0", [](auto& d) { Set(d.editHttpKey, "x"); Set(d.editLines, "0"); }, "eibprothttp.err_timeline"},
    });
}

TEST_F(DialogChecksTest, HttpMaskFollowsTheGroupSwitch)
{
    const int index = AddLine("16512|50|0||debug|0");
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        p.UserGroupsFlag = on;
        qz::TFDebugHttp d(nullptr);
        d.LoadLine(index);
        // The dialog is not shown, so isVisible would be false either way; isVisibleTo tells
        // whether the panel would appear along with the dialog.
        EXPECT_EQ(d.pnUserGrp->isVisibleTo(&d), on);
        EXPECT_EQ(d.CheckInput(), on ? "debughttp.err_ugrp" : "");
        // Item 2 stands for bit 2, so with the groups on the mask becomes 1 << 2 = 4. With them
        // off the tick has no effect and 1 is written.
        d.clbHttpUGrp->item(2)->setCheckState(Qt::Checked);
        EXPECT_EQ(d.BuildLine(), on ? "16512|50|0||debug|4" : "16512|50|0||debug|1");
    }
}

TEST_F(DialogChecksTest, DebugFtpTargets)
{
    const int index = AddLine(qz::ProvisionalSysListFtp(2, 50, 100));
    {
        qz::TFDebugFTP d(nullptr);
        d.LoadLine(index);
        EXPECT_TRUE(d.target->rbFtpPath2->isChecked()) << "fields 10 to 14 absent: file-name mode";
        d.editCaption->setText("F");
        // The nine stored fields come back as fourteen: BuildLine appends 0, empty, 0, empty,
        // empty for the target.
        EXPECT_EQ(d.BuildLine(), "16513|50|0|F|0|/debug.html|0|120|0|0||0||");
    }
    using C = Case<qz::TFDebugFTP>;
    // rbFtpPath1 switches to folder mode, where the suffix .h alone is refused and passes once the
    // prefix d is there.
    Run<qz::TFDebugFTP>("16513|51|0|F|0|/d.html|0|120|0", {
        C{"valid", [](auto&) {}, ""},
        C{"caption", [](auto& d) { d.editCaption->clear(); }, "debugftp.err_caption"},
        C{"empty file", [](auto& d) { d.target->editFtpFile->clear(); }, "debugftp.err_path"},
        C{"bad file", [](auto& d) { Set(d.target->editFtpFile, "/%q"); }, "debugftp.err_path"},
        C{"folders without prefix", [](auto& d) { d.target->rbFtpPath1->setChecked(true); Set(d.target->editFtpPost, ".h"); },
          "debugftp.err_path"},
        C{"folders", [](auto& d) { d.target->rbFtpPath1->setChecked(true); Set(d.target->editFtpPre, "d");
              Set(d.target->editFtpPost, ".h"); }, ""},
        C{"timeout", [](auto& d) { Set(d.editTO, "x"); }, "debugftp.err_to"},
        C{"age", [](auto& d) { Set(d.editMaxAge, "-5"); }, "debugftp.err_maxage"},
    });
}

TEST_F(DialogChecksTest, StatusItem)
{
    AddLine("11002|120|Licht\\Flur|1|0|0|1|1||0|0|0|0|0|1/2/3|0|1|0|1|0|0");
    using C = Case<qz::TFStatusItem>;
    const auto load = [](qz::TFStatusItem& d, int i) { d.LoadDataItem(i); };
    // The stored object is 0. The caption case leaves it at 0 and still gets err_caption, so the
    // caption is checked before the object.
    Run<qz::TFStatusItem>("16401|0|5|Zeile|0|0|", {
        C{"no object", [](auto& d) { Set(d.editXml, "a"); }, "stateitem.err_cobj"},
        C{"object 1/2/3", [](auto& d) {
              d.TakeObject(120);
              qz::SetWidgetTag(d.btnCObj, 120);
              EXPECT_EQ(d.editXml->text(), "1_2_3");
              EXPECT_EQ(d.editCaption->text(), "Flur");
          }, ""},
        C{"caption", [](auto& d) { d.editCaption->clear(); }, "stateitem.err_caption"},
        C{"comma", [](auto& d) { qz::SetWidgetTag(d.btnCObj, 120); Set(d.editComma, "x"); }, "stateitem.err_comma"},
        C{"xml", [](auto& d) { qz::SetWidgetTag(d.btnCObj, 120); Set(d.editXml, "a.b"); }, "stateitem.err_xml"},
    }, load);
    qz::TFStatusItem d(nullptr);
    d.LoadDataItem(AddLine("16401|0|5|Zeile|120|2|x1"));
    EXPECT_EQ(d.BuildLine(), "16401|0|5|Zeile|120|2|x1") << "seven fields, nothing appended";
}

TEST_F(DialogChecksTest, StatusMailAndFtp)
{
    using C = Case<qz::TFStatusMailFtp>;
    const auto mail = [](qz::TFStatusMailFtp& d, int i) { d.LoadMailLine(i); };
    // Unlike in TFDebugEMail, a bad placeholder in the file name is refused even when the file is
    // not sent, while one in the subject passes. An empty name is accepted until cbMailSendFile is
    // ticked.
    Run<qz::TFStatusMailFtp>("16402|60|5|Mail|0|,|0||0|120||0", {
        C{"valid, empty name unsent", [](auto&) {}, ""},
        C{"two-character separator", [](auto& d) { d.cbSep->setEditText(".,"); }, "statemail.err_sep"},
        C{"bad placeholder unsent", [](auto& d) { Set(d.mail.editMailFilename, "s%q.html"); },
          "statemail.err_filename"},
        C{"sent without name", [](auto& d) { d.mail.cbMailSendFile->setChecked(true); }, "statemail.err_filename"},
        C{"compress without file", [](auto& d) { d.mail.cbMailCompress->setChecked(true); },
          "statemail.err_compress"},
        C{"bad subject passes", [](auto& d) { Set(d.mail.editMailSubject, "%q"); }, ""},
        C{"timeout", [](auto& d) { Set(d.mail.editMailTO, "x"); }, "statemail.err_to"},
    }, mail);
    const auto ftp = [](qz::TFStatusMailFtp& d, int i) { d.LoadFtpLine(i); };
    // The same class loaded for FTP, so the keys keep the statemail prefix. An empty separator is
    // refused just like one of two characters.
    Run<qz::TFStatusMailFtp>("16404|61|5|Ftp|0|state.html|0||0||.html|0|120|0|,|0", {
        C{"valid", [](auto&) {}, ""},
        C{"empty file", [](auto& d) { d.target->editFtpFile->clear(); }, "statemail.err_path"},
        C{"separator", [](auto& d) { d.cbSep->setEditText(""); }, "statemail.err_sep"},
        C{"age", [](auto& d) { Set(d.editMaxAge, "x"); }, "statemail.err_maxage"},
    }, ftp);
}

TEST_F(DialogChecksTest, StatusFtpExtensionFollowsCompress)
{
    qz::TFStatusMailFtp d(nullptr);
    d.LoadFtpLine(AddLine(qz::ProvisionalStatusFtp(61, 5)));
    // click() emits clicked as a user's click does, which setChecked would not.
    d.cbCompress->click();
    EXPECT_EQ(d.target->editFtpFile->text(), "state.zip");
    EXPECT_EQ(d.target->editFtpPost->text(), ".zip");
    // The format is changed while compression is on; switching compression off must then bring
    // back the extension of the new format, .csv, and not the earlier .html.
    d.cbFormat->setCurrentIndex(1);
    d.cbCompress->click();
    EXPECT_EQ(d.target->editFtpFile->text(), "state.csv");
    EXPECT_EQ(d.target->editFtpPost->text(), ".csv");
    // The only dot belongs to the folder a.b, so .zip has to be appended. Cutting at the last dot
    // would give /a.zip.
    Set(d.target->editFtpFile, "/a.b/state");
    d.cbCompress->click();
    EXPECT_EQ(d.target->editFtpFile->text(), "/a.b/state.zip") << "a '/' after the dot ends no extension";
    d.editCaption->setText("F");
    EXPECT_EQ(d.BuildLine(), "16404|61|5|F|1|/a.b/state.zip|0||0||.zip|0|120|1|,|0");
}

TEST_F(DialogChecksTest, StatusHttp)
{
    AddLine("16303|80|79|Meldungen|0|0|0|0|,|state|1");
    using C = Case<qz::TFStatusHttp>;
    p.UserGroupsFlag = true;
    // The stored mask is 0, so every case but the last also lacks a group. Key, caption and
    // separator are reported all the same, hence checked before the group.
    Run<qz::TFStatusHttp>("16403|62|5|Web|0|,|state2|0", {
        C{"no group", [](auto&) {}, "statehttp.err_ugrp"},
        C{"STATE against state", [](auto& d) { Set(d.editHttpKey, "STATE"); }, "statehttp.err_key2"},
        C{"caption", [](auto& d) { d.editCaption->clear(); }, "statehttp.err_caption"},
        C{"separator", [](auto& d) { d.cbSep->setEditText(",."); }, "statehttp.err_sep"},
        C{"a group", [](auto& d) { d.clbUserGrp->item(0)->setCheckState(Qt::Checked); }, ""},
    });
    // With the groups off a stored mask 0 no longer blocks OK; mask 1 is written.
    p.UserGroupsFlag = false;
    qz::TFStatusHttp d(nullptr);
    // Uses state3 because state and state2 are already taken by the lines added above.
    d.LoadLine(AddLine("16403|63|5|Web|0|,|state3|0"));
    EXPECT_FALSE(d.pnHttp->isVisibleTo(&d));
    EXPECT_EQ(d.CheckInput(), "");
    EXPECT_EQ(d.BuildLine(), "16403|63|5|Web|0|,|state3|1");
}

TEST_F(DialogChecksTest, BusLogMail)
{
    using C = Case<qz::TFEibMail>;
    // Hour 05 is refused for its leading zero, and before the all-0 check, since that case also
    // enters 0 lines.
    Run<qz::TFEibMail>("16601|70|0|Mail|0|.|0|eibmon.html|0|120|EIB-Monitor|0|0|100|0", {
        C{"valid", [](auto&) {}, ""},
        C{"05", [](auto& d) { Set(d.time.editHour, "05"); Set(d.editLines, "0"); }, "eibprotmail.err_time"},
        C{"all four 0", [](auto& d) { Set(d.editLines, "0"); }, "eibprotmail.err_timeline"},
        C{"separator", [](auto& d) { d.cbSep->setEditText(",,"); }, "eibprotmail.err_sep"},
        C{"compress without file", [](auto& d) { d.mail.cbMailCompress->setChecked(true); },
          "eibprotmail.err_compress"},
        C{"bad placeholder unsent", [](auto& d) { Set(d.mail.editMailFilename, "%q"); }, "eibprotmail.err_filename"},
        C{"caption", [](auto& d) { d.editCaption->clear(); }, "eibprotmail.err_caption"},
    });
    qz::TFEibMail d(nullptr);
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5, shown as 1, 2 and 5 without leading zeros, in the
    // form the time check accepts. BuildLine must add them up to 3725 again.
    d.LoadLine(AddLine("16601|71|0|M|2|,|1|a.csv|5|60|S %d|1|3725|10|1"));
    EXPECT_EQ(d.time.editHour->text(), "1");
    EXPECT_EQ(d.time.editMin->text(), "2");
    EXPECT_EQ(d.time.editSec->text(), "5");
    EXPECT_TRUE(d.mail.editMailFilename->isEnabled());
    EXPECT_EQ(d.BuildLine(), "16601|71|0|M|2|,|1|a.csv|5|60|S %d|1|3725|10|1");
}

} // namespace
} // namespace qztest
