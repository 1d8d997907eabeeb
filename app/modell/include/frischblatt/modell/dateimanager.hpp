// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frischblatt {

// A file manager that can host Frischblatt's module.
struct Dateimanager {
    std::string name;             // key of its display name
    std::string programm;         // executable searched in PATH, also its process name
    std::filesystem::path modul;  // where the install puts our module for it
    std::string neustart;         // command that ends it, so its next start loads modules
};

// The file managers this build makes a module for, with the install locations known at
// build time, in the order of the build's module table.
std::vector<Dateimanager> bekannteDateimanager();

// What can be found out about one file manager on this machine.
struct ModulStand {
    bool vorhanden = false;    // its program is in PATH
    bool installiert = false;  // our module lies where it loads modules from
    // A running instance started before the module was installed, so it has not loaded it.
    bool neustartNoetig = false;
};
ModulStand untersuchen(const Dateimanager& dm);

// The start time of the earliest running process of the current user whose program name
// is `programm`, in seconds since the epoch; nothing when none runs. Reads /proc.
std::optional<double> laeuftSeit(std::string_view programm);

}  // namespace frischblatt
