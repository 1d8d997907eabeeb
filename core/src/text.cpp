// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/text.hpp"

#include "frischblatt/core/plattform/bundle.hpp"

namespace frischblatt {

// Looks up display texts by key and fills in their placeholders. L asks the main bundle and falls
// back to the key itself when there is none, so a caller has something to show. Both forms of
// formatiere end in the same pass from left to right over the format.
std::string L(std::string_view schluessel) {
    const auto bundle = plattform::Bundle::haupt();
    if (!bundle) {
        return std::string(schluessel);
    }
    return bundle->lokalisiert(schluessel);
}

std::string formatiere(std::string_view format, std::string_view wert) {
    return formatiere(format, {wert});
}

std::string formatiere(std::string_view format, std::initializer_list<std::string_view> werte) {
    std::string ergebnis;
    std::size_t laenge = format.size();
    for (const std::string_view wert : werte) {
        laenge += wert.size();
    }
    ergebnis.reserve(laenge);
    auto naechster = werte.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                ergebnis += '%';
                ++i;
                continue;
            }
            // Values are used in order. Once they run out, a further "%s" stays as written;
            // surplus values are dropped.
            if (format[i + 1] == 's' && naechster != werte.end()) {
                ergebnis += *naechster++;
                ++i;
                continue;
            }
        }
        ergebnis += format[i];
    }
    return ergebnis;
}

}  // namespace frischblatt
