/*
 * Registers a launcher for each recipient and alarm window with the shell and passes the
 * placeholder picker on. No window is built here; that happens when a launcher runs.
 */
#include "editors/messages/messageslauncher.h"
#include "editors/messages/formnames.h"

#include "editors/messages/formalarm.h"
#include "editors/messages/formalarmtel.h"
#include "editors/messages/formempf.h"

namespace qz {

namespace {
// The arguments are captured by value because the returned function outlives this call. Each run
// builds a new form on the stack.
template <class Form, class... Args>
TListEditorRun runner(Args... args)
{
    return [=](QWidget* owner, bool pick, int id, bool& chosen) {
        Form f(owner, args...);
        return RunListEditor(f, pick, id, false, chosen);
    };
}
} // namespace

void RegisterMessagesModule(const TRegisterWindow& registerWindow,
                            std::function<int(QWidget* owner, std::string& placeholder)> placeholderPicker)
{
    for (TRecipientKind k : {TRecipientKind::Mail, TRecipientKind::Sms, TRecipientKind::Call})
        registerWindow(RecipientTable(k).form, runner<TFEmpf>(k));
    for (TAlarmKind k : {TAlarmKind::Mail, TAlarmKind::Sms})
        registerWindow(AlarmTable(k).form, runner<TFAlarm>(k));
    registerWindow(form::kAlarmTelefon, runner<TFAlarmTelefon>());
    SetPlaceholderPicker(std::move(placeholderPicker));
}

} // namespace qz
