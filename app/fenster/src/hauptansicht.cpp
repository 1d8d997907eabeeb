// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/hauptansicht.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QLayout>
#include <QLocale>
#include <QMimeData>
#include <QProgressDialog>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "frischblatt/core/text.hpp"
#include "frischblatt/fenster/abschnitte.hpp"
#include "frischblatt/fenster/dateidialog.hpp"
#include "frischblatt/fenster/sammler.hpp"
#include "frischblatt/fenster/symbole.hpp"
#include "frischblatt/fenster/verwaltung.hpp"
#include "frischblatt/fenster/vorlagen_import.hpp"

namespace frischblatt::fenster {

namespace {

constexpr int kRand = 20;
constexpr int kAbschnittsAbstand = 20;
constexpr int kFortschrittTaktMs = 100;
constexpr int kFortschrittSchritte = 1000;

QString groesseText(std::uint64_t bytes) {
    return QLocale().formattedDataSize(static_cast<qint64>(bytes), 0, QLocale::DataSizeSIFormat);
}

// The widgets that Tab reaches, below `w` in the order of the layouts, which is the reading
// order: top to bottom, and leading to trailing edge within a row.
void tabZiele(QLayout* layout, QList<QWidget*>& ziele);

void tabZiele(QWidget* w, QList<QWidget*>& ziele) {
    if (w->focusPolicy() & Qt::TabFocus) {
        ziele.push_back(w);
    }
    if (w->layout() != nullptr) {
        tabZiele(w->layout(), ziele);
    }
}

void tabZiele(QLayout* layout, QList<QWidget*>& ziele) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* teil = layout->itemAt(i);
        if (teil->widget() != nullptr) {
            tabZiele(teil->widget(), ziele);
        } else if (teil->layout() != nullptr) {
            tabZiele(teil->layout(), ziele);
        }
    }
}

}  // namespace

Hauptansicht::Hauptansicht(QWidget* parent) : Hauptansicht(nullptr, parent) {}

Hauptansicht::Hauptansicht(std::unique_ptr<DateiAuswahl> auswahl, QWidget* parent)
    : QWidget(parent),
      modell_(
          std::make_unique<Modell>(auswahl ? std::move(auswahl) : std::make_unique<DateiDialog>())),
      m(*modell_) {
    symbolthemaEinrichten();
    // The icon the window manager shows, and the launcher entry a Wayland compositor
    // matches the window with (its app id); a program may have set its own before.
    if (QApplication::windowIcon().isNull()) {
        QApplication::setWindowIcon(programmSymbol());
    }
    if (QGuiApplication::desktopFileName().isEmpty()) {
        QGuiApplication::setDesktopFileName(QStringLiteral("org.frischblatt.Frischblatt"));
    }
    aufbauen();
    setAcceptDrops(true);

    // The signal comes before each assignment, and one operation assigns several fields:
    // redraw once, after the operation, from the fields as they are then.
    connect(&m, &Modell::objectWillChange, this, &Hauptansicht::einplanen);
    connect(&m, &Modell::kopierenBegonnen, this, &Hauptansicht::fortschrittZeigen);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState zustand) {
                if (zustand == Qt::ApplicationActive) {
                    m.neuLaden();
                }
            });
    aktualisieren();
}

Hauptansicht::~Hauptansicht() = default;

Verwaltung* Hauptansicht::verwaltung() const {
    return verwaltung_.data();
}

VorlagenImport* Hauptansicht::importDialog() const {
    return import_.data();
}

QProgressDialog* Hauptansicht::fortschritt() const {
    return fortschritt_.data();
}

std::vector<VorlagenZeile*> Hauptansicht::eingebauteZeilen() const {
    return eingebaut_->zeilen();
}

std::vector<VorlagenZeile*> Hauptansicht::eigeneZeilen() const {
    return eigene_->zeilen();
}

void Hauptansicht::aufbauen() {
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    rollen_ = new QScrollArea(this);
    rollen_->setFrameShape(QFrame::NoFrame);
    rollen_->setWidgetResizable(true);
    rollen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rollen_->viewport()->setBackgroundRole(QPalette::Window);
    aussen->addWidget(rollen_);

    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("inhalt"));
    auto* spalte = new QVBoxLayout(inhalt);
    spalte->setContentsMargins(kRand, kRand, kRand, kRand);
    spalte->setSpacing(kAbschnittsAbstand);
    status_ = new StatusAbschnitt(m, inhalt);
    connect(status_, &StatusAbschnitt::verwaltungGewuenscht, this, &Hauptansicht::verwaltungZeigen);
    spalte->addWidget(status_);
    eingebaut_ = new EingebautAbschnitt(m, inhalt);
    spalte->addWidget(eingebaut_);
    eigene_ = new EigeneAbschnitt(m, inhalt);
    connect(eigene_, &EigeneAbschnitt::importGewuenscht, this, &Hauptansicht::importZeigen);
    spalte->addWidget(eigene_);
    fehler_ = new FehlerAbschnitt(m, inhalt);
    spalte->addWidget(fehler_);
    spalte->addStretch(1);
    rollen_->setWidget(inhalt);
    farbenSetzen();
}

void Hauptansicht::farbenSetzen() {
    status_->farbenSetzen();
    eigene_->farbenSetzen();
    fehler_->farbenSetzen();
}

void Hauptansicht::changeEvent(QEvent* ereignis) {
    QWidget::changeEvent(ereignis);
    if (ereignis->type() == QEvent::PaletteChange && fehler_ != nullptr) {
        // The view hears of a new palette before the widgets inside it have it: their
        // colours are set once they all do.
        QMetaObject::invokeMethod(this, &Hauptansicht::farbenSetzen, Qt::QueuedConnection);
    }
}

void Hauptansicht::einplanen() {
    if (geplant_) {
        return;
    }
    geplant_ = true;
    QMetaObject::invokeMethod(this, &Hauptansicht::aktualisieren, Qt::QueuedConnection);
}

void Hauptansicht::aktualisieren() {
    geplant_ = false;
    status_->aktualisieren();
    eingebaut_->aktualisieren();
    eigene_->aktualisieren();
    fehler_->aktualisieren();
    tabfolgeSetzen();
    update();
}

void Hauptansicht::tabfolgeSetzen() {
    // Rows made after the buttons below them would otherwise come last.
    QList<QWidget*> ziele;
    tabZiele(rollen_->widget(), ziele);
    for (qsizetype i = 1; i < ziele.size(); ++i) {
        QWidget::setTabOrder(ziele[i - 1], ziele[i]);
    }
}

void Hauptansicht::verwaltungZeigen() {
    if (verwaltung_) {
        verwaltung_->raise();
        verwaltung_->activateWindow();
        return;
    }
    auto* dialog = new Verwaltung([this] { return m.erweiterungAn(); },
                                  [this](bool an) { m.einschalten(an, Modell::Neuladen::sofort); },
                                  bekannteDateimanager(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(&m, &Modell::objectWillChange, dialog, &Verwaltung::einplanen);
    verwaltung_ = dialog;
    dialog->open();
}

void Hauptansicht::importZeigen() {
    if (import_) {
        import_->raise();
        import_->activateWindow();
        return;
    }
    auto* dialog = new VorlagenImport(m.vorhandene(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { m.importieren(dialog->gewaehlt()); });
    import_ = dialog;
    dialog->open();
}

void Hauptansicht::fortschrittZeigen() {
    if (fortschritt_) {
        fortschritt_->close();
    }
    auto* dialog = new QProgressDialog(this);
    dialog->setObjectName(QStringLiteral("fortschritt"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QString::fromStdString(L("app.kopieren.titel")));
    dialog->setCancelButtonText(QString::fromStdString(L("app.kopieren.abbrechen")));
    dialog->setRange(0, kFortschrittSchritte);
    dialog->setMinimumDuration(0);
    // Open until the copy has ended, also after cancel: the half-written item is removed
    // first.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumWidth(380);
    const auto stand = [this, dialog] {
        const std::uint64_t umfang = m.kopierUmfang();
        const std::uint64_t kopiert = std::min(m.kopiert(), umfang);
        dialog->setLabelText(QString::fromStdString(
            formatiere(L("app.kopieren.text"),
                       {groesseText(kopiert).toStdString(), groesseText(umfang).toStdString()})));
        dialog->setValue(umfang == 0 ? 0
                                     : static_cast<int>(kopiert * kFortschrittSchritte / umfang));
    };
    stand();
    auto* takt = new QTimer(dialog);
    connect(takt, &QTimer::timeout, dialog, stand);
    takt->start(kFortschrittTaktMs);
    connect(dialog, &QProgressDialog::canceled, &m, &Modell::kopierenAbbrechen);
    connect(&m, &Modell::kopierenBeendet, dialog, &QWidget::close);
    fortschritt_ = dialog;
    dialog->show();
}

namespace {

// Drag enter and move are judged by the formats alone: any drag that offers a URI list is
// taken, always as a copy, so the dragged originals stay where they are.
bool alsKopieAnbieten(QDropEvent* ereignis) {
    if (!bietetDateien(ereignis->mimeData())) {
        ereignis->ignore();
        return false;
    }
    ereignis->setDropAction(Qt::CopyAction);
    ereignis->accept();
    return true;
}

}  // namespace

void Hauptansicht::dragEnterEvent(QDragEnterEvent* ereignis) {
    alsKopieAnbieten(ereignis);
}

void Hauptansicht::dragMoveEvent(QDragMoveEvent* ereignis) {
    alsKopieAnbieten(ereignis);
}

void Hauptansicht::dropEvent(QDropEvent* ereignis) {
    if (!bietetDateien(ereignis->mimeData())) {
        ereignis->ignore();
        return;
    }
    // The one read of the list; a list without a local file is refused here.
    QByteArray liste = ereignis->mimeData()->data(QString::fromLatin1(kUriListe));
    if (!traegtDateien(liste)) {
        ereignis->ignore();
        return;
    }
    ereignis->setDropAction(Qt::CopyAction);
    ereignis->accept();
    annehmen(liste, this, [this](const std::vector<std::filesystem::path>& dateien) {
        Q_EMIT abgegeben(dateien);
        m.hinzufuegen(dateien);
    });
}

}  // namespace frischblatt::fenster
