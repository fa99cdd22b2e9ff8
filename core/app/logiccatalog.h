#pragma once
// The logic-block catalogue (dat/logstruc.txt with the defaults of
// dat/logik.dat, plus the user modules logic/*.qzl) and the data-type table
// (dat/minmax.txt). The readers are members of TQz2App (qz2app.h); the
// parsing steps below are free functions so that they can be fed text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

struct TLogikGatterInput {
    std::string Name;
    std::string Default = "0";
    int ValueKind = 0; // 0 number, 1 text
};

struct TLogikGatterOutput {
    std::string Name;
    std::string CommandText;
    std::string Default = "0";
    int ValueKind = 0;
};

struct TLogikGatter {
    std::string Folder;
    std::string Name;
    int Kind = 0;     // tree image; user modules 4
    int ID = 0;
    int UidFlag = 0;  // >= 1: every placed block draws a unique number
    int InputCount = 0;
    int NamedOutputCount = 0;
    int CommandOutputCount = 0;
    int IsModule = 0;
    std::string ModuleFile;
    std::vector<TLogikGatterInput> Inputs;
    std::vector<TLogikGatterOutput> Outputs;
    int UseCount = 0;
    std::string HelpPage; // "log" + id for built-in blocks
};

// One default line of dat/logik.dat.
struct TLogikInit {
    int GateID = 0;
    int LineType = 0; // 5002 input, 5004 output
    int Index = -1;   // from 1
    int ValueKind = 0;
    std::string Value;
};

// One module file found in logic/.
struct TLogikExItem {
    int ID = 0;
    std::string FileName;
};

struct TDataTypeItem {
    int Code = 0;
    double Min1 = 0, Max1 = 0;
    double Min2 = 0, Max2 = 0;
    std::string MinText, MaxText;
    int8_t Flag = 0;
};

// One leading and one trailing double quote removed, where present.
std::string StripQuotes(std::string_view text);

// The "item" lines of a catalogue text, in order.
std::vector<TLogikGatter> ParseLogicStruct(std::string_view text);
// The 5002 and 5004 lines of a defaults text, in order.
std::vector<TLogikInit> ParseLogicDefaults(std::string_view text);
// Applies defaults to the gates (the first matching lines, per gate).
void ApplyLogicDefaults(std::vector<TLogikGatter>& gates, const std::vector<TLogikInit>& defaults);
// One module's text. False when it holds no line that counts (nothing to add).
bool ParseLogicModule(std::string_view text, const std::string& file, int id, TLogikGatter& gate);
// Id of a module file name: its first five characters, 10000 to 19999; -1 otherwise.
int LogicModuleId(std::string_view fileName);
// Module files in name order, split into those to load and the ids that more
// than one file claims (each id once, ascending). None of a shared id loads.
void SelectLogicModules(const std::vector<std::string>& fileNames,
                        std::vector<TLogikExItem>& load, std::vector<int>& conflicts);
// The data-type table of a minmax text. Numbers are read in the C locale; a
// ',' is taken as the decimal separator as well.
std::vector<TDataTypeItem> ParseDataTypes(std::string_view text);

} // namespace qz
