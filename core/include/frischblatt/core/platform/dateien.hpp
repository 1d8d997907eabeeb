#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File services on POSIX. Failures of writing operations throw DateiFehler;
// reading operations answer "nothing" instead.
namespace frischblatt::plattform {

// True when any entry exists at `pfad`; links are followed, so a dangling link counts as absent.
bool existiert(const std::filesystem::path& pfad) noexcept;
// True when the name is taken: any directory entry, a link included, dangling or not.
bool belegt(const std::filesystem::path& pfad) noexcept;

// The first of the names `name(1)`, `name(2)`, … that is not belegt() in `ordner`. A name
// is appended as text, so one that begins with "/" still stays in `ordner`. Only looks.
std::filesystem::path freierOrt(const std::filesystem::path& ordner,
                                const std::function<std::string(unsigned long)>& name);

// Creates the folder and its missing parents; an existing folder is success.
void ordnerAnlegen(const std::filesystem::path& pfad);

// The entries directly in `ordner`, names starting with "." left out, in no defined order.
// Nothing when the folder is missing or unreadable.
std::optional<std::vector<std::filesystem::path>> auflisten(const std::filesystem::path& ordner);

// The names of the entries directly in `ordner` that exist with links followed (a
// dangling link is left out), hidden ones included; nothing when the folder is missing or
// unreadable. One listing instead of one existence test per expected name.
std::optional<std::vector<std::string>> vorhandeneNamen(const std::filesystem::path& ordner);

// Progress and cancellation of a copy, shared between the thread that copies and the one
// that watches it.
struct Kopierlauf {
    // Set to stop the copy at its next chunk; the copy then fails with ECANCELED.
    std::atomic<bool> abbrechen{false};
    // Bytes of file contents copied so far.
    std::atomic<std::uint64_t> kopiert{0};
};

// Copies a file, or a folder with everything in it, to `nach`, which must not exist:
// the target is created exclusively and never replaces anything. A link given as
// `von` is followed; links inside a copied folder are copied as links. When the copy
// fails part-way, or is cancelled through `lauf`, everything it created is removed
// before the error is thrown.
void kopieren(const std::filesystem::path& von, const std::filesystem::path& nach,
              Kopierlauf* lauf = nullptr);

// True when `ordner` (links followed) is a folder that is `innen` or one of its
// ancestors, so that copying it into `innen` would copy the copy. Of an `innen` that does
// not exist yet, its nearest existing ancestor counts.
bool umfasst(const std::filesystem::path& ordner, const std::filesystem::path& innen) noexcept;

// The bytes kopieren() would copy from `von`: the size of a file, or the sizes of the
// files in a folder, links inside it not followed. 0 when it cannot be told.
std::uint64_t kopierUmfang(const std::filesystem::path& von) noexcept;

// Sets the modification time and, when given, the permission bits. Linux keeps no
// settable creation time. Returns false when a step failed; the caller may ignore it.
bool attributeSetzen(const std::filesystem::path& pfad, std::chrono::system_clock::time_point zeit,
                     std::optional<mode_t> rechte) noexcept;

// All bytes of a regular file, or nothing.
std::optional<std::string> lesen(const std::filesystem::path& pfad);
// The same, and nothing when the file holds more than `hoechstens` bytes.
std::optional<std::string> lesen(const std::filesystem::path& pfad, std::size_t hoechstens);

// Replaces `pfad` whole: writes a temporary file in the same folder, flushes it to disk
// and renames it over `pfad`. Every write is checked; on any failure the temporary file
// is removed, the old file stays as it was and DateiFehler is thrown.
void atomarSchreiben(const std::filesystem::path& pfad, std::string_view inhalt);

// The home folder of the real user id from the user database, or nothing when the
// database has no entry or the entry has no home folder.
std::optional<std::filesystem::path> heimAusBenutzerdatenbank();
// The process's own idea of its home folder (HOME), used when the database has none.
std::filesystem::path heimDesProzesses();

}  // namespace frischblatt::plattform
