// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/registry/freigaben.hpp"

#include <exception>

#include "frischblatt/module/module.hpp"
#include "frischblatt/registry/kservicemenu.hpp"
#include "frischblatt/registry/sperrliste.hpp"

#ifndef FRISCHBLATT_ERWEITERUNGS_KENNUNG
#error "FRISCHBLATT_ERWEITERUNGS_KENNUNG must name the extension id"
#endif

namespace frischblatt::Freigaben {

// Carries one on/off state into the file managers' own switches: it walks the host table, and each
// row's kind of switch decides whether a GSettings list, a KDE config file or nothing is written.
// The registry tool calls it after storing its own change, and only for the extension id this
// build is compiled with. Failures come back as lines appended to the caller's string instead of
// exceptions.
std::string_view erweiterung() {
    return FRISCHBLATT_ERWEITERUNGS_KENNUNG;
}

void nachziehen(bool an, std::string& fehlerausgabe) noexcept {
    for (const Module::Modul& modul : Module::alle) {
        const Module::Freigabe& freigabe = modul.freigabe;
        try {
            switch (freigabe.ort) {
                case Module::Freigabeort::keine:
                    break;
                case Module::Freigabeort::gsettings:
                    // The list holds what is disabled, so the state is inverted: an == false puts
                    // the name on it.
                    Sperrliste::setzen(freigabe, !an);
                    break;
                case Module::Freigabeort::kservicemenu:
                    Dienstmenue::setzen(freigabe, an ? Dienstmenue::Anzeige::zeigen
                                                     : Dienstmenue::Anzeige::verbergen);
                    break;
            }
        } catch (const std::exception& e) {
            // One switch that cannot be written leaves the others alone.
            try {
                // Building this text can itself throw, and leaving a noexcept function that way
                // would end the process, hence the inner try.
                fehlerausgabe += "frischblatt-pluginkit: " + std::string(modul.programm) +
                                 "'s switch not updated: " + e.what() + "\n";
            } catch (...) {
            }
        } catch (...) {
        }
    }
}

}  // namespace frischblatt::Freigaben
