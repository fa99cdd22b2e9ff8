#pragma once
// The HTML preview of one client: its menu and query pages as list pages,
// the sample pages of the function kinds and, on request, its visualisation
// pages, written as a static site into the program folder's "htmlprev".
// Every page is one line of Windows-1252 text without a line end.
#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qz {

class TQz2Project;

struct TQz2FontItem {
    bool Defined = false;
    std::string Family;
    int Size = 0;
    bool Bold = false;
    std::string Color; // RRGGBB
};

struct TQz2SysFontItem {
    int line = -1;
    std::string role;
};

// One list page or visualisation page to be written.
struct TPageItem {
    std::string FileName, Title1, Title2, IconFile;
    int ParentLine = -1, ParentOffset = 0, OwnLine = -1;
    bool HasPrevious = false, HasNext = false;
};

// Text for the pages: &, <, > and " as character references.
std::string HtmlEscape(const std::string& text);
// A colour number (00BBGGRR) as six digits RRGGBB.
std::string PreviewColor(long long colour);

class TQz2Preview {
public:
    // Empties the preview folder (it stays) and creates "img" and "visubg"
    // in it; throws std::runtime_error when that fails.
    explicit TQz2Preview(TQz2Project& project);
    TQz2Preview();

    std::string PreviewFolder; // real path, ends in '/'
    std::string StartPage;
    std::string Title = "???";

    // Builds the site; a start ID of 0 or less leaves that part out, a start
    // visualisation page ID above 0 takes the client's pages in. Throws
    // std::runtime_error when a page cannot be written.
    void Run(int startMenu, int startQuery, int startKind, int clientIndex, int startVisu);
    // Packs the site (every file, with its folder names); on failure no file
    // of that name is left and error says why.
    bool SaveAsZip(const std::string& zipName, std::string& error);

    // Page name of (line, offset); empty for no line.
    std::string PageName(int line, int offset) const;

    // Layout values after Run (read by tests).
    struct Layout {
        int LLineC = 4, LSpace = 0, LBLeftW = 0, LBRightW = 0, LNavW = 0, LSep1H = 0, LSep2H = 0, LSep3H = 0,
            LSep4H = 0, LTitleH = 0, LLineH = 0, LNavH = 0, MSep2H = 0, MSep3H = 0, MSep4H = 0, MStatH = 0,
            MButtonH = 0, VBLeftW = 0, VBRightW = 0, VSep2H = 0, VSep3H = 0, VSep4H = 0, CamW = 0, CamH = 0,
            CAColAnz = 0, CARowAnz = 0, CATextH1 = 0, CACamH1 = 0, CACamW1 = 0, HasBorder = 2, BtnCol = 1;
        std::string LColBGTitel, LColBGZeile1, LColBGZeile2, MColBGTitel, MColBGInput, VColBGTitel, VColBGWork,
            BodyBG = "ffffff";
        // Derived.
        int H = 0, LeftExt = 0, RightExt = 0, ViewW = 0, ViewH = 0, FramelessW = 0, RowsList = 0, RowsMask = 0,
            RowsView = 0;
    };
    const Layout& Values() const { return v_; }

private:
    struct Item {
        int id = 0, parent = 0, line = -1;
    };
    struct ItemTable {
        std::vector<Item> items;
        std::unordered_map<int, int> byId;                 // ID -> position (first)
        std::unordered_map<int, std::vector<int>> byParent; // parent ID -> positions
    };
    // Values a function page is written from.
    struct FuncPage {
        int kind = 0;
        std::string name, title1, title2, titleIcon, backLink;
        std::string unit;
        int decimals = 0;
        std::array<std::string, 5> camIcons;
    };

    void collect(int startMenu, int startQuery, int startVisu, bool visu);
    void loadDesign();
    void writeTree(const ItemTable& table, int startId, int listKind);
    void writeListPage(const TPageItem& page, int listKind, const std::vector<int>& entries, int offset,
                       const ItemTable& table);
    std::string itemRow(int row, int line, int listKind, const std::string& pageFile);
    void writeFunctionPage(const FuncPage& f);
    void writeVisuPages();
    void writeVisuPage(int pageLine);
    std::string element(int line, int pageLine, const std::string& pageFile);
    void writeFile(const std::string& name, const std::string& text);

    // Building blocks.
    std::string pageStart() const;
    std::string fontSpan(const std::string& text, int role) const;
    static std::string pictureTag(const std::string& file, int w, int h);
    static std::string emptyPicture(int w, int h);
    std::string keyPicture(const std::string& key, int w, int h);
    std::string filePicture(const std::string& file, int w, int h);
    std::string cellBackground(const std::string& key, const std::string& colour);
    std::string titleBlock(char letter, const std::string& icon, const std::string& t1, const std::string& t2);
    std::string viewTitleBlock(const std::string& icon, const std::string& t1, const std::string& t2);
    std::string row(int n, const std::string& link, const std::string& icon, const std::string& text1,
                    const std::string& text2, int role1, int role2, int kind);
    std::string statusRow(const std::string& text, int role, const std::string& key);
    std::string functionNavBar(char letter, const std::array<std::string, 6>& entries, const std::string& back);
    std::string visuNavBar(int pageLine);
    std::string cameraPicture(int w, int h);
    bool copySample();

    // Pictures.
    std::string pictureByKey(const std::string& key);
    std::string pictureByFile(const std::string& file);
    std::string backgroundPicture(const std::string& file);
    std::string iconFile(int iconId) const;
    std::string dynIconFile(int dynIconId) const;

    TQz2Project& p_;
    int ClientIndex = 0;
    std::string ClientName;
    ItemTable MenuItems, QueryItems;
    std::vector<int> VisuPages;                           // lines
    std::unordered_map<int, int> visuById_;               // page ID -> line
    std::unordered_map<int, std::vector<int>> elementsByPage_;
    std::unordered_map<int, int> fonts_;                  // font ID -> line
    std::vector<TQz2SysFontItem> SysFonts;
    std::unordered_map<std::string, std::string> PictureMap; // lower-case name -> file
    std::unordered_map<std::string, std::string> iconKeys_;  // design icon list: key -> file (first)
    int MenuStartLine = -1, QueryStartLine = -1, VisuStartLine = -1, IndexLine = -1;
    Layout v_;
    std::array<TQz2FontItem, 15> FontRoles{};
    bool ImageBoxes = false, Frameless = false;
    std::string now_;
    int sampleW_ = -1, sampleH_ = -1; // measured once; 0 when unreadable
    bool sampleChecked_ = false, sampleThere_ = false;
};

} // namespace qz
