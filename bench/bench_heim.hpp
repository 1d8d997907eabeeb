// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The private home the benchmarks run in, and the files they lay out below it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frischblatt/core/ablage.hpp"

namespace frischblatt::bench {

inline void schreiben(const std::filesystem::path& pfad, const std::string& inhalt) {
    std::filesystem::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary | std::ios::trunc) << inhalt;
}

// The private home given by bench/run; nothing runs anywhere else.
inline std::filesystem::path benchHeim() {
    static const std::filesystem::path kHeim = [] {
        const char* soll = std::getenv("FRISCHBLATT_BENCH_HOME");
        const auto drin = [&](const std::filesystem::path& ort) {
            return ort.native().rfind(std::string(soll) + "/", 0) == 0;
        };
        if (soll == nullptr || Ablage::zuhause() != std::filesystem::path(soll) ||
            !drin(Ablage::ordner()) || !drin(Ablage::eigeneVorlagen())) {
            std::fprintf(stderr,
                         "Run through bench/run: it gives the benchmarks a home of "
                         "their own.\n");
            std::exit(2);
        }
        return std::filesystem::path(soll);
    }();
    return kHeim;
}

// Exactly `anzahl` own templates, whatever the folder held before.
inline void eigeneVorlagenAnlegen(long anzahl) {
    std::filesystem::remove_all(Ablage::eigeneVorlagen());
    std::filesystem::create_directories(Ablage::eigeneVorlagen());
    for (long i = 0; i < anzahl; ++i) {
        schreiben(Ablage::eigeneVorlagen() / ("Vorlage " + std::to_string(i) + ".txt"), "x");
    }
}

// Runs the benchmarks the command line selects, then removes what they laid out in the
// home. Answers the exit status; on unknown arguments nothing runs and nothing is removed.
inline int laufen(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchHeim() / "bench");
    std::filesystem::remove_all(Ablage::ordner());
    std::filesystem::remove_all(Ablage::eigeneVorlagen().parent_path());
    return 0;
}

}  // namespace frischblatt::bench
