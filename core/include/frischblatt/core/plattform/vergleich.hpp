// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Walking and comparing templates as the copy engine copies them. The entry itself is
// taken with links followed (a folder may hold a link to the real template); below it no
// link is ever followed: a link compares by its target text, as it is copied. So a folder
// holding `a -> .` or a link out of the template is walked in finite time, and nothing
// outside the template is read.
namespace frischblatt::plattform {

// How deep every walk goes before it gives up; and how many entries a caller that keeps
// something of each lets a walk meet (durchgehen's `hoechstens`), so that what it keeps
// stays bounded.
constexpr int kHoechsteTiefe = 128;
constexpr std::size_t kHoechstensEintraege = 100'000;

enum class Eintragsart { datei, ordner, verweis, anderes };
Eintragsart artVon(const struct stat& st) noexcept;

// stat() for the entry itself (`oben`, links followed), lstat() below it.
bool statVon(const std::filesystem::path& pfad, bool oben, struct stat& st) noexcept;

// The kind of the entry at `pfad` taken as a walked entry itself is, links followed;
// nothing when it cannot be looked at (missing, a dangling or looping link, a folder on
// the way that may not be searched). Only looks: nothing is opened.
std::optional<Eintragsart> artVon(const std::filesystem::path& pfad) noexcept;

// Whether `a` and `b` name the same file or folder, links followed: then they hold the
// same without a byte read. False when either cannot be looked at.
bool selbeDatei(const std::filesystem::path& a, const std::filesystem::path& b) noexcept;

// The target text of a link, or nothing.
std::optional<std::string> verweisZiel(const std::filesystem::path& pfad);

// The sorted names in a folder, hidden ones included; nothing when it cannot be read.
std::optional<std::vector<std::string>> namenIn(const std::filesystem::path& ordner);

// One entry a walk meets. Valid only during the call that is handed it.
struct Eintrag {
    const std::filesystem::path& pfad;
    // The way from the walked entry down to this one, every name preceded by "/"; empty
    // for the walked entry itself.
    const std::string& relativ;
    int tiefe;              // 0 for the walked entry itself
    const struct stat& st;  // as statVon() takes it
    Eintragsart art;
    // A folder's names as namenIn() gives them, in the order the walk enters them once
    // `jeder` took the folder; empty for anything else.
    const std::vector<std::string>& namen;
};

// The one walk over a template: `wurzel` and everything below it, by the rule above,
// each entry handed to `jeder` before what it holds. Nothing is opened but folders to be
// listed, so a FIFO in the tree cannot stall it. Gives up, answering false, at the first
// entry that cannot be looked at, folder that cannot be listed, entry deeper than
// kHoechsteTiefe or beyond the `hoechstens`-th, or once `jeder` answers false; true when
// every entry was met and taken.
bool durchgehen(const std::filesystem::path& wurzel,
                const std::function<bool(const Eintrag&)>& jeder,
                std::size_t hoechstens = std::numeric_limits<std::size_t>::max());

// Same contents: two files with the same bytes, two links with the same target text, or
// two folders with the same names holding the same contents. Anything else, anything
// that cannot be read (a FIFO is never opened for reading) and anything deeper than
// kHoechsteTiefe compares unequal. Once `halt` is set the comparison stops within 64 KiB
// and answers "not the same".
bool gleicherInhalt(const std::filesystem::path& a, const std::filesystem::path& b,
                    const std::atomic<bool>* halt = nullptr);

}  // namespace frischblatt::plattform
