// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "frischblatt/erweiterung/anschluesse.hpp"

namespace frischblatt {

// The desktop's workspace services through GIO and the session bus. Every call returns
// at once; what the desktop does with a request is not awaited or reported. Locations
// are local paths or, for folders without one, URIs.
class ArbeitsplatzGio final : public Arbeitsplatz {
  public:
    // A host's own layer for folders without a local path, made for one location.
    using FernerOrdnerMacher =
        std::function<std::unique_ptr<plattform::Zielordner>(const std::filesystem::path&)>;
    // A host's own way to open a file that has no local path.
    using UriOeffner = std::function<void(const std::filesystem::path&)>;

    // What only the host knows. `piepen` makes the alert sound, if it can. Without
    // `symbole` no icon is looked up: for hosts that show none. `startkontext` answers a
    // new reference to the display's launch context, or null: it gives a started program
    // the launch's startup id (the time of the user's click), so the desktop lets the
    // program's window take the focus. `ferneOrdner` and `uriOeffnen`, when given, stand
    // in for GIO at a URI: for a host whose own layer knows the user's remote folders and
    // logins (Dolphin's KIO), which GIO's gvfs does not.
    explicit ArbeitsplatzGio(std::function<void()> piepen, bool symbole = true,
                             std::function<GAppLaunchContext*()> startkontext = {},
                             FernerOrdnerMacher ferneOrdner = {}, UriOeffner uriOeffnen = {});

    // The first icon-theme name for the file's type, guessed from its name alone; empty
    // without `symbole`.
    std::string dateiSymbol(const std::filesystem::path& datei) override;
    // The default application for the file's type, in the launch context; a URI through
    // `uriOeffnen` where the host gave one.
    void oeffnen(const std::filesystem::path& datei) override;
    // org.freedesktop.FileManager1.ShowItems on the session bus, without waiting.
    void zeigen(const std::vector<std::filesystem::path>& dateien) override;
    // Starts <app>/Contents/MacOS/Frischblatt detached, in the launch context: the host
    // never has to reap it.
    void appStarten(const std::filesystem::path& app) override;
    // The same for any program with its arguments; false when GLib could not start it.
    bool programmStarten(const std::filesystem::path& programm,
                         const std::vector<std::string>& argumente) override;
    void piepen() override;
    // org.freedesktop.Notifications.Notify on the session bus, without waiting.
    void melden(std::string_view titel, std::string_view text) override;
    // syslog(3), facility user, level notice.
    void protokollieren(std::string_view zeile) override;
    // A local path through POSIX, a URI through `ferneOrdner` where the host gave one,
    // else through GIO (GioOrdner).
    std::unique_ptr<plattform::Zielordner> zielordner(const std::filesystem::path& ort) override;
    // `arbeit` on a new thread, `danach` from the default main context, which is the
    // host's main loop in every host (Qt's included, which runs on GLib's).
    void nebenher(std::function<void()> arbeit, std::function<void()> danach) override;
    // A GLib timeout on the default main context.
    void wiederholt(std::chrono::milliseconds takt, std::function<bool()> tun) override;

  private:
    bool befehlStarten(const std::vector<std::string>& teile, const char* name);

    std::function<void()> piepen_;
    bool symbole_;
    std::function<GAppLaunchContext*()> startkontext_;
    FernerOrdnerMacher ferneOrdner_;
    UriOeffner uriOeffnen_;
};

}  // namespace frischblatt
