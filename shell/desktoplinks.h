#pragma once
// Adding and removing the desktop links of the open project (lines 99002
// and their records).
namespace qz {

class TQz2Project;

// False when 159 links exist or the code is linked already.
bool AddDesktopLink(TQz2Project& project, int code);
// False when the code is not linked.
bool DeleteDesktopLink(TQz2Project& project, int code);

} // namespace qz
