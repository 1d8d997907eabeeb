// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/vorlagen.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/kopieren.hpp"
#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/core/text.hpp"
#include "ordnung_intern.hpp"
#include "vorlage_intern.hpp"
#include "zeichentabelle.hpp"

namespace frischblatt::Vorlagen {

namespace fs = std::filesystem;

namespace {

// Lists the templates on offer and makes new files from them. Built-in ones come from a bundle,
// own ones from a folder; both become Vorlage values sorted by name. For a new file, neuerName
// derives base and extension, vorschlag checks them and looks for a free name, and anlegenAls
// copies the source and then sets its attributes. The listing functions turn exceptions into an
// empty result, while those that create files let them through.
constexpr std::string_view kBasisSchluessel = "name.unbenannt";
// finden chooses the list to search by this prefix. An own file called "eingebaut:x" causes no
// mix-up, since its id is "eigen:eingebaut:x".
constexpr std::string_view kEingebautPraefix = "eingebaut:";
constexpr std::string_view kEigenPraefix = "eigen:";
// Compared with the extension byte for byte, so "SH" is not a match.
constexpr std::array<std::string_view, 2> kAusfuehrbar{"sh", "py"};
constexpr mode_t kAusfuehrbarRechte = 0755;

// The built-in templates present in `aus`, in the table's order. May throw.
std::vector<Vorlage> eingebauteUngeordnet(const plattform::Bundle& aus) {
    // A bundle without a resource folder has no template folder either, so listing
    // that folder answers both questions.
    const fs::path resourcen = aus.resourcenOrt();
    const fs::path ordner = resourcen / "Vorlagen";
    // One listing of the folder answers for all rows of the table; a row whose file is not there
    // is left out.
    const auto vorhanden = plattform::vorhandeneNamen(ordner);
    if (!vorhanden) {
        return {};
    }
    const auto tabellen = plattform::tabellenFuer(resourcen);
    // Joining with "" leaves a slash at the end, so file names can be appended as plain text.
    const std::string ordnerText = (ordner / "").native();
    std::vector<Vorlage> liste;
    liste.reserve(mitgeliefert.size());
    for (const auto& zeile : mitgeliefert) {
        if (std::find(vorhanden->begin(), vorhanden->end(), zeile.datei) == vorhanden->end()) {
            continue;
        }
        fs::path quelle(ordnerText + std::string(zeile.datei));
        // The id x gives the key "vorlage.x". If no table has a text for it, nachschlagen hands
        // back the key, which then serves as the name.
        std::string schluessel = "vorlage.";
        schluessel += zeile.id;
        liste.emplace_back(std::string(kEingebautPraefix) + std::string(zeile.id),
                           plattform::nachschlagen(*tabellen, schluessel), std::move(quelle), true);
    }
    return liste;
}

}  // namespace

std::vector<Vorlage> eingebaute(const plattform::Bundle& aus) {
    try {
        return sortiert(eingebauteUngeordnet(aus));
    } catch (...) {
        return {};
    }
}

std::optional<Vorlage> finden(const plattform::Bundle* aus, std::string_view id) {
    try {
        // Ids are unique within each kind, and the kinds have their own prefixes: a
        // built-in one is found in the table's order, without sorting the list.
        if (id.starts_with(kEingebautPraefix)) {
            if (aus == nullptr) {
                return std::nullopt;
            }
            // The list is a temporary that lives until the loop ends, and the function returns
            // right after the move, so nothing reads the emptied element.
            for (Vorlage& v : eingebauteUngeordnet(*aus)) {
                if (v.id == id) {
                    return std::move(v);
                }
            }
            return std::nullopt;
        }
        for (Vorlage& v : eigene()) {
            if (v.id == id) {
                return std::move(v);
            }
        }
    } catch (...) {
    }
    // Reached for an unknown id and after an exception alike; a caller can't tell the two apart.
    return std::nullopt;
}

std::vector<Vorlage> eigene() {
    try {
        return eigene(Ablage::eigeneVorlagen());
    } catch (...) {
        return {};
    }
}

std::vector<Vorlage> eigene(const fs::path& ordner) {
    try {
        auto eintraege = plattform::auflisten(ordner);
        // A folder that can't be listed counts as one without templates.
        if (!eintraege) {
            return {};
        }
        std::vector<Vorlage> liste;
        liste.reserve(eintraege->size());
        for (auto& eintrag : *eintraege) {
            // Ids and names go into the settings file and into labels, which need UTF-8;
            // `quelle` keeps the exact bytes so the file itself is still found.
            const std::string_view datei = letzterNameIn(eintrag.native());
            std::string id;
            id.reserve(kEigenPraefix.size() + datei.size());
            id += kEigenPraefix;
            plattform::gueltigesUtf8Anhaengen(id, datei);
            std::string name = plattform::gueltigesUtf8(basisVon(datei));
            // `datei` is a view into the path `eintrag`, so the move comes after id and name have
            // been built from it.
            liste.emplace_back(std::move(id), std::move(name), std::move(eintrag), false);
        }
        return sortiert(std::move(liste));
    } catch (...) {
        return {};
    }
}

std::vector<Vorlage> sortiert(std::vector<Vorlage> vorlagen) {
    // With fewer than two entries there is nothing to order, and setting up the comparison is
    // saved.
    if (vorlagen.size() < 2) {
        return vorlagen;
    }
    // The keys are valid while `vergleich` lives.
    std::vector<std::pair<std::string_view, std::size_t>> schluessel;
    schluessel.reserve(vorlagen.size());
    const plattform::Namensvergleich vergleich;
    for (std::size_t i = 0; i < vorlagen.size(); ++i) {
        // Each key is computed once and carries the index of its template, so the sort moves small
        // pairs instead of whole templates.
        schluessel.emplace_back(vergleich.sortierSchluessel(vorlagen[i].name), i);
    }
    // Templates with equal keys keep the order they came in, because the index takes no part in
    // the comparison.
    std::stable_sort(schluessel.begin(), schluessel.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vorlage> ergebnis;
    ergebnis.reserve(vorlagen.size());
    for (const auto& [_, i] : schluessel) {
        // Each index occurs once in the list, so no template is moved out twice.
        ergebnis.push_back(std::move(vorlagen[i]));
    }
    return ergebnis;
}

// The number goes between base and extension, and 1 is left out: "Brief" and "txt" give
// "Brief.txt" for 1 and "Brief 2.txt" for 2. Without an extension the dot is dropped too.
std::string kandidat(std::string_view basis, std::string_view endung, unsigned long nummer) {
    std::string name(basis);
    if (nummer > 1) {
        name += ' ';
        name += std::to_string(nummer);
    }
    if (!endung.empty()) {
        name += '.';
        name += endung;
    }
    return name;
}

fs::path freierName(std::string_view basis, std::string_view endung, const fs::path& in) {
    return plattform::freierOrt(
        in, [&](unsigned long nummer) { return kandidat(basis, endung, nummer); });
}

// Tries the numbers from 1 upwards until a name is free, on a listing of the folder if there is
// one, otherwise with one question per name. The result is not reserved: another process may take
// it before the copy starts.
std::string freierName(std::string_view basis, std::string_view endung, plattform::Zielordner& in) {
    if (auto namen = in.namen()) {
        // One listing: a name counts as taken exactly when an entry of that name is there.
        std::sort(namen->begin(), namen->end());
        // With "Brief.txt" and "Brief 2.txt" in the listing, 1 and 2 are passed over and "Brief
        // 3.txt" is the result. The listing is finite, so the loop ends.
        for (unsigned long nummer = 1;; ++nummer) {
            std::string name = kandidat(basis, endung, nummer);
            if (!std::binary_search(namen->begin(), namen->end(), name)) {
                return name;
            }
        }
    }
    for (unsigned long nummer = 1;; ++nummer) {
        std::string name = kandidat(basis, endung, nummer);
        // A dangling link takes its name too, and an unclear name ends the search: see
        // plattform::freierOrt.
        if (in.belegung(name) != plattform::Belegung::belegt) {
            return name;
        }
    }
}

// The clock is read once, so date and time within one name belong to the same moment even though
// base and extension are filled separately.
Feldwerte Feldwerte::jetzt(const fs::path& ziel) {
    Feldwerte werte;
    const std::time_t t = std::time(nullptr);
    ::localtime_r(&t, &werte.zeit);
    werte.ordner = plattform::letzterNameVon(ziel);
    return werte;
}

// Goes over the name once and doesn't scan inserted values again: a folder called "{date}" appears
// under just that name. Braces that name no known field stay as they are.
std::string felderFuellen(std::string_view name, const Feldwerte& werte) {
    const auto zahl = [](int wert, int stellen) {
        std::string text = std::to_string(wert);
        // Pads with zeros on the left and never shortens: 7 with two places gives "07".
        if (text.size() < static_cast<std::size_t>(stellen)) {
            text.insert(0, static_cast<std::size_t>(stellen) - text.size(), '0');
        }
        return text;
    };
    const auto& z = werte.zeit;
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 stand for 2026 and 01.
    const std::string jahr = zahl(z.tm_year + 1900, 4);
    const std::string monat = zahl(z.tm_mon + 1, 2);
    const std::string tag = zahl(z.tm_mday, 2);
    std::string ordner = werte.ordner;
    for (char& c : ordner) {
        // char may be signed; as unsigned values, bytes from 0x80 up are not mistaken for control
        // characters, and UTF-8 names stay intact.
        const auto b = static_cast<unsigned char>(c);
        // A slash from the folder's name would split the new name into two path components, so it
        // is replaced along with the control characters.
        if (b < 0x20 || b == 0x7F || c == '/') {
            c = '_';
        }
    }
    const std::pair<std::string_view, std::string> felder[] = {
        {"{date}", jahr + "-" + monat + "-" + tag},
        {"{time}", zahl(z.tm_hour, 2) + "." + zahl(z.tm_min, 2)},
        {"{year}", jahr},
        {"{month}", monat},
        {"{day}", tag},
        {"{folder}", ordner},
    };
    std::string ergebnis;
    ergebnis.reserve(name.size());
    std::size_t ab = 0;
    while (ab < name.size()) {
        const auto auf = name.find('{', ab);
        if (auf == std::string_view::npos) {
            break;
        }
        ergebnis.append(name.substr(ab, auf - ab));
        const auto feld = std::find_if(std::begin(felder), std::end(felder), [&](const auto& f) {
            return name.substr(auf, f.first.size()) == f.first;
        });
        if (feld == std::end(felder)) {
            // Just the brace is consumed, so a field right behind it is still found: on the 5th,
            // "{{day}" becomes "{05".
            ergebnis += '{';
            ab = auf + 1;
        } else {
            ergebnis += feld->second;
            ab = auf + feld->first.size();
        }
    }
    // Takes over what follows the last brace handled, or the whole name if it has none.
    ergebnis.append(name.substr(std::min(ab, name.size())));
    return ergebnis;
}

Namensteile neuerName(const Vorlage& vorlage, const Feldwerte& werte) {
    if (vorlage.eingebaut) {
        return Namensteile{L(kBasisSchluessel), vorlage.endung()};
    }
    // The name is split before the fields are filled, so a dot in a value can't shift the
    // extension: "{folder}.txt" in a folder "v1.2" keeps "v1.2" as base and "txt" as extension.
    const auto teile = teileName(letzterName(vorlage.quelle));
    return Namensteile{felderFuellen(teile.basis, werte), felderFuellen(teile.endung, werte)};
}

// Shows what an own template's name turns into. There is no value when filling changes nothing,
// since the example would merely repeat the file's name.
std::optional<std::string> beispiel(const Vorlage& vorlage, const Feldwerte& werte) {
    if (vorlage.eingebaut) {
        return std::nullopt;
    }
    const auto [basis, endung] = neuerName(vorlage, werte);
    std::string name = kandidat(basis, endung, 1);
    if (name == letzterName(vorlage.quelle)) {
        return std::nullopt;
    }
    return name;
}

std::string vorschlag(const Vorlage& vorlage, plattform::Zielordner& ordner) {
    const auto [basis, endung] = neuerName(vorlage, Feldwerte::jetzt(ordner.ort()));
    // A translated base name with a slash must not lead the new file into another folder.
    if (!istEinName(kandidat(basis, endung, 1))) {
        throw plattform::DateiFehler::aus(EINVAL, "fehler.anlegen",
                                          ordner.ort() / kandidat(basis, endung, 1));
    }
    // The check of number 1 covers the later candidates as well: they add a space and digits,
    // which bring in neither a slash nor a NUL.
    return freierName(basis, endung, ordner);
}

fs::path vorschlag(const Vorlage& vorlage, const fs::path& ordner) {
    plattform::LokalerOrdner lokal(ordner);
    // The / binds tighter than +=, so the folder gets its closing slash first and the name is then
    // appended as text.
    return ordner / "" += vorschlag(vorlage, lokal);
}

// Names the first thing wrong with a name, or nothing if it can be used. The tests on the text
// come first; the folder is asked about an entry only once the name could be one.
std::optional<Namensmangel> namensmangel(std::string_view name, plattform::Zielordner& ordner) {
    if (name.empty()) {
        return Namensmangel::leer;
    }
    if (name == "." || name == "..") {
        return Namensmangel::punkte;
    }
    // istEinName also refuses empty and dot names, but those are handled above, so a slash or a
    // NUL is what remains here.
    if (!istEinName(name)) {
        return Namensmangel::schraegstrich;
    }
    // The file system's own limit where it tells it; 255 bytes, the common one, otherwise.
    if (name.size() > ordner.namensGrenze().value_or(255)) {
        return Namensmangel::zuLang;
    }
    // An unclear state counts as taken here, while the search in freierName stops at such a name
    // and returns it.
    if (ordner.belegung(std::string(name)) != plattform::Belegung::frei) {
        return Namensmangel::vergeben;
    }
    return std::nullopt;
}

std::optional<Namensmangel> namensmangel(std::string_view name, const fs::path& ordner) {
    plattform::LokalerOrdner lokal(ordner);
    return namensmangel(name, lokal);
}

std::string_view mangelSchluessel(Namensmangel mangel) {
    switch (mangel) {
        case Namensmangel::leer:
            return "name.mangel.leer";
        case Namensmangel::punkte:
            return "name.mangel.punkte";
        case Namensmangel::schraegstrich:
            return "name.mangel.schraegstrich";
        case Namensmangel::zuLang:
            return "name.mangel.zulang";
        // Leaves the switch for the return below, which also gives a value outside the enumeration
        // a key.
        case Namensmangel::vergeben:
            break;
    }
    return "name.mangel.vergeben";
}

void anlegenAls(const Vorlage& vorlage, plattform::Zielordner& ordner, const std::string& name,
                plattform::Kopierlauf* lauf) {
    // Takes `name` as it is; slashes and names already in use are looked for in vorschlag and
    // namensmangel, not here.
    ordner.kopieren(vorlage.quelle, name, lauf);

    // Read after the copy, so a long copy doesn't leave the file with the time at which it began.
    const auto jetzt = std::chrono::system_clock::now();
    std::optional<mode_t> rechte;
    const std::string endung = vorlage.endung();
    if (std::find(kAusfuehrbar.begin(), kAusfuehrbar.end(), endung) != kAusfuehrbar.end()) {
        rechte = kAusfuehrbarRechte;
    }
    // Dates and permission bits are a courtesy; the file is made either way.
    (void)ordner.attributeSetzen(name, jetzt, rechte);
    // Comes last, so that the copy and the attempt at the attributes are over when the folder is
    // told of the new entry.
    ordner.angelegt(name);
}

fs::path anlegenAls(const Vorlage& vorlage, const fs::path& ziel) {
    // The target's own name, exactly as given: "a/" names no entry and fails as such.
    plattform::LokalerOrdner lokal(ziel.parent_path());
    anlegenAls(vorlage, lokal, ziel.filename().native());
    return ziel;
}

fs::path anlegen(const Vorlage& vorlage, plattform::Zielordner& ordner,
                 plattform::Kopierlauf* lauf) {
    // The name is settled once and used for both the copy and the path handed back.
    const std::string name = vorschlag(vorlage, ordner);
    anlegenAls(vorlage, ordner, name, lauf);
    return plattform::eintragsOrt(ordner.ort(), name);
}

fs::path anlegen(const Vorlage& vorlage, const fs::path& ordner) {
    plattform::LokalerOrdner lokal(ordner);
    return anlegen(vorlage, lokal);
}

}  // namespace frischblatt::Vorlagen
