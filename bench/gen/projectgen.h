#pragma once
// Generator of large projects for the benchmarks: per 10 lines one bus
// object, four commands and five other object lines (watches naming bus
// objects, time switches, archive items), so 50,000 lines hold 5,000 bus
// objects and 20,000 commands. Every second bus object is named by someone.
#include <string>
#include <vector>

namespace qzbench {

inline std::vector<std::string> GenerateProjectLines(int total)
{
    std::vector<std::string> lines;
    lines.reserve(size_t(total));
    const int bus = total / 10;
    int id = 1000;
    std::vector<int> busIds;
    for (int i = 0; i < bus; ++i) {
        int b = ++id;
        busIds.push_back(b);
        lines.push_back("11002|" + std::to_string(b) + "|Haus\\Etage " + std::to_string(i % 7) + "\\Licht "
                        + std::to_string(i) + "|1|0|1|1|0|1|0|0|0|0|0|" + std::to_string(i / 256) + "/"
                        + std::to_string(i % 8) + "/" + std::to_string(i % 256));
    }
    auto named = [&](int k) { return busIds[size_t((2 * k) % bus)]; }; // even ones only
    const int others = total / 2;
    int timer = 0;
    for (int k = 0; k < others; ++k) {
        switch (k % 5) {
        case 0: case 1:
            lines.push_back("11003|" + std::to_string(++id) + "|0|" + std::to_string(named(k)) + "|1|0|5");
            break;
        case 2:
            timer = ++id;
            lines.push_back("14010|" + std::to_string(timer) + "|Zeiten\\Uhr " + std::to_string(k) + "|1|0|0");
            break;
        case 3:
            lines.push_back("16200|" + std::to_string(++id) + "|Archive\\Archiv " + std::to_string(k) + "|100|0");
            break;
        default:
        {
            int owner = id;
            int item = ++id;
            lines.push_back("16201|" + std::to_string(item) + "|" + std::to_string(owner) + "|Eintrag|"
                            + std::to_string(named(k)) + "|0");
        }
            break;
        }
    }
    const int commands = total - bus - others;
    for (int c = 0; c < commands; ++c) {
        int op = c % 3 == 0 ? 1 : 0;
        lines.push_back("14011|" + std::to_string(timer) + "|" + std::to_string(c) + "|0|"
                        + std::to_string(named(c)) + "|" + std::to_string(op) + "|"
                        + (op ? std::to_string(named(c + 1)) : std::string("1")) + "|0");
    }
    return lines;
}

} // namespace qzbench
