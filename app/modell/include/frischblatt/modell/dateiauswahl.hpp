// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace frischblatt {

// The open dialog through which the user picks files to add as own templates.
// Tests answer it themselves; the window library has the real dialog (DateiDialog).
class DateiAuswahl {
  public:
    virtual ~DateiAuswahl() = default;
    // Runs modally. The chosen files in the dialog's order, or nothing when the user
    // cancelled.
    virtual std::optional<std::vector<std::filesystem::path>> waehlen() = 0;
};

}  // namespace frischblatt
