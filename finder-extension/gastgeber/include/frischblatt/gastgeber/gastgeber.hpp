// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gio/gio.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "frischblatt/erweiterung/antwort.hpp"
#include "frischblatt/erweiterung/fb_finder_erweiterung.hpp"
#include "frischblatt/erweiterung/kontext.hpp"
#include "frischblatt/erweiterung/kontext_steuerung.hpp"
#include "frischblatt/erweiterung/menue.hpp"
#include "frischblatt/gio/arbeitsplatz_gio.hpp"

// What every file-manager module runs on, whatever its toolkit: the extension with its
// controller (asking the registry whether the extension is enabled) and its workspace,
// the host objects made for recent answers, and the one guard that keeps exceptions out
// of the host. A module translates its host's calls into these and answers in its host's
// objects; nothing else.
namespace frischblatt::gastgeber {

// What only the host knows.
struct Eigenheiten {
    // The file manager's name, for log lines: "GNOME Files", "Dolphin", ...
    std::string name;
    // The host's alert sound, if it has one.
    std::function<void()> piepen;
    // Whether the host shows item icons; without, none is looked up.
    bool symbole = true;
    // A new reference to the launch context of the host's display, or null.
    std::function<GAppLaunchContext*()> startkontext;
    // For a location without a local path, the folder through the host's own layer;
    // without, through GIO.
    ArbeitsplatzGio::FernerOrdnerMacher ferneOrdner = {};
    // Opens a new file without a local path the host's way; without, through GIO.
    ArbeitsplatzGio::UriOeffner uriOeffnen = {};
};

class Gastgeber {
  public:
    explicit Gastgeber(Eigenheiten eigenheiten);
    Gastgeber(const Gastgeber&) = delete;
    Gastgeber& operator=(const Gastgeber&) = delete;

    // The host's objects for the menu of `art` shown for `kontext`, or null when the
    // extension shows nothing there. `machen(antwort)` makes them, an `Objekte`, the first
    // time an answer is handed out; an unchanged answer gets the same objects again. They
    // live as long as the extension keeps the answer (eight newer answers, or the end of
    // this object); what the host still holds of them then stays the host's.
    template <class Objekte, class Machen>
    Objekte* anfragen(MenueArt art, const Kontext& kontext, Machen&& machen) {
        const auto antwort = beantworten(erweiterung_, steuerung_, art, kontext);
        if (!antwort) {
            return nullptr;
        }
        auto& platz = platzFuer(*antwort);
        if (!platz) {
            platz = std::make_shared<Objekte>(std::forward<Machen>(machen)(antwort));
        }
        return static_cast<Objekte*>(platz.get());
    }

    // The user chose `eintrag` in the menu of `antwort`.
    void waehlen(const Antwort& antwort, const MenueEintrag& eintrag) noexcept;

    // Runs `tun`, the module's part of the host call `wo`, and answers its result. An
    // exception ends as one log line naming the host and `wo`, and a default value is
    // answered: nothing thrown ever reaches the host.
    template <class Tun, class Ergebnis = std::invoke_result_t<Tun&>>
    Ergebnis sicher(const char* wo, Tun&& tun) noexcept {
        try {
            return tun();
        } catch (const std::exception& e) {
            protokollieren(wo, e.what());
        } catch (...) {
            protokollieren(wo, "unknown error");
        }
        if constexpr (!std::is_void_v<Ergebnis>) {
            return Ergebnis{};
        }
    }

    // One line in the system log: "Frischblatt (<host>): <wo>: <was>".
    void protokollieren(const char* wo, const char* was) noexcept;

    // Where a host that keeps menus hears that they are out of date.
    KontextSteuerung& steuerung() { return steuerung_; }

  private:
    std::shared_ptr<void>& platzFuer(const Antwort& antwort);

    std::string name_;
    KontextSteuerung steuerung_;
    ArbeitsplatzGio arbeitsplatz_;
    FBFinderErweiterung erweiterung_;
};

// A `T` made from `argumente`, or null when making it throws: the one instance of a
// module, made in a call from its host.
template <class T, class... Argumente>
std::unique_ptr<T> erstellen(Argumente&&... argumente) noexcept {
    try {
        return std::make_unique<T>(std::forward<Argumente>(argumente)...);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace frischblatt::gastgeber
