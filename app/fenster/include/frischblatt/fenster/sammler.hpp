// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class QMimeData;
class QObject;

namespace frischblatt::fenster {

// Collects the file locations of one drop while they are resolved on worker threads.
// One collector per drop, shared by that drop's workers and its hand-off.
class Sammler {
  public:
    void dazu(std::filesystem::path ort);
    std::vector<std::filesystem::path> alle() const;

  private:
    mutable std::mutex sperre;
    std::vector<std::filesystem::path> urls;
};

// The MIME type under which drags carry their file locations.
inline constexpr const char* kUriListe = "text/uri-list";

// True when the drag offers a URI list. Only the formats are looked at: while a drag moves,
// asking for the data itself makes the source send it, on every move event.
bool bietetDateien(const QMimeData* daten);

// True when the URI list names at least one local file; text, web links and locations on
// other hosts alone do not count.
bool traegtDateien(const QByteArray& uriListe);

// The local file named by one line of a URI list, with the exact bytes of its name; nothing
// for comments, empty lines, other schemes and other hosts.
std::optional<std::filesystem::path> lokaleDatei(QByteArrayView zeile);

// Takes one drop: resolves each entry of `uriListe` on a worker thread, collects what
// resolved, and once every entry has answered calls `abgabe` exactly once on the UI thread
// with the collected list, in the order the entries finished (possibly empty). Returns at
// once. When `kontext` is gone by then, the call is dropped.
void annehmen(const QByteArray& uriListe, QPointer<QObject> kontext,
              std::function<void(std::vector<std::filesystem::path>)> abgabe);

}  // namespace frischblatt::fenster
