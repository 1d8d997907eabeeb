#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace frischblatt {

// Moves the item at the absolute location `pfad` into the user's freedesktop trash, where
// it can be restored from. Nothing on success, else the platform's message for the failure.
std::optional<std::string> inDenPapierkorb(const std::filesystem::path& pfad);

}  // namespace frischblatt
