#pragma once
// Helpers of the IP tree test that build exchange text and install the
// import step.
#include <string>

namespace qztest {

// Installs an import step that takes the IP values as they stand and
// answers `busObject` as the chosen send and receive object.
void InstallIPImportStep(int busObject);
void RemoveIPImportStep();
// A send telegram file with two telegrams in folder "Ordner" (T1 with an
// IP address, T2 with a bus object); lib: "YES" or "NO".
std::string IPSendFileText(const std::string& lib);
// A whole-field ID command tag.
std::string IDTag(int id);

} // namespace qztest
