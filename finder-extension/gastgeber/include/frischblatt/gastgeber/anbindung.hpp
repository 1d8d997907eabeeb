// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gio/gio.h>
#include <glib-object.h>

#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/erweiterung/antwort.hpp"
#include "frischblatt/erweiterung/fb_finder_erweiterung.hpp"
#include "frischblatt/erweiterung/kontext.hpp"
#include "frischblatt/erweiterung/kontext_steuerung.hpp"
#include "frischblatt/erweiterung/menue.hpp"
#include "frischblatt/gastgeber/gastgeber.hpp"
#include "frischblatt/gastgeber/gdk.hpp"
#include "frischblatt/gio/beobachter.hpp"
#include "frischblatt/registry/register.hpp"

// The adapter of the file managers whose extension libraries share one menu design: a menu provider
// answers a selection request and a folder request with a list of menu items, an item may carry a
// submenu, and choosing one emits its "activate" signal. Each host module describes its library in
// a small `Bibliothek`:
//
//   struct Bibliothek {
//       using Eintrag = ...;     // the menu item type
//       using Menue = ...;       // the submenu type
//       static Eintrag* eintragNeu(const char* name, const char* titel, const char* tipp,
//                                  const char* symbol);
//       static Eintrag* trennerNeu(const char* name);  // nullptr: the host has none
//       static Menue* menueNeu();
//       static void anhaengen(Menue*, Eintrag*);
//       static void untermenueSetzen(Eintrag*, Menue*);
//       static GFile* ort(gpointer info);  // a new reference; nullptr for a non-file-info
//       static bool istOrdner(gpointer info);  // what the host knows, without a look
//       static const char* name();          // for log lines
//       static constexpr bool kSymbole = …; // whether the host shows item icons
//       static constexpr char kKuerzel = …; // the mark of a mnemonic in labels, or '\0'
//       // How the host learns that its menus are out of date. A host that asks whenever
//       // a menu opens needs nothing (`kFragtBeimOeffnen`); the others keep menus and are
//       // told through an object of a request: `merkziel` answers which (nullptr: none
//       // from this request), `erneuern` tells it.
//       static constexpr bool kFragtBeimOeffnen = …;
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
namespace frischblatt::gastgeber {

// What the menus are made of, as the watcher follows it: the settings file, the
// own-templates folder itself (made, removed or replaced), every own template, and the
// registry file.
inline std::vector<Beobachter::Ziel> menueQuellen() {
    const auto zuhause = Ablage::zuhause();
    const auto einstellungen = Ablage::einstellungsDatei(zuhause);
    const auto eigene = Ablage::eigeneVorlagen(zuhause);
    const auto register_ = Register::datei();
    return {
        {einstellungen.parent_path(), {einstellungen.filename().string()}},
        {eigene.parent_path(), {eigene.filename().string()}},
        {eigene, {}},
        {register_.parent_path(), {register_.filename().string()}},
    };
}

// The module's part behind its provider type's calls: every function is a C callback
// target and never throws.
template <class Bibliothek>
class Anbindung {
  public:
    using Item = typename Bibliothek::Eintrag;
    using Untermenue = typename Bibliothek::Menue;

    // Creates the one extension instance of the host process.
    static void starten() noexcept {
        if (!zustand()) {
            zustand() = erstellen<Zustand>();
        }
    }
    static void beenden() noexcept { zustand().reset(); }

    // The selected-items request (kind 0) to the host's provider object `anbieter`.
    static GList* auswahlEintraege(gpointer anbieter, GList* dateien) noexcept {
        if (!zustand() || !dateien) {
            return nullptr;
        }
        return zustand()->kern.sicher("file items", [&]() -> GList* {
            merken(Bibliothek::merkziel(anbieter, nullptr));
            std::vector<std::filesystem::path> auswahl;
            for (GList* d = dateien; d; d = d->next) {
                auto ort = ortVon(d->data);
                if (!ort) {
                    return nullptr;
                }
                auswahl.push_back(std::move(*ort));
            }
            // One remote folder: the host knows it is a folder, and nothing may look at
            // its server from here to find out; it is the target, as a local one is.
            if (auswahl.size() == 1 && plattform::istUri(auswahl.front()) &&
                Bibliothek::istOrdner(dateien->data)) {
                auto ordner = auswahl.front();
                return anfragen(menuearten::contextualMenuForItems,
                                Kontext{std::move(ordner), std::move(auswahl)});
            }
            return anfragen(menuearten::contextualMenuForItems,
                            Kontext::ausAuswahl(std::move(auswahl)));
        });
    }

    // The folder request (kind 1): the folder shown, or the folder clicked in a side pane.
    static GList* ordnerEintraege(gpointer anbieter, gpointer ordner) noexcept {
        if (!zustand()) {
            return nullptr;
        }
        return zustand()->kern.sicher("folder items", [&]() -> GList* {
            merken(Bibliothek::merkziel(anbieter, ordner));
            auto ort = ortVon(ordner);
            if (!ort) {
                return nullptr;
            }
            return anfragen(menuearten::contextualMenuForContainer, Kontext{std::move(*ort), {}});
        });
    }

  private:
    // The items made for one answer. The set holds one reference on each top-level item;
    // each host list gets references of its own.
    class Eintragssatz {
      public:
        explicit Eintragssatz(GList* eintraege) : eintraege_(eintraege) {}
        Eintragssatz(Eintragssatz&& anderer) noexcept
            : eintraege_(std::exchange(anderer.eintraege_, nullptr)) {}
        Eintragssatz(const Eintragssatz&) = delete;
        Eintragssatz& operator=(const Eintragssatz&) = delete;
        Eintragssatz& operator=(Eintragssatz&&) = delete;
        ~Eintragssatz() { g_list_free_full(eintraege_, g_object_unref); }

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
            : kern({Bibliothek::name(), &gdk::piepen, Bibliothek::kSymbole, &gdk::startkontext}),
              behaeltEintraege(menueBehaeltEintraege()) {
            if constexpr (!Bibliothek::kFragtBeimOeffnen) {
                kern.steuerung().beiVeraltet(&erneuern);
                beobachter = std::make_unique<Beobachter>(menueQuellen(), &erneuern);
            }
        }

        Gastgeber kern;
        bool behaeltEintraege;
        // The host objects of the latest requests that are told, most recent first.
        std::list<std::unique_ptr<Merkziel>> merkziele;
        std::unique_ptr<Beobachter> beobachter;
    };

    // How many host objects are told at most: a few windows' folders.
    static constexpr std::size_t kMerkziele = 8;

    static void merken(GObject* objekt) {
        if (!objekt) {
            return;
        }
        auto& ziele = zustand()->merkziele;
        ziele.remove_if([&](const auto& ziel) {
            GObject* lebt = ziel->holen();
            if (lebt) {
                g_object_unref(lebt);
            }
            return !lebt || lebt == objekt;
        });
        ziele.push_front(std::make_unique<Merkziel>(objekt));
        while (ziele.size() > kMerkziele) {
            ziele.pop_back();
        }
    }

    // Tells the host objects of the latest requests that the menus are out of date.
    static void erneuern() noexcept {
        if (!zustand()) {
            return;
        }
        zustand()->kern.sicher("update", [] {
            // A host may ask again at once, from inside erneuern(), and so change the list.
            std::vector<GObject*> lebende;
            for (const auto& ziel : zustand()->merkziele) {
                if (GObject* objekt = ziel->holen()) {
                    lebende.push_back(objekt);
                }
            }
            for (GObject* objekt : lebende) {
                Bibliothek::erneuern(objekt);
                g_object_unref(objekt);
            }
        });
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

    // Where an item is: its local path where it has one (gvfs's FUSE bridge gives remote
    // locations one too), else its URI, for the extension's remote folders.
    static std::optional<std::filesystem::path> ortVon(gpointer info) {
        if (!info) {
            return std::nullopt;
        }
        GFile* ort = Bibliothek::ort(info);
        if (!ort) {
            return std::nullopt;
        }
        char* pfad = g_file_get_path(ort);
        char* text = pfad ? pfad : g_file_get_uri(ort);
        g_object_unref(ort);
        if (!text) {
            return std::nullopt;
        }
        std::filesystem::path ergebnis(text);
        g_free(text);
        return ergebnis;
    }

    // Whether the host's menu keeps a reference on every appended item that it never
    // gives back, found out once with a probe.
    static bool menueBehaeltEintraege() {
        Untermenue* menue = Bibliothek::menueNeu();
        Item* probe = Bibliothek::eintragNeu("Frischblatt::probe", "", "", nullptr);
        gpointer lebt = probe;
        g_object_add_weak_pointer(G_OBJECT(probe), &lebt);
        Bibliothek::anhaengen(menue, probe);
        g_object_unref(probe);
        g_object_unref(menue);
        if (!lebt) {
            return false;
        }
        g_object_remove_weak_pointer(G_OBJECT(probe), &lebt);
        g_object_unref(probe);
        return true;
    }

    // Gives back, when a submenu goes, the references its library kept on the entries.
    static void eintraegeFreigeben(gpointer daten, GObject*) {
        const std::unique_ptr<std::vector<Item*>> eintraege(
            static_cast<std::vector<Item*>*>(daten));
        for (Item* eintrag : *eintraege) {
            g_object_unref(eintrag);
        }
    }

    static void gewaehlt(Item* item, gpointer daten) noexcept {
        const auto* auftrag = static_cast<const Auftrag*>(daten);
        if (!zustand() || !item || !auftrag) {
            return;
        }
        zustand()->kern.waehlen(*auftrag->antwort, *auftrag->eintrag);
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
        if (eintrag.isSeparatorItem()) {
            return Bibliothek::trennerNeu(name.c_str());
        }
        // An empty tip: the hosts show none in their menus, and some refuse none at all.
        const auto titel =
            Bibliothek::kKuerzel ? ohneKuerzel(eintrag.title, Bibliothek::kKuerzel) : eintrag.title;
        Item* ergebnis =
            Bibliothek::eintragNeu(name.c_str(), titel.c_str(), "",
                                   eintrag.iconName.empty() ? nullptr : eintrag.iconName.c_str());
        if (eintrag.submenu) {
            Untermenue* untermenue = Bibliothek::menueNeu();
            GList* kinder = items(*eintrag.submenu, antwort, namen);
            if (zustand()->behaeltEintraege) {
                auto gehalten = std::make_unique<std::vector<Item*>>();
                for (GList* k = kinder; k; k = k->next) {
                    gehalten->push_back(static_cast<Item*>(k->data));
                }
                g_object_weak_ref(G_OBJECT(untermenue), eintraegeFreigeben, gehalten.release());
            }
            for (GList* k = kinder; k; k = k->next) {
                Bibliothek::anhaengen(untermenue, static_cast<Item*>(k->data));
            }
            g_list_free_full(kinder, g_object_unref);
            Bibliothek::untermenueSetzen(ergebnis, untermenue);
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
        const auto* satz = zustand()->kern.template anfragen<Eintragssatz>(
            art, kontext, [&](const std::shared_ptr<const Antwort>& antwort) {
                Benennung namen{"Frischblatt::" + std::to_string(art) + "::"};
                return Eintragssatz(items(antwort->menue, antwort, namen));
            });
        return satz ? satz->fuerGastgeber() : nullptr;
    }
};

template <class Bibliothek>
GList* Anbindung<Bibliothek>::items(const frischblatt::Menue& menue,
                                    const std::shared_ptr<const Antwort>& antwort,
                                    Benennung& namen) {
    GList* liste = nullptr;
    for (const auto& eintrag : menue.items) {
        if (Item* neu = item(eintrag, antwort, namen)) {
            liste = g_list_prepend(liste, neu);
        }
    }
    return g_list_reverse(liste);
}

}  // namespace frischblatt::gastgeber
