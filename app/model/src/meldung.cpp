/*
 * Turns error numbers and exceptions into the reason shown in a message. An exception carrying a
 * system error number is passed on to the number lookup, which prefers the app's own wording and
 * falls back to the system's.
 */
#include "meldung.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "frischblatt/core/text.hpp"

namespace frischblatt {

namespace {

// Error numbers that share one wording point to the same key.
constexpr std::array<std::pair<int, std::string_view>, 14> kGruende{{
    {EACCES, "app.grund.eacces"},
    {EPERM, "app.grund.eacces"},
    {ENOENT, "app.grund.enoent"},
    {ENOSPC, "app.grund.enospc"},
    {EDQUOT, "app.grund.enospc"},
    {EROFS, "app.grund.erofs"},
    {EEXIST, "app.grund.eexist"},
    {ENOTDIR, "app.grund.enotdir"},
    {EISDIR, "app.grund.eisdir"},
    {ENAMETOOLONG, "app.grund.enametoolong"},
    {ELOOP, "app.grund.eloop"},
    {EINVAL, "app.grund.einval"},
    {EIO, "app.grund.eio"},
    {ENOTSUP, "app.grund.enotsup"},
}};

}  // namespace

std::string grund(int fehlernummer) {
    for (const auto& [nummer, schluessel] : kGruende) {
        if (nummer == fehlernummer) {
            std::string text = L(schluessel);
            // Getting the key itself back counts as having no text, so EPERM without a text for
            // "app.grund.eacces" ends at strerror_r.
            if (text != schluessel) {
                return text;
            }
            break;
        }
    }
    char puffer[256] = {};
    // The returned pointer is used because this strerror_r may answer with a fixed string and
    // leave the buffer untouched.
    return strerror_r(fehlernummer, puffer, sizeof puffer);
}

std::string grund(const std::exception& e) {
    // In other categories the same number means something else, so those keep their own message.
    if (const auto* system = dynamic_cast<const std::system_error*>(&e);
        system != nullptr && (system->code().category() == std::generic_category() ||
                              system->code().category() == std::system_category())) {
        return grund(system->code().value());
    }
    return e.what();
}

}  // namespace frischblatt
