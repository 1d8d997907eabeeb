// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>

// The copy engine on POSIX. Failures throw DateiFehler.
namespace frischblatt::plattform {

// Progress and cancellation of a copy, shared between the thread that copies and the one
// that watches it.
struct Kopierlauf {
    // Set to stop the copy at its next chunk; the copy then fails with ECANCELED.
    std::atomic<bool> abbrechen{false};
    // Bytes of file contents copied so far.
    std::atomic<std::uint64_t> kopiert{0};
    // Entries inside a copied folder met so far: a sign of life while a folder of empty
    // files is copied.
    std::atomic<std::uint64_t> eintraege{0};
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

}  // namespace frischblatt::plattform
