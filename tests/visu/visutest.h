#pragma once
// A program folder with the demo project and one client of the shipped
// design, and a page of that client to put elements on.
#include "core/line/qz2line.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "editors/visu/visumodel.h"
#include "shell/shellfixture.h"

#include <QColor>
#include <QImage>
#include <string>

namespace qztest {

class VisuTest : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();
    std::string client;
    int page = 0;

    void SetUp() override
    {
        ShellTest::SetUp();
        const std::string dist = std::string(QZ_SOURCE_DIR) + "/dist/";
        // The shell's program folder may hold them already.
        fs::copy(dist + "designs", dir + "designs",
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        fs::copy_file(dist + "dat/cam.bmp", dir + "dat/cam.bmp", fs::copy_options::skip_existing);
        ASSERT_TRUE(p.Load(Demo()));
        // The library outlives a project (and so an earlier test in this process).
        p.GlobalLib->Clear();
        if (p.ClientCount() == 0) {
            ASSERT_EQ(p.AddClient(nullptr, "standard"), 0);
        }
        client = qz::TQz2Line(p.ClientLines[0]).GetStr(3);
        page = p.NewID();
        p.AddLine("18001|" + std::to_string(page) + "|" + client + "|Testseite|0|0|0|0|0", true);
    }

    std::string Id(int id) const { return std::to_string(id); }
    // ID of the demo's line of that type whose caption (the last segment of
    // field 4) is the text; 0 when there is none.
    int DemoId(int type, const std::string& caption) const
    {
        for (int i = 0; i < p.LineCount(); ++i) {
            const qz::TQz2Line l(p.GetLine(i));
            if (l.GetInt(1) == type && l.GetPathName(4) == caption)
                return l.GetInt(2);
        }
        ADD_FAILURE() << "the demo has no " << type << " " << caption;
        return 0;
    }
    // Adds an element line "type|id|page|rest"; returns the new ID.
    int AddElement(int type, const std::string& rest)
    {
        const int id = p.NewID();
        p.AddLine(std::to_string(type) + "|" + Id(id) + "|" + Id(page) + "|" + rest, true);
        return id;
    }
    // Opens the page as the designer does.
    void Open(qz::TQz2Visu& v, int width = 200, int height = 150)
    {
        v.ResetLayers();
        v.SetDesign(client);
        v.SetBackground(v.pagePicture, v.stretch);
        v.SetPageRect({0, 0, width, height});
        v.LoadPage(page);
        v.BuildBackground();
        v.DrawElements();
    }
};

inline QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }
inline QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

} // namespace qztest
