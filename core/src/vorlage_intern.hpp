#pragma once

#include <filesystem>
#include <string>

namespace frischblatt {

// The last component of `pfad` as raw bytes; a trailing slash is ignored.
std::string letzterName(const std::filesystem::path& pfad);

}  // namespace frischblatt
