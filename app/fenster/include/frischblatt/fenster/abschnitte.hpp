// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

#include "frischblatt/fenster/gruppe.hpp"
#include "frischblatt/modell/modell.hpp"

class QLabel;
class QPushButton;

namespace frischblatt::fenster {

class Schalter;
class VorlagenZeile;

// The four sections of the main view. Each builds its widgets once and redraws them from
// the model's fields in aktualisieren(); gestures go to the model.

// The extension's status: icon, title, status dot and text, the enable and settings
// buttons; below them the open-after-create and the ask-for-a-name switches.
class StatusAbschnitt : public Abschnitt {
    Q_OBJECT
  public:
    StatusAbschnitt(Modell& modell, QWidget* parent = nullptr);
    void aktualisieren();
    void farbenSetzen();

  Q_SIGNALS:
    // The settings button: the view opens the stand-in for the system's settings.
    void verwaltungGewuenscht();

  private:
    // A switch of the settings, as a member of Einstellungen.
    using Einstellung = bool Einstellungen::*;
    // One settings row: its label and a switch bound to `feld` of the settings.
    Schalter* einstellungsSchalter(QLabel*& text, const char* name, Einstellung feld);
    // The status dot in the colour of the state, for the current palette.
    void punktFaerben();

    Modell& m;
    QLabel* programmSymbol_ = nullptr;
    QLabel* titel_ = nullptr;
    Punkt* punkt_ = nullptr;
    QLabel* statusText_ = nullptr;
    QPushButton* einschaltenKnopf_ = nullptr;
    QPushButton* einstellungenKnopf_ = nullptr;
    QLabel* oeffnenText_ = nullptr;
    Schalter* oeffnen_ = nullptr;
    QLabel* nameErfragenText_ = nullptr;
    Schalter* nameErfragen_ = nullptr;
};

// The rows of one template list inside a section's plate, rebuilt only when the list
// changed, so that a row keeps the keyboard focus across redraws of the same templates.
// A long list does not hold up the window: the first rows (a screenful) are built at
// once, the rest a batch at a time on the following turns of the event loop, in order,
// so the window shows (and takes input) while they are added below.
class Zeilenblock {
  public:
    // Rows built at once: as many as can show in the window's first frame. It opens at
    // most 720 px high, and a row is at least 28 px (its 24 px icon and insets), so more
    // rows than these lie below the visible part even when the list starts at the top.
    static constexpr std::size_t kSofort = 720 / 28 + 1;
    // Rows built per turn of the event loop after that.
    static constexpr std::size_t kStapel = 100;

    // Rows go in at `vorPosition` of the plate's rows; -1 appends them. With `mitEntfernen`
    // each row carries a trash button.
    Zeilenblock(Modell& modell, Gruppe* gruppe, int vorPosition, bool mitEntfernen)
        : m(modell), gruppe_(gruppe), vorPosition_(vorPosition), mitEntfernen_(mitEntfernen) {}
    void setzen(const std::vector<Vorlage>& liste);
    // The rows built so far, in the list's order.
    const std::vector<VorlagenZeile*>& zeilen() const { return zeilen_; }
    // True once every template of the list has its row.
    bool vollstaendig() const { return zeilen_.size() == gezeigt_.size(); }

  private:
    void bauen(std::size_t anzahl);
    void spaeterWeiterbauen();

    Modell& m;
    Gruppe* gruppe_;
    int vorPosition_;
    bool mitEntfernen_;
    std::vector<VorlagenZeile*> zeilen_;
    std::vector<Vorlage> gezeigt_;
    // Counts the lists set; a batch scheduled for an earlier list does nothing.
    unsigned long stand_ = 0;
};

// The built-in templates: rows only; without rows, no empty plate.
class EingebautAbschnitt : public Abschnitt {
    Q_OBJECT
  public:
    EingebautAbschnitt(Modell& modell, QWidget* parent = nullptr);
    void aktualisieren();
    const std::vector<VorlagenZeile*>& zeilen() const { return block_.zeilen(); }

  private:
    Modell& m;
    Zeilenblock block_;
};

// The own templates: the empty state, the offer to import the templates the desktop's
// folders hold (while there are any not yet imported), the rows, then the add and folder
// buttons.
class EigeneAbschnitt : public Abschnitt {
    Q_OBJECT
  public:
    EigeneAbschnitt(Modell& modell, QWidget* parent = nullptr);
    void aktualisieren();
    void farbenSetzen();
    const std::vector<VorlagenZeile*>& zeilen() const { return block_.zeilen(); }
    bool vollstaendig() const { return block_.vollstaendig(); }

  Q_SIGNALS:
    // The offer's button: the view opens the import dialog.
    void importGewuenscht();

  private:
    Modell& m;
    QWidget* leer_ = nullptr;
    QWidget* angebot_ = nullptr;
    QLabel* angebotText_ = nullptr;
    QPushButton* importKnopf_ = nullptr;
    QLabel* leerSymbol_ = nullptr;
    QLabel* leerText_ = nullptr;
    QPushButton* hinzufuegenKnopf_ = nullptr;
    QPushButton* ordnerKnopf_ = nullptr;
    Zeilenblock block_;
};

// The model's last error, only while there is one. Screen readers see it as an alert named
// by the error, announced each time an error appears.
class FehlerAbschnitt : public Abschnitt {
    Q_OBJECT
  public:
    FehlerAbschnitt(Modell& modell, QWidget* parent = nullptr);
    void aktualisieren();
    void farbenSetzen();

  private:
    Modell& m;
    QLabel* text_ = nullptr;
};

}  // namespace frischblatt::fenster
