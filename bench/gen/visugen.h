#pragma once
// Additions to the generated projects for the tree-command benchmarks: one
// client with visualisation pages (elements with two commands each, the
// elements switching bus objects of the base project) in the folder "Seiten",
// and a folder "Ordner" of bus objects that nothing names, each with a
// watch entry and a command of its own.
#include "bench/gen/projectgen.h"

#include <string>
#include <vector>

namespace qzbench {

struct VisuSpec {
    int pages = 21;            // page 0 is the one to duplicate, the others fill "Seiten"
    int elementsPerPage = 300;
    int folderObjects = 1000;
};

// Lines the additions take: per page 1 + elements, per element 2 commands,
// per folder object the object, its watch and a command, and the client line.
inline int VisuExtraLines(const VisuSpec& s)
{
    return 1 + s.pages * (1 + 3 * s.elementsPerPage) + 3 * s.folderObjects;
}

// The base generator's project of `total` lines followed by the additions
// (VisuExtraLines more).
inline std::vector<std::string> GenerateVisuProjectLines(int total, const VisuSpec& s = {})
{
    std::vector<std::string> lines = GenerateProjectLines(total);
    int id = 5000000;
    const int busCount = total / 10;
    auto bus = [&](int k) { return std::to_string(1001 + (k % std::max(1, busCount))); };
    lines.push_back("10005|0|Client1|0|0");
    for (int pg = 0; pg < s.pages; ++pg) {
        const int page = ++id;
        std::vector<std::string> elements;
        for (int e = 0; e < s.elementsPerPage; ++e) {
            const int el = ++id;
            lines.push_back("18002|" + std::to_string(el) + "|" + std::to_string(page) + "|Element " + std::to_string(e)
                            + "|0|0|1|9|0|0|0|0|0|0|0|" + bus(e));
            for (int c = 0; c < 2; ++c)
                lines.push_back("18003|" + std::to_string(el) + "|0|0|1|" + bus(e + c) + "|0|1");
        }
        lines.push_back("18001|" + std::to_string(page) + "|Client1|" + (pg == 0 ? "Vorlage" : "Seiten")
                        + "\\Seite " + std::to_string(pg) + "|0|0|0|0");
    }
    for (int k = 0; k < s.folderObjects; ++k) {
        const int b = ++id;
        lines.push_back("11002|" + std::to_string(b) + "|Ordner\\Objekt " + std::to_string(k)
                        + "|1|0|1|1|0|1|0|0|0|0|0|9/9/" + std::to_string(k % 256));
        lines.push_back("11003|0|" + std::to_string(b) + "|" + bus(k) + "|1|0|5");
        lines.push_back("14011|" + std::to_string(b) + "|0|0|" + bus(k) + "|0|1|0"); // owned by the object
    }
    return lines;
}

} // namespace qzbench
