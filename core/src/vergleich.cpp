// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/plattform/vergleich.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

namespace frischblatt::plattform {

namespace fs = std::filesystem;

namespace {

// Opens a regular file for reading without blocking; -1 for anything else.
int dateiOeffnen(const fs::path& pfad, bool verweisFolgen) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer. The type is then checked on the
    // open descriptor, so the answer holds for the very file that will be read.
    const int fd =
        ::open(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (verweisFolgen ? 0 : O_NOFOLLOW));
    struct stat st = {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Compares block by block, 64 KiB at a time. False also covers a file that can't be opened or read
// and a raised `halt`, so it means "not shown to be equal" rather than "different".
bool gleicheBytes(const fs::path& a, const fs::path& b, bool oben, const std::atomic<bool>* halt) {
    const int x = dateiOeffnen(a, oben);
    const int y = dateiOeffnen(b, oben);
    bool gleich = x >= 0 && y >= 0;
    std::vector<char> pa(1 << 16), pb(1 << 16);
    while (gleich) {
        if (halt != nullptr && *halt) {
            gleich = false;
            break;
        }
        const ssize_t n = ::read(x, pa.data(), pa.size());
        if (n < 0) {
            gleich = false;
            break;
        }
        std::size_t m = 0;
        // read may deliver less than asked for, so the second file is read until it has as many
        // bytes as the first block: with n = 65536 and 40000 bytes delivered, the next call asks
        // for 25536 at offset 40000.
        while (m < static_cast<std::size_t>(n)) {
            const ssize_t r = ::read(y, pb.data() + m, static_cast<std::size_t>(n) - m);
            if (r <= 0) {
                break;
            }
            m += static_cast<std::size_t>(r);
        }
        if (m != static_cast<std::size_t>(n) || std::memcmp(pa.data(), pb.data(), m) != 0) {
            gleich = false;
            break;
        }
        // The end of the first file ends the comparison without looking for further bytes in the
        // second. That is enough because gleicherInhalt compares the sizes beforehand.
        if (n == 0) {
            break;
        }
    }
    if (x >= 0) {
        ::close(x);
    }
    if (y >= 0) {
        ::close(y);
    }
    return gleich;
}

// One walk's state: how many entries it met, and the way down to the one it is at.
class Gang {
  public:
    Gang(const std::function<bool(const Eintrag&)>& jeder, std::size_t hoechstens)
        : jeder_(jeder), hoechstens_(hoechstens) {}

    // Visits an entry before its children and recurses in name order. The first false ends the
    // whole walk, whether it comes from a limit, an unreadable entry or the callback. Links are
    // followed at the root alone, so a link further down can't lead the walk in a circle.
    bool eintrag(const fs::path& pfad, int tiefe) {
        struct stat st = {};
        if (tiefe > kHoechsteTiefe || ++gezaehlt_ > hoechstens_ || !statVon(pfad, tiefe == 0, st)) {
            return false;
        }
        const Eintragsart art = artVon(st);
        std::vector<std::string> namen;
        if (art == Eintragsart::ordner) {
            // The names are read completely before descending, so no directory stays open while
            // its children are walked.
            auto gelesen = namenIn(pfad);
            if (!gelesen) {
                return false;
            }
            namen = std::move(*gelesen);
        }
        if (!jeder_(Eintrag{pfad, relativ_, tiefe, st, art, namen})) {
            return false;
        }
        const std::size_t hier = relativ_.size();
        for (const std::string& name : namen) {
            relativ_ += '/';
            relativ_ += name;
            const bool weiter = eintrag(pfad / name, tiefe + 1);
            // One buffer serves all depths: the root has "", its child x has "/x", and the buffer
            // is cut back before the next sibling is appended.
            relativ_.resize(hier);
            if (!weiter) {
                return false;
            }
        }
        return true;
    }

  private:
    // Held by reference, so the function has to outlive the walk.
    const std::function<bool(const Eintrag&)>& jeder_;
    std::size_t hoechstens_;
    std::size_t gezaehlt_ = 0;
    std::string relativ_;
};

}  // namespace

Eintragsart artVon(const struct stat& st) noexcept {
    if (S_ISREG(st.st_mode)) {
        return Eintragsart::datei;
    }
    if (S_ISDIR(st.st_mode)) {
        return Eintragsart::ordner;
    }
    if (S_ISLNK(st.st_mode)) {
        return Eintragsart::verweis;
    }
    return Eintragsart::anderes;
}

bool statVon(const fs::path& pfad, bool oben, struct stat& st) noexcept {
    return (oben ? ::stat(pfad.c_str(), &st) : ::lstat(pfad.c_str(), &st)) == 0;
}

// Follows links: a link to a folder counts as a folder, and a dangling one gives no value.
std::optional<Eintragsart> artVon(const fs::path& pfad) noexcept {
    struct stat st = {};
    if (!statVon(pfad, true, st)) {
        return std::nullopt;
    }
    return artVon(st);
}

// An inode number is unique within one device only, hence both comparisons. Hard links to one file
// count as the same file.
bool selbeDatei(const fs::path& a, const fs::path& b) noexcept {
    struct stat sa = {};
    struct stat sb = {};
    return statVon(a, true, sa) && statVon(b, true, sb) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::optional<std::string> verweisZiel(const fs::path& pfad) {
    std::string text(4096, '\0');
    const ssize_t n = ::readlink(pfad.c_str(), text.data(), text.size());
    // readlink cuts a long target without saying so. A result that fills the buffer may be such a
    // cut, so 4095 bytes is the longest target accepted.
    if (n < 0 || static_cast<std::size_t>(n) >= text.size()) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::optional<std::vector<std::string>> namenIn(const fs::path& ordner) {
    std::error_code fehler;
    std::vector<std::string> namen;
    for (fs::directory_iterator it(ordner, fehler), ende; !fehler && it != ende;
         it.increment(fehler)) {
        namen.push_back(it->path().filename().native());
    }
    // An error during listing also ends the loop; this check keeps a partial list from passing as
    // the whole folder.
    if (fehler) {
        return std::nullopt;
    }
    // Directory order is arbitrary; sorting lets two listings be compared with ==.
    std::sort(namen.begin(), namen.end());
    return namen;
}

bool durchgehen(const fs::path& wurzel, const std::function<bool(const Eintrag&)>& jeder,
                std::size_t hoechstens) {
    return Gang(jeder, hoechstens).eintrag(wurzel, 0);
}

bool gleicherInhalt(const fs::path& a, const fs::path& b, const std::atomic<bool>* halt) {
    // `a` is walked; each entry is held against the one at the same place below `b`.
    return durchgehen(a, [&](const Eintrag& e) {
        const bool oben = e.tiefe == 0;
        // Joined as text because `relativ` starts with a slash below the root: the path operator /
        // would take it as absolute and drop `b`.
        const fs::path gegenueber(b.native() + e.relativ);
        struct stat sb = {};
        if (!statVon(gegenueber, oben, sb) || artVon(sb) != e.art) {
            return false;
        }
        switch (e.art) {
            case Eintragsart::datei:
                return e.st.st_size == sb.st_size && gleicheBytes(e.pfad, gegenueber, oben, halt);
            case Eintragsart::verweis: {
                const auto ziel = verweisZiel(e.pfad);
                return ziel && ziel == verweisZiel(gegenueber);
            }
            case Eintragsart::ordner:
                // The walk sees the entries of `a` alone, so an extra one in `b` shows up here:
                // {x} against {x, y} is unequal.
                return namenIn(gegenueber) == e.namen;
            case Eintragsart::anderes:
                return false;
        }
        return false;
    });
}

}  // namespace frischblatt::plattform
