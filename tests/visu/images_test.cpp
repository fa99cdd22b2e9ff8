// The image manager, the new-image dialog and icon packages, opened through
// the program's launchers; what we write is read back by ImageMagick and
// Info-ZIP.
#include "forms/toolbarcontrol.h"
#include "core/app/qz2app.h"
#include "core/visu/imagelines.h"
#include "editors/visu/iconpackage.h"
#include "editors/visu/imagemanager.h"
#include "editors/visu/imagenew.h"
#include "editors/visu/picture.h"
#include "forms/pickers.h"
#include "forms/treehelpers.h"
#include "platform/files.h"
#include "platform/instancelock.h"
#include "platform/qt/picturewrite.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "shell/editorwiring.h"
#include "shell/launchers.h"
#include "visutest.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace qztest {
namespace {

using qz::TFClientExport;
using qz::TFImage;
using qz::TFImageNew;

// Returns the standard output of the command without trailing newlines and blanks. A carriage
// return stays, which the symlist comparison below relies on. The exit status is not passed on,
// and a failed popen gives "".
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, f))
            out.append(buf, n);
        pclose(f);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}
// "GIF 32x20" as ImageMagick reads the file.
std::string Identify(const std::string& path) { return Shell("identify -format '%m %wx%h' '" + path + "[0]' 2>&1"); }

// Icons lie in ico with lines of type 17301, backgrounds in visubg with lines of type 18101. Tests
// drive the windows from ui.onModal, which is called for nested dialogs too and whose return value
// is the modal result.
class ImagesTest : public VisuTest {
protected:
    std::string ico, visubg;
    void SetUp() override
    {
        VisuTest::SetUp();
        qz::InstallEditorWindows();
        ico = p.ClientPath({client, "ico"});
        visubg = p.ClientPath({client, "visubg"});
        qz::MakeFolders(ico);
        qz::MakeFolders(visubg);
    }
    std::string LineOf(int type, int id) { return p.GetLine(p.IDIndex.FindTypeID(type, id)); }
    static QTreeWidgetItem* NodeOf(QTreeWidget* tree, int id)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == id)
                return *it;
        return nullptr;
    }
    // An icon line with a white picture of that size.
    int AddIcon(const std::string& path, const std::string& key, int w = 8, int h = 8, const std::string& cl = {})
    {
        const std::string c = cl.empty() ? client : cl;
        const int id = p.NewID();
        std::string err;
        qz::MakeFolders(p.ClientPath({c, "ico"}));
        // EXPECT is used, as ASSERT needs a function that returns void; a failed write is reported
        // and the line is still added. The file name is key + ".png", so AddIcon("A", "IA") writes
        // IA.png and gives the line "17301|id|client|A|IA|IA.png|image/png".
        EXPECT_TRUE(qz::WritePicture(p.ClientPath({c, "ico"}) + "/" + key + ".png", qz::WhitePicture(w, h),
                                     qz::PictureFormat::Png, -1, err));
        p.AddLine("17301|" + Id(id) + "|" + c + "|" + path + "|" + key + "|" + key + ".png|image/png", true);
        return id;
    }
    // Counts project lines of the client, not files, so an imported line without a picture counts
    // too.
    int IconCount(const std::string& c)
    {
        int n = 0;
        for (const std::string& l : p.Lines)
            if (qz::TQz2Line(l).GetInt(1) == 17301 && qz::TQz2Line(l).GetStr(3) == c)
                ++n;
        return n;
    }
    // Answers the new-image dialog with a new empty picture.
    static int AnswerNew(QDialog& d, const char* key, const char* w, const char* h, const char* format)
    {
        // The dialog shares one handler with the image manager, so another dialog type is answered
        // with 0.
        auto* n = dynamic_cast<TFImageNew*>(&d);
        if (!n)
            return 0;
        n->editCaption->setText("Neu");
        n->editUniqueID->setText(key);
        n->editWidth->setText(w);
        n->editHeight->setText(h);
        Find<QRadioButton>(n, format)->setChecked(true);
        n->btnOk->click();
        // A refused entry leaves the dialog unconfirmed, and the 0 then counts as cancel.
        return n->Confirmed() ? 1 : 0;
    }
};

TEST_F(ImagesTest, NewEmptyPicturesAreWhiteAndReadableByImageMagick)
{
    struct Case {
        const char* key; const char* w; const char* h; const char* radio; const char* file; const char* mime;
        const char* identify;
    };
    const Case cases[] = {
        {"G1", "32", "20", "rbGif", "G1.gif", "image/gif", "GIF 32x20"},
        {"J1", "800", "600", "rbJpeg", "J1.jpeg", "image/jpeg", "JPEG 800x600"},
        {"P1", "1", "1", "rbPng", "P1.png", "image/png", "PNG 1x1"},
    };
    for (const Case& c : cases) {
        int made = 0;
        // A click on tbNew inside TFImage opens TFImageNew, and that second dialog enters this
        // handler while the first call still waits in click(). The order of the checks matters:
        // the new-image dialog must be answered first, as the code after it takes the dialog for a
        // TFImage.
        ui.onModal = [&](QDialog& d) {
            if (dynamic_cast<TFImageNew*>(&d))
                return AnswerNew(d, c.key, c.w, c.h, c.radio);
            auto* f = dynamic_cast<TFImage*>(&d);
            f->tvData->setCurrentItem(qz::TreeRoot(f->tvData));
            f->tbNew->click();
            made = f->GetSelectedId();
            EXPECT_EQ(f->lblImgSize->text().toStdString(), std::string(c.w) + "x" + c.h);
            return 0;
        };
        qz::ShowIconEditor(nullptr, 0);
        ASSERT_GT(made, 0) << c.key;
        EXPECT_EQ(LineOf(17301, made),
                  "17301|" + Id(made) + "|" + client + "|Neu|" + c.key + "|" + c.file + "|" + c.mime);
        // Two independent readers check the file: ImageMagick for format and size, then the
        // editor's own LoadPicture for the colour.
        EXPECT_EQ(Identify(ico + "/" + c.file), c.identify);
        QImage back;
        std::string err;
        ASSERT_TRUE(qz::visu::LoadPicture(ico + "/" + c.file, back, err));
        EXPECT_EQ(At(back, 0, 0), Rgb(255, 255, 255));
    }
}

TEST_F(ImagesTest, NewImageDialogRefusesBadEntriesInOrder)
{
    // There is no project line for it: a file in the folder is enough to take the key, whatever
    // its extension and case.
    std::ofstream(ico + "/TAKEN.gif") << "x";
    struct Case { const char* caption; const char* key; const char* w; const char* h; const char* msg; };
    // Each row but the last has one bad entry, so the message names the check that failed. Sizes
    // must be plain digits without sign or leading zero and at least 1: "0", "+5", "05" and "-1"
    // are refused.
    const Case cases[] = {
        {"", "A1", "1", "1", "msg_err_caption"},
        {"x", "", "1", "1", "msg_err_id"},
        {"x", "a b", "1", "1", "msg_err_id"},
        {"x", "taken", "1", "1", "msg_err_id"}, // differs only in case
        {"x", "A1", "0", "1", "msg_err_width"},
        {"x", "A1", "+5", "1", "msg_err_width"},
        {"x", "A1", "05", "1", "msg_err_width"},
        {"x", "A1", "32", "-1", "msg_err_height"},
        {"x", "A1", "32", "16", nullptr},
    };
    for (const Case& c : cases) {
        TFImageNew n;
        n.Setup(2, 0, -1, -1, 1);
        n.editCaption->setText(c.caption);
        n.editUniqueID->setText(c.key);
        n.editWidth->setText(c.w);
        n.editHeight->setText(c.h);
        const size_t before = Messages().size();
        n.btnOk->click();
        if (c.msg) {
            ASSERT_EQ(Messages().size(), before + 1) << c.key << c.w << c.h;
            EXPECT_EQ(Messages().back(), qz::App().GetText("newimage", c.msg));
            EXPECT_FALSE(n.Confirmed());
        } else {
            EXPECT_TRUE(n.Confirmed());
        }
    }
    // The proposal: the counter's next value, cut to eight characters.
    p.LastID = 123456789;
    TFImageNew n;
    n.Setup(1, 0, -1, -1, 2);
    // The counter goes on from 123456789 to 123456790. "V123456790" has ten characters, and the
    // first eight are "V1234567".
    EXPECT_EQ(n.GetUniqueId(), "V1234567");
    EXPECT_TRUE(n.pnNew->isHidden());
    // The third argument is the height and the fourth the width, so 24 and 32 come out as width 32
    // and height 24.
    n.Setup(2, 0, 24, 32, 1);
    EXPECT_EQ(n.editWidth->text().toStdString(), "32");
    EXPECT_EQ(n.editHeight->text().toStdString(), "24");
}

TEST_F(ImagesTest, NewFromFileKeepsTheExtensionAsTyped)
{
    // The upper-case extension is the point: the copy is named key + ".JPG", while the MIME type
    // still becomes image/jpeg.
    const std::string source = dir + "Foto.JPG";
    std::string err;
    ASSERT_TRUE(qz::WritePicture(source, qz::WhitePicture(12, 7), qz::PictureFormat::Jpeg, 90, err));
    int made = 0;
    ui.onModal = [&](QDialog& d) {
        if (auto* n = dynamic_cast<TFImageNew*>(&d)) {
            EXPECT_TRUE(n->pnNew->isHidden());
            n->editCaption->setText("Foto");
            n->editUniqueID->setText("F1");
            n->editFile->setText(QString::fromStdString(source));
            n->btnOk->click();
            return 1;
        }
        auto* f = dynamic_cast<TFImage*>(&d);
        f->tvData->setCurrentItem(qz::TreeRoot(f->tvData));
        f->mnuNewFromFile2->trigger();
        made = f->GetSelectedId();
        return 0;
    };
    qz::ShowBackgroundEditor(nullptr, 0, 0);
    ASSERT_GT(made, 0);
    EXPECT_EQ(LineOf(18101, made), "18101|" + Id(made) + "|" + client + "|Foto|F1|F1.JPG|image/jpeg");
    EXPECT_EQ(Identify(visubg + "/F1.JPG"), "JPEG 12x7");
}

// A valid PNG of width x height one-bit pixels, all black: a few kilobytes
// on disk however large it is.
std::string BlackPng(int width, int height)
{
    // PNG stores its numbers with the highest byte first, whatever the machine's own order.
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto chunk = [&](const char* type, const std::string& data) {
        std::string body = std::string(type, 4) + data;
        // The length in front counts the data alone, while the checksum covers the four type bytes
        // and the data. A reader refuses the chunk when these are mixed up.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        return be(uint32_t(data.size())) + body + be(uint32_t(crc));
    };
    std::string ihdr = be(uint32_t(width)) + be(uint32_t(height));
    ihdr += std::string{1, 0, 0, 0, 0}; // depth 1, grey, no interlace
    z_stream z{};
    deflateInit(&z, 9);
    // One filter byte plus the pixels at eight to a byte, rounded up. A width of 20000 gives 1 +
    // 2500 = 2501 bytes, all zero: no filter, black.
    const std::string row(size_t(1 + (width + 7) / 8), '\0');
    std::string packed;
    char out[65536];
    // One pass more than there are rows: the last has no input and asks zlib with Z_FINISH to
    // write what it still holds. Without it the stream would be cut off.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = last ? 0 : uInt(row.size());
        // A completely filled buffer means more output may be waiting, so deflate is called again
        // until it leaves room.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr) + chunk("IDAT", packed) + chunk("IEND", "");
}

// New from file loads the picture before anything is taken: random bytes
// named .png and a picture beyond what the reader loads are refused with
// their reason, no file copied, no line made; a GIF and a JPEG made by
// ImageMagick come in, and the labels tell the picture selected.
TEST_F(ImagesTest, NewFromFileTakesOnlyAPictureThatLoads)
{
    // The noise is computed, so it is the same in each run. Its first byte is 0 for k = 0, so it
    // cannot start with the PNG signature byte 0x89.
    std::string noise(5000, '\0');
    for (size_t k = 0; k < noise.size(); ++k)
        noise[k] = char((k * 2654435761u) >> 13);
    WriteText(dir + "kaputt.png", noise);
    WriteText(dir + "riesig.png", BlackPng(20000, 20000));
    // ImageMagick's policy refuses to open it at all; Python's zlib shows
    // that its pixel data is whole: 20000 rows of a filter byte and 2500 bytes.
    ASSERT_EQ(Shell("python3 -c \"import struct,sys,zlib; d=open(sys.argv[1],'rb').read(); "
                    "n=struct.unpack('>I',d[33:37])[0]; print(d[12:16].decode(), len(zlib.decompress(d[41:41+n])))\" '"
                    + dir + "riesig.png'"),
              "IHDR 50020000");
    ASSERT_EQ(std::system(("convert -size 40x30 xc:red '" + dir + "bild.gif'").c_str()), 0);
    ASSERT_EQ(std::system(("convert -size 64x48 xc:blue '" + dir + "foto.jpg'").c_str()), 0);
    // 20000 x 20000 are 400 million pixels. The message names the limit in millions, taken from
    // MaxPicturePixels so that the test follows a change of it.
    const std::string huge = qz::App().GetTextFmt("images", "msg_err_toolarge", "riesig.png", "20000x20000",
                                                  std::to_string(qz::visu::MaxPicturePixels() / 1000000));
    struct Case {
        const char* file;
        const char* key;
        std::string message; // the start of the refusal, empty when taken
        const char* size;
    } cases[] = {
        {"bild.gif", "G1", "", "40x30"},
        {"kaputt.png", "K1", "Die Bilddatei \"kaputt.png\" ist kein lesbares PNG-Bild (", "40x30"},
        {"riesig.png", "R1", huge, "40x30"},
        {"foto.jpg", "J1", "", "64x48"},
    };
    // The handler is set once and looks at the row through this pointer, which the loop moves
    // before each opening.
    const Case* current = nullptr;
    int made = 0;
    std::string sizeShown, formatShown;
    ui.onModal = [&](QDialog& d) {
        if (auto* n = dynamic_cast<TFImageNew*>(&d)) {
            n->editCaption->setText("Bild \xC4" "rger \x80");
            n->editUniqueID->setText(current->key);
            n->editFile->setText(QString::fromStdString(dir + current->file));
            n->btnOk->click();
            return 1;
        }
        auto* f = dynamic_cast<TFImage*>(&d);
        f->show();
        f->tvData->setCurrentItem(qz::TreeRoot(f->tvData));
        f->mnuNewFromFile2->trigger();
        made = f->GetSelectedId();
        // The picture selected, as the labels tell it.
        if (QTreeWidgetItem* node = NodeOf(f->tvData, made))
            f->tvData->setCurrentItem(node);
        sizeShown = qz::FromQ(f->lblImgSize->text());
        formatShown = qz::FromQ(f->lblImgFormat->text());
        return 0;
    };
    int taken = 0;
    for (const Case& c : cases) {
        current = &c;
        ui.calls.clear();
        const size_t lines = p.Lines.size();
        qz::ShowIconEditor(nullptr, 0);
        // The key with the extension from the last dot on: "bild.gif" with key G1 gives "G1.gif".
        const std::string copied = ico + "/" + c.key + std::string(c.file).substr(std::string(c.file).rfind('.'));
        if (c.message.empty()) {
            ++taken;
            EXPECT_TRUE(Messages().empty()) << c.file;
            ASSERT_GT(made, 0) << c.file;
            // The file is copied byte for byte and not written anew from the decoded picture.
            EXPECT_EQ(ReadText(copied), ReadText(dir + c.file)) << c.file;
            EXPECT_NE(LineOf(17301, made).find("|" + std::string(c.key) + "|"), std::string::npos) << c.file;
            EXPECT_EQ(sizeShown, c.size) << c.file;
            // The label follows the extension, so foto.jpg shows "JPG" and not "JPEG".
            EXPECT_EQ(formatShown, qz::UpperAscii(std::string(c.file).substr(std::string(c.file).rfind('.') + 1)));
        } else {
            EXPECT_EQ(p.Lines.size(), lines) << c.file << ": no line";
            EXPECT_FALSE(qz::FileExists(copied)) << c.file << ": no file";
            ASSERT_EQ(Messages().size(), 1u) << c.file;
            // Compared up to the length of the expected start, since the bracket goes on with the
            // reader's own reason.
            EXPECT_EQ(Messages()[0].substr(0, c.message.size()), c.message) << c.file;
        }
    }
    EXPECT_EQ(taken, 2);
    // Catches partial or temporary files under another ending as well, which the FileExists check
    // above would miss.
    for (const std::string& f : qz::ListFolder(ico, true, false))
        EXPECT_TRUE(f.find("K1") == std::string::npos && f.find("R1") == std::string::npos) << f;

    // A picture of the project that does not load: the labels tell it, not
    // the picture shown before.
    const int broken = AddIcon("Kaputt", "KP1");
    WriteText(ico + "/KP1.png", noise);
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFImage*>(&d);
        f->show();
        // The good picture is shown first, so that labels left over from it would read 64x48 and
        // be noticed. made is still the ID of foto.jpg from the last row.
        f->tvData->setCurrentItem(NodeOf(f->tvData, made));
        EXPECT_EQ(qz::FromQ(f->lblImgSize->text()), "64x48");
        f->tvData->setCurrentItem(NodeOf(f->tvData, broken));
        sizeShown = qz::FromQ(f->lblImgSize->text());
        formatShown = qz::FromQ(f->lblImgFormat->text());
        EXPECT_FALSE(f->gbImgEdit->isEnabled());
        return 0;
    };
    qz::ShowIconEditor(nullptr, 0);
    EXPECT_EQ(sizeShown, "0x0");
    EXPECT_EQ(formatShown, "PNG");
}

TEST_F(ImagesTest, AFailedWriteLeavesNoFileAndNoLine)
{
    // Static, so that the lambda without captures can use it. ++faults is nonzero here, so the
    // hook returns false for a "write" step, which makes it fail, and true for the other steps.
    static int faults = 0;
    qz::SetFileFaultHook([](std::string_view step, const std::string&) { return !(step == "write" && ++faults); });
    const size_t lines = p.Lines.size();
    ui.onModal = [&](QDialog& d) {
        if (dynamic_cast<TFImageNew*>(&d))
            return AnswerNew(d, "W1", "10", "10", "rbPng");
        auto* f = dynamic_cast<TFImage*>(&d);
        f->tvData->setCurrentItem(qz::TreeRoot(f->tvData));
        f->tbNew->click();
        return 0;
    };
    qz::ShowIconEditor(nullptr, 0);
    // The hook is global to the program: it is taken out before the checks so that later tests can
    // write again.
    qz::SetFileFaultHook(nullptr);
    EXPECT_EQ(p.Lines.size(), lines);
    EXPECT_FALSE(qz::FileExists(ico + "/W1.png"));
    for (const std::string& f : qz::ListFolder(ico, true, false))
        EXPECT_EQ(f.find("W1"), std::string::npos) << f;
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().back().find("W1.png"), std::string::npos);
}

TEST_F(ImagesTest, DeleteIsRefusedWhileAPageUsesTheBackgroundAndRenameKeepsReferences)
{
    const int bg = p.NewID();
    std::string err;
    ASSERT_TRUE(qz::WritePicture(visubg + "/B1.gif", qz::WhitePicture(4, 4), qz::PictureFormat::Gif, -1, err));
    p.AddLine("18101|" + Id(bg) + "|" + client + "|Alt|B1|B1.gif|image/gif", true);
    const int user = p.NewID();
    // The page names the background by ID in its fifth field. That reference is what blocks the
    // delete.
    p.AddLine("18001|" + Id(user) + "|" + client + "|Nutzer|" + Id(bg) + "|0|0|0|0", true);
    ui.messageAnswers = {qz::MsgResult::Yes, qz::MsgResult::Yes};
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFImage*>(&d);
        if (!f)
            return 0;
        f->tvData->setCurrentItem(NodeOf(f->tvData, bg));
        f->editCaption->setText("Neu");
        // In Qt setText does not emit textEdited, so the test emits it to have the rename handled
        // like typing.
        emit f->editCaption->textEdited("Neu");
        f->tbDelete->click();
        return 0;
    };
    qz::ShowBackgroundEditor(nullptr, 0, bg);
    EXPECT_EQ(LineOf(18101, bg), "18101|" + Id(bg) + "|" + client + "|Neu|B1|B1.gif|image/gif");
    EXPECT_TRUE(qz::FileExists(visubg + "/B1.gif"));
    // Without the user it goes, with its file.
    p.DeleteLine(p.IDIndex.FindTypeID(18001, user), true);
    // With the page line gone, the same handler runs again with fresh answers, and this time the
    // delete is not refused.
    ui.messageAnswers = {qz::MsgResult::Yes, qz::MsgResult::Yes};
    qz::ShowBackgroundEditor(nullptr, 0, bg);
    EXPECT_EQ(p.IDIndex.FindTypeID(18101, bg), -1);
    EXPECT_FALSE(qz::FileExists(visubg + "/B1.gif"));
}

TEST_F(ImagesTest, PickersReturnTheChosenPictureAndRememberIt)
{
    const int a = AddIcon("A", "IA"), b = AddIcon("Ordner\\B", "IB");
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFImage*>(&d);
        EXPECT_TRUE(qz::ToolBarControlShown(f->tbOk));
        EXPECT_EQ(f->GetSelectedId(), b);
        f->tbOk->click();
        return 1;
    };
    // v[0] is the preselected ID on the way in and the chosen one on the way out.
    std::vector<int> v{b, 0};
    ASSERT_TRUE(qz::Picker(qz::picker::kIcon)(nullptr, v));
    EXPECT_EQ(v[0], b);
    // The next opening without a preselection takes the remembered icon.
    EXPECT_EQ(p.GetPropertyInt("icon0"), b);
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFImage*>(&d);
        EXPECT_EQ(f->GetSelectedId(), b);
        f->tvData->setCurrentItem(NodeOf(f->tvData, a));
        return 0; // cancelled
    };
    EXPECT_EQ(qz::PickIcon(nullptr, 0, 0), -1);
}

TEST_F(ImagesTest, SystemIconsAreReadOnly)
{
    ASSERT_FALSE(p.Clients[0].icons.empty());
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFImage*>(&d);
        EXPECT_TRUE(f->editCaption->isReadOnly());
        QTreeWidgetItem* icon = nullptr;
        for (QTreeWidgetItemIterator it(f->tvData); *it && !icon; ++it)
            if (qz::IsItemNode(*it))
                icon = *it;
        EXPECT_NE(icon, nullptr);
        f->tvData->setCurrentItem(icon);
        EXPECT_FALSE(f->tbNew->isEnabled());
        EXPECT_FALSE(f->tbDelete->isEnabled());
        // The icon is the current node, yet the window reports 0 as its ID.
        EXPECT_EQ(f->GetSelectedId(), 0);
        f->PopupMenuUpdate();
        for (QAction* a : f->PopupMenu1->actions())
            EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
        return 0;
    };
    const size_t lines = p.Lines.size();
    qz::ShowSystemIconEditor(nullptr, 0);
    EXPECT_EQ(p.Lines.size(), lines);
}

TEST_F(ImagesTest, PaintProgramRewritesThePictureAndActivationReloadsIt)
{
    const int id = AddIcon("Bild", "PAINT", 8, 8);
    const std::string paint = dir + "paint.sh";
    // The script overwrites the file in its first argument; the "png:" in front fixes the format
    // whatever the name.
    std::ofstream(paint) << "#!/bin/sh\nconvert -size 64x48 xc:red \"png:$1\"\n";
    fs::permissions(paint, fs::perms::owner_all);
    qz::App().Settings.WriteString("bin_paint", paint);
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFImage*>(&d);
        f->tvData->setCurrentItem(NodeOf(f->tvData, id));
        EXPECT_EQ(f->lblImgSize->text().toStdString(), "8x8");
        // The click is recorded by ui and starts nothing, so the test runs the script itself and
        // then calls ApplicationActivated, which reloads the changed file. The 64x48 label and the
        // red pixel show that size and preview were read anew.
        f->btnImgEdit->click();
        EXPECT_EQ(ui.CountCalls("program"), 1);
        // The paint program's work, then the editor is active again.
        const auto& call = ui.calls.back();
        EXPECT_EQ(call.text, paint);
        EXPECT_EQ(call.args, std::vector<std::string>{f->PicturePath()});
        EXPECT_EQ(system((paint + " '" + f->PicturePath() + "'").c_str()), 0);
        f->ApplicationActivated();
        EXPECT_EQ(f->lblImgSize->text().toStdString(), "64x48");
        EXPECT_EQ(At(f->Preview(), 1, 1), Rgb(255, 0, 0));
        return 0;
    };
    qz::ShowIconEditor(nullptr, 0);
    // A missing program is told, nothing is started.
    qz::App().Settings.WriteString("bin_paint", dir + "nothing");
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFImage*>(&d);
        f->tvData->setCurrentItem(NodeOf(f->tvData, id));
        f->btnImgEdit->click();
        return 0;
    };
    qz::ShowIconEditor(nullptr, 0);
    // Still the one call from the first opening, so the missing program was not started.
    EXPECT_EQ(ui.CountCalls("program"), 1);
    EXPECT_EQ(Messages().back(), qz::App().GetTextFmt("images", "msg_err_paint", dir + "nothing"));
}

// ---- Icon packages -----------------------------------------------------------

class IconPackageTest : public ImagesTest {
protected:
    std::string package;
    void SetUp() override
    {
        ImagesTest::SetUp();
        package = dir + "out.qzi";
    }
    // Exports the branch of folder (0: all) through the manager.
    void Export(int folderOf, std::function<void(TFClientExport&)> check = {})
    {
        ui.fileAnswers = {package};
        // folderOf and check are copied: the handler stays in ui.onModal after Export has
        // returned, when references to its parameters would dangle. The members are reached
        // through this.
        ui.onModal = [&, folderOf, check](QDialog& d) {
            if (auto* c = dynamic_cast<TFClientExport*>(&d)) {
                if (check)
                    check(*c);
                c->btnOk->click();
                return 1;
            }
            auto* f = dynamic_cast<TFImage*>(&d);
            if (folderOf) {
                // The branch exported is the folder that holds the given icon, so Export(b) with
                // "A\B\Bild" exports A\B.
                f->tvData->setCurrentItem(NodeOf(f->tvData, folderOf)->parent());
                f->mnuExport2->trigger();
            } else {
                f->mnuExport1->trigger();
            }
            return 0;
        };
        qz::ShowIconEditor(nullptr, 0);
    }
    // slot is the position of the receiving client, and prefix is put in front of the captions. It
    // has to end in a backslash to name a folder, as "Neu\" does.
    qz::visu::TIconImportResult Import(const std::string& path, int slot = 0, const std::string& prefix = {})
    {
        return qz::visu::ImportIconPackage(p, path, slot, prefix);
    }
    // Names sorted and joined by blanks, so the order inside the zip does not matter; Shell cuts
    // the last blank.
    std::string ZipList(const std::string& path) { return Shell("unzip -Z1 '" + path + "' | sort | tr '\\n' ' '"); }
};

TEST_F(IconPackageTest, ExportOfAFolderTwoLevelsDownAndImportBelowAnotherFolder)
{
    AddIcon("Oben", "I1");
    const int b = AddIcon("A\\B\\Bild", "I2", 5, 3);
    AddIcon("A\\B\\C\\Tief", "I3");
    Export(b);
    ASSERT_TRUE(qz::FileExists(package));
    EXPECT_EQ(ZipList(package), "I2.png I3.png symlist.dat");
    // In the tree's order: folders first.
    const std::string list = Shell("unzip -p '" + package + "' symlist.dat");
    // The captions start at the exported folder, so "A\B\C\Tief" becomes "B\C\Tief". ID and client
    // are written as 0 and "-". The last line ends in "\r" alone because Shell cuts the final
    // newline.
    EXPECT_EQ(list, "IMPORT:IMAGE,VERSION:1.0\r\n0|" + client + "\r\n17301|0|-|B\\C\\Tief|I3|I3.png|image/png\r\n"
                    "17301|0|-|B\\Bild|I2|I2.png|image/png\r");
    // Into a fresh project: the lines, the pictures and the counts.
    for (int i = int(p.Lines.size()) - 1; i >= 0; --i)
        if (qz::TQz2Line(p.Lines[size_t(i)]).GetInt(1) == 17301)
            p.DeleteLine(i, true);
    // The picture folder is removed as well, so the import has to make it again before it can
    // write.
    fs::remove_all(ico);
    const auto r = Import(package, 0, "Neu\\");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.taken, 2);
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(LineOf(17301, r.firstId), "17301|" + Id(r.firstId) + "|" + client + "|Neu\\B\\C\\Tief|I3|I3.png|image/png");
    EXPECT_EQ(Identify(ico + "/I2.png"), "PNG 5x3");
    // A second import takes nothing over.
    const auto again = Import(package, 0, "Neu\\");
    EXPECT_EQ(again.taken, 0);
    EXPECT_EQ(again.total, 2);
    EXPECT_EQ(IconCount(client), 2);
    // And into another client, at the top.
    p.ClientLines.push_back("10005|0|Zweiter|standard|0");
    // Slot 1 is the client just added. It has its own lines and pictures, so keys present in the
    // first client do not count and both icons are taken again.
    const auto other = Import(package, 1);
    EXPECT_EQ(other.taken, 2);
    EXPECT_EQ(IconCount("Zweiter"), 2);
    EXPECT_EQ(LineOf(17301, other.firstId), "17301|" + Id(other.firstId) + "|Zweiter|B\\C\\Tief|I3|I3.png|image/png");
    EXPECT_EQ(Identify(p.ClientPath({"Zweiter", "ico", "I2.png"})), "PNG 5x3");
}

TEST_F(IconPackageTest, UncheckedIconsStayOutAndAllUncheckedWritesNothing)
{
    const int k1 = AddIcon("Meine\\Eins", "K1");
    AddIcon("Meine\\Zwei", "K2");
    AddIcon("Meine\\Drei", "K3");
    Export(k1, [](TFClientExport& c) {
        c.lvItems->clearSelection();
        ASSERT_EQ(c.lvItems->topLevelItemCount(), 3);
        // Sorted by caption: Drei, Eins, Zwei.
        c.lvItems->topLevelItem(1)->setSelected(true);
        c.lvItems->topLevelItem(2)->setSelected(true);
        // Takes the check from the two selected rows, Eins and Zwei, so that Drei with K3.png is
        // left for the package.
        c.btnMi->click();
        EXPECT_EQ(c.lvItems->topLevelItem(0)->checkState(0), Qt::Checked);
    });
    EXPECT_EQ(ZipList(package), "K3.png symlist.dat");
    fs::remove(package);
    const int saves = ui.CountCalls("save");
    Export(k1, [](TFClientExport& c) {
        c.lvItems->clearSelection();
        c.btnMi->click();
    });
    EXPECT_FALSE(qz::FileExists(package));
    // The count is unchanged, so the user was not even asked for a file name.
    EXPECT_EQ(ui.CountCalls("save"), saves);
}

TEST_F(IconPackageTest, APackageOfInfoZipImportsIntoAnotherClientOfTheSameName)
{
    const std::string src = dir + "zipsrc/";
    fs::create_directories(src);
    std::string err;
    ASSERT_TRUE(qz::WritePicture(src + "Z1.gif", qz::WhitePicture(9, 9), qz::PictureFormat::Gif, -1, err));
    // Z2.gif is listed but not packed. The client named in the second line, Anderer, does not
    // decide where the icons go: they are taken into the client of the slot.
    std::ofstream(src + "symlist.dat") << "IMPORT:IMAGE,VERSION:1.0\r\n0|Anderer\r\n"
                                          "17301|0|-|Ordner\\Z|Z1|Z1.gif|image/gif\r\n"
                                          "17301|0|-|Ohne|Z2|Z2.gif|image/gif\r\n";
    ASSERT_EQ(system(("cd '" + src + "' && zip -q -9 '" + package + "' symlist.dat Z1.gif").c_str()), 0);
    const auto r = Import(package);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.taken, 2);
    EXPECT_EQ(Identify(ico + "/Z1.gif"), "GIF 9x9");
    // A line without a picture is taken over without one.
    EXPECT_FALSE(qz::FileExists(ico + "/Z2.gif"));
}

TEST_F(IconPackageTest, HostilePackagesAreRefusedWithNothingWritten)
{
    const std::string src = dir + "bad/";
    fs::create_directories(src);
    // Each call replaces symlist.dat and packs it at once, so the packages differ though they
    // share the folder. extra starts with a blank, as it is put straight behind the file name.
    auto make = [&](const std::string& name, const std::string& symlist, const std::string& extra = {}) {
        std::ofstream(src + "symlist.dat", std::ios::trunc) << symlist;
        const std::string zip = dir + name;
        std::string cmd = "cd '" + src + "' && zip -q '" + zip + "' symlist.dat" + extra;
        EXPECT_EQ(system(cmd.c_str()), 0);
        return zip;
    };
    const std::string head = "IMPORT:IMAGE,VERSION:1.0\r\n0|X\r\n";
    std::ofstream(src + "evil.gif") << "GIF89a";
    fs::create_directories(src + "sub");
    std::ofstream(src + "sub/x.gif") << "GIF89a";
    struct Case { std::string zip; int error; };
    // Error 1 is for an entry with a folder in its name, 3 for a list with wrong content. type.qzi
    // has a valid icon line before the foreign one: the package is refused as a whole, not line by
    // line.
    const Case cases[] = {
        {make("path.qzi", head + "17301|0|-|P|P1|P1.gif|image/gif\r\n", " sub/x.gif"), 1},
        {make("type.qzi", head + "17301|0|-|P|P1|P1.gif|image/gif\r\n13001|0|-|admin|x|y|z\r\n"), 3},
        {make("slash.qzi", head + "17301|0|-|P|P1|../../evil.gif|image/gif\r\n"), 3},
        {make("colon.qzi", head + "17301|0|-|P|P1|c:evil.gif|image/gif\r\n"), 3},
        {make("noclient.qzi", "IMPORT:IMAGE,VERSION:1.0\r\n0|\r\n17301|0|-|P|P1|P1.gif|image/gif\r\n"), 3},
        {make("header.qzi", "IMPORT:VISU,VERSION:1.0\r\n0|X\r\n17301|0|-|P|P1|P1.gif|image/gif\r\n"), 3},
    };
    // A zip whose entry climbs out of the folder.
    const std::string climb = dir + "climb.qzi";
    // Built with Python's zipfile, which stores the entry name "../escaped.gif" as given.
    ASSERT_EQ(system(("python3 -c \"import zipfile; z=zipfile.ZipFile('" + climb +
                      "','w'); z.writestr('symlist.dat','IMPORT:IMAGE,VERSION:1.0\\r\\n0|X\\r\\n'); "
                      "z.writestr('../escaped.gif','x'); z.close()\"").c_str()),
              0);
    const std::string nolist = dir + "nolist.qzi";
    ASSERT_EQ(system(("cd '" + src + "' && zip -q '" + nolist + "' evil.gif").c_str()), 0);
    const size_t lines = p.Lines.size();
    // The state before the imports; comparing the complete listing also finds files with
    // unforeseen names.
    const auto pictures = qz::ListFolder(ico, true, false);
    for (const Case& c : cases)
        EXPECT_EQ(Import(c.zip).error, c.error) << c.zip;
    EXPECT_EQ(Import(climb).error, 1);
    EXPECT_EQ(Import(nolist).error, 2);
    EXPECT_EQ(p.Lines.size(), lines);
    EXPECT_EQ(qz::ListFolder(ico, true, false), pictures);
    EXPECT_FALSE(fs::exists(dir + "escaped.gif"));
    EXPECT_FALSE(fs::exists(dir + "temp/../escaped.gif"));
    EXPECT_FALSE(fs::exists(dir + "evil.gif"));
}

TEST_F(IconPackageTest, AClashingFileNameGetsAFreshKeyAndLeavesTheOwnerAlone)
{
    const int own = AddIcon("Eigen", "SAME", 4, 4);
    const std::string src = dir + "clash/";
    fs::create_directories(src);
    std::string err;
    // A different size from the 4x4 owner tells the two pictures apart: SAME.png must stay 4x4,
    // and the imported one must be found as 20x10 under its new name.
    ASSERT_TRUE(qz::WritePicture(src + "SAME.png", qz::WhitePicture(20, 10), qz::PictureFormat::Png, -1, err));
    std::ofstream(src + "symlist.dat") << "IMPORT:IMAGE,VERSION:1.0\r\n0|X\r\n"
                                          "17301|0|-|Fremd|OTHER|SAME.png|image/png\r\n";
    ASSERT_EQ(system(("cd '" + src + "' && zip -q '" + package + "' symlist.dat SAME.png").c_str()), 0);
    const auto r = Import(package);
    EXPECT_EQ(r.taken, 1);
    EXPECT_EQ(r.renamed, 1);
    EXPECT_EQ(Identify(ico + "/SAME.png"), "PNG 4x4");
    // The new key is "I" and the new ID, and the file name follows it: an ID of 57 gives I57 and
    // I57.png. OTHER from the package is not kept.
    const std::string key = "I" + Id(r.firstId);
    EXPECT_EQ(LineOf(17301, r.firstId), "17301|" + Id(r.firstId) + "|" + client + "|Fremd|" + key + "|" + key +
                                            ".png|image/png");
    EXPECT_EQ(Identify(ico + "/" + key + ".png"), "PNG 20x10");
    EXPECT_EQ(LineOf(17301, own), "17301|" + Id(own) + "|" + client + "|Eigen|SAME|SAME.png|image/png");
}

} // namespace
} // namespace qztest

namespace qztest {
namespace {

TEST_F(IconPackageTest, ACancelledExportWritesNoFileAndKeepsAnOldOne)
{
    AddIcon("Eins", "C1");
    AddIcon("Zwei", "C2");
    const std::vector<std::string> icons(p.Lines.end() - 2, p.Lines.end());
    const auto list = qz::visu::BuildIconList(client, icons, 0);
    int steps = 0;
    // The callback says whether to go on: steps is 1 at the first call, 1 < 2 lets it pass, and
    // the second call returns false. The export thus stops halfway, with work already begun.
    EXPECT_FALSE(qz::visu::WriteIconPackage(p, package, client, list, [&](int) { return ++steps < 2; }));
    EXPECT_FALSE(qz::FileExists(package));
    std::ofstream(package) << "old";
    // Cancelled at the first call, and the file of that name must keep its content: a completed
    // package is needed to replace it.
    EXPECT_FALSE(qz::visu::WriteIconPackage(p, package, client, list, [](int) { return false; }));
    EXPECT_EQ(*qz::ReadFile(package), "old");
    EXPECT_TRUE(qz::ListFolder(qz::App().GetTempFolder(), true, false).empty());
    // Run to the end, the package replaces the old file.
    EXPECT_TRUE(qz::visu::WriteIconPackage(p, package, client, list, [](int) { return true; }));
    EXPECT_EQ(ZipList(package), "C1.png C2.png symlist.dat");
}

} // namespace
} // namespace qztest

namespace qztest {
namespace {

TEST_F(ImagesTest, RestoreRewritesABackgroundWhiteInItsOwnFormatAndSize)
{
    const int bg = p.NewID();
    ASSERT_EQ(system(("convert -size 30x20 xc:blue '" + visubg + "/R1.gif'").c_str()), 0);
    p.AddLine("18101|" + Id(bg) + "|" + client + "|Blau|R1|R1.gif|image/gif", true);
    ui.messageAnswers = {qz::MsgResult::No, qz::MsgResult::Yes};
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFImage*>(&d);
        f->tvData->setCurrentItem(NodeOf(f->tvData, bg));
        f->btnImgClear->click(); // No: left alone
        EXPECT_EQ(At(f->Preview(), 2, 2), Rgb(0, 0, 255));
        f->btnImgClear->click();
        EXPECT_EQ(At(f->Preview(), 2, 2), Rgb(255, 255, 255));
        EXPECT_EQ(f->lblImgSize->text().toStdString(), "30x20");
        return 0;
    };
    qz::ShowBackgroundEditor(nullptr, 0, bg);
    // The rewritten file keeps GIF and 30x20, so the line, which names R1.gif, still fits.
    EXPECT_EQ(Identify(visubg + "/R1.gif"), "GIF 30x20");
}

} // namespace
} // namespace qztest

namespace qztest {
namespace {

TEST_F(ImagesTest, CopyToAnotherClientTakesThePictureAndRefusesAKeyItHas)
{
    const int id = AddIcon("Lampe", "LAMP", 6, 6);
    p.ClientLines.push_back("10005|0|Zweiter|standard|0");
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFImage*>(&d);
        f->tvData->setCurrentItem(NodeOf(f->tvData, id));
        f->PopupMenuUpdate();
        EXPECT_TRUE(f->mnuCopyToAction->isVisible());
        // The submenu entry is named by client position, and 1 is the client added above. It is
        // looked up after PopupMenuUpdate has brought the menu up to date.
        QAction* toSecond = f->mnuCopyTo->findChild<QAction*>("mnuCopyTo1");
        EXPECT_NE(toSecond, nullptr);
        if (toSecond) {
            toSecond->trigger();
            toSecond->trigger(); // the second time the key is there
        }
        return 0;
    };
    qz::ShowIconEditor(nullptr, 0);
    EXPECT_EQ(IconCount("Zweiter"), 1);
    EXPECT_EQ(Identify(p.ClientPath({"Zweiter", "ico", "LAMP.png"})), "PNG 6x6");
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), qz::App().GetText("msg", "icon_exist"));
}

} // namespace
} // namespace qztest

namespace qztest {
namespace {

// A help viewer stand-in: holds the viewer's lock and catches the pages the
// editor sends it on a loopback port.
class HelpViewerStandIn {
public:
    // The process ID in the name keeps test runs side by side from holding each other's lock.
    HelpViewerStandIn() : lock_("[QZ3HELP]-images-" + std::to_string(::getpid()))
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The zeroed port lets the system pick a free one; getsockname reads the number back into
        // a, from where it goes into the link's configuration.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        // Two seconds, so that a page that is not sent ends the wait with "" instead of blocking
        // the test.
        timeval t{2, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        // A copy of the configuration in force, put back by the destructor, since App() outlives
        // this object.
        saved_ = qz::App().HelpLink.Config;
        auto& c = qz::App().HelpLink.Config;
        c.lockName = lock_.Name();
        c.remotePort = ntohs(a.sin_port);
        c.localPort = 0;
        lock_.TryAcquire();
    }
    ~HelpViewerStandIn()
    {
        qz::App().HelpLink.Config = saved_;
        ::close(fd_);
    }
    bool Running() const { return lock_.IsHeld(); }
    // The page of the next datagram, "" when none came.
    std::string Page()
    {
        char buf[300];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        // Covers the timeout, where recv returns -1, and a datagram with nothing behind its first
        // byte.
        if (n <= 1)
            return {};
        // Skips the first byte of the datagram. strnlen stops at a terminator but reads no further
        // than the bytes received, as recv adds none.
        return std::string(buf + 1, strnlen(buf + 1, size_t(n - 1)));
    }

private:
    qz::InstanceLock lock_;
    qz::THelpLinkConfig saved_;
    int fd_ = -1;
};

// Icons are compared by their pixels, as QIcon has no comparison of its own.
QImage IconImage(const QTreeWidgetItem* n) { return n->icon(0).pixmap(16, 16).toImage(); }

TEST_F(ImagesTest, TreeShowsRootFolderAndItemPicturesAlsoOnNewNodes)
{
    const int id = AddIcon("Eigene\\Mein", "MINE");
    // A lambda of its own, because ASSERT needs a void function and the modal handler returns an
    // int.
    const auto check = [&](TFImage* f) {
        QTreeWidgetItem* root = qz::TreeRoot(f->tvData);
        ASSERT_NE(root, nullptr);
        QTreeWidgetItem* item = NodeOf(f->tvData, id);
        ASSERT_NE(item, nullptr);
        QTreeWidgetItem* folder = item->parent();
        ASSERT_TRUE(qz::IsFolderNode(folder));
        for (const QTreeWidgetItem* n : {root, folder, item})
            EXPECT_FALSE(n->icon(0).isNull()) << n->text(0).toStdString();
        EXPECT_NE(IconImage(root), IconImage(folder));
        EXPECT_NE(IconImage(folder), IconImage(item));
        EXPECT_NE(IconImage(root), IconImage(item));
        // A duplicate is a picture node as well.
        f->tvData->setCurrentItem(item);
        Find<QAction>(f, "mnuDuplicate")->trigger();
        ASSERT_EQ(folder->childCount(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(IconImage(folder->child(i)), IconImage(item));
    };
    ui.onModal = [&](QDialog& d) {
        check(dynamic_cast<TFImage*>(&d));
        return 0;
    };
    qz::ShowIconEditor(nullptr, 0);
}

TEST_F(ImagesTest, HelpFollowsTheFocusedControlWithThePageOfTheMode)
{
    HelpViewerStandIn viewer;
    ASSERT_TRUE(viewer.Running());
    const int id = AddIcon("Mein", "MINE");
    // The event is sent directly, so the window need not be active, which a test run cannot count
    // on.
    const auto focus = [](QWidget* w) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
    };
    std::vector<std::string> pages;
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFImage*>(&d);
        f->tvData->setCurrentItem(NodeOf(f->tvData, id));
        for (const char* name : {"editCaption", "btnImgEdit", "btnImgClear"}) {
            // Page waits for the datagram of this focus before the next one is sent, which keeps
            // the pages in order.
            focus(Find<QWidget>(f, name));
            pages.push_back(viewer.Page());
        }
        return 0;
    };
    qz::ShowIconEditor(nullptr, 0);
    EXPECT_EQ(pages, (std::vector<std::string>{"image.html#editCaption", "image.html#btnImgEdit",
                                               "image.html#btnImgClear"}));
    // Backgrounds and system icons have pages of their own.
    ui.onModal = [&](QDialog& d) {
        focus(Find<QWidget>(&d, "editCaption"));
        return 0;
    };
    qz::ShowBackgroundEditor(nullptr, 0, 0);
    // The datagram waited in the socket while the dialog closed, so it can be read after the
    // launcher has returned. The handler stays set and serves the system icons as well.
    EXPECT_EQ(viewer.Page(), "visubg.html#editCaption");
    qz::ShowSystemIconEditor(nullptr, 0);
    EXPECT_EQ(viewer.Page(), "sysico.html#editCaption");
}

} // namespace
} // namespace qztest
