// Which control holds which field of the settings lines the window rebuilds.
#include "shell/settings/formproject.h"

namespace qz {

// Fills binds_, which maps the type number of a settings line to the list of its fields, each tied
// to a control or to a fixed text. Field numbers start at 2 because field 1 holds the line type
// itself, as in the lines put together by btnSnmpAddClick. The entries copy the widget pointers as
// they are at the time of the call, so the pages must be built first. A control that is created
// again later needs a new call, or its entry keeps the old pointer.
void TFProject::defineBinds()
{
    // A field without a control: the widget is null and the text is given here. Such entries keep
    // the numbering free of gaps, so that the fields after them stay in place.
    auto k = [](int f, const char* v) { return Bind{f, nullptr, 'k', v}; };
    auto t = [](int f, QWidget* w) { return Bind{f, w, 't'}; };
    auto c = [](int f, QWidget* w) { return Bind{f, w, 'c'}; };
    auto i = [](int f, QWidget* w) { return Bind{f, w, 'i'}; };
    // Takes the pick button and not the edit beside it, because the number of the chosen object
    // sits in the button's tag; the pick handler of btnIEtsObj1 shows this.
    auto g = [](int f, QWidget* w) { return Bind{f, w, 'g'}; };
    // Lines of the bus, SNMP, telephone and guard pages start alike.
    auto head = [&](std::vector<Bind> rest) {
        // Puts fields 2 to 5 in front, so the page's own list has to start at 6. For 10037 the
        // result is 0, 0, 0, an empty text, then editCoord1 as field 6 and editCoord2 as field 7.
        std::vector<Bind> b{k(2, "0"), k(3, "0"), k(4, "0"), k(5, "")};
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    };

    // Fields 13 to 15 and 28 have no control and carry fixed texts. Leaving one out would open a
    // gap in the run from 2 to 34.
    binds_[10006] = {k(2, "0"),         t(3, editQzIP),           t(4, editNetMask),
                     i(5, cboNetTyp),   t(6, editDefaultGW),      t(7, editDNS1),
                     t(8, editDNS2),    t(9, editMSN),            t(10, editProvider),
                     t(11, editProviderUser), t(12, editProviderPw), k(13, "0"),
                     k(14, "."),        k(15, "."),               t(16, editIsdnPortalUrl),
                     t(17, editIsdnPortalPw), t(18, editDynDomain), t(19, editDynUser),
                     t(20, editDynPw),  t(21, editRouter),        t(22, editRouterDNS1),
                     t(23, editRouterDNS2), t(24, editRouterPortalUrl), t(25, editRouterPortalPw),
                     t(26, editIsdnWait1), c(27, cbIsdnBeep),     k(28, "."),
                     t(29, editIsdnWait2), t(30, editIsdnWait3),  t(31, editDynHost),
                     t(32, editDynCheckIP), t(33, editQzPort),    t(34, editWapTimeout)};
    binds_[10008] = {k(2, "0"),          c(3, cbUseDialIn),     c(4, cbDialInUserIntern), t(5, editDialInMSN),
                     t(6, editDialInQzIP), t(7, editDialInIP1), t(8, editDialInIP2),      t(9, editDialInUser),
                     t(10, editDialInPw), c(11, cbDialInNo)};
    binds_[10009] = {k(2, "0"), t(3, editPinMsn), t(4, editPinTime1), t(5, editPinTime2), c(6, cbPinRequest)};
    binds_[10010] = {k(2, "0"),           c(3, cbNtpAllow),     t(4, editNtpTime1),  t(5, editNtpTime2),
                     t(6, editNtpServer1), t(7, editNtpServer2), c(8, cbNtpExtern),   t(9, editNtpWait1),
                     t(10, editNtpWait2),  t(11, editNtpWait3)};
    binds_[10011] = {k(2, "0"),           t(3, editMailUser),       t(4, editMailPw),    t(5, editMailAdr),
                     t(6, editMailSmtp),   t(7, editMailPop3),       t(8, editMailWait1), t(9, editMailWait2),
                     t(10, editMailWait3), t(11, editMailWaitSuccess), c(12, cbMailExtern),
                     c(13, cbMailPopBeforeSMTP)};
    binds_[10012] = {k(2, "0"),          t(3, editFtp1Server),   t(4, editFtp1User),  t(5, editFtp1Pw),
                     c(6, cbFtp1Pass),    c(7, cbFtp1Extern),     t(8, editFtp1Wait1), t(9, editFtp1Wait2),
                     t(10, editFtp1Wait3), t(11, editFtp1WaitSuccess), t(12, editFtp1Caption)};
    binds_[10013] = {k(2, "0"),          t(3, editFtp2Server),   t(4, editFtp2User),  t(5, editFtp2Pw),
                     c(6, cbFtp2Pass),    c(7, cbFtp2Extern),     t(8, editFtp2Wait1), t(9, editFtp2Wait2),
                     t(10, editFtp2Wait3), t(11, editFtp2WaitSuccess), t(12, editFtp2Caption)};
    binds_[10020] = {k(2, "0"), k(3, "300"), t(4, editAdminTimeout)};
    binds_[10021] = {k(2, "0"), c(3, cbDateRecv), g(4, btnDateObj), g(5, btnTimeObj), t(6, editDateWait),
                     t(7, editDateTime)};
    binds_[10022] = {k(2, "0"), c(3, cbDateSend), g(4, btnDateSendObj), g(5, btnTimeSendObj), i(6, cboDate)};
    {
        std::vector<Bind> status{k(2, "0")};
        // One button for each field, shifted by 3 because field 2 is fixed: button 0 is field 3,
        // button 4 would be field 7.
        for (int n = 0; n < kStatusCount; ++n)
            status.push_back(g(3 + n, btnStatus[size_t(n)]));
        binds_[10002] = status;
    }
    binds_[10025] = {k(2, "0"), t(3, editSmsMSN), t(4, editSmsWait1), t(5, editSmsWait2), t(6, editSmsWait3),
                     t(7, editSmsSuccess)};
    // cbInterface is a combo box in spite of its prefix, so it takes kind 'i', while cbMaxTraffic
    // is a check box and takes 'c'.
    binds_[10030] = head({i(6, cbInterface), t(7, editTraffic), c(8, cbMaxTraffic), t(9, editEibNetIP),
                          t(10, editEibNetPort), t(11, editEibNetPhys)});
    // Field 15 is a fixed empty text between the two object fields and the timeout in field 16.
    binds_[10031] = head({c(6, cbAllowIEts), t(7, editIEtsPort1), t(8, editIEtsPort2), t(9, editIEtsPort3),
                          c(10, cbIEtsUseIP), t(11, editIEtsIP), t(12, editIEtsMask), g(13, btnIEtsObj1),
                          g(14, btnIEtsObj2), k(15, ""), t(16, editIEtsTimeout)});
    binds_[10032] = head({t(6, editSnmpPort), c(7, cbAllowSnmp), c(8, cbSnmpRecv)});
    binds_[10034] = head({c(6, cbAllowSnmpTrap), t(7, editSnmpTrapIP), t(8, editSnmpTrapPort),
                          t(9, editSnmpTrapMIB), t(10, editSnmpTrapComm), c(11, cbSnmpTrapCS)});
    binds_[10035] = head({t(6, editDelayClient), t(7, editDelayHtml), t(8, editDelayCam)});
    binds_[10036] = head({c(6, cbAllowAgfeo), t(7, editAgfeoIP), t(8, editAgfeoPort)});
    binds_[10037] = head({t(6, editCoord1), t(7, editCoord2)});
    // Does not go through head: only three zeros come first, and field 5, which head would fill
    // with an empty text, holds the address here.
    binds_[10040] = {k(2, "0"), k(3, "0"), k(4, "0"), t(5, editRemoteAddr)};
    binds_[10041] = head({t(6, editIsdnGuard), t(7, editIsdnMaxTime), t(8, editIsdnMaxTry), k(9, "0")});
}

} // namespace qz
