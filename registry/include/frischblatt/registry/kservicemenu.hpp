// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "frischblatt/module/module.hpp"

// A file manager's own switch kept in a config file of the KDE kind
// (Module::Freigabeort::kservicemenu, Dolphin's kservicemenurc): in the group the host
// table names, one key per plug-in id, "false" hides the plug-in. Dolphin reads it only
// when it starts, so the module checks the registry on every request as well.
namespace frischblatt::Dienstmenue {

enum class Anzeige { zeigen, verbergen };

// The switch's file: its name in the same config folder as the registry file.
std::filesystem::path datei(const Module::Freigabe& freigabe);

// `inhalt` of such a file with `[gruppe] schluessel=wert` set: every existing line for
// that key in a group of that name gets the new value, or one line is added to the first
// such group, or the group is appended. Every other line stays byte for byte.
std::string mitEintrag(std::string_view inhalt, std::string_view gruppe,
                       std::string_view schluessel, std::string_view wert);

// Sets the key `schluessel` of group `gruppe` in the file at `pfad`. A missing file
// stands for "shown", so showing creates none. An existing file that cannot be read is
// left alone. Throws plattform::DateiFehler.
void setzen(const std::filesystem::path& pfad, std::string_view gruppe, std::string_view schluessel,
            Anzeige anzeige);

// The same for the module of the host table's row with this switch.
void setzen(const Module::Freigabe& freigabe, Anzeige anzeige);

}  // namespace frischblatt::Dienstmenue
