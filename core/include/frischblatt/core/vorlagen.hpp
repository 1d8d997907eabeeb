// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/kopieren.hpp"
#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/core/vorlage.hpp"

// The template catalogue and file creation.
namespace frischblatt::Vorlagen {

struct Mitgeliefert {
    std::string_view id;     // row id; display-name key is "vorlage." + id
    std::string_view datei;  // file name in the bundle's resource folder "Vorlagen"
};

inline constexpr std::array<Mitgeliefert, 14> mitgeliefert{{
    {"leer", "leer"},
    {"text", "text.txt"},
    {"markdown", "markdown.md"},
    {"rtf", "rtf.rtf"},
    {"word", "word.docx"},
    {"excel", "excel.xlsx"},
    {"powerpoint", "powerpoint.pptx"},
    {"html", "html.html"},
    {"csv", "csv.csv"},
    {"json", "json.json"},
    {"python", "python.py"},
    {"shell", "shell.sh"},
    {"swift", "swift.swift"},
    {"javascript", "javascript.js"},
}};

// The built-in templates present in `aus`, sorted. Never fails.
std::vector<Vorlage> eingebaute(const plattform::Bundle& aus);
// The template with the id `id` as it is on offer now: a built-in one present in `aus`
// (none without a bundle), or an own one (as eigene() lists it); nullopt when there is
// none. A built-in one is found without sorting the list. Never fails.
std::optional<Vorlage> finden(const plattform::Bundle* aus, std::string_view id);
// The user's own templates in Ablage::eigeneVorlagen(), sorted. Never fails, creates nothing.
std::vector<Vorlage> eigene();
// The same from the folder `ordner`.
std::vector<Vorlage> eigene(const std::filesystem::path& ordner);

// Copies a file or a folder, with everything in it, to the first free name in
// Ablage::eigeneVorlagen() and returns the new location. A relative `quelle` is taken
// against the working folder. Refuses a source that is the own-templates folder or holds
// it, and one without a name ("/", "."). The folder must exist. Throws plattform::DateiFehler.
// With `lauf`, the copy reports its progress there and can be cancelled (plattform::kopieren).
std::filesystem::path hinzufuegen(const std::filesystem::path& quelle,
                                  plattform::Kopierlauf* lauf = nullptr);

// Stable sort by display name in the file browser's order.
std::vector<Vorlage> sortiert(std::vector<Vorlage> vorlagen);

// The candidate name with the given number: 1 is the unnumbered name
// ("basis.endung"), 2 and up are "basis N.endung". No dot when `endung` is empty.
std::string kandidat(std::string_view basis, std::string_view endung, unsigned long nummer);
// The first candidate that names no entry in `in`, a link included. Only looks; cannot fail.
std::filesystem::path freierName(std::string_view basis, std::string_view endung,
                                 const std::filesystem::path& in);
// The same in a folder reached through any layer: the free name itself. A folder that
// lists its names answers from one listing, the others name by name.
std::string freierName(std::string_view basis, std::string_view endung, plattform::Zielordner& in);
// What the fields in an own template's name are filled from: a moment in local time and
// the name of the folder the new file goes into.
struct Feldwerte {
    std::tm zeit{};
    std::string ordner;
    // The local time now and the last name of `ziel`, a path or a URI.
    static Feldwerte jetzt(const std::filesystem::path& ziel);
};

// `name` with each field filled in: {date} (YYYY-MM-DD), {time} (HH.MM), {year}, {month},
// {day} and {folder}. Any other text in braces stays as written. Control characters
// and slashes in the folder's name become "_", so the result stays one name.
std::string felderFuellen(std::string_view name, const Feldwerte& werte);

// The base name and extension of a new file from `vorlage`, before the free-name rule:
// for a built-in template L("name.unbenannt") and its extension; for an own template its
// file name split at the last dot as written, then each half filled, so that a dot a
// field brings in ("{time}") never becomes the extension's dot.
Namensteile neuerName(const Vorlage& vorlage, const Feldwerte& werte);

// The name a new file from `vorlage` gets when `werte` are its fields' values and the
// name is free, for showing next to the template; nothing when filling changes nothing
// (a built-in template, a name without fields).
std::optional<std::string> beispiel(const Vorlage& vorlage, const Feldwerte& werte);

// The location a new file from `vorlage` would get in `ordner` now: the filled name
// under the free-name rule. Throws plattform::DateiFehler when the name would not stay
// in `ordner` (an empty name or one with a slash).
std::filesystem::path vorschlag(const Vorlage& vorlage, const std::filesystem::path& ordner);
// The same through any layer: the name alone.
std::string vorschlag(const Vorlage& vorlage, plattform::Zielordner& ordner);

// Why `name` cannot be given to a new entry in `ordner`, or nothing when it can for now.
enum class Namensmangel { leer, punkte, schraegstrich, zuLang, vergeben };
std::optional<Namensmangel> namensmangel(std::string_view name,
                                         const std::filesystem::path& ordner);
std::optional<Namensmangel> namensmangel(std::string_view name, plattform::Zielordner& ordner);
// The text key of a Namensmangel in the string table ("name.mangel.*").
std::string_view mangelSchluessel(Namensmangel mangel);

// Copies the template to exactly `ziel`, dates it now and makes ".sh" and ".py" files
// executable (by the template's extension). Never replaces an existing entry: when `ziel`
// is taken, even since a check a moment ago, this throws with std::errc::file_exists and
// touches nothing. A copy that fails leaves nothing behind. Throws plattform::DateiFehler.
std::filesystem::path anlegenAls(const Vorlage& vorlage, const std::filesystem::path& ziel);
// The same as `name` in a folder reached through any layer; with `lauf`, the copy can be
// cancelled there.
void anlegenAls(const Vorlage& vorlage, plattform::Zielordner& ordner, const std::string& name,
                plattform::Kopierlauf* lauf = nullptr);
// anlegenAls() at vorschlag(vorlage, ordner); answers the new entry's location
// (plattform::eintragsOrt).
std::filesystem::path anlegen(const Vorlage& vorlage, const std::filesystem::path& ordner);
std::filesystem::path anlegen(const Vorlage& vorlage, plattform::Zielordner& ordner,
                              plattform::Kopierlauf* lauf = nullptr);

}  // namespace frischblatt::Vorlagen
