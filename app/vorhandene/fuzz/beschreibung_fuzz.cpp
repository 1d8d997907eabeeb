// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes in a file-manager descriptor: the reader must not crash, and a file it names
// lies at an absolute path, a relative URL taken against the descriptor's folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "frischblatt/vorhandene/vorhandene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    static const std::filesystem::path kOrdner = "/home/nutzer/.local/share/templates";
    const std::string_view bytes(reinterpret_cast<const char*>(daten), groesse);
    const auto ort = frischblatt::beschreibungDekodieren(bytes, kOrdner);
    if (ort && !ort->is_absolute()) {
        std::abort();  // the caller would look for it relative to its working folder
    }
    return 0;
}
