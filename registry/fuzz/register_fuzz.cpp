// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes in the registry file: the reader must neither crash nor accept half a file,
// and whatever it accepts must survive the writer and the reader again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frischblatt/registry/register.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    namespace Register = frischblatt::Register;
    const std::string_view bytes(reinterpret_cast<const char*>(daten), groesse);
    const auto gelesen = Register::dekodieren(bytes);
    if (!gelesen) {
        return 0;
    }
    // Throws for no decoded Stand: an exception here ends the run as a crash.
    const std::string geschrieben = Register::kodieren(*gelesen);
    const auto wieder = Register::dekodieren(geschrieben);
    if (!wieder || !(*wieder == *gelesen)) {
        std::abort();  // the writer produced something the reader reads differently
    }
    if (Register::kodieren(*wieder) != geschrieben) {
        std::abort();  // the same value must give the same bytes
    }
    return 0;
}
