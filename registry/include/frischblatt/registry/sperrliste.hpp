// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frischblatt/module/module.hpp"

// A file manager's own switch kept in GSettings (Module::Freigabeort::gsettings, Nemo's and
// Caja's): a string list of the names of the extensions the host does not load. The
// modules check the registry on every request as well, since Nemo reads its list only
// when it starts.
namespace frischblatt::Sperrliste {

// `liste` with `name` in it, added at the end when missing (verbergen), or without any
// `name` (zeigen); every other entry keeps its place.
std::vector<std::string> mitName(std::vector<std::string> liste, std::string_view name,
                                 bool verbergen);

// Whether the host lists the module as disabled; nothing when the host's schema is not
// installed.
std::optional<bool> verborgen(const Module::Freigabe& freigabe);

// Lists the module as disabled or takes it off the list, and waits until the change is
// written. False when the host's schema is not installed (the host is not): then there
// is nothing to keep in step. Throws std::runtime_error when the write is refused.
bool setzen(const Module::Freigabe& freigabe, bool verbergen);

}  // namespace frischblatt::Sperrliste
