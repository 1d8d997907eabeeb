// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/registry/kservicemenu.hpp"

#include <cerrno>
#include <optional>
#include <vector>

#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/registry/register.hpp"

namespace frischblatt::Dienstmenue {

namespace fs = std::filesystem;

namespace {

// Edits one key of one group in a KDE config file while leaving the other lines as they are. The
// content is split into views of its lines, each remembering whether a line break followed, then
// rebuilt with the key's line replaced or inserted. The views point into the caller's text, which
// must outlive them. Reading, the decision whether a file is needed at all, and the atomic write
// lie in a layer around this pure text step, so the edit works on strings alone.
std::string_view ohneRand(std::string_view text) {
    constexpr std::string_view kRand = " \t\r";
    const auto anfang = text.find_first_not_of(kRand);
    if (anfang == std::string_view::npos) {
        return {};
    }
    const auto ende = text.find_last_not_of(kRand);
    return text.substr(anfang, ende - anfang + 1);
}

struct Zeile {
    std::string_view text;  // without the line break
    bool umbruch = false;   // followed by "\n"
};

// Text that ends in "\n" gives no extra empty line: "a\nb\n" is two lines, both with a break,
// while "a\nb" is two with the second lacking one. Joining them again therefore restores the input
// exactly.
std::vector<Zeile> zeilen(std::string_view inhalt) {
    std::vector<Zeile> ergebnis;
    while (!inhalt.empty()) {
        const auto ende = inhalt.find('\n');
        if (ende == std::string_view::npos) {
            ergebnis.push_back({inhalt, false});
            break;
        }
        ergebnis.push_back({inhalt.substr(0, ende), true});
        inhalt.remove_prefix(ende + 1);
    }
    return ergebnis;
}

bool istGruppe(std::string_view zeile) {
    const auto text = ohneRand(zeile);
    return !text.empty() && text.front() == '[';
}

// The key of an entry line, or nothing for comments, blank lines and group headers.
std::optional<std::string_view> schluesselVon(std::string_view zeile) {
    const auto text = ohneRand(zeile);
    if (text.empty() || text.front() == '#' || text.front() == '[') {
        return std::nullopt;
    }
    const auto gleich = text.find('=');
    if (gleich == std::string_view::npos) {
        return std::nullopt;
    }
    // Only the text before the first "=" counts, so "m[de]=true" has the key "m[de]" and is not
    // taken for "m".
    return ohneRand(text.substr(0, gleich));
}

}  // namespace

fs::path datei(const Module::Freigabe& freigabe) {
    // Two steps up from the registry file: ~/.config/frischblatt/plugins.json leads to ~/.config,
    // where the row's `schema` is the file name.
    return Register::datei().parent_path().parent_path() / freigabe.schema;
}

std::string mitEintrag(std::string_view inhalt, std::string_view gruppenname,
                       std::string_view schluessel, std::string_view wert) {
    const std::string gruppe = "[" + std::string(gruppenname) + "]";
    const std::string neueZeile = std::string(schluessel) + "=" + std::string(wert);
    const auto alle = zeilen(inhalt);

    // Replace the key wherever a group of that name holds it; note where the first such
    // group's last non-blank line is, in case the key is new.
    std::vector<std::string> aus;
    aus.reserve(alle.size());
    bool inGruppe = false;
    bool ersteGesehen = false;
    bool ersteOffen = false;
    bool ersetzt = false;
    std::optional<std::size_t> einfuegenNach;
    for (std::size_t i = 0; i < alle.size(); ++i) {
        const auto text = alle[i].text;
        if (istGruppe(text)) {
            inGruppe = ohneRand(text) == gruppe;
            // True only inside the first group of that name. Later ones still have the key
            // replaced, but never move the insertion point.
            ersteOffen = inGruppe && !ersteGesehen;
            if (ersteOffen) {
                ersteGesehen = true;
                einfuegenNach = i;
            }
        } else if (ersteOffen && !ohneRand(text).empty()) {
            // Blank lines do not count, so in "[Show]\na=true\n\n[Other]\n" the new line follows
            // "a=true" and the blank line still parts the groups.
            einfuegenNach = i;
        }
        if (inGruppe && schluesselVon(text) == schluessel) {
            // The whole line gives way, including indentation, spaces around "=" and a trailing
            // "\r".
            aus.push_back(neueZeile);
            ersetzt = true;
        } else {
            aus.emplace_back(text);
        }
    }

    std::string ergebnis;
    // The 4 covers the line breaks that appending a group can add: two before the header, one
    // after it and one after the entry.
    ergebnis.reserve(inhalt.size() + neueZeile.size() + gruppe.size() + 4);
    for (std::size_t i = 0; i < aus.size(); ++i) {
        ergebnis += aus[i];
        const bool hierEinfuegen = !ersetzt && einfuegenNach == i;
        // `aus` has one element per input line, so the same index finds the break. A last line
        // without one gets it here when the new entry follows.
        if (alle[i].umbruch || hierEinfuegen) {
            ergebnis += '\n';
        }
        if (hierEinfuegen) {
            ergebnis += neueZeile + "\n";
        }
    }
    // No group of that name exists. An unfinished last line is ended first, then a blank line sets
    // the new group apart; an empty file starts directly with the header.
    if (!ersetzt && !einfuegenNach) {
        if (!ergebnis.empty() && ergebnis.back() != '\n') {
            ergebnis += '\n';
        }
        if (!ergebnis.empty()) {
            ergebnis += '\n';
        }
        ergebnis += gruppe + "\n" + neueZeile + "\n";
    }
    return ergebnis;
}

void setzen(const fs::path& pfad, std::string_view gruppe, std::string_view schluessel,
            Anzeige anzeige) {
    const std::string_view wert = anzeige == Anzeige::zeigen ? "true" : "false";
    std::string inhalt;
    if (plattform::existiert(pfad)) {
        auto gelesen = plattform::lesen(pfad);
        if (!gelesen) {
            // An empty read result carries no error code, so EACCES stands in. Going on with empty
            // content instead would replace the user's other entries.
            throw plattform::DateiFehler::aus(EACCES, "fehler.lesen", pfad);
        }
        inhalt = std::move(*gelesen);
    } else if (anzeige == Anzeige::zeigen) {
        return;
    } else {
        plattform::ordnerAnlegen(pfad.parent_path());
    }
    const auto neu = mitEintrag(inhalt, gruppe, schluessel, wert);
    // A value that is already set causes no write.
    if (neu != inhalt) {
        plattform::atomarSchreiben(pfad, neu);
    }
}

void setzen(const Module::Freigabe& freigabe, Anzeige anzeige) {
    setzen(datei(freigabe), freigabe.schluessel, freigabe.name, anzeige);
}

}  // namespace frischblatt::Dienstmenue
