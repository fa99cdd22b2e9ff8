// A logic page built from hand-edited lines with the shipped block catalogue:
// loaded with its repairs (every question answered with its default),
// routed and drawn, and the page formats text. The first byte picks the
// page ID among the first five page lines, or the formats reader.
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/model/logicpage.h"
#include "fuzz/fuzzsupport.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    qzfuzz::Reset();
    static const bool gatesRead = [] {
        qz::App().ReadLogicGates();
        return true;
    }();
    (void)gatesRead;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 0xFF) {
        qz::ParsePageSizes(text);
        return 0;
    }
    auto& p = qz::Project();
    std::vector<int> pages;
    for (const std::string& line : qzfuzz::Lines(text)) {
        if (p.AddLine(line, false) >= 0 && line.rfind("20100|", 0) == 0)
            pages.push_back(qz::TQz2Line(line).GetInt(2));
    }
    if (pages.empty())
        return 0;
    const int pageId = pages[data[0] % std::min<size_t>(pages.size(), 5)];
    static QImage image(400, 300, QImage::Format_RGB32);
    static qz::TFixedTextMetrics metrics;
    qz::LogicCanvas canvas(&image, &metrics);
    qz::TFontSettings font;
    qz::TGuiDrawItems page(p, qz::App());
    int w = 0, h = 0;
    qz::ReadPageLineSize(p, pageId, w, h);
    page.LoadPage(canvas, pageId, nullptr, qzfuzz::ProgramFolder(), font, h, w);
    page.Repaint(canvas, true);
    return 0;
}
