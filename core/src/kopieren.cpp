// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/plattform/kopieren.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "dateien_intern.hpp"

// The copy engine: files and whole folders copied without following links inside them,
// created exclusively, counted and cancellable, and removed again when they fail.
namespace frischblatt::plattform {

namespace fs = std::filesystem;

using namespace intern;

namespace {

// Copies the rest of `von` to `nach`, in the kernel where it can (copy_file_range also
// lets file systems share extents) and through a buffer where it cannot.
// False with errno set on failure.
// With `lauf`, copies in chunks, counts them and stops (errno ECANCELED) once asked to.
bool datenKopieren(int von, int nach, off_t erwartet, Kopierlauf* lauf) {
    // A cancelled copy stops within one chunk: 8 MiB take well under a second anywhere.
    const std::size_t stueck = lauf != nullptr ? std::size_t{8} << 20 : std::size_t{1} << 30;
    const auto weiter = [lauf](ssize_t n) {
        if (lauf == nullptr) {
            return true;
        }
        lauf->kopiert += static_cast<std::uint64_t>(n);
        if (lauf->abbrechen) {
            errno = ECANCELED;
            return false;
        }
        return true;
    };
    if (lauf != nullptr && lauf->abbrechen) {
        errno = ECANCELED;
        return false;
    }
    bool imKern = true;
    off_t kopiert = 0;
    while (imKern) {
        const ssize_t n = ::copy_file_range(von, nullptr, nach, nullptr, stueck, 0);
        if (n > 0) {
            kopiert += n;
            if (!weiter(n)) {
                return false;
            }
            continue;
        }
        if (n == 0) {
            // Some virtual and network file systems answer 0 although data is left.
            if (kopiert == 0 && erwartet > 0) {
                imKern = false;
                continue;
            }
            return true;
        }
        switch (errno) {
            case EINTR:
                continue;
            case EXDEV:
            case ENOSYS:
            case EINVAL:
            case EOPNOTSUPP:
            case EBADF:
            case EPERM:
                imKern = false;  // offsets have advanced; the buffer copy resumes there
                continue;
            default:
                return false;
        }
    }
    std::array<char, std::size_t{128} * 1024> puffer{};
    for (;;) {
        const ssize_t n = ::read(von, puffer.data(), puffer.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (!allesSchreiben(nach, puffer.data(), static_cast<std::size_t>(n)) || !weiter(n)) {
            return false;
        }
    }
}

// Removes what a failed copy made, without following links. Folders are made writable
// first, since the copy gives them the source's (possibly read-only) bits.
void entfernen(const fs::path& pfad) noexcept {
    struct stat st = {};
    if (::lstat(pfad.c_str(), &st) != 0) {
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(pfad.c_str());
        return;
    }
    ::chmod(pfad.c_str(), S_IRWXU);
    if (DIR* d = ::opendir(pfad.c_str())) {
        std::vector<std::string> namen;
        // Best effort: what could not be listed stays, and rmdir() below fails.
        jedenEintrag(d, [&](const dirent& e) { namen.emplace_back(e.d_name); });
        for (const auto& name : namen) {
            entfernen(pfad / name);
        }
    }
    ::rmdir(pfad.c_str());
}

class Kopierer {
  public:
    explicit Kopierer(Kopierlauf* lauf) : lauf_(lauf) {}

    // Copies the regular file open as `quelle` to a new entry `name` in `ordnerFd`
    // (a whole path with AT_FDCWD).
    void datei(int quelle, const struct stat& st, int ordnerFd, const char* name,
               const fs::path& ziel) {
        Fd aus(::openat(ordnerFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        S_IRUSR | S_IWUSR));
        if (!aus.gueltig()) {
            werfen(kAnlegen, ziel);
        }
        angelegt_ = true;
        if (!datenKopieren(quelle, aus.get(), st.st_size, lauf_)) {
            werfen(kKopieren, ziel);
        }
        // The source's permission bits are a courtesy: vfat, exFAT and many network
        // shares refuse chmod, and the copy is whole without them.
        (void)::fchmod(aus.get(), st.st_mode & 0777);
        if (aus.schliessen() != 0) {
            werfen(kKopieren, ziel);
        }
    }

    // Copies the folder open as `quelle` to a new folder `name` in `ordnerFd`.
    void ordner(int quelle, const struct stat& st, int ordnerFd, const char* name,
                const fs::path& von, const fs::path& ziel) {
        if (::mkdirat(ordnerFd, name, S_IRWXU) != 0) {
            werfen(kAnlegen, ziel);
        }
        angelegt_ = true;
        Fd aus(::openat(ordnerFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!aus.gueltig()) {
            werfen(kAnlegen, ziel);
        }
        inhalt(quelle, aus.get(), von, ziel);
        (void)::fchmod(aus.get(), st.st_mode & 0777);
    }

    bool angelegt() const { return angelegt_; }

  private:
    // Every entry of the folder `quelle` goes into the new folder `ziel`; links are
    // copied as links and never followed, so loops and links leading outside are inert.
    void inhalt(int quelle, int ziel, const fs::path& vonPfad, const fs::path& zielPfad) {
        const int kopie = ::dup(quelle);
        if (kopie < 0) {
            werfen(kKopieren, vonPfad);
        }
        DIR* d = ::fdopendir(kopie);
        if (d == nullptr) {
            const int nummer = errno;
            ::close(kopie);
            werfen(kKopieren, vonPfad, nummer);
        }
        ::rewinddir(d);
        std::vector<std::string> namen;
        const int lesefehler =
            jedenEintrag(d, [&](const dirent& e) { namen.emplace_back(e.d_name); });
        if (lesefehler != 0) {
            werfen(kKopieren, vonPfad, lesefehler);
        }
        for (const auto& name : namen) {
            eintrag(quelle, ziel, name.c_str(), vonPfad / name, zielPfad / name);
        }
    }

    void eintrag(int quelle, int ziel, const char* name, const fs::path& von,
                 const fs::path& nach) {
        if (lauf_ != nullptr) {
            ++lauf_->eintraege;
        }
        struct stat st = {};
        if (::fstatat(quelle, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            werfen(kKopieren, von);
        }
        if (S_ISLNK(st.st_mode)) {
            link(quelle, ziel, name, st, von, nach);
        } else if (S_ISDIR(st.st_mode)) {
            Fd unter(::openat(quelle, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!unter.gueltig()) {
                werfen(kKopieren, von);
            }
            ordner(unter.get(), st, ziel, name, von, nach);
        } else if (S_ISREG(st.st_mode)) {
            Fd ein(::openat(quelle, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            struct stat offen = {};
            if (!ein.gueltig() || ::fstat(ein.get(), &offen) != 0) {
                werfen(kKopieren, von);
            }
            if (!S_ISREG(offen.st_mode)) {
                werfen(kKopieren, von, EAGAIN);  // replaced while we looked
            }
            datei(ein.get(), offen, ziel, name, nach);
        } else if (S_ISFIFO(st.st_mode)) {
            if (::mkfifoat(ziel, name, st.st_mode & 0777) != 0) {
                werfen(kAnlegen, nach);
            }
        } else {
            // Sockets and device nodes cannot be reproduced by an ordinary user.
            werfen(kKopieren, von, EOPNOTSUPP);
        }
    }

    void link(int quelle, int ziel, const char* name, const struct stat& st, const fs::path& von,
              const fs::path& nach) {
        std::string text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlinkat(quelle, name, text.data(), text.size());
            if (n < 0) {
                werfen(kKopieren, von);
            }
            if (static_cast<std::size_t>(n) < text.size()) {
                text.resize(static_cast<std::size_t>(n));
                break;
            }
            text.resize(text.size() * 2);
        }
        if (::symlinkat(text.c_str(), ziel, name) != 0) {
            werfen(kAnlegen, nach);
        }
    }

    Kopierlauf* lauf_;
    bool angelegt_ = false;
};

// True when the folder `quelle` is `ordner` or one of its ancestors: copying it there
// would copy the copy without end. A part of `ordner` that does not exist yet is left
// out: its nearest existing ancestor counts.
bool enthaelt(const struct stat& quelle, const fs::path& ordner) {
    fs::path p = ordner;
    char* echt = nullptr;
    while ((echt = ::realpath(p.c_str(), nullptr)) == nullptr) {
        if (!p.has_relative_path()) {
            return false;
        }
        p = p.parent_path();
    }
    p = echt;
    std::free(echt);
    for (;;) {
        struct stat st = {};
        if (::stat(p.c_str(), &st) == 0 && st.st_dev == quelle.st_dev &&
            st.st_ino == quelle.st_ino) {
            return true;
        }
        if (!p.has_relative_path()) {
            return false;
        }
        p = p.parent_path();
    }
}

}  // namespace

void kopieren(const fs::path& von, const fs::path& nach, Kopierlauf* lauf) {
    // O_NONBLOCK: a FIFO given as the template must not block the caller in open().
    Fd quelle(::open(von.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st = {};
    if (!quelle.gueltig() || ::fstat(quelle.get(), &st) != 0) {
        werfen(kKopieren, von);
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        werfen(kKopieren, von, EOPNOTSUPP);
    }
    const fs::path ordner = ordnerVon(nach);
    if (S_ISDIR(st.st_mode) && enthaelt(st, ordner)) {
        werfen(kKopieren, nach, EINVAL);
    }
    const fs::path name = nach.filename();
    if (name.empty() || name == "." || name == "..") {
        werfen(kAnlegen, nach, EINVAL);
    }
    Kopierer k(lauf);
    try {
        if (S_ISREG(st.st_mode)) {
            k.datei(quelle.get(), st, AT_FDCWD, nach.c_str(), nach);
        } else {
            Fd zielOrdner(::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!zielOrdner.gueltig()) {
                werfen(kAnlegen, nach);
            }
            k.ordner(quelle.get(), st, zielOrdner.get(), name.c_str(), von, nach);
        }
    } catch (...) {
        // Only ever what this copy created: the exclusive create above guarantees that
        // `nach` did not exist before.
        if (k.angelegt()) {
            entfernen(nach);
        }
        throw;
    }
}

namespace {

std::uint64_t umfangIn(int ordnerFd, const char* name, int flags, int tiefe) noexcept {
    struct stat st = {};
    if (tiefe > 256 || ::fstatat(ordnerFd, name, &st, flags) != 0) {
        return 0;
    }
    if (S_ISREG(st.st_mode)) {
        return static_cast<std::uint64_t>(st.st_size);
    }
    if (!S_ISDIR(st.st_mode)) {
        return 0;
    }
    const int fd = ::openat(
        ordnerFd, name,
        O_RDONLY | O_DIRECTORY | O_CLOEXEC | ((flags & AT_SYMLINK_NOFOLLOW) ? O_NOFOLLOW : 0));
    if (fd < 0) {
        return 0;
    }
    DIR* d = ::fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
        return 0;
    }
    std::uint64_t summe = 0;
    std::vector<std::string> namen;
    const int kopie = ::dup(fd);
    jedenEintrag(d, [&](const dirent& e) { namen.emplace_back(e.d_name); });
    if (kopie >= 0) {
        for (const auto& n : namen) {
            summe += umfangIn(kopie, n.c_str(), AT_SYMLINK_NOFOLLOW, tiefe + 1);
        }
        ::close(kopie);
    }
    return summe;
}

}  // namespace

bool umfasst(const fs::path& ordner, const fs::path& innen) noexcept {
    struct stat st = {};
    return ::stat(ordner.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && enthaelt(st, innen);
}

std::uint64_t kopierUmfang(const fs::path& von) noexcept {
    return umfangIn(AT_FDCWD, von.c_str(), 0, 0);
}

}  // namespace frischblatt::plattform
