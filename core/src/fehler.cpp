// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/plattform/fehler.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/text.hpp"

namespace frischblatt::plattform {

namespace {

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t gueltigeFolge(std::string_view s) {
    // `s` must not be empty, since b(0) reads its first byte. The cast matters where char is
    // signed: bytes from 0x80 up would otherwise compare as negative.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) {
        return 1;
    }
    std::size_t laenge = 0;
    // These limits apply to the second byte alone; the lead byte may narrow them below. Later
    // bytes are checked against the full range 0x80 to 0xBF.
    unsigned char min = 0x80;
    unsigned char max = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong forms, so they end in the last branch, as do stray
    // continuation bytes and anything above 0xF4.
    if (c >= 0xC2 && c <= 0xDF) {
        laenge = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        laenge = 3;
        if (c == 0xE0) {
            min = 0xA0;  // overlong forms
        } else if (c == 0xED) {
            max = 0x9F;  // surrogates
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        laenge = 4;
        if (c == 0xF0) {
            min = 0x90;  // overlong forms
        } else if (c == 0xF4) {
            max = 0x8F;  // beyond U+10FFFF
        }
    } else {
        return 0;
    }
    // The size is tested first, which keeps b(1) and the loop below inside `s`. E2 82 at the very
    // end needs three bytes but has two, so the answer is 0.
    if (s.size() < laenge || b(1) < min || b(1) > max) {
        return 0;
    }
    for (std::size_t i = 2; i < laenge; ++i) {
        if (b(i) < 0x80 || b(i) > 0xBF) {
            return 0;
        }
    }
    return laenge;
}

}  // namespace

std::string gueltigesUtf8(std::string_view bytes) {
    std::string ergebnis;
    gueltigesUtf8Anhaengen(ergebnis, bytes);
    return ergebnis;
}

void gueltigesUtf8Anhaengen(std::string& ergebnis, std::string_view bytes) {
    // Only a first estimate: each invalid byte becomes three, so the string may still grow.
    ergebnis.reserve(ergebnis.size() + bytes.size());
    // The leading ASCII run is copied in one piece; for a pure ASCII text the loop below never
    // runs.
    const auto ascii = std::find_if(bytes.begin(), bytes.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    ergebnis.append(bytes.begin(), ascii);
    bytes.remove_prefix(static_cast<std::size_t>(ascii - bytes.begin()));
    while (!bytes.empty()) {
        const std::size_t n = gueltigeFolge(bytes);
        if (n == 0) {
            // U+FFFD stands in for one byte only, so a good character right after a broken one
            // survives: C3 41 becomes U+FFFD and "A".
            ergebnis += "\xEF\xBF\xBD";
            bytes.remove_prefix(1);
        } else {
            ergebnis.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
        }
    }
}

// The base is initialised before text_, so it reads beschreibung before the move empties it.
// Copies of the exception share the one string.
DateiFehler::DateiFehler(int fehlernummer, std::string beschreibung)
    : std::system_error(fehlernummer, std::generic_category(), beschreibung),
      text_(std::make_shared<const std::string>(std::move(beschreibung))) {}

// Answers the finished text alone, which aus() and ohnePfad() have already ended with the cause.
const char* DateiFehler::what() const noexcept {
    return text_->c_str();
}

namespace {

// The causes a user meets when creating or copying files, by the key names of their texts.
constexpr std::pair<int, std::string_view> kGruende[] = {
    {EACCES, "eacces"},
    {EPERM, "eperm"},
    {EROFS, "erofs"},
    {ENOSPC, "enospc"},
    {EDQUOT, "edquot"},
    {EEXIST, "eexist"},
    {ENOENT, "enoent"},
    {ENOTDIR, "enotdir"},
    {EISDIR, "eisdir"},
    {ENAMETOOLONG, "enametoolong"},
    {ELOOP, "eloop"},
    {EIO, "eio"},
    {EINVAL, "einval"},
    {EFBIG, "efbig"},
    {EOPNOTSUPP, "eopnotsupp"},
    {EILSEQ, "eilseq"},
    {EAGAIN, "eagain"},
    {ENOTEMPTY, "enotempty"},
    {EBUSY, "ebusy"},
    // Remote folders.
    {ETIMEDOUT, "etimedout"},
    {ECONNREFUSED, "econnrefused"},
    {ECONNRESET, "econnreset"},
    {EHOSTUNREACH, "ehostunreach"},
    {ENOTCONN, "enotconn"},
    {ECANCELED, "ecanceled"},
};

// The text of `schluessel` in the running program's table; nothing when it has none.
std::optional<std::string> text(std::string_view schluessel) {
    const auto bundle = Bundle::haupt();
    if (!bundle) {
        return std::nullopt;
    }
    auto text = bundle->lokalisiert(schluessel);
    // lokalisiert() hands back the key when it finds no text, so equality means "not found". An
    // entry whose text equals its key counts as missing too.
    if (text == schluessel) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::string grund(int fehlernummer) {
    for (const auto& [nummer, name] : kGruende) {
        if (nummer != fehlernummer) {
            continue;
        }
        // ENOSPC, for example, is looked up as "fehler.grund.enospc".
        if (auto uebersetzt = text("fehler.grund." + std::string(name))) {
            return std::move(*uebersetzt);
        }
        // A listed number without a translation takes the same way out as an unlisted one: the
        // system's own message.
        break;
    }
    char puffer[256] = {};
    // This strerror_r returns a pointer that need not point into puffer, so its result is used and
    // not the buffer.
    return strerror_r(fehlernummer, puffer, sizeof puffer);
}

DateiFehler DateiFehler::aus(int fehlernummer, std::string_view vorgang,
                             const std::filesystem::path& pfad) {
    // File names may hold arbitrary bytes; the message must stay valid UTF-8.
    const std::string name = gueltigesUtf8(pfad.native());
    // Without a string table (a broken installation) the key still names the operation.
    auto beschreibung = text(vorgang);
    std::string ergebnis = beschreibung ? formatiere(*beschreibung, name)
                                        : std::string(vorgang) + " \u201C" + name + "\u201D";
    ergebnis += ": ";
    // The number was passed in, so whatever the table lookup did to errno cannot change the cause
    // named here.
    ergebnis += grund(fehlernummer);
    return DateiFehler(fehlernummer, std::move(ergebnis));
}

DateiFehler DateiFehler::ohnePfad(int fehlernummer, std::string_view vorgang) {
    // The text goes in as it stands, without formatiere, so it has to read well with no path. The
    // key itself steps in when there is none.
    std::string ergebnis = text(vorgang).value_or(std::string(vorgang));
    ergebnis += ": ";
    ergebnis += grund(fehlernummer);
    return DateiFehler(fehlernummer, std::move(ergebnis));
}

}  // namespace frischblatt::plattform
