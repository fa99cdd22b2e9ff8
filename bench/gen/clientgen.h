#pragma once
// Generator of client data for the benchmarks: the looks of clients, menu
// items whose per-client records name them, and visualisation pages with
// elements, on top of the large generated project.
#include "bench/gen/projectgen.h"

#include <string>
#include <vector>

namespace qzbench {

constexpr int kLookKeys = 200; // icons per client; dynamic texts and icons a quarter each

// Design file text of a client whose looks have the shared keys.
inline std::string GenerateDesignText(const std::string& name)
{
    std::string s = "!QZCLIENT\r\n0|1.1\r\n1|" + name + "|Client " + name + "|0|1|0|0|0|1\r\n3|800|600|640|480\r\n";
    for (int k = 0; k < kLookKeys; ++k)
        s += "101|K" + std::to_string(k) + "|Icons\\I" + std::to_string(k) + "|i" + std::to_string(k) + ".gif|image/gif\r\n";
    for (int k = 0; k < kLookKeys / 4; ++k) {
        s += "200|" + std::to_string(k) + "|T" + std::to_string(k) + "|Texte\\T|1|a|b|c|d\r\n";
        s += "201|" + std::to_string(k) + "||0|0|x\r\n";
        s += "300|" + std::to_string(k) + "|D" + std::to_string(k) + "|Knopf\\D|1|K" + std::to_string(k) + "\r\n";
        s += "301|" + std::to_string(k) + "||0|0|K" + std::to_string(k + 1) + "|0\r\n";
    }
    s += "110|K0|K1|K2|K3|K4|K5|K6|K7|K8|K9|K10|K11|K12\r\n112|K0\r\n";
    return s;
}

// Lines of one client: looks (IDs from id on), pages with elements and
// their commands. ids receives the look IDs by kind (icon, text, dynamic icon).
inline void AppendClientLines(std::vector<std::string>& lines, const std::string& client, int& id, int pages,
                              int elementsPerPage, std::vector<int>* icons = nullptr)
{
    for (int k = 0; k < kLookKeys; ++k) {
        lines.push_back("17301|" + std::to_string(++id) + "|" + client + "|Icons\\I|K" + std::to_string(k) + "|i.gif|x");
        if (icons)
            icons->push_back(id);
    }
    for (int k = 0; k < kLookKeys / 4; ++k) {
        int t = ++id;
        lines.push_back("17101|" + std::to_string(t) + "|" + client + "|T|T" + std::to_string(k) + "|1|a|b|c|d");
        lines.push_back("17102|0|" + std::to_string(t) + "|0|0|x");
        int d = ++id;
        lines.push_back("17201|" + std::to_string(d) + "|" + client + "|D|D" + std::to_string(k) + "|1|0");
        lines.push_back("17202|0|" + std::to_string(d) + "|0|0|0|0");
    }
    std::string first = "17302|0|" + client, second = "17303|0|" + client;
    for (int k = 0; k < 13; ++k) {
        first += "|0";
        second += "|0";
    }
    lines.push_back(first);
    lines.push_back(second);
    lines.push_back("17304|0|" + client + "|0");
    for (int pg = 0; pg < pages; ++pg) {
        int page = ++id;
        lines.push_back("18001|" + std::to_string(page) + "|" + client + "|Seiten\\S" + std::to_string(pg) + "|0|0|0|0");
        for (int e = 0; e < elementsPerPage; ++e) {
            int el = ++id;
            lines.push_back("18005|" + std::to_string(el) + "|" + std::to_string(page) + "|E|" + std::to_string(100 * e)
                            + "|" + std::to_string(60 * e) + "|120|20|0|0|0|0|0|0|0");
            lines.push_back("18004|" + std::to_string(el) + "|" + std::to_string(page) + "|0|0|0|0");
        }
    }
}

// The large project with `clients` clients and `menuItems` menu items whose
// client-1 records name client 1's looks. total counts every line.
inline std::vector<std::string> GenerateClientProject(int total, int clients, int menuItems, int pagesPerClient,
                                                      std::vector<std::string>& clientNames)
{
    std::vector<std::string> lines;
    int id = 5000000;
    std::vector<int> icons;
    for (int c = 1; c <= clients; ++c) {
        std::string name = "Client" + std::to_string(c);
        clientNames.push_back(name);
        lines.push_back("10005|" + std::to_string(++id) + "|" + name + "|" + name + "|0|1");
        AppendClientLines(lines, name, id, pagesPerClient, 10, c == 1 ? &icons : nullptr);
    }
    for (int m = 0; m < menuItems; ++m) {
        std::string line = "12001|" + std::to_string(++id) + "|Menue\\M" + std::to_string(m) + "|2|0|0|0|0|0|0|0|0|0|0";
        for (int c = 1; c <= 5; ++c) {
            int icon = icons[size_t(m) % icons.size()];
            line += c <= clients ? "|" + std::to_string(id) + "\\a\\b\\0\\" + std::to_string(icon) + "\\0\\c\\d\\0\\"
                                       + std::to_string(icon) + "\\0"
                                 : std::string("|0\\\\\\0\\0\\0\\\\\\0\\0\\0");
        }
        line += "|0";
        lines.push_back(line);
    }
    int rest = total - int(lines.size());
    if (rest > 0)
        for (auto& l : GenerateProjectLines(rest))
            lines.push_back(std::move(l));
    return lines;
}

} // namespace qzbench
