// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/plattform/sprache.hpp"

#include <array>
#include <cstdlib>

namespace frischblatt::plattform {

namespace {

// Derives the message languages and the sorting locale from environment variables read through the
// given Umgebung. Both lookups take the first non-empty variable in order of precedence and treat
// the C locales specially. Names are then split into parts, and for messages expanded into a list
// of ever shorter fallbacks.
std::optional<std::string> ersteGesetzte(const Umgebung& umgebung,
                                         std::initializer_list<std::string_view> namen) {
    for (const auto name : namen) {
        auto wert = umgebung(name);
        // An empty variable counts as unset, so the next name gets its turn.
        if (wert && !wert->empty()) {
            return wert;
        }
    }
    return std::nullopt;
}

// The C library's own locales, in which no translation applies. "C.UTF-8" and its
// spellings only change the character set, not the language.
bool istCLocale(std::string_view name) {
    // The character after "C" must match too, or longer names starting with that letter would
    // count as the C locale.
    return name == "C" || name == "POSIX" || name.starts_with("C.") || name.starts_with("C@");
}

struct Teile {
    std::string sprache;      // language, with its territory when there is one
    std::string zeichensatz;  // ".UTF-8" or empty
    std::string variante;     // "@euro" or empty
};

Teile zerlegen(std::string_view name) {
    Teile t;
    // The variant is cut off first, so a dot inside it is not taken for the character set.
    // "de_DE.UTF-8@euro" gives "de_DE", ".UTF-8" and "@euro"; the separators stay with their
    // parts.
    if (const auto at = name.find('@'); at != std::string_view::npos) {
        t.variante = std::string(name.substr(at));
        name = name.substr(0, at);
    }
    if (const auto punkt = name.find('.'); punkt != std::string_view::npos) {
        t.zeichensatz = std::string(name.substr(punkt));
        name = name.substr(0, punkt);
    }
    t.sprache = std::string(name);
    return t;
}

void mitKurzformen(std::string_view name, std::vector<std::string>& liste) {
    const Teile t = zerlegen(name);
    if (t.sprache.empty()) {
        return;
    }
    const auto hinzu = [&](std::string s) {
        // The list is shared by all LANGUAGE entries and the earliest position wins: "de_DE:de_AT"
        // gives "de_DE", "de", "de_AT".
        for (const auto& vorhanden : liste) {
            if (vorhanden == s) {
                return;
            }
        }
        liste.push_back(std::move(s));
    };
    // Most specific first: "de_DE.UTF-8" adds itself, "de_DE" and "de"; the repeats in between are
    // dropped.
    hinzu(t.sprache + t.zeichensatz + t.variante);
    hinzu(t.sprache + t.variante);
    hinzu(t.sprache + t.zeichensatz);
    hinzu(t.sprache);
    if (const auto strich = t.sprache.find('_'); strich != std::string::npos) {
        hinzu(t.sprache.substr(0, strich));
    }
}

}  // namespace

std::optional<std::string> prozessUmgebung(std::string_view name) {
    // getenv() needs a terminated string, which a string_view does not promise.
    const char* wert = std::getenv(std::string(name).c_str());
    if (wert == nullptr) {
        return std::nullopt;
    }
    return std::string(wert);
}

std::vector<std::string> nachrichtenSprachen(const Umgebung& umgebung) {
    const auto gebiet = ersteGesetzte(umgebung, {"LC_ALL", "LC_MESSAGES", "LANG"});
    // A C locale ends the search here, before LANGUAGE is consulted.
    if (!gebiet || istCLocale(*gebiet)) {
        return {};
    }
    std::vector<std::string> liste;
    const auto language = umgebung("LANGUAGE");
    if (language && !language->empty()) {
        std::string_view rest = *language;
        while (!rest.empty()) {
            const auto doppelpunkt = rest.find(':');
            const auto eintrag = rest.substr(0, doppelpunkt);
            if (!eintrag.empty() && !istCLocale(eintrag)) {
                mitKurzformen(eintrag, liste);
            }
            if (doppelpunkt == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(doppelpunkt + 1);
        }
    }
    // Reached when LANGUAGE is unset or held no usable entry, such as "C" alone.
    if (liste.empty()) {
        mitKurzformen(*gebiet, liste);
    }
    return liste;
}

std::string sortierGebietsschema(const Umgebung& umgebung) {
    const auto gebiet = ersteGesetzte(umgebung, {"LC_ALL", "LC_COLLATE", "LANG"});
    if (!gebiet || istCLocale(*gebiet)) {
        return "root";
    }
    // ICU reads "de_DE"; the character set and POSIX variants such as "@euro" do not
    // change the collation.
    const Teile t = zerlegen(*gebiet);
    // A value such as ".UTF-8" names no language and sorts as "root".
    return t.sprache.empty() ? std::string("root") : t.sprache;
}

}  // namespace frischblatt::plattform
