// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace frischblatt {

// Why moving to the trash failed: the error number that stands for GIO's failure, or 0
// when none does; then GIO's own message (in GLib's language) says it.
struct Papierkorbfehler {
    int fehlernummer = 0;
    std::string meldung;
};

// Moves the item at the absolute location `pfad` into the user's freedesktop trash, where
// it can be restored from. Nothing on success.
std::optional<Papierkorbfehler> inDenPapierkorb(const std::filesystem::path& pfad);

}  // namespace frischblatt
