#pragma once
// What a scripted UI was asked to show.
#include "platform/ui.h"

#include <string>
#include <vector>

namespace qztest {

// The texts of the message boxes, in order.
inline std::vector<std::string> MessagesShown(const qz::ScriptedUi& ui)
{
    std::vector<std::string> texts;
    for (const auto& call : ui.calls)
        if (call.what == "message")
            texts.push_back(call.text);
    return texts;
}

// The one message when a remembered password cannot be read on this machine.
inline const std::vector<std::string> kUnreadablePasswordMessage = {
    "Das gespeicherte Kennwort kann auf diesem Rechner nicht gelesen werden; bitte neu eingeben"};

} // namespace qztest
