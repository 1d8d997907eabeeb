#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The extension switches Nemo and Caja keep in GSettings: a list of extension names the
// host does not load. The registry tool keeps them in step with the registry, so that
// each host's own extension settings show the same state as the app. The modules check
// the registry on every request as well, since Nemo reads its list only when it starts.
namespace frischblatt::Gastgeberschalter {

struct Schalter {
    std::string_view gastgeber;   // for messages
    std::string_view schema;      // the GSettings schema id
    std::string_view schluessel;  // its string-list key
    std::string_view name;        // the name the host lists the module under
};

// Nemo lists a C extension under the type name of its provider object, Caja under the
// module's file name without ".so".
inline constexpr Schalter nemo{"Nemo", "org.nemo.plugins", "disabled-extensions",
                               "FrischblattNemoAnbieter"};
inline constexpr Schalter caja{"Caja", "org.mate.caja.extensions", "disabled-extensions",
                               "libfrischblatt-caja"};
inline constexpr Schalter alle[] = {nemo, caja};

// `liste` with `name` in it, added at the end when missing (verbergen), or without any
// `name` (zeigen); every other entry keeps its place.
std::vector<std::string> mitName(std::vector<std::string> liste, std::string_view name,
                                 bool verbergen);

// Whether the host lists the module as disabled; nothing when the host's schema is not
// installed.
std::optional<bool> verborgen(const Schalter& schalter);

// Lists the module as disabled or takes it off the list, and waits until the change is
// written. False when the host's schema is not installed (the host is not): then there
// is nothing to keep in step. Throws std::runtime_error when the write is refused.
bool setzen(const Schalter& schalter, bool verbergen);

}  // namespace frischblatt::Gastgeberschalter
