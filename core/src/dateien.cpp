// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/plattform/dateien.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <random>

#include "dateien_intern.hpp"
#include "frischblatt/core/plattform/fehler.hpp"

namespace frischblatt::plattform {

namespace fs = std::filesystem;

using namespace intern;

bool existiert(const fs::path& pfad) noexcept {
    struct stat st = {};
    return ::stat(pfad.c_str(), &st) == 0;
}

Belegung belegung(const fs::path& pfad) noexcept {
    struct stat st = {};
    if (::lstat(pfad.c_str(), &st) == 0) {
        return Belegung::belegt;
    }
    // No entry, or a part of the path that is no folder: nothing can lie there.
    return errno == ENOENT || errno == ENOTDIR ? Belegung::frei : Belegung::unklar;
}

bool belegt(const fs::path& pfad) noexcept {
    return belegung(pfad) != Belegung::frei;
}

fs::path freierOrt(const fs::path& ordner, const std::function<std::string(unsigned long)>& name) {
    const fs::path basis = ordner / "";
    for (unsigned long nummer = 1;; ++nummer) {
        fs::path ort = basis;
        ort += name(nummer);
        // A dangling link takes its name too: a new entry is created exclusively and
        // could never be made there.
        if (belegung(ort) != Belegung::belegt) {
            return ort;
        }
    }
}

void ordnerAnlegen(const fs::path& pfad) {
    struct stat st = {};
    if (::stat(pfad.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            werfen(kOrdnerAnlegen, pfad, ENOTDIR);
        }
        return;
    }
    if (errno != ENOENT) {
        werfen(kOrdnerAnlegen, pfad);
    }
    const auto eltern = pfad.parent_path();
    if (!eltern.empty() && eltern != pfad) {
        ordnerAnlegen(eltern);
    }
    if (::mkdir(pfad.c_str(), 0777) != 0) {
        const int nummer = errno;
        // Another process may have made it in the meantime; that is success too.
        if (nummer == EEXIST && ::stat(pfad.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            return;
        }
        werfen(kOrdnerAnlegen, pfad, nummer);
    }
}

std::optional<std::vector<fs::path>> auflisten(const fs::path& ordner) {
    DIR* d = ::opendir(ordner.c_str());
    if (d == nullptr) {
        return std::nullopt;
    }
    std::vector<fs::path> eintraege;
    const std::string basis = (ordner / "").native();
    const int fehler = jedenEintrag(d, [&](const dirent& e) {
        if (e.d_name[0] != '.') {
            eintraege.emplace_back(basis + e.d_name);
        }
    });
    if (fehler != 0) {
        return std::nullopt;
    }
    return eintraege;
}

std::optional<std::vector<std::string>> vorhandeneNamen(const fs::path& ordner) {
    DIR* d = ::opendir(ordner.c_str());
    if (d == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> namen;
    const int fehler = jedenEintrag(d, [&](const dirent& e) {
        // Only links (and file systems that do not tell the type) need a look at the target.
        if (e.d_type == DT_LNK || e.d_type == DT_UNKNOWN) {
            struct stat st = {};
            if (::fstatat(::dirfd(d), e.d_name, &st, 0) != 0) {
                return;
            }
        }
        namen.emplace_back(e.d_name);
    });
    if (fehler != 0) {
        return std::nullopt;
    }
    return namen;
}

bool attributeSetzen(const fs::path& pfad, std::chrono::system_clock::time_point zeit,
                     std::optional<mode_t> rechte) noexcept {
    const auto seit = zeit.time_since_epoch();
    const auto sekunden = std::chrono::floor<std::chrono::seconds>(seit);
    const auto nano = std::chrono::duration_cast<std::chrono::nanoseconds>(seit - sekunden);
    timespec t{};
    t.tv_sec = sekunden.count();
    t.tv_nsec = nano.count();
    const std::array<timespec, 2> zeiten{t, t};
    bool ok = ::utimensat(AT_FDCWD, pfad.c_str(), zeiten.data(), 0) == 0;
    if (rechte && ::chmod(pfad.c_str(), *rechte) != 0) {
        ok = false;
    }
    return ok;
}

std::optional<std::string> lesen(const fs::path& pfad) {
    return lesen(pfad, std::string().max_size());
}

std::optional<std::string> lesen(const fs::path& pfad, std::size_t hoechstens) try {
    // O_NONBLOCK: opening a FIFO put in the file's place must not block the caller.
    Fd fd(::open(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st = {};
    if (!fd.gueltig() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > hoechstens) {
        return std::nullopt;
    }
    // Read straight into the result; one byte beyond the size seen lets the usual case
    // end with the read that returns 0 without growing the string again.
    constexpr std::size_t kNachschlag = std::size_t{64} * 1024;
    std::string inhalt(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t gelesen = 0;
    for (;;) {
        if (gelesen == inhalt.size()) {
            if (gelesen > hoechstens) {
                return std::nullopt;  // grew while we read
            }
            inhalt.resize(gelesen + std::min(kNachschlag, hoechstens - gelesen + 1));
        }
        const ssize_t n = ::read(fd.get(), inhalt.data() + gelesen, inhalt.size() - gelesen);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (n == 0) {
            inhalt.resize(gelesen);
            return inhalt;
        }
        gelesen += static_cast<std::size_t>(n);
        if (gelesen > hoechstens) {
            return std::nullopt;  // grew while we read
        }
    }
} catch (const std::bad_alloc&) {
    return std::nullopt;  // a file too large for memory reads as unreadable
}

void atomarSchreiben(const fs::path& pfad, std::string_view inhalt) {
    const fs::path ordner = ordnerVon(pfad);
    std::random_device zufall;
    fs::path temp;
    Fd fd;
    // Hidden name, so that a listing of the folder never shows it.
    for (int versuch = 0; versuch < 100 && !fd.gueltig(); ++versuch) {
        char name[32];
        std::snprintf(name, sizeof name, ".frischblatt-%08x%08x", zufall(), zufall());
        temp = ordner / name;
        fd = Fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd.gueltig() && errno != EEXIST) {
            werfen(kSchreiben, pfad);
        }
    }
    if (!fd.gueltig()) {
        werfen(kSchreiben, pfad, EEXIST);
    }
    const auto aufgeben = [&](int nummer) {
        ::unlink(temp.c_str());
        werfen(kSchreiben, pfad, nummer);
    };
    if (!allesSchreiben(fd.get(), inhalt.data(), inhalt.size()) || ::fsync(fd.get()) != 0) {
        const int nummer = errno;
        fd.schliessen();
        aufgeben(nummer);
    }
    if (fd.schliessen() != 0 || ::rename(temp.c_str(), pfad.c_str()) != 0) {
        aufgeben(errno);
    }
    // Makes the rename itself durable; the file is in place either way.
    Fd ordnerFd(::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (ordnerFd.gueltig()) {
        ::fsync(ordnerFd.get());
    }
}

std::optional<fs::path> heimAusBenutzerdatenbank() {
    long groesse = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> puffer(groesse > 0 ? static_cast<std::size_t>(groesse) : 4096);
    passwd eintrag{};
    passwd* ergebnis = nullptr;
    for (;;) {
        const int rc = ::getpwuid_r(::getuid(), &eintrag, puffer.data(), puffer.size(), &ergebnis);
        if (rc == ERANGE && puffer.size() < (std::size_t{1} << 20)) {
            puffer.resize(puffer.size() * 2);
            continue;
        }
        break;
    }
    if (ergebnis == nullptr || ergebnis->pw_dir == nullptr || ergebnis->pw_dir[0] == '\0') {
        return std::nullopt;
    }
    return fs::path(ergebnis->pw_dir);
}

fs::path heimDesProzesses() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return fs::path(home);
    }
    return fs::path("/");
}

}  // namespace frischblatt::plattform
