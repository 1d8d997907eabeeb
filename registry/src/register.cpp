// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/registry/register.hpp"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/json.hpp"
#include "frischblatt/registry/freigaben.hpp"

namespace frischblatt::Register {

namespace fs = std::filesystem;

namespace {

// Keeps the per-user registry as a JSON file and runs the command-line tool that changes it. An
// order passes through parsing, checking, reading the file, applying and writing, and then, for
// this build's own extension, on to the file managers' switches. Readers and the tool treat
// trouble differently: for readers a missing, unreadable or damaged file is an empty registry, so
// nothing counts as enabled, while the tool tells these cases apart because it is about to write.
// Both go through the same decoder, so they agree on what a well-formed file is.
constexpr std::string_view kWerkzeugName = "frischblatt-pluginkit";
constexpr std::string_view kBenutzung =
    "usage: frischblatt-pluginkit -a PATH\n"
    "       frischblatt-pluginkit -e use -i ID\n"
    "       frischblatt-pluginkit -e ignore -i ID\n";

// A list member: absent counts as empty, anything but an array of strings is malformed.
std::optional<std::vector<std::string>> textListe(const nlohmann::json& objekt,
                                                  std::string_view name) {
    const auto it = objekt.find(name);
    if (it == objekt.end()) {
        return std::vector<std::string>{};
    }
    if (!it->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> liste;
    for (const auto& element : *it) {
        if (!element.is_string()) {
            // One element of another type rejects the whole list rather than being skipped;
            // otherwise the tool's next write would drop it without a trace.
            return std::nullopt;
        }
        liste.push_back(element.get<std::string>());
    }
    return liste;
}

// What the tool found where the registry file belongs.
enum class Dateizustand { fehlt, gelesen, beschaedigt, unlesbar };

// `stand` is filled only for `gelesen`. In the other states it is empty, which is what the tool
// starts from after a missing or damaged file.
struct Eingelesen {
    Dateizustand zustand;
    Stand stand;
};

// Unlike lesen(), which answers each failure with an empty stand, this keeps the reason, since the
// tool must not write over a file it could not read.
Eingelesen einlesen(const fs::path& pfad) {
    if (!plattform::belegt(pfad)) {
        return {Dateizustand::fehlt, {}};
    }
    const auto bytes = plattform::lesen(pfad);
    if (!bytes) {
        return {Dateizustand::unlesbar, {}};
    }
    if (auto stand = dekodieren(*bytes)) {
        return {Dateizustand::gelesen, std::move(*stand)};
    }
    return {Dateizustand::beschaedigt, {}};
}

// A damaged file is set aside under a free name rather than overwritten, so whatever
// it held can still be looked at.
void beiseiteLegen(const fs::path& pfad) {
    // "plugins.json.defekt", then "plugins.json 2.defekt", …
    const auto ziel = plattform::freierOrt(pfad.parent_path(), [&](unsigned long nummer) {
        auto name = pfad.filename().string();
        if (nummer > 1) {
            name += " " + std::to_string(nummer);
        }
        return name + ".defekt";
    });
    std::error_code fehler;
    fs::rename(pfad, ziel, fehler);
    if (fehler) {
        // Throwing here ends the order before schreiben() runs, so a damaged file that cannot be
        // moved is not overwritten either.
        throw plattform::DateiFehler::aus(fehler.value(), "fehler.beiseite", pfad);
    }
}

bool enthaelt(const std::vector<std::string>& liste, std::string_view wert) {
    return std::find(liste.begin(), liste.end(), wert) != liste.end();
}

// One call of the tool, parsed: the only place that reads its argument list.
struct Auftrag {
    enum class Handlung { registrieren, einschalten, ausschalten };
    Handlung handlung;
    std::string wert;
};

// The argument count and order are fixed: "-i ID -e use" is a usage error, as is an empty path or
// id.
std::optional<Auftrag> auftragAus(const std::vector<std::string>& a) {
    if (a.size() == 2 && a[0] == "-a" && !a[1].empty()) {
        return Auftrag{Auftrag::Handlung::registrieren, a[1]};
    }
    if (a.size() == 4 && a[0] == "-e" && a[2] == "-i" && !a[3].empty()) {
        if (a[1] == "use") {
            return Auftrag{Auftrag::Handlung::einschalten, a[3]};
        }
        if (a[1] == "ignore") {
            return Auftrag{Auftrag::Handlung::ausschalten, a[3]};
        }
    }
    return std::nullopt;
}

// Applies the order to `stand`; returns false when the stand already says so.
bool anwenden(const Auftrag& auftrag, Stand& stand) {
    switch (auftrag.handlung) {
        case Auftrag::Handlung::registrieren:
            if (enthaelt(stand.bundles, auftrag.wert)) {
                return false;
            }
            stand.bundles.push_back(auftrag.wert);
            return true;
        case Auftrag::Handlung::einschalten:
            if (enthaelt(stand.eingeschaltet, auftrag.wert)) {
                return false;
            }
            stand.eingeschaltet.push_back(auftrag.wert);
            return true;
        case Auftrag::Handlung::ausschalten: {
            const auto vorher = stand.eingeschaltet.size();
            // Removes duplicates of the id too, which a file edited by hand may hold; the change
            // in size tells whether there was one.
            std::erase(stand.eingeschaltet, auftrag.wert);
            return stand.eingeschaltet.size() != vorher;
        }
    }
    return false;
}

// The registry holds only valid UTF-8; a bundle path is stored absolute and normalised.
std::optional<std::string> pruefen(Auftrag& auftrag) {
    // A text that comes back unchanged was valid already. This has to be settled before anything
    // is stored, because kodieren() throws for other bytes.
    if (plattform::gueltigesUtf8(auftrag.wert) != auftrag.wert) {
        return "argument is not valid UTF-8";
    }
    if (auftrag.handlung != Auftrag::Handlung::registrieren) {
        return std::nullopt;
    }
    std::error_code fehler;
    // A relative path is resolved against the tool's working directory: "x/../b/" called from /opt
    // becomes "/opt/b/". `fehler` is tested before is_directory(), which sets it anew.
    const auto absolut = fs::absolute(fs::path(auftrag.wert), fehler).lexically_normal();
    if (fehler || !fs::is_directory(absolut, fehler)) {
        return "no bundle at " + auftrag.wert;
    }
    auftrag.wert = absolut.string();
    // Without this "/opt/b/" and "/opt/b" would count as two bundles, since the list compares
    // plain strings. The size test keeps the root "/" from becoming empty.
    if (auftrag.wert.size() > 1 && auftrag.wert.back() == '/') {
        auftrag.wert.pop_back();
    }
    return std::nullopt;
}

}  // namespace

fs::path datei() {
    return Ablage::ordner() / "plugins.json";
}

std::optional<Stand> dekodieren(std::string_view bytes) {
    // With exceptions off, malformed input gives a discarded value, which is not an object, so the
    // test below covers both broken JSON and a wrong top-level type.
    const auto wert =
        nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!wert.is_object()) {
        return std::nullopt;
    }
    auto bundles = textListe(wert, "bundles");
    auto eingeschaltet = textListe(wert, "eingeschaltet");
    if (!bundles || !eingeschaltet) {
        return std::nullopt;
    }
    return Stand{std::move(*bundles), std::move(*eingeschaltet)};
}

std::string kodieren(const Stand& stand) {
    const nlohmann::json wert = {{"bundles", stand.bundles},
                                 {"eingeschaltet", stand.eingeschaltet}};
    return plattform::jsonSchreiben(wert);
}

Stand lesen() {
    return lesen(datei());
}

Stand lesen(const fs::path& pfad) {
    // One read, without first telling a missing file from an unreadable one, since either
    // reads as the empty stand.
    try {
        const auto bytes = plattform::lesen(pfad);
        if (!bytes) {
            return {};
        }
        // Malformed content ends up as the empty stand here, without the file being touched; only
        // the tool sets it aside.
        return dekodieren(*bytes).value_or(Stand{});
    } catch (const std::exception&) {
        return {};
    }
}

void schreiben(const Stand& stand) {
    const auto pfad = datei();
    // On the first write the folder may not exist yet.
    plattform::ordnerAnlegen(pfad.parent_path());
    plattform::atomarSchreiben(pfad, kodieren(stand));
}

bool eingeschaltet(std::string_view kennung) {
    return enthaelt(lesen().eingeschaltet, kennung);
}

EingeschaltetAbfrage::EingeschaltetAbfrage(std::string kennung) : kennung_(std::move(kennung)) {}

bool EingeschaltetAbfrage::operator()() {
    const auto pfad = datei();
    // The reader gets the same `pfad` the stamp is taken for, so stamp and content belong to one
    // file even if datei() gives another path at the next call.
    return enthaelt(stand_.holen(pfad, [&] { return lesen(pfad); }).eingeschaltet, kennung_);
}

int werkzeug(const std::vector<std::string>& argumente, std::string& fehlerausgabe) {
    auto auftrag = auftragAus(argumente);
    if (!auftrag) {
        fehlerausgabe += kBenutzung;
        return 2;
    }
    if (const auto problem = pruefen(*auftrag)) {
        fehlerausgabe += std::string(kWerkzeugName) + ": " + *problem + "\n";
        return 2;
    }
    try {
        const auto pfad = datei();
        auto eingelesen = einlesen(pfad);
        switch (eingelesen.zustand) {
            case Dateizustand::unlesbar:
                fehlerausgabe += std::string(kWerkzeugName) + ": cannot read " +
                                 plattform::gueltigesUtf8(pfad.string()) + "\n";
                // Leaves before anything is written, so the file keeps its content and the
                // switches stay as they were.
                return 1;
            case Dateizustand::beschaedigt:
                // The stand is empty from here on: "-e use -i ID" on a damaged file leaves a fresh
                // registry with just that ID.
                beiseiteLegen(pfad);
                break;
            case Dateizustand::fehlt:
            case Dateizustand::gelesen:
                break;
        }
        const bool geaendert = anwenden(*auftrag, eingelesen.stand);
        // A file that was missing or set aside is written even when the order changed nothing: "-e
        // ignore" for an id not listed still creates a registry with two empty lists.
        if (geaendert || eingelesen.zustand != Dateizustand::gelesen) {
            schreiben(eingelesen.stand);
        }
        // Switching this build's extension also switches its module in each file
        // manager's own settings.
        if (auftrag->handlung != Auftrag::Handlung::registrieren &&
            auftrag->wert == Freigaben::erweiterung()) {
            // Not tied to `geaendert`: repeating "-e use" brings a switch that has drifted back in
            // step. The registry is already written by now, and a failed switch only adds a
            // message, so the status stays 0.
            Freigaben::nachziehen(auftrag->handlung == Auftrag::Handlung::einschalten,
                                  fehlerausgabe);
        }
        return 0;
    } catch (const std::exception& e) {
        fehlerausgabe += std::string(kWerkzeugName) + ": " + e.what() + "\n";
        return 1;
    }
}

}  // namespace frischblatt::Register
