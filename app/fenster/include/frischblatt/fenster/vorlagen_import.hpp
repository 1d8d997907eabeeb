// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <filesystem>
#include <vector>

#include "frischblatt/vorhandene/vorhandene.hpp"

class QCheckBox;
class QPushButton;

namespace frischblatt::fenster {

// Lists the templates found in the desktop's templates folders with a check box each, all
// checked; confirming hands the checked originals to whoever listens to accepted().
class VorlagenImport : public QDialog {
    Q_OBJECT
  public:
    explicit VorlagenImport(std::vector<VorhandeneVorlage> angebot, QWidget* parent = nullptr);

    // The checked originals, in the listed order.
    std::vector<std::filesystem::path> gewaehlt() const;
    const std::vector<QCheckBox*>& kaestchen() const { return kaestchen_; }
    QPushButton* uebernehmenKnopf() const { return uebernehmen_; }

  private:
    std::vector<VorhandeneVorlage> angebot_;
    std::vector<QCheckBox*> kaestchen_;
    QPushButton* uebernehmen_ = nullptr;
};

}  // namespace frischblatt::fenster
