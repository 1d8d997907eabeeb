// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/erweiterung/namensabfrage.hpp"

#include "frischblatt/core/plattform/zielordner.hpp"

namespace frischblatt::Namensabfrage {

namespace {

// Carries a target folder and a template id through two command-line arguments and back. argumente
// percent-encodes both, and lesen decodes them in the same order and rejects whatever does not
// form a usable order. Both directions share this digit table, so lower-case hex digits are
// refused.
constexpr std::string_view kHex = "0123456789ABCDEF";

bool bleibt(unsigned char c) {
    // The percent sign is not in this set, so a literal one is written as %25 and decoding stays
    // unambiguous.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '/' || c == ':';
}

std::string kodieren(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char z : bytes) {
        // A plain char may be negative and would give a wrong table index. Byte 0xC3 yields 12 and
        // 3, hence "%C3".
        const auto c = static_cast<unsigned char>(z);
        if (bleibt(c)) {
            text += z;
        } else {
            text += '%';
            text += kHex[c >> 4];
            text += kHex[c & 0xF];
        }
    }
    return text;
}

std::optional<std::string> dekodieren(std::string_view text) {
    const auto wert = [](char z) -> int {
        const auto stelle = kHex.find(z);
        return stelle == std::string_view::npos ? -1 : static_cast<int>(stelle);
    };
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // The sign and two digits must all be there: a text ending in "%4" fails.
        if (text.size() - i < 3) {
            return std::nullopt;
        }
        const int hoch = wert(text[i + 1]);
        const int tief = wert(text[i + 2]);
        if (hoch < 0 || tief < 0) {
            return std::nullopt;
        }
        // "%20" gives 2 * 16 + 0 = 32, a space; the loop's own step then passes the last digit.
        bytes += static_cast<char>(hoch * 16 + tief);
        i += 2;
    }
    return bytes;
}

}  // namespace

std::vector<std::string> argumente(const Auftrag& auftrag) {
    return {kodieren(auftrag.ziel.native()), kodieren(auftrag.id)};
}

std::optional<Auftrag> lesen(const std::vector<std::string>& argumente) {
    if (argumente.size() != 2) {
        return std::nullopt;
    }
    auto ziel = dekodieren(argumente[0]);
    auto id = dekodieren(argumente[1]);
    // A relative target is refused, as it would depend on the reading process's working directory.
    if (!ziel || !id || ziel->empty() || (ziel->front() != '/' && !plattform::istUri(*ziel)) ||
        id->empty()) {
        return std::nullopt;
    }
    return Auftrag{std::filesystem::path(std::move(*ziel)), std::move(*id)};
}

}  // namespace frischblatt::Namensabfrage
