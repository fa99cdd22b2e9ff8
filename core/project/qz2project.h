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
#include <string>
#include <string_view>
#include <vector>

namespace qz {

class TQz2Line;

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

// The working data of one client slot, read from the client's design file.
struct TClient {
    bool loaded = false;
    std::string name;      // the design's name (field 3 of the client line)
    std::string designFile;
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
    TQz2Project(const TQz2Project&) = delete;
    TQz2Project& operator=(const TQz2Project&) = delete;
    void swap(TQz2Project& other) noexcept;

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

    // --- Names and folders ------------------------------------------------------
    std::string GetProjectName() const;
    std::string GetProjectFolder() const;

    // --- Settings slots -----------------------------------------------------------
    static int SettingsSlotOf(int lineType); // -1 when the type has no slot
    const std::string& GetSettingsLine(int lineType) const;
    void SetSettingsLine(int lineType, const std::string& text);

    // --- Counters -------------------------------------------------------------------
    int NewID() { return ++LastID; }
    int GetLastID() const { return LastID; }
    int NewUID() { return ++LastUID; }
    int NewTimerExNo() { return ++LastTimerExNo; }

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

private:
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
