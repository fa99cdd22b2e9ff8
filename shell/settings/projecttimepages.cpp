// The wait-times page (with the ISDN guard) and the status-object page.
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "shell/settings/formproject.h"
#include "shell/settings/settingsedits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

// Suffixes of the 28 status signals, in the order of fields 3 to 30 of 10002.
const char* const kStatusSuffixes[TFProject::kStatusCount] = {
    "SysObj",   "OnlineObj", "IsdnObj", "SpaceUsedObj", "SpaceClearObj", "Isdn2Ok", "Isdn2Err",
    "PortalOk", "PortalErr", "DynOk",   "DynErr",       "Ftp1Ok",        "Ftp1Err", "Ftp2Ok",
    "Ftp2Err",  "NtpOk",     "NtpErr",  "SmsOk",        "SmsErr",        "MailOk",  "MailErr",
    "Sms2Ok",   "Sms2Err",   "Sms3Ok",  "Sms3Err",      "Sms4Ok",        "Sms4Err", "IsdnGuardObj"};

// Builds the table of wait times with the ISDN guard below it. The mail, FTP and time-server rows
// are enabled and disabled by the methods of those service pages, so this page has to be built
// before any of them runs.
QGroupBox* TFProject::buildTimePage()
{
    gbTime = NewControl<QGroupBox>(pnPages, "gbTime", CtrlKind::GroupBox);
    pages[-9] = gbTime;
    QWidget* p = gbTime;
    auto* v = new QVBoxLayout(gbTime);
    auto* g = new QGridLayout;
    // Row 0 holds the column headings. Column 4 gets none, because there each row has its own
    // success label.
    g->addWidget(NewControl<QLabel>(p, "lblWaitErr1", CtrlKind::Label), 0, 1);
    g->addWidget(NewControl<QLabel>(p, "lblWaitErr2", CtrlKind::Label), 0, 2);
    g->addWidget(NewControl<QLabel>(p, "lblWaitErr3", CtrlKind::Label), 0, 3);
    g->addWidget(NewControl<QLabel>(p, "lblSuccessTime", CtrlKind::Label), 0, 5);
    // Appends one service to the table. With the headings in row 0, rowCount() starts at 1, so
    // ISDN lands in row 1 and SMS, the sixth call, in row 6. The row number is read once at the
    // start, since adding the first widget already raises rowCount(). Null for the success pair
    // leaves columns 4 and 5 empty.
    auto row = [&](QLabel* label, QLineEdit* a, QLineEdit* b, QLineEdit* c, QLabel* successLabel, QLineEdit* success) {
        const int r = g->rowCount();
        g->addWidget(label, r, 0);
        g->addWidget(a, r, 1);
        g->addWidget(b, r, 2);
        g->addWidget(c, r, 3);
        if (successLabel)
            g->addWidget(successLabel, r, 4);
        if (success)
            g->addWidget(success, r, 5);
    };
    editIsdnWait1 = NewSettingsEdit(p, "editIsdnWait1");
    editIsdnWait2 = NewSettingsEdit(p, "editIsdnWait2");
    editIsdnWait3 = NewSettingsEdit(p, "editIsdnWait3");
    editNtpWait1 = NewSettingsEdit(p, "editNtpWait1");
    editNtpWait2 = NewSettingsEdit(p, "editNtpWait2");
    editNtpWait3 = NewSettingsEdit(p, "editNtpWait3");
    editMailWait1 = NewSettingsEdit(p, "editMailWait1");
    editMailWait2 = NewSettingsEdit(p, "editMailWait2");
    editMailWait3 = NewSettingsEdit(p, "editMailWait3");
    editMailWaitSuccess = NewSettingsEdit(p, "editMailWaitSuccess");
    editFtp1Wait1 = NewSettingsEdit(p, "editFtp1Wait1");
    editFtp1Wait2 = NewSettingsEdit(p, "editFtp1Wait2");
    editFtp1Wait3 = NewSettingsEdit(p, "editFtp1Wait3");
    editFtp1WaitSuccess = NewSettingsEdit(p, "editFtp1WaitSuccess");
    editFtp2Wait1 = NewSettingsEdit(p, "editFtp2Wait1");
    editFtp2Wait2 = NewSettingsEdit(p, "editFtp2Wait2");
    editFtp2Wait3 = NewSettingsEdit(p, "editFtp2Wait3");
    editFtp2WaitSuccess = NewSettingsEdit(p, "editFtp2WaitSuccess");
    editSmsWait1 = NewSettingsEdit(p, "editSmsWait1");
    editSmsWait2 = NewSettingsEdit(p, "editSmsWait2");
    editSmsWait3 = NewSettingsEdit(p, "editSmsWait3");
    editSmsSuccess = NewSettingsEdit(p, "editSmsSuccess");
    // These labels are kept as members because other methods grey them out together with their
    // edits. The ISDN label is made in place below, as nothing here needs it again.
    lblNtpWait = NewControl<QLabel>(p, "lblNtpWait", CtrlKind::Label);
    lblMailWait = NewControl<QLabel>(p, "lblMailWait", CtrlKind::Label);
    lblMailSuccess = NewControl<QLabel>(p, "lblMailSuccess", CtrlKind::Label);
    lblFtp1Wait = NewControl<QLabel>(p, "lblFtp1Wait", CtrlKind::Label);
    lblFtp1Success = NewControl<QLabel>(p, "lblFtp1Success", CtrlKind::Label);
    lblFtp2Wait = NewControl<QLabel>(p, "lblFtp2Wait", CtrlKind::Label);
    lblFtp2Success = NewControl<QLabel>(p, "lblFtp2Success", CtrlKind::Label);
    lblSmsWait = NewControl<QLabel>(p, "lblSmsWait", CtrlKind::Label);
    lblSmsSuccess = NewControl<QLabel>(p, "lblSmsSuccess", CtrlKind::Label);
    row(NewControl<QLabel>(p, "lblIsdnWait", CtrlKind::Label), editIsdnWait1, editIsdnWait2, editIsdnWait3, nullptr,
        nullptr);
    row(lblNtpWait, editNtpWait1, editNtpWait2, editNtpWait3, nullptr, nullptr);
    row(lblMailWait, editMailWait1, editMailWait2, editMailWait3, lblMailSuccess, editMailWaitSuccess);
    row(lblFtp1Wait, editFtp1Wait1, editFtp1Wait2, editFtp1Wait3, lblFtp1Success, editFtp1WaitSuccess);
    row(lblFtp2Wait, editFtp2Wait1, editFtp2Wait2, editFtp2Wait3, lblFtp2Success, editFtp2WaitSuccess);
    row(lblSmsWait, editSmsWait1, editSmsWait2, editSmsWait3, lblSmsSuccess, editSmsSuccess);
    v->addLayout(g);

    auto* guard = new QGridLayout;
    editIsdnGuard = NewSettingsEdit(p, "editIsdnGuard");
    editIsdnMaxTime = NewSettingsEdit(p, "editIsdnMaxTime");
    editIsdnMaxTry = NewSettingsEdit(p, "editIsdnMaxTry");
    guard->addWidget(NewControl<QLabel>(p, "lblIsdnGuard", CtrlKind::Label), 0, 0);
    guard->addWidget(editIsdnGuard, 0, 1);
    guard->addWidget(NewControl<QLabel>(p, "lblIsdnMaxTime", CtrlKind::Label), 1, 0);
    guard->addWidget(editIsdnMaxTime, 1, 1);
    guard->addWidget(NewControl<QLabel>(p, "lblIsdnMaxTry", CtrlKind::Label), 2, 0);
    guard->addWidget(editIsdnMaxTry, 2, 1);
    v->addLayout(guard);
    v->addStretch();
    ApplyFormTexts(gbTime, "project");

    // A wait of 0 is accepted, and smaller or non-numeric input gets marked. These fields are
    // stored with the common settings.
    for (QLineEdit* e : {editIsdnWait1, editIsdnWait2, editIsdnWait3, editNtpWait1, editNtpWait2, editNtpWait3,
                         editMailWait1, editMailWait2, editMailWait3, editMailWaitSuccess, editFtp1Wait1,
                         editFtp1Wait2, editFtp1Wait3, editFtp1WaitSuccess, editFtp2Wait1, editFtp2Wait2,
                         editFtp2Wait3, editFtp2WaitSuccess})
        commonEdit(e, [e] { MarkEditIntAtLeast(e, 0); });
    // The SMS times have the same lower limit but are stored by SaveSmsSettings, so they can't
    // join the list above.
    for (QLineEdit* e : {editSmsWait1, editSmsWait2, editSmsWait3, editSmsSuccess})
        onEdit(e, [e] { MarkEditIntAtLeast(e, 0); }, [this] { SaveSmsSettings(); });
    // The guard needs at least 1 only where Check writes it, with one of
    // the ISDN network types; otherwise 0, the new project's value, is fine.
    auto markGuard = [this](QLineEdit* e) {
        // The type is read at the time of each check, not when the page is built. Index 2 gives a
        // minimum of 1, so a 0 is marked. Index 0, index 5 or -1 for no selection gives a minimum
        // of 0, and the same 0 passes.
        const int type = cboNetTyp->currentIndex();
        MarkEditIntAtLeast(e, type >= 1 && type <= 4 ? 1 : 0);
    };
    // markGuard is copied into each handler, because the local one is gone once this method
    // returns.
    for (QLineEdit* e : {editIsdnGuard, editIsdnMaxTime, editIsdnMaxTry})
        onEdit(e, [markGuard, e] { markGuard(e); }, [this] { SaveIsdnGuard(); });
    // A new network type can make an unchanged 0 wrong or right, so all three fields are checked
    // again. This marks and doesn't save. cboNetTyp must already exist here, so the page that
    // creates it has to be built earlier.
    connect(cboNetTyp, &QComboBox::currentIndexChanged, this, [this, markGuard] {
        for (QLineEdit* e : {editIsdnGuard, editIsdnMaxTime, editIsdnMaxTry})
            markGuard(e);
    });
    return gbTime;
}

// Lays out the 28 status signals in a grid: five single ones, eleven success/error pairs and the
// guard signal. Positions follow the index in kStatusSuffixes, so reordering that table also means
// adjusting the labels and the index arithmetic below.
QGroupBox* TFProject::buildStatusPage()
{
    gbStatus = NewControl<QGroupBox>(pnPages, "gbStatus", CtrlKind::GroupBox);
    pages[10002] = gbStatus;
    QWidget* p = gbStatus;
    auto* g = new QGridLayout(gbStatus);
    // The signals with one object per row, then the success/error pairs.
    QLabel* single[] = {NewControl<QLabel>(p, "lblSysObj", CtrlKind::Label),
                        NewControl<QLabel>(p, "lblOnlineObj", CtrlKind::Label),
                        NewControl<QLabel>(p, "lblIsdnObj", CtrlKind::Label),
                        NewControl<QLabel>(p, "lblSpaceUsedObj", CtrlKind::Label),
                        NewControl<QLabel>(p, "lblSpaceClearObj", CtrlKind::Label)};
    // The order must match the suffix table from index 5 on, two entries per label. lblMailObj is
    // entry 7, so it belongs to 5 + 2 * 7 = 19 and 20, MailOk and MailErr.
    QLabel* pairs[] = {NewControl<QLabel>(p, "lblIsdn2Obj", CtrlKind::Label),
                       NewControl<QLabel>(p, "lblPortalObj", CtrlKind::Label),
                       NewControl<QLabel>(p, "lblDynObj", CtrlKind::Label),
                       NewControl<QLabel>(p, "lblFtp1Obj", CtrlKind::Label),
                       NewControl<QLabel>(p, "lblFtp2Obj", CtrlKind::Label),
                       NewControl<QLabel>(p, "lblNtpObj", CtrlKind::Label),
                       NewControl<QLabel>(p, "lblSms1Obj", CtrlKind::Label),
                       NewControl<QLabel>(p, "lblMailObj", CtrlKind::Label),
                       NewControl<QLabel>(p, "lblSms2Obj", CtrlKind::Label),
                       NewControl<QLabel>(p, "lblSms3Obj", CtrlKind::Label),
                       NewControl<QLabel>(p, "lblSms4Obj", CtrlKind::Label)};
    QLabel* guardLabel = NewControl<QLabel>(p, "lblIsdnGuardObj", CtrlKind::Label);
    for (int n = 0; n < kStatusCount; ++n) {
        // The suffix yields all three control names. For n = 0 they are editSysObj, btnSysObj and
        // btnDelSysObj.
        const std::string suffix = kStatusSuffixes[n];
        editStatus[size_t(n)] = NewCaptionEdit(p, ("edit" + suffix).c_str());
        btnStatus[size_t(n)] = NewPickButton(p, ("btn" + suffix).c_str());
        btnDelStatus[size_t(n)] = NewClearButton(p, ("btnDel" + suffix).c_str());
        // Local copies of the two pointers let the handlers capture them by value, so they don't
        // depend on n after the loop. Both handlers get the pick button, whose tag holds the
        // object id.
        QPushButton* b = btnStatus[size_t(n)];
        QLineEdit* e = editStatus[size_t(n)];
        connect(b, &QPushButton::clicked, this, [this, b, e] { PickStatusObject(b, e); });
        connect(btnDelStatus[size_t(n)], &QPushButton::clicked, this, [this, b, e] { ClearStatusObject(b, e); });
    }
    // One signal takes three neighbouring columns for edit, pick and clear. Starting at column 1
    // it fills 1 to 3, and at column 4 it fills 4 to 6, so a pair fits side by side.
    auto place = [&](int n, int row, int col) {
        g->addWidget(editStatus[size_t(n)], row, col);
        g->addWidget(btnStatus[size_t(n)], row, col + 1);
        g->addWidget(btnDelStatus[size_t(n)], row, col + 2);
    };
    int row = 0;
    // n and row advance together through rows 0 to 4. row is declared outside because the sections
    // below continue from it.
    for (int n = 0; n < 5; ++n, ++row) {
        g->addWidget(single[n], row, 0);
        place(n, row, 1);
    }
    // The headings go in row 5, above the first column of the success half and of the error half.
    g->addWidget(NewControl<QLabel>(p, "pnOkObj", CtrlKind::Panel), row, 1);
    g->addWidget(NewControl<QLabel>(p, "pnErrObj", CtrlKind::Panel), row, 4);
    ++row;
    // Success signals have odd indexes and error signals even ones. k = 0 places 5 and 6 in row 6,
    // and k = 10 places 25 and 26 in row 16.
    for (int k = 0; k < 11; ++k, ++row) {
        g->addWidget(pairs[k], row, 0);
        place(5 + 2 * k, row, 1);
        place(6 + 2 * k, row, 4);
    }
    g->addWidget(guardLabel, row, 0);
    // Index 27 is the last entry of the table, IsdnGuardObj, and lands in row 17.
    place(27, row, 1);
    // The empty row below the last one takes up the spare height, so the signals stay together at
    // the top.
    g->setRowStretch(row + 1, 1);
    ApplyFormTexts(gbStatus, "project");
    return gbStatus;
}

} // namespace qz
