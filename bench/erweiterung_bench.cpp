// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the file-manager extension: one menu request with the built-in templates and
// 0, 100 or 1000 own ones, compared with the bare reads a request cannot avoid and with
// what GNOME Files' extension library costs for the same number of bare items; and one
// create action from start to end without the reveal. Requests with nothing changed and
// the first request after a change are measured apart; `systemaufrufe` is the system
// calls per request (root only; see systemaufrufe.hpp). Run through bench/run with
// FRISCHBLATT_BENCH_PROGRAMM=frischblatt_erweiterung_bench.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "attrappen.hpp"
#include "bench_heim.hpp"
#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "frischblatt/erweiterung/fb_finder_erweiterung.hpp"
#include "frischblatt/erweiterung/kontext_steuerung.hpp"
#include "frischblatt/gio/arbeitsplatz_gio.hpp"
#include "frischblatt/registry/register.hpp"
#include "nautilus_attrappen.hpp"
#include "systemaufrufe.hpp"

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

// When the benchmarks last changed anything a request reads.
Uhr::time_point letzteAenderung = Uhr::now();

// The extension enabled in the registry, as the app leaves it.
void registerEinschalten() {
    // Once per process; the flag only holds the first call's result.
    [[maybe_unused]] static const bool kEingeschaltet = [] {
        std::string meldung;
        Register::werkzeug({"-e", "use", "-i", FRISCHBLATT_ERWEITERUNGS_KENNUNG}, meldung);
        letzteAenderung = Uhr::now();
        return true;
    }();
}

// The settings, the registry entry and exactly `eigene` own templates; files that are
// already as wanted are left alone, so that a request can trust what it read before.
void vorbereiten(long eigene) {
    static long angelegt = -1;
    appexAnlegen();
    registerEinschalten();
    if (angelegt == eigene) {
        return;
    }
    if (angelegt < 0) {
        Einstellungen({"eingebaut:rtf", "eigen:Vorlage 3.txt", "eigen:Alt.docx"}, false)
            .speichern();
    }
    eigeneVorlagenAnlegen(eigene);
    angelegt = eigene;
    letzteAenderung = Uhr::now();
}

// Waits until what the benchmarks last changed lies outside the file-system timestamp
// granularity a request allows for (2 s), so that a request may trust its stamps.
void ruhen() {
    std::this_thread::sleep_until(letzteAenderung + std::chrono::milliseconds(2100));
}

// What changes before each request: nothing, or the offer, for real: one own template is
// renamed, back and forth. The folder is left as vorbereiten() made it.
enum class Aenderung { keine, umbenannt };

class Vorlagenaenderung {
  public:
    explicit Vorlagenaenderung(Aenderung art)
        : art_(art),
          a_(Ablage::eigeneVorlagen() / "Vorlage 0.txt"),
          b_(Ablage::eigeneVorlagen() / "Vorlage 0 neu.txt") {}
    ~Vorlagenaenderung() {
        if (umbenannt_) {
            umbenennen();
        }
    }
    Vorlagenaenderung(const Vorlagenaenderung&) = delete;
    Vorlagenaenderung& operator=(const Vorlagenaenderung&) = delete;

    void operator()() {
        if (art_ == Aenderung::umbenannt) {
            umbenennen();
        }
    }

  private:
    void umbenennen() {
        fs::rename(umbenannt_ ? b_ : a_, umbenannt_ ? a_ : b_);
        umbenannt_ = !umbenannt_;
        letzteAenderung = Uhr::now();
    }

    Aenderung art_;
    fs::path a_, b_;
    bool umbenannt_ = false;
};

// Times `anfrage()` once per iteration, after an untimed `vorher()`, and answers the mean
// time of the repetition. `anfrage()` answers whether the request made new objects (a
// new answer, new host items). Ten requests before the timed ones, each after its
// `vorher()`, give the counters `systemaufrufe` (per request, where counting is allowed)
// and `neu` (the share that made new objects).
template <class Vorher, class Anfrage>
double messen(benchmark::State& state, Vorher&& vorher, Anfrage&& anfrage) {
    constexpr int kProben = 10;
    {
        Systemaufrufe zaehler;
        std::uint64_t aufrufe = 0;
        int neu = 0;
        for (int i = 0; i < kProben; ++i) {
            vorher();
            aufrufe += zaehler.zaehlen([&] { neu += anfrage() ? 1 : 0; });
        }
        if (zaehler.bereit()) {
            state.counters["systemaufrufe"] = static_cast<double>(aufrufe) / kProben;
        }
        state.counters["neu"] = static_cast<double>(neu) / kProben;
    }
    double summe = 0;
    for (auto _ : state) {
        vorher();
        const auto start = Uhr::now();
        benchmark::DoNotOptimize(anfrage());
        const std::chrono::duration<double> dauer = Uhr::now() - start;
        state.SetIterationTime(dauer.count());
        summe += dauer.count();
    }
    return summe / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

std::size_t ordnerLesen(const fs::path& ordner) {
    std::size_t anzahl = 0;
    if (DIR* d = ::opendir(ordner.c_str())) {
        while (::readdir(d) != nullptr) {
            ++anzahl;
        }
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
// Per own-templates count, the same for the host floor.
std::map<long, std::vector<double>> bodenZeiten;

void verhaeltnisMelden(benchmark::State& state, const char* name, std::vector<double> zeiten,
                       double mittel) {
    if (zeiten.empty()) {
        return;
    }
    const auto mitte = zeiten.begin() + static_cast<std::ptrdiff_t>(zeiten.size() / 2);
    std::nth_element(zeiten.begin(), mitte, zeiten.end());
    state.counters[name] = mittel / *mitte;
}

void verhaeltnisMelden(benchmark::State& state, MitRegister mitRegister, double mittel,
                       const char* name = "zu_lesen") {
    verhaeltnisMelden(state, name, leseZeiten[{state.range(0), mitRegister}], mittel);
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
    const fs::path einstellungen = Ablage::einstellungsDatei();
    const fs::path registerDatei = Register::datei();
    const fs::path eigene = Ablage::eigeneVorlagen();
    const fs::path eingebaute = appexAnlegen() / "Contents/Resources/Vorlagen";
    double summe = 0;
    for (auto _ : state) {
        const auto start = Uhr::now();
        if (mitRegister == MitRegister::ja) {
            dateiLesen(registerDatei);
        }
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
    ruhen();
    benchmark::DoNotOptimize(erweiterung.menu(menuearten::contextualMenuForContainer));
    double summe = 0;
    for (auto _ : state) {
        const auto start = Uhr::now();
        auto menue = erweiterung.menu(menuearten::contextualMenuForContainer);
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

// One menu request of the extension logic as the hosts make it (beantworten: the
// registry's enabled state, the offer and the answer), of kind `art` for a folder's
// background (1) or one selected file (0), with the built-in templates and
// state.range(0) own ones. The workspace answers icon names at once.
// - With `Aenderung::keine` nothing changed since the request before: the stamps are
//   checked and the kept answer comes back.
// - With `Aenderung::umbenannt` an own template was renamed before each request: the
//   first request after a change, which reads again and makes a new answer.
// `zu_lesen` is the time over the bare reads with the registry file, `zu_lesen_ohne_register`
// over those without it; `neu` the share of requests that made a new answer.

void logikAnfrage(benchmark::State& state, Aenderung aenderung) {
    vorbereiten(state.range(0));
    const auto art = static_cast<MenueArt>(state.range(1));
    KontextSteuerung steuerung(
        [abfrage = Register::EingeschaltetAbfrage(FRISCHBLATT_ERWEITERUNGS_KENNUNG)]() mutable {
            return abfrage();
        });
    test::AttrappeArbeitsplatz arbeitsplatz;
    FBFinderErweiterung erweiterung(steuerung, arbeitsplatz);
    const fs::path ordner = benchHeim() / "bench/ziel";
    fs::create_directories(ordner);
    schreiben(ordner / "Brief.txt", "x");
    const Kontext kontext = art == menuearten::contextualMenuForItems
                                ? Kontext::ausAuswahl({ordner / "Brief.txt"})
                                : Kontext{ordner, {}};
    Vorlagenaenderung vorher(aenderung);
    ruhen();
    auto letzte = beantworten(erweiterung, steuerung, art, kontext);
    const double mittel = messen(state, vorher, [&] {
        auto antwort = beantworten(erweiterung, steuerung, art, kontext);
        const bool neu = antwort != letzte;
        letzte = std::move(antwort);
        return neu;
    });
    if (!letzte) {
        state.SkipWithError("the request was not served");
        return;
    }
    verhaeltnisMelden(state, MitRegister::ja, mittel);
    verhaeltnisMelden(state, MitRegister::nein, mittel, "zu_lesen_ohne_register");
}

void BM_LogikAnfrage(benchmark::State& state) {
    logikAnfrage(state, Aenderung::keine);
}

void BM_LogikAnfrageNachAenderung(benchmark::State& state) {
    logikAnfrage(state, Aenderung::umbenannt);
}

// What GNOME Files' module does per request on top: the registry's enabled state.
void BM_Freigabepruefung(benchmark::State& state) {
    registerEinschalten();
    KontextSteuerung steuerung(
        [] { return Register::eingeschaltet(FRISCHBLATT_ERWEITERUNGS_KENNUNG); });
    steuerung.ueberwachen({"/"});
    const Kontext kontext{benchHeim(), {}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(steuerung.bedient(kontext));
    }
}

// GNOME Files' side of a request: the module built in the bundle, loaded as GNOME Files
// loads it, and the file infos it hands over.
NautilusMenuProvider* anbieter() {
    static NautilusMenuProvider* geladen = [] {
        test_modul_pfad = FRISCHBLATT_NAUTILUS_MODUL;
        auto* modul = static_cast<GTypeModule*>(g_object_new(test_modul_get_type(), nullptr));
        if (!g_type_module_use(modul)) {
            return static_cast<NautilusMenuProvider*>(nullptr);
        }
        const GType* typen = nullptr;
        int anzahl = 0;
        reinterpret_cast<TestModul*>(modul)->list_types(&typen, &anzahl);
        return anzahl == 1 ? NAUTILUS_MENU_PROVIDER(g_object_new(typen[0], nullptr)) : nullptr;
    }();
    return geladen;
}

TestDateiInfo* dateiInfo(const fs::path& ort, bool ordner) {
    auto* info = static_cast<TestDateiInfo*>(g_object_new(test_datei_info_get_type(), nullptr));
    info->ort = g_file_new_for_path(ort.c_str());
    info->ordner = ordner ? TRUE : FALSE;
    return info;
}

// A request of kind `art` as GNOME Files makes it: the background items of `ordner`, or
// the items for the one selected file `datei`.
GList* gnomeFilesAnfrage(MenueArt art, TestDateiInfo* ordner, GList* datei) {
    return art == menuearten::contextualMenuForItems
               ? nautilus_menu_provider_get_file_items(anbieter(), datei)
               : nautilus_menu_provider_get_background_items(anbieter(),
                                                             NAUTILUS_FILE_INFO(ordner));
}

// The items a request hands GNOME Files: its top-level items and their submenus' items.
std::size_t eintraegeZaehlen(GList* items) {
    std::size_t anzahl = 0;
    for (GList* i = items; i; i = i->next) {
        ++anzahl;
        NautilusMenu* untermenue = nullptr;
        g_object_get(i->data, "menu", &untermenue, nullptr);
        if (untermenue) {
            GList* kinder = nautilus_menu_get_items(untermenue);
            anzahl += eintraegeZaehlen(kinder);
            nautilus_menu_item_list_free(kinder);
            g_object_unref(untermenue);
        }
    }
    return anzahl;
}

// The files of the GNOME Files benchmarks: the folder, and one file selected in it.
struct GnomeFilesOrte {
    GnomeFilesOrte() {
        const fs::path ort = benchHeim() / "bench/ziel";
        fs::create_directories(ort);
        schreiben(ort / "Brief.txt", "x");
        ordner = dateiInfo(ort, true);
        datei = g_list_append(nullptr, dateiInfo(ort / "Brief.txt", false));
    }
    ~GnomeFilesOrte() {
        g_object_unref(ordner);
        g_list_free_full(datei, g_object_unref);
    }
    GnomeFilesOrte(const GnomeFilesOrte&) = delete;
    GnomeFilesOrte& operator=(const GnomeFilesOrte&) = delete;

    TestDateiInfo* ordner;
    GList* datei;
};

// How many items one request of the module makes with the built-in templates and
// `eigene` own ones.
std::size_t eintraegeDerAnfrage(long eigene) {
    vorbereiten(eigene);
    GnomeFilesOrte orte;
    GList* items = gnomeFilesAnfrage(menuearten::contextualMenuForContainer, orte.ordner, nullptr);
    const std::size_t anzahl = eintraegeZaehlen(items);
    nautilus_menu_item_list_free(items);
    return anzahl;
}

// The host floor: what GNOME Files' extension library costs to take as many bare items
// as one request of the module makes with state.range(0) own templates (counter
// `eintraege`): one top-level item with a submenu of the rest, each made with
// nautilus_menu_item_new and appended with nautilus_menu_append_item, the list handed
// over and freed as the request benchmarks free theirs. Names and labels are made
// beforehand. The benchmark's own reference on each item is dropped after the timing (a
// non-last reference, a few nanoseconds), so that it can then give back the references
// the library keeps on appended items (GNOME Files 43 keeps them all, and so does GNOME
// Files itself in use).
void BM_Gastgeberboden(benchmark::State& state) {
    if (!anbieter()) {
        state.SkipWithError("the module did not load");
        return;
    }
    const std::size_t anzahl = eintraegeDerAnfrage(state.range(0));
    if (anzahl < 2) {
        state.SkipWithError("the module offered no menu");
        return;
    }
    std::vector<std::string> namen, titel;
    for (std::size_t i = 0; i < anzahl; ++i) {
        namen.push_back("Boden::" + std::to_string(i));
        titel.push_back("Vorlage " + std::to_string(i));
    }
    std::vector<NautilusMenuItem*> behalten;
    behalten.reserve(anzahl);
    const auto zurueckgeben = [&] {
        for (NautilusMenuItem* item : behalten) {
            if (G_OBJECT(item)->ref_count > 1) {
                g_object_unref(item);  // the library's
            }
            g_object_unref(item);
        }
        behalten.clear();
    };
    const double mittel = messen(state, zurueckgeben, [&] {
        NautilusMenuItem* oben = nautilus_menu_item_new(namen[0].c_str(), titel[0].c_str(),
                                                        titel[0].c_str(), "document-new");
        NautilusMenu* untermenue = nautilus_menu_new();
        for (std::size_t i = 1; i < anzahl; ++i) {
            NautilusMenuItem* item = nautilus_menu_item_new(namen[i].c_str(), titel[i].c_str(),
                                                            titel[i].c_str(), nullptr);
            nautilus_menu_append_item(untermenue, item);
            behalten.push_back(item);
        }
        nautilus_menu_item_set_submenu(oben, untermenue);
        g_object_unref(untermenue);
        nautilus_menu_item_list_free(g_list_append(nullptr, oben));
        return true;
    });
    zurueckgeben();
    bodenZeiten[state.range(0)].push_back(mittel);
    state.counters["eintraege"] = static_cast<double>(anzahl);
}

// One request as GNOME Files makes it, through the built module in its bundle: the
// enabled check, the offered list and the NautilusMenuItem objects, freed again; of kind
// state.range(1) as in logikAnfrage. `zu_boden` is the time over the host floor for the
// same own-templates count; `neu` the share of requests that handed out new items.
void gnomeFilesAnfrage(benchmark::State& state, Aenderung aenderung) {
    if (!anbieter()) {
        state.SkipWithError("the module did not load");
        return;
    }
    vorbereiten(state.range(0));
    const auto art = static_cast<MenueArt>(state.range(1));
    GnomeFilesOrte orte;
    Vorlagenaenderung vorher(aenderung);
    ruhen();
    GList* vorige = gnomeFilesAnfrage(art, orte.ordner, orte.datei);
    gpointer letztes = vorige ? vorige->data : nullptr;
    nautilus_menu_item_list_free(vorige);
    std::size_t eintraege = 0;
    const double mittel = messen(state, vorher, [&] {
        GList* items = gnomeFilesAnfrage(art, orte.ordner, orte.datei);
        eintraege = g_list_length(items);
        // Compared while the earlier set is still kept by the module, so its address
        // cannot have been taken again.
        const gpointer erstes = items ? items->data : nullptr;
        nautilus_menu_item_list_free(items);
        const bool neu = erstes != letztes;
        letztes = erstes;
        return neu;
    });
    if (eintraege != 1) {
        state.SkipWithError("the module offered no menu");
        return;
    }
    verhaeltnisMelden(state, MitRegister::ja, mittel);
    verhaeltnisMelden(state, "zu_boden", bodenZeiten[state.range(0)], mittel);
}

void BM_GnomeFilesAnfrage(benchmark::State& state) {
    gnomeFilesAnfrage(state, Aenderung::keine);
}

void BM_GnomeFilesAnfrageNachAenderung(benchmark::State& state) {
    gnomeFilesAnfrage(state, Aenderung::umbenannt);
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
BENCHMARK(BM_LogikAnfrage)
    ->ArgsProduct({{100},
                   {menuearten::contextualMenuForContainer, menuearten::contextualMenuForItems}})
    ->UseManualTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogikAnfrageNachAenderung)
    ->ArgsProduct({{100, 1000}, {menuearten::contextualMenuForContainer}})
    ->UseManualTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
// The host floor runs before the GNOME Files requests, which report their ratio to it.
BENCHMARK(BM_Gastgeberboden)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GnomeFilesAnfrage)
    ->ArgsProduct({{0, 100, 1000}, {menuearten::contextualMenuForContainer}})
    ->Args({100, menuearten::contextualMenuForItems})
    ->UseManualTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GnomeFilesAnfrageNachAenderung)
    ->ArgsProduct({{100, 1000}, {menuearten::contextualMenuForContainer}})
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
