#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frischblatt/core/platform/bundle.hpp"
#include "frischblatt/core/platform/dateien.hpp"
#include "frischblatt/core/platform/fehler.hpp"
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

// A failure of the list form below: which source was not added, or an empty path when
// the own-templates folder itself could not be created.
class NichtHinzugefuegt : public plattform::DateiFehler {
  public:
    NichtHinzugefuegt(const plattform::DateiFehler& fehler, std::filesystem::path quelle)
        : plattform::DateiFehler(fehler), quelle_(std::move(quelle)) {}
    const std::filesystem::path& quelle() const noexcept { return quelle_; }

  private:
    std::filesystem::path quelle_;
};

// Creates the own-templates folder (also for an empty list), then adds each source in
// order; the first failure stops the rest and is thrown as NichtHinzugefuegt. Returns the
// new locations.
std::vector<std::filesystem::path> hinzufuegen(const std::vector<std::filesystem::path>& quellen);
// Stable sort by display name in the file browser's order.
std::vector<Vorlage> sortiert(std::vector<Vorlage> vorlagen);

// The candidate name with the given number: 1 is the unnumbered name
// ("basis.endung"), 2 and up are "basis N.endung". No dot when `endung` is empty.
std::string kandidat(std::string_view basis, std::string_view endung, unsigned long nummer);
// The first candidate that names no entry in `in`, a link included. Only looks; cannot fail.
std::filesystem::path freierName(std::string_view basis, std::string_view endung,
                                 const std::filesystem::path& in);
// Copies the template to the first free name in `ordner`, dates it now and makes
// ".sh" and ".py" files executable. Never replaces an existing entry; a copy that
// fails leaves nothing behind. Throws plattform::DateiFehler.
std::filesystem::path anlegen(const Vorlage& vorlage, const std::filesystem::path& ordner);

}  // namespace frischblatt::Vorlagen
