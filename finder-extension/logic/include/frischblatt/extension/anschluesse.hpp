// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// Stands in for the desktop's shared workspace, the system log and the alert sound.
class Arbeitsplatz {
  public:
    virtual ~Arbeitsplatz() = default;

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

// The flags as the file system gives them; nothing when the item cannot be read.
// No folder counts as a package: the desktop file managers open every folder as a
// folder, bundle-like ones included.
std::optional<Ressourcenwerte> ressourcenWerteAusDateisystem(const std::filesystem::path& ort);

}  // namespace frischblatt
