/*
 * Edits telephone alarms, each a single project line of type 24200 with eight fields and no lines
 * below it. The methods for new lines, loading and building handle fields 4 to 8 in the same
 * order, from, time, repeat, TO and max age, so a change to one needs the others.
 */
#include "editors/messages/formalarmtel.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "forms/controls.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace qz {

namespace {
constexpr int kTelephoneAlarm = 24200;

TListEditorSpec spec()
{
    return {.formName = "FAlarmTelefon",
            .section = "alarmtel",
            .lineType = kTelephoneAlarm,
            .pathField = 3,
            .subTypes = {},
            .deleteDependants = false,
            .noObjectId = 0};
}
} // namespace

// With id 7 the line reads 24200|7|path||60|120|0|600. The four numbers lie inside the limits the
// constructor binds to their edits: 60 is within 1 to 240, and the others are at least 0.
std::string NewTelephoneAlarmLine(int id, const std::string& path)
{
    TQz2Line l = TQz2Line::CreateWithType(kTelephoneAlarm);
    l.AddInt(id);
    l.AddStr(path);
    for (const char* f : {"", "60", "120", "0", "600"})
        l.AddStr(f);
    return l.GetText();
}

TFAlarmTelefon::TFAlarmTelefon(QWidget* owner) : TListEditor(owner, spec())
{
    tsAlarm = AddPage("tsAlarm");
    auto* form = new QFormLayout(tsAlarm);
    auto row = [&](const char* labelName, const char* editName, QLabel*& label) {
        label = NewControl<QLabel>(tsAlarm, labelName, CtrlKind::Label);
        auto* e = NewControl<QLineEdit>(tsAlarm, editName, CtrlKind::Edit);
        form->addRow(label, e);
        return e;
    };
    editCaption = row("lblCaption", "editCaption", lblCaption);
    editFrom = row("lblFrom", "editFrom", lblFrom);
    editTime = row("lblTime", "editTime", lblTime);
    editRepeat = row("lblRepeat", "editRepeat", lblRepeat);
    editTO = row("lblTO", "editTO", lblTO);
    editMaxAge = row("lblMaxAge", "editMaxAge", lblMaxAge);
    BindCaption(editCaption);
    BindEdit(editFrom, MarkEditDigits);
    // Time must lie from 1 to 240, so 0 is marked here, while the three edits below accept it.
    BindEdit(editTime, [](QWidget* e) { MarkEditIntRange(e, 1, 240); });
    for (QLineEdit* e : {editRepeat, editTO, editMaxAge})
        BindEdit(e, [](QWidget* w) { MarkEditIntAtLeast(w, 0); });
    Finish();
}

std::string TFAlarmTelefon::NewLineText(int id, const std::string& folderPath)
{
    return NewTelephoneAlarmLine(id, folderPath);
}

void TFAlarmTelefon::LoadObject(const TQz2Line& l)
{
    // Fields 1 to 3 are type, id and path, so the edits start at field 4 and end with max age in
    // field 8.
    int f = 4;
    for (QLineEdit* e : {editFrom, editTime, editRepeat, editTO, editMaxAge})
        e->setText(ToQ(l.GetStr(f++)));
}

void TFAlarmTelefon::Help(bool follow, const std::string& anchor) const
{
    if (follow)
        App().FollowHelp("alarmtel", anchor);
    else
        App().ShowHelp("alarmtel");
}

std::string TFAlarmTelefon::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(kTelephoneAlarm);
    // The id comes from the current line and not from a control, so saving changed texts keeps the
    // alarm's identity.
    l.AddInt(current.GetInt(2));
    l.AddStr(PathWith(FromQ(editCaption->text())));
    for (QLineEdit* e : {editFrom, editTime, editRepeat, editTO, editMaxAge})
        l.AddStr(FromQ(e->text()));
    return l.GetText();
}

} // namespace qz
