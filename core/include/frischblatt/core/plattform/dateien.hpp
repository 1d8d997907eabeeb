// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/types.h>

#include <chrono>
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

// What is known of a name: free (no entry there, also below a file), taken (any directory entry, a
// link included, dangling or not), or unclear (the look failed otherwise, for instance for a folder
// that may not be searched).
enum class Belegung { frei, belegt, unklar };
Belegung belegung(const std::filesystem::path& pfad) noexcept;
// True unless the name is known to be free: what cannot be told counts as taken, so that
// nothing is written over an entry that may be there.
bool belegt(const std::filesystem::path& pfad) noexcept;

// The first of the names `name(1)`, `name(2)`, … that is not taken in `ordner`. A name is
// appended as text, so one that begins with "/" still stays in `ordner`. Only looks. A
// name whose state is unclear ends the search too: every further name would be just as
// unclear, and an exclusive create there fails with the real reason.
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
