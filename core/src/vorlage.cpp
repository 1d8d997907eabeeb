// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/vorlage.hpp"

#include "vorlage_intern.hpp"

namespace frischblatt {

// Splits file names and paths into the parts a template is named by, and gives Vorlage its
// equality and hash. basisVon decides where the extension begins; teileName and Vorlage::endung
// build on that split, so they agree. The helpers work on raw bytes and don't check the encoding.
Namensteile teileName(std::string_view dateiname) {
    const auto basis = basisVon(dateiname);
    if (basis.size() == dateiname.size()) {
        return {std::string(dateiname), {}};
    }
    return {std::string(basis), std::string(dateiname.substr(basis.size() + 1))};
}

std::string_view basisVon(std::string_view dateiname) {
    const auto punkt = dateiname.rfind('.');
    // A dot at the start or the end separates nothing: ".profile" and "a." stay whole, while
    // "a.tar.gz" gives "a.tar".
    if (punkt == std::string_view::npos || punkt == 0 || punkt + 1 == dateiname.size()) {
        return dateiname;
    }
    return dateiname.substr(0, punkt);
}

std::string_view letzterNameIn(std::string_view text) {
    // "…/Projekt/" names the folder Projekt.
    while (text.size() > 1 && text.back() == '/') {
        text.remove_suffix(1);
    }
    // For "/" alone the loop above keeps the slash, and the result is empty.
    const auto strich = text.rfind('/');
    return strich == std::string_view::npos ? text : text.substr(strich + 1);
}

bool istEinName(std::string_view name) {
    // The explicit length 2 keeps the NUL in the set; without it the literal would end before it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string letzterName(const std::filesystem::path& pfad) {
    return std::string(letzterNameIn(pfad.native()));
}

Vorlage::Vorlage(std::string id_, std::string name_, std::filesystem::path quelle_, bool eingebaut_)
    : id(std::move(id_)),
      name(std::move(name_)),
      quelle(std::move(quelle_)),
      eingebaut(eingebaut_) {}

std::string Vorlage::endung() const {
    return teileName(letzterName(quelle)).endung;
}

bool operator==(const Vorlage& a, const Vorlage& b) {
    return a.id == b.id && a.name == b.name && a.quelle.native() == b.quelle.native() &&
           a.eingebaut == b.eingebaut;
}

}  // namespace frischblatt

std::size_t std::hash<frischblatt::Vorlage>::operator()(
    const frischblatt::Vorlage& v) const noexcept {
    // Uses the same four fields as operator==, so equal templates get equal hashes. A field added
    // to one belongs in the other.
    std::size_t h = 0;
    const auto mischen = [&h](std::size_t wert) {
        h ^= wert + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    };
    mischen(std::hash<std::string>{}(v.id));
    mischen(std::hash<std::string>{}(v.name));
    mischen(std::hash<std::string>{}(v.quelle.native()));
    mischen(std::hash<bool>{}(v.eingebaut));
    return h;
}
