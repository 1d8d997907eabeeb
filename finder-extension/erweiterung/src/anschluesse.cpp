// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/erweiterung/anschluesse.hpp"

#include <system_error>
#include <utility>

#include "frischblatt/core/plattform/zielordner.hpp"

namespace frischblatt {

std::optional<Ressourcenwerte> ressourcenWerteAusDateisystem(const std::filesystem::path& ort) {
    // A remote location is never looked at here: that could wait on its server.
    if (plattform::istUri(ort)) {
        return std::nullopt;
    }
    std::error_code fehler;
    const auto status = std::filesystem::status(ort, fehler);
    if (fehler) {
        return std::nullopt;
    }
    return Ressourcenwerte{std::filesystem::is_directory(status), false};
}

std::unique_ptr<plattform::Zielordner> Arbeitsplatz::zielordner(const std::filesystem::path& ort) {
    return std::make_unique<plattform::LokalerOrdner>(ort);
}

void Arbeitsplatz::nebenher(std::function<void()> arbeit, std::function<void()> danach) {
    // Taken over, as a host's override keeps them for later.
    const auto jetzt = std::move(arbeit);
    const auto dann = std::move(danach);
    jetzt();
    dann();
}

void Arbeitsplatz::wiederholt(std::chrono::milliseconds /*takt*/, std::function<bool()> tun) {
    // Dropped at once: nothing here would ever run it.
    const auto verworfen = std::move(tun);
}

}  // namespace frischblatt
