// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/abschnitte.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/fenster/schalter.hpp"
#include "frischblatt/fenster/stil.hpp"
#include "frischblatt/fenster/symbole.hpp"
#include "frischblatt/fenster/vorlagen_zeile.hpp"

namespace frischblatt::fenster {

namespace {

// Builds the sections of the main view and keeps them in step with the model. The constructors
// create and wire the fixed widgets but give them no texts; aktualisieren() fills in texts and
// states from the model, and farbenSetzen(), where a section has it, sets what depends on palette
// and screen scale. A section is therefore complete only after both have run, and both can be
// repeated. Clicks go to the model or leave as signals. The two template sections share one row
// builder, which fills a plate in batches through the event loop and uses a counter to drop
// batches of a replaced list.
constexpr int kSymbolSeite = 52;

QString anzeige(std::string_view schluessel) {
    return QString::fromStdString(L(schluessel));
}

// The layout has no parent yet: the caller must set it on a widget or add it to another layout,
// which then owns it.
QHBoxLayout* reihe(int abstand) {
    auto* r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(abstand);
    return r;
}

// Setting the layout also moves the widgets already in it under `w`, so it does not matter that
// callers created them with the section or the plate as parent.
QWidget* zeilenWidget(QLayout* inhalt, QWidget* eltern) {
    auto* w = new QWidget(eltern);
    w->setLayout(inhalt);
    return w;
}

}  // namespace

// ---- Status ---------------------------------------------------------------------------

StatusAbschnitt::StatusAbschnitt(Modell& modell, QWidget* parent) : Abschnitt(parent), m(modell) {
    setObjectName(QStringLiteral("abschnittStatus"));
    auto* info = new QWidget(this);
    auto* kopfzeile = reihe(14);
    info->setLayout(kopfzeile);
    programmSymbol_ = new QLabel(info);
    programmSymbol_->setObjectName(QStringLiteral("programmSymbol"));
    programmSymbol_->setFixedSize(kSymbolSeite, kSymbolSeite);
    programmSymbol_->setAlignment(Qt::AlignCenter);
    kopfzeile->addWidget(programmSymbol_, 0, Qt::AlignVCenter);

    auto* texte = new QVBoxLayout;
    texte->setSpacing(4);
    titel_ = new QLabel(info);
    titel_->setObjectName(QStringLiteral("titel"));
    titel_->setTextFormat(Qt::PlainText);
    titel_->setWordWrap(true);
    titel_->setFont(stil::titelSchrift(font()));
    texte->addWidget(titel_);
    auto* statuszeile = reihe(6);
    punkt_ = new Punkt(info);
    punkt_->setObjectName(QStringLiteral("statusPunkt"));
    statuszeile->addWidget(punkt_, 0, Qt::AlignVCenter);
    statusText_ = new QLabel(info);
    statusText_->setObjectName(QStringLiteral("statusText"));
    statusText_->setTextFormat(Qt::PlainText);
    statusText_->setWordWrap(true);
    statuszeile->addWidget(statusText_, 1, Qt::AlignVCenter);
    texte->addLayout(statuszeile);
    // The texts take the row's width, so that the status wraps only where the row ends.
    kopfzeile->addLayout(texte, 1);

    auto* knopfReihe = new QWidget(this);
    auto* knopfLayout = reihe(8);
    knopfReihe->setLayout(knopfLayout);
    einschaltenKnopf_ = new QPushButton(knopfReihe);
    einschaltenKnopf_->setObjectName(QStringLiteral("einschalten"));
    einschaltenKnopf_->setDefault(true);
    // Nothing is redrawn here: the button disappears when aktualisieren() next finds the extension
    // on.
    connect(einschaltenKnopf_, &QPushButton::clicked, this,
            [this] { m.einschalten(true, Modell::Neuladen::nachEinerSekunde); });
    knopfLayout->addWidget(einschaltenKnopf_, 0, Qt::AlignVCenter);
    einstellungenKnopf_ = new QPushButton(knopfReihe);
    einstellungenKnopf_->setObjectName(QStringLiteral("systemeinstellungen"));
    einstellungenKnopf_->setAutoDefault(false);
    connect(einstellungenKnopf_, &QPushButton::clicked, this,
            &StatusAbschnitt::verwaltungGewuenscht);
    knopfLayout->addWidget(einstellungenKnopf_, 0, Qt::AlignVCenter);
    auto* statusZeile = new Umbruchzeile(info, knopfReihe, 14, gruppe());
    statusZeile->setObjectName(QStringLiteral("statusZeile"));
    gruppe()->zeilen()->addWidget(statusZeile);

    // Each call also sets the label pointer passed to it, and appends its row to the plate, so the
    // order of the calls is the order of the rows below the status.
    oeffnen_ = einstellungsSchalter(oeffnenText_, "oeffnen", &Einstellungen::oeffnen);
    nameErfragen_ =
        einstellungsSchalter(nameErfragenText_, "nameErfragen", &Einstellungen::nameErfragen);
}

// The member pointer `feld` lets one handler serve each setting: it picks the field both for
// writing and for reading back. `text` is a reference to the caller's label field, which is filled
// here because aktualisieren() sets the wording later.
Schalter* StatusAbschnitt::einstellungsSchalter(QLabel*& text, const char* name, Einstellung feld) {
    auto* zeile = reihe(10);
    text = new QLabel(this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    zeile->addWidget(text, 1);
    auto* schalter = new Schalter(Schalter::Groesse::normal, this);
    schalter->setObjectName(QString::fromLatin1(name));
    text->setBuddy(schalter);
    // clicked() comes from the user's gesture and not from setChecked(), so the redraw in
    // aktualisieren() does not write the settings back to the model.
    connect(schalter, &Schalter::clicked, this, [this, schalter, feld](bool wert) {
        // The change is made on a copy of the whole settings, so the other fields go back to the
        // model with their current values.
        Einstellungen e = m.einst();
        e.*feld = wert;
        m.einstSetzen(std::move(e));
        // The click has already flipped the switch; reading the model again makes it show the
        // value the model holds now, even if that is not `wert`.
        schalter->setChecked(m.einst().*feld);
    });
    zeile->addWidget(schalter, 0, Qt::AlignVCenter);
    gruppe()->zeilen()->addWidget(zeilenWidget(zeile, gruppe()));
    return schalter;
}

// The labels are set before the accessible names and descriptions, since those are copied from the
// labels and would otherwise lag one redraw behind.
void StatusAbschnitt::aktualisieren() {
    const bool an = m.erweiterungAn();
    titel_->setText(anzeige("menu.titel"));
    punktFaerben();
    statusText_->setText(anzeige(an ? "app.erweiterung.an" : "app.erweiterung.aus"));
    einschaltenKnopf_->setText(anzeige("app.einschalten"));
    einschaltenKnopf_->setHidden(an);
    einstellungenKnopf_->setText(anzeige("app.systemeinstellungen"));
    // For screen readers: the icon and the dot say what the texts beside them say, and the
    // enable button carries the state it changes.
    programmSymbol_->setAccessibleName(titel_->text());
    punkt_->setAccessibleName(statusText_->text());
    einschaltenKnopf_->setAccessibleDescription(statusText_->text());
    oeffnenText_->setText(anzeige("app.oeffnen"));
    oeffnen_->setAccessibleName(oeffnenText_->text());
    oeffnen_->setChecked(m.einst().oeffnen);
    nameErfragenText_->setText(anzeige("app.nameerfragen"));
    nameErfragen_->setAccessibleName(nameErfragenText_->text());
    nameErfragen_->setChecked(m.einst().nameErfragen);
}

// The colour depends on both the extension's state and the palette, so aktualisieren() and
// farbenSetzen() each call this.
void StatusAbschnitt::punktFaerben() {
    punkt_->farbeSetzen(m.erweiterungAn() ? stil::statusGruen(palette())
                                          : stil::statusOrange(palette()));
}

void StatusAbschnitt::farbenSetzen() {
    punktFaerben();
    programmSymbol_->setPixmap(
        programmSymbol().pixmap(QSize(kSymbolSeite, kSymbolSeite), devicePixelRatioF()));
    stil::gedimmt(statusText_);
    // The prominent button: filled in the accent colour.
    QPalette hervor = einschaltenKnopf_->palette();
    // The accent colours are read from the section's palette, because the button's own palette
    // already carries the overrides of an earlier call and would not follow a new scheme.
    hervor.setColor(QPalette::Button, palette().color(QPalette::Highlight));
    hervor.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    einschaltenKnopf_->setPalette(hervor);
}

// ---- Template rows --------------------------------------------------------------------

void Zeilenblock::setzen(const std::vector<Vorlage>& liste) {
    // The comparison is with the whole list last set, not with the rows built so far, so a redraw
    // between two batches does not start over. An empty first list equals the initial state and
    // ends here too.
    if (liste == gezeigt_) {
        // Same templates: keep the rows (and the keyboard focus), refresh the switches; rows
        // still missing come with the batches already scheduled.
        for (VorlagenZeile* z : zeilen_) {
            z->aktualisieren();
        }
        return;
    }
    for (VorlagenZeile* z : zeilen_) {
        // Taken out of the layout at once, because deletion comes later and a leftover entry would
        // shift the positions bauen() computes for the new rows.
        gruppe_->zeilen()->removeWidget(z);
        z->hide();
        // Later: the row may be the sender of the click that led here.
        z->deleteLater();
    }
    // Must be empty before bauen() runs, which uses the number of rows as the index of the next
    // template.
    zeilen_.clear();
    gezeigt_ = liste;
    // Makes a batch still waiting for the old list find a different number and stop.
    ++stand_;
    // With 300 templates, 26 rows are built here (720 / 28 gives 25, plus 1); the following turns
    // bring them to 126, 226 and 300.
    bauen(kSofort);
    spaeterWeiterbauen();
}

void Zeilenblock::bauen(std::size_t anzahl) {
    // Stops at the end of the list: with 226 of 300 rows built and a batch of 100, the smaller of
    // 300 and 326 is 300, so 74 rows are added.
    const std::size_t bis = std::min(gezeigt_.size(), zeilen_.size() + anzahl);
    while (zeilen_.size() < bis) {
        // This reference points into gezeigt_, which the next list replaces. The remove action
        // below therefore captures the template by value.
        const Vorlage& v = gezeigt_[zeilen_.size()];
        Sichtbarkeit sicht = m.sichtbar(v);
        Bindung an{[sicht] { return sicht.wert(); }, [sicht](bool wert) { sicht.setzen(wert); }};
        // Left empty without `mitEntfernen_`, which gives a row without a remove button.
        std::function<void()> entfernen;
        if (mitEntfernen_) {
            entfernen = [this, v] { m.entfernen(v); };
        }
        auto* zeile = new VorlagenZeile(v, std::move(an), std::move(entfernen), gruppe_);
        // Counted from the rows already built, so that later batches continue below them. With
        // `vorPosition_` 2 and 26 rows, the next one goes in at 28, pushing the button row down;
        // with -1 it goes to the end.
        const int position = vorPosition_ < 0 ? gruppe_->zeilen()->count()
                                              : vorPosition_ + static_cast<int>(zeilen_.size());
        gruppe_->zeilen()->insertWidget(position, zeile);
        zeilen_.push_back(zeile);
    }
}

void Zeilenblock::spaeterWeiterbauen() {
    if (vollstaendig()) {
        return;
    }
    // The plate is the timer's context, so a pending batch is dropped when the plate is destroyed.
    // The callback holds `this`, so the block must stay at its address while a batch is waiting.
    QTimer::singleShot(0, gruppe_, [this, stand = stand_] {
        if (stand != stand_) {
            return;
        }
        // The next batch is scheduled only after this one is built, so a list has at most one
        // timer pending and its rows stay in order.
        bauen(kStapel);
        spaeterWeiterbauen();
    });
}

// ---- Built-in templates ---------------------------------------------------------------

EingebautAbschnitt::EingebautAbschnitt(Modell& modell, QWidget* parent)
    : Abschnitt(parent), m(modell), block_(modell, gruppe(), -1, false) {
    setObjectName(QStringLiteral("abschnittEingebaut"));
}

// The block is set before its rows are checked. Its first batch is built within that call, so no
// rows here means an empty list, not one still being built.
void EingebautAbschnitt::aktualisieren() {
    kopfSetzen(anzeige("app.eingebaut"));
    block_.setzen(m.eingebaut());
    gruppe()->setHidden(block_.zeilen().empty());
}

// ---- Own templates --------------------------------------------------------------------

EigeneAbschnitt::EigeneAbschnitt(Modell& modell, QWidget* parent)
    // Own rows go between the offer row and the button row.
    : Abschnitt(parent), m(modell), block_(modell, gruppe(), 2, true) {
    setObjectName(QStringLiteral("abschnittEigene"));
    Gruppe* eigene = gruppe();
    auto* leerReihe = reihe(6);
    leerReihe->setContentsMargins(0, 14, 0, 14);
    leerReihe->addStretch(1);
    leerSymbol_ = new QLabel(eigene);
    leerSymbol_->setFixedSize(16, 16);
    leerReihe->addWidget(leerSymbol_, 0, Qt::AlignVCenter);
    leerText_ = new QLabel(eigene);
    leerText_->setTextFormat(Qt::PlainText);
    leerText_->setWordWrap(true);
    leerReihe->addWidget(leerText_, 0, Qt::AlignVCenter);
    leerReihe->addStretch(1);
    leer_ = zeilenWidget(leerReihe, eigene);
    leer_->setObjectName(QStringLiteral("leer"));
    // Position 0 of the plate. Hidden rows keep their place in the layout, so the fixed start
    // position 2 of the template rows holds whether or not this row and the offer are shown.
    eigene->zeilen()->addWidget(leer_);

    angebotText_ = new QLabel(eigene);
    angebotText_->setTextFormat(Qt::PlainText);
    angebotText_->setWordWrap(true);
    importKnopf_ = new QPushButton(eigene);
    importKnopf_->setObjectName(QStringLiteral("importieren"));
    importKnopf_->setAutoDefault(false);
    connect(importKnopf_, &QPushButton::clicked, this, &EigeneAbschnitt::importGewuenscht);
    angebot_ = new Umbruchzeile(angebotText_, importKnopf_, 10, eigene);
    angebot_->setObjectName(QStringLiteral("angebot"));
    // Position 1, the last row before the templates. Another fixed row above them would require a
    // higher start position in the constructor's `block_` argument.
    eigene->zeilen()->addWidget(angebot_);

    // The add button on the leading edge, the folder link on the trailing one; with a large
    // font or long texts the link moves below.
    auto* links = reihe(0);
    hinzufuegenKnopf_ = new QPushButton(eigene);
    hinzufuegenKnopf_->setObjectName(QStringLiteral("hinzufuegen"));
    hinzufuegenKnopf_->setAutoDefault(false);
    connect(hinzufuegenKnopf_, &QPushButton::clicked, this, [this] { m.waehlen(); });
    links->addWidget(hinzufuegenKnopf_);
    links->addStretch(1);
    ordnerKnopf_ = new QPushButton(eigene);
    ordnerKnopf_->setObjectName(QStringLiteral("ordner"));
    ordnerKnopf_->setFlat(true);
    ordnerKnopf_->setAutoDefault(false);
    ordnerKnopf_->setCursor(Qt::PointingHandCursor);
    connect(ordnerKnopf_, &QPushButton::clicked, this, [this] { m.ordnerZeigen(); });
    eigene->zeilen()->addWidget(
        new Umbruchzeile(zeilenWidget(links, eigene), ordnerKnopf_, 6, eigene));
}

void EigeneAbschnitt::aktualisieren() {
    kopfSetzen(anzeige("menu.eigene"));
    leerText_->setText(anzeige("app.leer"));
    // One copy serves both the empty state and the rows, so the two cannot disagree within a
    // redraw.
    const std::vector<Vorlage> eigene = m.eigene();
    leer_->setHidden(!eigene.empty());
    angebotText_->setText(anzeige("app.import.angebot"));
    importKnopf_->setText(anzeige("app.import.knopf"));
    angebot_->setHidden(m.vorhandene().empty());
    block_.setzen(eigene);
    hinzufuegenKnopf_->setText(anzeige("app.hinzufuegen"));
    hinzufuegenKnopf_->setAccessibleDescription(anzeige("app.hinzufuegen.beschreibung"));
    ordnerKnopf_->setText(anzeige("app.ordner"));
    ordnerKnopf_->setAccessibleDescription(
        QString::fromStdString(Ablage::eigeneVorlagen().string()));
    importKnopf_->setAccessibleDescription(angebotText_->text());
}

void EigeneAbschnitt::farbenSetzen() {
    stil::gedimmt(leerText_);
    stil::gedimmt(angebotText_);
    // The symbolic names come first because the picture is recoloured to a single tone, which
    // suits single-colour icons; the full-colour names are fallbacks.
    const QIcon ablegen = themaSymbol(
        {QStringLiteral("document-save-symbolic"), QStringLiteral("folder-download-symbolic"),
         QStringLiteral("document-save"), QStringLiteral("folder-download")},
        QStyle::SP_DialogSaveButton);
    // Colour and scale are fixed in the finished picture, so it has to be made again when either
    // changes.
    leerSymbol_->setPixmap(
        eingefaerbt(ablegen, QSize(16, 16), stil::gedimmtFarbe(palette()), devicePixelRatioF()));
    // The link-style button: text only, in the link colour.
    QPalette verweis = ordnerKnopf_->palette();
    verweis.setColor(QPalette::ButtonText, palette().color(QPalette::Link));
    ordnerKnopf_->setPalette(verweis);
}

// ---- Error ----------------------------------------------------------------------------

namespace {

// The error section as screen readers see it: an alert whose name is the error.
class FehlerZugang : public QAccessibleWidget {
  public:
    explicit FehlerZugang(QWidget* w) : QAccessibleWidget(w, QAccessible::AlertMessage) {}
    // The name is read from the label at each request, so there is no second copy to update. The
    // label is found by its object name: renaming it in the constructor alone would leave the
    // alert without a name.
    QString text(QAccessible::Text art) const override {
        if (art == QAccessible::Name) {
            const auto* text = widget()->findChild<QLabel*>(QStringLiteral("fehlerText"));
            return text != nullptr ? text->text() : QString();
        }
        return QAccessibleWidget::text(art);
    }
};

// Qt asks installed factories with a class name, which includes the namespace, hence the
// comparison with the meta object's name. Returning nullptr leaves the object to other factories
// and Qt's own handling; a returned interface is owned by Qt.
QAccessibleInterface* fehlerZugangFabrik(const QString& klasse, QObject* objekt) {
    if (objekt != nullptr && objekt->isWidgetType() &&
        klasse == QLatin1String(FehlerAbschnitt::staticMetaObject.className())) {
        return new FehlerZugang(static_cast<QWidget*>(objekt));
    }
    return nullptr;
}

}  // namespace

FehlerAbschnitt::FehlerAbschnitt(Modell& modell, QWidget* parent) : Abschnitt(parent), m(modell) {
    // The factory is global to the process, so the static installs it once, however many of these
    // sections are created.
    static const bool kFabrikDa = [] {
        QAccessible::installFactory(fehlerZugangFabrik);
        return true;
    }();
    (void)kFabrikDa;
    setObjectName(QStringLiteral("abschnittFehler"));
    text_ = new QLabel(gruppe());
    text_->setObjectName(QStringLiteral("fehlerText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    gruppe()->zeilen()->addWidget(text_);
    // Starting hidden makes the first error count as new in aktualisieren().
    hide();
}

void FehlerAbschnitt::aktualisieren() {
    const std::optional<std::string> fehler = m.fehler();
    const QString neu = fehler ? QString::fromStdString(*fehler) : QString();
    // Must be worked out before the text and the visibility change below. Redrawing a shown error
    // "A" stays silent, a change to "B" is announced, and "A" after a time without an error is
    // announced again because the section was hidden. isHidden() looks at the section's own flag,
    // so a window not yet shown does not make an error count as new.
    const bool melden = fehler.has_value() && (isHidden() || neu != text_->text());
    text_->setText(neu);
    setHidden(!fehler.has_value());
    if (melden) {
        // Screen readers speak an alert when it comes, wherever the focus is.
        QAccessibleEvent ereignis(this, QAccessible::Alert);
        // Sent last, when the section is no longer hidden and the label has the new text, since a
        // screen reader may ask for the alert's name in response.
        QAccessible::updateAccessibility(&ereignis);
    }
}

void FehlerAbschnitt::farbenSetzen() {
    // The warning colour differs between light and dark palettes, so it is set again after a
    // change of scheme.
    stil::rot(text_);
}

}  // namespace frischblatt::fenster
