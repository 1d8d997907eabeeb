// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/plattform/zielordner.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <utility>

#include "dateien_intern.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/vergleich.hpp"
#include "vorlage_intern.hpp"

namespace frischblatt::plattform {

namespace fs = std::filesystem;
using intern::Fd;
using intern::kAnlegen;
using intern::kKopieren;
using intern::werfen;

namespace {

// Works out names and places that may be local paths or URIs, and copies templates into a target
// folder. LokalerOrdner turns a name into a path and hands it to the path-based functions of the
// platform layer. FernerOrdner builds a copy itself: it walks the source, creates folders, links
// and files one by one, and pumps file contents in chunks from a descriptor to a Schreiber. What
// it has made is recorded as it goes, so a failure or a cancelled Kopierlauf takes it back in
// reverse order before the exception leaves.
constexpr std::size_t kStueck = std::size_t{64} * 1024;

int hexWert(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// `text` with every "%XX" escape undone; a "%" that starts none stays.
std::string entschluesselt(std::string_view text) {
    std::string klar;
    klar.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The escape needs two more characters, so a trailing "%4" stays as it is. A decoded byte
        // is not looked at again: "%2541" becomes "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hoch = hexWert(text[i + 1]);
            const int tief = hexWert(text[i + 2]);
            if (hoch >= 0 && tief >= 0) {
                klar += static_cast<char>(hoch * 16 + tief);
                i += 2;
                continue;
            }
        }
        klar += text[i];
    }
    return klar;
}

// `ort / name`, with `name` appended as text so that it always stays one name.
fs::path eintragIn(const fs::path& ort, std::string_view name) {
    // Joining with operator/ would let a name such as "/etc" replace ort altogether; appended text
    // turns "/tmp" and "x" into "/tmp/x".
    fs::path eintrag = ort / "";
    eintrag += name;
    return eintrag;
}

}  // namespace

bool istUri(const fs::path& ort) noexcept {
    const std::string& text = ort.native();
    const auto doppelpunkt = text.find("://");
    if (doppelpunkt == std::string::npos || doppelpunkt == 0 ||
        std::isalpha(static_cast<unsigned char>(text.front())) == 0) {
        return false;
    }
    for (std::size_t i = 1; i < doppelpunkt; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c) == 0 && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

std::string letzterNameVon(const fs::path& ort) {
    if (!istUri(ort)) {
        return letzterName(ort);
    }
    // The way after the authority; a URI's root ("sftp://host") has no name of its own.
    const std::string& text = ort.native();
    const auto weg = text.find('/', text.find("://") + 3);
    if (weg == std::string::npos) {
        return {};
    }
    return entschluesselt(letzterNameIn(std::string_view(text).substr(weg)));
}

std::string anzeigeVon(const fs::path& ort) {
    // Decoding comes first because an escape such as "%FF" can bring in bytes that are not valid
    // UTF-8.
    return gueltigesUtf8(istUri(ort) ? entschluesselt(ort.native()) : ort.native());
}

fs::path eintragsOrt(const fs::path& ort, std::string_view name) {
    if (!istUri(ort)) {
        return eintragIn(ort, name);
    }
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string kodiert;
    kodiert.reserve(name.size());
    for (const char z : name) {
        // Without the unsigned type a byte above 0x7F could be negative and index outside kHex.
        // "%" is encoded too, so entschluesselt gives the name back: "a b" becomes "a%20b", "50%"
        // becomes "50%25".
        const auto c = static_cast<unsigned char>(z);
        if (std::isalnum(c) != 0 || z == '-' || z == '.' || z == '_' || z == '~') {
            kodiert += z;
        } else {
            kodiert += '%';
            kodiert += kHex[c >> 4];
            kodiert += kHex[c & 0xF];
        }
    }
    return eintragIn(ort, kodiert);
}

fs::path LokalerOrdner::eintrag(const std::string& name) const {
    return eintragIn(ort_, name);
}

Belegung LokalerOrdner::belegung(const std::string& name) {
    return plattform::belegung(eintrag(name));
}

std::optional<std::size_t> LokalerOrdner::namensGrenze() {
    errno = 0;
    const long grenze = ::pathconf(ort_.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 both for an error and for a folder without a limit; the caller gets
    // nullopt in either case.
    if (grenze <= 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(grenze);
}

void LokalerOrdner::kopieren(const fs::path& von, const std::string& name, Kopierlauf* lauf) {
    plattform::kopieren(von, eintrag(name), lauf);
}

bool LokalerOrdner::attributeSetzen(const std::string& name,
                                    std::chrono::system_clock::time_point zeit,
                                    std::optional<mode_t> rechte) noexcept {
    try {
        return plattform::attributeSetzen(eintrag(name), zeit, rechte);
    } catch (...) {
        // Building the path can throw as well, and an exception leaving a noexcept method would
        // end the program.
        return false;
    }
}

void FernerOrdner::dateiKopieren(const std::string& weg, const fs::path& von, int fd,
                                 Kopierlauf* lauf) {
    // Stands outside the try: if creation fails, whatever lies at weg is not removed. A file that
    // fails later is deleted here because kopieren records it only after this method returns.
    auto schreiber = dateiAnlegen(weg);
    try {
        schreibenAus(*schreiber, von, fd, lauf);
    } catch (...) {
        // Only now is the file known to be this copy's own.
        schreiber.reset();
        entfernen(weg);
        throw;
    }
}

void FernerOrdner::schreibenAus(Schreiber& schreiber, const fs::path& von, int fd,
                                Kopierlauf* lauf) {
    std::array<char, kStueck> puffer{};
    for (;;) {
        // Checked before each read, so after a cancel at most the chunk already under way, up to
        // kStueck bytes, is still written.
        if (lauf != nullptr && lauf->abbrechen.load()) {
            werfen(kKopieren, von, ECANCELED);
        }
        const ssize_t n = ::read(fd, puffer.data(), puffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            werfen(kKopieren, von);
        }
        if (n == 0) {
            break;
        }
        schreiber.schreiben(std::string_view(puffer.data(), static_cast<std::size_t>(n)));
        if (lauf != nullptr) {
            lauf->kopiert += static_cast<std::uint64_t>(n);
        }
    }
    // Reached only at the end of the input; an error or a cancel leaves the writer without this
    // call. An empty file gets here without a single write.
    schreiber.fertig();
}

void FernerOrdner::kopieren(const fs::path& von, const std::string& name, Kopierlauf* lauf) {
    const fs::path ziel = eintragIn(ort(), name);
    if (!istEinName(name)) {
        werfen(kAnlegen, ziel, EINVAL);
    }
    // What this copy made, in the order made; folders with the bits they get once full.
    std::vector<std::string> gemacht;
    std::vector<std::pair<std::string, mode_t>> ordnerRechte;
    const auto weiter = [&] {
        if (lauf != nullptr && lauf->abbrechen.load()) {
            werfen(kKopieren, ziel, ECANCELED);
        }
    };
    try {
        const bool ganz = durchgehen(von, [&](const Eintrag& e) {
            weiter();
            if (lauf != nullptr && e.tiefe > 0) {
                ++lauf->eintraege;
            }
            // relativ is empty for the entry itself and starts with "/" below it: "Brief" +
            // "/a/b.txt" gives "Brief/a/b.txt".
            const std::string weg = name + e.relativ;
            const fs::path nach = eintragIn(ort(), weg);
            switch (e.art) {
                case Eintragsart::ordner:
                    ordnerAnlegen(weg);
                    // Recorded only once creation has succeeded, so the undo does not touch
                    // something that was there before.
                    gemacht.push_back(weg);
                    ordnerRechte.emplace_back(weg, e.st.st_mode & 0777);
                    return true;
                case Eintragsart::verweis: {
                    const auto text = verweisZiel(e.pfad);
                    if (!text) {
                        werfen(kKopieren, e.pfad);
                    }
                    verweisAnlegen(weg, *text);
                    gemacht.push_back(weg);
                    return true;
                }
                case Eintragsart::datei: {
                    // Below the entry itself no link is followed; O_NONBLOCK keeps a file
                    // that was swapped for a FIFO since the look from stalling the open.
                    const int art = e.tiefe == 0 ? 0 : O_NOFOLLOW;
                    Fd ein(::open(e.pfad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | art));
                    struct stat offen = {};
                    if (!ein.gueltig() || ::fstat(ein.get(), &offen) != 0) {
                        werfen(kKopieren, e.pfad);
                    }
                    // Inode and device together identify a file, so another regular file put under
                    // the same path is caught too.
                    if (!S_ISREG(offen.st_mode) || offen.st_ino != e.st.st_ino ||
                        offen.st_dev != e.st.st_dev) {
                        werfen(kKopieren, e.pfad, EAGAIN);  // replaced while we looked
                    }
                    dateiKopieren(weg, e.pfad, ein.get(), lauf);
                    // Comes before rechteSetzen: should that throw, the finished file is already
                    // on the undo list.
                    gemacht.push_back(weg);
                    // The template's bits, as a local copy keeps them.
                    rechteSetzen(weg, offen.st_mode & 0777);
                    return true;
                }
                case Eintragsart::anderes:
                    // FIFOs, sockets and devices have no form in a remote folder.
                    werfen(kKopieren, nach, EOPNOTSUPP);
            }
            return false;
        });
        if (!ganz) {
            // The walk gave up at an entry it could not read or one too deep.
            werfen(kKopieren, von, EIO);
        }
        // Deepest first, so that a read-only folder is filled before it closes.
        for (auto it = ordnerRechte.rbegin(); it != ordnerRechte.rend(); ++it) {
            rechteSetzen(it->first, it->second);
        }
    } catch (...) {
        // A folder stands before its contents in gemacht, so going backwards removes "a/b" before
        // "a".
        for (auto it = gemacht.rbegin(); it != gemacht.rend(); ++it) {
            entfernen(*it);
        }
        throw;
    }
}

}  // namespace frischblatt::plattform
