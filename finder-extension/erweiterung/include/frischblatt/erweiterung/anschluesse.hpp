// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace frischblatt::plattform {
class Zielordner;
}

// The two ports through which the extension reaches its host: the controller that the
// file manager offers the extension, and the desktop's workspace services.
namespace frischblatt {

// What the file system says about one item, as far as it could be read.
struct Ressourcenwerte {
    std::optional<bool> istOrdner;
    std::optional<bool> istPaket;
};

// Stands in for the file manager's controller object.
class Steuerung {
  public:
    virtual ~Steuerung() = default;

    // The folders in and below which the host consults the extension for menus.
    virtual void ueberwachen(std::set<std::filesystem::path> ordner) = 0;
    // During a menu action: the folder the menu was opened for, or nothing.
    virtual std::optional<std::filesystem::path> gezielterOrdner() const = 0;
    // During a menu action: the selected items, or nothing.
    virtual std::optional<std::vector<std::filesystem::path>> ausgewaehlt() const = 0;
    // Whether the user has enabled the extension.
    virtual bool eingeschaltet() const = 0;
    // Directory and package flags of an item; nothing when they cannot be read.
    virtual std::optional<Ressourcenwerte> ressourcenWerte(
        const std::filesystem::path& ort) const = 0;
    // The menus the host may still show are out of date: a click on one of them failed.
    // Hosts that keep menus between requests rebuild them; the others ask anyway.
    virtual void menuesVeraltet() {}
};

// Stands in for the desktop's shared workspace, the system log and the alert sound, and
// for the host's main loop.
class Arbeitsplatz {
  public:
    virtual ~Arbeitsplatz() = default;

    // The folder at `ort`, a local path or a URI, through the I/O layer that reaches it.
    // Nothing is looked at yet. By default every location is a local path.
    virtual std::unique_ptr<plattform::Zielordner> zielordner(const std::filesystem::path& ort);
    // Runs `arbeit` on a thread of its own, then `danach` on the host's main thread, so
    // that a slow disk or server never holds up the host's window. Neither may throw.
    // By default, for callers without a main loop: both at once, one after the other.
    virtual void nebenher(std::function<void()> arbeit, std::function<void()> danach);
    // Runs `tun` on the host's main thread every `takt` for as long as it answers true.
    // By default never: without a main loop nothing can wait alongside.
    virtual void wiederholt(std::chrono::milliseconds takt, std::function<bool()> tun);

    // The icon-theme name of the icon the file browser shows for this file.
    virtual std::string dateiSymbol(const std::filesystem::path& datei) = 0;
    // Opens a file in its default application; the outcome is not reported.
    virtual void oeffnen(const std::filesystem::path& datei) = 0;
    // Shows the files selected in a file-browser window; the outcome is not reported.
    virtual void zeigen(const std::vector<std::filesystem::path>& dateien) = 0;
    // Starts the application bundle at `app`, or brings it forward.
    virtual void appStarten(const std::filesystem::path& app) = 0;
    // Starts `programm` with `argumente`, detached and so that its window may take the
    // focus. False when it could not be started.
    virtual bool programmStarten(const std::filesystem::path& programm,
                                 const std::vector<std::string>& argumente) = 0;
    // The system's alert sound.
    virtual void piepen() = 0;
    // A desktop notification with the app's icon: where a failure shows on a desktop
    // whose alert sound is silent.
    virtual void melden(std::string_view titel, std::string_view text) = 0;
    // One line in the system log.
    virtual void protokollieren(std::string_view zeile) = 0;
};

// The flags as the file system gives them; nothing when the item cannot be read, and
// for a URI, which only its host's layer can look at.
// No folder counts as a package: the desktop file managers open every folder as a
// folder, bundle-like ones included.
std::optional<Ressourcenwerte> ressourcenWerteAusDateisystem(const std::filesystem::path& ort);

}  // namespace frischblatt
