// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Round times of the remote-folder benchmarks (fern_anlegen*.cpp) and their one line of
// output each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace frischblatt::bench {

using Uhr = std::chrono::steady_clock;

inline double millisekunden(Uhr::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double median(std::vector<double> werte) {
    std::sort(werte.begin(), werte.end());
    const auto mitte = werte.size() / 2;
    return werte.size() % 2 == 1 ? werte[mitte] : (werte[mitte - 1] + werte[mitte]) / 2;
}

// "<was> median … ms   fastest …   slowest …", as bench/fern_anlegen.py prints it too.
inline void zeile(const char* was, const std::vector<double>& werte) {
    std::printf("%-34s median %7.2f ms   fastest %7.2f   slowest %7.2f\n", was, median(werte),
                *std::min_element(werte.begin(), werte.end()),
                *std::max_element(werte.begin(), werte.end()));
}

}  // namespace frischblatt::bench
