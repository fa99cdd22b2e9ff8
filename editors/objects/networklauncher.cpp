/*
 * Shows the three editors as modal dialogs on the stack and turns their outcome into a plain
 * return value. It also builds the object row for editor pages. In that row the button's tag is
 * the one place that keeps the object's ID: ShowRowObject writes it, the "..." button reads it as
 * the preselection, and the quick entry's callback reads it back to refresh the caption.
 */
#include "editors/objects/networklauncher.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/objects/formagfeo.h"
#include "editors/objects/formsnmpmib.h"
#include "editors/objects/formwakeonlan.h"
#include "editors/objects/ipblocks.h"
#include "editors/objects/objectslauncher.h"
#include "forms/controls.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qz {

TNetworkLaunchers& NetworkLaunchers()
{
    static TNetworkLaunchers l;
    return l;
}

std::string NewNetworkLine(int type, int id, const std::string& path, std::initializer_list<const char*> tail)
{
    // Type, ID, two zeros and path fill fields 1 to 5, so the first tail entry lands in field 6.
    TQz2Line l = TQz2Line::CreateWithType(type);
    l.AddInt(id);
    l.AddInt(0);
    l.AddInt(0);
    l.AddStr(path);
    for (const char* f : tail)
        l.AddStr(f);
    return l.GetText();
}

int RunSnmpMibEditor(QWidget* owner, int id)
{
    TFSnmpMib f(owner);
    bool chosen = false;
    RunListEditor(f, false, id, false, chosen);
    return 0;
}

int RunWakeOnLanEditor(QWidget* owner, bool pick, int id, bool& chosen)
{
    TFWakeOnLAN f(owner);
    // The selection counts only when the dialog set chosen; a closed window gives 0.
    const int selected = RunListEditor(f, pick, id, false, chosen);
    return chosen ? selected : 0;
}

int RunAgfeoEditor(QWidget* owner, int id)
{
    TFAgfeo f(owner);
    f.Setup(id);
    CurrentUi().ShowModal(f);
    return 0;
}

void ShowRowObject(const TObjectRow& row, int id)
{
    // Negative IDs become 0, so a tag above 0 means that an object is set.
    SetWidgetTag(row.button, id > 0 ? id : 0);
    row.caption->setText(ToQ(CommObjectCaption(Project(), id)));
}

TObjectRow AddObjectRow(QWidget* page, QFormLayout* form, QLabel* label, std::function<void()> chosen,
                        int pickFormat, std::vector<int> dataTypes)
{
    TObjectRow r;
    r.caption = NewControl<QLineEdit>(page, "editCObj", CtrlKind::Edit);
    r.caption->setReadOnly(true);
    r.button = NewControl<QPushButton>(page, "btnCObj", CtrlKind::Other);
    r.button->setText("...");
    // Inside a dialog Qt makes push buttons auto-default, and Enter in an edit field could then
    // open the picker.
    r.button->setAutoDefault(false);
    r.fast = NewControl<QLineEdit>(page, "editFastCObj", CtrlKind::Edit);
    r.fast->setMaximumWidth(70);
    auto* row = new QHBoxLayout;
    row->addWidget(r.caption, 1);
    row->addWidget(r.button);
    row->addWidget(r.fast);
    form->addRow(label, row);
    // r is captured by value, because the local struct is gone when the click comes.
    QObject::connect(r.button, &QPushButton::clicked, page, [page, r, chosen, pickFormat] {
        std::vector<int> v{WidgetTag(r.button), pickFormat, -1};
        if (RunPicker(page, picker::kCommObject, v) && !v.empty() && v[0] > 0) {
            ShowRowObject(r, v[0]);
            chosen();
        }
    });
    TAddressEditLink link;
    link.edit = r.fast;
    link.caption = r.caption;
    link.tagButton = r.button;
    link.fieldNumber = 1;
    link.mode = 1;
    link.dataTypes = std::move(dataTypes);
    InstallAddressEdit(link, [r, chosen] {
        ShowRowObject(r, WidgetTag(r.button));
        chosen();
    });
    return r;
}

} // namespace qz
