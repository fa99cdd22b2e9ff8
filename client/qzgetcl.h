#pragma once
// One plain function per server request: builds the query, sends it through
// the transport and reads the reply into its record. The read* functions
// parse a reply on their own (used by the requests, tests and benchmarks).
#include "client/link.h"
#include "client/records.h"

namespace qz::client {

// Login requests.
void readLogin(const std::string& reply, TLoginDat& d);
void readFonts(const std::string& reply, TFontTables& f);
void readAttr(const std::string& reply, TAttr& a);
bool cmdLogin(TServerLink& link, TLoginDat& d);
bool cmdGetFont(TServerLink& link, TFontTables& f);
bool cmdGetAttr(TServerLink& link, TAttr& a);

// Pages. maxLines is LLINEC.
void readGl(const std::string& reply, TListPage& page, int maxLines);
void readGlu(const std::string& reply, TListPage& page, bool& changed);
// False when chk > 0 and the server reports no change.
bool readGq(const std::string& reply, TQueryPage& page, int maxLines, int chk);
void readGv(const std::string& reply, TVisu& page);
void readGvu(const std::string& reply, TVisu& page, bool& changed);

// The page requests leave the record untouched and return false when the
// exchange failed or its reply was refused.
bool cmdGl(TServerLink& link, int id, int from, int cnt, TListPage& page, int maxLines);
bool cmdGlu(TServerLink& link, TListPage& page, bool& changed);
bool cmdGq(TServerLink& link, int id, int from, int cnt, TQueryPage& page, int maxLines, int chk);
bool cmdGv(TServerLink& link, int id, TVisu& page);
bool cmdGvu(TServerLink& link, TVisu& page, bool& changed);
bool cmdLstCmd(TServerLink& link, int id, int pos);
bool cmdDum(TServerLink& link);
bool cmdLogout(TServerLink& link);

QImage picIcon(TServerLink& link, const std::string& name);
QImage picBG(TServerLink& link, const std::string& name);
QImage picCamA(TServerLink& link, int id, int pid);
QImage picGraf(TServerLink& link, int id);

} // namespace qz::client
