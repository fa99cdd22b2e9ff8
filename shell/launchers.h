#pragma once
// The editor launchers: one free routine per editor and mode. A launcher runs
// its guard (nesting limit, client design, service flag, access), hands the
// editor its set-up values, and turns the editor's answer into the result
// its callers rely on.
//
// Each editor connects itself by registering a runner under its form's name
// ("TFSzene", "TFKObjekt", ...). The runner creates the form with the owner,
// shows tbOk exactly when req.pick is set, calls the set-up named by
// req.setup with req.args / req.texts, shows the form modally (through
// CurrentUi().ShowModal), reads the results when the chosen flag is 1 and
// frees the form, also when an exception leaves. A launcher whose editor has
// no runner yet opens nothing, says nothing and returns "nothing chosen".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace qz {

struct TEditorRequest {
    QWidget* owner = nullptr;   // nullptr for the communication-object editor
    std::string form;           // "TFSzene"
    std::string setup = "Setup";// which set-up operation ("SetupBackgrounds", "LoadLine", ...)
    bool pick = false;          // tbOk shown
    bool readOnly = false;
    std::vector<int> args;      // the set-up values in the order the launcher documents
    std::vector<std::string> texts;
};

struct TEditorResult {
    bool chosen = false;        // the editor's chosen flag was 1
    int id = 0;                 // GetSelectedId
    int output = 0;             // the selected output / item / row, or second value
    int owner = 0;              // the owner selected in the editor (archives, cameras)
    std::vector<std::string> texts; // text results (a built line, design texts, ...)
};

using TEditorRunner = std::function<TEditorResult(const TEditorRequest&)>;

// Registers (or, with an empty runner, removes) the runner of a form.
void RegisterEditor(const std::string& form, TEditorRunner runner);
bool IsEditorRegistered(const std::string& form);
// The form names with a runner, sorted.
std::vector<std::string> RegisteredEditors();
// Runs the registered runner; without one: nothing chosen.
TEditorResult RunEditor(const TEditorRequest& request);

// Nesting counters of the three editors that may be open several times.
struct TNestingCounters {
    uint8_t commObjects = 0;
    uint8_t sequences = 0;
    uint8_t logicBlocks = 0;
};
TNestingCounters& NestingCounters();
inline constexpr int kMaxCommObjectWindows = 2;
inline constexpr int kMaxSequenceWindows = 3;
inline constexpr int kMaxLogicBlockWindows = 2;

// The visualisation designer while ShowVisuEditor shows it, else nullptr.
extern QWidget* FVisu;

// --- Checks ----------------------------------------------------------------
bool CheckClientsDefined();
bool CheckEmailEnabled();
bool CheckSmsEnabled();
bool CheckFtpEnabled();

// --- Editors with a nesting guard --------------------------------------------
// args: read-only flag is req.readOnly; args = {id, format, lineType}
int PickCommObjectEx(int id, int format, int lineType, bool pick);
void ShowCommObjectEditor(int id);
int PickCommObject(int id);
int PickCommObjectOfFormat(int id, int format);
int PickCommObjectOfType(int id, int format, int lineType);
int PickSequenceEx(QWidget* owner, int id, bool pick);
void ShowSequenceEditor(QWidget* owner, int id);
int PickSequence(QWidget* owner, int id);
bool PickLogicBlockOutputEx(QWidget* owner, int blockId, bool pick, int& outBlockId, int& outOutput);
void ShowLogicBlockEditor(QWidget* owner, int blockId);
bool PickLogicBlockOutput(QWidget* owner, int& blockId, int& output);

// --- Editors opened in edit mode ---------------------------------------------
void ShowProjectSettings(QWidget* owner, int pageCode);
void ShowVisuEditor(QWidget* owner, int pageId, int designIndex);
void ShowUserEditor(QWidget* owner, int id);
void ShowTimerEditor(QWidget* owner, int id);
void ShowSystemListEditor(QWidget* owner, int listKind, int outputKind);
void ShowSystemTextEditor(QWidget* owner);
void ShowBackgroundEditor(QWidget* owner, int designIndex, int backgroundId);
void ShowSystemIconEditor(QWidget* owner, int designIndex);
void ShowIconEditor(QWidget* owner, int designIndex);
void ShowIPReceiveEditor(QWidget* owner, int id);
void ShowIPReceive14Editor(QWidget* owner, int id);
void ShowIPSendEditor(QWidget* owner, int id);
void ShowSystemFontEditor(QWidget* owner, int id, int designIndex);
void ShowBusLogEditor(QWidget* owner);
void ShowGraphicalLogicEditor(QWidget* owner, int pageId);
void ShowSnmpMibEditor(QWidget* owner, int id);
void ShowWakeOnLanEditor(QWidget* owner, int id);
void ShowAgfeoEditor(QWidget* owner, int id);
void ShowExtendedTimerEditor(QWidget* owner, int id);
void ShowIPBiConnectionEditor(QWidget* owner, int id);

// --- ID pickers (0 = nothing chosen; the image, looks and month pickers -1) ---
int PickScene(QWidget* owner, int id, bool pick);
int PickMenuItem(QWidget* owner, int id, bool pick);
int PickQueryPage(QWidget* owner, int id, bool pick);
int PickDataArchive(QWidget* owner, int id, bool pick);
int PickStatusReport(QWidget* owner, int id, bool pick);
int PickVacationCalendar(QWidget* owner, int id, bool pick);
int PickTimer(QWidget* owner, int id);
int PickCamera(QWidget* owner, int id, bool pick);
int PickCameraArchive(QWidget* owner, int id, bool pick);
int PickMonth(QWidget* owner, int month);
int PickVisuPage(QWidget* owner, int designIndex, int pageId);
int PickText14(QWidget* owner, int id, bool pick);
int PickBackground(QWidget* owner, int designIndex, int backgroundId);
int PickIcon(QWidget* owner, int designIndex, int iconId);
int PickIconOfSize(QWidget* owner, int designIndex, int iconId, int maxWidth, int maxHeight);
int PickDynamicIcon(QWidget* owner, int designIndex, int id, bool pick);
int PickDynamicText(QWidget* owner, int designIndex, int id, bool pick);
int PickDynamicTextWithName(QWidget* owner, int designIndex, int id, bool pick, std::string& name);
int PickDynamicBox(QWidget* owner, int designIndex, int id, bool pick);
int PickMessageArchive(QWidget* owner, int id, bool pick);
int PickTelephoneFunction(QWidget* owner, int id, bool pick);
int PickFont(QWidget* owner, int fontId, int designIndex, bool pick);
int PickMailRecipientGroup(QWidget* owner, int id, bool pick);
int PickCallRecipientGroup(QWidget* owner, int id, bool pick);
int PickSmsRecipientGroup(QWidget* owner, int id, bool pick);
int PickMailAlarm(QWidget* owner, int id, bool pick);
int PickSmsAlarm(QWidget* owner, int id, bool pick);
int PickTelephoneAlarm(QWidget* owner, int id, bool pick);
// texts = caption keys of section "field"; args = {lineType, captionField,
// count of the first field list, fields of list 1..., fields of list 2...}
int PickBySearch(QWidget* owner, int lineType, int captionField, const std::vector<std::string>& columnKeys,
                 const std::vector<int>& fields1, const std::vector<int>& fields2);
int PickPresenceSimulation(QWidget* owner, int id, bool pick);
int PickWakeOnLanTarget(QWidget* owner, int id);
int PickAgfeoEntry(QWidget* owner, int id);
int PickExtendedTimer(QWidget* owner, int id);
int PickIPBiConnection(QWidget* owner, int id);
bool PickIPSendTelegram(QWidget* owner, int& id);

// --- Output, item and choice pickers -----------------------------------------
// Conventions differ per launcher (kept as callers rely on them): see each.
int PickDataArchiveMailOutput(QWidget* owner, int& archiveId, int& outputId);      // 0 chosen, 1 not
bool PickDataArchiveFtpOutput(QWidget* owner, int& archiveId, int& outputId);      // true chosen
bool PickMessageArchiveMailOutput(QWidget* owner, int& archiveId, int& outputId);  // false chosen!
bool PickMessageArchiveFtpOutput(QWidget* owner, int& archiveId, int& outputId);
bool PickMessageArchiveItem(QWidget* owner, int& archiveId, int& itemId);
bool PickStatusReportMailOutput(QWidget* owner, int& reportId, int& outputId);
bool PickStatusReportFtpOutput(QWidget* owner, int& reportId, int& outputId);
int PickCameraMailOutput(QWidget* owner, int& cameraId, int& outputId);            // 0 chosen, 1 not
bool PickCameraFtpOutput(QWidget* owner, int& cameraId, int& outputId);
bool PickSystemListMailOutput(QWidget* owner, int listKind, int& outputId);
bool PickSystemListFtpOutput(QWidget* owner, int listKind, int& outputId);
int PickBusLogMailOutput(QWidget* owner, int& outputId);                           // 0 chosen, 1 not
int PickBusLogFtpOutput(QWidget* owner, int& outputId);                            // 0 chosen, 1 not
bool PickLogicConnectionTarget(QWidget* owner, int& pageId, int& rowId);
int PickClientDesign(QWidget* owner, std::string& path, std::string& folder, std::string& name,
                     std::string& description);                                    // 0 chosen, 1 not
int PickPlaceholder(QWidget* owner, std::string& placeholder);                     // 0 chosen, 1 not
int PickHexCode(QWidget* owner, std::string& code);                                // 0 chosen, 1 not
bool PickProjectClient(QWidget* owner, std::string& caption, int& index);

// --- Line dialogs: the rebuilt line, empty when cancelled ----------------------
std::string EditSceneActor(QWidget* owner, int lineIndex);
std::string EditGateway(QWidget* owner, int lineIndex);
std::string EditCommand(QWidget* owner, int commandIndex);
std::string EditLogicInput(QWidget* owner, int lineIndex);
std::string EditLogicOutput(QWidget* owner, int lineIndex);
std::string EditIPSendBlock(QWidget* owner, int lineIndex);
std::string EditIPReceiveBlock(QWidget* owner, int lineIndex);
std::string EditIPRegisterEntry(QWidget* owner, int lineIndex);
std::string EditVisuSymbolElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                                  int right, int bottom);
std::string EditVisuTextElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                                int right, int bottom);
std::string EditVisuBoxElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                               int right, int bottom);
std::string EditVisuCameraElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                                  int right, int bottom);

// --- General input dialogs ---------------------------------------------------
// kind: 1 number, 2 integer, 3 address, 4 number or empty, else text.
bool AskInput(int kind, QWidget* owner, const std::string& caption, const std::string& message,
              const std::string& initial, std::string& result, int maxLength, bool allowEmpty);
struct TNewImage {
    std::string caption, uniqueId, fileName;
    int width = 0, height = 0, format = 0;
};
// The runner of "TFImageNew" may throw std::exception; three attempts.
bool AskNewImage(QWidget* owner, int kind, int designIndex, int source, int width, int height, TNewImage& out);

} // namespace qz
