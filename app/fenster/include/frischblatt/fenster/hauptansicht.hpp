// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <vector>

#include "frischblatt/modell/modell.hpp"

class QProgressDialog;
class QScrollArea;

namespace frischblatt::fenster {

class EigeneAbschnitt;
class EingebautAbschnitt;
class FehlerAbschnitt;
class StatusAbschnitt;
class Verwaltung;
class VorlagenImport;
class VorlagenZeile;

// The whole content of the app's window: the extension's status with its enable and
// settings buttons, the open-after-create switch, the built-in and the own templates, and
// the model's last error, as a scrolling column of grouped sections. It owns the model,
// turns every gesture into one model operation and redraws after every model change.
// Files dropped anywhere on it become own templates.
class Hauptansicht : public QWidget {
    Q_OBJECT
  public:
    explicit Hauptansicht(QWidget* parent = nullptr);
    // With the model's open dialog answered by `auswahl` (tests).
    explicit Hauptansicht(std::unique_ptr<DateiAuswahl> auswahl, QWidget* parent = nullptr);
    ~Hauptansicht() override;

    Modell& modell() { return m; }

    // Redraws from the model's current fields. Runs by itself after model changes.
    void aktualisieren();

    // The rows built so far, in order. A long list of own templates gets the rows past
    // the first screenfuls in batches after the window is shown (Zeilenblock).
    std::vector<VorlagenZeile*> eingebauteZeilen() const;
    std::vector<VorlagenZeile*> eigeneZeilen() const;
    // The stand-in for the system's extension settings, while it is open.
    Verwaltung* verwaltung() const;
    // The import dialog, while it is open.
    VorlagenImport* importDialog() const;
    // The progress of a large copy, while one runs; its cancel button stops the copy.
    QProgressDialog* fortschritt() const;

  Q_SIGNALS:
    // One drop's collected files, on the UI thread, right before they go to the model.
    void abgegeben(const std::vector<std::filesystem::path>& dateien);

  protected:
    void dragEnterEvent(QDragEnterEvent* ereignis) override;
    void dragMoveEvent(QDragMoveEvent* ereignis) override;
    void dropEvent(QDropEvent* ereignis) override;
    void changeEvent(QEvent* ereignis) override;

  private:
    void aufbauen();
    void einplanen();
    void verwaltungZeigen();
    void importZeigen();
    void fortschrittZeigen();
    void farbenSetzen();
    // Tab and Shift+Tab follow the reading order, also through rows made later.
    void tabfolgeSetzen();

    // Owned here; `m` is the name the view's code uses for it.
    std::unique_ptr<Modell> modell_;
    Modell& m;
    bool geplant_ = false;

    QScrollArea* rollen_ = nullptr;
    StatusAbschnitt* status_ = nullptr;
    EingebautAbschnitt* eingebaut_ = nullptr;
    EigeneAbschnitt* eigene_ = nullptr;
    FehlerAbschnitt* fehler_ = nullptr;
    QPointer<Verwaltung> verwaltung_;
    QPointer<VorlagenImport> import_;
    QPointer<QProgressDialog> fortschritt_;
};

}  // namespace frischblatt::fenster

Q_DECLARE_METATYPE(std::vector<std::filesystem::path>)
