#pragma once
// Copying the elements of a visualisation page to another page.

namespace qz {

class TQz2Project;

// Copies the element lines of a page (18002, 18005, 18006, 18007) to another
// page, each with a new ID and with its command lines, whose page field
// (18004 field 3, 18003 field 5) then names the new page. Appended without
// the modified mark.
void CopyPageElements(TQz2Project& p, int oldPage, int newPage);

} // namespace qz
