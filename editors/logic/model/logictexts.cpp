/*
 * Looks up display text by key for the page model and passes error texts to the UI under the app's
 * title.
 */
#include "editors/logic/model/logictexts.h"

#include "core/app/qz2app.h"
#include "platform/ui.h"

namespace qz {

std::string Word(TQz2App& app, const std::string& key)
{
    // Word numbers start at 1, and the first matching key wins.
    for (int n = 1; n <= TQz2App::kWordCount; ++n)
        if (app.WordKey(n) == key)
            return app.GetWord(n);
    return app.GetText("word", key);
}

std::string FormatWord(TQz2App& app, const std::string& key, int number)
{
    return app.GetTextFmt("word", key, number);
}

void ShowBuiltInError(TQz2App& app, const std::string& text)
{
    CurrentUi().Message(MsgKind::Error, app.Title(), text);
}

} // namespace qz
