// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/plattform/ordnung.hpp"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/sprache.hpp"
#include "ordnung_intern.hpp"

namespace frischblatt::plattform {

namespace {

std::mutex sperre;

// Writing a collation key costs far more than finding it again, and a key depends on
// nothing but the collator and the name, so keys of names seen before are kept. The
// bound keeps a process that sorts ever new names from growing without end.
constexpr std::size_t kHoechstSchluessel = 4096;

struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};

}  // namespace

struct Kollation {
    std::unique_ptr<icu::Collator> kollator;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> schluessel;
};

namespace {

// Creating a collator costs far more than many comparisons, so one is kept per locale
// id. ICU collators are not used concurrently here: every use holds `sperre`.
std::map<std::string, Kollation>& sammlung() {
    static auto* s = new std::map<std::string, Kollation>();
    return *s;
}

Kollation& kollationFuer(const std::string& gebiet) {
    auto& s = sammlung();
    if (const auto it = s.find(gebiet); it != s.end()) {
        return it->second;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> k(
        icu::Collator::createInstance(icu::Locale::createCanonical(gebiet.c_str()), status));
    if (U_FAILURE(status) || !k) {
        k.reset();
    } else {
        // Case differs only on the third level; digits compare by value.
        k->setStrength(icu::Collator::SECONDARY);
        k->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        if (U_FAILURE(status)) {
            k.reset();
        }
    }
    return s.emplace(gebiet, Kollation{std::move(k), {}}).first->second;
}

std::weak_ordering bytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? std::weak_ordering::less
                 : (c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

bool istAscii(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::optional<icu::UnicodeString> nfd(std::string_view s) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const auto text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    auto ergebnis = n->normalize(text, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return ergebnis;
}

}  // namespace

Namensvergleich::Namensvergleich() : lock_(sperre) {
    kollation_ = &kollationFuer(sortierGebietsschema());
    kollator_ = kollation_->kollator.get();
    if (kollation_->schluessel.size() > kHoechstSchluessel) {
        kollation_->schluessel.clear();
    }
}

Namensvergleich::~Namensvergleich() = default;

std::weak_ordering Namensvergleich::operator()(std::string_view a, std::string_view b) const {
    if (kollator_ == nullptr || a.size() > INT32_MAX || b.size() > INT32_MAX) {
        return bytes(a, b);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        kollator_->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                               icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status)) {
        return bytes(a, b);
    }
    return r == UCOL_LESS
               ? std::weak_ordering::less
               : (r == UCOL_GREATER ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

const std::string& Namensvergleich::sortierSchluessel(std::string_view name) const {
    auto& bekannt = kollation_->schluessel;
    if (const auto it = bekannt.find(name); it != bekannt.end()) {
        return it->second;
    }
    return bekannt.emplace(std::string(name), neuerSchluessel(name)).first->second;
}

std::string Namensvergleich::neuerSchluessel(std::string_view name) const {
    if (kollator_ == nullptr || name.size() > INT32_MAX) {
        return std::string(name);
    }
    const auto text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    std::string schluessel(name.size() * 2 + 16, '\0');
    for (;;) {
        const int32_t noetig =
            kollator_->getSortKey(text, reinterpret_cast<uint8_t*>(schluessel.data()),
                                  static_cast<int32_t>(schluessel.size()));
        if (noetig <= 0) {
            return std::string(name);
        }
        if (static_cast<std::size_t>(noetig) <= schluessel.size()) {
            // The key ends with a NUL byte that takes no part in comparing.
            schluessel.resize(static_cast<std::size_t>(noetig) - 1);
            return schluessel;
        }
        schluessel.resize(static_cast<std::size_t>(noetig));
    }
}

std::weak_ordering dateinamenOrdnung(std::string_view a, std::string_view b) {
    const Namensvergleich vergleich;
    return vergleich(a, b);
}

bool kanonischGleich(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    if (istAscii(a) && istAscii(b)) {
        return false;
    }
    // Invalid bytes would all turn into U+FFFD and compare equal to each other; texts
    // that are not UTF-8 are only ever equal byte for byte.
    if (gueltigesUtf8(a) != a || gueltigesUtf8(b) != b) {
        return false;
    }
    const auto na = nfd(a);
    const auto nb = nfd(b);
    return na && nb && *na == *nb;
}

}  // namespace frischblatt::plattform
