#pragma once
// The query page lines: query items (12201), query templates (12202) and the
// command lines of query items (12203, 12204). A query item line is a menu
// item line with one more field, the entry object, at field 20; every field
// from 20 on of the menu line stands one place later. The two conversions
// below let the query pages share the menu's item model.
#include <string>

namespace qz {

inline constexpr int kQueryItemLine = 12201, kQueryTemplateLine = 12202, kQueryCommandLine = 12203,
                     kQueryCameraCommandLine = 12204;
inline constexpr int kQueryEntryField = 20;

// The line in the menu item layout (type 12001, field 20 dropped); the entry
// object goes to *entryObject when given.
std::string QueryToMenuLayout(const std::string& queryLine, int* entryObject = nullptr);
// The menu-layout line as a query item line (type 12201) with that entry
// object at field 20; a page (kind 0) always has entry object 0.
std::string MenuLayoutToQuery(const std::string& menuLine, int entryObject);

} // namespace qz
