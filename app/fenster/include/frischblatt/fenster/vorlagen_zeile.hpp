// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <functional>

#include "frischblatt/core/vorlage.hpp"

class QLabel;
class QToolButton;

namespace frischblatt::fenster {

class Schalter;

// A two-way Bool binding owned by the caller: `lesen` gives the current value, `schreiben`
// stores a new one.
struct Bindung {
    std::function<bool()> lesen;
    std::function<void(bool)> schreiben;
};

// One template in the window's lists: file icon, name, the ".ext" line, for a name with
// fields an example of the result, an optional remove
// button and the switch that offers or hides the template in the file manager's menu.
// Keeps no state: the switch shows what `an` reads, and flipping it writes through `an`.
class VorlagenZeile : public QWidget {
    Q_OBJECT
  public:
    VorlagenZeile(Vorlage vorlage, Bindung an, std::function<void()> entfernen = {},
                  QWidget* parent = nullptr);

    const Vorlage& vorlage() const { return vorlage_; }
    // Reads the binding again into the switch.
    void aktualisieren();

    Schalter* schalter() const { return schalter_; }
    // Nothing when the row was made without a remove action.
    QToolButton* entfernenKnopf() const { return entfernenKnopf_; }
    // Nothing when the template's file has no extension.
    QLabel* endungsZeile() const { return endung_; }
    // The example of a new file's name; nothing when the name has no fields.
    QLabel* beispielZeile() const { return beispiel_; }

  protected:
    void changeEvent(QEvent* ereignis) override;

  private:
    void farbenSetzen();

    Vorlage vorlage_;
    Bindung an_;
    std::function<void()> entfernen_;
    QLabel* endung_ = nullptr;
    QLabel* beispiel_ = nullptr;
    QToolButton* entfernenKnopf_ = nullptr;
    Schalter* schalter_ = nullptr;
};

}  // namespace frischblatt::fenster
