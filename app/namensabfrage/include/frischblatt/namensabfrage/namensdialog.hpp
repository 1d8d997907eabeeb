// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/core/vorlage.hpp"

class QLabel;
class QLineEdit;
class QPushButton;

namespace frischblatt {

// Asks for the name of a new file from `vorlage` in `ordner` and creates it there. The
// field starts with the name the file would get without asking, its base name selected.
// A name that cannot be used keeps the dialog open with the reason under the field and
// Create disabled; Enter creates, Escape cancels, and a cancel creates nothing. Creation
// never replaces an entry, not even one made after the check: the dialog then says so and
// stays open.
class Namensdialog : public QDialog {
    Q_OBJECT

  public:
    // The new file goes into `ordner`, through whatever layer reaches it.
    Namensdialog(Vorlage vorlage, std::unique_ptr<plattform::Zielordner> ordner,
                 QWidget* eltern = nullptr);
    // The same for a local folder.
    Namensdialog(Vorlage vorlage, std::filesystem::path ordner, QWidget* eltern = nullptr);

    // The new file, once Create has made it.
    const std::optional<std::filesystem::path>& angelegt() const { return angelegt_; }

    QLineEdit* feld() const { return feld_; }
    QPushButton* anlegenKnopf() const { return anlegen_; }
    QLabel* hinweis() const { return hinweis_; }

  public Q_SLOTS:
    void accept() override;

  private:
    void pruefen();
    void zeigeMangel(const QString& text);

    Vorlage vorlage_;
    std::unique_ptr<plattform::Zielordner> ordner_;
    // A remote folder's names, listed once: the check on every key must not wait on a
    // server. Nothing for a local folder, which is asked name by name.
    std::optional<std::vector<std::string>> namen_;
    std::optional<std::filesystem::path> angelegt_;
    QLineEdit* feld_ = nullptr;
    QPushButton* anlegen_ = nullptr;
    QLabel* hinweis_ = nullptr;
};

}  // namespace frischblatt
