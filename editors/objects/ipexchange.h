#pragma once
// The export side of the IP exchange files (*.ier, *.ies, *.zjip) and of
// the global library: telegram and connection lines in exchange form.
#include <string>
#include <vector>

namespace qz {

class TQz2Project;

struct TIPExportItem {
    int lineIndex = -1;
    std::string prefix; // the exported folder's caption and '\', or empty
};

// The telegram or connection line (22000, 22500, 22700) in exchange form;
// lib: addresses, ports and user names become IP value tags.
std::string IPExchangeLine(TQz2Project& p, int lineIndex, const std::string& prefix, bool lib);
// Its owned lines (blocks, register entries) in table order, owner and
// object as tags.
std::vector<std::string> IPOwnedExchangeLines(TQz2Project& p, int ownerType, int ownerId);
// The command line types of an owner kind.
std::vector<int> IPCommandTypes(int ownerType);
// The whole file: header lines, then each item with its lines.
std::vector<std::string> BuildIPExportFile(TQz2Project& p, int ownerType, const std::vector<TIPExportItem>& items,
                                           bool folder);
// Puts the items into the global library (replacing the ones it holds).
void AddIPItemsToLibrary(TQz2Project& p, int ownerType, const std::vector<TIPExportItem>& items);

} // namespace qz
