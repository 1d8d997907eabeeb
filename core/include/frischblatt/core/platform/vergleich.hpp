// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Walking and comparing templates as the copy engine copies them. The entry itself is
// taken with links followed (a folder may hold a link to the real template); below it no
// link is ever followed: a link compares by its target text, as it is copied. So a folder
// holding `a -> .` or a link out of the template is walked in finite time, and nothing
// outside the template is read.
namespace frischblatt::plattform {

// How deep and how many entries a walk goes before it gives up.
constexpr int kHoechsteTiefe = 128;
constexpr std::size_t kHoechstensEintraege = 100'000;

enum class Eintragsart { datei, ordner, verweis, anderes };
Eintragsart artVon(const struct stat& st) noexcept;

// stat() for the entry itself (`oben`, links followed), lstat() below it.
bool statVon(const std::filesystem::path& pfad, bool oben, struct stat& st) noexcept;

// The target text of a link, or nothing.
std::optional<std::string> verweisZiel(const std::filesystem::path& pfad);

// The sorted names in a folder, hidden ones included; nothing when it cannot be read.
std::optional<std::vector<std::string>> namenIn(const std::filesystem::path& ordner);

// Same contents: two files with the same bytes, two links with the same target text, or
// two folders with the same names holding the same contents. Anything else, anything
// that cannot be read (a FIFO is never opened for reading) and anything deeper than
// kHoechsteTiefe compares unequal. Once `halt` is set the comparison stops within 64 KiB
// and answers "not the same".
bool gleicherInhalt(const std::filesystem::path& a, const std::filesystem::path& b,
                    const std::atomic<bool>* halt = nullptr);

}  // namespace frischblatt::plattform
