// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "frischblatt/modell/dateiauswahl.hpp"

namespace frischblatt {

// A QFileDialog that picks one or more existing files (folders cannot be chosen),
// with no type filter, title or start folder of its own. Needs a QApplication.
class DateiDialog final : public DateiAuswahl {
  public:
    std::optional<std::vector<std::filesystem::path>> waehlen() override;
};

}  // namespace frischblatt
