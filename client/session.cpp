/*
 * Takes a client from a chosen entry to a usable layout and then supplies its pictures. reset
 * comes first, because it clears the server address and port that takeChoice sets; loginAttempt
 * then connects, gets fonts and parameters from disk or the server, and builds the layout. The
 * picture methods share the link's failure count and the lists of missing names, so a name already
 * known is answered without a request. The file readers and writers at the end must agree on one
 * line format.
 */
#include "client/session.h"

#include "client/qzgetcl.h"
#include "client/tags.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace qz::client {

TClientSession::TClientSession(std::string workFolder) : WorkFolder(std::move(workFolder))
{
    // The empty case is settled first, since back() on an empty string is undefined. A folder
    // given as data becomes data/.
    if (WorkFolder.empty())
        WorkFolder = "./";
    if (WorkFolder.back() != '/')
        WorkFolder += '/';
    reset();
}

// Animated, the two picture caches, Fonts and Attr keep their contents here; loginAttempt empties
// the last two itself.
void TClientSession::reset()
{
    MissingIcons.clear();
    MissingBGs.clear();
    FramePics.clear();
    // An asynchronous reply whose name is no longer in this set is dropped, so clearing it
    // discards pictures still on their way.
    Fetching.clear();
    MissingIcons.reserve(50);
    MissingBGs.reserve(50);
    Layout = TLayout{};
    SysFont = {};
    ButtonPics = 0;
    Link.ServerAddr.clear();
    Link.ServerPort = 80;
    RefreshList = RefreshVisu = RefreshQuery = RefreshMask = RefreshCam = RefreshVisuCam = 3;
    StreamAllowed = 0;
}

void TClientSession::takeChoice(const TLoginChoice& c)
{
    UserName = c.User;
    Link.Keys.UserPassword = c.Password;
    RefText = c.Entry.Refresh;
    ClientName = c.Entry.Client;
    // Ports outside 1 to 65535 fall back to 80, so the cast cannot cut a value: 70000 gives 80,
    // not 4464.
    Link.ServerPort = static_cast<uint16_t>(c.Entry.Port > 0 && c.Entry.Port < 65536 ? c.Entry.Port : 80);
    // The entry ID names a folder that gets emptied: only a valid ID may.
    CacheOn = c.Entry.Cache != 0 && IsValidEntryId(c.Entry.ID) ? 1 : 0;
    CacheFolder = CacheOn ? WorkFolder + "cache/" + c.Entry.ID + "/" : std::string();
    Link.CacheOn = CacheOn != 0;
    Link.CacheFolder = CacheFolder;
    if (c.Entry.Portal != 0) {
        UsePortal = 1;
        PortalHost = c.Entry.PortalHost;
        PortalName = c.Entry.ServerName;
    } else {
        // Without a portal the address is known now; with one, loginAttempt has to ask the portal
        // for it.
        UsePortal = 0;
        Link.ServerAddr = c.Entry.Addr;
    }
}

void TClientSession::loadSysFont(const std::string& key, const std::string& name, int size, int bold,
                                 int color)
{
    int slot = SysFontSlotOf(key);
    if (slot > 0)
        SysFont[static_cast<size_t>(slot)] = TSysFontSlot{name, size, bold, color};
}

// Each step feeds the next: address, pads, init reply, login values, cache check, files, layout. A
// missing address or an empty init reply ends the attempt before anything else is loaded.
TClientSession::LoginResult TClientSession::loginAttempt()
{
    FontsFromDisk = ParaFromDisk = false;
    if (UsePortal == 1) {
        std::string reply = Link.getHTTPExt(PortalHost, "/qzlogin.php?qzname=" + PortalName);
        // The searched text is 11 characters long, and up to 100 characters behind it are looked
        // at for the slash that ends the address: plant7/start gives plant7. Without that slash
        // the address stays as it was.
        if (size_t p = reply.find("url=http://"); p != std::string::npos) {
            std::string rest = reply.substr(p + 11, 100);
            if (size_t s = rest.find('/'); s != std::string::npos)
                Link.ServerAddr = rest.substr(0, s);
        }
    }
    if (Link.ServerAddr.empty())
        return LoginResult::NoServer;

    // The pads must exist before anything is signed, and the handle of an earlier login must not
    // enter the new requests.
    Link.Keys.makeGlobKey();
    Link.Keys.HND.clear();
    std::string init = Link.getHTTP("cmd=init&user=" + UserName + "&cid=" + ClientName + "&ref=" + RefText, false);
    if (!Link.Keys.takeInitReply(init))
        return LoginResult::NoServer;

    cmdLogin(Link, Login);
    ButtonPics = Login.Bgi;
    FullVisu = Login.Fv;
    StartList = Login.Lst;
    StartQuery = Login.Qry;
    StartVisu = Login.Vis;
    Go = Login.Go;
    // Only positive values replace an interval; a 0 from the server leaves, for example, the 3
    // that reset put into RefreshList.
    auto take = [](int& target, int v) { if (v > 0) target = v; };
    take(RefreshList, Login.RefLst);
    take(RefreshQuery, Login.RefQry);
    take(RefreshVisu, Login.RefVis);
    take(RefreshMask, Login.RefMask);
    take(RefreshGraph, Login.RefGraf);
    take(RefreshCam, Login.RefCam);
    take(RefreshVisuCam, Login.RefVCam);
    StreamAllowed = Login.Stream;
    // This has to come before the font and parameter files are read below, so that the login's
    // hashes are applied to their folders first.
    if (CacheOn == 1) {
        checkCache(CacheFolder + "ico", Login.IcoHash);
        checkCache(CacheFolder + "BG", Login.BGHash);
        checkCache(CacheFolder + "fonts", Login.FontHash);
        checkCache(CacheFolder + "para", Login.ParaHash);
    }

    Fonts.clear();
    const std::string fontsFile = CacheFolder + "fonts/fonts";
    if (CacheOn == 1 && FileExists(fontsFile) && ReadFontsFile(fontsFile, Fonts)) {
        FontsFromDisk = true;
    } else {
        // A read that fails halfway has already filled part of the tables, so they are emptied
        // before the server is asked.
        Fonts.clear();
        cmdGetFont(Link, Fonts);
        if (CacheOn == 1)
            WriteFontsFile(fontsFile, Fonts);
    }
    for (const TSysFontItem& s : Fonts.SysFonts) {
        if (!s.Key.empty())
            loadSysFont(s.Key, s.Name, s.Size, s.Bold, s.Color);
    }

    Attr.Items.clear();
    const std::string paraFile = CacheFolder + "para/para";
    if (CacheOn == 1 && FileExists(paraFile) && ReadParaFile(paraFile, Attr)) {
        ParaFromDisk = true;
    } else {
        Attr.Items.clear();
        cmdGetAttr(Link, Attr);
        if (CacheOn == 1)
            WriteParaFile(paraFile, Attr);
    }

    Layout = readParameter(Attr, ButtonPics);
    if (Layout.ClientH > 0 && Layout.ClientW > 0)
        return LoginResult::Ok;
    return LoginResult::NoLayout;
}

// Tries the names known to be missing, then the icon cache, then a request that is waited for,
// which is left out above 3 counted failures. A null answer puts the name into MissingIcons, so it
// is not requested again until reset.
QImage TClientSession::getPicture(const std::string& name)
{
    if (name.empty() || std::find(MissingIcons.begin(), MissingIcons.end(), name) != MissingIcons.end())
        return QImage();
    QImage img = IconCache.get(name, Link);
    if (!img.isNull())
        return img;
    if (Link.FailCount > 3)
        return QImage();
    img = picIcon(Link, name);
    if (img.isNull()) {
        MissingIcons.push_back(name);
    } else {
        IconCache.add(name, img);
        // Read directly after picIcon, before another request is made. A GIF with a single frame
        // is not kept, as there is nothing to animate.
        if (!Link.LastGif.isEmpty()) {
            QBuffer b(&Link.LastGif);
            QImageReader r(&b, "gif");
            if (r.imageCount() > 1)
                Animated[name] = Link.LastGif;
        }
    }
    return img;
}

QImage TClientSession::getFramePicture(const std::string& name)
{
    // No picture is drawn while the connection counts as lost.
    if (Link.FailCount > 3)
        return QImage();
    // The map also holds null pictures for missing names, so a hit may be null.
    if (auto it = FramePics.find(name); it != FramePics.end())
        return it->second;
    QImage img = getPicture(name);
    // A name the server has no picture for stays missing; any other empty
    // answer may change.
    if (!img.isNull() || std::find(MissingIcons.begin(), MissingIcons.end(), name) != MissingIcons.end())
        FramePics.emplace(name, img);
    return img;
}

namespace {

bool IsAnimated(QByteArray gif)
{
    if (gif.isEmpty())
        return false;
    QBuffer b(&gif);
    QImageReader r(&b, "gif");
    return r.imageCount() > 1;
}

} // namespace

QImage TClientSession::framePictureOrFetch(const std::string& name)
{
    if (Link.FailCount > 3 || name.empty())
        return QImage();
    if (auto it = FramePics.find(name); it != FramePics.end())
        return it->second;
    if (std::find(MissingIcons.begin(), MissingIcons.end(), name) != MissingIcons.end())
        return QImage();
    QImage img = IconCache.get(name, Link);
    if (!img.isNull()) {
        FramePics.emplace(name, img);
        return img;
    }
    // The insert fails while the name is already on its way, so repeated drawing leads to one
    // request.
    if (!Fetching.insert(name).second)
        return QImage();
    Link.getHTTPPicAsync("guiico", "id=" + name, name, TCacheKind::Icon,
                         [this, name](const QImage& pic, const QByteArray& gif) {
                             if (Fetching.erase(name) == 0)
                                 return;   // asked for by a login that is over
                             if (pic.isNull()) {
                                 // An empty reply counts as missing only at 3 failures or fewer.
                                 // Otherwise nothing is recorded, and since the name has left
                                 // Fetching, a later call may ask again.
                                 if (Link.FailCount <= 3) {
                                     MissingIcons.push_back(name);
                                     FramePics.emplace(name, pic);
                                 }
                                 return;
                             }
                             IconCache.add(name, pic);
                             FramePics.emplace(name, pic);
                             if (IsAnimated(gif))
                                 Animated[name] = gif;
                             // Called after the caches are filled, so a handler that asks for the
                             // name again gets the picture at once.
                             if (PictureArrived)
                                 PictureArrived(name, pic);
                         });
    return QImage();
}

QByteArray TClientSession::animatedGif(const std::string& name) const
{
    auto it = Animated.find(name);
    if (it != Animated.end())
        return it->second;
    // A picture from the disk cache: its file, when it is an animated GIF.
    if (CacheOn && !CacheFolder.empty() && IsSafeSegment(name)) {
        // GIF87a and GIF89a files both begin with GIF8, so other formats are turned away before a
        // decoder is opened.
        if (auto t = ReadFile(JoinPath(CacheFolder + "ico", name)); t && t->rfind("GIF8", 0) == 0) {
            QByteArray data(t->data(), static_cast<qsizetype>(t->size()));
            QBuffer b(&data);
            QImageReader r(&b, "gif");
            if (r.imageCount() > 1)
                return data;
        }
    }
    return {};
}

QImage TClientSession::getVisuBG(const std::string& name)
{
    if (name.empty() || std::find(MissingBGs.begin(), MissingBGs.end(), name) != MissingBGs.end())
        return QImage();
    QImage img = BGCache.get(name, Link);
    if (!img.isNull())
        return img;
    if (Link.FailCount > 3)
        return QImage();
    img = picBG(Link, name);
    if (img.isNull())
        MissingBGs.push_back(name);
    else
        BGCache.add(name, img);
    return img;
}

// A record is a kind line followed by its fields, one to a line: kind 1 has id, name, size and
// bold; any other kind has key, name, size, bold and colour. The tables may be partly filled when
// the result is false, so the caller has to clear them.
bool TClientSession::ReadFontsFile(const std::string& path, TFontTables& f)
{
    auto text = ReadFile(path);
    if (!text)
        return false;
    std::vector<std::string> l = SplitLines(*text);
    // Both kinds of record end in a number, so empty lines at the end cannot be data.
    while (!l.empty() && l.back().empty())
        l.pop_back();
    size_t i = 0;
    auto num = [&](int& out) {
        if (i >= l.size())
            return false;
        auto v = ParseInt(l[i++]);
        if (!v)
            return false;
        out = *v;
        return true;
    };
    auto txt = [&](std::string& out) {
        if (i >= l.size())
            return false;
        out = l[i++];
        return true;
    };
    while (i < l.size()) {
        int kind = 0;
        if (!num(kind))
            return false;
        if (kind == 1) {
            int id = 0;
            if (!num(id))
                return false;
            if (id < 1 || id > kFontCount)
                continue;
            TFontItem fi;
            if (!txt(fi.Name) || !num(fi.Size) || !num(fi.Bold))
                return false;
            f.Fonts[static_cast<size_t>(id)] = fi;
        } else {
            TSysFontItem s;
            if (!txt(s.Key) || !txt(s.Name) || !num(s.Size) || !num(s.Bold) || !num(s.Color))
                return false;
            // Entries beyond kSysFontCount are still read to their last field, which keeps the
            // position right for the next record.
            if (static_cast<int>(f.SysFonts.size()) < kSysFontCount)
                f.SysFonts.push_back(s);
        }
    }
    return true;
}

bool TClientSession::WriteFontsFile(const std::string& path, const TFontTables& f)
{
    std::string out;
    for (int id = 1; id <= kFontCount; ++id) {
        const TFontItem& fi = f.Fonts[static_cast<size_t>(id)];
        if (fi.Name.empty())
            continue;
        out += "1\r\n" + IntToStr(id) + "\r\n" + fi.Name + "\r\n" + IntToStr(fi.Size) + "\r\n"
            + IntToStr(fi.Bold) + "\r\n";
    }
    for (const TSysFontItem& s : f.SysFonts) {
        if (s.Key.empty())
            continue;
        out += "2\r\n" + s.Key + "\r\n" + s.Name + "\r\n" + IntToStr(s.Size) + "\r\n" + IntToStr(s.Bold)
            + "\r\n" + IntToStr(s.Color) + "\r\n";
    }
    return WriteFileAtomic(path, out).ok;
}

bool TClientSession::ReadParaFile(const std::string& path, TAttr& a)
{
    auto text = ReadFile(path);
    if (!text)
        return false;
    std::vector<std::string> l = SplitLines(*text);
    // Text ending in a line break can split into one extra empty line: two items give 5 lines, cut
    // to 4. With an even count the empty last line is the value of the last item and must stay.
    if (!l.empty() && l.back().empty() && l.size() % 2 == 1)
        l.pop_back();
    if (l.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < l.size(); i += 2)
        a.Items.push_back(TAttrItem{l[i], l[i + 1]});
    return true;
}

bool TClientSession::WriteParaFile(const std::string& path, const TAttr& a)
{
    std::string out;
    for (const TAttrItem& it : a.Items)
        out += it.Key + "\r\n" + it.Val + "\r\n";
    return WriteFileAtomic(path, out).ok;
}

} // namespace qz::client
