// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's reload on activation, timed in-process: the model reads settings and both
// template lists again and sets off a look for the import offer on a worker thread (whose
// answer a later turn of the event loop takes over), and the window redraws from them.
//   frischblatt_neuladen [RUNDEN]
// prints the median of RUNDEN reloads in milliseconds, the number of own rows, and the
// milliseconds the window took to be built and to be shown the first time. Run with a prepared home
// (through bench/app_start.py, which gives it one with 1,000 own templates) on any Qt platform.
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/fenster/hauptansicht.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    frischblatt::plattform::hauptBundleFestlegen(std::filesystem::path(FRISCHBLATT_APP_BUNDLE));
    const int runden = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const auto aufbauBeginn = std::chrono::steady_clock::now();
    frischblatt::fenster::Hauptansicht ansicht;
    const auto gebaut = std::chrono::steady_clock::now();
    ansicht.resize(520, 720);
    ansicht.show();
    QApplication::processEvents();
    ansicht.repaint();
    const auto gezeigt = std::chrono::steady_clock::now();
    // The rows past the first screenfuls, built in batches after the show.
    while (ansicht.eigeneZeilen().size() < ansicht.modell().eigene().size()) {
        QApplication::processEvents();
    }
    std::vector<double> zeiten;
    for (int i = 0; i < runden; ++i) {
        const auto beginn = std::chrono::steady_clock::now();
        ansicht.modell().neuLaden();
        // The redraw the reload scheduled, and its paint.
        QApplication::processEvents();
        ansicht.repaint();
        zeiten.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - beginn)
                .count());
    }
    std::sort(zeiten.begin(), zeiten.end());
    const auto ms = [](auto dauer) {
        return std::chrono::duration<double, std::milli>(dauer).count();
    };
    std::printf("%.2f %zu %.1f %.1f\n", zeiten[zeiten.size() / 2], ansicht.eigeneZeilen().size(),
                ms(gebaut - aufbauBeginn), ms(gezeigt - gebaut));
    return 0;
}
