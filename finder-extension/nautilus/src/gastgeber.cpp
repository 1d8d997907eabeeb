#include "gastgeber.hpp"

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frischblatt/extension/fb_finder_erweiterung.hpp"
#include "frischblatt/extension/kontext_steuerung.hpp"
#include "frischblatt/extension/satzspeicher.hpp"
#include "frischblatt/gio/arbeitsplatz_gio.hpp"
#include "frischblatt/registry/register.hpp"

// How the menu model maps onto this host:
// - The wrapper menu's one entry becomes the one item GNOME Files shows; its template
//   menu becomes that item's submenu. Menu titles have no place in GNOME Files' menus.
// - Separators are dropped: a NautilusMenu has no separator item.
// - GNOME Files 43 does not show the items' "icon" property, so template entries get
//   none (see ArbeitsplatzOhneSymbole); the wrapper entry keeps its theme name.
// - Key equivalents are always empty and are not passed on.
// - Each entry with the create action carries its entry of the answer it was made for,
//   which holds that request's target folder; choosing one hands both back.
// - A request whose answer did not change gets the items made for that answer again.
// - GNOME Files has no toolbar button and no sidebar menu for extensions, so the
//   kinds 2 and 3 never occur here.
namespace frischblatt::nautilus {

namespace fs = std::filesystem;

namespace {

// The alert sound of the host's display. The module links no toolkit: GNOME Files
// has GTK loaded, so its display is looked up in the process at the moment of need.
// Without it (no display, another host) the failure stays silent beyond the log line.
void piepen() {
    using Anzeige = void* (*)();
    using Piep = void (*)(void*);
    const auto anzeige = reinterpret_cast<Anzeige>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    const auto piep = reinterpret_cast<Piep>(dlsym(RTLD_DEFAULT, "gdk_display_beep"));
    if (!anzeige || !piep)
        return;
    if (void* display = anzeige())
        piep(display);
}

// GNOME Files 43 shows no icons in extension menus and asks for items on every folder
// load and selection change, so the icon lookup (about 40 % of a request) is skipped.
class ArbeitsplatzOhneSymbole final : public Arbeitsplatz {
  public:
    explicit ArbeitsplatzOhneSymbole(Arbeitsplatz& innen) : innen_(innen) {}

    std::string iconForFile(const fs::path&) override { return {}; }
    void openURL(const fs::path& datei) override { innen_.openURL(datei); }
    void activateFileViewerSelectingURLs(const std::vector<fs::path>& dateien) override {
        innen_.activateFileViewerSelectingURLs(dateien);
    }
    void openApplicationAtURL(const fs::path& app) override { innen_.openApplicationAtURL(app); }
    void beep() override { innen_.beep(); }
    void melden(std::string_view titel, std::string_view text) override {
        innen_.melden(titel, text);
    }
    void log(std::string_view zeile) override { innen_.log(zeile); }

  private:
    Arbeitsplatz& innen_;
};

// libnautilus-extension 43 takes a reference on every item appended to a NautilusMenu
// and never gives it back, so every submenu entry of every request would stay alive,
// and GNOME Files asks on every selection change. Whether the library at hand does so
// is found out once, with a probe.
bool menueBehaeltEintraege() {
    NautilusMenu* menue = nautilus_menu_new();
    NautilusMenuItem* probe = nautilus_menu_item_new("Frischblatt::probe", "", nullptr, nullptr);
    gpointer lebt = probe;
    g_object_add_weak_pointer(G_OBJECT(probe), &lebt);
    nautilus_menu_append_item(menue, probe);
    g_object_unref(probe);
    g_object_unref(menue);
    if (!lebt)
        return false;
    g_object_remove_weak_pointer(G_OBJECT(probe), &lebt);
    g_object_unref(probe);
    return true;
}

// Gives back, when a submenu goes, the references its library kept on the entries.
void eintraegeFreigeben(gpointer daten, GObject*) {
    const std::unique_ptr<std::vector<NautilusMenuItem*>> eintraege(
        static_cast<std::vector<NautilusMenuItem*>*>(daten));
    for (NautilusMenuItem* eintrag : *eintraege)
        g_object_unref(eintrag);
}

// The host objects of one answer: the items GNOME Files gets for it, each holding its
// submenu. GNOME Files takes its own reference on every item it is given, so handing the
// same set out again costs one reference per top-level item.
class Satz {
  public:
    Satz() = default;
    Satz(Satz&& anderer) noexcept : items_(std::exchange(anderer.items_, nullptr)) {}
    Satz& operator=(Satz&&) = delete;
    ~Satz() { g_list_free_full(items_, g_object_unref); }

    void anhaengen(NautilusMenuItem* item) { items_ = g_list_append(items_, item); }
    // A new list with a new reference on each item, as the host's interface wants.
    GList* fuerGastgeber() const {
        return g_list_copy_deep(
            items_,
            [](gconstpointer item, gpointer) -> gpointer { return g_object_ref(G_OBJECT(item)); },
            nullptr);
    }

  private:
    GList* items_ = nullptr;
};

struct Zustand {
    Zustand()
        : steuerung([abfrage = Register::EingeschaltetAbfrage(
                         FRISCHBLATT_ERWEITERUNGS_KENNUNG)]() mutable { return abfrage(); }),
          gio(piepen),
          arbeitsplatz(gio),
          erweiterung(steuerung, arbeitsplatz),
          behaeltEintraege(menueBehaeltEintraege()) {}

    KontextSteuerung steuerung;
    ArbeitsplatzGio gio;
    ArbeitsplatzOhneSymbole arbeitsplatz;
    FBFinderErweiterung erweiterung;
    bool behaeltEintraege;
    Satzspeicher<Satz> saetze;
};

std::unique_ptr<Zustand> zustand;

// What an item acts on when it is chosen: its entry, kept alive with the whole answer.
struct Auftrag {
    std::shared_ptr<const Antwort> antwort;
    const MenueEintrag* eintrag;
};

void protokollieren(const char* wo, const char* was) noexcept {
    try {
        if (zustand) {
            zustand->arbeitsplatz.log(std::string("Frischblatt: ") + wo + ": " + was);
        }
    } catch (...) {
    }
}

std::optional<fs::path> lokalerPfad(NautilusFileInfo* info) {
    if (!info || !NAUTILUS_IS_FILE_INFO(info))
        return std::nullopt;
    GFile* ort = nautilus_file_info_get_location(info);
    if (!ort)
        return std::nullopt;
    char* pfad = g_file_get_path(ort);
    g_object_unref(ort);
    if (!pfad)
        return std::nullopt;
    fs::path ergebnis(pfad);
    g_free(pfad);
    return ergebnis;
}

void gewaehlt(NautilusMenuItem* item, gpointer daten) noexcept {
    try {
        const auto* auftrag = static_cast<const Auftrag*>(daten);
        if (!zustand || !item || !auftrag)
            return;
        zustand->erweiterung.anlegen(*auftrag->eintrag, auftrag->antwort->kontext);
    } catch (const std::exception& e) {
        protokollieren("activate", e.what());
    } catch (...) {
        protokollieren("activate", "unknown error");
    }
}

void auftragFreigeben(gpointer daten, GClosure*) {
    delete static_cast<Auftrag*>(daten);
}

// GNOME Files turns every item into a window action named after the item and builds
// the background and the selection menu on every selection change, so names must be
// unique per answer: with shared names the handler built last would serve both menus.
std::string itemName(const Antwort& antwort, const MenueEintrag& eintrag) {
    std::string name = "Frischblatt::" + antwort.kennung + "::";
    if (eintrag.submenu)
        return name + "menu";
    if (eintrag.tag == verwaltenTag)
        return name + "verwalten";
    return name + std::to_string(eintrag.tag);
}

NautilusMenuItem* item(const std::shared_ptr<const Antwort>& antwort, const MenueEintrag& eintrag);

void untermenueFuellen(NautilusMenuItem* oben, const std::shared_ptr<const Antwort>& antwort,
                       const Menue& menue) {
    NautilusMenu* untermenue = nautilus_menu_new();
    auto kinder = std::make_unique<std::vector<NautilusMenuItem*>>();
    for (const auto& eintrag : menue.items) {
        if (!eintrag.isSeparatorItem())
            kinder->push_back(item(antwort, eintrag));
    }
    for (NautilusMenuItem* kind : *kinder) {
        nautilus_menu_append_item(untermenue, kind);
        g_object_unref(kind);
    }
    // What is left of the entries then is the submenu's hold on them.
    if (zustand->behaeltEintraege)
        g_object_weak_ref(G_OBJECT(untermenue), eintraegeFreigeben, kinder.release());
    nautilus_menu_item_set_submenu(oben, untermenue);
    g_object_unref(untermenue);
}

NautilusMenuItem* item(const std::shared_ptr<const Antwort>& antwort, const MenueEintrag& eintrag) {
    const auto name = itemName(*antwort, eintrag);
    NautilusMenuItem* ergebnis =
        // No tip: GNOME Files shows none in its menus, and it would copy the title again.
        nautilus_menu_item_new(name.c_str(), eintrag.title.c_str(), nullptr,
                               eintrag.iconName.empty() ? nullptr : eintrag.iconName.c_str());
    if (eintrag.submenu)
        untermenueFuellen(ergebnis, antwort, *eintrag.submenu);
    if (eintrag.action == Aktion::anlegen) {
        g_signal_connect_data(ergebnis, "activate", G_CALLBACK(gewaehlt),
                              new Auftrag{antwort, &eintrag}, auftragFreigeben,
                              static_cast<GConnectFlags>(0));
    }
    return ergebnis;
}

GList* anfragen(MenueArt art, const Kontext& kontext) {
    const auto antwort = beantworten(zustand->erweiterung, zustand->steuerung, art, kontext);
    if (!antwort)
        return nullptr;
    const Satz& satz = zustand->saetze.fuer(antwort, [&] {
        Satz neu;
        for (const auto& eintrag : antwort->menue.items) {
            if (!eintrag.isSeparatorItem())
                neu.anhaengen(item(antwort, eintrag));
        }
        return neu;
    });
    return satz.fuerGastgeber();
}

}  // namespace

void starten() noexcept {
    try {
        if (!zustand)
            zustand = std::make_unique<Zustand>();
    } catch (...) {
        zustand.reset();
    }
}

void beenden() noexcept {
    zustand.reset();
}

GList* auswahlEintraege(GList* dateien) noexcept {
    try {
        if (!zustand || !dateien)
            return nullptr;
        std::vector<fs::path> auswahl;
        for (GList* d = dateien; d; d = d->next) {
            auto pfad = lokalerPfad(static_cast<NautilusFileInfo*>(d->data));
            if (!pfad)
                return nullptr;
            auswahl.push_back(std::move(*pfad));
        }
        // GNOME Files names no folder with a selection; the items' folder stands in.
        const auto kontext = Kontext::ausAuswahl(std::move(auswahl));
        return anfragen(Menuearten::contextualMenuForItems, kontext);
    } catch (const std::exception& e) {
        protokollieren("get_file_items", e.what());
    } catch (...) {
        protokollieren("get_file_items", "unknown error");
    }
    return nullptr;
}

GList* hintergrundEintraege(NautilusFileInfo* ordner) noexcept {
    try {
        if (!zustand)
            return nullptr;
        auto pfad = lokalerPfad(ordner);
        if (!pfad)
            return nullptr;
        return anfragen(Menuearten::contextualMenuForContainer, Kontext{std::move(*pfad), {}});
    } catch (const std::exception& e) {
        protokollieren("get_background_items", e.what());
    } catch (...) {
        protokollieren("get_background_items", "unknown error");
    }
    return nullptr;
}

}  // namespace frischblatt::nautilus
