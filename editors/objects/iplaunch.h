#pragma once
// What the IP editors of this module open through the program's launchers
// (the block dialogs and the hex-code picker); the start-up wiring sets them.
#include <functional>
#include <string>

class QWidget;

namespace qz {

struct TIPLaunchers {
    std::function<std::string(QWidget*, int lineIndex)> sendBlock, receiveBlock, registerEntry;
    // 0 and the code as decimal text when chosen, else 1.
    std::function<int(QWidget*, std::string& code)> hexCode;
};
TIPLaunchers& IPLaunchers();

// Runs the dialogs and editors of this module (the launchers' runners).
std::string RunIPBlockDialog(QWidget* owner, int kind, int lineIndex); // kind 1 send, 2 receive, 3 register
int RunIPReceiveEditor(QWidget* owner, int id);
int RunIPSendEditor(QWidget* owner, bool pick, int id, bool& chosen);
int RunIPBiEditor(QWidget* owner, bool pick, int id, bool& chosen);

} // namespace qz
