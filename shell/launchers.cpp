/*
 * Opens editors and pickers by form name, so callers need no editor class. RegisterEditor stores a
 * runner per form; the launchers pack their numbers into args, name a setup step and go through
 * run to RunEditor, which calls that runner. The result is then cut down to an ID, an owner and
 * output pair, or a text. Pickers that need clients or a service test first that the form is
 * registered, so an unregistered form neither asks nor changes the project. Communication objects,
 * sequences and logic blocks also count their open windows.
 */
#include "shell/launchers.h"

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

// ShowVisuEditor clears this pointer without deleting anything, so the designer's lifetime is the
// runner's business.
QWidget* FVisu = nullptr;

namespace {

// A local static is built on first use, so registration works even from another file's static
// initialisers, whatever their order.
std::map<std::string, TEditorRunner>& registry()
{
    static std::map<std::string, TEditorRunner> r;
    return r;
}

// An editor that is not built yet asks nothing and changes nothing: one
// message says so.
bool built(const char* form)
{
    if (IsEditorRegistered(form))
        return true;
    App().ShowMsg("msg.not_built");
    return false;
}

// The launchers' one way to a runner. An unregistered form gives its message and a default result.
// args and texts are positional: their meaning is agreed between a launcher and the runner for
// that form and setup name, so a change of order or count has to be made on both sides.
TEditorResult run(QWidget* owner, const char* form, bool pick, std::vector<int> args,
                  const char* setup = "Setup", bool readOnly = false, std::vector<std::string> texts = {})
{
    if (!built(form))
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
// In show mode the ID is dropped even after OK: a chosen ID 7 gives 7 when pick is true and none
// when it is false, where idOf would give 7 both times.
int pickOnly(const TEditorResult& r, bool pick, int none = 0)
{
    return r.chosen && pick ? r.id : none;
}

// Counts one open window of a guarded editor for its lifetime.
class NestingScope {
public:
    // Counts itself in at once, so the first window sees 1 and may edit, while a second one opened
    // during its lifetime sees 2 and is read-only. The destructor counts out on every way out,
    // exceptions included. The maximum is the caller's to check before creating a scope.
    explicit NestingScope(uint8_t& counter) : counter_(counter) { ++counter_; }
    ~NestingScope() { --counter_; }
    bool ReadOnly() const { return counter_ > 1; }
    // A copy would count out twice for one count in.
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    uint8_t& counter_;
};

// flag refers into the project itself. When it is off the user is asked: yes switches the service
// on and marks the project modified, no leaves it untouched and returns false. Because a yes
// alters the project, the pickers below call built first.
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

// An empty string stands for a cancel, an unregistered form or a result without text; the caller
// cannot tell these apart.
std::string lineDialog(QWidget* owner, const char* form, std::vector<int> args, const char* setup = "LoadLine")
{
    const TEditorResult r = run(owner, form, false, std::move(args), setup);
    return r.chosen && !r.texts.empty() ? r.texts[0] : std::string();
}

} // namespace

// An empty runner removes the form, and a second registration replaces the first. A runner must
// not replace or remove its own entry while it runs, since RunEditor calls it in place inside the
// map; entries of other forms may change meanwhile.
void RegisterEditor(const std::string& form, TEditorRunner runner)
{
    if (runner)
        registry()[form] = std::move(runner);
    else
        registry().erase(form);
}

bool IsEditorRegistered(const std::string& form)
{
    return registry().count(form) > 0;
}

// The names come out sorted, as the map keeps its keys in order.
std::vector<std::string> RegisteredEditors()
{
    std::vector<std::string> forms;
    for (const auto& [form, runner] : registry())
        forms.push_back(form);
    return forms;
}

// Unlike run, this stays silent for an unknown form and just returns a default result.
TEditorResult RunEditor(const TEditorRequest& request)
{
    auto it = registry().find(request.form);
    if (it == registry().end())
        return {};
    return it->second(request);
}

TNestingCounters& NestingCounters()
{
    static TNestingCounters c;
    return c;
}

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
    // At the limit the call ends with 0 and no message. The test comes before the scope, so a
    // refused call is not counted.
    if (counter >= kMaxCommObjectWindows)
        return 0;
    NestingScope scope(counter);
    // Created without owner: it may outlive the window that asked for it.
    const TEditorResult r = run(nullptr, "TFKObjekt", pick, {id, format, lineType}, "Setup", scope.ReadOnly());
    return idOf(r);
}
void ShowCommObjectEditor(int id)
{
    // -1 fills the places of format and line type when the caller sets neither.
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
    // Tested here as well as in run, so an unregistered form gives its message even when the
    // window limit is reached.
    if (!built("TFSequenz"))
        return 0;
    uint8_t& counter = NestingCounters().sequences;
    if (counter >= kMaxSequenceWindows)
        return 0;
    NestingScope scope(counter);
    return idOf(run(owner, "TFSequenz", pick, {id}, "Setup", scope.ReadOnly()));
}
void ShowSequenceEditor(QWidget* owner, int id)
{
    PickSequenceEx(owner, id, false);
}
int PickSequence(QWidget* owner, int id)
{
    return PickSequenceEx(owner, id, true);
}

// Writes block and output only when something was chosen; every refusal leaves the caller's
// variables alone. The runner learns the mode twice, from pick and from the second number, 1 for
// picking and 0 for showing. Unlike in the other two guarded editors, reaching the limit is told
// to the user.
bool PickLogicBlockOutputEx(QWidget* owner, int blockId, bool pick, int& outBlockId, int& outOutput)
{
    if (!built("TFLogik"))
        return false;
    uint8_t& counter = NestingCounters().logicBlocks;
    if (counter >= kMaxLogicBlockWindows) {
        // The literal is split after the F6 escape because the next letter, f, is a hex digit and
        // would be read as part of it.
        CurrentUi().Message(MsgKind::Info, App().Title(), "Fenster k\xF6nnen nicht rekursiv ge\xF6" "ffnet werden");
        return false;
    }
    NestingScope scope(counter);
    const TEditorResult r = run(owner, "TFLogik", pick, {blockId, pick ? 1 : 0}, "Setup", scope.ReadOnly());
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
    // blockId is both start value and target: it is copied into the by-value parameter before the
    // reference is written.
    return PickLogicBlockOutputEx(owner, blockId, true, blockId, output);
}

// --- Edit-mode editors ---------------------------------------------------------

void ShowProjectSettings(QWidget* owner, int pageCode)
{
    run(owner, "TFProject", false, {pageCode}, "LoadSettings");
}

void ShowVisuEditor(QWidget* owner, int pageId, int designIndex)
{
    if (!built("TFVisu"))
        return;
    if (!CheckClientsDefined())
        return;
    // The runner points FVisu at its designer while it is shown; it is
    // cleared here whatever happens.
    struct Reset {
        ~Reset() { FVisu = nullptr; }
    } reset;
    run(owner, "TFVisu", false, {pageId, designIndex});
}

void ShowUserEditor(QWidget* owner, int id)
{
    run(owner, "TFBenutzer", false, {id});
}
void ShowTimerEditor(QWidget* owner, int id)
{
    run(owner, "TFTimer", false, {id});
}

void ShowSystemListEditor(QWidget* owner, int listKind, int outputKind)
{
    if (!built("TFSysList"))
        return;
    const TQz2Project& p = Project();
    // One of the three flags is enough. This check only reports and does not offer to switch a
    // service on, as checkService does.
    if (!p.EmailFlag && !p.FtpFlag && !p.HttpFlag) {
        App().ShowMsg("msg.no_access");
        return;
    }
    // args: list kind, output kind, e-mail, HTTP and FTP tabs allowed
    run(owner, "TFSysList", false, {listKind, outputKind, 1, 1, 1});
}

void ShowSystemTextEditor(QWidget* owner)
{
    run(owner, "TFTexte", false, {}, "");
}
void ShowBackgroundEditor(QWidget* owner, int designIndex, int backgroundId)
{
    // The setup name decides how TFImage reads its numbers: the design index is second for
    // backgrounds but first for icons.
    run(owner, "TFImage", false, {0, designIndex, backgroundId}, "SetupBackgrounds");
}
void ShowSystemIconEditor(QWidget* owner, int designIndex)
{
    run(owner, "TFImage", false, {designIndex}, "SetupSystemIcons");
}
void ShowIconEditor(QWidget* owner, int designIndex)
{
    run(owner, "TFImage", false, {designIndex, 0, -1, -1}, "SetupIcons");
}
void ShowIPReceiveEditor(QWidget* owner, int id)
{
    // Both IP receive launchers open the same form; only the second number tells them apart.
    run(owner, "TFIPEmpfang", false, {id, 22000});
}
void ShowIPReceive14Editor(QWidget* owner, int id)
{
    run(owner, "TFIPEmpfang", false, {id, 22100});
}
void ShowIPSendEditor(QWidget* owner, int id)
{
    run(owner, "TFIPSenden", false, {id});
}
void ShowSystemFontEditor(QWidget* owner, int id, int designIndex)
{
    run(owner, "TFSchriftSys", false, {id, designIndex});
}
void ShowBusLogEditor(QWidget* owner)
{
    run(owner, "TFEibProt", false, {0, 1, 1, 1});
}
void ShowGraphicalLogicEditor(QWidget* owner, int pageId)
{
    run(owner, "TFLogikGui", false, {pageId});
}
void ShowSnmpMibEditor(QWidget* owner, int id)
{
    run(owner, "TFSnmpMib", false, {id});
}
void ShowWakeOnLanEditor(QWidget* owner, int id)
{
    run(owner, "TFWakeOnLAN", false, {id});
}
void ShowAgfeoEditor(QWidget* owner, int id)
{
    run(owner, "TFAgfeo", false, {id});
}
void ShowExtendedTimerEditor(QWidget* owner, int id)
{
    run(owner, "TFTimerEx", false, {id});
}
void ShowIPBiConnectionEditor(QWidget* owner, int id)
{
    run(owner, "TFIPBi", false, {id});
}

// --- ID pickers -------------------------------------------------------------------

int PickScene(QWidget* owner, int id, bool pick)
{
    // idOf returns the chosen ID even when pick is false; the pickers built on pickOnly return
    // their none value then.
    return idOf(run(owner, "TFSzene", pick, {0, id}));
}
int PickMenuItem(QWidget* owner, int id, bool pick)
{
    // run repeats this test, but by then the message about missing clients could already have been
    // shown for a form that cannot open.
    if (!built("TFMenu"))
        return 0;
    if (!CheckClientsDefined())
        return 0;
    return pickOnly(run(owner, "TFMenu", pick, {id}), pick);
}
int PickQueryPage(QWidget* owner, int id, bool pick)
{
    if (!built("TFQuery"))
        return 0;
    if (!CheckClientsDefined())
        return 0;
    return pickOnly(run(owner, "TFQuery", pick, {id}), pick);
}
int PickDataArchive(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, "TFArchiv", pick, {id, 0, 0, 1, 1, 1}), pick);
}
int PickStatusReport(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, "TFStatus", pick, {id, 0, 0, 1, 1, 1}), pick);
}
int PickVacationCalendar(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, "TFUrlaub", pick, {id}), pick);
}
int PickTimer(QWidget* owner, int id)
{
    return idOf(run(owner, "TFTimer", true, {id}));
}
int PickCamera(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, "TFCamera", pick, {id, 1}), pick);
}
int PickCameraArchive(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, "TFCamArchive", pick, {id}), pick);
}
// The month goes in counted from 0: 1 becomes 0 and 12 becomes 11. Nothing chosen gives -1, not 0.
int PickMonth(QWidget* owner, int month)
{
    // The month list closes with OK when a month was confirmed.
    const TEditorResult r = run(owner, "TFMonth", true, {month - 1}, "SetMonth");
    return r.chosen ? r.id : -1;
}
int PickVisuPage(QWidget* owner, int designIndex, int pageId)
{
    if (!built("TFGet"))
        return 0;
    if (!CheckClientsDefined())
        return 0;
    return idOf(run(owner, "TFGet", true, {designIndex, pageId}, "SetupPages"));
}
int PickText14(QWidget* owner, int id, bool pick)
{
    return idOf(run(owner, "TFTextBs14", pick, {id}));
}
int PickBackground(QWidget* owner, int designIndex, int backgroundId)
{
    // -1 and not 0 means no choice here and in the icon, dynamic text and dynamic box pickers
    // below.
    return idOf(run(owner, "TFImage", true, {0, designIndex, backgroundId}, "SetupBackgrounds"), -1);
}
int PickIcon(QWidget* owner, int designIndex, int iconId)
{
    return PickIconOfSize(owner, designIndex, iconId, -1, -1);
}
int PickIconOfSize(QWidget* owner, int designIndex, int iconId, int maxWidth, int maxHeight)
{
    return idOf(run(owner, "TFImage", true, {designIndex, iconId, maxWidth, maxHeight}, "SetupIcons"), -1);
}
int PickDynamicIcon(QWidget* owner, int designIndex, int id, bool pick)
{
    // In show mode this gives -1 even after OK, while the dynamic text and box pickers return the
    // ID.
    return pickOnly(run(owner, "TFOptik", pick, {designIndex, id}, "SetupDynamicIcons"), pick, -1);
}
int PickDynamicText(QWidget* owner, int designIndex, int id, bool pick)
{
    return idOf(run(owner, "TFOptik", pick, {designIndex, id}, "SetupDynamicTexts"), -1);
}
int PickDynamicTextWithName(QWidget* owner, int designIndex, int id, bool pick, std::string& name)
{
    const TEditorResult r = run(owner, "TFOptik", pick, {designIndex, id}, "SetupDynamicTexts");
    if (!r.chosen)
        return -1;
    // name keeps its old value if the editor returns an ID without a text.
    if (!r.texts.empty())
        name = r.texts[0];
    return r.id;
}
int PickDynamicBox(QWidget* owner, int designIndex, int id, bool pick)
{
    return idOf(run(owner, "TFOptik", pick, {designIndex, id}, "SetupDynamicBoxes"), -1);
}
int PickMessageArchive(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, "TFMeldung", pick, {id, 0, 1, 1, 1}), pick);
}
int PickTelephoneFunction(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, "TFTelefon", pick, {id}), pick);
}
int PickFont(QWidget* owner, int fontId, int designIndex, bool pick)
{
    return pickOnly(run(owner, "TFSchriften", pick, {fontId, designIndex}), pick);
}
int PickMailRecipientGroup(QWidget* owner, int id, bool pick)
{
    // Form first, service second: a yes to the e-mail question changes the project, which would be
    // for nothing if the form were not registered.
    if (!built("TFEmpfMail"))
        return 0;
    if (!CheckEmailEnabled())
        return 0;
    return pickOnly(run(owner, "TFEmpfMail", pick, {id}), pick);
}
int PickCallRecipientGroup(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, "TFEmpfAnruf", pick, {id}), pick);
}
int PickSmsRecipientGroup(QWidget* owner, int id, bool pick)
{
    if (!built("TFEmpfSMS"))
        return 0;
    if (!CheckSmsEnabled())
        return 0;
    return pickOnly(run(owner, "TFEmpfSMS", pick, {id}), pick);
}
int PickMailAlarm(QWidget* owner, int id, bool pick)
{
    if (!built("TFAlarmEMail"))
        return 0;
    if (!CheckEmailEnabled())
        return 0;
    return pickOnly(run(owner, "TFAlarmEMail", pick, {id}), pick);
}
int PickSmsAlarm(QWidget* owner, int id, bool pick)
{
    if (!built("TFAlarmSMS"))
        return 0;
    if (!CheckSmsEnabled())
        return 0;
    return pickOnly(run(owner, "TFAlarmSMS", pick, {id}), pick);
}
int PickTelephoneAlarm(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, "TFAlarmTelefon", pick, {id}), pick);
}
int PickBySearch(QWidget* owner, int lineType, int captionField, const std::vector<std::string>& columnKeys,
                 const std::vector<int>& fields1, const std::vector<int>& fields2)
{
    // The count of fields1 tells the runner where fields2 starts. Line type 5, caption field 2,
    // fields1 {1, 3} and fields2 {4} give 5, 2, 2, 1, 3, 4. The column keys travel apart from
    // these, as texts.
    std::vector<int> args{lineType, captionField, int(fields1.size())};
    args.insert(args.end(), fields1.begin(), fields1.end());
    args.insert(args.end(), fields2.begin(), fields2.end());
    return idOf(run(owner, "TFSuchen", true, std::move(args), "Setup", false, columnKeys));
}
int PickPresenceSimulation(QWidget* owner, int id, bool pick)
{
    return pickOnly(run(owner, "TFAnwSim", pick, {0, id}), pick);
}
int PickWakeOnLanTarget(QWidget* owner, int id)
{
    return idOf(run(owner, "TFWakeOnLAN", true, {id}));
}
int PickAgfeoEntry(QWidget* owner, int id)
{
    return idOf(run(owner, "TFGet", true, {id}, "SetupAgfeoEntries"));
}
int PickExtendedTimer(QWidget* owner, int id)
{
    return idOf(run(owner, "TFTimerEx", true, {id}));
}
int PickIPBiConnection(QWidget* owner, int id)
{
    return idOf(run(owner, "TFIPBi", true, {id}));
}
bool PickIPSendTelegram(QWidget* owner, int& id)
{
    const TEditorResult r = run(owner, "TFIPSenden", true, {id});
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

// 0 means chosen, 1 means cancelled or refused, while the FTP twin returns true for chosen. Both
// leave the two IDs alone unless something was chosen.
int PickDataArchiveMailOutput(QWidget* owner, int& archiveId, int& outputId)
{
    if (!built("TFArchiv"))
        return 1;
    if (!CheckEmailEnabled())
        return 1;
    // archive ID, mode 1 e-mail output, start page 1, only the e-mail tab
    return ownerOutput(run(owner, "TFArchiv", true, {archiveId, 1, 1, 1, 0, 0}), archiveId, outputId) ? 0 : 1;
}
bool PickDataArchiveFtpOutput(QWidget* owner, int& archiveId, int& outputId)
{
    if (!built("TFArchiv"))
        return false;
    if (!CheckFtpEnabled())
        return false;
    // The same places as for mail: mode 3, start page 3, only the FTP tab.
    return ownerOutput(run(owner, "TFArchiv", true, {archiveId, 3, 3, 0, 0, 1}), archiveId, outputId);
}
// Here true means that nothing was chosen, in line with the 1 of the data archive's mail picker
// and opposite to the FTP picker below, so a caller has to negate it.
bool PickMessageArchiveMailOutput(QWidget* owner, int& archiveId, int& outputId)
{
    if (!built("TFMeldung"))
        return true;
    if (!CheckEmailEnabled())
        return true;
    return !ownerOutput(run(owner, "TFMeldung", true, {archiveId, 1, 1, 0, 0}), archiveId, outputId);
}
bool PickMessageArchiveFtpOutput(QWidget* owner, int& archiveId, int& outputId)
{
    if (!built("TFMeldung"))
        return false;
    if (!CheckFtpEnabled())
        return false;
    // TFMeldung takes no start page, so its list is one number shorter than that of TFArchiv: ID,
    // mode 4, then the three tab flags with only FTP on.
    return ownerOutput(run(owner, "TFMeldung", true, {archiveId, 4, 0, 0, 1}), archiveId, outputId);
}
bool PickMessageArchiveItem(QWidget* owner, int& archiveId, int& itemId)
{
    // Mode 3 with all output tabs off; the item ID comes back in the result's output field.
    return ownerOutput(run(owner, "TFMeldung", true, {archiveId, 3, 0, 0, 0}), archiveId, itemId);
}
// true means chosen here, unlike in the mail pickers of the two archives and the camera.
bool PickStatusReportMailOutput(QWidget* owner, int& reportId, int& outputId)
{
    if (!built("TFStatus"))
        return false;
    if (!CheckEmailEnabled())
        return false;
    return ownerOutput(run(owner, "TFStatus", true, {reportId, 1, 1, 1, 0, 0}), reportId, outputId);
}
bool PickStatusReportFtpOutput(QWidget* owner, int& reportId, int& outputId)
{
    if (!built("TFStatus"))
        return false;
    if (!CheckFtpEnabled())
        return false;
    return ownerOutput(run(owner, "TFStatus", true, {reportId, 3, 3, 0, 0, 1}), reportId, outputId);
}
int PickCameraMailOutput(QWidget* owner, int& cameraId, int& outputId)
{
    if (!built("TFCamera"))
        return 1;
    if (!CheckEmailEnabled())
        return 1;
    return ownerOutput(run(owner, "TFCamera", true, {cameraId, 2}), cameraId, outputId) ? 0 : 1;
}
bool PickCameraFtpOutput(QWidget* owner, int& cameraId, int& outputId)
{
    if (!built("TFCamera"))
        return false;
    if (!CheckFtpEnabled())
        return false;
    return ownerOutput(run(owner, "TFCamera", true, {cameraId, 3}), cameraId, outputId);
}
bool PickSystemListMailOutput(QWidget* owner, int listKind, int& outputId)
{
    if (!built("TFSysList"))
        return false;
    if (!CheckEmailEnabled())
        return false;
    // The list kind is the caller's own and does not come back, so only the output is copied.
    // Behind it stand 1 for mail, or 2 in the FTP picker, and the three tab flags.
    const TEditorResult r = run(owner, "TFSysList", true, {listKind, 1, 1, 0, 0});
    if (r.chosen)
        outputId = r.output;
    return r.chosen;
}
bool PickSystemListFtpOutput(QWidget* owner, int listKind, int& outputId)
{
    if (!built("TFSysList"))
        return false;
    if (!CheckFtpEnabled())
        return false;
    const TEditorResult r = run(owner, "TFSysList", true, {listKind, 2, 0, 0, 1});
    if (r.chosen)
        outputId = r.output;
    return r.chosen;
}
int PickBusLogMailOutput(QWidget* owner, int& outputId)
{
    if (!built("TFEibProt"))
        return 1;
    if (!CheckEmailEnabled())
        return 1;
    // No ID stands in front: the list starts with the output kind, 1 for mail and 2 for FTP,
    // followed by the tab flags. The function returns 0 for chosen.
    const TEditorResult r = run(owner, "TFEibProt", true, {1, 1, 0, 0});
    if (r.chosen)
        outputId = r.output;
    return r.chosen ? 0 : 1;
}
int PickBusLogFtpOutput(QWidget* owner, int& outputId)
{
    if (!built("TFEibProt"))
        return 1;
    if (!CheckFtpEnabled())
        return 1;
    const TEditorResult r = run(owner, "TFEibProt", true, {2, 0, 0, 1});
    if (r.chosen)
        outputId = r.output;
    return r.chosen ? 0 : 1;
}
bool PickLogicConnectionTarget(QWidget* owner, int& pageId, int& rowId)
{
    const TEditorResult r = run(owner, "TFLogikGuiKonn", true, {pageId, rowId});
    if (r.chosen) {
        pageId = r.id;
        rowId = r.output;
    }
    return r.chosen;
}
int PickClientDesign(QWidget* owner, std::string& path, std::string& folder, std::string& name,
                     std::string& description)
{
    const TEditorResult r = run(owner, "TFChooseClient", true, {}, "ScanDesigns");
    // All four texts have to be there before the first is written, so the caller does not get half
    // a design.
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
    // TFTxtFormat serves three pickers; the setup name selects what it lists.
    const TEditorResult r = run(owner, "TFTxtFormat", true, {}, "SetupPlaceholders");
    if (!r.chosen || r.texts.empty())
        return 1;
    placeholder = r.texts[0];
    return 0;
}
int PickHexCode(QWidget* owner, std::string& code)
{
    const TEditorResult r = run(owner, "TFTxtFormat", true, {}, "SetupHexFormats");
    if (!r.chosen || r.texts.empty())
        return 1;
    code = r.texts[0];
    return 0;
}
// true means chosen, unlike the 0 of the other two pickers on this form. The index comes from the
// result's id.
bool PickProjectClient(QWidget* owner, std::string& caption, int& index)
{
    const TEditorResult r = run(owner, "TFTxtFormat", true, {}, "SetupProjectClients");
    if (!r.chosen || r.texts.empty())
        return false;
    caption = r.texts[0];
    index = r.id;
    return true;
}

// --- Line dialogs ------------------------------------------------------------------

std::string EditSceneActor(QWidget* owner, int lineIndex)
{
    return lineDialog(owner, "TFSzeneAktor", {lineIndex});
}
std::string EditGateway(QWidget* owner, int lineIndex)
{
    return lineDialog(owner, "TFGateway", {lineIndex});
}
std::string EditCommand(QWidget* owner, int commandIndex)
{
    return lineDialog(owner, "TFBefehle", {commandIndex});
}
std::string EditLogicInput(QWidget* owner, int lineIndex)
{
    return lineDialog(owner, "TFLogikEin", {lineIndex});
}
std::string EditLogicOutput(QWidget* owner, int lineIndex)
{
    return lineDialog(owner, "TFLogikAus", {lineIndex});
}
std::string EditIPSendBlock(QWidget* owner, int lineIndex)
{
    return lineDialog(owner, "TFIPBiObjSend", {lineIndex});
}
std::string EditIPReceiveBlock(QWidget* owner, int lineIndex)
{
    return lineDialog(owner, "TFIPBiObjRecv", {lineIndex});
}
std::string EditIPRegisterEntry(QWidget* owner, int lineIndex)
{
    return lineDialog(owner, "TFIPReg", {lineIndex});
}
std::string EditVisuSymbolElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                                  int right, int bottom)
{
    // The four visu element dialogs share one form and one order of numbers; only the setup name
    // differs.
    return lineDialog(owner, "TFVisuItem", {pageId, designIndex, lineIndex, left, top, right, bottom}, "LoadSymbol");
}
std::string EditVisuTextElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                                int right, int bottom)
{
    return lineDialog(owner, "TFVisuItem", {pageId, designIndex, lineIndex, left, top, right, bottom}, "LoadText");
}
std::string EditVisuBoxElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                               int right, int bottom)
{
    return lineDialog(owner, "TFVisuItem", {pageId, designIndex, lineIndex, left, top, right, bottom}, "LoadBox");
}
std::string EditVisuCameraElement(QWidget* owner, int pageId, int designIndex, int lineIndex, int left, int top,
                                  int right, int bottom)
{
    return lineDialog(owner, "TFVisuItem", {pageId, designIndex, lineIndex, left, top, right, bottom}, "LoadCamera");
}

// --- General input dialogs ------------------------------------------------------

bool AskInput(int kind, QWidget* owner, const std::string& caption, const std::string& message,
              const std::string& initial, std::string& result, int maxLength, bool allowEmpty)
{
    TFInputBox box(owner);
    // kind is not the box's Mode: 1 gives Mode 3, 4 gives Mode 3 with empty allowed, 2 gives Mode
    // 4 and 3 gives Mode 5. Anything else is text, and only there do maxLength and allowEmpty
    // count.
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
    // result is written only after an accepted OK; otherwise it keeps the caller's value.
    if (box.Chosen != 1)
        return false;
    result = box.GetValue();
    return true;
}

bool AskNewImage(QWidget* owner, int kind, int designIndex, int source, int width, int height, TNewImage& out)
{
    // Asks the registry directly, so a missing editor ends in false with no message.
    if (!IsEditorRegistered("TFImageNew"))
        return false;
    // Only an exception leads to another try, three in all, each failure with its own message. A
    // cancel or a result with fewer than three texts returns false at once and leaves out
    // untouched. If the third try throws as well, the function gives up with false instead of
    // passing the exception on.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            const TEditorResult r = run(owner, "TFImageNew", false, {kind, designIndex, source, width, height});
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
