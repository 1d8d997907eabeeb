// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/gio/beobachter.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace frischblatt {

namespace fs = std::filesystem;

// One monitor: on the target folder itself (`echt`), or on its nearest existing ancestor
// while the folder is missing.
struct Beobachter::Wache {
    Beobachter* besitzer;
    std::size_t ziel;
    fs::path ort;
    // The folder watched, by identity: one removed and made anew under the same path is
    // another folder, and its watch must follow.
    dev_t geraet;
    ino_t knoten;
    bool echt;
    GFileMonitor* monitor = nullptr;
    gulong verbindung = 0;

    ~Wache() {
        if (!monitor) {
            return;
        }
        g_signal_handler_disconnect(monitor, verbindung);
        g_file_monitor_cancel(monitor);
        g_object_unref(monitor);
    }
};

namespace {

// The nearest existing folder at or above `ort`, with its identity.
fs::path naechsterOrdner(fs::path ort, struct stat& werte) {
    while ((::stat(ort.c_str(), &werte) != 0 || !S_ISDIR(werte.st_mode)) &&
           ort.has_relative_path()) {
        ort = ort.parent_path();
    }
    return ort;
}

std::string nameVon(GFile* datei) {
    if (!datei) {
        return {};
    }
    gchar* name = g_file_get_basename(datei);
    std::string ergebnis = name ? name : "";
    g_free(name);
    return ergebnis;
}

}  // namespace

Beobachter::Beobachter(std::vector<Ziel> ziele, std::function<void()> geaendert,
                       std::chrono::milliseconds ruhe, std::chrono::milliseconds hoechstens)
    : ziele_(std::move(ziele)),
      geaendert_(std::move(geaendert)),
      ruhe_(ruhe),
      hoechstens_(hoechstens),
      kontext_(g_main_context_ref_thread_default()) {
    wachen_.resize(ziele_.size());
    wartet_.resize(ziele_.size(), false);
    einrichten(std::nullopt);
}

Beobachter::~Beobachter() {
    wachen_.clear();
    for (GSource* quelle : {zeitgeber_, nachholen_}) {
        if (quelle) {
            g_source_destroy(quelle);
            g_source_unref(quelle);
        }
    }
    g_main_context_unref(kontext_);
}

bool Beobachter::einrichten(std::optional<std::size_t> verloren) {
    bool veraendert = false;
    for (std::size_t i = 0; i < ziele_.size(); ++i) {
        if (wartet_[i]) {
            continue;
        }
        struct stat werte = {};
        const fs::path ort = naechsterOrdner(ziele_[i].ordner, werte);
        auto& wache = wachen_[i];
        // A folder made anew at once may even get the old one's inode number: the
        // watch's own report that its folder went decides then.
        if (wache && wache->ort == ort && wache->geraet == werte.st_dev &&
            wache->knoten == werte.st_ino && verloren != i) {
            continue;
        }
        if (wache) {
            // The watch moves. GLib watches by path, and until its worker has heard that
            // the old folder went, a new watch of the same path would join the old one
            // and hear nothing: the old watch goes now, the new one comes a moment later,
            // followed by a report for whatever changed in between.
            wache.reset();
            wartet_[i] = true;
            if (!nachholen_) {
                nachholen_ = g_timeout_source_new(kNachholen);
                g_source_set_callback(nachholen_, &Beobachter::nachholen, this, nullptr);
                g_source_attach(nachholen_, kontext_);
            }
            continue;
        }
        auto neu = std::make_unique<Wache>(
            Wache{this, i, ort, werte.st_dev, werte.st_ino, ort == ziele_[i].ordner});
        GFile* ordner = g_file_new_for_path(ort.c_str());
        neu->monitor =
            g_file_monitor_directory(ordner, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
        g_object_unref(ordner);
        if (!neu->monitor) {
            continue;  // no watch here: the host still asks when its views change
        }
        neu->verbindung =
            g_signal_connect(neu->monitor, "changed",
                             G_CALLBACK(+[](GFileMonitor*, GFile* datei, GFile* andere,
                                            GFileMonitorEvent art, gpointer daten) {
                                 auto* w = static_cast<Wache*>(daten);
                                 w->besitzer->ereignis(*w, datei, andere, art);
                             }),
                             neu.get());
        wache = std::move(neu);
        // A watch where there was none (the folder could not be watched before): what
        // changed meanwhile was not heard.
        veraendert = true;
    }
    return veraendert;
}

void Beobachter::ereignis(const Wache& wache, GFile* datei, GFile* andere,
                          GFileMonitorEvent art) noexcept {
    try {
        // An event on the way to a missing folder counts only when the folder came.
        bool zaehlt = false;
        if (wache.echt) {
            const auto& namen = ziele_[wache.ziel].namen;
            const auto genannt = [&](GFile* f) {
                return f && std::find(namen.begin(), namen.end(), nameVon(f)) != namen.end();
            };
            switch (art) {
                case G_FILE_MONITOR_EVENT_CREATED:
                case G_FILE_MONITOR_EVENT_DELETED:
                case G_FILE_MONITOR_EVENT_MOVED:
                case G_FILE_MONITOR_EVENT_MOVED_IN:
                case G_FILE_MONITOR_EVENT_MOVED_OUT:
                case G_FILE_MONITOR_EVENT_RENAMED:
                    zaehlt = namen.empty() || genannt(datei) || genannt(andere);
                    break;
                case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
                    // A named file written in place; in a folder of templates only the
                    // names make the menu.
                    zaehlt = !namen.empty() && genannt(datei);
                    break;
                default:
                    break;
            }
        }
        // The watched folder itself went (removed, or moved away).
        bool selbst = false;
        if (datei &&
            (art == G_FILE_MONITOR_EVENT_DELETED || art == G_FILE_MONITOR_EVENT_MOVED_OUT ||
             art == G_FILE_MONITOR_EVENT_RENAMED || art == G_FILE_MONITOR_EVENT_MOVED)) {
            gchar* pfad = g_file_get_path(datei);
            selbst = pfad && wache.ort == pfad;
            g_free(pfad);
        }
        // The watches follow folders that come and go; `wache` may be gone after this.
        if (einrichten(selbst ? std::optional<std::size_t>(wache.ziel) : std::nullopt) || zaehlt) {
            vormerken();
        }
    } catch (...) {
    }
}

void Beobachter::vormerken() {
    letzteAenderung_ = g_get_monotonic_time();
    if (zeitgeber_) {
        return;
    }
    ersteAenderung_ = letzteAenderung_;
    zeitgeber_ = g_timeout_source_new(static_cast<guint>(ruhe_.count()));
    g_source_set_callback(zeitgeber_, &Beobachter::faellig, this, nullptr);
    g_source_attach(zeitgeber_, kontext_);
}

gboolean Beobachter::nachholen(gpointer daten) noexcept {
    auto* selbst = static_cast<Beobachter*>(daten);
    g_source_unref(selbst->nachholen_);
    selbst->nachholen_ = nullptr;
    try {
        std::fill(selbst->wartet_.begin(), selbst->wartet_.end(), false);
        selbst->einrichten(std::nullopt);
        selbst->vormerken();
    } catch (...) {
    }
    return G_SOURCE_REMOVE;
}

gboolean Beobachter::faellig(gpointer daten) noexcept {
    auto* selbst = static_cast<Beobachter*>(daten);
    // A watch that comes back soon reports what changed meanwhile: one report for both.
    if (selbst->nachholen_) {
        return G_SOURCE_CONTINUE;
    }
    const gint64 jetzt = g_get_monotonic_time();
    const gint64 ruhe = std::chrono::microseconds(selbst->ruhe_).count();
    const gint64 hoechstens = std::chrono::microseconds(selbst->hoechstens_).count();
    const gint64 ruhigSeit = jetzt - selbst->letzteAenderung_;
    const gint64 offenSeit = jetzt - selbst->ersteAenderung_;
    if (ruhigSeit < ruhe && offenSeit < hoechstens) {
        // Still changing: look again after another quiet period.
        return G_SOURCE_CONTINUE;
    }
    g_source_unref(selbst->zeitgeber_);
    selbst->zeitgeber_ = nullptr;
    try {
        if (selbst->geaendert_) {
            selbst->geaendert_();
        }
    } catch (...) {
    }
    return G_SOURCE_REMOVE;
}

}  // namespace frischblatt
