// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/vorlagen_zeile.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "frischblatt/core/text.hpp"
#include "frischblatt/fenster/gruppe.hpp"
#include "frischblatt/fenster/schalter.hpp"
#include "frischblatt/fenster/stil.hpp"
#include "frischblatt/fenster/symbole.hpp"
#include "frischblatt/modell/modell.hpp"

namespace frischblatt::fenster {

namespace {

// Shows one template as a row: icon, name, optional lines for extension and example name, an
// optional remove button and a switch. The switch's state lives behind an_: a click is written
// there, then aktualisieren reads it back. Dimmed text and the tinted icon are fixed colours
// worked out from the palette, so farbenSetzen sets them at construction and again whenever the
// palette changes.
constexpr int kSymbolSeite = 24;
constexpr int kAbstand = 10;
constexpr int kInsetOben = 2;

QString qtext(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

VorlagenZeile::VorlagenZeile(Vorlage vorlage, Bindung an, std::function<void()> entfernen,
                             QWidget* parent)
    : QWidget(parent),
      vorlage_(std::move(vorlage)),
      an_(std::move(an)),
      entfernen_(std::move(entfernen)) {
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(0, kInsetOben, 0, kInsetOben);
    zeile->setSpacing(kAbstand);

    auto* symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("symbol"));
    symbol->setFixedSize(kSymbolSeite, kSymbolSeite);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(dateiBild(vorlage_.quelle, kSymbolSeite, devicePixelRatioF()));
    zeile->addWidget(symbol, 0, Qt::AlignVCenter);

    auto* texte = new QVBoxLayout;
    texte->setSpacing(1);
    texte->setContentsMargins(0, 0, 0, 0);
    auto* name = new KurzText(qtext(vorlage_.name), this);
    name->setObjectName(QStringLiteral("name"));
    texte->addWidget(name);
    // An extension "txt" is shown as ".txt". Without one no label is made, so farbenSetzen has to
    // check endung_ for null; the same goes for beispiel_.
    if (const std::string endung = vorlage_.endung(); !endung.empty()) {
        endung_ = new QLabel(QLatin1Char('.') + qtext(endung), this);
        endung_->setObjectName(QStringLiteral("endung"));
        // Plain text, so that a file name containing something like "<b>" is not taken as markup.
        endung_->setTextFormat(Qt::PlainText);
        endung_->setFont(stil::beschriftungsSchrift(font()));
        texte->addWidget(endung_);
    }
    // An own template whose name holds fields: what a new file's name would be today.
    if (const auto beispiel = namensBeispiel(vorlage_)) {
        beispiel_ = new QLabel(qtext(*beispiel), this);
        beispiel_->setObjectName(QStringLiteral("beispiel"));
        beispiel_->setTextFormat(Qt::PlainText);
        beispiel_->setFont(stil::beschriftungsSchrift(font()));
        texte->addWidget(beispiel_);
    }
    zeile->addLayout(texte);
    zeile->addStretch(1);

    // An empty callback means the template cannot be removed from here, and the row gets no
    // button.
    if (entfernen_) {
        entfernenKnopf_ = new QToolButton(this);
        entfernenKnopf_->setObjectName(QStringLiteral("entfernen"));
        entfernenKnopf_->setAutoRaise(true);
        entfernenKnopf_->setCursor(Qt::PointingHandCursor);
        entfernenKnopf_->setToolTip(qtext(L("app.entfernen")));
        entfernenKnopf_->setAccessibleName(qtext(L("app.entfernen")));
        entfernenKnopf_->setIconSize(QSize(16, 16));
        // The callback may rebuild the list and so delete this row: call a copy, last.
        connect(entfernenKnopf_, &QToolButton::clicked, this, [aktion = entfernen_] { aktion(); });
        zeile->addWidget(entfernenKnopf_, 0, Qt::AlignVCenter);
    }

    schalter_ = new Schalter(Schalter::Groesse::klein, this);
    schalter_->setObjectName(QStringLiteral("schalter"));
    schalter_->setAccessibleName(qtext(vorlage_.name));
    // Without schreiben the click has no lasting effect: aktualisieren puts the switch back to
    // what lesen says. The row is still used after schreiben returns, so that callback must not
    // delete it directly, unlike the one for removal.
    connect(schalter_, &Schalter::clicked, this, [this](bool wert) {
        if (an_.schreiben) {
            an_.schreiben(wert);
        }
        aktualisieren();
    });
    zeile->addWidget(schalter_, 0, Qt::AlignVCenter);

    // Both calls need the child widgets; farbenSetzen also needs the icon size set above, as it
    // draws the icon at that size.
    farbenSetzen();
    aktualisieren();
}

void VorlagenZeile::aktualisieren() {
    // Keeps listeners to toggled from taking a refresh for a change by the user. The switch still
    // repaints, as that does not depend on its signals.
    const QSignalBlocker sperre(schalter_);
    // With no lesen the switch shows as on.
    schalter_->setChecked(an_.lesen ? an_.lesen() : true);
}

void VorlagenZeile::changeEvent(QEvent* ereignis) {
    QWidget::changeEvent(ereignis);
    // farbenSetzen changes the palettes of the labels, not of this row, so it does not bring the
    // event back here.
    if (ereignis->type() == QEvent::PaletteChange) {
        farbenSetzen();
    }
}

void VorlagenZeile::farbenSetzen() {
    for (QLabel* klein : {endung_, beispiel_}) {
        if (klein) {
            // gedimmt mixes from the row's palette, so repeated calls do not fade the text
            // further.
            stil::gedimmt(klein);
        }
    }
    if (entfernenKnopf_) {
        // The first name the theme has wins, symbolic ones before the full icons, and the style's
        // trash icon is the last resort. Tinting fills the whole shape with one colour, so
        // whichever is found comes out in the same red.
        entfernenKnopf_->setIcon(QIcon(eingefaerbt(
            {QStringLiteral("user-trash-symbolic"), QStringLiteral("edit-delete-symbolic"),
             QStringLiteral("user-trash"), QStringLiteral("edit-delete")},
            QStyle::SP_TrashIcon, entfernenKnopf_->iconSize(), stil::warnRot(palette()),
            devicePixelRatioF())));
    }
}

}  // namespace frischblatt::fenster
