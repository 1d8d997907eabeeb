// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/umzug.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/kopieren.hpp"
#include "frischblatt/core/plattform/vergleich.hpp"

namespace frischblatt::Umzug {

namespace fs = std::filesystem;

namespace {

// Renames `von` to `nach` unless `nach` is taken: 0, or the error number (EEXIST when it
// is taken, EXDEV across file systems). A file system without the exclusive rename gets
// a look first and a plain rename; only a process that ignores the lock on the old
// folder could slip in between.
int umbenennen(const fs::path& von, const fs::path& nach) noexcept {
    if (::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int nummer = errno;
    if (nummer != EINVAL && nummer != ENOSYS) {
        return nummer;
    }
    if (plattform::belegt(nach)) {
        return EEXIST;
    }
    return ::rename(von.c_str(), nach.c_str()) == 0 ? 0 : errno;
}

int entfernen(const fs::path& pfad) noexcept {
    std::error_code fehler;
    fs::remove_all(pfad, fehler);
    return fehler.value();
}

int fehlernummerVon(const std::exception& e) noexcept {
    if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
        return system->code().value() != 0 ? system->code().value() : EIO;
    }
    return EIO;
}

// An empty folder in the new place holds no data: it goes, so the rename can take it.
void leerenOrdnerRaeumen(const fs::path& neu) noexcept {
    struct stat st = {};
    if (::lstat(neu.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        (void)::rmdir(neu.c_str());  // fails unless empty
    }
}

// The new place is taken: the original goes only when the new place holds the same.
int schonDa(const fs::path& alt, const fs::path& neu) noexcept {
    if (!plattform::gleicherInhalt(alt, neu)) {
        return EEXIST;
    }
    return entfernen(alt);
}

// Across file systems: copy to `zwischen`, compare, put in place, then remove the
// original.
int umkopieren(const fs::path& alt, const fs::path& neu, const fs::path& zwischen) noexcept {
    try {
        plattform::kopieren(alt, zwischen);
    } catch (const std::exception& e) {
        return fehlernummerVon(e);
    }
    if (!plattform::gleicherInhalt(alt, zwischen)) {
        entfernen(zwischen);
        return EIO;
    }
    const int nummer = umbenennen(zwischen, neu);
    if (nummer != 0) {
        entfernen(zwischen);
        return nummer == EEXIST ? schonDa(alt, neu) : nummer;
    }
    // A failure here leaves the original beside a whole copy: the next call finds the
    // same contents in the new place and removes it then.
    entfernen(alt);
    return 0;
}

// Moves one item: 0, or why it stayed.
int verschieben(const fs::path& alt, const fs::path& neu, Kopieren kopieren) noexcept {
    try {
        plattform::ordnerAnlegen(neu.parent_path());
    } catch (const std::exception& e) {
        return fehlernummerVon(e);
    }
    // A hidden name beside the new place; what is there is left from a copy that was cut
    // off, since a running move holds the lock.
    const fs::path zwischen = neu.parent_path() / ("." + neu.filename().native() + ".umzug");
    const int rest = entfernen(zwischen);
    if (rest != 0) {
        return rest;
    }
    leerenOrdnerRaeumen(neu);
    switch (plattform::belegung(neu)) {
        case plattform::Belegung::belegt:
            return schonDa(alt, neu);
        case plattform::Belegung::unklar:
            return EACCES;
        case plattform::Belegung::frei:
            break;
    }
    const int nummer = umbenennen(alt, neu);
    switch (nummer) {
        case 0:
            return 0;
        case EEXIST:
        case ENOTEMPTY:
            return schonDa(alt, neu);
        case EXDEV:
            return kopieren == Kopieren::ja ? umkopieren(alt, neu, zwischen) : EXDEV;
        default:
            return nummer;
    }
}

class Sperre {
  public:
    explicit Sperre(const fs::path& ordner)
        : fd_(::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Sperre() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Sperre(const Sperre&) = delete;
    Sperre& operator=(const Sperre&) = delete;

    bool offen() const { return fd_ >= 0; }
    // Waits for the lock, or gives up at once; false when another process holds it.
    bool nehmen(Warten warten) const {
        const int art = LOCK_EX | (warten == Warten::nein ? LOCK_NB : 0);
        int r = 0;
        do {
            r = ::flock(fd_, art);
        } while (r != 0 && errno == EINTR);
        return r == 0;
    }
    // Whether the folder is still there: one that waited for the lock may find that the
    // process before it has moved everything and removed the folder.
    bool nochDa() const {
        struct stat st = {};
        return ::fstat(fd_, &st) == 0 && st.st_nlink > 0;
    }

  private:
    int fd_;
};

}  // namespace

Bericht umziehen(const fs::path& zuhause, Warten warten, Kopieren kopieren) noexcept {
    Bericht bericht;
    try {
        const fs::path alt = Ablage::frueherOrdner(zuhause);
        const Sperre sperre(alt);
        if (!sperre.offen()) {
            return bericht;
        }
        if (!sperre.nehmen(warten)) {
            bericht.besetzt = true;
            return bericht;
        }
        if (!sperre.nochDa()) {
            return bericht;
        }
        const std::pair<fs::path, fs::path> posten[] = {
            {alt / "Vorlagen", Ablage::eigeneVorlagen(zuhause)},
            {alt / "einstellungen.json", Ablage::einstellungsDatei(zuhause)},
        };
        for (const auto& [von, nach] : posten) {
            struct stat st = {};
            if (::lstat(von.c_str(), &st) != 0) {
                continue;
            }
            if (const int nummer = verschieben(von, nach, kopieren); nummer != 0) {
                bericht.verblieben.push_back({von, nach, nummer});
            }
        }
        (void)::unlink((alt / "importiert").c_str());
        // Each only when empty: rmdir refuses anything else.
        fs::path ordner = alt;
        for (int i = 0; i < 3 && ::rmdir(ordner.c_str()) == 0; ++i) {
            ordner = ordner.parent_path();
        }
    } catch (...) {
        // Out of memory while building a path: the old layout stays for the next call.
    }
    return bericht;
}

}  // namespace frischblatt::Umzug
