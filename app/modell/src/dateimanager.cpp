// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/modell/dateimanager.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "frischblatt/module/module.hpp"

namespace frischblatt {

namespace {

std::optional<std::string> zeileLesen(const std::filesystem::path& datei) {
    std::ifstream ein(datei);
    std::string inhalt;
    if (!ein || !std::getline(ein, inhalt)) {
        return std::nullopt;
    }
    return inhalt;
}

// Boot time in seconds since the epoch, from the "btime" line of /proc/stat.
std::optional<double> startDesSystems() {
    std::ifstream ein("/proc/stat");
    std::string zeile;
    while (std::getline(ein, zeile)) {
        if (zeile.rfind("btime ", 0) == 0) {
            return std::stod(zeile.substr(6));
        }
    }
    return std::nullopt;
}

// A process's start in clock ticks after boot: field 22 of /proc/<pid>/stat, counted
// after the parenthesised program name (which may itself hold spaces and parentheses).
std::optional<unsigned long long> startTakte(const std::string& stat) {
    const auto klammer = stat.rfind(')');
    if (klammer == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream felder(stat.substr(klammer + 1));
    std::string feld;
    // Fields 3 (state) to 21 precede the start time.
    for (int i = 3; i <= 21; ++i) {
        if (!(felder >> feld)) {
            return std::nullopt;
        }
    }
    unsigned long long takte = 0;
    if (!(felder >> takte)) {
        return std::nullopt;
    }
    return takte;
}

// When the module file or the link to it last changed, in seconds since the epoch.
std::optional<double> installiertSeit(const std::filesystem::path& modul) {
    struct stat info = {};
    std::optional<double> zeit;
    for (const bool folgen : {false, true}) {
        const int r = folgen ? ::stat(modul.c_str(), &info) : ::lstat(modul.c_str(), &info);
        if (r == 0) {
            const double t = static_cast<double>(info.st_mtim.tv_sec) +
                             static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
            zeit = zeit ? std::max(*zeit, t) : t;
        }
    }
    return zeit;
}

}  // namespace

std::vector<Dateimanager> bekannteDateimanager() {
    std::vector<Dateimanager> liste;
    for (const Module::Modul& m : Module::alle) {
        if (m.gebaut) {
            liste.push_back({std::string(m.name), std::string(m.programm),
                             std::filesystem::path(m.ordner) / m.datei, std::string(m.neustart)});
        }
    }
    return liste;
}

std::optional<double> laeuftSeit(std::string_view programm) {
    const auto boot = startDesSystems();
    const long takteProSekunde = ::sysconf(_SC_CLK_TCK);
    if (!boot || takteProSekunde <= 0) {
        return std::nullopt;
    }
    std::optional<double> fruehester;
    std::error_code fehler;
    for (const auto& eintrag : std::filesystem::directory_iterator("/proc", fehler)) {
        const std::string pid = eintrag.path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        struct stat info = {};
        if (::stat(eintrag.path().c_str(), &info) != 0 || info.st_uid != ::getuid()) {
            continue;
        }
        if (zeileLesen(eintrag.path() / "comm") != programm) {
            continue;
        }
        const auto stat = zeileLesen(eintrag.path() / "stat");
        const auto takte = stat ? startTakte(*stat) : std::nullopt;
        if (!takte) {
            continue;
        }
        const double seit =
            *boot + static_cast<double>(*takte) / static_cast<double>(takteProSekunde);
        fruehester = fruehester ? std::min(*fruehester, seit) : seit;
    }
    return fruehester;
}

ModulStand untersuchen(const Dateimanager& dm) {
    ModulStand stand;
    stand.vorhanden =
        !QStandardPaths::findExecutable(QString::fromStdString(dm.programm)).isEmpty();
    std::error_code fehler;
    // A dangling link counts as not installed: the file manager could not load it.
    stand.installiert = std::filesystem::is_regular_file(dm.modul, fehler);
    if (stand.vorhanden && stand.installiert) {
        const auto seit = laeuftSeit(dm.programm);
        const auto installiert = installiertSeit(dm.modul);
        stand.neustartNoetig = seit && installiert && *seit < *installiert;
    }
    return stand;
}

}  // namespace frischblatt
