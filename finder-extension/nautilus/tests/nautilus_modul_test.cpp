// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Loads the built module the way GNOME Files does and drives it through
// libnautilus-extension-4; needs no GNOME Files, no GTK, no display.
#include <dlfcn.h>

#include <gmodule.h>
#include <gtest/gtest.h>
#include <nautilus-extension.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "nautilus_attrappen.hpp"

// GNOME Files' GTK offers these; the module looks them up in the process.
namespace {
int piepZaehler = 0;
int anzeige = 0;
}  // namespace
extern "C" {
__attribute__((visibility("default"))) void* gdk_display_get_default() {
    return &anzeige;
}
__attribute__((visibility("default"))) void gdk_display_beep(void* display) {
    if (display == &anzeige) {
        ++piepZaehler;
    }
}
}

// Every menu item the module makes, counted on the way to the library's constructor.
namespace {
int gemachteEintraege = 0;
}
extern "C" __attribute__((visibility("default"))) NautilusMenuItem* nautilus_menu_item_new(
    const char* name, const char* label, const char* tip, const char* icon) {
    using Echt = NautilusMenuItem* (*)(const char*, const char*, const char*, const char*);
    static const auto kEcht = reinterpret_cast<Echt>(dlsym(RTLD_NEXT, "nautilus_menu_item_new"));
    ++gemachteEintraege;
    return kEcht(name, label, tip, icon);
}

namespace {
GType anbieterTyp = 0;
int typAnzahl = 0;
}  // namespace

struct Gast {
    static constexpr const char* kName = "GNOME Files";
    static constexpr bool kTrenner = false;
    static GObject* anbieterLaden(const char* modul) {
        test_modul_pfad = modul;
        auto* typModul = static_cast<GTypeModule*>(g_object_new(test_modul_get_type(), nullptr));
        if (!g_type_module_use(typModul)) {
            ADD_FAILURE() << g_module_error();
            return nullptr;
        }
        const GType* typen = nullptr;
        reinterpret_cast<TestModul*>(typModul)->list_types(&typen, &typAnzahl);
        if (typAnzahl != 1) {
            return nullptr;
        }
        anbieterTyp = typen[0];
        return G_OBJECT(g_object_new(anbieterTyp, nullptr));
    }
    static GObject* dateiInfo(GFile* ort) {
        auto* info = static_cast<TestDateiInfo*>(g_object_new(test_datei_info_get_type(), nullptr));
        info->ort = ort;
        info->ordner =
            g_file_query_file_type(ort, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_DIRECTORY;
        return G_OBJECT(info);
    }
    static GList* auswahl(GObject* anbieter, GList* infos) {
        return nautilus_menu_provider_get_file_items(NAUTILUS_MENU_PROVIDER(anbieter), infos);
    }
    static GList* ordner(GObject* anbieter, GObject* info) {
        return nautilus_menu_provider_get_background_items(
            NAUTILUS_MENU_PROVIDER(anbieter), reinterpret_cast<NautilusFileInfo*>(info));
    }
    static GList* untermenue(GObject* menue) {
        return nautilus_menu_get_items(NAUTILUS_MENU(menue));
    }
    static constexpr bool kFragtBeimOeffnen = false;
    static gulong erneuerungZaehlen(GObject*, GObject* info, int* zaehler) {
        reinterpret_cast<TestDateiInfo*>(info)->erneuert = zaehler;
        return 0;
    }
};

#include "menue_modul_test.hpp"

namespace {

namespace fs = std::filesystem;
using namespace frischblatt;
using menue_modul_test::anbieter;
using menue_modul_test::nachLabel;
using menue_modul_test::waehlen;

// The shared fixture, with the alert sounds of a test counted from none.
class NautilusModulTest : public menue_modul_test::MenueModulTest {
  protected:
    void SetUp() override {
        MenueModulTest::SetUp();
        piepZaehler = 0;
    }
};

TEST(NautilusModul, EinstiegspunkteLiefernDenMenueanbieter) {
    ASSERT_TRUE(anbieter);
    EXPECT_EQ(typAnzahl, 1);
    EXPECT_TRUE(g_type_is_a(anbieterTyp, NAUTILUS_TYPE_MENU_PROVIDER));
    EXPECT_TRUE(NAUTILUS_IS_MENU_PROVIDER(anbieter));
}

TEST_F(NautilusModulTest, FehlschlagPieptUeberDieAnzeigeDesGastgebers) {
    einschalten("use");
    {
        // The folder is gone by the time the entry is chosen.
        const auto ordner = arbeit / "verschwindet";
        fs::create_directories(ordner);
        const auto items = hintergrund(ordner);
        ASSERT_EQ(items.size(), 1u);
        fs::remove_all(ordner);
        waehlen(nachLabel(items[0].untermenue, "Notiz"));
        EXPECT_EQ(piepZaehler, 1);
        EXPECT_FALSE(fs::exists(ordner));
    }
    {
        // Items from several folders have no target.
        piepZaehler = 0;
        fs::create_directories(arbeit / "anderswo");
        std::ofstream(arbeit / "datei.bin") << "x";
        std::ofstream(arbeit / "anderswo/x") << "x";
        const auto items = auswahl({arbeit / "datei.bin", arbeit / "anderswo/x"});
        ASSERT_EQ(items.size(), 1u);
        waehlen(nachLabel(items[0].untermenue, "Skript"));
        EXPECT_EQ(piepZaehler, 1);
    }
}

TEST_F(NautilusModulTest, EinAlterEintragLegtDieVorlageAnDieErZeigte) {
    einschalten("use");
    const auto alt = hintergrund(arbeit);
    ASSERT_EQ(alt.size(), 1u);
    const auto eingebautAnzahl = Vorlagen::eingebaute(appex()).size();
    const auto notiz = alt[0].untermenue[eingebautAnzahl];
    ASSERT_EQ(notiz.label, "Notiz");

    // A template that sorts first appears, and a newer menu is built in between.
    std::ofstream(Ablage::eigeneVorlagen() / "Anfang.txt") << "eigen Anfang.txt";
    const auto neu = hintergrund(arbeit);
    ASSERT_EQ(neu.size(), 1u);
    ASSERT_EQ(neu[0].untermenue[eingebautAnzahl].label, "Anfang");

    waehlen(notiz);
    EXPECT_EQ(plattform::lesen(arbeit / "Notiz.txt"), "eigen Notiz.txt");
    EXPECT_FALSE(fs::exists(arbeit / "Anfang.txt"));

    // Hidden since: the entry creates nothing and fails as a failed copy does, with the
    // host's alert sound.
    Einstellungen({"eigen:Skript.sh"}, false).speichern();
    const auto skript = alt[0].untermenue[eingebautAnzahl + 1];
    ASSERT_EQ(skript.label, "Skript");
    ASSERT_EQ(hintergrund(arbeit).size(), 1u);
    waehlen(skript);
    EXPECT_FALSE(fs::exists(arbeit / "Skript.sh"));
    EXPECT_EQ(piepZaehler, 1);
}

// GNOME Files keeps every item it is given, and asks for both menus on every selection
// change: requests that changed nothing must make no new items at all.
TEST_F(NautilusModulTest, UnveraenderteAnfragenMachenKeineNeuenEintraege) {
    einschalten("use");
    for (const auto& name : {"a.txt", "b.txt"}) {
        std::ofstream(arbeit / name) << name;
    }

    const auto gezeigt = std::vector{hintergrund(arbeit), auswahl({arbeit / "a.txt"})};
    for (const auto& items : gezeigt) {
        ASSERT_EQ(items.size(), 1u);
    }
    const int danach = gemachteEintraege;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hintergrund(arbeit).size(), 1u);
        EXPECT_EQ(auswahl({arbeit / (i % 2 ? "a.txt" : "b.txt")}).size(), 1u);
    }
    EXPECT_EQ(gemachteEintraege, danach) << "no new menu items for unchanged requests";

    // A change to what the menu lists gives new items with the very next request.
    std::ofstream(Ablage::eigeneVorlagen() / "Neu.txt") << "neu";
    EXPECT_EQ(hintergrund(arbeit).size(), 1u);
    EXPECT_GT(gemachteEintraege, danach);
}

// GNOME Files keeps every submenu it is given for good, with the items in it. An update
// that brings back a menu it was given before (a template hidden, then shown again) gets
// those objects again: toggling makes items only for the first menu of each kind.
TEST_F(NautilusModulTest, EinWiederGezeigtesMenueMachtKeineNeuenEintraege) {
    einschalten("use");
    std::ofstream(arbeit / "a.txt") << "a";
    const auto anfragen = [&] {
        auto items = std::vector{hintergrund(arbeit), auswahl({arbeit / "a.txt"})};
        for (const auto& gezeigt : items) {
            EXPECT_EQ(gezeigt.size(), 1u);
        }
        return items;
    };
    const auto sichtbar = anfragen();
    Einstellungen({"eingebaut:csv"}, false).speichern();
    const auto ausgeblendet = anfragen();
    EXPECT_NE(ausgeblendet[0][0].objekt, sichtbar[0][0].objekt);
    const int danach = gemachteEintraege;
    for (int i = 0; i < 3; ++i) {
        Einstellungen({}, false).speichern();
        const auto wieder = anfragen();
        Einstellungen({"eingebaut:csv"}, false).speichern();
        const auto wiederAus = anfragen();
        for (std::size_t art = 0; art < 2; ++art) {
            EXPECT_EQ(wieder[art][0].objekt, sichtbar[art][0].objekt) << i;
            EXPECT_EQ(wiederAus[art][0].objekt, ausgeblendet[art][0].objekt) << i;
        }
    }
    EXPECT_EQ(gemachteEintraege, danach) << "no new menu items for menus given before";
}

}  // namespace
