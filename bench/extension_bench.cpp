// Speed of the file-manager extension: one menu request with the built-in templates and
// 0, 100 or 1000 own ones, compared with the bare reads a request cannot avoid; and one
// create action from start to end without the reveal. Run through bench/run with
// FRISCHBLATT_BENCH_PROGRAMM=frischblatt_extension_bench.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "attrappen.hpp"
#include "bench_heim.hpp"
#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/gio/arbeitsplatz_gio.hpp"
#include "frischblatt/extension/fb_finder_erweiterung.hpp"
#include "frischblatt/extension/kontext_steuerung.hpp"
#include "frischblatt/core/platform/bundle.hpp"
#include "frischblatt/registry/register.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "nautilus_attrappen.hpp"

namespace {

namespace fs = std::filesystem;
using namespace frischblatt;
using namespace frischblatt::bench;
using Uhr = std::chrono::steady_clock;

// An app bundle holding the extension bundle with all built-in templates; it is made
// the main bundle, as the module's own location makes it in the file manager.
fs::path appexAnlegen() {
    const fs::path ort =
        benchHeim() / "bench/Frischblatt.app/Contents/PlugIns/FrischblattFinder.appex";
    if (!fs::exists(ort)) {
        for (const auto& zeile : Vorlagen::mitgeliefert) {
            schreiben(ort / "Contents/Resources/Vorlagen" / zeile.datei, "x");
        }
        fs::create_directories(ort / "Contents/MacOS");
    }
    plattform::hauptBundleFestlegen(ort);
    return ort;
}

void vorbereiten(long eigene) {
    appexAnlegen();
    Einstellungen({"eingebaut:rtf", "eigen:Vorlage 3.txt", "eigen:Alt.docx"}, false).speichern();
    eigeneVorlagenAnlegen(eigene);
}

std::size_t ordnerLesen(const fs::path& ordner) {
    std::size_t anzahl = 0;
    if (DIR* d = ::opendir(ordner.c_str())) {
        while (::readdir(d) != nullptr)
            ++anzahl;
        ::closedir(d);
    }
    return anzahl;
}

void dateiLesen(const fs::path& datei) {
    char puffer[4096];
    const int fd = ::open(datei.c_str(), O_RDONLY | O_CLOEXEC);
    while (::read(fd, puffer, sizeof puffer) > 0) {
    }
    ::close(fd);
    benchmark::DoNotOptimize(puffer);
}

// Whether a request also asks the registry for the enabled state, as GNOME Files'
// module does before each request; the extension logic alone does not.
enum class MitRegister : long { nein = 0, ja = 1 };

// Per own-templates count and registry read, the mean time of each repetition's bare
// reads; the ratios use their median, as the menu benchmarks report medians.
std::map<std::pair<long, MitRegister>, std::vector<double>> leseZeiten;

void verhaeltnisMelden(benchmark::State& state, MitRegister mitRegister, double mittel) {
    auto it = leseZeiten.find({state.range(0), mitRegister});
    if (it == leseZeiten.end() || it->second.empty())
        return;
    auto zeiten = it->second;
    const auto mitte = zeiten.begin() + static_cast<std::ptrdiff_t>(zeiten.size() / 2);
    std::nth_element(zeiten.begin(), mitte, zeiten.end());
    state.counters["zu_lesen"] = mittel / *mitte;
}

// The bare reads: the system calls a menu request cannot do without, because nothing of
// what they read may be kept between requests. They are
// - the settings file, read whole;
// - the listing of the bundle's built-in template folder;
// - the listing of the own-templates folder;
// - with MitRegister::ja, the registry file, read whole (the enabled check).
// The string tables are immutable bundle resources and are kept once read, so reading
// them is no part of a request. Locations are derived afresh per request, but that is
// computation, not a read. `zu_lesen` of the menu benchmarks is their time over this.
void BM_BlosseLesevorgaenge(benchmark::State& state) {
    vorbereiten(state.range(0));
    const auto mitRegister = static_cast<MitRegister>(state.range(1));
    if (mitRegister == MitRegister::ja) {
        std::string meldung;
        Register::werkzeug({"-e", "use", "-i", FRISCHBLATT_ERWEITERUNGS_KENNUNG}, meldung);
    }
    const fs::path einstellungen = Ablage::einstellungsDatei();
    const fs::path registerDatei = Register::datei();
    const fs::path eigene = Ablage::eigeneVorlagen();
    const fs::path eingebaute = appexAnlegen() / "Contents/Resources/Vorlagen";
    double summe = 0;
    for (auto _ : state) {
        const auto start = Uhr::now();
        if (mitRegister == MitRegister::ja)
            dateiLesen(registerDatei);
        dateiLesen(einstellungen);
        benchmark::DoNotOptimize(ordnerLesen(eingebaute));
        benchmark::DoNotOptimize(ordnerLesen(eigene));
        const std::chrono::duration<double> dauer = Uhr::now() - start;
        state.SetIterationTime(dauer.count());
        summe += dauer.count();
    }
    leseZeiten[{state.range(0), mitRegister}].push_back(summe /
                                                        static_cast<double>(state.iterations()));
}

template <typename Arbeitsplatz>
void menueMessen(benchmark::State& state, Arbeitsplatz& arbeitsplatz) {
    vorbereiten(state.range(0));
    test::AttrappeSteuerung steuerung;
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    double summe = 0;
    for (auto _ : state) {
        const auto start = Uhr::now();
        auto menue = erweiterung.menu(Menuearten::contextualMenuForContainer);
        benchmark::DoNotOptimize(menue);
        const std::chrono::duration<double> dauer = Uhr::now() - start;
        state.SetIterationTime(dauer.count());
        summe += dauer.count();
    }
    verhaeltnisMelden(state, MitRegister::nein, summe / static_cast<double>(state.iterations()));
    state.counters["vorlagen"] = static_cast<double>(erweiterung.liste().size());
}

// The catalogue reads alone: settings, built-in and own templates, hidden ones left out.
void BM_AktuelleListe(benchmark::State& state) {
    vorbereiten(state.range(0));
    double summe = 0;
    for (auto _ : state) {
        const auto start = Uhr::now();
        auto angebot = FBFinderErweiterung::aktuelleListe();
        benchmark::DoNotOptimize(angebot);
        const std::chrono::duration<double> dauer = Uhr::now() - start;
        state.SetIterationTime(dauer.count());
        summe += dauer.count();
    }
    verhaeltnisMelden(state, MitRegister::nein, summe / static_cast<double>(state.iterations()));
}

// The extension's own work, with a workspace that answers icon names at once.
void BM_Menue(benchmark::State& state) {
    test::AttrappeArbeitsplatz arbeitsplatz;
    menueMessen(state, arbeitsplatz);
}

// The same with the icon names from the MIME database, as GNOME Files' module does.
void BM_MenueMitGioSymbolen(benchmark::State& state) {
    ArbeitsplatzGio arbeitsplatz({});
    menueMessen(state, arbeitsplatz);
}

// What GNOME Files' module does per request on top: the registry's enabled state.
void BM_Freigabepruefung(benchmark::State& state) {
    std::string meldung;
    Register::werkzeug({"-e", "use", "-i", FRISCHBLATT_ERWEITERUNGS_KENNUNG}, meldung);
    KontextSteuerung steuerung(
        [] { return Register::eingeschaltet(FRISCHBLATT_ERWEITERUNGS_KENNUNG); });
    steuerung.setDirectoryURLs({"/"});
    const Kontext kontext{benchHeim(), {}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(steuerung.bedient(kontext));
    }
}

// One request as GNOME Files makes it, through the built module in its bundle: the
// enabled check, the offered list and the NautilusMenuItem objects, freed again.
void BM_GnomeFilesAnfrage(benchmark::State& state) {
    static NautilusMenuProvider* anbieter = [] {
        test_modul_pfad = FRISCHBLATT_NAUTILUS_MODUL;
        auto* modul = static_cast<GTypeModule*>(g_object_new(test_modul_get_type(), nullptr));
        if (!g_type_module_use(modul))
            return static_cast<NautilusMenuProvider*>(nullptr);
        const GType* typen = nullptr;
        int anzahl = 0;
        reinterpret_cast<TestModul*>(modul)->list_types(&typen, &anzahl);
        return anzahl == 1 ? NAUTILUS_MENU_PROVIDER(g_object_new(typen[0], nullptr)) : nullptr;
    }();
    if (!anbieter) {
        state.SkipWithError("the module did not load");
        return;
    }
    vorbereiten(state.range(0));
    std::string meldung;
    Register::werkzeug({"-e", "use", "-i", FRISCHBLATT_ERWEITERUNGS_KENNUNG}, meldung);
    const fs::path ordner = benchHeim() / "bench/ziel";
    fs::create_directories(ordner);
    auto* info = static_cast<TestDateiInfo*>(g_object_new(test_datei_info_get_type(), nullptr));
    info->ort = g_file_new_for_path(ordner.c_str());
    info->ordner = TRUE;
    double summe = 0;
    std::size_t eintraege = 0;
    for (auto _ : state) {
        const auto start = Uhr::now();
        GList* items =
            nautilus_menu_provider_get_background_items(anbieter, NAUTILUS_FILE_INFO(info));
        eintraege = g_list_length(items);
        nautilus_menu_item_list_free(items);
        const std::chrono::duration<double> dauer = Uhr::now() - start;
        state.SetIterationTime(dauer.count());
        summe += dauer.count();
    }
    g_object_unref(info);
    if (eintraege != 1)
        state.SkipWithError("the module offered no menu");
    verhaeltnisMelden(state, MitRegister::ja, summe / static_cast<double>(state.iterations()));
}

// One create action, start to end, without the reveal: the list is rebuilt, the target
// folder chosen, the file copied and dated, the settings read again.
void BM_Aktion(benchmark::State& state) {
    vorbereiten(state.range(0));
    const fs::path ziel = benchHeim() / "bench/ziel";
    fs::remove_all(ziel);
    fs::create_directories(ziel);
    test::AttrappeSteuerung steuerung;
    test::AttrappeArbeitsplatz arbeitsplatz;
    steuerung.ziel = ziel;
    for (auto _ : state) {
        FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
        const auto start = Uhr::now();
        erweiterung.anlegen(1);
        const std::chrono::duration<double> dauer = Uhr::now() - start;
        state.SetIterationTime(dauer.count());
        state.PauseTiming();
        fs::remove_all(ziel);
        fs::create_directories(ziel);
        arbeitsplatz.journal.clear();
        state.ResumeTiming();
    }
}

// The bare reads run first so that each menu benchmark can report its ratio to them.
BENCHMARK(BM_BlosseLesevorgaenge)
    ->ArgsProduct({{0, 100, 1000}, {0, 1}})
    ->UseManualTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AktuelleListe)
    ->Arg(100)
    ->UseManualTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Menue)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenueMitGioSymbolen)
    ->Arg(100)
    ->UseManualTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GnomeFilesAnfrage)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Freigabepruefung)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Aktion)->Arg(100)->UseManualTime()->Repetitions(15)->ReportAggregatesOnly(true)->Unit(
    benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The registry follows XDG_CONFIG_HOME; the caller's must not lead out of this home.
    setenv("XDG_CONFIG_HOME", (benchHeim() / ".config").c_str(), 1);
    const int status = laufen(argc, argv);
    if (status == 0) {
        fs::remove_all(Register::datei().parent_path());
    }
    return status;
}
