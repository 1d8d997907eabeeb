// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "frischblatt/modell/dateimanager.hpp"

class QLabel;
class QVBoxLayout;

namespace frischblatt::fenster {

class Schalter;

// Stands in for the system's extension settings: lists the file managers found here,
// whether the module is installed for each and whether one must be restarted to load it
// (as untersuchen() finds them), and a switch that calls `setzen`.
class Verwaltung : public QDialog {
    Q_OBJECT
  public:
    Verwaltung(std::function<bool()> istAn, std::function<void(bool)> setzen,
               std::vector<Dateimanager> dateimanager, QWidget* parent = nullptr);

    // Reads the enabled state and the file managers' state again.
    void aktualisieren();
    // Schedules aktualisieren() once for the next turn of the event loop.
    void einplanen();

    Schalter* schalter() const { return schalter_; }

  private:
    std::function<bool()> istAn_;
    std::function<void(bool)> setzen_;
    std::vector<Dateimanager> dateimanager_;
    Schalter* schalter_ = nullptr;
    QVBoxLayout* liste_ = nullptr;
    bool geplant_ = false;
};

}  // namespace frischblatt::fenster
