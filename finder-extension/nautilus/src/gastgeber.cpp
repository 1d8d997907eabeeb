#include "gastgeber.hpp"

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frischblatt/gio/arbeitsplatz_gio.hpp"
#include "frischblatt/extension/fb_finder_erweiterung.hpp"
#include "frischblatt/extension/kontext_steuerung.hpp"
#include "frischblatt/registry/register.hpp"

// How the menu model maps onto this host:
// - The wrapper menu's one entry becomes the one item GNOME Files shows; its template
//   menu becomes that item's submenu. Menu titles have no place in GNOME Files' menus.
// - Separators are dropped: a NautilusMenu has no separator item.
// - GNOME Files 43 does not show the items' "icon" property, so template entries get
//   none (see ArbeitsplatzOhneSymbole); the wrapper entry keeps its theme name.
// - Key equivalents are always empty and are not passed on.
// - Entries with the create action carry their tag, the id of the template behind it
//   and the request's context; choosing one hands the tag and the context back.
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

struct Zustand {
    Zustand()
        : steuerung([] { return Register::eingeschaltet(FRISCHBLATT_ERWEITERUNGS_KENNUNG); }),
          gio(piepen),
          arbeitsplatz(gio),
          erweiterung(steuerung, arbeitsplatz),
          behaeltEintraege(menueBehaeltEintraege()) {}

    KontextSteuerung steuerung;
    ArbeitsplatzGio gio;
    ArbeitsplatzOhneSymbole arbeitsplatz;
    FBFinderErweiterung erweiterung;
    bool behaeltEintraege;
};

std::unique_ptr<Zustand> zustand;

// What an item needs when it is chosen, kept on the item itself.
struct Auftrag {
    Tag tag;
    std::string id;  // the template the item showed; empty for the manage entry
    std::shared_ptr<const Kontext> kontext;  // one per request, shared by its items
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

// The menu may be built long before it is chosen, and GNOME Files builds one on every
// selection change, so the list may have been rebuilt in between. The tag is trusted
// only while it still names the template the item showed.
Tag aktuellerTag(const Auftrag& auftrag) {
    const auto& liste = zustand->erweiterung.liste();
    if (auftrag.tag == verwaltenTag || liste.empty())
        return auftrag.tag;
    const auto passt = [&](std::size_t i) { return liste[i].id == auftrag.id; };
    if (auftrag.tag >= 0 && static_cast<std::size_t>(auftrag.tag) < liste.size() &&
        passt(static_cast<std::size_t>(auftrag.tag))) {
        return auftrag.tag;
    }
    for (std::size_t i = 0; i < liste.size(); ++i) {
        if (passt(i))
            return static_cast<Tag>(i);
    }
    return -1;
}

// The order rides on the activate handler's closure, which is made anyway; object data
// would cost a quark lookup and a data list per item.
void gewaehlt(NautilusMenuItem* item, gpointer daten) noexcept {
    try {
        if (!zustand || !item)
            return;
        const auto* auftrag = static_cast<const Auftrag*>(daten);
        if (!auftrag)
            return;
        KontextSteuerung::Sitzung sitzung(zustand->steuerung, *auftrag->kontext);
        zustand->erweiterung.anlegen(aktuellerTag(*auftrag));
    } catch (const std::exception& e) {
        protokollieren("activate", e.what());
    } catch (...) {
        protokollieren("activate", "unknown error");
    }
}

void auftragFreigeben(gpointer daten, GClosure*) {
    delete static_cast<Auftrag*>(daten);
}

std::string itemName(const MenueEintrag& eintrag) {
    if (eintrag.submenu)
        return "Frischblatt::menu";
    if (eintrag.tag == verwaltenTag)
        return "Frischblatt::verwalten";
    return "Frischblatt::vorlage-" + std::to_string(eintrag.tag);
}

NautilusMenuItem* item(const MenueEintrag& eintrag, const std::shared_ptr<const Kontext>& kontext);

GList* items(const Menue& menue, const std::shared_ptr<const Kontext>& kontext) {
    GList* liste = nullptr;
    for (const auto& eintrag : menue.items) {
        if (eintrag.isSeparatorItem())
            continue;
        liste = g_list_prepend(liste, item(eintrag, kontext));
    }
    return g_list_reverse(liste);
}

NautilusMenuItem* item(const MenueEintrag& eintrag, const std::shared_ptr<const Kontext>& kontext) {
    const auto name = itemName(eintrag);
    NautilusMenuItem* ergebnis =
        nautilus_menu_item_new(name.c_str(), eintrag.title.c_str(), eintrag.title.c_str(),
                               eintrag.iconName.empty() ? nullptr : eintrag.iconName.c_str());
    if (eintrag.submenu) {
        NautilusMenu* untermenue = nautilus_menu_new();
        GList* kinder = items(*eintrag.submenu, kontext);
        if (zustand->behaeltEintraege) {
            auto eintraege = std::make_unique<std::vector<NautilusMenuItem*>>();
            for (GList* k = kinder; k; k = k->next) {
                eintraege->push_back(NAUTILUS_MENU_ITEM(k->data));
            }
            g_object_weak_ref(G_OBJECT(untermenue), eintraegeFreigeben, eintraege.release());
        }
        for (GList* k = kinder; k; k = k->next) {
            nautilus_menu_append_item(untermenue, NAUTILUS_MENU_ITEM(k->data));
        }
        nautilus_menu_item_list_free(kinder);
        nautilus_menu_item_set_submenu(ergebnis, untermenue);
        g_object_unref(untermenue);
    }
    if (eintrag.action == Aktion::anlegen) {
        const auto& liste = zustand->erweiterung.liste();
        std::string id;
        if (eintrag.tag >= 0 && static_cast<std::size_t>(eintrag.tag) < liste.size()) {
            id = liste[static_cast<std::size_t>(eintrag.tag)].id;
        }
        g_signal_connect_data(ergebnis, "activate", G_CALLBACK(gewaehlt),
                              new Auftrag{eintrag.tag, std::move(id), kontext}, auftragFreigeben,
                              static_cast<GConnectFlags>(0));
    }
    return ergebnis;
}

GList* anfragen(MenueArt art, const Kontext& kontext) {
    if (!zustand->steuerung.bedient(kontext))
        return nullptr;
    KontextSteuerung::Sitzung sitzung(zustand->steuerung, kontext);
    const auto menue = zustand->erweiterung.menu(art);
    return menue ? items(*menue, std::make_shared<const Kontext>(kontext)) : nullptr;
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
        Kontext kontext;
        for (GList* d = dateien; d; d = d->next) {
            auto pfad = lokalerPfad(static_cast<NautilusFileInfo*>(d->data));
            if (!pfad)
                return nullptr;
            kontext.auswahl.push_back(std::move(*pfad));
        }
        // The folder the items lie in; items from several folders (search results)
        // have none, and then only a single selected folder can be the target.
        kontext.ziel = kontext.auswahl.front().parent_path();
        for (const auto& ort : kontext.auswahl) {
            if (ort.parent_path() != *kontext.ziel)
                kontext.ziel.reset();
            if (!kontext.ziel)
                break;
        }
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
