/*
 * Registers a callback for each archive, message and status window under its form name. When a
 * launcher runs one, the callback unpacks the integer arguments, builds the editor, shows it
 * modally and returns what was selected. The placeholder picker handed over at registration is
 * kept in a function-local static, which the subject and file name fields reach through
 * PickArchivePlaceholder.
 */
#include "editors/messages/archiveslauncher.h"
#include "editors/messages/formnames.h"

#include "editors/messages/formarchiv.h"
#include "editors/messages/formeibprot.h"
#include "editors/messages/formkamarchiv.h"
#include "editors/messages/formkamera.h"
#include "editors/messages/formmeldungen.h"
#include "editors/messages/formstatus.h"
#include "editors/messages/formsyslist.h"
#include "platform/ui.h"

#include <QToolButton>

namespace qz {

namespace {

TArchivePlaceholderPicker& placeholderPicker()
{
    static TArchivePlaceholderPicker picker;
    return picker;
}

// Launchers may pass fewer arguments than a window knows; a missing one takes def. With v = {7},
// index 0 gives 7 and index 3 with def 1 gives 1.
int arg(const std::vector<int>& v, size_t i, int def = 0) { return i < v.size() ? v[i] : def; }

// Shows the editor modally with tbOk in pick mode; the result carries the
// chosen flag, the selected object and the picked row.
template <class Form, class Setup, class Row>
TArchiveResult runEditor(QWidget* owner, bool pick, Setup setup, Row row)
{
    // The form lives only for this call, so the selection is copied into the result before
    // returning. Pick mode is set before setup runs, and setup may capture the caller's locals by
    // reference because everything finishes inside this call.
    Form f(owner);
    f.SetPickMode(pick);
    setup(f);
    CurrentUi().ShowModal(f);
    TArchiveResult r;
    r.chosen = f.Chosen();
    r.id = f.GetSelectedId();
    r.owner = r.id;
    r.output = row(f);
    return r;
}

} // namespace

bool PickArchivePlaceholder(QWidget* owner, std::string& placeholder)
{
    // Without an installed picker the test stops at the first operand, so an empty std::function
    // is not called. The picker's 0 means chosen, hence the comparison.
    return placeholderPicker() && placeholderPicker()(owner, placeholder) == 0;
}

void RegisterArchivesModule(const TRegisterArchiveWindow& registerWindow, TArchivePlaceholderPicker placeholders)
{
    placeholderPicker() = std::move(placeholders);
    registerWindow(form::kCamera, [](QWidget* o, bool pick, const std::vector<int>& a) {
        // Any mode other than 1 forces pick mode: {7, 2} with pick false still opens as a picker,
        // while {7} falls back to mode 1 and keeps the caller's flag.
        const int mode = arg(a, 1, 1);
        return runEditor<TFCamera>(
            o, pick || mode != 1, [&](TFCamera& f) { f.Setup(arg(a, 0), mode); },
            [](const TFCamera& f) { return f.GetSelectedOutputId(); });
    });
    registerWindow(form::kCamArchive, [](QWidget* o, bool pick, const std::vector<int>& a) {
        // This window has no output rows to pick, so output stays 0 and only the object ID is
        // meaningful.
        return runEditor<TFCamArchive>(
            o, pick, [&](TFCamArchive& f) { f.Setup(arg(a, 0)); }, [](const TFCamArchive&) { return 0; });
    });
    registerWindow(form::kArchiv, [](QWidget* o, bool pick, const std::vector<int>& a) {
        // Setup takes the values in another order than args: HTTP, FTP, e-mail, then start page.
        // Keep the indices when editing, since all are ints and a swap would compile.
        return runEditor<TFArchiv>(
            o, pick,
            [&](TFArchiv& f) { f.Setup(arg(a, 0), arg(a, 1), arg(a, 4, 1), arg(a, 5, 1), arg(a, 3, 1), arg(a, 2)); },
            [](const TFArchiv& f) { return f.GetSelectedOutputId(); });
    });
    registerWindow(form::kMeldung, [](QWidget* o, bool pick, const std::vector<int>& a) {
        // Here the channels run backwards, FTP, HTTP, then e-mail, each counted as wanted when
        // missing.
        return runEditor<TFMeldung>(
            o, pick, [&](TFMeldung& f) { f.Setup(arg(a, 0), arg(a, 1), arg(a, 4, 1), arg(a, 3, 1), arg(a, 2, 1)); },
            [](const TFMeldung& f) { return f.GetSelectedPickId(); });
    });
    registerWindow(form::kSysList, [](QWidget* o, bool pick, const std::vector<int>& a) {
        // A missing list kind becomes -1, which keeps it distinct from kind 0.
        return runEditor<TFSysList>(
            o, pick, [&](TFSysList& f) { f.Setup(arg(a, 0, -1), arg(a, 1), arg(a, 2, 1), arg(a, 3, 1), arg(a, 4, 1)); },
            [](const TFSysList& f) { return f.GetSelectedOutputId(); });
    });
    registerWindow(form::kStatus, [](QWidget* o, bool pick, const std::vector<int>& a) {
        return runEditor<TFStatus>(
            o, pick,
            [&](TFStatus& f) { f.Setup(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3, 1), arg(a, 4, 1), arg(a, 5, 1)); },
            [](const TFStatus& f) { return f.GetSelectedOutputId(); });
    });
    registerWindow(form::kEibProt, [](QWidget* o, bool pick, const std::vector<int>& a) {
        return runEditor<TFEibProt>(
            o, pick, [&](TFEibProt& f) { f.Setup(arg(a, 0), arg(a, 1, 1), arg(a, 2, 1), arg(a, 3, 1)); },
            [](const TFEibProt& f) { return f.GetSelectedOutputId(); });
    });
}

} // namespace qz
