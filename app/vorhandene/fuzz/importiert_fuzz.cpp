// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes in the import record: the reader must not crash, keep no line that would come
// back different from the writer, and whatever it keeps must survive the writer and the
// reader again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frischblatt/vorhandene/vorhandene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const std::string_view bytes(reinterpret_cast<const char*>(daten), groesse);
    const auto gelesen = frischblatt::uebernahmenDekodieren(bytes);
    for (const std::string& zeile : gelesen) {
        if (zeile.empty() || zeile.find('\n') != std::string::npos) {
            std::abort();  // a line the writer could not give back as one line
        }
        if (bytes.find(zeile) == std::string_view::npos) {
            std::abort();  // a line that was not in the record
        }
    }
    const std::string geschrieben = frischblatt::uebernahmenKodieren(gelesen);
    if (frischblatt::uebernahmenDekodieren(geschrieben) != gelesen) {
        std::abort();  // the writer produced something the reader reads differently
    }
    return 0;
}
