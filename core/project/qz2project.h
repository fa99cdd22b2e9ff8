#pragma once
// The open project: every project line in memory with the ID index, the
// reference caches (and a count per object line of how many cache entries
// name it), the counters, the settings slots and the modified state.
//
// The object is movable and swappable: the shell loads into a fresh object
// and swaps it with the global one only when the load succeeded, so a
// failed load never costs the project that was open.
#include "core/ids/qz2idlist.h"
#include "core/ids/stringhash.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QWidget; // owner of the client dialogs (core itself shows no widget)

namespace qz {

class TQz2Line;

// ---- Exchange (exchange.h, globallib.h) ----
struct TExportGui;
struct TReplaceID;
struct TImportLibParam;
struct TClientLookLists;
struct TLibImportReport;
class TQz2GlobalLib;
std::shared_ptr<TQz2GlobalLib> MakeGlobalLib();
inline int ClampNonNegative(int value) { return value < 0 ? 0 : value; }
// ---- end of exchange ----

// One link on the main window's desktop (line 99002).
struct TQz2DesktopItem {
    std::string caption;
    int code = 0;       // editor code
    int lineIndex = -1; // the 99002 line in the object table
    int imageIndex = -1;
};

// Values cached per client slot by the project queries.
struct TClientImageCache {
    int32_t iconCount = 0;
    int32_t backgroundCount = 0;
};

// ---- Client slots and client designs: records (clientslots.cpp) ----------
class TQz2ClientSync;
class TQz2SyncList;

// Records of a client design file "client.qzc"; fieldN is field N of the
// design record.
struct TIconItem {          // record 100 + number
    int32_t number = 0;
    std::string field2, field3, field4, field5; // field4: picture in the client's ico folder
};
struct TFileItem {          // record 600
    std::string field2, field3, field4;
};
struct TKeyItem {           // record 800
    std::string field2, field3;
};
struct TWapTxtItem {        // record 900
    int32_t number = 0;
    std::string text;
};
struct TClFileInfo {        // records 0 and 1
    std::string version;
    std::string designName;
};
struct TUpdQzc {            // one default picture of the universal timer
    std::string fileName;
    bool copied = false;
};
// ---- end of client design records ------------------------------------------

// The working data of one client slot, read from the client's design file.
struct TClient {
    bool loaded = false;
    std::string name;      // the design's name (field 3 of the client line)
    std::string designFile;
    // Values of the design file (nothing of it is saved with the project).
    std::string caption;                      // record 1 field 3
    std::array<int32_t, 4> sizes{};           // record 3 fields 2-5: two (width, height) pairs
    std::array<int32_t, 2> record4{};
    std::array<int32_t, 2> record5{};
    std::array<bool, 3> flags{};              // record 1 fields 5, 6 and 9
    std::string chartDef;                     // record 9, the whole trimmed line
    // Records 6, 7 and 8: running number, fields 2-4, one empty text.
    std::array<std::array<std::string, 5>, 3> texts{};
    std::vector<TIconItem> icons;
    std::vector<TFileItem> files;
    std::vector<TKeyItem> keys;
    std::vector<TWapTxtItem> wapTexts;
};

// A project file refused because of what it holds (the text names the
// offending value); nothing of it is opened.
struct TProjectFileRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TQz2Project {
public:
    static constexpr int kMaxDesktopLinks = 159;
    static constexpr int kMaxColors = 16;
    static constexpr int kMaxClients = 5;
    static constexpr int kSettingsSlotCount = 16;
    static constexpr int kGroupCount = 16;

    TQz2Project();
    TQz2Project(TQz2Project&&) noexcept = default;
    TQz2Project& operator=(TQz2Project&&) noexcept = default;
    TQz2Project& operator=(const TQz2Project&) = delete;
    void swap(TQz2Project& other) noexcept;
    // A copy of the project as a load into a fresh object leaves it: the
    // working caches start empty, the global library is a new one. For runs
    // that each start from one loaded project (the fuzz harnesses).
    TQz2Project Clone() const;

    // --- State ----------------------------------------------------------------
    int LastHistoryID = -999;
    int LastHistoryType = -999;
    bool Loading = false;
    bool Modified = false;

    std::vector<std::string> Lines;       // object table
    std::vector<std::string> LineRefs;    // its reference cache
    TQz2IDList IDIndex;
    std::vector<std::string> Commands;    // command list
    std::vector<std::string> CommandRefs; // its reference cache
    TStringHash Properties;

    std::array<TClientImageCache, kMaxClients> ClientImageCache{};
    int DesktopCount = 0;
    std::array<TQz2DesktopItem, kMaxDesktopLinks + 1> Desktop{};
    std::vector<std::string> Colors;
    int LastTimerExNo = 0;
    std::string Created, Saved, Version, Build;
    std::string Identity;
    std::string FileName;
    int LastID = 0;
    int LastUID = 0;
    std::string Caption, Comment;

    bool RpcFlag = false, CommandsFlag = false, UserGroupsFlag = false, EmailFlag = false,
         FtpFlag = false, HttpFlag = false, SmsFlag = false, ListLogicFlag = false,
         Text14Flag = false, ObjectCaptionsFlag = false, SnmpTrapFlag = false;

    std::string ServerAddress, NetMask;
    int NetworkType = 0;

    std::array<std::string, kGroupCount> GuiGroupNames, ListGroupNames, RpcGroupNames;
    std::vector<std::string> ClientLines;
    std::array<TClient, kMaxClients> Clients{};
    int ClientRunningNo = 0;

    // --- Lifecycle ------------------------------------------------------------
    void Reset();

    // --- Modified mark and history ----------------------------------------------
    void SetModified();
    void ClearModified();
    void SetModifiedWithHistory(int type, int id);
    void AddHistory(int id, int type, int extra);

    // --- Object line primitives ----------------------------------------------
    int AddLine(const std::string& text, bool mark);
    void SetLineEx(int index, const std::string& text, bool mark);
    void SetLine(int index, const std::string& text) { SetLineEx(index, text, true); }
    void SetLineAndIndex(int index, const std::string& text, bool mark);
    void SetLineWithHistory(int id, int type, int index, const std::string& text);
    void SetLineWithHistoryEx(int id, int type, int extra, int index, const std::string& text);
    void DeleteLine(int index, bool mark);
    void DeleteLineMarked(int index) { DeleteLine(index, true); }
    void SwapLines(int i, int j);
    void SwapRefs(int i, int j);
    void SwapCommands(int a, int b);
    int LineCount() const { return static_cast<int>(Lines.size()); }
    int CommandCount() const { return static_cast<int>(Commands.size()); }
    const std::string& GetLine(int index) const;
    const std::string& GetCommandLine(int index) const;

    // --- Reference caches -----------------------------------------------------
    void UpdateLineRefs(int index, const std::string& text);
    void UpdateCommandRefs(int index, const std::string& text);
    void UpdateAllRefs();
    int GetObjectRef(int index, int n) const;
    int GetCommandRef(int index, int n) const;
    // How many cache entries (object and command caches) name the object
    // line at index; kept up to date by every change, so this is O(1).
    int CountLineReferences(int index) const;
    bool IsLineReferenced(int index) const { return CountLineReferences(index) > 0; }
    // The reference list of a line as the cache text gives it (for tests and
    // the compiler): empty when the line names nothing.
    std::string ComputeLineRefs(const std::string& text) const;
    std::string ComputeCommandRefs(const std::string& text) const;
    // The object IDs the reference positions of a line (or command) name,
    // as they stand in its fields (0: absent).
    std::vector<int> ReferencedIDs(const std::string& text, bool command) const;

    // --- Names and folders ------------------------------------------------------
    std::string GetProjectName() const;
    std::string GetProjectFolder() const;

    // --- Settings slots -----------------------------------------------------------
    static int SettingsSlotOf(int lineType); // -1 when the type has no slot
    const std::string& GetSettingsLine(int lineType) const;
    void SetSettingsLine(int lineType, const std::string& text);

    // --- Counters -------------------------------------------------------------------
    // A project file whose counters stand at or above this is refused, so
    // that numbers handed out while editing always fit.
    static constexpr int kCounterLimit = INT32_MAX - (1 << 24);
    int NewID() { return nextNumber(LastID); }
    int GetLastID() const { return LastID; }
    int NewUID() { return nextNumber(LastUID); }
    int NewTimerExNo() { return nextNumber(LastTimerExNo); }

    // --- Command list -----------------------------------------------------------------
    int AddCommand(const std::string& text, bool mark);
    void SetCommand(int index, const std::string& text, bool mark);
    void DeleteCommand(int index, bool mark);
    void DeleteCommandMarked(int index) { DeleteCommand(index, true); }
    void DeleteCommandsOf(int ownerId) { DeleteCommandsOfKey(ownerId, -1); }
    void DeleteCommandsOfKey(int ownerId, int key);
    void DeleteCommandsByField(const std::string& value, int ownerType, int n);
    int GetCommandOwner(int index) const;
    static int GetCommandDataField(const TQz2Line& line);
    static int GetCommandDataFieldOfType(int ownerType);
    int NewCommand(int ownerType, int ownerId, int key) { return NewCommandEx(ownerType, ownerId, key, -1); }
    int NewCommandEx(int ownerType, int ownerId, int key, int extra);
    int EditCommandAt(int index, bool mark);

    // --- Captions and texts ---------------------------------------------------------
    std::string GetObjectCaption(int id, int type) const;
    std::string GetObjectCaptionDef(int id, int type, const std::string& def) const;
    std::string GetCaptionByTypeID(int type, int id, int captionField, const std::string& def) const;
    std::pair<int, std::string> GetLineCaptionAndType(const std::string& text) const;
    std::string GetLineCaption(const std::string& text) const { return GetLineCaptionAndType(text).second; }
    static std::string CutAtBreak(std::string_view text);
    std::string GetRefCaption(int index, int n) const;
    std::string GetCommandRefCaption(int index, int n) const;
    std::string GetCommandTextByIndex(int index) const;
    std::string GetCommandText(const std::string& line) const;
    std::string FormatCommandText(const std::string& line, const std::string& def) const;
    static std::string GetColorName(int64_t colour);

    // --- Keys and lookups -----------------------------------------------------------
    int CountHttpKeyUses(const std::string& key, int skip, bool stopEarly) const;
    bool IsHttpKeyUnique(const std::string& key) const { return CountHttpKeyUses(key, -1, true) < 2; }
    int CountRefreshKeyUses(const std::string& key, int skip, bool stopEarly) const;
    int CountMsgItemKeyUses(const std::string& key, int skip, bool stopEarly) const;
    bool IsMsgItemKeyUnique(const std::string& key) const { return CountMsgItemKeyUses(key, -1, false) < 2; }
    int GetCommObjectType(int id) const;
    int FindIconByKey(const std::string& key, const std::string& client) const;
    int FindLookInClient(int type, int id, const std::string& client) const;
    bool ClientHasFieldValue(int type, int n, const std::string& value, const std::string& client) const;
    bool CheckOldCommands() const;

    // --- Line parser (content block or template lines) ---------------------------
    // versionIndex: 0 no VERIDX, 1 "a", 2 "b".
    void ParseLines(const std::vector<std::string>& lines, int versionIndex);
    // Line types dropped by the last ParseLines because no one knows them,
    // with their counts, in ascending type order.
    std::vector<std::pair<int, int>> DroppedTypes;

    void AddDefaultBusInterface();
    void AddDefaultBusToolAccess();
    void AddDefaultSnmpAgent();
    void AddDefaultSnmpTrap();
    void AddDefaultDelays();
    void AddDefaultPhoneSystemLink();
    void AddDefaultCoordinates();
    void AddDefaultComment();
    void AddDefaultIsdnGuard();
    void AddProjectIdentity();
    void AddDefaultStatusObjects();
    void AddDefaultSystemTexts8();
    void AddIpSendDataLine(int ownerId, int mode, const std::string& text, int objectId);
    void AddIpSendText(int ownerId, const std::string& text) { AddIpSendDataLine(ownerId, 2, text, -1); }
    void AddIpRecvDataLine(int ownerId, int lineType, int mode, const std::string& text, int objectId);

    // --- Project file ---------------------------------------------------------------
    bool New(const std::string& name);
    bool Load(const std::string& path);
    // Load from the file's bytes; path is the name the project keeps.
    bool LoadFromText(std::string_view text, const std::string& path);
    bool Save() { return SaveToFile(FileName, true); }
    bool SaveToFile(const std::string& path, bool full);
    // Asks for the zip file through the UI seam; false when cancelled or
    // failed (the failure is reported).
    bool SaveArchive(bool full);
    // Writes the archive to zipPath without asking; error holds the reason.
    bool WriteArchive(const std::string& zipPath, bool full, std::string* error = nullptr);
    // The whole file text as SaveToFile writes it (Windows-1252, CR LF).
    std::string BuildFileText(const std::string& fileName, bool full);
    static std::string SanitiseLine(const std::string& text, const std::vector<int>& fields,
                                    const std::vector<std::string>& replacements);

    // The content list while the file text is built.
    std::vector<std::string>* SaveList = nullptr;
    void WriteProjectLines();
    void WriteUserGroupNames();
    void WriteClientLines();
    void WriteObjectLines(bool full);
    void WriteCommandLines();

    // ---- Client slots and client designs (clientslots.cpp, clientconvert.cpp,
    //      clienttakeover.cpp) ------------------------------------------------
    int ClientCount() const { return static_cast<int>(ClientLines.size()); }
    // Paths named by data. Every segment must be one safe segment (else the
    // result is empty); the path is mapped by RealPath below the program
    // folder's "designs" or the project's folder.
    static std::string DesignPath(std::initializer_list<std::string_view> segments);
    std::string ClientPath(std::initializer_list<std::string_view> segments) const;
    void ReadClientFileInfo(const std::string& fileName, TClFileInfo& info) const;
    // 1 for a "1.0" file (replaced by its design's "1.1" file when a backup
    // could be made), else 0.
    int UpgradeClientFile(const std::string& fileName);
    void AddTimerDefaults(int mode, const std::string& designName, const std::string& clientFile);
    void ReadClientDesign(const std::string& fileName, int slot, bool mayUpgrade);
    // Removes the client at position index (from 0) with all its lines; the
    // line changes come first, then the picture files of its backgrounds are
    // deleted. Returns the files that could not be deleted.
    std::vector<std::string> DeleteClient(int index);
    void DeleteOwnedLines(std::vector<std::string>& candidates, std::initializer_list<int> types, int ownerId);
    int FindClient(const std::string& name) const;
    std::string GetClientDesignFile(int index) const;
    // Deletes the client folder and everything below it; refuses a name that
    // is not one safe segment. False when something stayed.
    bool DeleteClientFolder(const std::string& clientName) const;
    // The whole removal for the settings page: DeleteClient, then the client
    // folder; what could not be deleted is reported afterwards ("msg.client_del_failed").
    bool RemoveClient(int index);
    // Adding a client from designs\<designFolder>\ (the settings page's steps
    // after its checks and the picker): client line, folder and copies, slot,
    // design import with take-over offer, conversion. 0 on success, else a
    // refusal: 1 "project.msg_cl_cnt", 2 "project.msg_cl_exist", 3 bad or
    // missing design (nothing changed), 4 a folder or copy failed (told
    // here, nothing changed). owner: parent of the take-over dialog.
    int AddClient(QWidget* owner, const std::string& designFolder);
    // Page-size switch of slot (1-5): field 5 of the client line toggles and
    // every element of the client's pages is fitted into the new size.
    void SwitchClientPageSize(int slot);

    // Conversion between client slots (slots 1-5; item lists hold object-table
    // indexes as decimal text).
    void ConvertMenusToClient(int target);
    void ConvertQueriesToClient(int target);
    void CopyMenuClientData(const std::vector<std::string>& items, int target);
    void CopyQueryClientData(const std::vector<std::string>& items, int target);
    void ConvertMenuClientData(int target, const std::vector<std::string>& items, int source);
    void ConvertQueryClientData(int target, const std::vector<std::string>& items, int source);

    // Design take-over.
    void ImportClientDesign(QWidget* owner, const std::string& designFile, const std::string& clientName);
    void ShowClientSync(QWidget* owner, const TQz2ClientSync& imported, const std::string& clientName);
    // Copies of one look into another client; check 0 or below: no key test,
    // 1: refuse silently when the client has the key, 2 or more: with the message.
    void CopyDynTextToClient(int index, const std::string& client, int check);
    void CopyDynBoxToClient(int index, const std::string& client, int check);
    void CopyIconToClient(int index, const std::string& client, int check);
    void CopyDynIconToClient(int index, const std::string& client, int check);
    // The take-over dialog: the forms library installs it
    // (InstallClientSyncDialog); without one nothing is taken over. It gets
    // the positions of the clients offered and the offer, and returns the
    // chosen client's name, or empty for Cancel.
    using ClientSyncDialog = std::function<std::string(QWidget* owner, const std::vector<int>& clients,
                                                       const TQz2SyncList& offer)>;
    static void SetClientSyncDialog(ClientSyncDialog dialog);
    // ---- end of client slots and client designs -------------------------------

    // ---- Tree commands: usage test, delete, cross references, copy and
    //      paste, project queries (treecmds.cpp, copypaste.cpp,
    //      projectqueries.cpp; the widget side is forms/projecttree.h) ----
    // One use of an object, as the "Used by" dialog and the error list show it.
    struct TCaptionItem {
        int type = 0;        // line type of the object to open (0: none)
        int id = 0;          // its ID (0: none)
        std::string caption;
        int clientSlot = 0;  // position from 0 of its client, -1 unknown client
    };
    // One font line 17501 as a value.
    struct TFontItem {
        int id = 0;
        std::string name;
        int size = 0;
        bool bold = false;
        int lineIndex = -1;
    };
    // What a delete takes away: object lines (the first `ownLines` are the
    // items themselves, the rest their sub-lines), commands, and picture files
    // to remove once the project is saved.
    struct TDeleteSet {
        std::vector<int> lines;
        size_t ownLines = 0;
        std::vector<int> commands;
        std::vector<std::string> files;
    };
    // Owner indexes (sub-lines by field 3, commands by owner ID) kept for the
    // duration of one tree command; without a scope each call builds its own.
    struct TOwnerIndex;
    class TreeBatchScope {
    public:
        explicit TreeBatchScope(TQz2Project& project);
        ~TreeBatchScope();
        TreeBatchScope(const TreeBatchScope&) = delete;
        TreeBatchScope& operator=(const TreeBatchScope&) = delete;
    private:
        TQz2Project& p_;
        bool outer_;
    };

    // Live lines whose field 3 is the owner / commands whose field 2 is the
    // owner, ascending (through the owner index).
    std::vector<int> LinesOwnedBy(int ownerId);
    std::vector<int> CommandsOwnedBy(int ownerId);
    // Usage (above 0: used).
    int IsLineUsed(int index) const;
    // Uses of the object line at index, in table order: object lines first
    // within each index, then commands (one pass over both caches).
    std::vector<TCaptionItem> FindUses(int index) const;
    TCaptionItem GetUseCaption(const std::string& usingLine) const;
    int GetObjectClientSlot(int id, int field, std::initializer_list<int> types) const;
    // Position from 0 of the client line named `name`, -1 when none.
    int ClientSlotOfName(const std::string& name) const;
    // The row of the main window's error list for a use, in the shape of a
    // compiler error line: "ID|type|0|client slot|caption".
    static std::string UseErrorLine(const TCaptionItem& use);
    // Puts the uses into the main window's error list, newest on top.
    void ReportUses(const std::vector<TCaptionItem>& uses) const;

    // Delete. Collects the lines of the items and (with deleteDependants) their
    // sub-lines of the (type, owner field) pairs and the commands of both.
    TDeleteSet CollectDeleteSet(const std::vector<int>& itemLines, const std::vector<int>& ownerFields,
                                const std::vector<int>& types, bool deleteDependants);
    // Lines of the set that something outside the set names.
    std::vector<int> FindUsedInSet(const TDeleteSet& set) const;
    // Deletes the set: the items' own lines with the modified mark, the rest
    // without; picture files are only noted (DeletePendingFiles).
    void DeleteSet(const TDeleteSet& set);
    // One item with its dependants (refuses nothing; the caller tests use).
    void DeleteObjectLines(int index, const std::vector<int>& ownerFields, const std::vector<int>& types,
                           bool deleteDependants);
    // Picture files of deleted backgrounds: removed after the project's own
    // file was saved, forgotten when the project is closed unsaved.
    std::vector<std::pair<std::string, std::string>> PendingFileDeletes; // (project file, picture)
    void DeletePendingFiles();

    // Copy. All append their lines without the modified mark unless stated.
    std::string CopyWord();
    int CopyCommandsEx(int oldOwner, int newOwner, int oldKey, int newKey, int ownerType, int fieldNumber,
                       int value);
    int CopyCommands(int oldOwner, int newOwner) { return CopyCommandsEx(oldOwner, newOwner, -1, -1, -1, -1, -1); }
    int CopyCommandsOfKey(int oldOwner, int newOwner, int oldKey, int newKey)
    {
        return CopyCommandsEx(oldOwner, newOwner, oldKey, newKey, -1, -1, -1);
    }
    void CopySubLinesEx(int oldOwner, int newOwner, int mode, const std::vector<int>& ownerFields,
                        const std::vector<int>& types, int uidField, const std::string& clientName);
    void CopySubLines(int oldOwner, int newOwner, int mode, const std::vector<int>& ownerFields,
                      const std::vector<int>& types, int uidField)
    {
        CopySubLinesEx(oldOwner, newOwner, mode, ownerFields, types, uidField, {});
    }
    void CopySwitchingPoints(int oldTimer, int newTimer);
    void CopyLogicPage(int oldPage, int newPage);
    // Copies (or with move rewrites in place) the object line at sourceIndex
    // into the folders `ancestors`; targetItemId is the ID of the target
    // node's item (-1: the target carries none). The top line of a copy marks
    // the project modified. Returns the resulting index, -1 for a line type
    // that is not copied.
    int CopyObjectLine(int sourceIndex, bool move, const std::vector<std::string>& ancestors, int targetItemId,
                       bool addCopyWord);
    static bool IsCopyableType(int lineType);

    // Queries.
    int GetLineTypeIn(int i, std::initializer_list<int> types) const;
    bool LineHasType(int i, std::initializer_list<int> types) const { return GetLineTypeIn(i, types) > 0; }
    bool LineHasTypeAndID(int i, std::initializer_list<int> types, int id) const;
    int GetLineTypeIfOwner(int i, std::initializer_list<int> types, int owner) const;
    std::string GetObjectField(int id, int type, int n) const;
    int FindLineBefore(int i, int n, int value, std::initializer_list<int> types) const;
    int FindLineAfter(int i, int n, int value, std::initializer_list<int> types) const;
    std::string GetDynText(int id, double value) const;
    int GetDynBoxColor(int id, double value) const;
    std::string GetDynIconFile(int id) const;
    std::string GetVisuBackgroundFile(const std::string& clientName, int id) const;
    // Per-client values (slot 0-4; n 0-12; others throw std::out_of_range).
    int GetImageEntry17302(int slot, int n);
    int GetImageEntry17303(int slot, int n);
    int GetImageEntry17304(int slot);
    int GetImageEntry17308(int slot);
    int GetDefaultFontID(int slot);
    std::optional<TFontItem> GetFontItem(int id) const;
    std::optional<TFontItem> GetFontItemAt(int i) const;
    bool HasExternNet() const { return NetworkType >= 1 && NetworkType <= 4; }
    bool AllowsPinRequest() const { return NetworkType == 1 || NetworkType == 2 || NetworkType == 5; }
    void SetPropertyInt(const std::string& key, int number);
    int GetPropertyIntDef(const std::string& key, int def);
    int GetPropertyInt(const std::string& key) { return GetPropertyIntDef(key, 0); }
    bool AddDesktopLink(int code);
    bool DeleteDesktopLink(int code);
    // The desktop rows in link order: (editor code, caption, image index),
    // taken from the main window's editor bar.
    struct TDesktopRow {
        int code = 0;
        std::string caption;
        int image = 0;
    };
    std::vector<TDesktopRow> GetDesktopRows() const;
    bool UsesMail() const;
    bool UsesFtp() const;
    bool UsesSms() const;
    bool UsesSnmpTrap() const;
    void KeepCameraAspect(int cameraId, int lineIndex, int mode, int& width, int& height) const;
    bool FindKeyPerClient(const std::string& key, int skipIndex, int lineType, std::array<int, 5>& ids) const;
    void FillClientLookRefs(int lookId, std::array<int, 5>& values, int lookType) const;
    // Changes of the object table, counted; the per-client values are kept
    // only while it stands still.
    uint64_t LinesGeneration = 0;
    // Working state of the above (not project data).
    std::shared_ptr<TOwnerIndex> ownerIndex_;
    struct TClientValues;
    std::shared_ptr<TClientValues> clientValues_;
    // ---- end of tree commands --------------------------------------------------

    // ---- Exchange files, library packages, global library and shared editor
    //      services (exchange*.cpp, globallib.cpp; types in exchange.h) ------
    std::shared_ptr<TQz2GlobalLib> GlobalLib = MakeGlobalLib();
    // Writer side: tags for referenced objects (kind 1-6), objects, fonts, IP values.
    std::string GetLibObjectText(int kind, int type, int id);
    std::string GetLibCommObjectText(int id, bool withFormat);
    std::string GetLibTagText(int id);
    std::string GetLibFontText(int type, int id);
    std::string GetLibIPText(int kind, int lineType, const std::string& value);
    std::string GetFormatName(int n);
    std::string GetLibCommandText(int index, bool lib);
    int AddCommandsToLib(int ownerId, int libOwnerId, bool lib);
    // Writes data1.dat to data4.dat into temp\ (only while the library-GUI flag
    // is set) with the icons' pictures; false (error: what failed) when a
    // file could not be written.
    bool WriteLibData(std::vector<TExportGui>& refs, const std::string& folder, std::string* error = nullptr);
    static bool ListHasTypeAndID(const std::vector<TExportGui>& list, int type, int id);
    // Import side.
    void ExecLibCommands(std::vector<std::string>& lines, std::vector<TReplaceID>& pairs,
                         const TImportLibParam& param, std::vector<TReplaceID>* groups);
    void ListClientLooks(std::vector<TReplaceID>& list, int client);
    static int FindLookByKey(const std::vector<TReplaceID>& list, int type, const std::string& key);
    void ImportLibIcons(TClientLookLists& looks, int slot, std::vector<std::string>& copyList,
                        std::vector<std::string>& newLines);
    void ImportLibLooks(TClientLookLists& looks, int slot, std::vector<std::string>& newLines);
    // Library package: asks for the file; ImportLibraryFile imports one.
    bool ImportLibrary(QWidget* owner);
    bool ImportLibraryFile(QWidget* owner, const std::string& path, TLibImportReport* report = nullptr);
    // IP exchange file of an editor (22000, 22500, 22700): the lines are
    // added; the result lists the telegram objects for the editor's tree
    // (line index, ID, folder, name); false when nothing was imported.
    struct TImportItem {
        int lineIndex = -1;
        int id = 0;
        std::string folder, name;
        int image = 0;
    };
    bool ImportIPText(QWidget* owner, int editorKind, const std::vector<std::string>& fileLines, int imageBus,
                      int imageOther, std::vector<TImportItem>& items, bool& newFolder, std::string& importFolder);
    // Shared editor services.
    std::vector<std::string> GetIPListRowTexts(int index);       // caption, 3 sub-items, index
    std::vector<std::string> GetCommandListRowTexts(int index);  // caption, index
    // Swaps the object lines of rows a < b (line indexes); false when not moved.
    bool MoveListLines(int a, int b);
    // Sets field n to value in the given telegram lines (history per line);
    // with ask, the value is asked by kind (0 fixed, 1 port, 2 address).
    bool FastIPEntry(const std::vector<int>& lineIndexes, std::string value, bool ask, const std::string& def,
                     int field, int kind);
    int GetObjectFormat(int id) const;
    int GetLineFormat(int index) const;
    bool IsValidSourceObject(int id) const;
    bool IsValidSourceRef(int index, int n) const;
    static int GetVisuTargetField(const std::string& elementLine);
    // ---- end of exchange ---------------------------------------------------------

private:
    // Copies share the caches and the global library: only Clone() copies.
    TQz2Project(const TQz2Project&) = default;
    // The next number of a counter; throws instead of overflowing.
    static int nextNumber(int& counter)
    {
        if (counter >= INT32_MAX)
            throw std::overflow_error("project numbers exhausted");
        return ++counter;
    }
    void setLineRefsEntry(int index, std::string entry);
    void setCommandRefsEntry(int index, std::string entry);
    void countEntry(const std::string& entry, int delta);
    void addDesktopLinkRecord(int code, int lineIndex);

    // Per object line: how many cache entries name it.
    std::vector<int32_t> refCount_;
    std::array<std::string, kSettingsSlotCount> settingsSlots_;
};

inline void swap(TQz2Project& a, TQz2Project& b) noexcept { a.swap(b); }

// Fields joined with '|' as they stand (no replacement).
std::string JoinFields(const std::vector<std::string>& fields);

// The global project object.
TQz2Project& Project();

// The clock for the file's dates ("now"); tests fix it.
std::time_t ProjectNow();
void SetProjectClock(std::function<std::time_t()> clock);

} // namespace qz
