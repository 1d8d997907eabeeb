// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace frischblatt::plattform {

// One compiled gettext string table (.mo). Read by us rather than through libintl,
// whose text domains are process-wide state shared with the program hosting a module.
class Zeichentabelle {
  public:
    // Parses a .mo image. Nothing when the bytes are not a well-formed table; every
    // offset and length is checked against the image, so any bytes are safe.
    static std::optional<Zeichentabelle> auslesen(std::string_view bild);

    // The parsed table at `pfad`, or nullptr when it is missing or malformed. Tables are
    // immutable resources of an installed bundle, so parses are kept per path, file
    // size and modification time.
    static std::shared_ptr<const Zeichentabelle> laden(const std::filesystem::path& pfad);

    // The translation of `schluessel`; nothing when the table has none or it is empty.
    std::optional<std::string_view> suchen(std::string_view schluessel) const;

    std::size_t groesse() const { return eintraege_.size(); }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> eintraege_;
};

using Tabellen = std::vector<std::shared_ptr<const Zeichentabelle>>;

// The string tables of a bundle's resource folder, best language first, ending with the
// English base table. Tables are immutable resources of an installed bundle, so which
// ones apply is found once per resource folder and language environment and then kept:
// a lookup touches no file.
std::shared_ptr<const Tabellen> tabellenFuer(const std::filesystem::path& resourcen);

// The text of `schluessel` in the first table that has it, else the key itself.
std::string nachschlagen(const Tabellen& tabellen, std::string_view schluessel);

}  // namespace frischblatt::plattform
