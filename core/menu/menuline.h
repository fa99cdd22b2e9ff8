#pragma once
// The menu lines: menu items (12001), menu templates (12002) and the two
// command owners (12101 command list, 12102 camera buttons). An item line
// holds 19 fixed fields, then the fields of its page kind; fields 15 to 19
// hold one per-client record of eleven '\'-separated sub-fields each.
#include <array>
#include <string>
#include <vector>

namespace qz {
class TQz2Project;
}

namespace qz::menu {

inline constexpr int kItemLine = 12001;
inline constexpr int kTemplateLine = 12002;
inline constexpr int kCommandLine = 12101;
inline constexpr int kCameraCommandLine = 12102;
inline constexpr int kClientSlots = 5;
inline constexpr int kKindCount = 13;
inline constexpr int kFirstKindField = 20;

enum Kind : int {
    kPage = 0, kCommands, kTimer, kValue, kHoliday, kVacation, kBuddy, kDate, kCamera, kGraph,
    kCamArchive, kMsgArchive, kTimerEx
};

// Language key of a kind in section "menu", and its new-item entry.
const char* KindKey(int kind);
const char* KindEntry(int kind);
// The tree image: page 1, command item 8, every other kind 9.
int KindImage(int kind);
// Line type of the object a single-ID kind names in field 20 (0: none).
int KindTargetType(int kind);
// How many fields from 20 onwards the kind stores.
int KindFieldCount(int kind);

// The record of a client slot that does not exist, and the one an exchange
// package carries for slots 2 to 5.
inline constexpr const char* kEmptyRecord = "0\\\\\\0\\0\\0\\\\\\0\\0\\0";
inline constexpr const char* kPlaceholderRecord = "0\\-\\\\0\\0\\0\\-\\\\0\\0\\0";

// One per-client record; sub-field n (1 to 11) at sub[n - 1].
struct TClientRecord {
    std::array<std::string, 11> sub;
    enum : int {
        kEntryId = 1, kLineText1, kLineText2, kLineDynText, kLineIcon, kLineDynIcon,
        kTitleText1, kTitleText2, kTitleDynText, kTitleIcon, kTitleDynIcon
    };
    std::string& at(int n) { return sub[size_t(n - 1)]; }
    const std::string& at(int n) const { return sub[size_t(n - 1)]; }
    int Int(int n) const;
    void SetInt(int n, int value) { at(n) = std::to_string(value); }
    static TClientRecord Parse(const std::string& text);
    static TClientRecord Empty() { return Parse(kEmptyRecord); }
    // The IDs as integers, texts as they stand.
    std::string Text() const;
};

// A menu item line as the editor holds it.
struct TMenuItem {
    int type = kItemLine;
    int id = 0, parent = 0, kind = 0;
    std::string caption;
    int lineTextMode = 0, lineIconMode = 0, titleTextMode = 0, titleIconMode = 0;
    int textSourceKind = 0, textSource = 0, iconSourceKind = 0, iconSource = 0;
    int mask = 1;
    std::array<TClientRecord, kClientSlots> clients;
    // Fields from 20 onwards, as many as the kind stores (KindFieldCount).
    std::vector<std::string> kindFields;

    std::string& Field(int n) { return kindFields.at(size_t(n - kFirstKindField)); }
    const std::string& Field(int n) const { return kindFields.at(size_t(n - kFirstKindField)); }
    int FieldInt(int n) const;
    void SetField(int n, int value) { Field(n) = std::to_string(value); }

    // Camera (kind 8): field of client slot s (1-5), offset 0 stream, 2-6 icons.
    static int CameraField(int slot, int offset) { return 21 + 7 * (slot - 1) + offset; }
    // Graph (kind 9): caption c (1 title, 2 X, 3 Y, 4-7 lines 1-4) of slot s;
    // grid flag, step and points flag of slot s.
    static int GraphCaptionField(int slot, int caption) { return 32 + 7 * (slot - 1) + caption - 1; }
    static int GraphGridField(int slot) { return 67 + 3 * (slot - 1); }
    static int GraphStepField(int slot) { return 68 + 3 * (slot - 1); }
    static int GraphPointsField(int slot) { return 69 + 3 * (slot - 1); }
};

// Reads a line with the loading rules: missing fields 0 or empty, title
// modes only for pages, a month outside 0-11 as 0, graph defaults for short
// lines (grid off, step 1, points on; fixed range off).
TMenuItem ReadMenuItem(const std::string& line);
// The stored form: the 19 fields, then the kind's fields normalised
// (IDs as integers, a camera block's spare field ".").
std::string BuildMenuItemLine(const TMenuItem& item);
// The line of a new item of the kind below parentId (0: top level). Takes
// the new IDs from the project; a new camera gets its blocks, other kinds
// end with field 19.
std::string NewMenuItemLine(TQz2Project& p, int kind, int parentId, int mask, int& newId);
// The new record of an existing client slot (0-based) for the kind.
std::string NewClientRecord(TQz2Project& p, int slot, int kind);

// Derived on every load: true when a value of slots 2 onwards (existing
// ones) differs from slot 1's.
bool DiffersPerClient(const TMenuItem& item, int subField, int clientCount);
bool FieldDiffersPerClient(const TMenuItem& item, int (*field)(int slot), int clientCount);

// Parent -> children (line indexes in table order) of every item line of
// the type; built once, so tree building and compiling stay linear.
struct TItemIndex {
    struct Entry {
        int line = -1, id = 0, parent = 0, kind = 0;
    };
    std::vector<Entry> entries; // table order
    std::vector<std::vector<int>> children; // per entry: entry positions of its children
    std::vector<int> top;                   // entries of parent 0
    std::vector<int> orphans;               // entries whose parent is no page of the list
    int Find(int id) const;                 // entry position, -1 when none
};
TItemIndex BuildItemIndex(const TQz2Project& p, int lineType);
// Entry positions depth first from the top level, each item once; items on
// a parent cycle are never reached from the top and end in `unreached`.
std::vector<int> TreeOrder(const TItemIndex& index, std::vector<int>* unreached = nullptr);
// Entry positions depth first from the entry `start` (its branch, itself first).
std::vector<int> BranchOrder(const TItemIndex& index, int start);

} // namespace qz::menu
