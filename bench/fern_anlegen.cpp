// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Creating a new file in a folder that GIO reaches by URI, timed against the floor of
// that layer: one plain copy of the template into the same folder (g_file_copy), in the
// same process over the same warm connection. Run by bench/fern_anlegen.py, which sets up
// the server and the session.
//   frischblatt_fern_anlegen <folder URI> <template file> <rounds>
// Each round makes one file each way, alternating, and removes both again untimed, so
// every round meets the folder as the first one did. Prints the median and the fastest
// and slowest round of each, in milliseconds, and the ratio of the medians.
#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/core/vorlage.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "frischblatt/gio/gio_ordner.hpp"
#include "messreihe.hpp"

namespace {

namespace bench = frischblatt::bench;
namespace fs = std::filesystem;
using bench::median;
using bench::millisekunden;
using bench::Uhr;
using bench::zeile;

void entfernen(const std::string& uri) {
    GFile* datei = g_file_new_for_uri(uri.c_str());
    GError* fehler = nullptr;
    if (!g_file_delete(datei, nullptr, &fehler)) {
        std::fprintf(stderr, "could not remove %s: %s\n", uri.c_str(), fehler->message);
        g_error_free(fehler);
        std::exit(1);
    }
    g_object_unref(datei);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder URI> <template file> <rounds>\n", argv[0]);
        return 2;
    }
    const fs::path ordner = argv[1];
    const fs::path quelle = argv[2];
    const int runden = std::atoi(argv[3]);
    const frischblatt::Vorlage vorlage("eigen:" + quelle.filename().string(),
                                       quelle.stem().string(), quelle, false);
    GFile* von = g_file_new_for_path(quelle.c_str());
    const std::string kopie = ordner.string() + "/Kopie" + quelle.extension().string();
    GFile* nach = g_file_new_for_uri(kopie.c_str());

    std::vector<double> anlegen;
    std::vector<double> kopieren;
    std::string name;
    try {
        for (int runde = 0; runde < runden; ++runde) {
            // As the extension does it: a fresh folder object for each creation.
            const auto beginn = Uhr::now();
            frischblatt::GioOrdner zielordner(ordner);
            const fs::path neu = frischblatt::Vorlagen::anlegen(vorlage, zielordner);
            anlegen.push_back(millisekunden(Uhr::now() - beginn));
            name = frischblatt::plattform::letzterNameVon(neu);
            entfernen(neu.string());

            const auto anfang = Uhr::now();
            GError* fehler = nullptr;
            if (!g_file_copy(von, nach, G_FILE_COPY_NONE, nullptr, nullptr, nullptr, &fehler)) {
                std::fprintf(stderr, "g_file_copy: %s\n", fehler->message);
                return 1;
            }
            kopieren.push_back(millisekunden(Uhr::now() - anfang));
            entfernen(kopie);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "creation failed: %s\n", e.what());
        return 1;
    }
    g_object_unref(von);
    g_object_unref(nach);

    std::printf("%d rounds; the new file is named \"%s\"\n", runden, name.c_str());
    zeile("new file from the template", anlegen);
    zeile("floor: g_file_copy of the template", kopieren);
    std::printf("ratio of the medians: %.2f\n", median(anlegen) / median(kopieren));
    return 0;
}
