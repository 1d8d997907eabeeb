#include "frischblatt/registry/kservicemenu.hpp"

#include <cerrno>
#include <optional>

#include "frischblatt/core/platform/dateien.hpp"
#include "frischblatt/core/platform/fehler.hpp"
#include "frischblatt/registry/gastgeber_schalter.hpp"
#include "frischblatt/registry/register.hpp"

#ifndef FRISCHBLATT_ERWEITERUNGS_KENNUNG
#error "FRISCHBLATT_ERWEITERUNGS_KENNUNG must name the extension id"
#endif

namespace frischblatt::Dienstmenue {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view gruppe = "[Show]";
constexpr std::string_view werkzeugName = "frischblatt-pluginkit";

std::string_view ohneRand(std::string_view text) {
    constexpr std::string_view rand = " \t\r";
    const auto anfang = text.find_first_not_of(rand);
    if (anfang == std::string_view::npos)
        return {};
    const auto ende = text.find_last_not_of(rand);
    return text.substr(anfang, ende - anfang + 1);
}

struct Zeile {
    std::string_view text;  // without the line break
    bool umbruch = false;   // followed by "\n"
};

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
    if (text.empty() || text.front() == '#' || text.front() == '[')
        return std::nullopt;
    const auto gleich = text.find('=');
    if (gleich == std::string_view::npos)
        return std::nullopt;
    return ohneRand(text.substr(0, gleich));
}

}  // namespace

fs::path datei() {
    return Register::datei().parent_path().parent_path() / "kservicemenurc";
}

std::string_view erweiterung() {
    return FRISCHBLATT_ERWEITERUNGS_KENNUNG;
}

std::string mitEintrag(std::string_view inhalt, std::string_view schluessel,
                       std::string_view wert) {
    const std::string neueZeile = std::string(schluessel) + "=" + std::string(wert);
    const auto alle = zeilen(inhalt);

    // Replace the key wherever a [Show] group holds it; note where the first [Show]
    // group's last non-blank line is, in case the key is new.
    std::vector<std::string> aus;
    aus.reserve(alle.size());
    bool inShow = false;
    bool ersteShowGesehen = false;
    bool ersteShowOffen = false;
    bool ersetzt = false;
    std::optional<std::size_t> einfuegenNach;
    for (std::size_t i = 0; i < alle.size(); ++i) {
        const auto text = alle[i].text;
        if (istGruppe(text)) {
            inShow = ohneRand(text) == gruppe;
            ersteShowOffen = inShow && !ersteShowGesehen;
            if (ersteShowOffen) {
                ersteShowGesehen = true;
                einfuegenNach = i;
            }
        } else if (ersteShowOffen && !ohneRand(text).empty()) {
            einfuegenNach = i;
        }
        if (inShow && schluesselVon(text) == schluessel) {
            aus.push_back(neueZeile);
            ersetzt = true;
        } else {
            aus.emplace_back(text);
        }
    }

    std::string ergebnis;
    ergebnis.reserve(inhalt.size() + neueZeile.size() + gruppe.size() + 4);
    for (std::size_t i = 0; i < aus.size(); ++i) {
        ergebnis += aus[i];
        const bool hierEinfuegen = !ersetzt && einfuegenNach == i;
        if (alle[i].umbruch || hierEinfuegen)
            ergebnis += '\n';
        if (hierEinfuegen)
            ergebnis += neueZeile + "\n";
    }
    if (!ersetzt && !einfuegenNach) {
        if (!ergebnis.empty() && ergebnis.back() != '\n')
            ergebnis += '\n';
        if (!ergebnis.empty())
            ergebnis += '\n';
        ergebnis += std::string(gruppe) + "\n" + neueZeile + "\n";
    }
    return ergebnis;
}

void setzen(const fs::path& pfad, std::string_view modul, Anzeige anzeige) {
    const std::string_view wert = anzeige == Anzeige::zeigen ? "true" : "false";
    std::string inhalt;
    if (plattform::existiert(pfad)) {
        auto gelesen = plattform::lesen(pfad);
        if (!gelesen)
            throw plattform::DateiFehler::aus(EACCES, "fehler.lesen", pfad);
        inhalt = std::move(*gelesen);
    } else if (anzeige == Anzeige::zeigen) {
        return;
    } else {
        plattform::ordnerAnlegen(pfad.parent_path());
    }
    const auto neu = mitEintrag(inhalt, modul, wert);
    if (neu != inhalt)
        plattform::atomarSchreiben(pfad, neu);
}

void nachziehen(const std::vector<std::string>& argumente, std::string& fehlerausgabe) noexcept {
    // Each host's switch on its own: one that cannot be written leaves the others alone.
    const auto versuchen = [&](std::string_view gastgeber, const auto& schritt) noexcept {
        try {
            schritt();
        } catch (const std::exception& e) {
            try {
                fehlerausgabe += std::string(werkzeugName) + ": " + std::string(gastgeber) +
                                 "'s switch not updated: " + e.what() + "\n";
            } catch (...) {
            }
        } catch (...) {
        }
    };
    if (argumente.size() != 4 || argumente[0] != "-e" || argumente[2] != "-i")
        return;
    if (argumente[3] != erweiterung())
        return;
    struct Fall {
        std::string_view befehl;
        Anzeige anzeige;
    };
    constexpr Fall faelle[] = {{"use", Anzeige::zeigen}, {"ignore", Anzeige::verbergen}};
    for (const auto& fall : faelle) {
        if (argumente[1] != fall.befehl)
            continue;
        versuchen("Dolphin", [&] { setzen(datei(), dolphinModul, fall.anzeige); });
        for (const auto& schalter : Gastgeberschalter::alle) {
            versuchen(schalter.gastgeber, [&] {
                Gastgeberschalter::setzen(schalter, fall.anzeige == Anzeige::verbergen);
            });
        }
    }
}

}  // namespace frischblatt::Dienstmenue
