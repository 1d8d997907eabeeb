#pragma once

#include <dlfcn.h>
#include <gio/gio.h>
#include <glib-object.h>

#include <exception>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frischblatt/extension/antwort.hpp"
#include "frischblatt/extension/fb_finder_erweiterung.hpp"
#include "frischblatt/extension/kontext.hpp"
#include "frischblatt/extension/kontext_steuerung.hpp"
#include "frischblatt/extension/menue.hpp"
#include "frischblatt/extension/satzspeicher.hpp"
#include "frischblatt/core/ablage.hpp"
#include "frischblatt/gio/arbeitsplatz_gio.hpp"
#include "frischblatt/gio/beobachter.hpp"
#include "frischblatt/registry/register.hpp"

// The adapter of the file managers whose extension libraries share one menu design: a menu provider
// answers a selection request and a folder request with a list of menu items, an item may carry a
// submenu, and choosing one emits its "activate" signal. Each host module describes its library in
// a small `Art`:
//
//   struct Art {
//       using Eintrag = ...;     // the menu item type
//       using Menue = ...;       // the submenu type
//       using DateiInfo = ...;   // the file-info type of requests
//       static Eintrag* eintragNeu(const char* name, const char* titel, const char* tipp,
//                                  const char* symbol);
//       static Eintrag* trennerNeu(const char* name);  // nullptr: the host has none
//       static Menue* menueNeu();
//       static void anhaengen(Menue*, Eintrag*);
//       static void untermenueSetzen(Eintrag*, Menue*);
//       static GFile* ort(gpointer info);  // a new reference; nullptr for a non-file-info
//       static const char* name();         // for log lines
//       static void piepen();              // the host's alert sound, if it has one
//       static constexpr bool symbole = …; // whether the host shows item icons
//       static constexpr char kuerzel = …; // the mark of a mnemonic in labels, or '\0'
//       // How the host learns that its menus are out of date. A host that asks whenever
//       // a menu opens needs nothing (`fragtBeimOeffnen`); the others keep menus and are
//       // told through an object of a request: `merkziel` answers which (nullptr: none
//       // from this request), `erneuern` tells it.
//       static constexpr bool fragtBeimOeffnen = …;
//       static GObject* merkziel(gpointer anbieter, gpointer ordner);  // ordner may be null
//       static void erneuern(GObject* ziel);
//   };
//
// How the menu model maps onto these hosts:
// - The wrapper's one entry is the one item the host shows; its template menu becomes
//   the item's submenu. Menu titles have no place in these menus.
// - Icons travel as theme names; separators only where the host has a separator item.
// - Key equivalents are always empty and are not passed on.
// - Item names are unique per kind of menu, so the two menus a host shows never share a
//   name, and stay the same when a menu is made anew.
// - An unchanged answer is shown with the same items again; each item's handler keeps
//   its answer alive and hands the entry and the answer's context back when chosen.
// - Titles are passed with the host's mnemonic mark doubled, so names show as they are.
// - A host that keeps menus is told, once per burst of changes, when the settings file,
//   the own-templates folder or the registry changed, and after a failed click: GIO file
//   monitors, made once per process, watch them.
// All of it runs on the host's main thread; no C++ exception leaves these functions.
namespace frischblatt::anbieter {

// A new reference to the launch context of the host's display, or null. GTK 3 and GTK 4
// name it alike, and a module links no toolkit of its own (GNOME Files runs GTK 4), so it
// is looked up in the process at the moment of need.
inline GAppLaunchContext* anzeigeStartkontext() {
    using Anzeige = void* (*)();
    using Kontext = GAppLaunchContext* (*)(void*);
    const auto anzeige = reinterpret_cast<Anzeige>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    const auto kontext =
        reinterpret_cast<Kontext>(dlsym(RTLD_DEFAULT, "gdk_display_get_app_launch_context"));
    void* display = anzeige != nullptr && kontext != nullptr ? anzeige() : nullptr;
    return display != nullptr ? kontext(display) : nullptr;
}

// What the menus are made of, as the watcher follows it: the settings file and the
// own-templates folder in the app's folder, every own template, and the registry file.
inline std::vector<Beobachter::Ziel> menueQuellen() {
    const auto zuhause = Ablage::zuhause();
    const auto ordner = Ablage::ordner(zuhause);
    const auto einstellungen = Ablage::einstellungsDatei(zuhause);
    const auto eigene = Ablage::eigeneVorlagen(zuhause);
    const auto register_ = Register::datei();
    return {
        {ordner, {einstellungen.filename().string(), eigene.filename().string()}},
        {eigene, {}},
        {register_.parent_path(), {register_.filename().string()}},
    };
}

template <class Art>
class Gastgeber {
  public:
    using Item = typename Art::Eintrag;
    using Untermenue = typename Art::Menue;

    // Creates the one extension instance of the host process.
    static void starten() noexcept {
        try {
            if (!zustand())
                zustand() = std::make_unique<Zustand>();
        } catch (...) {
            zustand().reset();
        }
    }
    static void beenden() noexcept { zustand().reset(); }

    // The selected-items request (kind 0) to the host's provider object `anbieter`.
    static GList* auswahlEintraege(gpointer anbieter, GList* dateien) noexcept {
        try {
            if (!zustand() || !dateien)
                return nullptr;
            merken(Art::merkziel(anbieter, nullptr));
            std::vector<std::filesystem::path> auswahl;
            for (GList* d = dateien; d; d = d->next) {
                auto pfad = lokalerPfad(d->data);
                if (!pfad)
                    return nullptr;
                auswahl.push_back(std::move(*pfad));
            }
            return anfragen(Menuearten::contextualMenuForItems,
                            Kontext::ausAuswahl(std::move(auswahl)));
        } catch (const std::exception& e) {
            protokollieren("file items", e.what());
        } catch (...) {
            protokollieren("file items", "unknown error");
        }
        return nullptr;
    }

    // The folder request (kind 1): the folder shown, or the folder clicked in a side pane.
    static GList* ordnerEintraege(gpointer anbieter, gpointer ordner) noexcept {
        try {
            if (!zustand())
                return nullptr;
            merken(Art::merkziel(anbieter, ordner));
            auto pfad = lokalerPfad(ordner);
            if (!pfad)
                return nullptr;
            return anfragen(Menuearten::contextualMenuForContainer, Kontext{std::move(*pfad), {}});
        } catch (const std::exception& e) {
            protokollieren("folder items", e.what());
        } catch (...) {
            protokollieren("folder items", "unknown error");
        }
        return nullptr;
    }

  private:
    // The items made for one answer. The set holds one reference on each top-level item;
    // each host list gets references of its own.
    class Satz {
      public:
        explicit Satz(GList* eintraege) : eintraege_(eintraege) {}
        Satz(Satz&& anderer) noexcept : eintraege_(std::exchange(anderer.eintraege_, nullptr)) {}
        Satz(const Satz&) = delete;
        Satz& operator=(const Satz&) = delete;
        Satz& operator=(Satz&&) = delete;
        ~Satz() { g_list_free_full(eintraege_, g_object_unref); }

        GList* fuerGastgeber() const {
            return g_list_copy_deep(
                eintraege_,
                [](gconstpointer p, gpointer) { return g_object_ref(const_cast<gpointer>(p)); },
                nullptr);
        }

      private:
        GList* eintraege_;
    };

    // A host object to tell about out-of-date menus, held weakly: the host decides how
    // long it lives.
    class Merkziel {
      public:
        explicit Merkziel(GObject* objekt) { g_weak_ref_init(&ref_, objekt); }
        Merkziel(const Merkziel&) = delete;
        Merkziel& operator=(const Merkziel&) = delete;
        ~Merkziel() { g_weak_ref_clear(&ref_); }
        // A new reference, or null once the object is gone.
        GObject* holen() { return G_OBJECT(g_weak_ref_get(&ref_)); }

      private:
        GWeakRef ref_;
    };

    struct Zustand {
        Zustand()
            : steuerung([abfrage = Register::EingeschaltetAbfrage(
                             FRISCHBLATT_ERWEITERUNGS_KENNUNG)]() mutable { return abfrage(); }),
              arbeitsplatz(&Art::piepen, Art::symbole, &anzeigeStartkontext),
              erweiterung(steuerung, arbeitsplatz),
              behaeltEintraege(menueBehaeltEintraege()) {
            if constexpr (!Art::fragtBeimOeffnen) {
                steuerung.beiVeraltet(&erneuern);
                beobachter = std::make_unique<Beobachter>(menueQuellen(), &erneuern);
            }
        }

        KontextSteuerung steuerung;
        ArbeitsplatzGio arbeitsplatz;
        FBFinderErweiterung erweiterung;
        bool behaeltEintraege;
        Satzspeicher<Satz> saetze;
        // The host objects of the latest requests that are told, most recent first.
        std::list<std::unique_ptr<Merkziel>> merkziele;
        std::unique_ptr<Beobachter> beobachter;
    };

    // How many host objects are told at most: a few windows' folders.
    static constexpr std::size_t kMerkziele = 8;

    static void merken(GObject* objekt) {
        if (!objekt)
            return;
        auto& ziele = zustand()->merkziele;
        ziele.remove_if([&](const auto& ziel) {
            GObject* lebt = ziel->holen();
            if (lebt)
                g_object_unref(lebt);
            return !lebt || lebt == objekt;
        });
        ziele.push_front(std::make_unique<Merkziel>(objekt));
        while (ziele.size() > kMerkziele)
            ziele.pop_back();
    }

    // Tells the host objects of the latest requests that the menus are out of date.
    static void erneuern() noexcept {
        try {
            if (!zustand())
                return;
            // A host may ask again at once, from inside erneuern(), and so change the list.
            std::vector<GObject*> lebende;
            for (const auto& ziel : zustand()->merkziele) {
                if (GObject* objekt = ziel->holen())
                    lebende.push_back(objekt);
            }
            for (GObject* objekt : lebende) {
                Art::erneuern(objekt);
                g_object_unref(objekt);
            }
        } catch (const std::exception& e) {
            protokollieren("update", e.what());
        } catch (...) {
            protokollieren("update", "unknown error");
        }
    }

    // What an item needs when it is chosen: its answer, kept alive, and its entry there.
    struct Auftrag {
        std::shared_ptr<const Antwort> antwort;
        const MenueEintrag* eintrag;
    };

    static std::unique_ptr<Zustand>& zustand() {
        static std::unique_ptr<Zustand> einziger;
        return einziger;
    }

    static void protokollieren(const char* wo, const char* was) noexcept {
        try {
            if (zustand()) {
                zustand()->arbeitsplatz.log(std::string("Frischblatt (") + Art::name() +
                                            "): " + wo + ": " + was);
            }
        } catch (...) {
        }
    }

    static std::optional<std::filesystem::path> lokalerPfad(gpointer info) {
        if (!info)
            return std::nullopt;
        GFile* ort = Art::ort(info);
        if (!ort)
            return std::nullopt;
        char* pfad = g_file_get_path(ort);
        g_object_unref(ort);
        if (!pfad)
            return std::nullopt;
        std::filesystem::path ergebnis(pfad);
        g_free(pfad);
        return ergebnis;
    }

    // Whether the host's menu keeps a reference on every appended item that it never
    // gives back, found out once with a probe.
    static bool menueBehaeltEintraege() {
        Untermenue* menue = Art::menueNeu();
        Item* probe = Art::eintragNeu("Frischblatt::probe", "", "", nullptr);
        gpointer lebt = probe;
        g_object_add_weak_pointer(G_OBJECT(probe), &lebt);
        Art::anhaengen(menue, probe);
        g_object_unref(probe);
        g_object_unref(menue);
        if (!lebt)
            return false;
        g_object_remove_weak_pointer(G_OBJECT(probe), &lebt);
        g_object_unref(probe);
        return true;
    }

    // Gives back, when a submenu goes, the references its library kept on the entries.
    static void eintraegeFreigeben(gpointer daten, GObject*) {
        const std::unique_ptr<std::vector<Item*>> eintraege(
            static_cast<std::vector<Item*>*>(daten));
        for (Item* eintrag : *eintraege)
            g_object_unref(eintrag);
    }

    static void gewaehlt(Item* item, gpointer daten) noexcept {
        try {
            const auto* auftrag = static_cast<const Auftrag*>(daten);
            if (!zustand() || !item || !auftrag)
                return;
            zustand()->erweiterung.anlegen(*auftrag->eintrag, auftrag->antwort->kontext);
        } catch (const std::exception& e) {
            protokollieren("activate", e.what());
        } catch (...) {
            protokollieren("activate", "unknown error");
        }
    }

    static void auftragFreigeben(gpointer daten, GClosure*) { delete static_cast<Auftrag*>(daten); }

    // Item names: "Frischblatt::<menu>::<n>", in the order the items are made, where
    // <menu> is the kind of menu. The two menus a host shows at once never share a name,
    // and a menu made anew for a changed offer reuses the names of the one before: hosts
    // that turn every item into a window action by name (GNOME Files) then replace the
    // old actions instead of keeping them for good.
    struct Benennung {
        std::string praefix;
        unsigned naechste = 0;
        std::string neu() { return praefix + std::to_string(naechste++); }
    };

    static GList* items(const frischblatt::Menue& menue,
                        const std::shared_ptr<const Antwort>& antwort, Benennung& namen);

    static Item* item(const MenueEintrag& eintrag, const std::shared_ptr<const Antwort>& antwort,
                      Benennung& namen) {
        const auto name = namen.neu();
        if (eintrag.isSeparatorItem())
            return Art::trennerNeu(name.c_str());
        // An empty tip: the hosts show none in their menus, and some refuse none at all.
        const auto titel = Art::kuerzel ? ohneKuerzel(eintrag.title, Art::kuerzel) : eintrag.title;
        Item* ergebnis =
            Art::eintragNeu(name.c_str(), titel.c_str(), "",
                            eintrag.iconName.empty() ? nullptr : eintrag.iconName.c_str());
        if (eintrag.submenu) {
            Untermenue* untermenue = Art::menueNeu();
            GList* kinder = items(*eintrag.submenu, antwort, namen);
            if (zustand()->behaeltEintraege) {
                auto gehalten = std::make_unique<std::vector<Item*>>();
                for (GList* k = kinder; k; k = k->next)
                    gehalten->push_back(static_cast<Item*>(k->data));
                g_object_weak_ref(G_OBJECT(untermenue), eintraegeFreigeben, gehalten.release());
            }
            for (GList* k = kinder; k; k = k->next)
                Art::anhaengen(untermenue, static_cast<Item*>(k->data));
            g_list_free_full(kinder, g_object_unref);
            Art::untermenueSetzen(ergebnis, untermenue);
            g_object_unref(untermenue);
        }
        if (eintrag.action == Aktion::anlegen) {
            g_signal_connect_data(ergebnis, "activate", G_CALLBACK(gewaehlt),
                                  new Auftrag{antwort, &eintrag}, auftragFreigeben,
                                  static_cast<GConnectFlags>(0));
        }
        return ergebnis;
    }

    static GList* anfragen(MenueArt art, const Kontext& kontext) {
        auto& z = *zustand();
        const auto antwort = beantworten(z.erweiterung, z.steuerung, art, kontext);
        if (!antwort)
            return nullptr;
        return z.saetze
            .fuer(antwort,
                  [&] {
                      Benennung namen{"Frischblatt::" + std::to_string(art) + "::"};
                      return Satz(items(antwort->menue, antwort, namen));
                  })
            .fuerGastgeber();
    }
};

template <class Art>
GList* Gastgeber<Art>::items(const frischblatt::Menue& menue,
                             const std::shared_ptr<const Antwort>& antwort, Benennung& namen) {
    GList* liste = nullptr;
    for (const auto& eintrag : menue.items) {
        if (Item* neu = item(eintrag, antwort, namen))
            liste = g_list_prepend(liste, neu);
    }
    return g_list_reverse(liste);
}

}  // namespace frischblatt::anbieter
