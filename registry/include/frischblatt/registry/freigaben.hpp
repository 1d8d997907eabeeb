// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

// The file managers' own switches for their Frischblatt module, one per row of the host
// table that has one (Module::Modul::freigabe). The registry tool keeps them in step with
// the registry, so that each host's own extension settings show the same state as the
// app; each kind of switch is written in its own place (sperrliste.hpp, kservicemenu.hpp).
namespace frischblatt::Freigaben {

// The extension id whose modules this build makes.
std::string_view erweiterung();

// Shows (an) or hides the module in every file manager's own switch. Best-effort: each
// switch that fails adds one line to `fehlerausgabe` and leaves the others alone; a host
// that is not installed is skipped.
void nachziehen(bool an, std::string& fehlerausgabe) noexcept;

}  // namespace frischblatt::Freigaben
