// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/dolphin/anbindung.hpp"

#include <KFileItem>
#include <KFileItemListProperties>
#include <KIO/JobUiDelegateFactory>
#include <KIO/OpenUrlJob>
#include <KStartupInfo>
#include <KWindowSystem>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>

#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/dolphin/kio_ordner.hpp"

namespace frischblatt::dolphin {

namespace fs = std::filesystem;

QIcon symbolFuer(const std::string& name) {
    const QString gesucht = QString::fromStdString(name);
    QStringList kandidaten{gesucht};
    // A file type's icon is named after its MIME type ("text-csv" for text/csv); themes
    // that lack it usually have the type's generic icon.
    const auto strich = gesucht.indexOf(QLatin1Char('-'));
    if (strich > 0) {
        QString typName = gesucht;
        typName[strich] = QLatin1Char('/');
        const QMimeType typ = QMimeDatabase().mimeTypeForName(typName);
        if (typ.isValid()) {
            kandidaten << typ.iconName() << typ.genericIconName();
        }
    }
    for (const QString& kandidat : kandidaten) {
        for (const QString& form : {kandidat, kandidat + QStringLiteral("-symbolic")}) {
            if (QIcon::hasThemeIcon(form)) {
                return QIcon::fromTheme(form);
            }
        }
    }
    return QIcon::fromTheme(gesucht);
}

std::optional<fs::path> pfadAus(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) {
        return std::nullopt;
    }
    const QByteArray bytes = QFile::encodeName(url.toLocalFile());
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    fs::path pfad = fs::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())))
                        .lexically_normal();
    if (!pfad.is_absolute()) {
        return std::nullopt;
    }
    // "/a/b/" names the folder "/a/b"; the root keeps its one separator.
    if (!pfad.has_filename() && pfad != pfad.root_path()) {
        pfad = pfad.parent_path();
    }
    return pfad;
}

std::optional<fs::path> ortAus(const QUrl& url) {
    if (!url.isValid()) {
        return std::nullopt;
    }
    if (url.isLocalFile()) {
        return pfadAus(url);
    }
    if (url.host().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return std::nullopt;
    }
    QUrl ort = url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
    if (ort.path().isEmpty()) {
        ort.setPath(QStringLiteral("/"));
    }
    fs::path text(ort.toString(QUrl::FullyEncoded).toStdString());
    if (!plattform::istUri(text)) {
        return std::nullopt;
    }
    return text;
}

std::optional<Anfrage> anfrageAus(const std::vector<Eintrag>& eintraege) {
    if (eintraege.empty()) {
        return std::nullopt;
    }
    std::vector<fs::path> orte;
    orte.reserve(eintraege.size());
    for (const auto& eintrag : eintraege) {
        auto ort = ortAus(eintrag.url);
        if (!ort) {
            return std::nullopt;
        }
        orte.push_back(std::move(*ort));
    }
    if (eintraege.size() == 1 && eintraege.front().istOrdner) {
        return Anfrage{menuearten::contextualMenuForContainer, Kontext{orte.front(), {}}};
    }
    return Anfrage{menuearten::contextualMenuForItems, Kontext::ausAuswahl(std::move(orte))};
}

std::optional<Anfrage> anfrageAus(const KFileItemListProperties& eigenschaften) {
    const KFileItemList elemente = eigenschaften.items();
    std::vector<Eintrag> eintraege;
    eintraege.reserve(static_cast<std::size_t>(elemente.size()));
    for (const KFileItem& element : elemente) {
        if (element.isNull()) {
            return std::nullopt;
        }
        eintraege.push_back({element.url(), element.isDir()});
    }
    return anfrageAus(eintraege);
}

QString titelFuerQt(const std::string& titel) {
    return QString::fromStdString(ohneKuerzel(titel, '&'));
}

namespace {

// Dolphin has no GDK display to hand out a launch context. On X11 a launch gets a startup
// id of KDE's own, stamped with the server's time, so the window manager lets the app's
// window take the focus. On Wayland an activation token only arrives later, by a signal:
// the launch goes without one.
GAppLaunchContext* startkontext() {
    if (!KWindowSystem::isPlatformX11()) {
        return nullptr;
    }
    GAppLaunchContext* kontext = g_app_launch_context_new();
    g_app_launch_context_setenv(kontext, "DESKTOP_STARTUP_ID",
                                KStartupInfo::createNewStartupId().constData());
    return kontext;
}

// A new file in a remote folder opens as Dolphin opens one: through KIO, with the logins
// it has, and KIO's own questions when no application is known for the type.
void uriOeffnen(const fs::path& uri) {
    auto* job = new KIO::OpenUrlJob(QUrl(QString::fromStdString(uri.native())));
    job->setUiDelegate(KIO::createDefaultJobUiDelegate(KJobUiDelegate::AutoHandlingEnabled,
                                                       QApplication::activeWindow()));
    if (KWindowSystem::isPlatformX11()) {
        job->setStartupId(KStartupInfo::createNewStartupId());
    }
    job->start();
}

}  // namespace

Anbindung::Anbindung()
    : kern_({.name = "Dolphin",
             .piepen = [] { QApplication::beep(); },
             .symbole = true,
             .startkontext = startkontext,
             // Remote folders through KIO: the workers and logins of Dolphin's own window.
             .ferneOrdner = [](const fs::path& ort) -> std::unique_ptr<plattform::Zielordner> {
                 return std::make_unique<KioOrdner>(ort);
             },
             .uriOeffnen = uriOeffnen}) {}

Anbindung::~Anbindung() = default;

QList<QAction*> Anbindung::aktionen(const KFileItemListProperties& eigenschaften) noexcept {
    return kern_.sicher("actions", [&]() -> QList<QAction*> {
        const auto anfrage = anfrageAus(eigenschaften);
        if (!anfrage) {
            return {};
        }
        const auto* satz = kern_.anfragen<Aktionssatz>(
            anfrage->art, anfrage->kontext,
            [&](const std::shared_ptr<const Antwort>& antwort) { return satzFuer(antwort); });
        return satz ? satz->aktionen : QList<QAction*>{};
    });
}

Anbindung::Aktionssatz Anbindung::satzFuer(const std::shared_ptr<const Antwort>& antwort) {
    Aktionssatz satz{std::make_unique<QMenu>(), {}};
    for (const auto& eintrag : antwort->menue.items) {
        satz.aktionen.append(aktionFuer(antwort, eintrag, *satz.halter));
    }
    return satz;
}

QAction* Anbindung::aktionFuer(const std::shared_ptr<const Antwort>& antwort,
                               const MenueEintrag& eintrag, QWidget& eltern) {
    auto* aktion = new QAction(&eltern);
    if (eintrag.isSeparatorItem()) {
        aktion->setSeparator(true);
        return aktion;
    }
    aktion->setText(titelFuerQt(eintrag.title));
    if (!eintrag.iconName.empty()) {
        aktion->setIcon(symbolFuer(eintrag.iconName));
    }
    if (!eintrag.keyEquivalent.empty()) {
        aktion->setShortcut(QKeySequence(QString::fromStdString(eintrag.keyEquivalent)));
    }
    if (eintrag.submenu) {
        auto* unter = new QMenu(&eltern);
        unter->setTitle(aktion->text());
        for (const auto& kind : eintrag.submenu->items) {
            unter->addAction(aktionFuer(antwort, kind, *unter));
        }
        aktion->setMenu(unter);
    }
    if (eintrag.action == Aktion::anlegen) {
        // The answer holds the entry and the request's target folder; the connection
        // keeps the answer alive as long as the action.
        QObject::connect(aktion, &QAction::triggered, aktion,
                         [this, antwort, &eintrag] { kern_.waehlen(*antwort, eintrag); });
    }
    return aktion;
}

}  // namespace frischblatt::dolphin
