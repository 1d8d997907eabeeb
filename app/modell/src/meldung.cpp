// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "meldung.hpp"

#include <system_error>

#include "frischblatt/core/plattform/fehler.hpp"

namespace frischblatt {

std::string grund(int fehlernummer) {
    return plattform::grund(fehlernummer);
}

std::string grund(const std::exception& e) {
    // Only these two categories hold errno values on Linux, so a filesystem_error with ENOENT is
    // worded as grund(2); the same number in another category would mean something else.
    if (const auto* system = dynamic_cast<const std::system_error*>(&e);
        system != nullptr && (system->code().category() == std::generic_category() ||
                              system->code().category() == std::system_category())) {
        return grund(system->code().value());
    }
    // Reached by exceptions without an errno value; their own text is passed on unchanged.
    return e.what();
}

}  // namespace frischblatt
