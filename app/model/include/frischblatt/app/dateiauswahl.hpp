#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace frischblatt {

// The open dialog through which the user picks files to add as own templates.
// Tests answer it themselves; the app uses DateiDialog.
class DateiAuswahl {
  public:
    virtual ~DateiAuswahl() = default;
    // Runs modally. The chosen files in the dialog's order, or nothing when the user
    // cancelled.
    virtual std::optional<std::vector<std::filesystem::path>> waehlen() = 0;
};

// A QFileDialog that picks one or more existing files (folders cannot be chosen),
// with no type filter, title or start folder of its own. Needs a QApplication.
class DateiDialog final : public DateiAuswahl {
  public:
    std::optional<std::vector<std::filesystem::path>> waehlen() override;
};

}  // namespace frischblatt
