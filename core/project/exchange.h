#pragma once
// Exchange text: the format in which project parts leave one project and
// enter another. Tags stand for every project-specific number; the import
// step dialog maps the reference tags, the project object resolves the
// command tags (exchange*.cpp).
#include "core/ids/qz2item.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

class QWidget;

namespace qz {

class TQz2Project;

// Headers of line 1 of the exchange kinds.
inline constexpr const char* kHeaderMenu = "IMPORT:MENU,VERSION:1.0";
inline constexpr const char* kHeaderQuery = "IMPORT:QUERY,VERSION:1.0";
inline constexpr const char* kHeaderVisu = "IMPORT:VISU,VERSION:1.0";
inline constexpr const char* kHeaderLogic = "IMPORT:LOGIC,VERSION:1.0";
inline constexpr const char* kHeaderIPRecv = "IMPORT:IPRECV,VERSION:1.0";
inline constexpr const char* kHeaderIPSend = "IMPORT:IPSEND,VERSION:1.0";
inline constexpr const char* kHeaderIPBidir = "IMPORT:IPBIDIR,VERSION:1.0";
inline constexpr const char* kHeaderLib = "IMPORT:QZLIB,VERSION:1.0";
inline constexpr const char* kHeaderImage = "IMPORT:IMAGE,VERSION:1.0"; // icon packages, no tags
inline constexpr const char* kTagTail = "\" ?>";


// One pair of an import: old number -> new number (IDs, looks, groups).
struct TReplaceID {
    int oldId = 0;
    int newId = 0;
    int type = 0;           // look entries: 17101, 17201, 17301, 17401
    std::string clientName; // look entries
    std::string key;        // look entries
};

// The values of one import handed to the resolver.
struct TImportLibParam {
    std::string clientName;
    int xBase = 0, yBase = 0;
    int logicPageId = 0, logicGroup = 0;
    std::string logicPageName;
    int logicWidth = 0, logicHeight = 0;
    int visuPageId = 0, visuGroup = 0;
    std::string visuPageName;
    int clientIndex = 0, backgroundId = 0;
    bool newPage = false;
    bool menuFlag = false;
    int menuParentId = 0;
    bool queryFlag = false;
    int queryParentId = 0;
    std::string folder;
};

// Per client slot: the looks the client has, and the look pairs of an import.
struct TClientLookLists {
    std::vector<TReplaceID> looks[5];
    std::vector<TReplaceID> pairs[5];
    int lastNewLook[5] = {-1, -1, -1, -1, -1};
};

// ---- Tags ------------------------------------------------------------------

// An attribute of a tag body: " NAME=\"" up to the next '"' followed by a
// blank (or the end of the body); empty when missing.
std::string TagAttr(std::string_view body, std::string_view name);
// A value written into a tag attribute: '<', '>', '"', '|', CR and LF become
// '?', so no caption can close the tag or split the raw-joined line.
std::string MaskTagValue(std::string_view value);
// A value put into a raw-joined line: '|', '"', CR and LF become '?'.
std::string MaskLineValue(std::string_view value);
// The body of a whole-field command tag of name `cmd` ("" when the field is
// no such tag), e.g. IsCmdTag(field, "ID").
bool IsCmdTag(std::string_view field, std::string_view cmd);
// Tags to replace by whole text: key "<?...?>" (upper-cased when matched
// ignoring case), value its replacement.
using TTagReplacements = std::unordered_map<std::string, const std::string*>;
// Replaces, in one pass, every whole tag that starts with `opener` and ends
// at the next "?>" and stands in the table; the others stay. The work does
// not grow with the size of the table.
std::string ReplaceWholeTags(const std::string& text, std::string_view opener, const TTagReplacements& tags,
                             bool ignoreCase);
std::string CmdTag(std::string_view cmd, std::string_view attr, std::string_view value);
// The one reading of an ID tag (cmd "ID" or "CHGID") that the IP file filter
// and the tag resolution share: the tag body's CMD attribute is cmd and its
// OLDID a whole number, which is returned.
std::optional<int> IdTagOldId(std::string_view body, std::string_view cmd);
// The same for a whole field: the field is one such tag and nothing else.
std::optional<int> FieldIdTag(std::string_view field, std::string_view cmd);
// How many tags of a line give out an ID ("<?CMD" to the next "?>", CMD
// "ID"), scanned as the tag resolution scans the line.
int CountIdTags(std::string_view line);
// Line fields joined with '|' as they stand.
std::string RawJoin(const std::vector<std::string>& fields);

// ---- Exchange text ---------------------------------------------------------

struct TExchangeText {
    std::string source;              // "PROJ:" value
    std::vector<std::string> body;   // body lines
    // Kind headers found at their place (removed from the body).
    std::string relPos;              // VISU
    bool libFolder = false;          // IP: "LIB:YES"
    bool mode1 = false;              // IPRECV, IPSEND: "MODE:1"
    std::string logic = "n", visu = "n", menu = "n", query = "n";
    std::vector<int> status = std::vector<int>(9, 0);
};

// Parses exchange text of the kind whose line 1 is `header`; false (nothing
// taken) for another first line or an empty text.
bool ParseExchangeText(const std::vector<std::string>& lines, std::string_view header, TExchangeText& out);

// Writes an exchange file: line 1 the header, "PROJ:" the source, then the
// kind headers and the body, CR LF; plain text.
bool WriteExchangeText(const std::string& path, const std::vector<std::string>& lines, std::string* error = nullptr);

// Packages: temp\ emptied, the text and the files that lie in temp\ packed
// at the top level (level 9, pictures stored). The text file is written
// into temp\ first. temp\ is emptied again afterwards.
bool WriteExchangePackage(const std::string& zipPath, const std::string& textName,
                          const std::vector<std::string>& lines, std::string* error = nullptr);
// Empties temp\, copies the package there as "temp.zip" and unpacks it with
// the safe extraction (regular files with safe names, capped size, folders
// refused). Returns the lines of textName, or nothing when the package is
// refused or holds no such file (temp\ is emptied then). refused, when
// given, names the first entry refused for its kind or name (a folder, a
// path, a link).
bool OpenExchangePackage(const std::string& zipPath, const std::string& textName, std::vector<std::string>& lines,
                         std::string* refused = nullptr);

// The line types an import of a kind may add (crafted files cannot plant
// settings, users or outputs). kind: the header.
bool ExchangeAcceptsType(std::string_view header, int lineType);
// IP block and register-entry lines: field 2 their direction, field 3 their owner.
bool IsIPBlockType(int lineType);
// Keeps of an IP exchange body (editor kind 22000, 22500, 22700) the telegram
// lines with an ID tag and the owned and command lines of the kind whose
// CHGID tag names such a telegram; returns how many lines it dropped.
int FilterIPExchangeLines(int editorKind, std::vector<std::string>& body);
// Width and height from the first bytes of a GIF, PNG or JPEG file.
bool PictureSizeOfHeader(std::string_view data, int& w, int& h);
// The owner types of command lines in exchange text.
bool IsExchangeCommandOwner(int ownerType);

// ---- Shared by the package importers (element and menu packages) ----------
// The fields of a line, grown so that field n exists.
struct TLineFields {
    std::vector<std::string> f;
    explicit TLineFields(const std::string& line);
    std::string& at(int n);
    int num(int n);
};
// The line type of a line text (0 when none).
int LineTypeOf(const std::string& line);
// The rule an import line breaks; the message names it beside the line.
enum class ImportRule {
    Kind,         // a line type the package may not carry
    Tags,         // its own ID (or its owner) not given by a tag of the export
    Owner,        // belongs to nothing the import makes or the user mapped
    Reference,    // names an object neither carried nor mapped
    Tree,         // hangs below something that is no page of the import
    PagesOrItems, // a page's children mix sub-pages and other items
    DataFile,     // a look data file with a line of another kind
};
// Language key (section "msg") of the rule's text.
const char* ImportRuleKey(ImportRule rule);
struct TRefusedLine {
    std::string line; // empty: nothing refused
    ImportRule rule = ImportRule::Kind;
    bool empty() const { return line.empty(); }
};
// "msg.import_refused_line" naming the line and the rule it breaks; false.
bool RefuseImportLine(const std::string& line, ImportRule rule);
inline bool RefuseImportLine(const TRefusedLine& r) { return RefuseImportLine(r.line, r.rule); }
// temp\data<n>.dat was unpacked.
bool TempDataFileExists(int n);
// The first line of temp\data1.dat to data<last>.dat of a type the file may
// not carry (or the name of a file that cannot be read); data files above
// `last` count as refused. Empty when all are fine.
TRefusedLine BadDataFileLine(int last, const std::function<bool(int file, int lineType)>& allowed);
// Copies the pictures of an import ("source|target" pairs) whose source exists.
void CopyImportedPictures(const std::vector<std::string>& copyList);
// Opens a package and reads its text of the header's kind into out (blank
// body lines dropped); the message noPackageKey when the package or its
// text is missing, badHeaderKey for another header. temp\ holds the
// unpacked files afterwards; the caller empties it.
bool ReadImportPackage(const std::string& path, const char* textName, std::string_view header,
                       const char* noPackageKey, const char* badHeaderKey, TExchangeText& out);
// Writes a package of the export: temp\\ emptied, the look data files
// (while the library's look flag is set), the text, all packed into path;
// temp\\ emptied again. error: what failed.
bool WriteLookPackage(TQz2Project& p, const std::string& path, const char* textName,
                      const std::vector<std::string>& text, std::vector<TExportGui>& looks, std::string* error);
// The save dialog of a package: from the remembered exchange folder, the
// filter, a name without extension getting ext; the chosen folder is
// remembered. False on Cancel.
bool AskPackageSavePath(const std::string& filter, const std::string& ext, std::string& path);
// The export's end: the save dialog (as above), then the header lines and
// the body written as the package's text with the looks; a failed write is
// told. False on Cancel or failure.
bool SaveLookPackage(TQz2Project& p, const std::string& filter, const std::string& ext, const char* textName,
                     std::vector<std::string> text, const std::vector<std::string>& body,
                     std::vector<TExportGui>& looks);
// After lines were added without their caches: the caches of the lines and
// commands from the given indexes on are computed (loading flag cleared).
void FinishImportedLines(TQz2Project& p, int firstLine, int firstCommand);

// ---- Import step dialog seam ----------------------------------------------
// The core's importers ask through this; forms/ installs the dialog.
struct TImportStepRequest {
    std::vector<std::string>* lines = nullptr; // rewritten in place on OK
    bool groupOption = false;
    bool folderOption = false;
    std::string source;
    int contentFlags = 0;
    int kindFlags = 0;
    // The client whose fonts, looks and pages the references map to, when
    // the target belongs to one (a page's client): slot 0-4; -1 lets the
    // user choose where the kind flags ask for it.
    int clientIndex = -1;
};
struct TImportStepResult {
    int clientIndex = -1; // -1 none, 0-4 slot
    std::string clientName;
    int sendObject = 0, recvObject = 0;
    bool folderShown = false;
    std::string folder;
    bool newPage = false;
    std::string visuName;
    int visuBackground = 0, visuPage = 0;
    int menuRoot = 0, queryRoot = 0;
    std::string logicName;
    bool group = false;
    // IDs that the user mapped reference tags to.
    std::vector<int> mappedIds;
};
using ImportStepDialog = std::function<bool(QWidget* owner, TImportStepRequest&, TImportStepResult&)>;
void SetImportStepDialog(ImportStepDialog dialog);
// false (Cancel) when no dialog is installed.
bool RunImportStep(QWidget* owner, TImportStepRequest& request, TImportStepResult& result);

// Export step seam: the exporting editors show it on their text; false on
// Cancel. Without an installed dialog the text passes unchanged.
using ExportStepDialog = std::function<bool(QWidget* owner, std::vector<std::string>& lines)>;
void SetExportStepDialog(ExportStepDialog dialog);
bool RunExportStep(QWidget* owner, std::vector<std::string>& lines);

// The import report's counts.
struct TLibImportReport {
    int commands = 0, commObjects = 0, ipBi = 0, ipRecv = 0, ipSend = 0, logic = 0, visu = 0, menu = 0, query = 0,
        other = 0;
    std::string Text() const;
};

} // namespace qz
