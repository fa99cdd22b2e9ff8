#pragma once
// The compile run: numbers every exported object of the project, runs the
// section writers in their fixed order and collects the master-data records
// and the compiler error lines. It reads the project and changes nothing in
// it; it needs no window (progress texts go to a callback, and what would
// have been a message box during the run is an error line).
#include "compiler/compilelimits.h"
#include "compiler/qz2stamm.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qz {

class TQz2Project;
class TQz2Line;
struct FormatArgs;

// A gathered communication object.
struct TCObjItem {
    int index = -1;
    int type = 0;
    int id = 0;
    std::string address;
    int64_t addressKey = -1; // GroupAddressKey of the address
    int format = 0;
    std::vector<int> links; // positions of central objects in the gathered list
};

// A gathered watch (11003) or central link (11004).
struct TZentralItem {
    int index = -1;
    int type = 0;
    int owner = 0;
    int linked = 0;
};

// A receive port of an IP receive telegram (for the port-conflict test).
struct TIPPortItem {
    int index = -1;
    std::string port;
    int kind = 99;
};

// A notice row for the main window's error list (not a compiler error).
struct TNoticeRow {
    std::string text;
    int id = 0;
    int sub = -1;
    int type = 0;
};

class TQz2Export {
public:
    using Progress = std::function<void(const std::string&)>;

    explicit TQz2Export(const TQz2Project& project, TCompileLimits limits = {});

    void SetProgress(Progress progress) { progress_ = std::move(progress); }

    // Transfer only: empties tdaten/dat and lays out its folders. Folders
    // that cannot be emptied and files that cannot be copied become error
    // lines (so no master-data file follows). False when any failed.
    bool PrepareOutputFolders();
    // Returns the number of error lines. May throw; the lists are dropped then.
    int Run(bool writeMode, bool withScan);
    // Puts the two header lines on top and saves the output owner-only.
    bool WriteToFile(const std::string& path);

    int GetErrorCount() const { return static_cast<int>(errors_.size()); }
    const std::vector<std::string>& ErrorLines() const { return errors_; }
    const std::vector<std::string>& Output() const { return output_; }
    const std::vector<TNoticeRow>& Notices() const { return notices_; }
    const std::vector<std::string>& ExportNumbers() const { return numbers_; }
    TRefSource Refs() const { return TRefSource{project_, numbers_}; }
    const TQz2Project& Project() const { return project_; }
    const TCompileLimits& Limits() const { return limits_; }
    int64_t RunMillis() const { return runMillis_; }
    int64_t CopyMillis() const { return copyMillis_; }

    // --- Shared operations of the section writers ------------------------------------
    void AddSectionTitle(std::string_view title);
    int NextSerial(int kind);
    void AddError(int id, int type, int code);
    void AddErrorSub(int id, int type, int code, int sub);
    // Writing rule: the record into target (or the output) when free of
    // errors, else its error lines into the error list. True when written.
    bool Write(const TQz2Stamm& record, std::vector<std::string>* target = nullptr);
    int GetClientExportNumber(int slot, int lineIndex) const;
    void SortByField(std::vector<int>& list, int field) const;
    int CheckPortConflict(int lineIndex, const std::string& port, int kind) const;
    int GetNetworkType() const;
    void TestEditionLimits();
    void ShowProgress(std::string_view key);
    void ShowProgressFmt(std::string_view key, const FormatArgs& args);

    // Command records (all commands of one owner, or one command line).
    int WriteCommands(int recordOwnerType, int commandOwnerType, int kind, int ownerNumber, int ownerId,
                      int errorId, int extra, std::vector<std::string>* target = nullptr);
    bool WriteCommand(const TQz2Line& command, int ownerNumber, int errorId, int extra, int recordOwnerType,
                      int kind, int commandIndex, std::vector<std::string>* target = nullptr);
    void AddOwnerField(TQz2Stamm& record, const TQz2Line& command, int extra);

    // --- IP telegrams, bidirectional connections, IP conversion (export_ip.cpp) ----
    void WriteIpReceiveTelegrams();
    void WriteIpSendTelegrams();
    void WriteIpBidir();
    void WriteIpConversion();
    // One block record of an owner (22000, 22500, 22700) under record kind `kind`.
    void WriteReceiveBlock(int ownerType, int kind, int ownerNumber, int errorId, int lineIndex);
    void WriteSendBlock(int ownerType, int kind, int ownerNumber, int errorId, int lineIndex);
    int exportNumberOf(int lineIndex) const;

    // --- Visualisation and client definition sections --------------------------------
    // (export_visu.cpp, export_clients.cpp)
    void WriteVisuBackgrounds();
    void WriteVisuPages();
    void WriteVisuElements(int pageId, int pageNumber, int clientIndex, const std::string& pageCaption);
    void WriteElementFunction(const TQz2Line& element, int lineIndex, int clientIndex, int item, int pageId,
                              int firstRef);
    // The four fields that say where a shown text comes from; the source
    // object is reference 1 of the line at lineIndex.
    void WriteTextSource(TQz2Stamm& record, int ownerId, const TQz2Line& source, int sourceCode, int dynCode,
                         int clientIndex, int dynRef, int modeField, int lineIndex);
    void WriteClients();
    void WriteTextEntries(int ownerId, int ownerNumber, int clientIndex);
    void WriteIconEntries(int ownerId, int ownerNumber, int clientIndex);
    void WriteBoxEntries(int ownerId, int ownerNumber, int clientIndex);
    // Entry lines of a type owned by ownerId, in project order, sorted by
    // their from value where there are several.
    std::vector<int> SelectOwnedLines(int ownerId, int entryType) const;
    bool CopyClientIcon(const std::string& client, const std::string& file);
    // Client index of a transferred client by name; -1 when none.
    int TransferredClientIndex(const std::string& name) const;
    int TransferredClientCount() const { return transferredClients_; }
    int ClientRefreshProfiles() const { return clientRefreshProfiles_; }
    int HtmlRefreshProfiles() const { return htmlRefreshProfiles_; }

    // --- Time switches, holiday calendars, scenes, 14-byte texts and the
    // telephone control (export_texts.cpp) ------------------------------------------
    void WriteTimeSwitches();
    void WriteHolidayCalendars();
    void WriteScenes();
    void WriteText14();
    // The value ranges of one list-mode text, sorted by their from value.
    void WriteText14Ranges(int textId, int textNumber, std::vector<int> entries);
    void WriteTelephoneControl();
    // The export number of an object line as a number; `none` without one.
    int ExportNumberOf(int lineIndex, int none) const;
    // The command indexes of one owner in command-list order; nullptr when none.
    const std::vector<int>* CommandsOf(int ownerType, int ownerId) const;

    // --- Presence simulation, SMS service, recipient and alarm sections ------------------
    // (export_messages.cpp). Sub-line lists are those of one owner, in line order.
    void WritePresenceSimulation();
    void WriteSimulatedObjects(const std::vector<int>& lines, int simulationId, const std::string& number);
    void WriteSmsService();
    void WriteRecipientGroups();
    void WriteMailRecipients(const std::vector<int>& lines, int groupId, const std::string& number);
    void WriteSmsRecipients(const std::vector<int>& lines, int groupId, const std::string& number);
    void WriteCallRecipients(const std::vector<int>& lines, int groupId, const std::string& number);
    void WriteMailAlarms();
    void WriteSmsAlarms();
    void WriteCallAlarms();
    // Sequences and their steps (export_sequences.cpp), the 19001 lines in line order.
    void WriteSequences(const std::vector<int>& lines);
    void WriteAlarmTexts(const std::vector<int>& lines, int alarmId, const std::string& number, int kind,
                         int ownerType);
    // --- Menu records (export_menus.cpp) ------------------------------------------------
    void WriteMenus();
    void WriteMenuItems(int clientIndex, int parentLine, int parentNumber, int parentId);

    // --- Cameras, archives, status pages, the bus telegram log and the outputs of
    // these and of the system lists (export_archives.cpp). Sub-line lists are those
    // of one owner, in line order.
    void WriteCameras();
    void WriteCameraMails(int cameraId, const std::string& cameraNumber, const std::vector<int>& mails);
    void WriteCameraFtps(int cameraId, const std::string& cameraNumber, const std::vector<int>& ftps);
    void WriteDataArchives();
    // The number of items handled (it stops after the first one over the limit).
    int WriteDataArchiveItems(int archiveId, const std::string& archiveNumber, const std::string& caption,
                              const std::vector<int>& subs);
    void WriteDataArchiveMail(int archiveId, const std::string& number, const std::vector<int>& subs);
    void WriteDataArchiveHttp(int archiveId, const std::string& number, const std::vector<int>& subs);
    void WriteDataArchiveFtp(int archiveId, const std::string& number, const std::vector<int>& subs);
    void WriteMessageArchives();
    void WriteMessageArchiveLines(int archiveId, const std::string& archiveNumber, const std::vector<int>& subs);
    void WriteStatusPages();
    void WriteStatusPageLines(int pageId, const std::string& pageNumber, const std::vector<int>& subs);
    void WriteCameraArchives();
    void WriteBusMonitor();
    void WriteBusMonitorOutputs();
    void WriteListHttp();
    void WriteListMail();
    void WriteListFtp();
    // One output line's record; errors name sourceErrorId (FTP checks 0).
    bool WriteOutput(int lineIndex, int sourceErrorId, const std::string& sourceNumber);
    // Upper-cased key -> uses, counted once per run.
    using TKeyCounts = std::unordered_map<std::string, int>;
    const TKeyCounts& httpKeyCounts();
    const TKeyCounts& msgKeyCounts();

    // The three archive sums (filled by the archive sections).
    int64_t DataArchiveSum = 0, MsgArchiveSum = 0, CamArchiveSum = 0;

private:
    // --- Numbering ---------------------------------------------------------------------
    void numberPass();
    void numberLine(int index, int type, const std::string& text);
    int number(int index, int counterKey);
    std::vector<int>& list(int key) { return lists_[key]; }
    const std::vector<int>& listOf(int key) const;
    int remembered(int type) const;
    void buildCommandTable();

    // --- Sections ------------------------------------------------------------------------
    void runSections();
    void titlesOnly(std::initializer_list<const char*> titles, const char* progressKey = nullptr);
    void WriteObjects();
    void TestCentralCycles();
    void WriteSysObj();
    void WriteNtp();
    void WriteSmtp();
    void WriteFtpServer(int uses, int server);
    void WriteSystemTexts();
    void WritePin();
    void CopyPinFile(const std::string& language, const std::string& file);
    void WriteNetwork();
    void WriteDialIn();
    void WriteDateTime();
    void WriteTimer2();
    void WriteLogicLibrary();
    void WriteLogicModules();
    void WriteListLogic(int pass);
    bool ListLogicHasCycle(int blockLine, int sourceLine);
    // Logic pages (export_logicpages.cpp).
    void WriteLogicPages();
    void WriteBusInterface(int index);
    void WriteIets(int index);
    void WriteDelays(int index);
    // SNMP, Wake-on-LAN and the telephone-system menu (export_network.cpp).
    void WriteSnmp(int index);
    void WriteSnmpTrap(int index);
    void WriteSnmpValues();
    void WriteWakeOnLan();
    void WriteAgfeo();
    void writeAgfeoDisplay(int index);
    void writeAgfeoEntry(int index, int roomNumber, int serial);
    void CopyPlugins();
    void dropRunLists();

    const TQz2Project& project_;
    TCompileLimits limits_;
    Progress progress_;
    bool writeMode_ = false;
    bool withScan_ = true;

    std::array<int, 10> serials_{};
    std::vector<std::string> numbers_;
    std::vector<std::string> output_;
    std::vector<std::string> errors_;
    std::vector<TNoticeRow> notices_;
    std::string networkAddress_, networkPort_;
    std::string pinMsn_;
    int64_t copyMillis_ = 0, runMillis_ = 0;

    // Port-conflict data.
    int ietsIndex_ = -1;
    std::array<std::string, 3> ietsPorts_;
    int snmpIndex_ = -1;
    std::string snmpPort_;
    std::vector<TIPPortItem> ipPorts_;

    // Run lists (live only during Run).
    std::unordered_map<int, int> counters_;
    std::unordered_map<int, std::vector<int>> lists_;
    std::unordered_map<int, int> remembered_;
    std::vector<TCObjItem> cobjs_;
    std::vector<TZentralItem> zentrals_;
    std::vector<std::string> moduleUses_;
    std::array<int, 2> ftpUses_{};
    std::array<int, 4> smsUses_{};
    int logicBlockCount_ = 0;

    // Command table, grouped by (owner type, owner ID) once per run.
    struct TCommandEntry {
        int ownerId = -1, index = -1, ownerType = -1;
    };
    std::vector<TCommandEntry> commandTable_;
    std::unordered_map<uint64_t, std::vector<int>> commandsByOwner_;

    // Visualisation and client runs: clients by name, elements by page and
    // look entries by owner, each built once per run.
    void bucketVisuLines();
    int designBlockNumber(int clientIndex, int block) const;
    std::unordered_map<std::string, int> clientByName_;
    std::unordered_map<int, std::vector<int>> elementsByPage_;
    std::unordered_map<uint64_t, std::vector<int>> entriesByOwner_;
    int transferredClients_ = 0, clientRefreshProfiles_ = 0, htmlRefreshProfiles_ = 0;

    // Menu run: the items in table order and their children by parent ID.
    struct TMenuEntry {
        int line = -1, id = 0, parent = 0, kind = -1;
        bool cycle = false;
    };
    std::vector<TMenuEntry> menuItems_;
    std::unordered_map<int, std::vector<int>> menuChildren_;
    // Archive and output sections.
    void writeOutputsOfType(int type, int sourceId, const std::string& sourceNumber, const std::vector<int>& subs);
    std::optional<TKeyCounts> httpKeys_, msgKeys_;

    // List-logic cycle test.
    bool cycleReported_ = false;
    std::vector<char> listLogicDone_; // per line: explored, no cycle behind it
    std::unordered_map<int, std::vector<int>> listLogicSources_; // block ID -> source block lines

public:
    // --- Query and user sections (export_queries.cpp, export_users.cpp) ----------------
    void WriteQueries();
    // Page records, then per item and transferred client its sub-pages, then its items.
    void WriteQueryTree(const std::vector<int>& clients);
    void WriteQuerySubPages(int clientIndex, int lineIndex, int number, int id);
    void WriteQueryItems(int clientIndex, int lineIndex, int number, int id);
    void WriteUsers();

private:
    struct TQueryItem {
        int index = -1, id = 0, kind = -1;
    };
    std::vector<TQueryItem> queryItems_;                     // query item lines in project order
    std::unordered_map<int, std::vector<int>> queryChildren_; // parent ID -> positions in queryItems_
};

// The print format of an alarm text's appended value: "%i" for 0 decimals,
// else "%0.<n>f"; decimals that are no integer of 0 or more count as 0.
std::string AlarmValueFormat(std::string_view decimals);
// The print format of a sent object value: "%s" for a text object, "%i"
// for no decimals, "%.<n>f" else; ok false unless decimals is one digit 0-9.
std::string SendPrintFormat(bool textObject, std::string_view decimals, bool& ok);
// The request pieces of a URL path: (text, encode flag), split at '?', '&'
// and '=' when quoting.
std::vector<std::pair<std::string, int>> UrlPathPieces(const std::string& path, bool quote);

// The file path an FTP output writes: with the date-folder switch on, the
// folder ('/' added), the date folder of the kind, prefix, "_%y%m%d-%H%M%S"
// and suffix (the four fields after the switch); else the free file name.
std::string FtpFilePattern(const TQz2Line& line, int dateFoldersField, int nameField);

// One compile run as the main window's Check and Transfer drive it.
struct TCompileResult {
    bool ok = false;              // ran to its end (no exception)
    std::string exceptionText;    // when it did not
    int errorCount = 0;
    std::vector<std::string> errorLines;
    std::vector<TNoticeRow> notices; // rows that go in front of the error lines
    bool stammWritten = false;
};

// transferMode: prepare tdaten/dat, copy files and, without errors, write
// tdaten/stamm.dat. dat/lastcheck.txt is written whenever the run ended.
TCompileResult CompileProject(const TQz2Project& project, bool transferMode, bool withScan,
                              const TQz2Export::Progress& progress, const TCompileLimits& limits = {});

} // namespace qz
