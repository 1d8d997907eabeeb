// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frischblatt/core/plattform/stempel.hpp"

// The per-user plug-in registry: which extension bundles are known, and which extension
// ids the user has enabled. The file-manager modules read it on every request, the app
// reads it for its status, and the `frischblatt-pluginkit` tool is its only writer.
namespace frischblatt::Register {

struct Stand {
    std::vector<std::string> bundles;        // registered bundle paths, in order of registration
    std::vector<std::string> eingeschaltet;  // enabled extension ids

    friend bool operator==(const Stand&, const Stand&) = default;
};

// Ablage::ordner() / "plugins.json": ~/.config/frischblatt/plugins.json, or below
// $XDG_CONFIG_HOME when that is an absolute path.
std::filesystem::path datei();

// The registry as stored; an empty Stand when the file is missing or malformed.
Stand lesen();
Stand lesen(const std::filesystem::path& pfad);
// Replaces the file atomically. Throws plattform::DateiFehler.
void schreiben(const Stand& stand);

// The file format on its own, for the reader and writer above and for the fuzzer.
// Decoding accepts any bytes and yields nothing unless they are a JSON object whose
// "bundles" and "eingeschaltet", where present, are arrays of strings; other members are
// ignored. Encoding writes both lists, and what it writes decodes to the same Stand; it
// throws plattform::DateiFehler for a string that is not valid UTF-8, which no decoded
// Stand holds.
std::optional<Stand> dekodieren(std::string_view bytes);
std::string kodieren(const Stand& stand);

// Whether the extension with this id is enabled; reads the file afresh each call.
// An extension that was never enabled is not.
bool eingeschaltet(std::string_view kennung);

// The same question for callers that ask on every menu request: the file is read again
// only when its stamp says it may have changed (plattform::Nachgelesen), so a change is
// still seen by the very next call.
class EingeschaltetAbfrage {
  public:
    explicit EingeschaltetAbfrage(std::string kennung);
    bool operator()();

  private:
    std::string kennung_;
    plattform::Nachgelesen<Stand> stand_;
};

// The tool's whole behaviour, for the executable and for tests:
//   -a PATH                 registers the bundle at PATH
//   -e use -i ID            enables the extension ID
//   -e ignore -i ID         disables the extension ID
// Returns the exit status: 0 on success, 2 on a usage error, 1 when the file cannot be
// written. Messages go to `fehlerausgabe`.
int werkzeug(const std::vector<std::string>& argumente, std::string& fehlerausgabe);

}  // namespace frischblatt::Register
