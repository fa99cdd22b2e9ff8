#pragma once
// The client's login state and the login sequence without a window: the
// chosen entry, the login values, fonts, layout, the picture caches and the
// page records that the loaders fill.
#include "client/clientpara.h"
#include "client/layout.h"
#include "client/link.h"
#include "client/piccache.h"
#include "client/records.h"

#include <array>
#include <functional>
#include <set>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace qz::client {

// What the login dialog or the command line chose.
struct TLoginChoice {
    TClientPara Entry;
    std::string User, Password;   // Windows-1252
};

class TClientSession {
public:
    explicit TClientSession(std::string workFolder);

    // Folder of qzcl1.ini, qzcl2.ini and cache/ (the current folder); ends in '/'.
    std::string WorkFolder;
    TServerLink Link;

    // From the chosen entry.
    std::string UserName, RefText, ClientName;
    int CacheOn = 0;
    std::string CacheFolder;      // real path, ends in '/'; empty when off
    int UsePortal = 0;
    std::string PortalHost, PortalName;

    TLoginDat Login;
    int ButtonPics = 0, FullVisu = 0, StartList = 0, StartQuery = 0, StartVisu = 0, Go = 0;
    int RefreshList = 3, RefreshQuery = 3, RefreshVisu = 3, RefreshMask = 3, RefreshCam = 3,
        RefreshVisuCam = 3, RefreshGraph = 0;
    int StreamAllowed = 0;

    TFontTables Fonts;
    std::array<TSysFontSlot, 16> SysFont{};   // [1..15]
    TAttr Attr;
    TLayout Layout;
    // Set when the fonts / parameters came from the disk cache this login.
    bool FontsFromDisk = false, ParaFromDisk = false;

    uint64_t Stamp = 0;
    TPicCache IconCache{200, "ico", Stamp};
    TPicCache BGCache{20, "BG", Stamp};
    std::vector<std::string> MissingIcons, MissingBGs;
    // GIF bytes of icons with more than one frame, by name (for their animation).
    std::map<std::string, QByteArray> Animated;
    QByteArray animatedGif(const std::string& name) const;

    TListPage List;
    TQueryPage Query;
    TVisu Visu;

    // The state a new start begins with.
    void reset();
    // Takes the chosen entry's values (address or portal) into the session.
    void takeChoice(const TLoginChoice& c);

    enum class LoginResult { Ok, NoServer, NoLayout };
    // Portal, init, login, fonts, parameters and layout. Ok when the layout
    // gives a window size; then the start page may be opened.
    LoginResult loginAttempt();

    void loadSysFont(const std::string& key, const std::string& name, int size, int bold, int color);

    // Icons (and every frame picture) by name; backgrounds.
    QImage getPicture(const std::string& name);
    // The pictures of the page frames, looked up once per login and kept
    // beside the icon cache: a long page names more pictures than its slots.
    QImage getFramePicture(const std::string& name);
    std::unordered_map<std::string, QImage> FramePics;
    // The same without waiting: what memory or the disk cache holds, else a
    // null picture while it is fetched off the GUI thread (once a name);
    // PictureArrived then gets it on the GUI thread.
    QImage framePictureOrFetch(const std::string& name);
    std::function<void(const std::string& name, const QImage& pic)> PictureArrived;
    std::set<std::string> Fetching;
    QImage getVisuBG(const std::string& name);

    // Fonts and parameter files of the disk cache.
    static bool ReadFontsFile(const std::string& path, TFontTables& f);
    static bool WriteFontsFile(const std::string& path, const TFontTables& f);
    static bool ReadParaFile(const std::string& path, TAttr& a);
    static bool WriteParaFile(const std::string& path, const TAttr& a);
};

} // namespace qz::client
