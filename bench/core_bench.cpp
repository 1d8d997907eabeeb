// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the template core: what a menu reads, the free-name search, and creating a
// file compared with the bare system calls on the same data. Run through bench/run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench_heim.hpp"
#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/vorlagen.hpp"

namespace {

namespace fs = std::filesystem;
using namespace frischblatt;
using namespace frischblatt::bench;

// An extension bundle with all built-in templates and the string tables.
fs::path bundleAnlegen() {
    // The first caller builds the bundle and later ones get the finished path back, so benchmarks
    // can share it in any order. It lies below "bench", which laufen() removes after the run.
    const fs::path ort = benchHeim() / "bench" / "FrischblattFinder.appex";
    if (fs::exists(ort)) {
        return ort;
    }
    for (const auto& zeile : Vorlagen::mitgeliefert) {
        schreiben(ort / "Contents/Resources/Vorlagen" / zeile.datei, "x");
    }
    for (const char* sprache : {"en", "de"}) {
        const fs::path ziel = ort / "Contents/Resources/locale" / sprache / "LC_MESSAGES";
        fs::create_directories(ziel);
        // The string tables are real compiled ones, unlike the one-byte templates above.
        fs::copy_file(fs::path(FRISCHBLATT_BENCH_LOCALE) / sprache / "LC_MESSAGES/Localizable.mo",
                      ziel / "Localizable.mo", fs::copy_options::overwrite_existing);
    }
    return ort;
}

// Writes a settings file with four template identifiers. "eigen:Vorlage 3.txt" names a file that
// eigeneVorlagenAnlegen() creates for counts above 3, while "eigen:Alt.docx" matches none of its
// files.
void einstellungenAnlegen() {
    Einstellungen({"eingebaut:rtf", "eingebaut:swift", "eigen:Vorlage 3.txt", "eigen:Alt.docx"},
                  false)
        .speichern();
}

void BM_Eigene(benchmark::State& state) {
    // Laid out before the loop and therefore not timed. The folder is rebuilt for each count, so
    // files from a larger run cannot distort a smaller one.
    eigeneVorlagenAnlegen(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vorlagen::eigene());
    }
}
BENCHMARK(BM_Eigene)->Arg(10)->Arg(100)->Arg(1000);

void BM_Eingebaute(benchmark::State& state) {
    // Opened once outside the loop, so that only the reading of the templates is timed; BM_Menue
    // opens the bundle in each iteration instead.
    const auto bundle = plattform::Bundle::oeffnen(bundleAnlegen());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vorlagen::eingebaute(*bundle));
    }
}
BENCHMARK(BM_Eingebaute);

void BM_EinstellungenLaden(benchmark::State& state) {
    einstellungenAnlegen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Einstellungen::laden());
    }
}
BENCHMARK(BM_EinstellungenLaden);

// Everything the extension reads for one menu: settings, built-in and own templates.
void BM_Menue(benchmark::State& state) {
    einstellungenAnlegen();
    eigeneVorlagenAnlegen(100);
    const fs::path ort = bundleAnlegen();
    for (auto _ : state) {
        // Not const: Google Benchmark 1.9 (Debian 13) deprecates DoNotOptimize on const
        // values, which the compiler may assume unchanged.
        auto einst = Einstellungen::laden();
        const auto bundle = plattform::Bundle::oeffnen(ort);
        auto liste = Vorlagen::eingebaute(*bundle);
        auto eigene = Vorlagen::eigene();
        liste.insert(liste.end(), eigene.begin(), eigene.end());
        benchmark::DoNotOptimize(einst);
        benchmark::DoNotOptimize(liste);
    }
}
BENCHMARK(BM_Menue)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Occupies the first n candidate names: with 10, candidates 1 to 10 exist, and with 0 the folder
// is empty. The loop creates nothing, so each search meets the same folder.
void BM_FreierName(benchmark::State& state) {
    const fs::path ordner = benchHeim() / "bench" / "frei";
    fs::remove_all(ordner);
    fs::create_directories(ordner);
    for (long i = 1; i <= state.range(0); ++i) {
        schreiben(ordner / Vorlagen::kandidat("Unbenannt", "txt", static_cast<unsigned long>(i)),
                  "");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vorlagen::freierName("Unbenannt", "txt", ordner));
    }
}
BENCHMARK(BM_FreierName)->Arg(0)->Arg(10)->Arg(1000);

// ---- creating a file, against the bare system calls on the same data ----

std::map<long, double> basisZeit;  // seconds per file, by size

// The source is kept between calls and written again only if its size differs. 4 << 10 gives
// "Vorlage-4096.bin" with 4096 bytes.
fs::path vorlageDerGroesse(long groesse) {
    const fs::path quelle =
        benchHeim() / "bench" / "quelle" / ("Vorlage-" + std::to_string(groesse) + ".bin");
    if (!fs::exists(quelle) || static_cast<long>(fs::file_size(quelle)) != groesse) {
        schreiben(quelle, std::string(static_cast<std::size_t>(groesse), 'v'));
    }
    return quelle;
}

fs::path leererZielordner() {
    const fs::path ziel = benchHeim() / "bench" / "ziel";
    fs::remove_all(ziel);
    fs::create_directories(ziel);
    return ziel;
}

// Times the bare sequence by hand: open, create exclusively, copy, date, close. The unlink stays
// outside the measured span but is required, since O_EXCL refuses a name that still exists.
void BM_AnlegenBasis(benchmark::State& state) {
    const fs::path quelle = vorlageDerGroesse(state.range(0));
    const fs::path neu = leererZielordner() / "Vorlage-Kopie.bin";
    double summe = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int ein = ::open(quelle.c_str(), O_RDONLY | O_CLOEXEC);
        const int aus = ::open(neu.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // One call may copy less than the requested 1 GiB. The null offsets let both file
        // positions advance, so the loop continues where the last call stopped and ends at 0, the
        // end of the source, or at an error.
        while (::copy_file_range(ein, nullptr, aus, nullptr, std::size_t{1} << 30, 0) > 0) {
        }
        // The first entry is the access time and the second the modification time; UTIME_NOW makes
        // the kernel use the current time and ignore the seconds.
        const timespec jetzt[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
        ::utimensat(AT_FDCWD, neu.c_str(), jetzt, 0);
        ::close(aus);
        ::close(ein);
        const std::chrono::duration<double> dauer = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(dauer.count());
        summe += dauer.count();
        ::unlink(neu.c_str());
    }
    // Google Benchmark may call this function several times while it looks for a suitable
    // iteration count; the mean of the last call is the one that stays.
    basisZeit[state.range(0)] = summe / static_cast<double>(state.iterations());
}

void BM_Anlegen(benchmark::State& state) {
    const fs::path quelle = vorlageDerGroesse(state.range(0));
    const fs::path ziel = leererZielordner();
    const Vorlage vorlage("eigen:" + quelle.filename().string(), "Vorlage", quelle, false);
    double summe = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The returned path is needed for the unlink below, which leaves the target folder empty,
        // so that each iteration starts from the same state.
        const fs::path neu = Vorlagen::anlegen(vorlage, ziel);
        const std::chrono::duration<double> dauer = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(dauer.count());
        summe += dauer.count();
        ::unlink(neu.c_str());
    }
    const double mittel = summe / static_cast<double>(state.iterations());
    // A command-line filter can leave the baseline out; the counter is then missing instead of
    // wrong. A mean of 30 µs over a baseline of 20 µs reports 1.5.
    if (const auto basis = basisZeit.find(state.range(0)); basis != basisZeit.end()) {
        state.counters["zu_basis"] = mittel / basis->second;
    }
}

// The baseline runs first so that each creation benchmark can report its ratio to it.
BENCHMARK(BM_AnlegenBasis)->Arg(4 << 10)->Arg(4 << 20)->UseManualTime();
// UseManualTime makes the library use the spans given to SetIterationTime, which leave out the
// unlink.
BENCHMARK(BM_Anlegen)->Arg(4 << 10)->Arg(4 << 20)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    // Checks the home before anything else and exits with status 2 if it is not the private one,
    // so that neither the benchmarks nor the removal in laufen() touch another home.
    benchHeim();
    return laufen(argc, argv);
}
