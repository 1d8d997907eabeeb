// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>

// The fixed storage locations shared by the app and the file-manager extension, in the
// XDG base directories. Every call computes its location afresh; nothing here touches
// the disk. Both processes read the XDG variables of their own environment: a desktop
// session hands the same ones to all of its programs.
namespace frischblatt::Ablage {

// The user's home folder: the user database's entry for the real user id first,
// the process's HOME only when the database has no usable entry.
std::filesystem::path zuhause();
// Settings, the import record and the plug-in registry:
// $XDG_CONFIG_HOME/frischblatt, by default zuhause() / ".config/frischblatt".
std::filesystem::path ordner();
// The user's own templates: $XDG_DATA_HOME/frischblatt/Vorlagen, by default
// zuhause() / ".local/share/frischblatt/Vorlagen".
std::filesystem::path eigeneVorlagen();
// ordner() / "einstellungen.json"
std::filesystem::path einstellungsDatei();

// The same locations below a home folder looked up once, for callers that need several
// of them at a time: each lookup in the user database costs system calls.
std::filesystem::path ordner(const std::filesystem::path& zuhause);
std::filesystem::path eigeneVorlagen(const std::filesystem::path& zuhause);
std::filesystem::path einstellungsDatei(const std::filesystem::path& zuhause);

// The base directories themselves. A variable counts only when it holds an absolute
// path; unset, empty or relative, the default below `zuhause` is taken.
std::filesystem::path konfigurationsBasis(const std::filesystem::path& zuhause);  // ~/.config
std::filesystem::path datenBasis(const std::filesystem::path& zuhause);           // ~/.local/share

// Where earlier versions kept settings and templates together:
// zuhause / "Library/Application Support/Frischblatt". Only the move reads it (umzug.hpp).
std::filesystem::path frueherOrdner(const std::filesystem::path& zuhause);

}  // namespace frischblatt::Ablage
