#pragma once
// The stored forms of the send blocks, receive blocks and receive-register
// entries of IP telegrams and connections (fields 6 to 12 of their lines).
#include <string>
#include <string_view>

namespace qz {

class TQz2Project;

// Fixed text: the text as typed (escapes kept) hex-encoded, then "0D" with
// CR and "0A" with LF.
std::string FixedTextToField(std::string_view text, bool cr, bool lf);
// The reverse: the suffixes (read without regard to case) tick the boxes.
void FieldToFixedText(std::string_view field, std::string& text, bool& cr, bool& lf);

// Case lists: send lines key=text (key a number or from:to), receive lines
// text=number (after the last '='); not empty, no empty line in between.
bool IsSendCaseList(std::string_view text);
bool IsRecvCaseList(std::string_view text);

// The caption of a communication object by its own line type (11001 or
// 11002); the word "no_selection" when the ID names none.
std::string CommObjectCaption(const TQz2Project& p, int id);

} // namespace qz
