// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace frischblatt {

// The two halves of a file name: everything before the last dot, and the text after it.
// A name whose only dot is its first or its last character has no extension
// (".bashrc", "notiz."), so such names survive a split-and-join unchanged.
struct Namensteile {
    std::string basis;
    std::string endung;
};
Namensteile teileName(std::string_view dateiname);

// One template: a plain value, copied freely.
struct Vorlage {
    Vorlage(std::string id, std::string name, std::filesystem::path quelle, bool eingebaut);

    std::string id;                // "eingebaut:<row id>" or "eigen:<file name>"
    std::string name;              // display name
    std::filesystem::path quelle;  // absolute location of the template file
    bool eingebaut;

    // Extension of `quelle`'s file name, without the dot; empty when it has none.
    std::string endung() const;

    // All four stored fields; `quelle` compares by its path text.
    friend bool operator==(const Vorlage& a, const Vorlage& b);
};

}  // namespace frischblatt

template <>
struct std::hash<frischblatt::Vorlage> {
    std::size_t operator()(const frischblatt::Vorlage& v) const noexcept;
};
