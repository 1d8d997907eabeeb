// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gio/gio.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace frischblatt {

// Watches the files a menu is made of with GIO file monitors and tells, once per burst of
// changes, that they changed. For hosts that keep menus between requests: they must be
// told to ask again.
//
// The monitors and the timer belong to the main context that is the thread's default
// when the watcher is made (a host's main thread); their callbacks run there. No call
// blocks, nothing is read but the folders' existence, and no exception leaves a callback.
class Beobachter {
  public:
    // One folder to watch: every entry of it, or only the entries named in `namen`. The
    // folder need not exist: until it does, its nearest existing ancestor is watched.
    struct Ziel {
        std::filesystem::path ordner;
        std::vector<std::string> namen;  // empty: every entry
    };

    // `geaendert` runs once `ruhe` has passed without a further change, and at the latest
    // `hoechstens` after the first change of a burst.
    Beobachter(std::vector<Ziel> ziele, std::function<void()> geaendert,
               std::chrono::milliseconds ruhe = std::chrono::milliseconds(150),
               std::chrono::milliseconds hoechstens = std::chrono::milliseconds(500));
    ~Beobachter();
    Beobachter(const Beobachter&) = delete;
    Beobachter& operator=(const Beobachter&) = delete;

  private:
    struct Wache;

    // Puts each watch on its folder, or its nearest existing ancestor, anew for the target
    // `verloren`, whose folder went; answers whether a watch was set up where there was
    // none, so that what changed meanwhile counts as a change.
    bool einrichten(std::optional<std::size_t> verloren);
    void ereignis(const Wache& wache, GFile* datei, GFile* andere, GFileMonitorEvent art) noexcept;
    void vormerken();
    static gboolean faellig(gpointer selbst) noexcept;
    static gboolean nachholen(gpointer selbst) noexcept;

    // Milliseconds a moved watch waits before it is set up again.
    static constexpr guint kNachholen = 300;

    std::vector<Ziel> ziele_;
    std::function<void()> geaendert_;
    std::chrono::milliseconds ruhe_;
    std::chrono::milliseconds hoechstens_;
    std::vector<std::unique_ptr<Wache>> wachen_;
    GMainContext* kontext_;
    GSource* zeitgeber_ = nullptr;
    std::vector<bool> wartet_;  // per target: its watch moved and comes back soon
    GSource* nachholen_ = nullptr;
    gint64 ersteAenderung_ = 0;
    gint64 letzteAenderung_ = 0;
};

}  // namespace frischblatt
