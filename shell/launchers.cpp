#include "shell/launchers.h"
#include "editors/clientpages/formnames.h"
#include "editors/logic/formnames.h"
#include "editors/messages/formnames.h"
#include "editors/objects/formnames.h"
#include "editors/visu/formnames.h"
#include "shell/settings/formnames.h"

#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"
#include "shell/forminputbox.h"

#include <QLabel>
#include <map>
#include <memory>
#include <stdexcept>

namespace qz {

QWidget* FVisu = nullptr;

namespace {

TEditorResult run(QWidget* owner, TFormName form, bool pick, std::vector<int> args,
                  const char* setup = "Setup", bool readOnly = false, std::vector<std::string> texts = {})
{
    if (!EditorBuilt(form))
        return {};
    TEditorRequest req;
    req.owner = owner;
    req.form = form;
    req.setup = setup;
    req.pick = pick;
    req.readOnly = readOnly;
    req.args = std::move(args);
    req.texts = std::move(texts);
    return RunEditor(req);
}

// ID pickers: the ID when chosen (and, for "pick only", when picking).
int idOf(const TEditorResult& r, int none = 0)
{
    return r.chosen ? r.id : none;
}
int pickOnly(const TEditorResult& r, bool pick, int none = 0)
{
    return r.chosen && pick ? r.id : none;
}

// Counts one open window of a guarded editor for its lifetime.
class NestingScope {
public:
    explicit NestingScope(uint8_t& counter) : counter_(counter) { ++counter_; }
    ~NestingScope() { --counter_; }
    bool ReadOnly() const { return counter_ > 1; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    uint8_t& counter_;
};

bool checkService(bool& flag, const char* key)
{
    if (flag)
        return true;
    if (!App().AskYesNo(key))
        return false;
    flag = true;
    Project().SetModified();
    return true;
}

bool checkEmail()
{
    return checkService(Project().EmailFlag, "msg.no_email");
}
bool checkSms()
{
    return checkService(Project().SmsFlag, "msg.no_sms");
}
bool checkFtp()
{
    return checkService(Project().FtpFlag, "msg.no_ftp");
}

} // namespace

// --- Checks ----------------------------------------------------------------

bool CheckClientsDefined()
{
    if (!Project().ClientLines.empty())
        return true;
    App().ShowMsg("msg.no_client");
    return false;
}

bool CheckEmailEnabled()
{
    return checkEmail();
}
bool CheckSmsEnabled()
{
    return checkSms();
}
bool CheckFtpEnabled()
{
    return checkFtp();
}

// --- Guarded editors ---------------------------------------------------------

int PickCommObjectEx(int id, int format, int lineType, bool pick)
{
    uint8_t& counter = NestingCounters().commObjects;
    if (counter >= kMaxCommObjectWindows)
        return 0;
    NestingScope scope(counter);
    // Created without owner: it may outlive the window that asked for it.
    const TEditorResult r = run(nullptr, form::kKObjekt, pick, {id, format, lineType}, "Setup", scope.ReadOnly());
    return idOf(r);
}
void ShowCommObjectEditor(int id)
{
    PickCommObjectEx(id, -1, -1, false);
}
int PickCommObject(int id)
{
    return PickCommObjectEx(id, -1, -1, true);
}
int PickCommObjectOfFormat(int id, int format)
{
    return PickCommObjectEx(id, format, -1, true);
}
int PickCommObjectOfType(int id, int format, int lineType)
{
    return PickCommObjectEx(id, format, lineType, true);
}

int PickSequenceEx(QWidget* owner, int id, bool pick)
{
    if (!EditorBuilt(form::kSequenz))
        return 0;
    uint8_t& counter = NestingCounters().sequences;
    if (counter >= kMaxSequenceWindows)
        return 0;
    NestingScope scope(counter);
    return idOf(run(owner, form::kSequenz, pick, {id}, "Setup", scope.ReadOnly()));
}
void ShowSequenceEditor(QWidget* owner, int id)
{
    PickSequenceEx(owner, id, false);
}
int PickSequence(QWidget* owner, int id)
{
    return PickSequenceEx(owner, id, true);
}

bool PickLogicBlockOutputEx(QWidget* owner, int blockId, bool pick, int& outBlockId, int& outOutput)
{
    if (!EditorBuilt(form::kLogik))
        return false;
    uint8_t& counter = NestingCounters().logicBlocks;
    if (counter >= kMaxLogicBlockWindows) {
        CurrentUi().Message(MsgKind::Info, App().Title(), "Fenster k\xF6nnen nicht rekursiv ge\xF6" "ffnet werden");
        return false;
    }
    NestingScope scope(counter);
    const TEditorResult r = run(owner, form::kLogik, pick, {blockId, pick ? 1 : 0}, "Setup", scope.ReadOnly());
    if (!r.chosen)
        return false;
    outBlockId = r.id;
    outOutput = r.output;
    return true;
}
void ShowLogicBlockEditor(QWidget* owner, int blockId)
{
    int b = 0, o = 0;
    PickLogicBlockOutputEx(owner, blockId, false, b, o);
}
bool PickLogicBlockOutput(QWidget* owner, int& blockId, int& output)
{
    return PickLogicBlockOutputEx(owner, blockId, true, blockId, output);
}

// --- Edit-mode editors ---------------------------------------------------------

void ShowProjectSettings(QWidget* owner, int pageCode)
{
    run(owner, form::kProject, false, {pageCode}, "LoadSettings");
}

void ShowVisuEditor(QWidget* owner, int pageId, int designIndex)
{
    if (!EditorBuilt(form::kVisu))
        return;
    if (!CheckClientsDefined())
        return;
    // The runner points FVisu at its designer while it is shown; it is
    // cleared here whatever happens.
    struct Reset {
        ~Reset() { FVisu = nullptr; }
    } reset;
    run(owner, form::kVisu, false, {pageId, designIndex});
}

void ShowUserEditor(QWidget* owner, int id)
{
    run(owner, form::kBenutzer, false, {id});
}
void ShowTimerEditor(QWidget* owner, int id)
{
    run(owner, form::kTimer, false, {id});
}

void ShowSystemListEditor(QWidget* owner, int listKind, int outputKind)
{
    if (!EditorBuilt(form::kSysList))
        return;
    const TQz2Project& p = Project();
    if (!p.EmailFlag && !p.FtpFlag && !p.HttpFlag) {
        App().ShowMsg("msg.no_access");
        return;
    }
    // args: list kind, output kind, e-mail, HTTP and FTP tabs allowed
    run(owner, form::kSysList, false, {listKind, outputKind, 1, 1, 1});
}

void ShowSystemTextEditor(QWidget* owner)
{
    run(owner, form::kTexte, false, {}, "");
}
void ShowBackgroundEditor(QWidget* owner, int designIndex, int backgroundId)
{
    run(owner, form::kImage, false, {0, designIndex, backgroundId}, "SetupBackgrounds");
}
void ShowSystemIconEditor(QWidget* owner, int designIndex)
{
    run(owner, form::kImage, false, {designIndex}, "SetupSystemIcons");
}
void ShowIconEditor(QWidget* owner, int designIndex)
{
    run(owner, form::kImage, false, {designIndex, 0, -1, -1}, "SetupIcons");
}
void ShowIPReceiveEditor(QWidget* owner, int id)
{
    run(owner, form::kIPEmpfang, false, {id, 22000});
}
void ShowIPReceive14Editor(QWidget* owner, int id)
{
    run(owner, form::kIPEmpfang, false, {id, 22100});
}
void ShowIPSendEditor(QWidget* owner, int id)
{
    run(owner, form::kIPSenden, false, {id});
}
void ShowSystemFontEditor(QWidget* owner, int id, int designIndex)
{
    run(owner, form::kSchriftSys, false, {id, designIndex});
}
void ShowBusLogEditor(QWidget* owner)
{
    run(owner, form::kEibProt, false, {0, 1, 1, 1});
}
void ShowGraphicalLogicEditor(QWidget* owner, int pageId)
{
    run(owner, form::kLogikGui, false, {pageId});
}
void ShowSnmpMibEditor(QWidget* owner, int id)
{
    run(owner, form::kSnmpMib, false, {id});
}
void ShowWakeOnLanEditor(QWidget* owner, int id)
{
    run(owner, form::kWakeOnLAN, false, {id});
}
void ShowAgfeoEditor(QWidget* owner, int id)
{
    run(owner, form::kAgfeo, false, {id});
}
void ShowExtendedTimerEditor(QWidget* owner, int id)
{
    run(owner, form::kTimerEx, false, {id});
}
void ShowIPBiConnectionEditor(QWidget* owner, int id)
{
    run(owner, form::kIPBi, false, {id});
}

// --- ID pickers -------------------------------------------------------------------

int PickScene(QWidget* owner, int id, bool pick)
{
    return idOf(run(owner, form::kSzene, pick, {0, id}));
}
int PickMenuItem(QWidget* owner, int id, bool pick)
{
    if (!EditorBuilt(form::kMenu))
        return 0;
    if (!CheckClientsDefined())
        return 0;
    return pickOnly(run(owner, form::kMenu, pick, {id}), pick);
}
int PickQueryPage(QWidget* owner, int id, bool pick)
{
    if (!EditorBuilt(form::kQuery))
        return 0;
    if (!CheckClientsDefined())
        return 0;
    return pickOnly(run(owner, form::kQuery, pick, {id}), pick);
}
int PickDataArchive(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, form::kArchiv, pick, {id, 0, 0, 1, 1, 1}), pick);
}
int PickStatusReport(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, form::kStatus, pick, {id, 0, 0, 1, 1, 1}), pick);
}
int PickVacationCalendar(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, form::kUrlaub, pick, {id}), pick);
}
int PickTimer(QWidget* owner, int id)
{
    return idOf(run(owner, form::kTimer, true, {id}));
}
int PickCamera(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, form::kCamera, pick, {id, 1}), pick);
}
int PickCameraArchive(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, form::kCamArchive, pick, {id}), pick);
}
int PickMonth(QWidget* owner, int month)
{
    // The month list closes with OK when a month was confirmed.
    const TEditorResult r = run(owner, form::kMonth, true, {month - 1}, "SetMonth");
    return r.chosen ? r.id : -1;
}
int PickVisuPage(QWidget* owner, int designIndex, int pageId)
{
    if (!EditorBuilt(form::kGet))
        return 0;
    if (!CheckClientsDefined())
        return 0;
    return idOf(run(owner, form::kGet, true, {designIndex, pageId}, "SetupPages"));
}
int PickText14(QWidget* owner, int id, bool pick)
{
    return idOf(run(owner, form::kTextBs14, pick, {id}));
}
int PickBackground(QWidget* owner, int designIndex, int backgroundId)
{
    return idOf(run(owner, form::kImage, true, {0, designIndex, backgroundId}, "SetupBackgrounds"), -1);
}
int PickIcon(QWidget* owner, int designIndex, int iconId)
{
    return PickIconOfSize(owner, designIndex, iconId, -1, -1);
}
int PickIconOfSize(QWidget* owner, int designIndex, int iconId, int maxWidth, int maxHeight)
{
    return idOf(run(owner, form::kImage, true, {designIndex, iconId, maxWidth, maxHeight}, "SetupIcons"), -1);
}
int PickDynamicIcon(QWidget* owner, int designIndex, int id, bool pick)
{
    return pickOnly(run(owner, form::kOptik, pick, {designIndex, id}, "SetupDynamicIcons"), pick, -1);
}
int PickDynamicText(QWidget* owner, int designIndex, int id, bool pick)
{
    return idOf(run(owner, form::kOptik, pick, {designIndex, id}, "SetupDynamicTexts"), -1);
}
int PickDynamicTextWithName(QWidget* owner, int designIndex, int id, bool pick, std::string& name)
{
    const TEditorResult r = run(owner, form::kOptik, pick, {designIndex, id}, "SetupDynamicTexts");
    if (!r.chosen)
        return -1;
    if (!r.texts.empty())
        name = r.texts[0];
    return r.id;
}
int PickDynamicBox(QWidget* owner, int designIndex, int id, bool pick)
{
    return idOf(run(owner, form::kOptik, pick, {designIndex, id}, "SetupDynamicBoxes"), -1);
}
int PickMessageArchive(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, form::kMeldung, pick, {id, 0, 1, 1, 1}), pick);
}
int PickTelephoneFunction(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, form::kTelefon, pick, {id}), pick);
}
int PickFont(QWidget* owner, int fontId, int designIndex, bool pick)
{
    return pickOnly(run(owner, form::kSchriften, pick, {fontId, designIndex}), pick);
}
int PickMailRecipientGroup(QWidget* owner, int id, bool pick)
{
    if (!EditorBuilt(form::kEmpfMail))
        return 0;
    if (!CheckEmailEnabled())
        return 0;
    return pickOnly(run(owner, form::kEmpfMail, pick, {id}), pick);
}
int PickCallRecipientGroup(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, form::kEmpfAnruf, pick, {id}), pick);
}
int PickSmsRecipientGroup(QWidget* owner, int id, bool pick)
{
    if (!EditorBuilt(form::kEmpfSMS))
        return 0;
    if (!CheckSmsEnabled())
        return 0;
    return pickOnly(run(owner, form::kEmpfSMS, pick, {id}), pick);
}
int PickMailAlarm(QWidget* owner, int id, bool pick)
{
    if (!EditorBuilt(form::kAlarmEMail))
        return 0;
    if (!CheckEmailEnabled())
        return 0;
    return pickOnly(run(owner, form::kAlarmEMail, pick, {id}), pick);
}
int PickSmsAlarm(QWidget* owner, int id, bool pick)
{
    if (!EditorBuilt(form::kAlarmSMS))
        return 0;
    if (!CheckSmsEnabled())
        return 0;
    return pickOnly(run(owner, form::kAlarmSMS, pick, {id}), pick);
}
int PickTelephoneAlarm(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, form::kAlarmTelefon, pick, {id}), pick);
}
int PickBySearch(QWidget* owner, int lineType, int captionField, const std::vector<std::string>& columnKeys,
                 const std::vector<int>& fields1, const std::vector<int>& fields2)
{
    std::vector<int> args{lineType, captionField, int(fields1.size())};
    args.insert(args.end(), fields1.begin(), fields1.end());
    args.insert(args.end(), fields2.begin(), fields2.end());
    return idOf(run(owner, form::kSuchen, true, std::move(args), "Setup", false, columnKeys));
}
int PickPresenceSimulation(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, form::kAnwSim, pick, {0, id}), pick);
}
int PickWakeOnLanTarget(QWidget* owner, int id)
{
    return idOf(run(owner, form::kWakeOnLAN, true, {id}));
}
int PickAgfeoEntry(QWidget* owner, int id)
{
    return idOf(run(owner, form::kGet, true, {id}, "SetupAgfeoEntries"));
}
int PickExtendedTimer(QWidget* owner, int id)
{
    return idOf(run(owner, form::kTimerEx, true, {id}));
}
int PickIPBiConnection(QWidget* owner, int id)
{
    return idOf(run(owner, form::kIPBi, true, {id}));
}
bool PickIPSendTelegram(QWidget* owner, int& id)
{
    const TEditorResult r = run(owner, form::kIPSenden, true, {id});
    if (r.chosen)
        id = r.id;
    return r.chosen;
}

// --- Output, item and choice pickers --------------------------------------------

namespace {
// Owner and output come back only when something was chosen.
bool ownerOutput(const TEditorResult& r, int& ownerId, int& outputId)
{
    if (!r.chosen)
        return false;
    ownerId = r.owner;
    outputId = r.output;
    return true;
}
} // namespace

int PickDataArchiveMailOutput(QWidget* owner, int& archiveId, int& outputId)
{
    if (!EditorBuilt(form::kArchiv))
        return 1;
    if (!CheckEmailEnabled())
        return 1;
    // archive ID, mode 1 e-mail output, start page 1, only the e-mail tab
    return ownerOutput(run(owner, form::kArchiv, true, {archiveId, 1, 1, 1, 0, 0}), archiveId, outputId) ? 0 : 1;
}
bool PickDataArchiveFtpOutput(QWidget* owner, int& archiveId, int& outputId)
{
    if (!EditorBuilt(form::kArchiv))
        return false;
    if (!CheckFtpEnabled())
        return false;
    return ownerOutput(run(owner, form::kArchiv, true, {archiveId, 3, 3, 0, 0, 1}), archiveId, outputId);
}
bool PickMessageArchiveMailOutput(QWidget* owner, int& archiveId, int& outputId)
{
    if (!EditorBuilt(form::kMeldung))
        return true;
    if (!CheckEmailEnabled())
        return true;
    return !ownerOutput(run(owner, form::kMeldung, true, {archiveId, 1, 1, 0, 0}), archiveId, outputId);
}
bool PickMessageArchiveFtpOutput(QWidget* owner, int& archiveId, int& outputId)
{
    if (!EditorBuilt(form::kMeldung))
        return false;
    if (!CheckFtpEnabled())
        return false;
    return ownerOutput(run(owner, form::kMeldung, true, {archiveId, 4, 0, 0, 1}), archiveId, outputId);
}
bool PickMessageArchiveItem(QWidget* owner, int& archiveId, int& itemId)
{
    return ownerOutput(run(owner, form::kMeldung, true, {archiveId, 3, 0, 0, 0}), archiveId, itemId);
}
bool PickStatusReportMailOutput(QWidget* owner, int& reportId, int& outputId)
{
    if (!EditorBuilt(form::kStatus))
        return false;
    if (!CheckEmailEnabled())
        return false;
    return ownerOutput(run(owner, form::kStatus, true, {reportId, 1, 1, 1, 0, 0}), reportId, outputId);
}
bool PickStatusReportFtpOutput(QWidget* owner, int& reportId, int& outputId)
{
    if (!EditorBuilt(form::kStatus))
        return false;
    if (!CheckFtpEnabled())
        return false;
    return ownerOutput(run(owner, form::kStatus, true, {reportId, 3, 3, 0, 0, 1}), reportId, outputId);
}
int PickCameraMailOutput(QWidget* owner, int& cameraId, int& outputId)
{
    if (!EditorBuilt(form::kCamera))
        return 1;
    if (!CheckEmailEnabled())
        return 1;
    return ownerOutput(run(owner, form::kCamera, true, {cameraId, 2}), cameraId, outputId) ? 0 : 1;
}
bool PickCameraFtpOutput(QWidget* owner, int& cameraId, int& outputId)
{
    if (!EditorBuilt(form::kCamera))
        return false;
    if (!CheckFtpEnabled())
        return false;
    return ownerOutput(run(owner, form::kCamera, true, {cameraId, 3}), cameraId, outputId);
}
bool PickSystemListMailOutput(QWidget* owner, int listKind, int& outputId)
{
    if (!EditorBuilt(form::kSysList))
        return false;
    if (!CheckEmailEnabled())
        return false;
    const TEditorResult r = run(owner, form::kSysList, true, {listKind, 1, 1, 0, 0});
    if (r.chosen)
        outputId = r.output;
    return r.chosen;
}
bool PickSystemListFtpOutput(QWidget* owner, int listKind, int& outputId)
{
    if (!EditorBuilt(form::kSysList))
        return false;
    if (!CheckFtpEnabled())
        return false;
    const TEditorResult r = run(owner, form::kSysList, true, {listKind, 2, 0, 0, 1});
    if (r.chosen)
        outputId = r.output;
    return r.chosen;
}
int PickBusLogMailOutput(QWidget* owner, int& outputId)
{
    if (!EditorBuilt(form::kEibProt))
        return 1;
    if (!CheckEmailEnabled())
        return 1;
    const TEditorResult r = run(owner, form::kEibProt, true, {1, 1, 0, 0});
    if (r.chosen)
        outputId = r.output;
    return r.chosen ? 0 : 1;
}
int PickBusLogFtpOutput(QWidget* owner, int& outputId)
{
    if (!EditorBuilt(form::kEibProt))
        return 1;
    if (!CheckFtpEnabled())
        return 1;
    const TEditorResult r = run(owner, form::kEibProt, true, {2, 0, 0, 1});
    if (r.chosen)
        outputId = r.output;
    return r.chosen ? 0 : 1;
}
bool PickLogicConnectionTarget(QWidget* owner, int& pageId, int& rowId)
{
    const TEditorResult r = run(owner, form::kLogikGuiKonn, true, {pageId, rowId});
    if (r.chosen) {
        pageId = r.id;
        rowId = r.output;
    }
    return r.chosen;
}
int PickClientDesign(QWidget* owner, std::string& path, std::string& folder, std::string& name,
                     std::string& description)
{
    const TEditorResult r = run(owner, form::kChooseClient, true, {}, "ScanDesigns");
    if (!r.chosen || r.texts.size() < 4)
        return 1;
    path = r.texts[0];
    folder = r.texts[1];
    name = r.texts[2];
    description = r.texts[3];
    return 0;
}
int PickPlaceholder(QWidget* owner, std::string& placeholder)
{
    const TEditorResult r = run(owner, form::kTxtFormat, true, {}, "SetupPlaceholders");
    if (!r.chosen || r.texts.empty())
        return 1;
    placeholder = r.texts[0];
    return 0;
}
int PickHexCode(QWidget* owner, std::string& code)
{
    const TEditorResult r = run(owner, form::kTxtFormat, true, {}, "SetupHexFormats");
    if (!r.chosen || r.texts.empty())
        return 1;
    code = r.texts[0];
    return 0;
}
bool PickProjectClient(QWidget* owner, std::string& caption, int& index)
{
    const TEditorResult r = run(owner, form::kTxtFormat, true, {}, "SetupProjectClients");
    if (!r.chosen || r.texts.empty())
        return false;
    caption = r.texts[0];
    index = r.id;
    return true;
}

// --- Line dialogs ------------------------------------------------------------------

std::string EditSceneActor(QWidget* owner, int lineIndex)
{
    return RunLineEditor(owner, form::kSzeneAktor, {lineIndex});
}
std::string EditGateway(QWidget* owner, int lineIndex)
{
    return RunLineEditor(owner, form::kGateway, {lineIndex});
}
std::string EditCommand(QWidget* owner, int commandIndex)
{
    return RunLineEditor(owner, form::kBefehle, {commandIndex});
}
std::string EditLogicInput(QWidget* owner, int lineIndex)
{
    return RunLineEditor(owner, form::kLogikEin, {lineIndex});
}
std::string EditLogicOutput(QWidget* owner, int lineIndex)
{
    return RunLineEditor(owner, form::kLogikAus, {lineIndex});
}
std::string EditIPSendBlock(QWidget* owner, int lineIndex)
{
    return RunLineEditor(owner, form::kIPBiObjSend, {lineIndex});
}
std::string EditIPReceiveBlock(QWidget* owner, int lineIndex)
{
    return RunLineEditor(owner, form::kIPBiObjRecv, {lineIndex});
}
std::string EditIPRegisterEntry(QWidget* owner, int lineIndex)
{
    return RunLineEditor(owner, form::kIPReg, {lineIndex});
}
std::string EditVisuSymbolElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                                  int right, int bottom)
{
    return RunLineEditor(owner, form::kVisuItem, {pageId, designIndex, lineIndex, left, top, right, bottom}, "LoadSymbol");
}
std::string EditVisuTextElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                                int right, int bottom)
{
    return RunLineEditor(owner, form::kVisuItem, {pageId, designIndex, lineIndex, left, top, right, bottom}, "LoadText");
}
std::string EditVisuBoxElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                               int right, int bottom)
{
    return RunLineEditor(owner, form::kVisuItem, {pageId, designIndex, lineIndex, left, top, right, bottom}, "LoadBox");
}
std::string EditVisuCameraElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                                  int right, int bottom)
{
    return RunLineEditor(owner, form::kVisuItem, {pageId, designIndex, lineIndex, left, top, right, bottom}, "LoadCamera");
}

// --- General input dialogs ------------------------------------------------------

bool AskInput(int kind, QWidget* owner, const std::string& caption, const std::string& message,
              const std::string& initial, std::string& result, int maxLength, bool allowEmpty)
{
    TFInputBox box(owner);
    switch (kind) {
    case 1: box.SetupNumber(initial); break;
    case 4: box.SetupNumberOrEmpty(initial); break;
    case 2: box.SetupInteger(initial); break;
    case 3: box.SetupAddress(initial); break;
    default: box.SetupText(initial, maxLength, allowEmpty); break;
    }
    box.setWindowTitle(ToQ(caption));
    box.lblMsg->setText(ToQ(message));
    CurrentUi().ShowModal(box);
    if (box.Chosen != 1)
        return false;
    result = box.GetValue();
    return true;
}

bool AskNewImage(QWidget* owner, int kind, int designIndex, int source, int width, int height, TNewImage& out)
{
    if (!IsEditorRegistered(form::kImageNew))
        return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            const TEditorResult r = run(owner, form::kImageNew, false, {kind, designIndex, source, width, height});
            if (r.chosen && r.texts.size() >= 3) {
                out.caption = r.texts[0];
                out.uniqueId = r.texts[1];
                out.fileName = r.texts[2];
                // id: width, output: height, owner: format
                out.width = r.id;
                out.height = r.output;
                out.format = r.owner;
                return true;
            }
            return false;
        } catch (const std::exception& e) {
            CurrentUi().Message(MsgKind::Info, App().Title(),
                                std::string("System-Fehler, versuche Fenster erneut zu \xF6" "ffnen. System meldet: ") +
                                    e.what());
        }
    }
    return false;
}

} // namespace qz
