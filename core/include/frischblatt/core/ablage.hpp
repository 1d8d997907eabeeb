// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>

// The fixed storage locations shared by the app and the file-manager extension.
// Every call computes its location afresh; nothing here touches the disk.
namespace frischblatt::Ablage {

// The user's home folder: the user database's entry for the real user id first,
// the process's HOME only when the database has no usable entry.
std::filesystem::path zuhause();
// zuhause() / "Library/Application Support/Frischblatt"
std::filesystem::path ordner();
// ordner() / "Vorlagen": the user's own templates
std::filesystem::path eigeneVorlagen();
// ordner() / "einstellungen.json"
std::filesystem::path einstellungsDatei();

// The same locations below a home folder looked up once, for callers that need several
// of them at a time: each lookup in the user database costs system calls.
std::filesystem::path ordner(const std::filesystem::path& zuhause);
std::filesystem::path eigeneVorlagen(const std::filesystem::path& zuhause);
std::filesystem::path einstellungsDatei(const std::filesystem::path& zuhause);

}  // namespace frischblatt::Ablage
