// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The host tests shared by the modules of the menu-provider hosts (GNOME Files, Nemo,
// Caja, Thunar). The including test defines, before including this, a `struct Gast` with
// what differs:
//
//   static constexpr const char* kName;                // "Nemo", ...
//   static constexpr bool kTrenner;                    // whether separators are shown
//   static GObject* anbieterLaden(const char* modul);  // loads the module as the host does
//                                                      // and makes its provider
//   static GObject* dateiInfo(GFile* ort);             // a host file-info object (takes ort)
//   static GList* auswahl(GObject* anbieter, GList* infos);
//   static GList* ordner(GObject* anbieter, GObject* info);
//   static GList* untermenue(GObject* menue);          // its items, each with a reference
//   static constexpr bool kFragtBeimOeffnen;           // asks whenever a menu opens
//   // Counts in `zaehler` how often the module tells the host that its menus are out of
//   // date, by `anbieter` or the folder's `info`, and asks again for `info` where the
//   // host does so at once; answers a signal connection on `anbieter` to undo, or 0.
//   static gulong erneuerungZaehlen(GObject* anbieter, GObject* info, int* zaehler);
//
// Menu items are read back through the properties every one of these libraries has:
// "name", "label", "menu".
#include <gio/gio.h>
#include <glib-object.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "frischblatt/registry/register.hpp"
#include "privater_bus.hpp"

namespace menue_modul_test {

namespace fs = std::filesystem;
using namespace frischblatt;

const fs::path kHeim = std::getenv("FRISCHBLATT_TEST_HOME");
const char* const kModulPfad = std::getenv("FRISCHBLATT_MODUL");

struct GObjektFreigabe {
    void operator()(gpointer p) const { g_object_unref(p); }
};
using Objekt = std::unique_ptr<GObject, GObjektFreigabe>;

Objekt dateiInfo(const fs::path& pfad) {
    return Objekt(Gast::dateiInfo(g_file_new_for_path(pfad.c_str())));
}

// One menu item as read back through its properties; the reader keeps its own
// reference on every item it may still activate, and on its submenu, as the hosts do.
struct Item {
    std::string name;
    std::string label;
    std::shared_ptr<GObject> objekt;
    std::shared_ptr<GObject> menue;
    std::vector<Item> untermenue;
};

std::vector<Item> lesen(GList* items) {
    std::vector<Item> ergebnis;
    for (GList* l = items; l; l = l->next) {
        auto* objekt = G_OBJECT(l->data);
        gchar* name = nullptr;
        gchar* label = nullptr;
        GObject* menue = nullptr;
        g_object_get(objekt, "name", &name, "label", &label, "menu", &menue, nullptr);
        Item item{name ? name : "",
                  label ? label : "",
                  std::shared_ptr<GObject>(G_OBJECT(g_object_ref(objekt)), GObjektFreigabe{}),
                  nullptr,
                  {}};
        g_free(name);
        g_free(label);
        if (menue) {
            item.menue = std::shared_ptr<GObject>(menue, GObjektFreigabe{});
            GList* kinder = Gast::untermenue(menue);
            item.untermenue = lesen(kinder);
            g_list_free_full(kinder, g_object_unref);
        }
        ergebnis.push_back(std::move(item));
    }
    return ergebnis;
}

// The entry labelled `label`; the test fails when there is none.
const Item& nachLabel(const std::vector<Item>& items, const std::string& label) {
    for (const auto& item : items) {
        if (item.label == label) {
            return item;
        }
    }
    ADD_FAILURE() << "no entry '" << label << "'";
    static const Item kKeiner{};
    return kKeiner;
}

test::PrivaterBus* bus = nullptr;
test::DateimanagerAttrappe* dateimanager = nullptr;
test::BenachrichtigungAttrappe* benachrichtigung = nullptr;
GObject* anbieter = nullptr;

// Chooses the entry and runs the main loop, as the host would, until the choice had its
// effect: a creation runs on a worker thread and ends by revealing the new file or by
// telling the user, both on the bus. Entries without such an end (the manage entry) wait
// the full five seconds.
void waehlen(const Item& item) {
    if (!item.objekt) {
        return;
    }
    const auto gezeigt = dateimanager->aufrufe.size();
    const auto gemeldet = benachrichtigung->meldungen.size();
    g_signal_emit_by_name(item.objekt.get(), "activate");
    const gint64 ende = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (dateimanager->aufrufe.size() == gezeigt &&
           benachrichtigung->meldungen.size() == gemeldet && g_get_monotonic_time() < ende) {
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
}

class Umgebung : public ::testing::Environment {
  public:
    void SetUp() override {
        bus = new test::PrivaterBus(kHeim / "bus");
        dateimanager = new test::DateimanagerAttrappe(bus->adresse());
        benachrichtigung = new test::BenachrichtigungAttrappe(bus->adresse());
        ASSERT_NE(kModulPfad, nullptr);
        anbieter = Gast::anbieterLaden(kModulPfad);
    }
};
const auto* umgebung = ::testing::AddGlobalTestEnvironment(new Umgebung);

class MenueModulTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(anbieter);
        fs::remove_all(Ablage::eigeneVorlagen().parent_path());
        fs::remove_all(kHeim / ".config/frischblatt");
        fs::remove_all(arbeit);
        fs::create_directories(arbeit);
        fs::create_directories(Ablage::eigeneVorlagen());
        for (const auto& name : {"Notiz.txt", "Skript.sh"}) {
            std::ofstream(Ablage::eigeneVorlagen() / name) << "eigen " << name;
        }
        dateimanager->aufrufe.clear();
    }
    static void einschalten(const char* wie) {
        std::string meldung;
        ASSERT_EQ(Register::werkzeug({"-e", wie, "-i", FRISCHBLATT_ERWEITERUNGS_KENNUNG}, meldung),
                  0)
            << meldung;
    }
    static std::vector<Item> hintergrund(const fs::path& ordner) {
        GList* items = Gast::ordner(anbieter, dateiInfo(ordner).get());
        auto gelesen = lesen(items);
        g_list_free_full(items, g_object_unref);
        return gelesen;
    }
    static std::vector<Item> auswahl(const std::vector<fs::path>& pfade) {
        std::vector<Objekt> infos;
        GList* liste = nullptr;
        for (const auto& p : pfade) {
            infos.push_back(dateiInfo(p));
            liste = g_list_append(liste, infos.back().get());
        }
        GList* items = Gast::auswahl(anbieter, liste);
        g_list_free(liste);
        auto gelesen = lesen(items);
        g_list_free_full(items, g_object_unref);
        return gelesen;
    }
    static plattform::Bundle appex() {
        return *plattform::Bundle::oeffnen(
            fs::path(kModulPfad).parent_path().parent_path().parent_path());
    }

    const fs::path arbeit = kHeim / "Arbeit ä \x01";
};

TEST_F(MenueModulTest, NieEingeschaltetZeigtNichts) {
    EXPECT_TRUE(hintergrund(arbeit).empty());
    EXPECT_TRUE(auswahl({arbeit}).empty());
}

TEST_F(MenueModulTest, HintergrundmenueMitVorlagenUndVerwalten) {
    einschalten("use");
    const auto bundle = appex();
    const auto items = hintergrund(arbeit);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, bundle.lokalisiert("menu.titel"));

    const auto eingebaute = Vorlagen::eingebaute(bundle);
    EXPECT_EQ(eingebaute.size(), Vorlagen::mitgeliefert.size())
        << "the module's own bundle carries the built-in templates";
    const auto eigene = Vorlagen::eigene();
    const auto& untermenue = items[0].untermenue;
    // Templates and the manage entry, with separators between groups where the host has
    // them (a separator has no label).
    std::vector<std::string> labels;
    std::size_t trenner = 0;
    for (const auto& eintrag : untermenue) {
        if (eintrag.label.empty()) {
            ++trenner;
        } else {
            labels.push_back(eintrag.label);
        }
    }
    std::vector<std::string> erwartet;
    for (const auto& vorlage : eingebaute) {
        erwartet.push_back(vorlage.name);
    }
    for (const auto& vorlage : eigene) {
        erwartet.push_back(vorlage.name);
    }
    erwartet.push_back(bundle.lokalisiert("menu.verwalten"));
    EXPECT_EQ(labels, erwartet);
    EXPECT_EQ(trenner > 0, Gast::kTrenner) << trenner << " separators";

    // Every item of one menu is named "Frischblatt::<kind of menu>::<n>", each name once.
    std::set<std::string> namen{items[0].name};
    for (const auto& eintrag : untermenue) {
        namen.insert(eintrag.name);
    }
    EXPECT_EQ(namen.size(), untermenue.size() + 1);
    const auto praefix = items[0].name.substr(0, items[0].name.rfind("::") + 2);
    EXPECT_TRUE(praefix.starts_with("Frischblatt::")) << items[0].name;
    for (const auto& name : namen) {
        EXPECT_TRUE(name.starts_with(praefix)) << name;
    }

    // Choosing "Notiz" creates the file and shows it selected.
    waehlen(nachLabel(untermenue, "Notiz"));
    EXPECT_EQ(plattform::lesen(arbeit / "Notiz.txt"), "eigen Notiz.txt");
    ASSERT_TRUE(dateimanager->warteAufAufruf());
    GFile* neu = g_file_new_for_path((arbeit / "Notiz.txt").c_str());
    gchar* uri = g_file_get_uri(neu);
    EXPECT_EQ(dateimanager->aufrufe[0].uris, std::vector<std::string>{uri});
    g_free(uri);
    g_object_unref(neu);
}

TEST_F(MenueModulTest, AuswahlBestimmtDenZielordner) {
    einschalten("use");
    fs::create_directories(arbeit / "Unterordner");
    fs::create_directories(arbeit / "anderswo");
    fs::create_directories(kHeim / "Anderswo");
    std::ofstream(arbeit / "datei.bin") << "x";
    std::ofstream(arbeit / "anderswo/x") << "x";
    std::ofstream(kHeim / "Anderswo/fern.bin") << "x";
    Einstellungen({}, false).speichern();

    struct Fall {
        std::vector<fs::path> auswahl;
        fs::path ziel;
    };
    const std::vector<Fall> faelle = {
        {{arbeit / "Unterordner"}, arbeit / "Unterordner"},
        {{arbeit / "datei.bin"}, arbeit},
        {{arbeit / "Unterordner", arbeit / "datei.bin"}, arbeit},
        {{arbeit / "datei.bin", kHeim / "Anderswo/fern.bin", arbeit / "Unterordner"}, {}},
        {{arbeit / "datei.bin", arbeit / "anderswo/x"}, {}},
    };
    const auto namenVon = [](const std::vector<Item>& items) {
        std::set<std::string> namen;
        for (const auto& item : items) {
            namen.insert(item.name);
            for (const auto& eintrag : item.untermenue) {
                namen.insert(eintrag.name);
            }
        }
        return namen;
    };
    for (const auto& fall : faelle) {
        // The menu is shown even without a target; choosing from it then creates nothing.
        const auto items = auswahl(fall.auswahl);
        ASSERT_EQ(items.size(), 1u);
        const auto& skript = nachLabel(items[0].untermenue, "Skript");
        // Hosts ask for both menus on every selection change and may keep one action per
        // item name: menus of one host never share item names, and each entry acts with
        // the context of the menu it was shown in, whichever menu was built last.
        const auto ordnerMenue = hintergrund(arbeit);
        ASSERT_EQ(ordnerMenue.size(), 1u);
        const auto ordnerNamen = namenVon(ordnerMenue);
        for (const auto& name : namenVon(items)) {
            EXPECT_FALSE(ordnerNamen.contains(name)) << name << " in both menus";
        }

        waehlen(skript);
        if (!fall.ziel.empty()) {
            EXPECT_EQ(plattform::lesen(fall.ziel / "Skript.sh"), "eigen Skript.sh") << fall.ziel;
            fs::remove(fall.ziel / "Skript.sh");
        }
        for (const auto& ordner :
             {arbeit, arbeit / "Unterordner", arbeit / "anderswo", kHeim / "Anderswo"}) {
            EXPECT_FALSE(fs::exists(ordner / "Skript.sh")) << ordner;
        }
    }
}

TEST_F(MenueModulTest, AusgeschaltetOderFremdeEingabenZeigenNichts) {
    einschalten("use");
    ASSERT_EQ(hintergrund(arbeit).size(), 1u);

    EXPECT_EQ(Gast::auswahl(anbieter, nullptr), nullptr);
    // Not a file-info object at all, or none.
    const Objekt fremd(G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr)));
    EXPECT_EQ(Gast::ordner(anbieter, fremd.get()), nullptr);
    EXPECT_EQ(Gast::ordner(anbieter, nullptr), nullptr);

    // Switching off takes effect with the next request, without a restart.
    einschalten("ignore");
    EXPECT_TRUE(hintergrund(arbeit).empty());
}

// A location without a local path gets the menu as a local one does; the folder is then
// reached through GIO, and what GIO cannot do there is told in the usual way.
TEST_F(MenueModulTest, EntfernterOrtBekommtDasMenueUndMeldetSeinenFehler) {
    einschalten("use");
    const char* uri = "sftp://beispiel.invalid/ordner";
    const Objekt entfernt(Gast::dateiInfo(g_file_new_for_uri(uri)));
    GList* liste = Gast::ordner(anbieter, entfernt.get());
    const auto items = lesen(liste);
    g_list_free_full(liste, g_object_unref);
    ASSERT_EQ(items.size(), 1u);

    benachrichtigung->meldungen.clear();
    waehlen(nachLabel(items[0].untermenue, "Notiz"));
    ASSERT_EQ(benachrichtigung->meldungen.size(), 1u);
    EXPECT_NE(benachrichtigung->meldungen[0].titel.find(uri), std::string::npos)
        << benachrichtigung->meldungen[0].titel;
    EXPECT_TRUE(dateimanager->aufrufe.empty());

    // A selection of a local and a remote item lies in no one folder: the menu is there,
    // and a choice tells that there is no target.
    auto lokal = dateiInfo(arbeit / "x");
    const Objekt fern(Gast::dateiInfo(g_file_new_for_uri("sftp://beispiel.invalid/datei")));
    GList* beide = g_list_append(g_list_append(nullptr, lokal.get()), fern.get());
    GList* auswahlItems = Gast::auswahl(anbieter, beide);
    g_list_free(beide);
    EXPECT_EQ(lesen(auswahlItems).size(), 1u);
    g_list_free_full(auswahlItems, g_object_unref);
}

// An unchanged request is answered with the very same items; a changed one with new ones.
TEST_F(MenueModulTest, UnveraenderteAnfrageGibtDieselbenEintraege) {
    einschalten("use");
    fs::create_directories(arbeit / "sub");
    for (const auto& name : {"a.txt", "b.txt"}) {
        std::ofstream(arbeit / name) << name;
    }

    const auto erste = hintergrund(arbeit);
    const auto zweite = hintergrund(arbeit);
    ASSERT_EQ(erste.size(), 1u);
    ASSERT_EQ(zweite.size(), 1u);
    EXPECT_EQ(erste[0].objekt, zweite[0].objekt);
    EXPECT_EQ(nachLabel(erste[0].untermenue, "Notiz").objekt,
              nachLabel(zweite[0].untermenue, "Notiz").objekt);

    // Moving through the files of one folder: one target, one set of items; another
    // target folder is another set.
    const auto datei = auswahl({arbeit / "a.txt"});
    const auto nachbar = auswahl({arbeit / "b.txt"});
    const auto unterordner = auswahl({arbeit / "sub"});
    ASSERT_EQ(datei.size(), 1u);
    ASSERT_EQ(nachbar.size(), 1u);
    ASSERT_EQ(unterordner.size(), 1u);
    EXPECT_EQ(nachbar[0].objekt, datei[0].objekt);
    EXPECT_NE(unterordner[0].objekt, datei[0].objekt);

    std::ofstream(Ablage::eigeneVorlagen() / "Neu.txt") << "eigen Neu.txt";
    const auto dritte = hintergrund(arbeit);
    ASSERT_EQ(dritte.size(), 1u);
    EXPECT_NE(dritte[0].objekt, erste[0].objekt);
    // New items under the names of the old ones: a host that keeps an action per name
    // replaces the old action instead of keeping it.
    EXPECT_EQ(dritte[0].name, erste[0].name);
    EXPECT_EQ(dritte[0].untermenue.size(), erste[0].untermenue.size() + 1);
    nachLabel(dritte[0].untermenue, "Neu");
}

// For hosts that listen to the menu provider's "items-updated" (Nemo, Caja): counts each
// emission in `zaehler` and asks for the items of `info` again at once, as those hosts
// do from inside the emission. Answers the connection.
inline gulong nachItemsUpdated(GObject* gegeben, GObject* info, int* zaehler) {
    struct Daten {
        int* zaehler;
        GObject* info;
    };
    return g_signal_connect_data(
        gegeben, "items-updated", G_CALLBACK(+[](GObject* a, gpointer d) {
            auto* daten = static_cast<Daten*>(d);
            ++*daten->zaehler;
            g_list_free_full(Gast::ordner(a, daten->info), g_object_unref);
        }),
        new Daten{zaehler, info}, [](gpointer d, GClosure*) { delete static_cast<Daten*>(d); },
        static_cast<GConnectFlags>(0));
}

// Every one of these hosts reads "_" in a label as the mark of a mnemonic: names reach it
// with the mark doubled, so they show as they are; a click creates the file of that name.
TEST_F(MenueModulTest, NamenMitKuerzelzeichenErscheinenWieSieSind) {
    einschalten("use");
    for (const auto& name : {"Rechnung_2024.txt", "A & B.txt", "__init__.py"}) {
        std::ofstream(Ablage::eigeneVorlagen() / name) << "eigen " << name;
    }
    const auto items = hintergrund(arbeit);
    ASSERT_EQ(items.size(), 1u);
    const auto& untermenue = items[0].untermenue;
    nachLabel(untermenue, "A & B");
    nachLabel(untermenue, "____init____");
    waehlen(nachLabel(untermenue, "Rechnung__2024"));
    EXPECT_EQ(plattform::lesen(arbeit / "Rechnung_2024.txt"), "eigen Rechnung_2024.txt");
}

// Runs the thread's main context for `dauer`, as the host's main loop would.
void laufen(std::chrono::milliseconds dauer) {
    const auto ende = std::chrono::steady_clock::now() + dauer;
    while (std::chrono::steady_clock::now() < ende) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A host that keeps its menus is told, once per burst, of each change a menu shows: the
// settings, the own templates, the registry; and at once after a failed click.
TEST_F(MenueModulTest, JedeAenderungMeldetSichEinmalJeSchub) {
    if (Gast::kFragtBeimOeffnen) {
        GTEST_SKIP() << Gast::kName << " asks for items whenever a menu opens";
    }
    einschalten("use");
    const auto info = dateiInfo(arbeit);
    int erneuert = 0;
    const gulong verbindung = Gast::erneuerungZaehlen(anbieter, info.get(), &erneuert);
    // The host's request tells the module whom to tell.
    g_list_free_full(Gast::ordner(anbieter, info.get()), g_object_unref);

    const auto nach = [&](const std::function<void()>& aenderung) {
        laufen(std::chrono::milliseconds(900));
        erneuert = 0;
        aenderung();
        laufen(std::chrono::milliseconds(900));
        return erneuert;
    };
    struct Fall {
        std::string name;
        std::function<void()> aenderung;
    };
    const std::vector<Fall> faelle = {
        {"template hidden", [] { Einstellungen({"eingebaut:html"}, false).speichern(); }},
        {"template shown again", [] { Einstellungen({}, false).speichern(); }},
        {"50 own templates imported",
         [] {
             for (int i = 0; i < 50; ++i) {
                 std::ofstream(Ablage::eigeneVorlagen() / ("Import " + std::to_string(i) + ".txt"))
                     << i;
             }
         }},
        {"own template renamed",
         [] {
             fs::rename(Ablage::eigeneVorlagen() / "Notiz.txt",
                        Ablage::eigeneVorlagen() / "Brief.txt");
         }},
        {"own template removed", [] { fs::remove(Ablage::eigeneVorlagen() / "Skript.sh"); }},
        {"extension switched off", [] { einschalten("ignore"); }},
        {"extension switched on", [] { einschalten("use"); }},
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(nach(fall.aenderung), 1) << fall.name;
    }

    // A click on an entry whose template is gone: the menus are renewed at once.
    const auto items = hintergrund(arbeit);
    ASSERT_EQ(items.size(), 1u);
    const auto& brief = nachLabel(items[0].untermenue, "Brief");
    laufen(std::chrono::milliseconds(900));
    fs::remove(Ablage::eigeneVorlagen() / "Brief.txt");
    erneuert = 0;
    waehlen(brief);
    EXPECT_EQ(erneuert, 1);
    EXPECT_FALSE(fs::exists(arbeit / "Brief.txt"));
    laufen(std::chrono::milliseconds(900));
    if (verbindung) {
        g_signal_handler_disconnect(anbieter, verbindung);
    }
}

// The module keeps the items of its last few answers for reuse; an answer pushed out of
// that store leaves nothing alive once the host lets go of it: no item, no submenu.
TEST_F(MenueModulTest, VerdraengteAntwortenLassenNichtsZurueck) {
    einschalten("use");
    std::vector<gpointer> lebende;
    lebende.reserve(64);
    {
        const auto items = hintergrund(arbeit);
        ASSERT_EQ(items.size(), 1u);
        ASSERT_TRUE(items[0].menue);
        lebende.push_back(items[0].objekt.get());
        lebende.push_back(items[0].menue.get());
        for (const auto& eintrag : items[0].untermenue) {
            lebende.push_back(eintrag.objekt.get());
        }
        ASSERT_GT(lebende.size(), 3u);
        for (auto& objekt : lebende) {
            g_object_add_weak_pointer(G_OBJECT(objekt), &objekt);
        }
    }
    for (int i = 0; i < 12; ++i) {
        const auto ordner = kHeim / ("Ordner " + std::to_string(i));
        fs::create_directories(ordner);
        ASSERT_EQ(hintergrund(ordner).size(), 1u);
    }
    for (std::size_t i = 0; i < lebende.size(); ++i) {
        EXPECT_EQ(lebende[i], nullptr) << "object " << i << " of the first answer is still alive";
    }
}

}  // namespace menue_modul_test
