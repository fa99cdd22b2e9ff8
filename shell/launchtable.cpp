/*
 * Turns a numeric command code or a clicked row into a launcher name with its integer arguments,
 * then runs the launcher of that name. The two lookup functions only build a TLaunchCall and open
 * nothing themselves, so a choice can be inspected before RunLaunchCall acts on it. The name is
 * the sole link between the halves: the compiler doesn't check it, so a launcher newly named in a
 * lookup also needs an entry in the table inside RunLaunchCall. Arguments travel by position, in
 * the order of the launcher's own parameters after the owner.
 */
#include "shell/launchtable.h"

#include "shell/launchers.h"

#include <functional>
#include <map>

namespace qz {

// Maps a command code that carries no record, so the ids are passed as 0. Both flags matter for
// one code each: listLogicFlag for 103 and text14Flag for 112.
TLaunchCall LaunchCallForCode(int code, bool listLogicFlag, bool text14Flag)
{
    switch (code) {
    case 101: return {"ShowProjectSettings", {0}};
    case 102: return {"ShowCommObjectEditor", {0}};
    // With the flag off, the result is the same empty call as for an unknown code. The type is
    // spelled out because a braced list can't be an operand of the conditional operator.
    case 103: return listLogicFlag ? TLaunchCall{"ShowLogicBlockEditor", {0}} : TLaunchCall{};
    // In the two-value Pick calls the first number is the id and the second becomes the launcher's
    // bool pick. The 0 opens the editor for editing, without tbOk.
    case 104: return {"PickScene", {0, 0}};
    case 105: return {"ShowSequenceEditor", {0}};
    case 106: return {"ShowUserEditor", {0}};
    case 107: return {"PickMenuItem", {0, 0}};
    case 108: return {"ShowVisuEditor", {0, 0}};
    case 109: return {"PickCamera", {0, 0}};
    case 110: return {"PickCameraArchive", {0, 0}};
    // The list kind is -1 here, whereas the row lookup passes kinds 0 to 2.
    case 111: return {"ShowSystemListEditor", {-1, 0}};
    case 112: return text14Flag ? TLaunchCall{"PickText14", {0, 0}} : TLaunchCall{};
    case 113: return {"ShowTimerEditor", {0}};
    case 114: return {"PickVacationCalendar", {0, 0}};
    case 115: return {"ShowSystemTextEditor", {}};
    case 116: return {"PickDataArchive", {0, 0}};
    case 117: return {"PickMessageArchive", {0, 0}};
    case 118: return {"PickTelephoneFunction", {0, 0}};
    case 119: return {"ShowIPReceiveEditor", {0}};
    case 120: return {"ShowIPSendEditor", {0}};
    case 121: return {"PickStatusReport", {0, 0}};
    case 122: return {"ShowBusLogEditor", {}};
    case 123: return {"PickMailRecipientGroup", {0, 0}};
    case 124: return {"PickSmsRecipientGroup", {0, 0}};
    case 125: return {"PickCallRecipientGroup", {0, 0}};
    case 126: return {"PickMailAlarm", {0, 0}};
    case 127: return {"PickSmsAlarm", {0, 0}};
    case 128: return {"PickTelephoneAlarm", {0, 0}};
    case 129: return {"PickQueryPage", {0, 0}};
    case 130: return {"PickPresenceSimulation", {0, 0}};
    case 131: return {"ShowGraphicalLogicEditor", {0}};
    case 132: return {"ShowSnmpMibEditor", {0}};
    case 133: return {"ShowWakeOnLanEditor", {0}};
    case 134: return {"ShowIPReceive14Editor", {0}};
    case 135: return {"ShowExtendedTimerEditor", {0}};
    case 136: return {"ShowAgfeoEditor", {0}};
    case 137: return {"ShowIPBiConnectionEditor", {0}};
    // Opens the same editor with the same argument as code 119, so a change to one normally
    // concerns both.
    case 138: return {"ShowIPReceiveEditor", {0}};
    default: return {};
    }
}

// Maps a row's type to a call, filling in the row's id and one further number. The meaning of
// extra depends on the type: for most types that use it, it is the design index, but for 20101 it
// is a page id. Types that don't use it ignore whatever is passed.
TLaunchCall LaunchCallForRow(int type, int id, int extra)
{
    switch (type) {
    case 10014: return {"ShowSystemListEditor", {0, 0}};
    case 10015: case 10016: case 10017: case 10018: case 10019: case 10026: case 10027:
        // The id is dropped: these seven types share one editor that takes nothing but the owner,
        // so it can't be told which row was clicked.
        return {"ShowSystemTextEditor", {}};
    case 11001: case 11002: case 11003: case 11004: return {"ShowCommObjectEditor", {id}};
    case 11101: return {"PickText14", {id, 0}};
    case 12001: return {"PickMenuItem", {id, 0}};
    case 12201: return {"PickQueryPage", {id, 0}};
    case 13001: return {"ShowUserEditor", {id}};
    case 14010: return {"ShowTimerEditor", {id}};
    case 14030: return {"ShowExtendedTimerEditor", {id}};
    case 15000: return {"PickCamera", {id, 0}};
    case 16100: return {"PickCameraArchive", {id, 0}};
    case 16200: return {"PickDataArchive", {id, 0}};
    case 16300: return {"PickMessageArchive", {id, 0}};
    case 16400: return {"PickStatusReport", {id, 0}};
    // In the nine types from 16511 to 16533 the tens digit selects the list kind, counting down (1
    // gives 2, 2 gives 1, 3 gives 0), and the last digit selects the output kind. The output kind
    // isn't the digit itself: 1 stays 1, but 2 gives 3 and 3 gives 2. So 16522 becomes {1, 3}.
    case 16511: return {"ShowSystemListEditor", {2, 1}};
    case 16512: return {"ShowSystemListEditor", {2, 3}};
    case 16513: return {"ShowSystemListEditor", {2, 2}};
    case 16521: return {"ShowSystemListEditor", {1, 1}};
    case 16522: return {"ShowSystemListEditor", {1, 3}};
    case 16523: return {"ShowSystemListEditor", {1, 2}};
    case 16531: return {"ShowSystemListEditor", {0, 1}};
    case 16532: return {"ShowSystemListEditor", {0, 3}};
    case 16533: return {"ShowSystemListEditor", {0, 2}};
    case 16600: return {"ShowBusLogEditor", {}};
    // The three dynamic pickers take the design index before the id. With id 7 and extra 2 this
    // yields {2, 7, 0}, which runs as PickDynamicText(owner, 2, 7, false).
    case 17101: return {"PickDynamicText", {extra, id, 0}};
    case 17201: return {"PickDynamicIcon", {extra, id, 0}};
    case 17401: return {"PickDynamicBox", {extra, id, 0}};
    // Here the id comes first, the reverse of the dynamic pickers above: id 7 and extra 2 give {7,
    // 2, 0}. Swapping them would still compile, since both are plain integers.
    case 17501: return {"PickFont", {id, extra, 0}};
    case 17502: return {"ShowSystemFontEditor", {id, extra}};
    // The id is the page to show and extra its design index.
    case 18001: case 18002: return {"ShowVisuEditor", {id, extra}};
    // Only the design index is passed on, because this editor takes no icon id.
    case 17301: return {"ShowIconEditor", {extra}};
    // Design index first, then the background id, as ShowBackgroundEditor declares them.
    case 18101: return {"ShowBackgroundEditor", {extra, id}};
    case 19001: return {"ShowSequenceEditor", {id}};
    case 19101: return {"PickScene", {id, 0}};
    case 19201: return {"PickPresenceSimulation", {id, 0}};
    case 20000: case 20003: return {"ShowLogicBlockEditor", {id}};
    case 20100: case 20109: return {"ShowGraphicalLogicEditor", {id}};
    // A block's row opens the page the block lies on.
    case 20101: return {"ShowGraphicalLogicEditor", {extra}};
    case 21001: return {"PickTelephoneFunction", {id, 0}};
    case 22000: return {"ShowIPReceiveEditor", {id}};
    case 22100: return {"ShowIPReceive14Editor", {id}};
    case 22500: return {"ShowIPSendEditor", {id}};
    case 22600: return {"ShowSnmpMibEditor", {id}};
    case 22650: return {"ShowWakeOnLanEditor", {id}};
    case 22700: return {"ShowIPBiConnectionEditor", {id}};
    case 23000: return {"PickMailRecipientGroup", {id, 0}};
    case 23100: return {"PickSmsRecipientGroup", {id, 0}};
    case 23200: return {"PickCallRecipientGroup", {id, 0}};
    case 24000: return {"PickMailAlarm", {id, 0}};
    case 24100: return {"PickSmsAlarm", {id, 0}};
    case 24200: return {"PickTelephoneAlarm", {id, 0}};
    case 25001: case 25002: return {"ShowAgfeoEditor", {id}};
    // The id serves as the page code of the settings, not as a record id.
    case 99001: return {"ShowProjectSettings", {id}};
    // Row types without an editor end here and give an empty call.
    default: return {};
    }
}

// Finds the launcher by name and calls it with the owner and the stored arguments. Whatever a Pick
// launcher returns is discarded, because the table's function type returns void; a caller needing
// the chosen id must call the launcher directly. The owner doesn't reach ShowCommObjectEditor,
// which has no such parameter.
void RunLaunchCall(QWidget* o, const TLaunchCall& call)
{
    using Fn = std::function<void(QWidget*, const std::vector<int>&)>;
    // Reads an argument by position and gives 0 when the list is too short, so a short call never
    // reads past the end. Surplus arguments are ignored without notice.
    auto a = [](const std::vector<int>& v, size_t i) { return i < v.size() ? v[i] : 0; };
    // Built once, on the first call, and kept for the rest of the program. The entries therefore
    // have to capture the helper by value: a reference to this local would dangle as soon as the
    // first call returned. Where a launcher's last parameter is a bool, the integer converts
    // implicitly, so 0 means false and any other value true.
    static const std::map<std::string, Fn> table = {
        {"ShowProjectSettings", [a](QWidget* w, const auto& v) { ShowProjectSettings(w, a(v, 0)); }},
        {"ShowCommObjectEditor", [a](QWidget*, const auto& v) { ShowCommObjectEditor(a(v, 0)); }},
        {"ShowLogicBlockEditor", [a](QWidget* w, const auto& v) { ShowLogicBlockEditor(w, a(v, 0)); }},
        {"ShowSequenceEditor", [a](QWidget* w, const auto& v) { ShowSequenceEditor(w, a(v, 0)); }},
        {"ShowUserEditor", [a](QWidget* w, const auto& v) { ShowUserEditor(w, a(v, 0)); }},
        {"ShowVisuEditor", [a](QWidget* w, const auto& v) { ShowVisuEditor(w, a(v, 0), a(v, 1)); }},
        {"ShowSystemListEditor", [a](QWidget* w, const auto& v) { ShowSystemListEditor(w, a(v, 0), a(v, 1)); }},
        {"ShowTimerEditor", [a](QWidget* w, const auto& v) { ShowTimerEditor(w, a(v, 0)); }},
        {"ShowSystemTextEditor", [](QWidget* w, const auto&) { ShowSystemTextEditor(w); }},
        {"ShowIPReceiveEditor", [a](QWidget* w, const auto& v) { ShowIPReceiveEditor(w, a(v, 0)); }},
        {"ShowIPReceive14Editor", [a](QWidget* w, const auto& v) { ShowIPReceive14Editor(w, a(v, 0)); }},
        {"ShowIPSendEditor", [a](QWidget* w, const auto& v) { ShowIPSendEditor(w, a(v, 0)); }},
        {"ShowBusLogEditor", [](QWidget* w, const auto&) { ShowBusLogEditor(w); }},
        {"ShowGraphicalLogicEditor", [a](QWidget* w, const auto& v) { ShowGraphicalLogicEditor(w, a(v, 0)); }},
        {"ShowSnmpMibEditor", [a](QWidget* w, const auto& v) { ShowSnmpMibEditor(w, a(v, 0)); }},
        {"ShowWakeOnLanEditor", [a](QWidget* w, const auto& v) { ShowWakeOnLanEditor(w, a(v, 0)); }},
        {"ShowExtendedTimerEditor", [a](QWidget* w, const auto& v) { ShowExtendedTimerEditor(w, a(v, 0)); }},
        {"ShowAgfeoEditor", [a](QWidget* w, const auto& v) { ShowAgfeoEditor(w, a(v, 0)); }},
        {"ShowIPBiConnectionEditor", [a](QWidget* w, const auto& v) { ShowIPBiConnectionEditor(w, a(v, 0)); }},
        {"ShowSystemFontEditor", [a](QWidget* w, const auto& v) { ShowSystemFontEditor(w, a(v, 0), a(v, 1)); }},
        {"ShowBackgroundEditor", [a](QWidget* w, const auto& v) { ShowBackgroundEditor(w, a(v, 0), a(v, 1)); }},
        {"ShowIconEditor", [a](QWidget* w, const auto& v) { ShowIconEditor(w, a(v, 0)); }},
        {"PickScene", [a](QWidget* w, const auto& v) { PickScene(w, a(v, 0), a(v, 1)); }},
        {"PickMenuItem", [a](QWidget* w, const auto& v) { PickMenuItem(w, a(v, 0), a(v, 1)); }},
        {"PickQueryPage", [a](QWidget* w, const auto& v) { PickQueryPage(w, a(v, 0), a(v, 1)); }},
        {"PickCamera", [a](QWidget* w, const auto& v) { PickCamera(w, a(v, 0), a(v, 1)); }},
        {"PickCameraArchive", [a](QWidget* w, const auto& v) { PickCameraArchive(w, a(v, 0), a(v, 1)); }},
        {"PickText14", [a](QWidget* w, const auto& v) { PickText14(w, a(v, 0), a(v, 1)); }},
        {"PickVacationCalendar", [a](QWidget* w, const auto& v) { PickVacationCalendar(w, a(v, 0), a(v, 1)); }},
        {"PickDataArchive", [a](QWidget* w, const auto& v) { PickDataArchive(w, a(v, 0), a(v, 1)); }},
        {"PickMessageArchive", [a](QWidget* w, const auto& v) { PickMessageArchive(w, a(v, 0), a(v, 1)); }},
        {"PickTelephoneFunction", [a](QWidget* w, const auto& v) { PickTelephoneFunction(w, a(v, 0), a(v, 1)); }},
        {"PickStatusReport", [a](QWidget* w, const auto& v) { PickStatusReport(w, a(v, 0), a(v, 1)); }},
        {"PickMailRecipientGroup", [a](QWidget* w, const auto& v) { PickMailRecipientGroup(w, a(v, 0), a(v, 1)); }},
        {"PickSmsRecipientGroup", [a](QWidget* w, const auto& v) { PickSmsRecipientGroup(w, a(v, 0), a(v, 1)); }},
        {"PickCallRecipientGroup", [a](QWidget* w, const auto& v) { PickCallRecipientGroup(w, a(v, 0), a(v, 1)); }},
        {"PickMailAlarm", [a](QWidget* w, const auto& v) { PickMailAlarm(w, a(v, 0), a(v, 1)); }},
        {"PickSmsAlarm", [a](QWidget* w, const auto& v) { PickSmsAlarm(w, a(v, 0), a(v, 1)); }},
        {"PickTelephoneAlarm", [a](QWidget* w, const auto& v) { PickTelephoneAlarm(w, a(v, 0), a(v, 1)); }},
        {"PickPresenceSimulation", [a](QWidget* w, const auto& v) { PickPresenceSimulation(w, a(v, 0), a(v, 1)); }},
        {"PickDynamicText", [a](QWidget* w, const auto& v) { PickDynamicText(w, a(v, 0), a(v, 1), a(v, 2)); }},
        {"PickDynamicIcon", [a](QWidget* w, const auto& v) { PickDynamicIcon(w, a(v, 0), a(v, 1), a(v, 2)); }},
        {"PickDynamicBox", [a](QWidget* w, const auto& v) { PickDynamicBox(w, a(v, 0), a(v, 1), a(v, 2)); }},
        {"PickFont", [a](QWidget* w, const auto& v) { PickFont(w, a(v, 0), a(v, 1), a(v, 2)); }},
    };
    // A name that isn't in the table does nothing and reports nothing, so a misspelt launcher name
    // shows up only as a click without effect.
    auto it = table.find(call.launcher);
    if (it != table.end())
        it->second(o, call.args);
}

} // namespace qz
