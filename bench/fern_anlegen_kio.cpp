// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Creating a new file in a remote folder through KIO, as the Dolphin module does it,
// timed against the floor of that layer: one KIO::file_copy of the template into the same
// folder, in the same process over the same warm worker. Run by bench/fern_anlegen.py.
//   frischblatt_fern_anlegen_kio <folder URL> <template file> <rounds>
// As in Dolphin, the creation runs on a worker thread whose every request is a job on the
// main thread, which keeps running its event loop meanwhile. Each round makes one file
// each way and removes both again untimed. Prints the median and the fastest and slowest
// round of each, in milliseconds, and the ratio of the medians.
#include <KIO/FileCopyJob>
#include <KIO/SimpleJob>
#include <QApplication>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/core/vorlage.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "frischblatt/dolphin/kio_ordner.hpp"
#include "messreihe.hpp"

namespace {

namespace bench = frischblatt::bench;
namespace fs = std::filesystem;
using bench::median;
using bench::millisekunden;
using bench::Uhr;
using bench::zeile;

QUrl url(const fs::path& uri) {
    return QUrl(QString::fromStdString(uri.native()), QUrl::StrictMode);
}

void entfernen(const QUrl& ort) {
    auto* job = KIO::file_delete(ort, KIO::HideProgressInfo);
    if (!job->exec()) {
        std::fprintf(stderr, "could not remove %s: %s\n", qPrintable(ort.toString()),
                     qPrintable(job->errorString()));
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder URL> <template file> <rounds>\n", argv[0]);
        return 2;
    }
    QApplication anwendung(argc, argv);
    const fs::path ordner = argv[1];
    const fs::path quelle = argv[2];
    const int runden = std::atoi(argv[3]);
    const frischblatt::Vorlage vorlage("eigen:" + quelle.filename().string(),
                                       quelle.stem().string(), quelle, false);
    const QUrl von = QUrl::fromLocalFile(QString::fromStdString(quelle.native()));
    const QUrl kopie =
        url(frischblatt::plattform::eintragsOrt(ordner, "Kopie" + quelle.extension().string()));

    std::vector<double> anlegen;
    std::vector<double> kopieren;
    std::string name;
    try {
        for (int runde = 0; runde < runden; ++runde) {
            const auto beginn = Uhr::now();
            auto neu = std::async(std::launch::async, [&] {
                // As the module does it: a fresh folder object for each creation.
                frischblatt::dolphin::KioOrdner zielordner(ordner);
                return frischblatt::Vorlagen::anlegen(vorlage, zielordner);
            });
            while (neu.wait_for(std::chrono::microseconds(50)) != std::future_status::ready) {
                QCoreApplication::processEvents();
            }
            const fs::path angelegt = neu.get();
            anlegen.push_back(millisekunden(Uhr::now() - beginn));
            name = frischblatt::plattform::letzterNameVon(angelegt);
            entfernen(url(angelegt));

            const auto anfang = Uhr::now();
            auto* job = KIO::file_copy(von, kopie, -1, KIO::HideProgressInfo);
            if (!job->exec()) {
                std::fprintf(stderr, "KIO::file_copy: %s\n", qPrintable(job->errorString()));
                return 1;
            }
            kopieren.push_back(millisekunden(Uhr::now() - anfang));
            entfernen(kopie);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "creation failed: %s\n", e.what());
        return 1;
    }

    std::printf("%d rounds; the new file is named \"%s\"\n", runden, name.c_str());
    zeile("new file from the template", anlegen);
    zeile("floor: KIO::file_copy of the template", kopieren);
    std::printf("ratio of the medians: %.2f\n", median(anlegen) / median(kopieren));
    return 0;
}
