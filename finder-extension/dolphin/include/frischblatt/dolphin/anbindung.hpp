// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frischblatt/erweiterung/antwort.hpp"
#include "frischblatt/erweiterung/fb_finder_erweiterung.hpp"
#include "frischblatt/erweiterung/kontext.hpp"
#include "frischblatt/erweiterung/menue.hpp"
#include "frischblatt/gastgeber/gastgeber.hpp"

class KFileItemListProperties;
class QAction;

// Dolphin's context menu in terms of the extension: Dolphin hands its plug-ins the items
// a menu is for, synchronously, on every right-click, in its own process. So every menu
// shows the templates as they are at that moment, and nothing needs to tell Dolphin of a
// change. Titles are passed with "&" doubled, since Qt reads it as a mnemonic mark.
namespace frischblatt::dolphin {

// One item of a request as Dolphin names it.
struct Eintrag {
    QUrl url;
    bool istOrdner;
};

// What a request asks for: the kind of menu and the context the host showed.
struct Anfrage {
    MenueArt art;
    Kontext kontext;

    friend bool operator==(const Anfrage&, const Anfrage&) = default;
};

// Maps Dolphin's items onto a request. A right-click on a folder's background arrives as
// one item, the folder itself: one folder is the folder menu (kind 1) with that folder as
// the target. Anything else is a selection (kind 0), whose target the extension works out
// from the items. Nothing when there are no items or one has no location (ortAus).
// Dolphin does not tell a background click from one selected folder apart; both create
// the new file in that folder, as the extension's rules want.
std::optional<Anfrage> anfrageAus(const std::vector<Eintrag>& eintraege);
std::optional<Anfrage> anfrageAus(const KFileItemListProperties& eigenschaften);

// A local file URL as a path with the file name's bytes; nothing for other URLs.
std::optional<std::filesystem::path> pfadAus(const QUrl& url);

// Where an item is, for the extension: a local file URL as its path (pfadAus); a URL
// with a host ("sftp://user@host:22/dir", "smb://nas/share") as its FullyEncoded text,
// which KIO reaches, without a trailing "/" but at the root. Nothing for the rest: KIO's
// virtual places (trash:/, remote:/, recentlyused:/, desktop:/) hold no folder to
// create in.
std::optional<std::filesystem::path> ortAus(const QUrl& url);

// The theme icon named `name`, else the generic icon of the file type it names, each
// also in its "-symbolic" form; an empty icon when the theme has none of them.
QIcon symbolFuer(const std::string& name);

// A menu title for Qt, where "&" marks a mnemonic: every "&" is shown as itself.
QString titelFuerQt(const std::string& titel);

// The plug-in's working part: the host core, and Dolphin's objects for its answers.
class Anbindung {
  public:
    Anbindung();
    ~Anbindung();
    Anbindung(const Anbindung&) = delete;
    Anbindung& operator=(const Anbindung&) = delete;

    // The actions for Dolphin's menu, or none. An unchanged answer gets the same actions
    // again; they stay valid until eight other answers were made, or the end of this
    // object. Never throws.
    QList<QAction*> aktionen(const KFileItemListProperties& eigenschaften) noexcept;

  private:
    // The Qt objects of one answer. Every action and submenu is a descendant of the
    // never-shown `halter`, so nothing is parented to Dolphin's window and nothing
    // outlives the set.
    struct Aktionssatz {
        std::unique_ptr<QMenu> halter;
        QList<QAction*> aktionen;
    };

    Aktionssatz satzFuer(const std::shared_ptr<const Antwort>& antwort);
    QAction* aktionFuer(const std::shared_ptr<const Antwort>& antwort, const MenueEintrag& eintrag,
                        QWidget& eltern);

    gastgeber::Gastgeber kern_;
};

}  // namespace frischblatt::dolphin
