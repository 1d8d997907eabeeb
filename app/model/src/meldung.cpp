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
    {EACCES, "app.grund.EACCES"},
    {EPERM, "app.grund.EACCES"},
    {ENOENT, "app.grund.ENOENT"},
    {ENOSPC, "app.grund.ENOSPC"},
    {EDQUOT, "app.grund.ENOSPC"},
    {EROFS, "app.grund.EROFS"},
    {EEXIST, "app.grund.EEXIST"},
    {ENOTDIR, "app.grund.ENOTDIR"},
    {EISDIR, "app.grund.EISDIR"},
    {ENAMETOOLONG, "app.grund.ENAMETOOLONG"},
    {ELOOP, "app.grund.ELOOP"},
    {EINVAL, "app.grund.EINVAL"},
    {EIO, "app.grund.EIO"},
    {ENOTSUP, "app.grund.ENOTSUP"},
}};

}  // namespace

std::string grund(int fehlernummer) {
    for (const auto& [nummer, schluessel] : kGruende) {
        if (nummer == fehlernummer) {
            std::string text = L(schluessel);
            if (text != schluessel) {
                return text;
            }
            break;
        }
    }
    char puffer[256] = {};
    return strerror_r(fehlernummer, puffer, sizeof puffer);
}

std::string grund(const std::exception& e) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&e);
        system != nullptr && (system->code().category() == std::generic_category() ||
                              system->code().category() == std::system_category())) {
        return grund(system->code().value());
    }
    return e.what();
}

}  // namespace frischblatt
