#pragma once
// The query package "*.zjqry" and the query items of the global library:
// the menu exchange on the query item lines, whose entry object travels as
// a communication-object tag; an import may also go to the top level.
#include "core/menu/pageexchange.h"

namespace qz::menu {

inline constexpr const char* kQueryPackageText = "query.dat";

inline bool WriteQueryPackage(TQz2Project& p, int itemId, bool withLooks, const std::string& path,
                              std::string* error = nullptr)
{
    return WritePagePackage(p, kQueryExchange, itemId, withLooks, path, error);
}
inline bool ExportQuery(TQz2Project& p, QWidget* owner, int itemId, int mode)
{
    return ExportPages(p, kQueryExchange, owner, itemId, mode);
}
inline bool ImportQueries(TQz2Project& p, QWidget* owner, int parentId)
{
    return ImportPages(p, kQueryExchange, owner, parentId);
}
inline bool ImportQueryFile(TQz2Project& p, QWidget* owner, const std::string& path, int parentId)
{
    return ImportPageFile(p, kQueryExchange, owner, path, parentId);
}

} // namespace qz::menu
