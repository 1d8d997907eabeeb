#include <dlfcn.h>
#include <gmodule.h>
#include <gtest/gtest.h>
#include <nautilus-extension.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/platform/bundle.hpp"
#include "frischblatt/core/platform/dateien.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "frischblatt/registry/register.hpp"
#include "nautilus_attrappen.hpp"
#include "privater_bus.hpp"

namespace fs = std::filesystem;
using namespace frischblatt;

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
    if (display == &anzeige)
        ++piepZaehler;
}
}

// Every menu item the module makes, counted on the way to the library's constructor.
namespace {
int gemachteEintraege = 0;
}
extern "C" __attribute__((visibility("default"))) NautilusMenuItem* nautilus_menu_item_new(
    const char* name, const char* label, const char* tip, const char* icon) {
    using Echt = NautilusMenuItem* (*)(const char*, const char*, const char*, const char*);
    static const auto echt = reinterpret_cast<Echt>(dlsym(RTLD_NEXT, "nautilus_menu_item_new"));
    ++gemachteEintraege;
    return echt(name, label, tip, icon);
}

namespace {

const fs::path heim = std::getenv("FRISCHBLATT_TEST_HOME");

struct GObjektFreigabe {
    void operator()(gpointer p) const { g_object_unref(p); }
};
using Info = std::unique_ptr<NautilusFileInfo, GObjektFreigabe>;

Info dateiInfo(GFile* ort, bool ordner) {
    auto* i = static_cast<TestDateiInfo*>(g_object_new(test_datei_info_get_type(), nullptr));
    i->ort = ort;
    i->ordner = ordner ? TRUE : FALSE;
    return Info(NAUTILUS_FILE_INFO(i));
}
Info dateiInfo(const fs::path& pfad) {
    return dateiInfo(g_file_new_for_path(pfad.c_str()), fs::is_directory(pfad));
}

// One menu item as read back through its properties. Like GNOME Files, the reader
// keeps its own reference on every item it may still activate.
struct Item {
    std::string name;
    std::string label;
    std::shared_ptr<NautilusMenuItem> gehalten;
    NautilusMenuItem* objekt;
    std::vector<Item> untermenue;
};

std::vector<Item> lesen(GList* items) {
    std::vector<Item> ergebnis;
    for (GList* l = items; l; l = l->next) {
        auto* objekt = NAUTILUS_MENU_ITEM(l->data);
        gchar* name = nullptr;
        gchar* label = nullptr;
        NautilusMenu* menue = nullptr;
        g_object_get(objekt, "name", &name, "label", &label, "menu", &menue, nullptr);
        Item item{name ? name : "",
                  label ? label : "",
                  std::shared_ptr<NautilusMenuItem>(NAUTILUS_MENU_ITEM(g_object_ref(objekt)),
                                                    GObjektFreigabe{}),
                  objekt,
                  {}};
        g_free(name);
        g_free(label);
        if (menue) {
            GList* kinder = nautilus_menu_get_items(menue);
            item.untermenue = lesen(kinder);
            nautilus_menu_item_list_free(kinder);
            g_object_unref(menue);
        }
        ergebnis.push_back(std::move(item));
    }
    return ergebnis;
}

// The bus, the stand-in file manager on it and the loaded module live as long as the
// process, as they do in GNOME Files.
test::PrivaterBus* bus = nullptr;
test::DateimanagerAttrappe* dateimanager = nullptr;
NautilusMenuProvider* anbieter = nullptr;
GType anbieterTyp = 0;
int typAnzahl = 0;

class Umgebung : public ::testing::Environment {
  public:
    void SetUp() override {
        bus = new test::PrivaterBus(heim / "bus");
        dateimanager = new test::DateimanagerAttrappe(bus->adresse());
        test_modul_pfad = std::getenv("FRISCHBLATT_NAUTILUS_MODUL");
        auto* modul = static_cast<GTypeModule*>(g_object_new(test_modul_get_type(), nullptr));
        ASSERT_TRUE(g_type_module_use(modul)) << g_module_error();
        const GType* typen = nullptr;
        reinterpret_cast<TestModul*>(modul)->list_types(&typen, &typAnzahl);
        ASSERT_EQ(typAnzahl, 1);
        anbieterTyp = typen[0];
        anbieter = NAUTILUS_MENU_PROVIDER(g_object_new(anbieterTyp, nullptr));
    }
};
const auto* umgebung = ::testing::AddGlobalTestEnvironment(new Umgebung);

class NautilusModulTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(anbieter);
        fs::remove_all(heim / "Library");
        fs::remove_all(heim / ".config/frischblatt");
        fs::remove_all(arbeit);
        fs::create_directories(arbeit);
        for (const auto& name : {"Notiz.txt", "Skript.sh"}) {
            fs::create_directories(Ablage::eigeneVorlagen());
            std::ofstream(Ablage::eigeneVorlagen() / name) << "eigen " << name;
        }
        dateimanager->aufrufe.clear();
        piepZaehler = 0;
    }
    static void einschalten(const char* wie) {
        std::string meldung;
        ASSERT_EQ(Register::werkzeug({"-e", wie, "-i", FRISCHBLATT_ERWEITERUNGS_KENNUNG}, meldung),
                  0)
            << meldung;
    }
    static std::vector<Item> hintergrund(const fs::path& ordner) {
        GList* items =
            nautilus_menu_provider_get_background_items(anbieter, dateiInfo(ordner).get());
        auto gelesen = lesen(items);
        nautilus_menu_item_list_free(items);
        return gelesen;
    }
    static std::vector<Item> auswahl(const std::vector<fs::path>& pfade) {
        std::vector<Info> infos;
        GList* liste = nullptr;
        for (const auto& p : pfade) {
            infos.push_back(dateiInfo(p));
            liste = g_list_append(liste, infos.back().get());
        }
        GList* items = nautilus_menu_provider_get_file_items(anbieter, liste);
        g_list_free(liste);
        auto gelesen = lesen(items);
        nautilus_menu_item_list_free(items);
        return gelesen;
    }
    // The bundle the module lies in, and what the extension offers from it.
    static plattform::Bundle appex() {
        const fs::path modul = std::getenv("FRISCHBLATT_NAUTILUS_MODUL");
        return *plattform::Bundle::oeffnen(modul.parent_path().parent_path().parent_path());
    }

    const fs::path arbeit = heim / "Arbeit ä \x01";
};

TEST_F(NautilusModulTest, EinstiegspunkteLiefernDenMenueanbieter) {
    EXPECT_EQ(typAnzahl, 1);
    EXPECT_TRUE(g_type_is_a(anbieterTyp, NAUTILUS_TYPE_MENU_PROVIDER));
    EXPECT_TRUE(NAUTILUS_IS_MENU_PROVIDER(anbieter));
}

TEST_F(NautilusModulTest, NieEingeschaltetZeigtNichts) {
    EXPECT_TRUE(hintergrund(arbeit).empty());
    EXPECT_TRUE(auswahl({arbeit}).empty());
}

TEST_F(NautilusModulTest, HintergrundmenueMitVorlagenUndVerwalten) {
    einschalten("use");
    const auto bundle = appex();
    const auto items = hintergrund(arbeit);
    ASSERT_EQ(items.size(), 1u);
    // Every item of one answer is named "Frischblatt::<answer>::<n>", each name once.
    ASSERT_TRUE(items[0].name.starts_with("Frischblatt::"));
    const auto praefix = items[0].name.substr(0, items[0].name.rfind("::") + 2);
    std::set<std::string> namen{items[0].name};
    EXPECT_EQ(items[0].label, bundle.lokalisiert("menu.titel"));

    const auto eingebaute = Vorlagen::eingebaute(bundle);
    EXPECT_EQ(eingebaute.size(), Vorlagen::mitgeliefert.size())
        << "the module's own bundle carries the built-in templates";
    const auto eigene = Vorlagen::eigene();
    const auto& untermenue = items[0].untermenue;
    ASSERT_EQ(untermenue.size(), eingebaute.size() + eigene.size() + 1) << "no separators";
    for (std::size_t i = 0; i < eingebaute.size() + eigene.size(); ++i) {
        const auto& vorlage = i < eingebaute.size() ? eingebaute[i] : eigene[i - eingebaute.size()];
        EXPECT_EQ(untermenue[i].label, vorlage.name);
    }
    for (const auto& item : untermenue) {
        EXPECT_TRUE(item.name.starts_with(praefix)) << item.name;
        EXPECT_TRUE(namen.insert(item.name).second) << item.name << " twice";
    }
    EXPECT_EQ(untermenue.back().label, bundle.lokalisiert("menu.verwalten"));

    // Choosing "Notiz" creates the file and shows it selected.
    const auto notiz = untermenue[eingebaute.size()];
    ASSERT_EQ(notiz.label, "Notiz");
    g_signal_emit_by_name(notiz.objekt, "activate");
    EXPECT_EQ(plattform::lesen(arbeit / "Notiz.txt"), "eigen Notiz.txt");
    ASSERT_TRUE(dateimanager->warteAufAufruf());
    GFile* neu = g_file_new_for_path((arbeit / "Notiz.txt").c_str());
    gchar* uri = g_file_get_uri(neu);
    EXPECT_EQ(dateimanager->aufrufe[0].uris, std::vector<std::string>{uri});
    g_free(uri);
    g_object_unref(neu);
}

TEST_F(NautilusModulTest, AuswahlBestimmtDenZielordner) {
    einschalten("use");
    fs::create_directories(arbeit / "Unterordner");
    std::ofstream(arbeit / "datei.bin") << "x";
    Einstellungen({}, false).speichern();

    fs::create_directories(arbeit / "anderswo");
    std::ofstream(arbeit / "anderswo/x") << "x";

    struct Fall {
        std::vector<fs::path> auswahl;
        std::optional<fs::path> ziel;
    };
    const std::vector<Fall> faelle = {
        {{arbeit / "Unterordner"}, arbeit / "Unterordner"},
        {{arbeit / "datei.bin"}, arbeit},
        {{arbeit / "Unterordner", arbeit / "datei.bin"}, arbeit},
        {{arbeit / "datei.bin", arbeit / "anderswo/x"}, std::nullopt},
    };
    const auto eingebautAnzahl = Vorlagen::eingebaute(appex()).size();
    for (const auto& fall : faelle) {
        // GNOME Files asks for the background and the selection menu on every selection
        // change and keeps one window action per item name: each entry must act with the
        // context of the menu it was shown in, whichever menu was built last.
        const auto items = auswahl(fall.auswahl);
        const auto dahinter = hintergrund(arbeit);
        ASSERT_EQ(items.size(), 1u);
        ASSERT_EQ(dahinter.size(), 1u);
        ASSERT_GT(items[0].untermenue.size(), eingebautAnzahl + 1);
        for (std::size_t i = 0; i < items[0].untermenue.size(); ++i) {
            EXPECT_NE(items[0].untermenue[i].name, dahinter[0].untermenue[i].name);
        }
        piepZaehler = 0;
        g_signal_emit_by_name(items[0].untermenue[eingebautAnzahl + 1].objekt, "activate");
        if (fall.ziel) {
            EXPECT_EQ(plattform::lesen(*fall.ziel / "Skript.sh"), "eigen Skript.sh") << *fall.ziel;
            fs::remove(*fall.ziel / "Skript.sh");
        } else {
            EXPECT_EQ(piepZaehler, 1) << "items from several folders have no target";
        }
        EXPECT_FALSE(fs::exists(arbeit / "Skript.sh"));
    }
}

TEST_F(NautilusModulTest, AusgeschaltetNichtLokalOderFremdeEingabenZeigenNichts) {
    einschalten("use");
    ASSERT_EQ(hintergrund(arbeit).size(), 1u);

    GFile* entfernt = g_file_new_for_uri("sftp://beispiel.invalid/ordner");
    EXPECT_EQ(
        nautilus_menu_provider_get_background_items(anbieter, dateiInfo(entfernt, true).get()),
        nullptr);
    EXPECT_TRUE(auswahl({}).empty());
    {
        GFile* weg = g_file_new_for_uri("sftp://beispiel.invalid/datei");
        auto lokal = dateiInfo(arbeit);
        auto fern = dateiInfo(weg, false);
        GList* liste = g_list_append(g_list_append(nullptr, lokal.get()), fern.get());
        EXPECT_EQ(nautilus_menu_provider_get_file_items(anbieter, liste), nullptr);
        g_list_free(liste);
    }
    // Not a file-info object at all, or none.
    GObject* fremd = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    EXPECT_EQ(nautilus_menu_provider_get_background_items(
                  anbieter, reinterpret_cast<NautilusFileInfo*>(fremd)),
              nullptr);
    g_object_unref(fremd);
    EXPECT_EQ(nautilus_menu_provider_get_background_items(anbieter, nullptr), nullptr);

    // Switching off takes effect with the next request, without a restart.
    einschalten("ignore");
    EXPECT_TRUE(hintergrund(arbeit).empty());
}

TEST_F(NautilusModulTest, FehlschlagPieptUeberDieAnzeigeDesGastgebers) {
    einschalten("use");
    const auto ordner = arbeit / "verschwindet";
    fs::create_directories(ordner);
    const auto items = hintergrund(ordner);
    ASSERT_EQ(items.size(), 1u);
    fs::remove_all(ordner);
    const auto eingebautAnzahl = Vorlagen::eingebaute(appex()).size();
    g_signal_emit_by_name(items[0].untermenue[eingebautAnzahl].objekt, "activate");
    EXPECT_EQ(piepZaehler, 1);
    EXPECT_FALSE(fs::exists(ordner));
}

TEST_F(NautilusModulTest, EinAlterEintragLegtDieVorlageAnDieErZeigte) {
    einschalten("use");
    const auto alt = hintergrund(arbeit);
    const auto eingebautAnzahl = Vorlagen::eingebaute(appex()).size();
    const auto notiz = alt[0].untermenue[eingebautAnzahl];
    ASSERT_EQ(notiz.label, "Notiz");

    // A template that sorts first appears, and a newer menu is built in between.
    std::ofstream(Ablage::eigeneVorlagen() / "Anfang.txt") << "eigen Anfang.txt";
    const auto neu = hintergrund(arbeit);
    ASSERT_EQ(neu[0].untermenue[eingebautAnzahl].label, "Anfang");

    g_signal_emit_by_name(notiz.objekt, "activate");
    EXPECT_EQ(plattform::lesen(arbeit / "Notiz.txt"), "eigen Notiz.txt");
    EXPECT_FALSE(fs::exists(arbeit / "Anfang.txt"));

    // Hidden since: the entry does nothing.
    Einstellungen({"eigen:Skript.sh"}, false).speichern();
    const auto skript = alt[0].untermenue[eingebautAnzahl + 1];
    ASSERT_EQ(skript.label, "Skript");
    ASSERT_EQ(hintergrund(arbeit).size(), 1u);
    g_signal_emit_by_name(skript.objekt, "activate");
    EXPECT_FALSE(fs::exists(arbeit / "Skript.sh"));
    EXPECT_EQ(piepZaehler, 0);
}

}  // namespace

namespace {

TEST_F(NautilusModulTest, EintraegeGehenMitDemMenue) {
    einschalten("use");
    const auto ordner = dateiInfo(arbeit);
    GList* items = nautilus_menu_provider_get_background_items(anbieter, ordner.get());
    ASSERT_EQ(g_list_length(items), 1u);
    NautilusMenu* menue = nullptr;
    g_object_get(items->data, "menu", &menue, nullptr);
    ASSERT_TRUE(menue);
    GList* kinder = nautilus_menu_get_items(menue);

    // Weak pointers on every object of the request; each must be gone at the end.
    std::vector<gpointer> lebende;
    lebende.reserve(g_list_length(kinder) + 2);
    const auto beobachten = [&](gpointer objekt) {
        lebende.push_back(objekt);
        g_object_add_weak_pointer(G_OBJECT(objekt), &lebende.back());
    };
    for (GList* k = kinder; k; k = k->next)
        beobachten(k->data);
    beobachten(menue);
    beobachten(items->data);
    ASSERT_GT(lebende.size(), 3u);

    nautilus_menu_item_list_free(kinder);
    g_object_unref(menue);
    nautilus_menu_item_list_free(items);
    // The module keeps the items of its last few answers for handing out again; other
    // folders' menus push this one out, and then nothing of it may stay.
    for (int i = 0; i < 12; ++i) {
        const auto anderer = arbeit / ("ordner " + std::to_string(i));
        fs::create_directories(anderer);
        hintergrund(anderer);
    }
    for (std::size_t i = 0; i < lebende.size(); ++i) {
        EXPECT_EQ(lebende[i], nullptr) << "object " << i << " of the request is still alive";
    }
}

// GNOME Files keeps every item it is given, and asks for both menus on every selection
// change: a request that changed nothing must hand out the same objects again.
TEST_F(NautilusModulTest, UnveraenderteAnfragenMachenKeineNeuenEintraege) {
    einschalten("use");
    fs::create_directories(arbeit / "sub");
    for (const auto& name : {"a.txt", "b.txt"})
        std::ofstream(arbeit / name) << name;

    const auto erstes = hintergrund(arbeit);
    const auto datei = auswahl({arbeit / "a.txt"});
    const int danach = gemachteEintraege;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hintergrund(arbeit)[0].objekt, erstes[0].objekt);
        // Moving through the files of one folder: one target, one set of items.
        EXPECT_EQ(auswahl({arbeit / (i % 2 ? "a.txt" : "b.txt")})[0].objekt, datei[0].objekt);
    }
    EXPECT_EQ(gemachteEintraege, danach) << "no new menu items for unchanged requests";

    // A change to what the menu lists gives new items with the very next request.
    std::ofstream(Ablage::eigeneVorlagen() / "Neu.txt") << "neu";
    const auto geaendert = hintergrund(arbeit);
    EXPECT_NE(geaendert[0].objekt, erstes[0].objekt);
    EXPECT_EQ(geaendert[0].untermenue.size(), erstes[0].untermenue.size() + 1);
    EXPECT_GT(gemachteEintraege, danach);
    // Another target folder is another set.
    EXPECT_NE(auswahl({arbeit / "sub"})[0].objekt, datei[0].objekt);
}

}  // namespace
