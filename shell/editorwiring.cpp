/*
 * Ties form names, picker names and line types to the functions that open the matching windows.
 * InstallEditorWindows registers an adapter for each form, which unpacks a request's arguments,
 * runs the window and packs the answer into a TEditorResult. registerLauncherPickers does the same
 * for pickers, whose answer goes back through a vector or as a returned ID. The small helpers
 * before it bring the launchers' differing return conventions to the one each registry takes. The
 * adapters run long after the registering call has returned, so they capture by value. The
 * compiler and the transfer dialog are hooked in last.
 */
#include "shell/editorwiring.h"
#include "editors/clientpages/formnames.h"
#include "editors/logic/formnames.h"
#include "editors/messages/formnames.h"
#include "editors/objects/formnames.h"
#include "editors/visu/formnames.h"

#include "compiler/qz2export.h"
#include "compiler/transfer/transferdialog.h"
#include "core/app/edition.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "editors/objects/iplaunch.h"
#include "editors/objects/networklauncher.h"
#include "editors/logic/listlogicmodule.h"
#include "editors/logic/automationmodule.h"
#include "editors/logic/formlogikgui.h"
#include "editors/messages/archiveslauncher.h"
#include "editors/messages/messageslauncher.h"
#include "editors/clientpages/formmenu.h"
#include "editors/objects/objectslauncher.h"
#include "editors/objects/textslauncher.h"
#include "editors/visu/formoptik.h"
#include "editors/visu/imagemanager.h"
#include "editors/visu/visulauncher.h"
#include "forms/validators.h"
#include "editors/visu/chooseclient.h"
#include "editors/visu/formvisuitem.h"
#include "forms/pickers.h"
#include "shell/compilerlink.h"
#include "shell/launchers.h"
#include "shell/settings/settingslauncher.h"
#include "shell/userquerywiring.h"

#include <functional>
#include <stdexcept>

namespace qz {

namespace {

// Reads a request argument by position; a list that is too short yields def instead of a read past
// its end. With args {5}, argAt(r, 1, -1) gives -1.
int argAt(const TEditorRequest& r, size_t i, int def = 0) { return i < r.args.size() ? r.args[i] : def; }

// The main window's view of one compile run.
class TExportRun : public TQz2Compiler {
public:
    // Project() and EditionLimits() are asked when the run is created, not when the factory is
    // installed, so a run works with what they return at that moment.
    TExportRun() : run_(Project(), EditionLimits()) {}
    void PrepareOutputFolders() override { run_.PrepareOutputFolders(); }
    void Run(bool transferMode, bool scan, const std::function<void(const std::string&)>& progress) override
    {
        // The callback has to be set before the run starts, or the texts of this run would not
        // reach it. If the run throws, the notices below are not added.
        run_.SetProgress(progress);
        run_.Run(transferMode, scan);
        // Notes on remanent objects stand in front of the error rows.
        for (const TNoticeRow& n : run_.Notices())
            MainLink().AddErrorRow(n.id, n.type, 0, n.text);
    }
    bool WriteToFile(const std::string& path) override { return run_.WriteToFile(path); }
    int GetErrorCount() const override { return run_.GetErrorCount(); }
    std::vector<std::string> ErrorLines() const override { return run_.ErrorLines(); }

private:
    TQz2Export run_;
};

// Grows values to n entries (new ones 0) so that a picker can read them.
std::vector<int>& sized(std::vector<int>& v, size_t n)
{
    // Only ever grows: {7} with n = 2 becomes {7, 0}, while a longer vector keeps its length and
    // its further values.
    if (v.size() < n)
        v.resize(n, 0);
    return v;
}

// An ID picker by name: values[0] in, the chosen ID out.
void idPicker(TPickerName name, std::function<int(QWidget*, int)> pick)
{
    RegisterPicker(name, [pick = std::move(pick)](QWidget* owner, std::vector<int>& v) {
        const int id = pick(owner, sized(v, 1)[0]);
        // Zero or less means nothing was chosen. v[0] is written only after this test, so a
        // cancelled pick leaves the caller's ID as it was.
        if (id <= 0)
            return false;
        v[0] = id;
        return true;
    });
}

// A line picker that takes only the current ID.
void linePicker(int type, std::function<int(QWidget*, int)> pick)
{
    // The client slot and the text that the registry also hands over are dropped here; types that
    // need the slot go through slotPicker further down.
    RegisterLinePicker(type, [pick = std::move(pick)](QWidget* owner, int current, int, const std::string&) {
        return pick(owner, current);
    });
}

// A line picker of an output: the output's ID (its source is asked too).
void outputLinePicker(int type, std::function<bool(QWidget*, int& source, int& output)> pick)
{
    RegisterLinePicker(type, [pick = std::move(pick)](QWidget* owner, int current, int, const std::string&) {
        // A line picker knows only the output's current ID, so the source starts at 0 and the
        // chosen source is dropped. A cancel returns 0, not current: with current 12 the caller
        // gets 0 and must keep its own 12.
        int source = 0, output = current;
        return pick(owner, source, output) ? output : 0;
    });
}

// The launchers of the editors outside the objects module, as pickers: an
// editor that is not built yet says so through its launcher.
void registerLauncherPickers()
{
    using namespace picker;
    idPicker(kText14, [](QWidget* o, int id) { return PickText14(o, id, true); });
    idPicker(kMailRecipientGroup, [](QWidget* o, int id) { return PickMailRecipientGroup(o, id, true); });
    idPicker(kSmsRecipientGroup, [](QWidget* o, int id) { return PickSmsRecipientGroup(o, id, true); });
    idPicker(kCallRecipientGroup, [](QWidget* o, int id) { return PickCallRecipientGroup(o, id, true); });
    idPicker(kMailAlarm, [](QWidget* o, int id) { return PickMailAlarm(o, id, true); });
    idPicker(kSmsAlarm, [](QWidget* o, int id) { return PickSmsAlarm(o, id, true); });
    idPicker(kTelephoneAlarm, [](QWidget* o, int id) { return PickTelephoneAlarm(o, id, true); });
    idPicker(kCameraArchive, [](QWidget* o, int id) { return PickCameraArchive(o, id, true); });
    idPicker(kDataArchive, [](QWidget* o, int id) { return PickDataArchive(o, id, true); });
    idPicker(kSequence, [](QWidget* o, int id) { return PickSequence(o, id); });
    idPicker(kScene, [](QWidget* o, int id) { return PickScene(o, id, true); });
    idPicker(kWakeOnLanTarget, [](QWidget* o, int id) { return PickWakeOnLanTarget(o, id); });
    idPicker(kIPBiConnection, [](QWidget* o, int id) { return PickIPBiConnection(o, id); });
    // This launcher answers yes or no and leaves the ID in its argument, so a no is turned into
    // the 0 that idPicker takes as cancelled. The argument is the lambda's own copy, hence the
    // vector stays untouched until idPicker stores the result.
    idPicker(kIPSendTelegram, [](QWidget* o, int id) { return PickIPSendTelegram(o, id) ? id : 0; });
    // Not an idPicker, because the page picker also needs the client slot from v[1]. The launcher
    // takes the slot first and the current page second, the reverse of their order in the vector.
    RegisterPicker(kVisuPage, [](QWidget* o, std::vector<int>& v) {
        const int id = PickVisuPage(o, sized(v, 2)[1], v[0]);
        if (id <= 0)
            return false;
        v[0] = id;
        return true;
    });
    // Backgrounds and icons of a client slot: {ID, slot[, max width, max height]}.
    auto imagePicker = [](TPickerName name, std::function<int(QWidget*, const std::vector<int>&)> pick) {
        RegisterPicker(name, [pick = std::move(pick)](QWidget* o, std::vector<int>& v) {
            // Growing to four values lets the three lambdas below index v[0] to v[3] without
            // checking the size.
            const int id = pick(o, sized(v, 4));
            if (id <= 0)
                return false;
            v[0] = id;
            return true;
        });
    };
    imagePicker(kBackground, [](QWidget* o, const std::vector<int>& v) { return PickBackground(o, v[1], v[0]); });
    imagePicker(kIcon, [](QWidget* o, const std::vector<int>& v) { return PickIcon(o, v[1], v[0]); });
    imagePicker(kIconOfSize, [](QWidget* o, const std::vector<int>& v) {
        // A size left out arrives as 0 from the growing and is passed on as -1. The vector {5, 2}
        // becomes {5, 2, 0, 0} and calls PickIconOfSize with slot 2, icon 5 and -1 for both sizes.
        return PickIconOfSize(o, v[1], v[0], v[2] == 0 ? -1 : v[2], v[3] == 0 ? -1 : v[3]);
    });
    using Pair = std::function<bool(QWidget*, int&, int&)>;
    // Unlike idPicker, this hands the launcher references to the vector's own elements. Both
    // values are written by the launcher itself, and what they hold after a cancel is up to it.
    auto pairPicker = [](TPickerName name, Pair pick) {
        RegisterPicker(name, [pick = std::move(pick)](QWidget* o, std::vector<int>& v) {
            return pick(o, sized(v, 2)[0], v[1]);
        });
    };
    // Each launcher keeps the convention its callers rely on; here all say
    // true when chosen.
    const Pair dataMail = [](QWidget* o, int& s, int& out) { return PickDataArchiveMailOutput(o, s, out) == 0; };
    // The data archive and camera launchers answer 0 for a choice and this one answers false.
    // Registered without these wrappers, a choice would be reported as a cancel and the other way
    // round.
    const Pair msgMail = [](QWidget* o, int& s, int& out) { return !PickMessageArchiveMailOutput(o, s, out); };
    const Pair camMail = [](QWidget* o, int& s, int& out) { return PickCameraMailOutput(o, s, out) == 0; };
    pairPicker(kMessageArchiveItem, PickMessageArchiveItem);
    pairPicker(kDataArchiveMailOutput, dataMail);
    pairPicker(kMessageArchiveMailOutput, msgMail);
    pairPicker(kStatusReportMailOutput, PickStatusReportMailOutput);
    pairPicker(kCameraMailOutput, camMail);
    pairPicker(kDataArchiveFtpOutput, PickDataArchiveFtpOutput);
    pairPicker(kMessageArchiveFtpOutput, PickMessageArchiveFtpOutput);
    pairPicker(kStatusReportFtpOutput, PickStatusReportFtpOutput);
    pairPicker(kCameraFtpOutput, PickCameraFtpOutput);
    pairPicker(kSystemListMailOutput, [](QWidget* o, int& list, int& out) { return PickSystemListMailOutput(o, list, out); });
    pairPicker(kSystemListFtpOutput, [](QWidget* o, int& list, int& out) { return PickSystemListFtpOutput(o, list, out); });
    // A bus log output has no source to choose, so one ID is enough. The two wrappers turn the
    // launchers' 0 for chosen into true and serve the named pickers here as well as the line types
    // 16601 and 16603 below.
    const auto busMail = [](QWidget* o, int& out) { return PickBusLogMailOutput(o, out) == 0; };
    const auto busFtp = [](QWidget* o, int& out) { return PickBusLogFtpOutput(o, out) == 0; };
    RegisterPicker(kBusLogMailOutput, [busMail](QWidget* o, std::vector<int>& v) { return busMail(o, sized(v, 1)[0]); });
    RegisterPicker(kBusLogFtpOutput, [busFtp](QWidget* o, std::vector<int>& v) { return busFtp(o, sized(v, 1)[0]); });
    // The element dialog's pickers: {current, client position, ...}; its
    // icons come from the image manager's pickers above.
    auto slotIdPicker = [](TPickerName name, std::function<int(QWidget*, int id, int slot)> pick) {
        // Same store-on-success rule as idPicker, with the client slot read from v[1]. The slot is
        // input only and is not written back.
        RegisterPicker(name, [pick = std::move(pick)](QWidget* o, std::vector<int>& v) {
            const int id = pick(o, sized(v, 2)[0], v[1]);
            if (id <= 0)
                return false;
            v[0] = id;
            return true;
        });
    };
    slotIdPicker(kDynamicIcon, [](QWidget* o, int id, int s) { return PickDynamicIcon(o, s, id, true); });
    slotIdPicker(kDynamicText, [](QWidget* o, int id, int s) { return PickDynamicText(o, s, id, true); });
    slotIdPicker(kDynamicBox, [](QWidget* o, int id, int s) { return PickDynamicBox(o, s, id, true); });
    // PickFont takes the ID before the slot, while the three launchers above take the slot first.
    // Both are plain ints, so a mix-up would compile without a warning.
    slotIdPicker(kFont, [](QWidget* o, int id, int s) { return PickFont(o, id, s, true); });
    idPicker(kCamera, [](QWidget* o, int id) { return PickCamera(o, id, true); });
    idPicker(kTimer, [](QWidget* o, int id) { return PickTimer(o, id); });
    idPicker(kVacationCalendar, [](QWidget* o, int id) { return PickVacationCalendar(o, id, true); });
    idPicker(kExtendedTimer, [](QWidget* o, int id) { return PickExtendedTimer(o, id); });
    // In and out the month 1 to 12; the month list gives its position.
    RegisterPicker(kMonth, [](QWidget* o, std::vector<int>& v) {
        // Cannot go through idPicker: position 0 is the first month, and idPicker would take it
        // for a cancel. Here only a negative position cancels; March comes back as position 2 and
        // is stored as 3.
        const int position = PickMonth(o, sized(v, 1)[0]);
        if (position < 0)
            return false;
        v[0] = position + 1;
        return true;
    });
    idPicker(kMessageArchive, [](QWidget* o, int id) { return PickMessageArchive(o, id, true); });
    idPicker(kAgfeoDisplay, [](QWidget* o, int id) { return PickAgfeoEntry(o, id); });

    // The import step's pickers by line type.
    linePicker(11101, [](QWidget* o, int c) { return PickText14(o, c, true); });
    linePicker(12001, [](QWidget* o, int c) { return PickMenuItem(o, c, true); });
    linePicker(12201, [](QWidget* o, int c) { return PickQueryPage(o, c, true); });
    linePicker(14010, [](QWidget* o, int c) { return PickTimer(o, c); });
    linePicker(14020, [](QWidget* o, int c) { return PickVacationCalendar(o, c, true); });
    linePicker(14030, [](QWidget* o, int c) { return PickExtendedTimer(o, c); });
    linePicker(15000, [](QWidget* o, int c) { return PickCamera(o, c, true); });
    linePicker(16100, [](QWidget* o, int c) { return PickCameraArchive(o, c, true); });
    linePicker(16200, [](QWidget* o, int c) { return PickDataArchive(o, c, true); });
    linePicker(16300, [](QWidget* o, int c) { return PickMessageArchive(o, c, true); });
    linePicker(16400, [](QWidget* o, int c) { return PickStatusReport(o, c, true); });
    linePicker(19001, [](QWidget* o, int c) { return PickSequence(o, c); });
    linePicker(19101, [](QWidget* o, int c) { return PickScene(o, c, true); });
    linePicker(20300, [](QWidget* o, int c) {
        // The current ID is the row, and the page starts at 0 because a line picker is not given
        // one. Only the row goes back; 0 stands for no choice.
        int page = 0, row = c;
        return PickLogicConnectionTarget(o, page, row) ? row : 0;
    });
    linePicker(22500, [](QWidget* o, int c) { return PickIPSendTelegram(o, c) ? c : 0; });
    linePicker(22700, [](QWidget* o, int c) { return PickIPBiConnection(o, c); });
    linePicker(23000, [](QWidget* o, int c) { return PickMailRecipientGroup(o, c, true); });
    linePicker(23100, [](QWidget* o, int c) { return PickSmsRecipientGroup(o, c, true); });
    linePicker(23200, [](QWidget* o, int c) { return PickCallRecipientGroup(o, c, true); });
    linePicker(24000, [](QWidget* o, int c) { return PickMailAlarm(o, c, true); });
    linePicker(24100, [](QWidget* o, int c) { return PickSmsAlarm(o, c, true); });
    linePicker(24200, [](QWidget* o, int c) { return PickTelephoneAlarm(o, c, true); });
    // The wrapped launchers from above are used again, since outputLinePicker also reads true as
    // chosen. Passing PickCameraMailOutput directly would return an ID on a cancel and 0 on a
    // choice.
    outputLinePicker(15001, camMail);
    outputLinePicker(15002, PickCameraFtpOutput);
    outputLinePicker(16202, dataMail);
    outputLinePicker(16203, PickDataArchiveFtpOutput);
    outputLinePicker(16301, PickMessageArchiveItem);
    outputLinePicker(16302, msgMail);
    outputLinePicker(16304, PickMessageArchiveFtpOutput);
    outputLinePicker(16402, PickStatusReportMailOutput);
    outputLinePicker(16404, PickStatusReportFtpOutput);
    // System lists: 165x1 by e-mail, 165x3 by FTP; x = 3 list 0, 2 list 1, 1 list 2.
    for (int list = 0; list < 3; ++list) {
        // List 0 gets 16531 and 16533, list 1 gets 16521 and 16523, list 2 gets 16511 and 16513.
        // The loop variable is captured by value, because the pickers run after the loop has
        // ended.
        const int base = 16531 - 10 * list;
        RegisterLinePicker(base, [list](QWidget* o, int c, int, const std::string&) {
            int out = c;
            return PickSystemListMailOutput(o, list, out) ? out : 0;
        });
        RegisterLinePicker(base + 2, [list](QWidget* o, int c, int, const std::string&) {
            int out = c;
            return PickSystemListFtpOutput(o, list, out) ? out : 0;
        });
    }
    // busMail writes the chosen output into c, the lambda's own copy, before the condition picks
    // between c and 0.
    linePicker(16601, [busMail](QWidget* o, int c) { return busMail(o, c) ? c : 0; });
    linePicker(16603, [busFtp](QWidget* o, int c) { return busFtp(o, c) ? c : 0; });
    // Looks, fonts, pages and backgrounds belong to a client slot.
    auto slotPicker = [](int type, std::function<int(QWidget*, int slot, int current)> pick) {
        // The registry passes the current ID before the slot; the launchers' lambdas below are
        // declared with the slot first, so the two are swapped here.
        RegisterLinePicker(type, [pick = std::move(pick)](QWidget* o, int c, int slot, const std::string&) {
            return pick(o, slot, c);
        });
    };
    slotPicker(17101, [](QWidget* o, int s, int c) { return PickDynamicText(o, s, c, true); });
    slotPicker(17201, [](QWidget* o, int s, int c) { return PickDynamicIcon(o, s, c, true); });
    slotPicker(17301, [](QWidget* o, int s, int c) { return PickIcon(o, s, c); });
    slotPicker(17401, [](QWidget* o, int s, int c) { return PickDynamicBox(o, s, c, true); });
    // The font launcher again wants the ID before the slot, so c and s change places compared with
    // the neighbouring lines.
    slotPicker(17501, [](QWidget* o, int s, int c) { return PickFont(o, c, s, true); });
    slotPicker(18001, [](QWidget* o, int s, int c) { return PickVisuPage(o, s, c); });
    slotPicker(18010, [](QWidget* o, int s, int c) { return PickVisuPage(o, s, c); });
    slotPicker(18101, [](QWidget* o, int s, int c) { return PickBackground(o, s, c); });
}

} // namespace

// Fills the registries in one pass; a form not registered here or by one of the modules called has
// no runner. The adapters settle chosen in three ways: from an ID above 0, from a text line that
// is not empty, or from the window itself, which gets res.chosen to write into. Editors that only
// edit return a default TEditorResult. When adding a form, follow the way its run function reports
// a cancel.
void InstallEditorWindows()
{
    RegisterSettingsEditors();
    ConnectQuickEntryToProject();

    RegisterEditor(form::kKObjekt, [](const TEditorRequest& r) {
        TEditorResult res;
        // The second and third arguments default to -1, so that a missing one can be told from a
        // given 0; the first defaults to 0.
        res.id = RunObjectsEditor(r.owner, r.pick, argAt(r, 0), argAt(r, 1, -1), argAt(r, 2, -1), r.readOnly);
        res.chosen = res.id > 0;
        return res;
    });
    RegisterEditor(form::kBefehle, [](const TEditorRequest& r) {
        TEditorResult res;
        // An existing line is opened only when the set-up asks for it and a text came along. A
        // "LoadLineText" request without texts falls back to the other editor, with -1 unless an
        // argument is given.
        std::string line = r.setup == "LoadLineText" && !r.texts.empty() ? RunCommandEditorOnLine(r.owner, r.texts[0])
                                                                         : RunCommandEditor(r.owner, argAt(r, 0, -1));
        res.chosen = !line.empty();
        if (res.chosen)
            res.texts = {line};
        return res;
    });
    // Search: line type, caption field, count n, then n searchable fields.
    RegisterEditor(form::kSuchen, [](const TEditorRequest& r) {
        TEditorResult res;
        // The arguments {11101, 2, 2, 1, 3} search type 11101 with caption field 2 and the fields
        // {1, 3}. A count larger than the list is filled up with zeros by argAt; a count of 0 or
        // less gives no fields.
        const int n = argAt(r, 2);
        std::vector<int> fields;
        for (int k = 0; k < n; ++k)
            fields.push_back(argAt(r, size_t(3 + k)));
        res.id = RunObjectSearch(r.owner, argAt(r, 0), argAt(r, 1), r.texts, fields);
        res.chosen = res.id > 0;
        return res;
    });
    RegisterEditor(form::kChooseClient, [](const TEditorRequest& r) {
        TEditorResult res;
        res.chosen = RunChooseClient(r.owner, res.texts);
        return res;
    });
    // System text lists, the placeholder picker, 14-byte texts and the
    // telephone remote control: {ID} where they take one.
    RegisterEditor(form::kTexte, [](const TEditorRequest& r) {
        RunSystemTextEditor(r.owner);
        return TEditorResult{};
    });
    RegisterEditor(form::kTxtFormat, [](const TEditorRequest& r) {
        TEditorResult res;
        // Any set-up name other than these two, an empty one included, means mode 1. A renamed
        // set-up would therefore open the wrong list without an error.
        const int mode = r.setup == "SetupHexFormats" ? 2 : r.setup == "SetupProjectClients" ? 3 : 1;
        std::string value;
        // The picker fills both the text and res.id. The text is passed on only after a choice, so
        // callers should test chosen before they read either.
        res.chosen = RunTextFormatPicker(r.owner, mode, value, res.id);
        if (res.chosen)
            res.texts = {value};
        return res;
    });
    RegisterEditor(form::kTextBs14, [](const TEditorRequest& r) {
        TEditorResult res;
        res.id = RunText14Editor(r.owner, r.pick, argAt(r, 0));
        res.chosen = res.id > 0;
        return res;
    });
    RegisterEditor(form::kTelefon, [](const TEditorRequest& r) {
        RunTelephoneEditor(r.owner, argAt(r, 0));
        return TEditorResult{};
    });
    RegisterObjectsModule();
    RegisterListLogicModule(PickLogicBlockOutput);
    RegisterAutomationModule();
    registerLauncherPickers();

    // IP telegrams and bidirectional connections with their block dialogs.
    for (auto [form, kind] : {std::pair{form::kIPBiObjSend, 1}, {form::kIPBiObjRecv, 2}, {form::kIPReg, 3}})
        RegisterEditor(form, [k = kind](const TEditorRequest& r) {
            TEditorResult res;
            // k tells the three forms apart: 1 for kIPBiObjSend, 2 for kIPBiObjRecv, 3 for kIPReg.
            // It is a copy made per form, because the loop variables are gone when the dialog
            // runs. An empty line means the dialog was cancelled.
            std::string line = RunIPBlockDialog(r.owner, k, argAt(r, 0, -1));
            res.chosen = !line.empty();
            if (res.chosen)
                res.texts = {std::move(line)};
            return res;
        });
    RegisterEditor(form::kIPEmpfang, [](const TEditorRequest& r) {
        RunIPReceiveEditor(r.owner, argAt(r, 0));
        return TEditorResult{};
    });
    RegisterEditor(form::kIPSenden, [](const TEditorRequest& r) {
        TEditorResult res;
        // The window writes res.chosen itself. Do not derive it from the ID here as the editors
        // above do, since the window reports the two separately.
        res.id = RunIPSendEditor(r.owner, r.pick, argAt(r, 0), res.chosen);
        return res;
    });
    RegisterEditor(form::kIPBi, [](const TEditorRequest& r) {
        TEditorResult res;
        res.id = RunIPBiEditor(r.owner, r.pick, argAt(r, 0), res.chosen);
        return res;
    });
    // Filled by position, so the order must follow the members of the struct that IPLaunchers
    // returns.
    IPLaunchers() = {EditIPSendBlock, EditIPReceiveBlock, EditIPRegisterEntry, PickHexCode};
    // SNMP values, Wake-on-LAN targets (also the picker of command type 14)
    // and the telephone-system menu.
    RegisterEditor(form::kSnmpMib, [](const TEditorRequest& r) {
        RunSnmpMibEditor(r.owner, argAt(r, 0));
        return TEditorResult{};
    });
    RegisterEditor(form::kWakeOnLAN, [](const TEditorRequest& r) {
        TEditorResult res;
        res.id = RunWakeOnLanEditor(r.owner, r.pick, argAt(r, 0), res.chosen);
        return res;
    });
    RegisterEditor(form::kAgfeo, [](const TEditorRequest& r) {
        RunAgfeoEditor(r.owner, argAt(r, 0));
        return TEditorResult{};
    });
    NetworkLaunchers().askText = [](QWidget* o, const std::string& caption, const std::string& message,
                                    const std::string& initial, std::string& result, int maxLength) {
        // The kind is fixed to 0 and the last argument, allowEmpty in the logic module's hook
        // below, to false; the network editors' hook has no parameters for either.
        return AskInput(0, o, caption, message, initial, result, maxLength, false);
    };

    // Fonts and system fonts of a client: {font ID, design index}.
    RegisterEditor(form::kSchriften, [](const TEditorRequest& r) {
        TEditorResult res;
        // The font ID comes first and the design second, whereas the looks editor below expects
        // the design first. Callers must keep to the order of the form they open.
        res.id = RunFontEditor(r.owner, r.pick, argAt(r, 0), argAt(r, 1));
        res.chosen = res.id > 0;
        return res;
    });
    RegisterEditor(form::kSchriftSys, [](const TEditorRequest& r) {
        RunSystemFontEditor(r.owner, argAt(r, 0), argAt(r, 1));
        return TEditorResult{};
    });
    // The element dialog: {page ID, design, line index, left, top, width, height}.
    RegisterEditor(form::kVisuItem, [](const TEditorRequest& r) {
        TEditorResult res;
        std::string line = RunVisuItemDialog(r.owner, r.setup, r.args);
        res.chosen = !line.empty();
        if (res.chosen)
            res.texts = {std::move(line)};
        return res;
    });
    SetFontPickerHook([](QWidget* owner, int fontId, int design) { return PickFont(owner, fontId, design, true); });
    // Again assigned by position. These entries call the launchers that the pickers use, but with
    // ID 0 and a final false instead of true, and they drop the returned ID.
    VisuLaunchers() = {ShowIconEditor, [](QWidget* o, int d) { PickDynamicIcon(o, d, 0, false); },
                       [](QWidget* o, int d) { PickDynamicText(o, d, 0, false); },
                       [](QWidget* o, int d) { PickDynamicBox(o, d, 0, false); }};
    // Looks of a client: {design index, look ID}; the set-up names the kind.
    RegisterEditor(form::kOptik, [](const TEditorRequest& r) {
        // An unknown or empty set-up name falls to kind 1, so only kinds 2 and 3 have to be named
        // by the caller.
        const int kind = r.setup == "SetupDynamicIcons" ? 2 : r.setup == "SetupDynamicBoxes" ? 3 : 1;
        TEditorResult res;
        std::string key;
        res.id = RunLooksEditor(r.owner, kind, r.pick, argAt(r, 0), argAt(r, 1), res.chosen, key);
        // Set without asking chosen, so texts has exactly one entry even after a cancel. Its
        // presence says nothing about a choice; chosen does.
        res.texts = {key};
        return res;
    });

    // The designer {page ID, design index}, the tree picker and the month
    // picker.
    RegisterEditor(form::kVisu, [](const TEditorRequest& r) {
        // The editor hands its form to this callback, which stores it in the global FVisu. The
        // adapter itself returns nothing of the designer.
        RunVisuEditor(r.owner, argAt(r, 0), argAt(r, 1), [](QWidget* form) { FVisu = form; });
        return TEditorResult{};
    });
    RegisterEditor(form::kGet, [](const TEditorRequest& r) {
        TEditorResult res;
        // One form name serves two pickers. The entry picker takes a single argument; the page
        // picker, used for every other set-up, takes two.
        res.id = r.setup == "SetupAgfeoEntries" ? RunAgfeoEntryPicker(r.owner, argAt(r, 0))
                                                : RunPagePicker(r.owner, argAt(r, 0), argAt(r, 1));
        res.chosen = res.id > 0;
        return res;
    });
    RegisterEditor(form::kMonth, [](const TEditorRequest& r) {
        TEditorResult res;
        int month = argAt(r, 0, -1);
        res.chosen = RunMonthPicker(r.owner, month);
        // Copied after a cancel as well, so the ID holds whatever month the picker left there,
        // possibly the -1 of a missing argument. Only chosen tells whether it counts.
        res.id = month;
        return res;
    });

    // The image manager and its new-image dialog (results: texts caption,
    // unique ID, file; id width, output height, owner format).
    RegisterEditor(form::kImage, [](const TEditorRequest& r) {
        TEditorResult res;
        // The argument list goes over unparsed, so missing values are for the image manager to
        // handle and argAt's defaults do not apply.
        res.id = RunImageManager(r.owner, r.pick, r.setup, r.args, res.chosen);
        return res;
    });
    RegisterEditor(form::kImageNew, [](const TEditorRequest& r) {
        TEditorResult res;
        TNewImageAnswer a;
        res.chosen = RunNewImageDialog(r.owner, r.args, a);
        if (res.chosen) {
            // The general result has no fields for sizes, so id, output and owner carry them. An
            // image of 64 by 48 comes back as id 64 and output 48; after a cancel all stay at
            // their defaults.
            res.texts = {a.caption, a.uniqueId, a.fileName};
            res.id = a.width;
            res.output = a.height;
            res.owner = a.format;
        }
        return res;
    });
    SetNewImageAsker([](QWidget* owner, int kind, int design, int source, int w, int h, TNewImageAnswer& out) {
        TNewImage n;
        // The dialog fills a local value, so a cancel leaves the caller's answer untouched.
        if (!AskNewImage(owner, kind, design, source, w, h, n))
            return false;
        // Assigned by position: three texts, then width, height and format. The last three must
        // keep this order, as a swap of ints would go unnoticed.
        out = {n.caption, n.uniqueId, n.fileName, n.width, n.height, n.format};
        return true;
    });

    // The graphical logic editor and its connection target picker.
    RegisterLogicModule(RegisterEditor, [](int kind, QWidget* owner, const std::string& caption,
                                           const std::string& message, const std::string& initial,
                                           std::string& result, int maxLength, bool allowEmpty) {
        // Passes kind and allowEmpty through, so the logic module decides both per question,
        // unlike the network hook above with its fixed values.
        return AskInput(kind, owner, caption, message, initial, result, maxLength, allowEmpty);
    });
    ConnectLogicGuiTools();

    // Recipient groups and alarms: {ID to preselect}, the chosen ID back.
    RegisterMessagesModule(
        [](TFormName form, TListEditorRun run) {
            // The module calls this for its forms with the function that runs each, so they all
            // share one adapter: an ID in, the chosen ID and the chosen flag out. run is copied,
            // because it is a parameter of the call that registers.
            RegisterEditor(form, [run](const TEditorRequest& r) {
                TEditorResult res;
                res.id = run(r.owner, r.pick, argAt(r, 0), res.chosen);
                return res;
            });
        },
        [](QWidget* owner, std::string& placeholder) { return PickPlaceholder(owner, placeholder); });
    // The client pages: the menu editor {ID to select}.
    RegisterEditor(form::kMenu, [](const TEditorRequest& r) {
        TEditorResult res;
        res.id = RunMenuEditor(r.owner, r.pick, argAt(r, 0), res.chosen);
        return res;
    });
    RegisterClientPagesModule();

    // Users and query pages.
    RegisterUserQueryModule();

    // Cameras, camera archives, data and message archives: the chosen
    // object, and for the output and item pickers its owner and the row.
    RegisterArchivesModule(
        [](TFormName form, TArchiveRun run) {
            RegisterEditor(form, [run](const TEditorRequest& r) {
                // These editors get the whole argument list and answer with a struct of their own,
                // which is copied field by field. A new field in TArchiveResult reaches the
                // callers only when it is copied here too; texts is not filled.
                const TArchiveResult a = run(r.owner, r.pick, r.args);
                TEditorResult res;
                res.chosen = a.chosen;
                res.id = a.id;
                res.owner = a.owner;
                res.output = a.output;
                return res;
            });
        },
        [](QWidget* owner, std::string& placeholder) { return PickPlaceholder(owner, placeholder); });

    // Each call makes a new TExportRun, so one run's TQz2Export is not reused by the next. The
    // lambda returns the base pointer that TCompilerFactory asks for, and the base's virtual
    // destructor makes deleting through it correct.
    SetCompilerFactory([] { return std::unique_ptr<TQz2Compiler>(new TExportRun()); });
    // The namespace is needed: without it the call would mean qz::RunTransferDialog from
    // compilerlink.h, which has the same parameters and is the entry this runner serves.
    SetTransferDialogRunner([](QWidget* owner, int mode, int scan) { transfer::RunTransferDialog(owner, mode, scan); });
}

} // namespace qz
