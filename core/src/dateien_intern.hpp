// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the file services share inside the core: descriptors closed on every way out,
// complete writes, folder listings and the error texts' keys.

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <utility>

#include "frischblatt/core/plattform/fehler.hpp"

namespace frischblatt::plattform::intern {

inline constexpr std::string_view kKopieren = "fehler.kopieren";
inline constexpr std::string_view kAnlegen = "fehler.anlegen";
inline constexpr std::string_view kOrdnerAnlegen = "fehler.ordner";
inline constexpr std::string_view kSchreiben = "fehler.schreiben";

[[noreturn]] inline void werfen(std::string_view was, const std::filesystem::path& pfad,
                                int nummer = errno) {
    throw DateiFehler::aus(nummer, was, pfad);
}

// A descriptor that is closed on every way out. Descriptors that were written to are
// closed through schliessen(), whose failure counts.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& anderer) noexcept {
        std::swap(fd_, anderer.fd_);
        return *this;
    }
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    bool gueltig() const { return fd_ >= 0; }
    int schliessen() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd);
    }

  private:
    int fd_;
};

// Writes all of `daten`, resuming after short writes. False with errno set on failure.
inline bool allesSchreiben(int fd, const char* daten, std::size_t laenge) {
    while (laenge > 0) {
        const ssize_t n = ::write(fd, daten, laenge);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        daten += n;
        laenge -= static_cast<std::size_t>(n);
    }
    return true;
}

// Hands every entry of the open folder `d` but "." and ".." to `jeder`, then closes `d`.
// Answers the errno that cut the listing short, or 0: readdir() tells an error from the
// end only through errno, so it is cleared before every call.
template <typename Jeder>
int jedenEintrag(DIR* d, Jeder&& jeder) {
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (e == nullptr) {
            break;
        }
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") {
            jeder(*e);
        }
    }
    const int fehler = errno;
    ::closedir(d);
    return fehler;
}

// The folder that holds `pfad`; "." for a bare name.
inline std::filesystem::path ordnerVon(const std::filesystem::path& pfad) {
    const auto eltern = pfad.parent_path();
    return eltern.empty() ? std::filesystem::path(".") : eltern;
}

}  // namespace frischblatt::plattform::intern
