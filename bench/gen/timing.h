#pragma once
// The median wall time of a few runs of a piece of work, for the summaries
// that print the growth from one size to the next.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace qzbench {

template <class F>
double MedianSeconds(F&& f, int runs = 5)
{
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) {
        auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The growth from the last figure to this one ("-" for the first).
inline std::string Growth(double now, double last)
{
    return last > 0 ? std::to_string(now / last).substr(0, 4) + "x" : "-";
}

} // namespace qzbench
