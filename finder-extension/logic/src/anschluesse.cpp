// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/extension/anschluesse.hpp"

#include <system_error>

namespace frischblatt {

// The status call follows symbolic links, so a link to a folder counts as a folder; on an error
// the caller gets no values instead of false ones.
std::optional<Ressourcenwerte> ressourcenWerteAusDateisystem(const std::filesystem::path& ort) {
    std::error_code fehler;
    const auto status = std::filesystem::status(ort, fehler);
    if (fehler) {
        return std::nullopt;
    }
    return Ressourcenwerte{std::filesystem::is_directory(status), false};
}

}  // namespace frischblatt
