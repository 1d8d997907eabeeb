// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace frischblatt {

// A template the user already keeps for a file manager.
struct VorhandeneVorlage {
    std::filesystem::path datei;  // the original, a file or a folder; only ever read
    std::string name;             // its file name as UTF-8, the name the own template gets

    friend bool operator==(const VorhandeneVorlage&, const VorhandeneVorlage&) = default;
};

// The templates in the desktop's two places that are not among the own templates yet,
// sorted by name:
// - the user's templates folder (XDG_TEMPLATES_DIR, as GLib reads user-dirs.dirs), one
//   level, files and folders, no hidden entries; not when it is unset or the home folder;
// - the file-manager descriptors in <user data folder>/templates: each "*.desktop" file of
//   Type=Link whose URL names an existing local file, a relative URL taken against the
//   descriptor's folder.
// Only regular files and folders are offered (links followed): FIFOs, sockets, devices,
// dangling links and links to a folder holding the own templates (the home folder or
// one above it) are not. Descriptors are read only when they are small regular files,
// without blocking.
// "Among the own templates" means an own template of the same name (or the numbered name
// an import gives) with the same contents; links inside a folder template are compared
// as links, never followed. Pairs found equal are kept in a small record next to the
// settings with both sides' stamps, so an unchanged pair is not read again; an original
// edited since is compared afresh (and offered when it differs).
// A template both places name is listed once. Never fails; reads nothing but these.
//
// Takes as long as reading the pairs it has to compare: two 1 GB files, on the first look
// or after an edit, take seconds, more from a cold disk. Call it off the UI thread: the
// model runs it on a worker thread after each reload. One call runs at a time in the
// process (it asks GLib to read user-dirs.dirs again, and writes the record): a second
// one waits for the first. Once `halt` is set, a comparison under way stops within 64 KiB
// and the rest say "different"; the call then returns an empty list, which is to be thrown
// away, and keeps the record's pairs (with those it found equal before the stop).
std::vector<VorhandeneVorlage> vorhandeneVorlagen(const std::atomic<bool>* halt = nullptr);

// The stamps of a template (names, kinds, sizes, link targets, inodes and times, no
// contents), for alsUebernommenMerken(); nothing when it cannot be walked.
std::optional<std::string> vorlagenAbdruck(const std::filesystem::path& vorlage);

// Records that `kopie` was just copied from `original`, whose vorlagenAbdruck() before
// the copy was `abdruckVorher`, so that the next look knows the pair is equal without
// reading it. Does nothing when the original changed meanwhile. Never fails.
void alsUebernommenMerken(const std::filesystem::path& original, const std::string& abdruckVorher,
                          const std::filesystem::path& kopie) noexcept;

// The two files' formats on their own, for the readers above and for the fuzzers.
//
// The import record: one pair a line, each line ended by "\n". Decoding accepts any bytes
// and keeps every non-empty line as it stands, the last one also without its "\n" (a line
// that names no pair is never matched, and the next look that sees every pair drops it).
// Encoding writes each line once, in the set's order; its lines must be non-empty and hold
// no "\n", as every decoded line does, so that what it writes decodes to the same set.
std::set<std::string> uebernahmenDekodieren(std::string_view text);
std::string uebernahmenKodieren(const std::set<std::string>& zeilen);

// A file-manager descriptor: the file it names when it is a key file whose [Desktop Entry]
// group has Type=Link and a URL that is a file URI, an absolute path, or a path taken
// against `ordner`, the descriptor's folder. Nothing for any other bytes. Accepts any
// bytes and looks at nothing on disk: whether the file exists is the caller's question.
std::optional<std::filesystem::path> beschreibungDekodieren(std::string_view text,
                                                            const std::filesystem::path& ordner);

}  // namespace frischblatt
