// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/gastgeber/gastgeber.hpp"

#include <stdexcept>

#include "frischblatt/registry/register.hpp"

#ifndef FRISCHBLATT_ERWEITERUNGS_KENNUNG
#error "FRISCHBLATT_ERWEITERUNGS_KENNUNG must name the extension id"
#endif

namespace frischblatt::gastgeber {

// Joins the host's peculiarities to one workspace, controller and extension, then passes the
// user's choices and log lines on to them. Members are built in declaration order, so `steuerung_`
// and `arbeitsplatz_` must stay declared before `erweiterung_`, which is constructed from both.
// The registry query is made once and kept in the lambda, which asks it anew at each call.
Gastgeber::Gastgeber(Eigenheiten eigenheiten)
    : name_(std::move(eigenheiten.name)),
      steuerung_([abfrage = Register::EingeschaltetAbfrage(
                      FRISCHBLATT_ERWEITERUNGS_KENNUNG)]() mutable { return abfrage(); }),
      arbeitsplatz_(std::move(eigenheiten.piepen), eigenheiten.symbole,
                    std::move(eigenheiten.startkontext), std::move(eigenheiten.ferneOrdner),
                    std::move(eigenheiten.uriOeffnen)),
      erweiterung_(steuerung_, arbeitsplatz_) {}

void Gastgeber::waehlen(const Antwort& antwort, const MenueEintrag& eintrag) noexcept {
    // The entry runs with the context its answer was made for, not with whatever the host shows by
    // now.
    sicher("activate", [&] { erweiterung_.ausfuehren(eintrag, antwort.kontext); });
}

void Gastgeber::protokollieren(const char* wo, const char* was) noexcept {
    // Building the line can throw too, and sicher() calls this from its handlers: an exception
    // leaving here would end the host process, so the line is lost instead.
    try {
        arbeitsplatz_.protokollieren("Frischblatt (" + name_ + "): " + wo + ": " + was);
    } catch (...) {
    }
}

std::shared_ptr<void>& Gastgeber::platzFuer(const Antwort& antwort) {
    // beantworten() has just handed the answer out, so the extension keeps it.
    auto* platz = erweiterung_.gastobjekte(antwort);
    // Null means no slot at all; a slot still empty is a valid result, which anfragen() fills
    // through the returned reference. The throw passes through anfragen(), which catches nothing
    // itself.
    if (!platz) {
        throw std::logic_error("an answer just handed out is not kept");
    }
    return *platz;
}

}  // namespace frischblatt::gastgeber
