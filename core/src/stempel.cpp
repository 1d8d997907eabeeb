// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/core/plattform/stempel.hpp"

#include <sys/stat.h>
#include <time.h>

namespace frischblatt::plattform {

namespace {

constexpr std::int64_t kNano = 1'000'000'000;
// FAT keeps modification times in steps of 2 s; every other common file system is finer.
constexpr std::int64_t kKoernung = 2 * kNano;

std::int64_t nanos(const timespec& zeit) {
    return static_cast<std::int64_t>(zeit.tv_sec) * kNano + zeit.tv_nsec;
}

}  // namespace

Stempel stempel(const std::filesystem::path& ort) noexcept {
    struct stat st = {};
    if (::stat(ort.c_str(), &st) != 0) {
        return {};
    }
    return Stempel{true, st.st_dev, st.st_ino, st.st_size, nanos(st.st_mtim), nanos(st.st_ctim)};
}

std::int64_t uhrzeit() noexcept {
    timespec jetzt{};
    ::clock_gettime(CLOCK_REALTIME, &jetzt);
    return nanos(jetzt);
}

bool verlaesslich(const Stempel& stempel, std::int64_t gelesen) noexcept {
    if (!stempel.da) {
        return true;
    }
    return stempel.geaendert < gelesen - kKoernung && stempel.status < gelesen - kKoernung;
}

}  // namespace frischblatt::plattform
