#pragma once
// Entry points of the system text lists, the placeholder picker, the
// 14-byte texts and the telephone remote control, for the shell's launchers.
#include <string>

class QWidget;

namespace qz {

void RunSystemTextEditor(QWidget* owner);
// mode 1 placeholders, 2 byte codes, 3 project clients. True when a choice
// was confirmed; value: the placeholder, the code as decimal text or the
// client's design name; row: the chosen row.
bool RunTextFormatPicker(QWidget* owner, int mode, std::string& value, int& row);
int RunText14Editor(QWidget* owner, bool pick, int id);
void RunTelephoneEditor(QWidget* owner, int id);

} // namespace qz
