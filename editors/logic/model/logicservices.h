#pragma once
// What the page model asks of the editor around it: the pickers, the input
// box, the output-row dialog and the list of uses. The editor window answers
// through the launchers; tests answer by script. The default answers
// "cancelled" to everything.
#include <string>

namespace qz {

class TLogicServices {
public:
    virtual ~TLogicServices() = default;
    // kind as the launchers' input box: 4 number or empty, else text.
    virtual bool AskInput(int, const std::string&, const std::string&, const std::string&, std::string&, int, bool)
    {
        return false;
    }
    // The chosen communication object, 0 when cancelled.
    virtual int PickCommObject(int) { return 0; }
    // A page and one of its output-box rows; false when cancelled.
    virtual bool PickLogicConnectionTarget(int&, int&) { return false; }
    // The output-row dialog on a 20110 line: the new line text, '' when cancelled.
    virtual std::string EditLogicOutput(int) { return {}; }
    // Lists the uses of the object line at lineIndex.
    virtual void ShowUses(int, int) {}
};

TLogicServices& DefaultLogicServices();

} // namespace qz
