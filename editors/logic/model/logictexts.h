#pragma once
// Words of the language file by key, and the built-in messages.
#include <string>

namespace qz {

class TQz2App;

std::string Word(TQz2App& app, const std::string& key);
std::string FormatWord(TQz2App& app, const std::string& key, int number);
void ShowBuiltInError(TQz2App& app, const std::string& text);

} // namespace qz
