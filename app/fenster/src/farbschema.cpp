// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/farbschema.hpp"

#include <gio/gio.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleHints>
#include <QtGlobal>

#include <optional>

#include "frischblatt/fenster/stil.hpp"

namespace frischblatt::fenster {

namespace {

// Decides whether the application appears dark or light and keeps its palette in step with the
// desktop. Farbschema asks Qt, then the settings portal, then KDE's configuration file or GNOME's
// settings, and stays with the first source that answers. That source's change notice ends in
// setzen(), which emits geaendert() only when the scheme differs. farbschemaFolgen() ties this to
// the application: it records the platform's palette, applies the scheme found at the start and
// hooks farbschemaAnwenden() to later changes. Palettes are chosen against the recorded start
// palette, not the one currently set.
constexpr QLatin1String kPortalDienst("org.freedesktop.portal.Desktop");
constexpr QLatin1String kPortalPfad("/org/freedesktop/portal/desktop");
constexpr QLatin1String kPortalSchnittstelle("org.freedesktop.portal.Settings");
constexpr QLatin1String kNamensraum("org.freedesktop.appearance");
constexpr QLatin1String kSchluessel("color-scheme");
const char* const kGnomeSchema = "org.gnome.desktop.interface";
// gnomeLesen() spells this key once more in its signal name "changed::color-scheme"; the two have
// to change together.
const char* const kGnomeSchluessel = "color-scheme";
// A portal that is installed but not yet running starts on the first call; longer than
// this, and the app starts in the platform's colours and takes the scheme from the change
// signal.
constexpr int kPortalFrist = 3000;

// The portal's value: a number inside one or (as Read answers) two variants.
Schema ausPortal(QVariant wert) {
    // Unwraps as many layers as there are, so the doubly wrapped reply of Read and the value from
    // the change signal take the same path.
    while (wert.metaType() == QMetaType::fromType<QDBusVariant>()) {
        wert = qvariant_cast<QDBusVariant>(wert).variant();
    }
    bool ok = false;
    const uint zahl = wert.toUInt(&ok);
    if (!ok) {
        return Schema::keineVorgabe;
    }
    // 1 is dark and 2 is light; 0 and any other number count as no preference.
    return zahl == 1 ? Schema::dunkel : zahl == 2 ? Schema::hell : Schema::keineVorgabe;
}

Schema ausGnome(GSettings* einstellungen) {
    gchar* wert = g_settings_get_string(einstellungen, kGnomeSchluessel);
    // The QByteArray holds its own copy, so the GLib string can be freed before the comparisons.
    const QByteArray text(wert);
    g_free(wert);
    if (text == "prefer-dark") {
        return Schema::dunkel;
    }
    return text == "prefer-light" ? Schema::hell : Schema::keineVorgabe;
}

// GLib calls this plain function with the Farbschema as ziel. gnomeSetzen is looked up by name at
// run time, so renaming it or changing its int parameter still compiles but breaks the updates.
void gnomeGeaendert(GSettings* einstellungen, gchar* /*schluessel*/, gpointer ziel) {
    auto* schema = static_cast<Farbschema*>(ziel);
    QMetaObject::invokeMethod(schema, "gnomeSetzen", Qt::DirectConnection,
                              Q_ARG(int, static_cast<int>(ausGnome(einstellungen))));
}

// KDE keeps the window background as "r,g,b" in [Colors:Window] BackgroundNormal.
std::optional<QColor> kdeFenstergrund(const QString& datei) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return std::nullopt;
    }
    bool inGruppe = false;
    while (!f.atEnd()) {
        const QByteArray zeile = f.readLine().trimmed();
        if (zeile.startsWith('[')) {
            // Each group header switches the flag, so a BackgroundNormal in another colour group
            // is passed over.
            inGruppe = zeile == "[Colors:Window]";
            continue;
        }
        if (!inGruppe || !zeile.startsWith("BackgroundNormal")) {
            continue;
        }
        const qsizetype gleich = zeile.indexOf('=');
        // startsWith() also lets longer keys through; only the exact name before the equals sign
        // counts, with spaces around it allowed.
        if (gleich < 0 || zeile.left(gleich).trimmed() != "BackgroundNormal") {
            continue;
        }
        const QList<QByteArray> teile = zeile.mid(gleich + 1).split(',');
        // Parts after the third are ignored. Fewer than three, or one that is not a number from 0
        // to 255, gives no colour at all instead of a partly filled one.
        if (teile.size() < 3) {
            return std::nullopt;
        }
        int werte[3] = {};
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            werte[i] = teile[i].trimmed().toInt(&ok);
            if (!ok || werte[i] < 0 || werte[i] > 255) {
                return std::nullopt;
            }
        }
        return QColor(werte[0], werte[1], werte[2]);
    }
    return std::nullopt;
}

// A dark window background means the dark scheme; a file without one says nothing.
Schema ausKde(const QString& datei) {
    const std::optional<QColor> grund = kdeFenstergrund(datei);
    if (!grund) {
        return Schema::keineVorgabe;
    }
    // Lightness is the mean of the largest and smallest channel: "32,35,38" gives 35 of 255, about
    // 0.14, and so dark. Exactly 0.5 counts as light.
    return grund->lightnessF() < 0.5f ? Schema::dunkel : Schema::hell;
}

bool kdeSitzung() {
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .contains(QLatin1String("KDE"), Qt::CaseInsensitive);
}

// QStyleHints' answer, from Qt 6.5 on; Qt 6.4 has none.
class Stilhinweise final : public QtSchema {
  public:
    // Passes Qt's change signal on as geaendert(), already translated to Schema. Before Qt 6.5
    // there is nothing to connect, and the signal stays silent.
    explicit Stilhinweise(QObject* parent) : QtSchema(parent) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
                [this](Qt::ColorScheme schema) { Q_EMIT geaendert(ausQt(schema)); });
#endif
    }
    Schema schema() const override {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        return ausQt(QGuiApplication::styleHints()->colorScheme());
#else
        // With this answer qtLesen() declines, and the portal is asked next.
        return Schema::keineVorgabe;
#endif
    }

  private:
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    static Schema ausQt(Qt::ColorScheme schema) {
        switch (schema) {
            case Qt::ColorScheme::Dark:
                return Schema::dunkel;
            case Qt::ColorScheme::Light:
                return Schema::hell;
            case Qt::ColorScheme::Unknown:
                break;
        }
        return Schema::keineVorgabe;
    }
#endif
};

}  // namespace

QtSchema* stilhinweise(QObject* parent) {
    return new Stilhinweise(parent);
}

// The reads run in order and stop at the first that returns true. The session only decides which
// desktop's settings come first: a KDE session without a kdeglobals file still tries GNOME, and
// the other way round. Without a qt argument the object makes its own source and owns it as a
// child.
Farbschema::Farbschema(QObject* parent, QtSchema* qt) : QObject(parent) {
    if (qtLesen(qt != nullptr ? qt : stilhinweise(this)) || portalLesen()) {
        return;
    }
    if (kdeSitzung()) {
        if (!kdeLesen()) {
            gnomeLesen();
        }
    } else if (!gnomeLesen()) {
        kdeLesen();
    }
}

Farbschema::~Farbschema() {
    if (gnome_ != nullptr) {
        auto* einstellungen = static_cast<GSettings*>(gnome_);
        // Disconnected before the reference is dropped: were the settings object still held
        // elsewhere, its signal would otherwise call gnomeGeaendert() with a destroyed Farbschema.
        g_signal_handler_disconnect(einstellungen, gnomeVerbindung_);
        g_object_unref(einstellungen);
    }
}

bool Farbschema::qtLesen(QtSchema* qt) {
    const Schema schema = qt->schema();
    if (schema == Schema::keineVorgabe) {
        // Qt does not know; an answer it gives later is not taken, so that one source
        // speaks for the whole session.
        return false;
    }
    // A platform theme that stops knowing later (its settings gone) leaves the platform's
    // palette, as "no preference" does.
    connect(qt, &QtSchema::geaendert, this, &Farbschema::setzen);
    quelle_ = QStringLiteral("qt");
    // Set directly, not through setzen(): this runs inside the constructor, when nobody can be
    // connected to geaendert() yet. The other reads do the same.
    schema_ = schema;
    return true;
}

bool Farbschema::portalLesen() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage aufruf = QDBusMessage::createMethodCall(
        kPortalDienst, kPortalPfad, kPortalSchnittstelle, QStringLiteral("Read"));
    aufruf << kNamensraum << kSchluessel;
    // Blocks the caller, for at most 3000 ms, so that the scheme is known when the constructor
    // returns.
    const QDBusMessage antwort = bus.call(aufruf, QDBus::Block, kPortalFrist);
    if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().isEmpty()) {
        // No portal, or one without the appearance settings (org.freedesktop.portal.Error.
        // NotFound): the desktop's own settings answer.
        return false;
    }
    // The slot is given as text and matched at run time; its signature has to stay in line with
    // portalGeaendert().
    bus.connect(kPortalDienst, kPortalPfad, kPortalSchnittstelle, QStringLiteral("SettingChanged"),
                this, SLOT(portalGeaendert(QString, QString, QDBusVariant)));
    quelle_ = QStringLiteral("portal");
    // A portal that answers "no preference" has still answered: the search ends here, whereas the
    // same value from Qt lets it go on.
    schema_ = ausPortal(antwort.arguments().constFirst());
    return true;
}

void Farbschema::portalGeaendert(const QString& namensraum, const QString& schluessel,
                                 const QDBusVariant& wert) {
    // The portal sends this signal for every setting it offers, so other namespaces and keys are
    // dropped here.
    if (namensraum == kNamensraum && schluessel == kSchluessel) {
        setzen(ausPortal(wert.variant()));
    }
}

bool Farbschema::gnomeLesen() {
    GSettingsSchemaSource* quelle = g_settings_schema_source_get_default();
    if (quelle == nullptr) {
        return false;
    }
    // g_settings_new() ends the program for a schema or key that is not installed: look
    // first (the key is GNOME 42's).
    GSettingsSchema* schema = g_settings_schema_source_lookup(quelle, kGnomeSchema, TRUE);
    if (schema == nullptr) {
        return false;
    }
    const bool hatSchluessel = g_settings_schema_has_key(schema, kGnomeSchluessel);
    // The lookup returned a reference of its own. It is released before the result is tested, so
    // both ways out are covered.
    g_settings_schema_unref(schema);
    if (!hatSchluessel) {
        return false;
    }
    auto* einstellungen = g_settings_new(kGnomeSchema);
    gnome_ = einstellungen;
    // Connected before ausGnome() reads the key below: GSettings reports changes only for a key
    // that has been read while a handler was connected.
    gnomeVerbindung_ =
        g_signal_connect(einstellungen, "changed::color-scheme", G_CALLBACK(gnomeGeaendert), this);
    quelle_ = QStringLiteral("gnome");
    schema_ = ausGnome(einstellungen);
    return true;
}

void Farbschema::gnomeSetzen(int schema) {
    setzen(static_cast<Schema>(schema));
}

bool Farbschema::kdeLesen() {
    kdeDatei_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/kdeglobals");
    if (!QFileInfo::exists(kdeDatei_)) {
        return false;
    }
    kdeWaechter_ = new QFileSystemWatcher(this);
    // KDE writes the file anew and renames it into place: the folder sees that.
    kdeWaechter_->addPath(kdeDatei_);
    // The folder reports changes to its other files too; kdePruefen() then reads the colours
    // again, and setzen() drops the result if it is the same.
    kdeWaechter_->addPath(QFileInfo(kdeDatei_).absolutePath());
    connect(kdeWaechter_, &QFileSystemWatcher::fileChanged, this, &Farbschema::kdePruefen);
    connect(kdeWaechter_, &QFileSystemWatcher::directoryChanged, this, &Farbschema::kdePruefen);
    quelle_ = QStringLiteral("kde");
    schema_ = ausKde(kdeDatei_);
    return true;
}

void Farbschema::kdePruefen() {
    // The watcher lets go of a file that is removed or replaced, so the new one is added again.
    // While the file is absent the folder watch remains, and the scheme falls back to no
    // preference.
    if (!kdeWaechter_->files().contains(kdeDatei_) && QFileInfo::exists(kdeDatei_)) {
        kdeWaechter_->addPath(kdeDatei_);
    }
    setzen(ausKde(kdeDatei_));
}

void Farbschema::setzen(Schema schema) {
    if (schema != schema_) {
        // Stored before the signal goes out, so a receiver that asks for the scheme gets the new
        // one.
        schema_ = schema;
        Q_EMIT geaendert(schema);
    }
}

namespace {

QPalette dunklePalette() {
    // Close to the dark variant of the GNOME and KDE default themes.
    const QColor fenster(0x2b, 0x2b, 0x2b);
    const QColor grund(0x1e, 0x1e, 0x1e);
    const QColor text(0xee, 0xee, 0xee);
    const QColor knopf(0x3a, 0x3a, 0x3a);
    const QColor akzent(0x35, 0x84, 0xe4);
    // The constructor takes window text, button, light, dark, mid, text, bright text, base and
    // window, in that order. The bevel shades derive from the button colour: darker(120) turns
    // 0x3a, 58, into about 48.
    QPalette p(text, knopf, knopf.lighter(140), knopf.darker(160), knopf.darker(120), text,
               QColor(Qt::white), grund, fenster);
    p.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    p.setColor(QPalette::Highlight, akzent);
    p.setColor(QPalette::HighlightedText, QColor(Qt::white));
    p.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
    p.setColor(QPalette::LinkVisited, QColor(0xc0, 0x9c, 0xf0));
    const QColor aus(0x80, 0x80, 0x80);
    // setColor() without a group writes all groups, so the disabled colours have to come after the
    // general ones, or they would be overwritten.
    for (const auto rolle : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, rolle, aus);
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return p;
}

// The platform's palette as the application started, before any scheme was applied.
const QPalette& plattformPalette() {
    static const QPalette kStartpalette = QGuiApplication::palette();
    return kStartpalette;
}

}  // namespace

// Replaces the platform's palette only where it contradicts the scheme. Dark wanted on a light
// platform gives dunklePalette(), light wanted on a dark one the style's standard palette; a match
// or no preference keeps the platform's own colours.
QPalette paletteFuer(Schema schema, const QPalette& plattform) {
    const bool plattformDunkel = stil::dunkel(plattform);
    if (schema == Schema::dunkel && !plattformDunkel) {
        return dunklePalette();
    }
    if (schema == Schema::hell && plattformDunkel) {
        return QApplication::style()->standardPalette();
    }
    return plattform;
}

void farbschemaAnwenden(Schema schema) {
    QApplication::setPalette(paletteFuer(schema, plattformPalette()));
}

void farbschemaFolgen() {
    // Called for its side effect: the first call fills the static palette. Taken after a
    // setPalette() it would hold the application's own colours, and "no preference" could no
    // longer lead back to the platform's.
    plattformPalette();
    auto* schema = new Farbschema(qApp);
    farbschemaAnwenden(schema->schema());
    QObject::connect(schema, &Farbschema::geaendert, qApp, &farbschemaAnwenden);
}

}  // namespace frischblatt::fenster
