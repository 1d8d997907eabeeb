/*
 * Builds the program's main view as one scrolling column of sections and keeps it in step with the
 * model m. aufbauen() creates the fixed widgets once, mostly without text; aktualisieren() then
 * fills in texts, switches and template rows from the model, so it must never run first. Clicks
 * and dropped files go to the model, and its objectWillChange signal comes back through
 * einplanen(), which queues a single aktualisieren(). Colours take a separate path: farbenSetzen()
 * runs at the end of aufbauen() and again when the palette changes.
 */
#include "frischblatt/app/hauptansicht.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "frischblatt/app/gruppe.hpp"
#include "frischblatt/app/sammler.hpp"
#include "frischblatt/app/schalter.hpp"
#include "frischblatt/app/stil.hpp"
#include "frischblatt/app/symbole.hpp"
#include "frischblatt/app/verwaltung.hpp"
#include "frischblatt/app/vorlagen_zeile.hpp"
#include "frischblatt/app/kennung.hpp"
#include "frischblatt/app/pluginkit.hpp"
#include "frischblatt/core/text.hpp"

namespace frischblatt::fenster {

namespace {

// Side of the program symbol in logical pixels. aufbauen() fixes the label to it and
// farbenSetzen() renders the pixmap at it, so both must use this one value.
constexpr int kSymbolSeite = 52;
constexpr int kRand = 20;
constexpr int kAbschnittsAbstand = 20;
// Delay between the enable button and the reload that picks up the new state.
constexpr int kNachEinschaltenMs = 1000;

QString anzeige(std::string_view schluessel) {
    return QString::fromStdString(L(schluessel));
}

// The layout comes back without a parent: the caller has to put it into a widget or another
// layout, which then owns it.
QHBoxLayout* reihe(int abstand) {
    auto* r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(abstand);
    return r;
}

// Wraps a layout in a widget, because the group's rows are added with addWidget(). setLayout()
// hands over the layout and also makes w the parent of the widgets in it, whatever parent they
// were created with.
QWidget* zeilenWidget(QLayout* inhalt, QWidget* eltern) {
    auto* w = new QWidget(eltern);
    w->setLayout(inhalt);
    return w;
}

}  // namespace

// A null selection makes the other constructor build Modell with its own default.
Hauptansicht::Hauptansicht(QWidget* parent) : Hauptansicht(nullptr, parent) {}

// m is a reference into *modell_. Members are initialised in the order of their declaration, so
// modell_ has to stay declared before m in the class.
Hauptansicht::Hauptansicht(std::unique_ptr<DateiAuswahl> auswahl, QWidget* parent)
    : QWidget(parent),
      modell_(auswahl ? std::make_unique<Modell>(std::move(auswahl)) : std::make_unique<Modell>()),
      m(*modell_) {
    // Comes before every icon lookup here: the window icon just below and the pixmaps in
    // farbenSetzen() are searched in the theme set up by this call.
    symbolthemaEinrichten();
    // The icon the window manager shows, and the launcher entry a Wayland compositor
    // matches the window with (its app id); a program may have set its own before.
    if (QApplication::windowIcon().isNull()) {
        QApplication::setWindowIcon(programmSymbol());
    }
    if (QGuiApplication::desktopFileName().isEmpty()) {
        QGuiApplication::setDesktopFileName(QStringLiteral("org.frischblatt.Frischblatt"));
    }
    // The widgets must exist before the connections below, since aktualisieren() uses them without
    // checking for null.
    aufbauen();
    setAcceptDrops(true);

    // The signal comes before each assignment, and one operation assigns several fields:
    // redraw once, after the operation, from the fields as they are then.
    connect(&m, &Modell::objectWillChange, this, &Hauptansicht::einplanen);
    // Coming back to the program reloads the model, so that changes made meanwhile in another
    // program, such as a file manager, can show. With this as context object the connection ends
    // together with the view.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState zustand) {
                if (zustand == Qt::ApplicationActive) {
                    m.neuLaden();
                }
            });
    // The first fill is a direct call and not a queued one, so the view has its texts and rows
    // before it is first shown.
    aktualisieren();
}

Hauptansicht::~Hauptansicht() = default;

// Can be null, for instance before verwaltungZeigen() has opened the dialog; callers must check.
Verwaltung* Hauptansicht::verwaltung() const {
    return verwaltung_.data();
}

// Runs once, from the constructor. Labels and buttons stay without text here because
// aktualisieren() sets it on each run.
void Hauptansicht::aufbauen() {
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    rollen_ = new QScrollArea(this);
    rollen_->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport. With the horizontal bar switched off, this is
    // what makes long labels wrap instead of running out of reach.
    rollen_->setWidgetResizable(true);
    rollen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rollen_->viewport()->setBackgroundRole(QPalette::Window);
    aussen->addWidget(rollen_);

    // Has no parent yet: setWidget() at the end gives it to the scroll area, once its layout is
    // complete.
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("inhalt"));
    auto* spalte = new QVBoxLayout(inhalt);
    spalte->setContentsMargins(kRand, kRand, kRand, kRand);
    spalte->setSpacing(kAbschnittsAbstand);

    // Status: icon, title, status dot and text, the two buttons; then the open switch.
    auto* status = new Abschnitt(inhalt);
    status->setObjectName(QStringLiteral("abschnittStatus"));
    auto* info = new QWidget(status);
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
    titel_->setFont(stil::titelSchrift(font()));
    texte->addWidget(titel_);
    auto* statuszeile = reihe(6);
    punkt_ = new Punkt(info);
    punkt_->setObjectName(QStringLiteral("statusPunkt"));
    statuszeile->addWidget(punkt_, 0, Qt::AlignVCenter);
    statusText_ = new QLabel(info);
    statusText_->setObjectName(QStringLiteral("statusText"));
    statusText_->setTextFormat(Qt::PlainText);
    statuszeile->addWidget(statusText_, 0, Qt::AlignVCenter);
    statuszeile->addStretch(1);
    texte->addLayout(statuszeile);
    kopfzeile->addLayout(texte);
    kopfzeile->addStretch(1);

    auto* knopfReihe = new QWidget(status);
    auto* knopfLayout = reihe(8);
    knopfReihe->setLayout(knopfLayout);
    einschaltenKnopf_ = new QPushButton(knopfReihe);
    einschaltenKnopf_->setObjectName(QStringLiteral("einschalten"));
    // Counts when the view sits in a dialog: Enter then presses this button. The other push
    // buttons here switch auto-default off, so that focusing one of them does not take that role
    // away.
    einschaltenKnopf_->setDefault(true);
    connect(einschaltenKnopf_, &QPushButton::clicked, this, &Hauptansicht::einschalten);
    knopfLayout->addWidget(einschaltenKnopf_, 0, Qt::AlignVCenter);
    einstellungenKnopf_ = new QPushButton(knopfReihe);
    einstellungenKnopf_->setObjectName(QStringLiteral("systemeinstellungen"));
    einstellungenKnopf_->setAutoDefault(false);
    connect(einstellungenKnopf_, &QPushButton::clicked, this, &Hauptansicht::verwaltungZeigen);
    knopfLayout->addWidget(einstellungenKnopf_, 0, Qt::AlignVCenter);
    auto* statusZeile = new Umbruchzeile(info, knopfReihe, 14, status->gruppe());
    statusZeile->setObjectName(QStringLiteral("statusZeile"));
    status->gruppe()->zeilen()->addWidget(statusZeile);

    auto* oeffnenZeile = reihe(10);
    oeffnenText_ = new QLabel(status);
    oeffnenText_->setTextFormat(Qt::PlainText);
    oeffnenText_->setWordWrap(true);
    oeffnenZeile->addWidget(oeffnenText_, 1);
    oeffnen_ = new Schalter(Schalter::Groesse::normal, status);
    oeffnen_->setObjectName(QStringLiteral("oeffnen"));
    oeffnenText_->setBuddy(oeffnen_);
    connect(oeffnen_, &Schalter::clicked, this, [this](bool wert) {
        // Works on a copy of all settings and changes one field, so the other settings are written
        // back as they were.
        Einstellungen e = m.einst();
        e.oeffnen = wert;
        m.einstSetzen(std::move(e));
        // Reads the value back from the model rather than trusting wert, so the switch shows what
        // is in force even if the model did not take the change.
        oeffnen_->setChecked(m.einst().oeffnen);
    });
    oeffnenZeile->addWidget(oeffnen_, 0, Qt::AlignVCenter);
    status->gruppe()->zeilen()->addWidget(zeilenWidget(oeffnenZeile, status->gruppe()));
    spalte->addWidget(status);

    // Built-in templates: rows only.
    eingebautAbschnitt_ = new Abschnitt(inhalt);
    eingebautAbschnitt_->setObjectName(QStringLiteral("abschnittEingebaut"));
    spalte->addWidget(eingebautAbschnitt_);

    // Own templates: rows or the empty state, then the add and folder buttons.
    eigeneAbschnitt_ = new Abschnitt(inhalt);
    eigeneAbschnitt_->setObjectName(QStringLiteral("abschnittEigene"));
    Gruppe* eigene = eigeneAbschnitt_->gruppe();
    auto* leerReihe = reihe(6);
    leerReihe->setContentsMargins(0, 14, 0, 14);
    leerReihe->addStretch(1);
    leerSymbol_ = new QLabel(eigene);
    leerSymbol_->setFixedSize(16, 16);
    leerReihe->addWidget(leerSymbol_, 0, Qt::AlignVCenter);
    leerText_ = new QLabel(eigene);
    leerText_->setTextFormat(Qt::PlainText);
    leerReihe->addWidget(leerText_, 0, Qt::AlignVCenter);
    leerReihe->addStretch(1);
    leer_ = zeilenWidget(leerReihe, eigene);
    leer_->setObjectName(QStringLiteral("leer"));
    // Takes index 0 of the group's rows. aktualisieren() inserts the own templates from index 1,
    // so a further widget placed before this one would shift them.
    eigene->zeilen()->addWidget(leer_);

    auto* knoepfe = reihe(6);
    hinzufuegenKnopf_ = new QPushButton(eigene);
    hinzufuegenKnopf_->setObjectName(QStringLiteral("hinzufuegen"));
    hinzufuegenKnopf_->setAutoDefault(false);
    connect(hinzufuegenKnopf_, &QPushButton::clicked, this, [this] { m.waehlen(); });
    knoepfe->addWidget(hinzufuegenKnopf_);
    knoepfe->addStretch(1);
    ordnerKnopf_ = new QPushButton(eigene);
    ordnerKnopf_->setObjectName(QStringLiteral("ordner"));
    ordnerKnopf_->setFlat(true);
    ordnerKnopf_->setAutoDefault(false);
    ordnerKnopf_->setCursor(Qt::PointingHandCursor);
    connect(ordnerKnopf_, &QPushButton::clicked, this, [this] { m.ordnerZeigen(); });
    knoepfe->addWidget(ordnerKnopf_);
    eigene->zeilen()->addWidget(zeilenWidget(knoepfe, eigene));
    spalte->addWidget(eigeneAbschnitt_);

    // The last error, only while there is one.
    fehlerAbschnitt_ = new Abschnitt(inhalt);
    fehlerAbschnitt_->setObjectName(QStringLiteral("abschnittFehler"));
    fehlerText_ = new QLabel(fehlerAbschnitt_->gruppe());
    fehlerText_->setObjectName(QStringLiteral("fehlerText"));
    // Shown letter by letter: with QLabel's automatic detection, a message containing something
    // like <b> could be rendered as markup.
    fehlerText_->setTextFormat(Qt::PlainText);
    fehlerText_->setWordWrap(true);
    fehlerText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fehlerAbschnitt_->gruppe()->zeilen()->addWidget(fehlerText_);
    fehlerAbschnitt_->hide();
    spalte->addWidget(fehlerAbschnitt_);

    // Takes up the spare height, so the sections stay at the top in a tall window.
    spalte->addStretch(1);
    rollen_->setWidget(inhalt);
    // Comes last because it uses the symbols, labels and buttons created above without checking
    // them.
    farbenSetzen();
}

// Redoes what does not follow a palette change by itself: tinted pixmaps and the colours written
// into single widgets. It can run any number of times, as each run derives the colours from the
// view's current palette.
void Hauptansicht::farbenSetzen() {
    // The pixel ratio keeps the symbol sharp: at a ratio of 2 the 52 logical pixels are rendered
    // as 104 device pixels and still fill the 52 pixel label.
    programmSymbol_->setPixmap(
        programmSymbol().pixmap(QSize(kSymbolSeite, kSymbolSeite), devicePixelRatioF()));
    stil::gedimmt(statusText_);
    stil::gedimmt(leerText_);
    // The symbolic names come first as they are drawn for tinting; the coloured ones work too,
    // since eingefaerbt() keeps only their shape.
    const QIcon ablegen = themaSymbol(
        {QStringLiteral("document-save-symbolic"), QStringLiteral("folder-download-symbolic"),
         QStringLiteral("document-save"), QStringLiteral("folder-download")},
        QStyle::SP_DialogSaveButton);
    leerSymbol_->setPixmap(
        eingefaerbt(ablegen, QSize(16, 16), stil::gedimmtFarbe(palette()), devicePixelRatioF()));
    stil::rot(fehlerText_);

    // The prominent button: filled in the accent colour.
    QPalette hervor = einschaltenKnopf_->palette();
    hervor.setColor(QPalette::Button, palette().color(QPalette::Highlight));
    hervor.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    // Sets the palette of a child, not of this view, so it does not lead back into changeEvent().
    einschaltenKnopf_->setPalette(hervor);
    // The link-style button: text only, in the link colour.
    QPalette verweis = ordnerKnopf_->palette();
    verweis.setColor(QPalette::ButtonText, palette().color(QPalette::Link));
    ordnerKnopf_->setPalette(verweis);
}

void Hauptansicht::changeEvent(QEvent* ereignis) {
    QWidget::changeEvent(ereignis);
    // A palette change can arrive while the view is still being constructed. The null check holds
    // it back until the switch exists; aufbauen() sets the colours itself at its end.
    if (ereignis->type() == QEvent::PaletteChange && oeffnen_ != nullptr) {
        farbenSetzen();
    }
}

// The first call sets geplant_ and queues a redraw; further calls return at once until
// aktualisieren() clears the flag. Three signals from one model operation thus cost one redraw.
void Hauptansicht::einplanen() {
    if (geplant_) {
        return;
    }
    geplant_ = true;
    // Queued, so it runs only after control is back in the event loop, when the model has finished
    // its assignments. Qt drops the call if the view is destroyed before that.
    QMetaObject::invokeMethod(this, &Hauptansicht::aktualisieren, Qt::QueuedConnection);
}

void Hauptansicht::aktualisieren() {
    // Cleared before anything is read: a change signalled during this run then plans another one
    // instead of being lost.
    geplant_ = false;
    // Read once, so that the dot, the status text and the button cannot disagree within one
    // redraw.
    const bool an = m.erweiterungAn();

    titel_->setText(anzeige("menu.titel"));
    punkt_->farbeSetzen(an ? stil::statusGruen(palette()) : stil::statusOrange(palette()));
    statusText_->setText(anzeige(an ? "app.erweiterung.an" : "app.erweiterung.aus"));
    einschaltenKnopf_->setText(anzeige("app.einschalten"));
    einschaltenKnopf_->setHidden(an);
    einstellungenKnopf_->setText(anzeige("app.systemeinstellungen"));
    oeffnenText_->setText(anzeige("app.oeffnen"));
    // The switch and its text are separate widgets, so a screen reader needs the text as the name
    // of the switch.
    oeffnen_->setAccessibleName(oeffnenText_->text());
    oeffnen_->setChecked(m.einst().oeffnen);

    eingebautAbschnitt_->kopfSetzen(anzeige("app.eingebaut"));
    // The -1 stands for appending: this block holds nothing but template rows.
    zeilenSetzen(eingebautAbschnitt_, eingebauteZeilen_, gezeigtEingebaut_, m.eingebaut(), -1,
                 false);

    eigeneAbschnitt_->kopfSetzen(anzeige("menu.eigene"));
    leerText_->setText(anzeige("app.leer"));
    // One answer of the model serves both the empty state and the rows, so they always fit
    // together.
    const std::vector<Vorlage> eigene = m.eigene();
    // Hidden, not removed: it keeps its place at index 0, on which the position passed below
    // depends.
    leer_->setHidden(!eigene.empty());
    // Own rows go between the empty-state row and the button row.
    zeilenSetzen(eigeneAbschnitt_, eigeneZeilen_, gezeigtEigene_, eigene, 1, true);
    hinzufuegenKnopf_->setText(anzeige("app.hinzufuegen"));
    ordnerKnopf_->setText(anzeige("app.ordner"));

    const std::optional<std::string> fehler = m.fehler();
    fehlerText_->setText(fehler ? QString::fromStdString(*fehler) : QString());
    fehlerAbschnitt_->setHidden(!fehler.has_value());
    update();
}

// Makes the rows of a section match liste. zeilen holds the row widgets and gezeigt the list they
// were built from; both belong to the caller and must be passed as the same pair each time. With
// vorPosition 1 and three templates the rows take the indexes 1, 2 and 3, and the button row moves
// from 1 to 4.
void Hauptansicht::zeilenSetzen(Abschnitt* abschnitt, std::vector<VorlagenZeile*>& zeilen,
                                std::vector<Vorlage>& gezeigt, const std::vector<Vorlage>& liste,
                                int vorPosition, bool mitEntfernen) {
    // The comparison goes element by element in order, so a mere change of order also rebuilds the
    // rows.
    if (liste == gezeigt && zeilen.size() == liste.size()) {
        // Same templates: keep the rows (and the keyboard focus), refresh the switches.
        for (VorlagenZeile* z : zeilen) {
            z->aktualisieren();
        }
        return;
    }
    Gruppe* gruppe = abschnitt->gruppe();
    for (VorlagenZeile* z : zeilen) {
        // Leaves the layout at once, although the object lives on until deleteLater() takes
        // effect; otherwise the old rows would still count in the positions worked out below.
        gruppe->zeilen()->removeWidget(z);
        z->hide();
        // Later: the row may be the sender of the click that led here.
        z->deleteLater();
    }
    zeilen.clear();
    int position = vorPosition < 0 ? gruppe->zeilen()->count() : vorPosition;
    for (const Vorlage& v : liste) {
        Sichtbarkeit sicht = m.sichtbar(v);
        // Both functions hold their own copy of sicht, because the row outlives this pass of the
        // loop.
        Bindung an{[sicht] { return sicht.wert(); }, [sicht](bool wert) { sicht.setzen(wert); }};
        std::function<void()> entfernen;
        if (mitEntfernen) {
            // Copies v for the same reason: liste may be a local of the caller, while the click
            // comes much later. For built-in templates the function stays empty.
            entfernen = [this, v] { m.entfernen(v); };
        }
        auto* zeile = new VorlagenZeile(v, std::move(an), std::move(entfernen), gruppe);
        gruppe->zeilen()->insertWidget(position++, zeile);
        zeilen.push_back(zeile);
    }
    // Remembered only now that the rows are built, as the yardstick for the next call.
    gezeigt = liste;
    if (vorPosition < 0) {
        // A block that holds nothing but rows: without rows, no empty plate.
        gruppe->setHidden(zeilen.empty());
    }
}

// Changes nothing on screen itself: the button disappears once the reloaded model reports the
// extension as on. The timer is tied to this view and does not fire after its destruction.
void Hauptansicht::einschalten() {
    pluginkit({"-e", "use", "-i", std::string(erweiterungsKennung)});
    QTimer::singleShot(kNachEinschaltenMs, this, [this] { m.neuLaden(); });
}

// Keeps at most one dialog open; a second click brings the existing one to the front.
void Hauptansicht::verwaltungZeigen() {
    if (verwaltung_) {
        verwaltung_->raise();
        verwaltung_->activateWindow();
        return;
    }
    // The dialog receives two functions and so needs to know neither the model nor the registry
    // tool. Unlike einschalten(), the setter reloads at once, because the dialog reads the state
    // again right after calling it.
    auto* dialog = new Verwaltung(
        [this] { return m.erweiterungAn(); },
        [this](bool an) {
            pluginkit({"-e", an ? "use" : "ignore", "-i", std::string(erweiterungsKennung)});
            m.neuLaden();
        },
        bekannteDateimanager(), this);
    // Closing deletes the dialog. The check at the top relies on verwaltung_ turning null with
    // that, and a later click then builds a new dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog follows the same signal as this view and also folds repeated signals into one
    // redraw.
    connect(&m, &Modell::objectWillChange, dialog, &Verwaltung::einplanen);
    verwaltung_ = dialog;
    // Returns immediately, so the event loop keeps delivering model changes while the dialog is
    // open.
    dialog->open();
}

namespace {

// Drag enter, move and drop all answer the same way: only local files, and always as a
// copy, so the dragged originals stay where they are.
bool alsKopieAnnehmen(QDropEvent* ereignis) {
    if (!traegtDateien(ereignis->mimeData())) {
        ereignis->ignore();
        return false;
    }
    // The action is set by hand and followed by accept(), since acceptProposedAction() would
    // restore the one proposed by the source, which may be a move.
    ereignis->setDropAction(Qt::CopyAction);
    ereignis->accept();
    return true;
}

}  // namespace

// Without acceptance here Qt would deliver neither the move events nor the drop to this view.
void Hauptansicht::dragEnterEvent(QDragEnterEvent* ereignis) {
    alsKopieAnnehmen(ereignis);
}

void Hauptansicht::dragMoveEvent(QDragMoveEvent* ereignis) {
    alsKopieAnnehmen(ereignis);
}

void Hauptansicht::dropEvent(QDropEvent* ereignis) {
    if (!alsKopieAnnehmen(ereignis)) {
        return;
    }
    // data() returns a byte array of its own and the callback does not capture the event, whose
    // mime data must not be used after this handler.
    annehmen(ereignis->mimeData()->data(QString::fromLatin1(kUriListe)), this,
             [this](std::vector<std::filesystem::path> dateien) {
                 // Listeners hear of the files before the model takes them in.
                 emit abgegeben(dateien);
                 m.hinzufuegen(dateien);
             });
}

}  // namespace frischblatt::fenster
