// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/verwaltung.hpp"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frischblatt/core/text.hpp"
#include "frischblatt/fenster/gruppe.hpp"
#include "frischblatt/fenster/schalter.hpp"
#include "frischblatt/fenster/stil.hpp"
#include "frischblatt/fenster/symbole.hpp"

namespace frischblatt::fenster {

namespace {

// Builds a dialog with one on/off switch and a list of the file managers found, each with the
// state of its module. The dialog keeps no copy of that state: istAn_ and untersuchen are asked at
// each refresh, and a click goes out through setzen_. The constructor lays out the fixed parts
// once, then aktualisieren sets the switch and rebuilds the list. It runs again after a click, or
// from the event loop when einplanen has asked for it.
QString anzeige(std::string_view schluessel) {
    return QString::fromStdString(L(schluessel));
}

}  // namespace

// Both callbacks must be set. They are called without a check, istAn_ already during construction,
// and an empty std::function throws when called.
Verwaltung::Verwaltung(std::function<bool()> istAn, std::function<void(bool)> setzen,
                       std::vector<Dateimanager> dateimanager, QWidget* parent)
    : QDialog(parent),
      istAn_(std::move(istAn)),
      setzen_(std::move(setzen)),
      dateimanager_(std::move(dateimanager)) {
    setWindowTitle(anzeige("app.verwaltung.titel"));
    setMinimumWidth(420);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 20, 20, 16);
    spalte->setSpacing(16);

    auto* schaltAbschnitt = new Abschnitt(this);
    auto* schaltZeile = new QHBoxLayout;
    schaltZeile->setContentsMargins(0, 4, 0, 4);
    auto* symbol = new QLabel(schaltAbschnitt);
    symbol->setPixmap(programmSymbol().pixmap(QSize(32, 32), devicePixelRatioF()));
    schaltZeile->addWidget(symbol);
    auto* schaltText = new QLabel(anzeige("app.verwaltung.schalter"), schaltAbschnitt);
    schaltText->setWordWrap(true);
    schaltZeile->addWidget(schaltText, 1);
    schalter_ = new Schalter(Schalter::Groesse::normal, schaltAbschnitt);
    schalter_->setObjectName(QStringLiteral("erweiterungSchalter"));
    schalter_->setAccessibleName(schaltText->text());
    // clicked comes from the user's action and not from setChecked, so the refresh cannot call
    // setzen_ again. setzen_ returns nothing; reading the state back is what shows whether the
    // change took hold, and if it did not, the switch goes back.
    connect(schalter_, &Schalter::clicked, this, [this](bool an) {
        setzen_(an);
        aktualisieren();
    });
    schaltZeile->addWidget(schalter_, 0, Qt::AlignVCenter);
    auto* schaltWidget = new QWidget(schaltAbschnitt->gruppe());
    schaltWidget->setLayout(schaltZeile);
    schaltAbschnitt->gruppe()->zeilen()->addWidget(schaltWidget);
    spalte->addWidget(schaltAbschnitt);

    auto* listenAbschnitt = new Abschnitt(this);
    listenAbschnitt->setObjectName(QStringLiteral("dateimanager"));
    listenAbschnitt->kopfSetzen(anzeige("app.verwaltung.dateimanager"));
    // Only the row layout is kept: aktualisieren empties and refills it while the section and its
    // heading stay.
    liste_ = listenAbschnitt->gruppe()->zeilen();
    spalte->addWidget(listenAbschnitt);

    auto* hinweis = new QLabel(anzeige("app.verwaltung.hinweis"), this);
    hinweis->setWordWrap(true);
    hinweis->setFont(stil::beschriftungsSchrift(font()));
    stil::gedimmt(hinweis);
    spalte->addWidget(hinweis);
    spalte->addStretch(1);

    auto* knoepfe = new QDialogButtonBox(this);
    QPushButton* schliessen =
        knoepfe->addButton(anzeige("app.verwaltung.schliessen"), QDialogButtonBox::AcceptRole);
    schliessen->setDefault(true);
    // Closing has nothing to save, as the switch takes effect on the click itself.
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    spalte->addWidget(knoepfe);

    // Comes last because it uses schalter_ and liste_.
    aktualisieren();
}

void Verwaltung::einplanen() {
    // Several requests before the event loop runs become one refresh: the first sets geplant_ and
    // queues the call, the others return here. Qt drops the queued call if the dialog is destroyed
    // first.
    if (geplant_) {
        return;
    }
    geplant_ = true;
    QMetaObject::invokeMethod(this, &Verwaltung::aktualisieren, Qt::QueuedConnection);
}

void Verwaltung::aktualisieren() {
    // Cleared before the work, so that a request arriving during the refresh queues another one
    // and is not lost.
    geplant_ = false;
    schalter_->setChecked(istAn_());

    // takeAt hands over the layout item, which does not own its widget, so both are deleted.
    // Deleting at once, not later, keeps old and new rows with the same object names from existing
    // side by side. The loop ends when takeAt returns null on the empty layout.
    while (QLayoutItem* alt = liste_->takeAt(0)) {
        if (QWidget* w = alt->widget()) {
            delete w;
        }
        delete alt;
    }
    bool keiner = true;
    for (const Dateimanager& dm : dateimanager_) {
        const ModulStand modulStand = untersuchen(dm);
        // A file manager that is not present gets no row; if that holds for all of them, or the
        // list is empty, keiner stays true and one line of text takes their place.
        if (!modulStand.vorhanden) {
            continue;
        }
        keiner = false;
        auto* zeile = new QWidget;
        zeile->setObjectName(QString::fromStdString(dm.name));
        auto* texte = new QVBoxLayout(zeile);
        texte->setContentsMargins(0, 2, 0, 2);
        texte->setSpacing(1);
        auto* name = new QLabel(anzeige(dm.name), zeile);
        texte->addWidget(name);
        auto* stand = new QLabel(
            anzeige(modulStand.installiert ? "app.verwaltung.installiert" : "app.verwaltung.fehlt"),
            zeile);
        stand->setObjectName(QStringLiteral("stand"));
        stand->setFont(stil::beschriftungsSchrift(font()));
        stil::gedimmt(stand);
        texte->addWidget(stand);
        // Shown in addition to the state line, whichever text that one has.
        if (modulStand.neustartNoetig) {
            auto* neustart = new QLabel(
                QString::fromStdString(formatiere(L("app.verwaltung.neustart"), dm.neustart)),
                zeile);
            neustart->setObjectName(QStringLiteral("neustart"));
            neustart->setWordWrap(true);
            neustart->setTextInteractionFlags(Qt::TextSelectableByMouse);
            neustart->setFont(stil::beschriftungsSchrift(font()));
            texte->addWidget(neustart);
        }
        liste_->addWidget(zeile);
    }
    if (keiner) {
        auto* nichts = new QLabel(anzeige("app.verwaltung.keiner"));
        nichts->setObjectName(QStringLiteral("keiner"));
        nichts->setWordWrap(true);
        liste_->addWidget(nichts);
        // Dimmed after addWidget, since the label is made without a parent and gedimmt prefers the
        // parent's palette.
        stil::gedimmt(nichts);
    }
}

}  // namespace frischblatt::fenster
