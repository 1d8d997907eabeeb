#include "frischblatt/dolphin/anbindung.hpp"

#include <KFileItem>
#include <KFileItemListProperties>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <iterator>

#include "frischblatt/registry/register.hpp"

#ifndef FRISCHBLATT_ERWEITERUNGS_KENNUNG
#error "FRISCHBLATT_ERWEITERUNGS_KENNUNG must name the extension id"
#endif

namespace frischblatt::dolphin {

namespace fs = std::filesystem;

namespace {

// The deepest folder that holds all of `orte` (absolute, normalised paths).
fs::path gemeinsamerOrdner(const std::vector<fs::path>& orte) {
    fs::path gemeinsam = orte.front().parent_path();
    for (const auto& ort : orte) {
        const auto ordner = ort.parent_path();
        const auto [g, o] =
            std::mismatch(gemeinsam.begin(), gemeinsam.end(), ordner.begin(), ordner.end());
        fs::path kuerzer;
        for (auto teil = gemeinsam.begin(); teil != g; ++teil)
            kuerzer /= *teil;
        gemeinsam = std::move(kuerzer);
    }
    return gemeinsam;
}

}  // namespace

QIcon symbolFuer(const std::string& name) {
    const QString gesucht = QString::fromStdString(name);
    QStringList kandidaten{gesucht};
    // A file type's icon is named after its MIME type ("text-csv" for text/csv); themes
    // that lack it usually have the type's generic icon.
    const int strich = gesucht.indexOf(QLatin1Char('-'));
    if (strich > 0) {
        QString typName = gesucht;
        typName[strich] = QLatin1Char('/');
        const QMimeType typ = QMimeDatabase().mimeTypeForName(typName);
        if (typ.isValid())
            kandidaten << typ.iconName() << typ.genericIconName();
    }
    for (const QString& kandidat : kandidaten) {
        for (const QString& form : {kandidat, kandidat + QStringLiteral("-symbolic")}) {
            if (QIcon::hasThemeIcon(form))
                return QIcon::fromTheme(form);
        }
    }
    return QIcon::fromTheme(gesucht);
}

std::optional<fs::path> pfadAus(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QByteArray bytes = QFile::encodeName(url.toLocalFile());
    if (bytes.isEmpty())
        return std::nullopt;
    fs::path pfad = fs::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())))
                        .lexically_normal();
    if (!pfad.is_absolute())
        return std::nullopt;
    // "/a/b/" names the folder "/a/b"; the root keeps its one separator.
    if (!pfad.has_filename() && pfad != pfad.root_path())
        pfad = pfad.parent_path();
    return pfad;
}

std::optional<Anfrage> anfrageAus(const std::vector<Eintrag>& eintraege) {
    if (eintraege.empty())
        return std::nullopt;
    std::vector<fs::path> orte;
    orte.reserve(eintraege.size());
    for (const auto& eintrag : eintraege) {
        auto ort = pfadAus(eintrag.url);
        if (!ort)
            return std::nullopt;
        orte.push_back(std::move(*ort));
    }
    if (eintraege.size() == 1 && eintraege.front().istOrdner) {
        return Anfrage{Menuearten::contextualMenuForContainer, Kontext{orte.front(), {}}};
    }
    auto ziel = gemeinsamerOrdner(orte);
    return Anfrage{Menuearten::contextualMenuForItems, Kontext{std::move(ziel), std::move(orte)}};
}

std::optional<Anfrage> anfrageAus(const KFileItemListProperties& eigenschaften) {
    const KFileItemList elemente = eigenschaften.items();
    std::vector<Eintrag> eintraege;
    eintraege.reserve(static_cast<std::size_t>(elemente.size()));
    for (const KFileItem& element : elemente) {
        if (element.isNull())
            return std::nullopt;
        eintraege.push_back({element.url(), element.isDir()});
    }
    return anfrageAus(eintraege);
}

QString titelFuerQt(const std::string& titel) {
    return QString::fromStdString(titel).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

Anbindung::Anbindung()
    : steuerung_([] { return Register::eingeschaltet(FRISCHBLATT_ERWEITERUNGS_KENNUNG); }),
      arbeitsplatz_([] { QApplication::beep(); }),
      erweiterung_(steuerung_, arbeitsplatz_) {}

Anbindung::~Anbindung() {
    verwerfen();
}

QList<QAction*> Anbindung::aktionen(const KFileItemListProperties& eigenschaften) noexcept {
    try {
        verwerfen();
        const auto anfrage = anfrageAus(eigenschaften);
        if (!anfrage || !steuerung_.bedient(anfrage->kontext))
            return {};
        return aktionenFuer(*anfrage);
    } catch (const std::exception& e) {
        melden(e.what());
    } catch (...) {
        melden("unknown error");
    }
    try {
        verwerfen();
    } catch (...) {
    }
    return {};
}

QList<QAction*> Anbindung::aktionenFuer(const Anfrage& anfrage) {
    std::optional<Menue> menue;
    {
        const KontextSteuerung::Sitzung sitzung(steuerung_, anfrage.kontext);
        menue = erweiterung_.menu(anfrage.art);
    }
    if (!menue)
        return {};
    QList<QAction*> aktionen;
    for (const auto& eintrag : menue->items) {
        aktionen.append(aktionFuer(eintrag, eigentuemer_, anfrage.kontext));
    }
    return aktionen;
}

QAction* Anbindung::aktionFuer(const MenueEintrag& eintrag, QWidget& eltern,
                               const Kontext& kontext) {
    auto* aktion = new QAction(&eltern);
    antwort_.emplace_back(aktion);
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
        QMenu& unter = untermenueFuer(eltern);
        unter.setTitle(aktion->text());
        fuellen(unter, *eintrag.submenu, kontext);
        aktion->setMenu(&unter);
    }
    if (eintrag.action == Aktion::anlegen) {
        const Tag tag = eintrag.tag;
        QObject::connect(aktion, &QAction::triggered, &eigentuemer_,
                         [this, tag, kontext] { ausloesen(tag, kontext); });
    }
    return aktion;
}

QMenu& Anbindung::untermenueFuer(QWidget& eltern) {
    if (&eltern != &eigentuemer_) {
        auto* unter = new QMenu(&eltern);
        antwort_.emplace_back(unter);
        return *unter;
    }
    if (untermenuesBenutzt_ == untermenues_.size()) {
        untermenues_.push_back(new QMenu(&eigentuemer_));
    }
    return *untermenues_[untermenuesBenutzt_++];
}

void Anbindung::fuellen(QMenu& menue, const Menue& modell, const Kontext& kontext) {
    for (const auto& eintrag : modell.items) {
        menue.addAction(aktionFuer(eintrag, menue, kontext));
    }
}

void Anbindung::ausloesen(Tag tag, const Kontext& kontext) noexcept {
    try {
        const KontextSteuerung::Sitzung sitzung(steuerung_, kontext);
        erweiterung_.anlegen(tag);
    } catch (const std::exception& e) {
        melden(e.what());
    } catch (...) {
        melden("unknown error");
    }
}

void Anbindung::verwerfen() {
    // Deleting an action takes it out of every menu that shows it; a submenu takes its
    // own entries with it.
    for (auto& objekt : antwort_)
        delete objekt.data();
    antwort_.clear();
    untermenuesBenutzt_ = 0;
}

void Anbindung::melden(std::string_view was) noexcept {
    try {
        arbeitsplatz_.log(std::string("Frischblatt: Dolphin: ") + std::string(was));
    } catch (...) {
    }
}

}  // namespace frischblatt::dolphin
