// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/pluginkit/pluginkit.hpp"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>  // environ, which glibc declares for GNU builds

#include <algorithm>
#include <cerrno>

#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/pluginkit/kennung.hpp"
#include "frischblatt/registry/register.hpp"

namespace fs = std::filesystem;

namespace frischblatt {
namespace {

std::optional<fs::path>& festgelegt() {
    static std::optional<fs::path> werkzeug;
    return werkzeug;
}

}  // namespace

void pluginkitWerkzeugFestlegen(std::optional<fs::path> werkzeug) {
    festgelegt() = std::move(werkzeug);
}

std::optional<fs::path> pluginkitWerkzeug() {
    if (festgelegt()) {
        return festgelegt();
    }
    const fs::path einstellung = FRISCHBLATT_PLUGINKIT;
    if (einstellung.is_absolute()) {
        return einstellung;
    }
    const auto haupt = plattform::Bundle::haupt();
    if (!haupt) {
        return std::nullopt;
    }
    return haupt->bundleURL() / "Contents" / "MacOS" / einstellung;
}

int pluginkit(const std::vector<std::string>& argumente) {
    const auto werkzeug = pluginkitWerkzeug();
    if (!werkzeug) {
        return -1;
    }
    // The argument vector wants writable strings; these copies live until the child runs.
    std::vector<std::string> texte;
    texte.reserve(argumente.size() + 1);
    texte.push_back(werkzeug->native());
    texte.insert(texte.end(), argumente.begin(), argumente.end());
    std::vector<char*> argv;
    argv.reserve(texte.size() + 1);
    for (std::string& text : texte) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    // posix_spawn reports a program that cannot be executed as its own failure, so a
    // missing or unusable tool never shows up as an exit status.
    pid_t kind = 0;
    if (posix_spawn(&kind, texte.front().c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(kind, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int erweiterungSchalten(bool an) {
    return pluginkit({"-e", an ? "use" : "ignore", "-i", std::string(erweiterungsKennung)});
}

int erweiterungRegistrieren(const fs::path& appex) {
    const std::vector<std::string> bekannt = Register::lesen().bundles;
    if (std::find(bekannt.begin(), bekannt.end(), appex.native()) != bekannt.end()) {
        return 0;
    }
    return pluginkit({"-a", appex.native()});
}

bool erweiterungEingeschaltet() {
    return Register::eingeschaltet(erweiterungsKennung);
}

}  // namespace frischblatt
