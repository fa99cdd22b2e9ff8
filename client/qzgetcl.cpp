#include "client/qzgetcl.h"

#include "client/tags.h"
#include "platform/strings.h"

namespace qz::client {

namespace {

int Num(std::string_view tag, std::string_view name) { return tagAttrInt(tag, name); }

// Refresh values default to 60 when the attribute is missing or no number.
int Refresh(std::string_view tag, std::string_view name)
{
    return ParseInt(tagAttr(tag, name)).value_or(60);
}

void ReadLine(const std::string& tag, TListLine& l)
{
    l.Id = Num(tag, "id");
    l.Typ = Num(tag, "typ");
    l.Pid = Num(tag, "pid");
    l.Txt1 = tagAttr(tag, "txt1");
    l.Txt2 = tagAttr(tag, "txt2");
    l.Ico = tagAttr(tag, "ico");
    l.HCmd = Num(tag, "hcmd");
    l.Click = Num(tag, "click");
}

void ReadLines(const std::string& reply, std::vector<TListLine>& lines, int maxLines)
{
    lines.clear();
    const std::string block = tagBlock(reply, "LINES");
    int pos = 1;
    while (static_cast<int>(lines.size()) < maxLines) {
        std::string tag = tagNext(block, "LINE", pos);
        if (pos == 0)
            break;
        ReadLine(tag, lines.emplace_back());
    }
}

} // namespace

void readLogin(const std::string& reply, TLoginDat& d)
{
    d = TLoginDat{};
    const std::string hash = tagFind(reply, "HASH");
    d.IcoHash = tagAttr(hash, "ico");
    d.BGHash = tagAttr(hash, "bg");
    d.FontHash = tagAttr(hash, "font");
    d.ParaHash = tagAttr(hash, "para");
    const std::string vis = tagFind(reply, "VIS");
    d.Bgi = Num(vis, "bgi");
    d.Fv = Num(vis, "fv");
    const std::string usr = tagFind(reply, "USR");
    d.UsrTxt = tagAttr(usr, "txt");
    d.Lst = Num(usr, "lst");
    d.Qry = Num(usr, "qry");
    d.Vis = Num(usr, "vis");
    d.Go = Num(usr, "go");
    d.RefLst = Refresh(usr, "reflst");
    d.RefQry = Refresh(usr, "refqry");
    d.RefVis = Refresh(usr, "refvis");
    d.RefMask = Refresh(usr, "refmask");
    d.RefGraf = Refresh(usr, "refgraf");
    d.RefCam = Refresh(usr, "refcam");
    d.RefVCam = Refresh(usr, "refvcam");
    d.Stream = Num(usr, "stream");
}

void readFonts(const std::string& reply, TFontTables& f)
{
    const std::string fonts = tagBlock(reply, "FONTS");
    int pos = 1;
    for (;;) {
        std::string tag = tagNext(fonts, "FONT", pos);
        if (pos == 0)
            break;
        int id = Num(tag, "id");
        if (id < 1 || id > kFontCount)
            continue;
        f.Fonts[id] = TFontItem{tagAttr(tag, "name"), Num(tag, "size"), Num(tag, "bold")};
    }
    const std::string sys = tagBlock(reply, "SYSFONTS");
    pos = 1;
    while (static_cast<int>(f.SysFonts.size()) < kSysFontCount) {
        std::string tag = tagNext(sys, "FONT", pos);
        if (pos == 0)
            break;
        f.SysFonts.push_back(TSysFontItem{tagAttr(tag, "key"), tagAttr(tag, "name"),
                                          Num(tag, "size"), Num(tag, "bold"), Num(tag, "color")});
    }
}

void readAttr(const std::string& reply, TAttr& a)
{
    const std::string block = tagBlock(reply, "PARAS");
    int pos = 1;
    for (;;) {
        std::string tag = tagNext(block, "P", pos);
        if (pos == 0)
            break;
        a.Items.push_back(TAttrItem{tagAttr(tag, "key"), tagAttr(tag, "val")});
    }
}

bool cmdLogin(TServerLink& link, TLoginDat& d)
{
    readLogin(link.getHTTP("cmd=login", true), d);
    return true;
}

bool cmdGetFont(TServerLink& link, TFontTables& f)
{
    readFonts(link.getHTTP("cmd=getfont", true), f);
    return true;
}

bool cmdGetAttr(TServerLink& link, TAttr& a)
{
    readAttr(link.getHTTP("cmd=getattr", true), a);
    return true;
}

void readGl(const std::string& reply, TListPage& page, int maxLines)
{
    page.Lines.clear();
    const std::string pag = tagFind(reply, "PAG");
    if (!pag.empty()) {
        page.Txt1 = tagAttr(pag, "txt1");
        page.Txt2 = tagAttr(pag, "txt2");
        page.Ico = tagAttr(pag, "ico");
        page.QAnz = Num(pag, "qanz");
        page.PgDn = Num(pag, "pgdn") != 0;
        page.Pop = Num(pag, "pop");
    }
    ReadLines(reply, page.Lines, maxLines);
}

void readGlu(const std::string& reply, TListPage& page, bool& changed)
{
    const std::string pag = tagFind(reply, "PAG");
    if (!pag.empty()) {
        changed = true;
        if (tagHas(pag, "txt2"))
            page.Txt2 = tagAttr(pag, "txt2");
        if (tagHas(pag, "ico"))
            page.Ico = tagAttr(pag, "ico");
        if (tagHas(pag, "qanz"))
            page.QAnz = Num(pag, "qanz");
        page.Pop = Num(pag, "pop");
    }
    const std::string block = tagBlock(reply, "LINES");
    int pos = 1;
    for (;;) {
        std::string tag = tagNext(block, "LINE", pos);
        if (pos == 0)
            break;
        int p = Num(tag, "pos");
        if (p < 1 || p > page.Count())
            continue;
        changed = true;
        TListLine& l = page.Lines[static_cast<size_t>(p - 1)];
        if (tagHas(tag, "txt2"))
            l.Txt2 = tagAttr(tag, "txt2");
        if (tagHas(tag, "ico"))
            l.Ico = tagAttr(tag, "ico");
    }
}

bool readGq(const std::string& reply, TQueryPage& page, int maxLines, int chk)
{
    if (chk > 0 && !tagFind(reply, "RET").empty())
        return false;
    page.Lines.clear();
    const std::string qry = tagFind(reply, "QRY");
    if (!qry.empty()) {
        page.Txt1 = tagAttr(qry, "txt1");
        page.Txt2 = tagAttr(qry, "txt2");
        page.Ico = tagAttr(qry, "ico");
        page.QAnz = Num(qry, "qanz");
        page.Pop = Num(qry, "pop");
        page.PgDn = Num(qry, "pgdn") != 0;
        page.PgPos = Num(qry, "pgpos") & 0xFF;
    }
    ReadLines(reply, page.Lines, maxLines);
    return true;
}

void readGv(const std::string& reply, TVisu& page)
{
    page.Elements.clear();
    page.HasCam = false;
    const std::string visu = tagFind(reply, "VISU");
    if (visu.empty())
        return;
    page.Txt1 = tagAttr(visu, "txt1");
    page.Txt2 = tagAttr(visu, "txt2");
    page.Ico = tagAttr(visu, "ico");
    page.Bg = tagAttr(visu, "bg");
    page.QAnz = Num(visu, "qanz");
    page.Pop = Num(visu, "pop");
    const std::string items = tagBlock(reply, "ITEMS");
    int pos = 1;
    for (;;) {
        std::string tag = tagNextAny(items, pos);
        if (pos == 0)
            break;
        std::string_view kind = std::string_view(tag).substr(0, 4);
        TVisuElement e;
        auto common = [&] {
            e.Id = Num(tag, "id");
            e.Typ = Num(tag, "typ");
            e.Pid = Num(tag, "pid");
            e.X = Num(tag, "x");
            e.Y = Num(tag, "y");
            e.W = Num(tag, "w");
            e.H = Num(tag, "h");
            e.HCmd = Num(tag, "hcmd");
            e.Click = Num(tag, "click");
        };
        if (kind == "TXT ") {
            e.Kind = 1;
            common();
            e.Bord = Num(tag, "bord");
            e.FCol = Num(tag, "fcol");
            e.BgCol = Num(tag, "bgcol");
            e.Fid = Num(tag, "fid");
            e.Align = Num(tag, "align");
            e.Txt = tagAttrTxt(tag, "txt");
        } else if (kind == "CAM ") {
            page.HasCam = true;
            e.Kind = 2;
            common();
            e.Url = tagAttr(tag, "url");
            e.Auth = tagAttr(tag, "auth");
        } else if (kind == "BOX ") {
            e.Kind = 3;
            common();
            e.Col = Num(tag, "col");
        } else if (kind == "ICO ") {
            e.Kind = 4;
            common();
            e.Ico = tagAttr(tag, "ico");
            e.Fid = 0;
        } else {
            continue;
        }
        page.Elements.push_back(std::move(e));
    }
}

void readGvu(const std::string& reply, TVisu& page, bool& changed)
{
    const std::string visu = tagFind(reply, "VISU");
    if (!visu.empty()) {
        if (tagHas(visu, "qanz")) {
            page.QAnz = Num(visu, "qanz");
            changed = true;
        }
        page.Pop = Num(visu, "pop");
    }
    const std::string items = tagBlock(reply, "ITEMS");
    int pos = 1;
    for (;;) {
        std::string tag = tagNextAny(items, pos);
        if (pos == 0)
            break;
        std::string_view kind = std::string_view(tag).substr(0, 4);
        int p = Num(tag, "pos");
        TVisuElement* e = (p >= 1 && p <= page.Count()) ? &page.Elements[static_cast<size_t>(p - 1)] : nullptr;
        if (kind == "TXT ") {
            std::string txt = tagAttrLast(tag, "txt");
            if (e && e->Kind == 1) {
                e->Txt = txt;
                changed = true;
            }
        } else if (kind == "BOX ") {
            if (e && e->Kind == 3) {
                e->Col = Num(tag, "col");
                changed = true;
            }
        } else if (kind == "ICO ") {
            if (e && e->Kind == 4) {
                e->Ico = tagAttr(tag, "ico");
                e->DrawState = 0;
                changed = true;
            }
        }
    }
}

bool cmdGl(TServerLink& link, int id, int from, int cnt, TListPage& page, int maxLines)
{
    const std::string r =
        link.getHTTP("cmd=gl&id=" + IntToStr(id) + "&frm=" + IntToStr(from) + "&cnt=" + IntToStr(cnt), true);
    if (!link.lastOk())
        return false;
    readGl(r, page, maxLines);
    return true;
}

bool cmdGlu(TServerLink& link, TListPage& page, bool& changed)
{
    const std::string r = link.getHTTP("cmd=glu", true);
    if (!link.lastOk())
        return false;
    readGlu(r, page, changed);
    return true;
}

bool cmdGq(TServerLink& link, int id, int from, int cnt, TQueryPage& page, int maxLines, int chk)
{
    const std::string r = link.getHTTP("cmd=gq&id=" + IntToStr(id) + "&frm=" + IntToStr(from) + "&cnt="
                                           + IntToStr(cnt) + "&chk=" + IntToStr(chk), true);
    return link.lastOk() && readGq(r, page, maxLines, chk);
}

bool cmdGv(TServerLink& link, int id, TVisu& page)
{
    const std::string r = link.getHTTP("cmd=gv&id=" + IntToStr(id), true);
    if (!link.lastOk())
        return false;
    readGv(r, page);
    return true;
}

bool cmdGvu(TServerLink& link, TVisu& page, bool& changed)
{
    const std::string r = link.getHTTP("cmd=gvu", true);
    if (!link.lastOk())
        return false;
    readGvu(r, page, changed);
    return true;
}

bool cmdLstCmd(TServerLink& link, int id, int pos)
{
    std::string q = "cmd=lstcmd&id=" + IntToStr(id);
    if (pos != 0)
        q += "&pos=" + IntToStr(pos);
    link.getHTTP(q, true);
    return true;
}

bool cmdDum(TServerLink& link)
{
    link.getHTTP("cmd=dum", true);
    return true;
}

bool cmdLogout(TServerLink& link)
{
    link.getHTTP("cmd=logout", true);
    return true;
}

QImage picIcon(TServerLink& link, const std::string& name)
{
    return link.getHTTPPic("guiico", "id=" + name, false, name, TCacheKind::Icon);
}

QImage picBG(TServerLink& link, const std::string& name)
{
    return link.getHTTPPic("guibg", "id=" + name, false, name, TCacheKind::Background);
}

QImage picCamA(TServerLink& link, int id, int pid)
{
    return link.getHTTPPic("guicama", "id=" + IntToStr(id) + "&pid=" + IntToStr(pid), true, "",
                           TCacheKind::None);
}

QImage picGraf(TServerLink& link, int id)
{
    return link.getHTTPPic("guigraf", "id=" + IntToStr(id), true, "", TCacheKind::None);
}

} // namespace qz::client
