// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes in the settings file: the reader must neither crash nor accept half a file,
// and whatever it accepts must survive the writer and the reader again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frischblatt/core/einstellungen.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const std::string_view bytes(reinterpret_cast<const char*>(daten), groesse);
    const auto gelesen = frischblatt::einstellungenDekodieren(bytes);
    if (!gelesen) {
        return 0;
    }
    const std::string geschrieben = frischblatt::einstellungenKodieren(*gelesen);
    const auto wieder = frischblatt::einstellungenDekodieren(geschrieben);
    if (!wieder || !(*wieder == *gelesen)) {
        std::abort();  // the writer produced something the reader reads differently
    }
    if (frischblatt::einstellungenKodieren(*wieder) != geschrieben) {
        std::abort();  // the same value must give the same bytes
    }
    return 0;
}
