// The order of the section writers. Sections whose records are built by
// later work write their titles only.
#include "compiler/qz2export.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

namespace qz {

// Drives the export by calling the section writers one after another in a fixed order, which is
// also the order of their titles and records. Most writers are called unconditionally and decide
// for themselves whether there is anything to write; a few near the end run only when their
// settings line was remembered. Some writers depend on state left by an earlier one, so calls
// cannot be moved freely. The separate helper titlesOnly serves sections that have a heading but
// no records.
void TQz2Export::titlesOnly(std::initializer_list<const char*> titles, const char* progressKey)
{
    // A null key leaves the progress display as it was; the titles are added either way.
    if (progressKey)
        ShowProgress(progressKey);
    for (const char* t : titles)
        AddSectionTitle(t);
}

void TQz2Export::runSections()
{
    // Has to stay ahead of the writers, just as the two clear calls have to stay behind the last
    // of them.
    bucketVisuLines();
    WriteObjects();                                                        // 1
    WriteSysObj();                                                         // 2
    WritePresenceSimulation();                                             // 3
    WriteScenes();                                                         // 4
    WriteSmsService();                                                     // 5
    WriteRecipientGroups();                                                // 6
    WriteIpSendTelegrams();                                                // 7
    WriteIpBidir();                                                        // 8
    WriteClients();                                                        // 9
    WriteUsers();                                                          // 10
    WriteText14();                                                         // 11
    WriteHolidayCalendars();                                               // 12
    WriteCameras();                                                        // 13
    WriteNtp();                                                            // 14
    WriteSmtp();                                                           // 15
    // Both servers count as section 16. The use count decides whether a server appears: with 0
    // uses WriteFtpServer returns before adding even its title.
    WriteFtpServer(ftpUses_[0], 1);                                        // 16
    WriteFtpServer(ftpUses_[1], 2);
    WriteSystemTexts();                                                    // 17
    // Stores the number in pinMsn_ that WriteDialIn compares with its own two calls later. Moved
    // behind WriteDialIn, that comparison would not see this run's number.
    WritePin();                                                            // 18
    WriteNetwork();                                                        // 19
    WriteDialIn();                                                         // 20
    WriteDateTime();                                                       // 21
    WriteDataArchives();                                                   // 22
    WriteMessageArchives();                                                // 23
    WriteStatusPages();                                                    // 24
    WriteCameraArchives();                                                 // 25
    WriteBusMonitor();                                                     // 26
    WriteListHttp();                                                       // 27
    WriteListMail();                                                       // 28
    WriteListFtp();                                                        // 29
    TestEditionLimits();                                                   // 30
    WriteMailAlarms();                                                     // 31
    WriteSmsAlarms();                                                      // 32
    WriteCallAlarms();                                                     // 33
    // Takes its lines as an argument, because the writer exports whatever list it is handed and
    // skips negative entries in it.
    WriteSequences(listOf(19001));                                         // 34
    WriteTimeSwitches();                                                   // 35
    WriteTimer2();                                                         // 36
    WriteVisuBackgrounds();                                                // 37
    WriteVisuPages();                                                      // 38
    // Builds and clears its own indexes, so it leaves nothing behind for the writers after it.
    WriteQueries();                                                        // 39
    WriteMenus();                                                          // 40
    WriteTelephoneControl();                                               // 41
    WriteLogicLibrary();                                                   // 42
    WriteLogicModules();                                                   // 43
    WriteListLogic(1);                                                     // 44
    WriteListLogic(2);                                                     // 45
    WriteIpReceiveTelegrams();                                             // 46
    WriteLogicPages();                                                     // 47
    // A negative result means that no such line was remembered. Index 0 is a valid line, hence the
    // comparison with 0 instead of a plain truth test.
    if (int i = remembered(10030); i >= 0) WriteBusInterface(i);          // 48
    // Needs field 6 set to 1 as well. The index test must come first, because it keeps GetLine
    // from being called with a negative index.
    if (int i = remembered(10031); i >= 0 && TQz2Line(project_.GetLine(i)).GetIntDef(6, 0) == 1) WriteIets(i); // 49
    if (int i = remembered(10032); i >= 0) WriteSnmp(i);                  // 50
    if (int i = remembered(10034); i >= 0) WriteSnmpTrap(i);              // 51
    if (int i = remembered(10035); i >= 0) WriteDelays(i);                // 52
    WriteSnmpValues();                                                     // 53
    WriteWakeOnLan();                                                      // 54
    WriteAgfeo();                                                          // 55
    WriteIpConversion();                                                   // 56
    // The per-page and per-owner groupings are dropped once the last writer is done, so entries of
    // this run do not mix with those of the next.
    elementsByPage_.clear();
    entriesByOwner_.clear();
}

} // namespace qz
