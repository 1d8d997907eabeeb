// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/namensabfrage/namensdialog.hpp"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <system_error>

#include "frischblatt/core/platform/fehler.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/core/vorlagen.hpp"

namespace frischblatt {

namespace fs = std::filesystem;

namespace {

QString text(std::string_view schluessel) {
    return QString::fromStdString(L(schluessel));
}

}  // namespace

Namensdialog::Namensdialog(Vorlage vorlage, fs::path ordner, QWidget* eltern)
    : QDialog(eltern), vorlage_(std::move(vorlage)), ordner_(std::move(ordner)) {
    setWindowTitle(text("name.titel"));
    auto* spalte = new QVBoxLayout(this);
    auto* frage = new QLabel(text("name.frage"), this);
    feld_ = new QLineEdit(this);
    frage->setBuddy(feld_);
    hinweis_ = new QLabel(this);
    hinweis_->setWordWrap(true);
    hinweis_->setTextFormat(Qt::PlainText);
    auto* knoepfe = new QDialogButtonBox(this);
    anlegen_ = knoepfe->addButton(text("name.anlegen"), QDialogButtonBox::AcceptRole);
    knoepfe->addButton(text("name.abbrechen"), QDialogButtonBox::RejectRole);
    anlegen_->setDefault(true);
    spalte->addWidget(frage);
    spalte->addWidget(feld_);
    spalte->addWidget(hinweis_);
    spalte->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &Namensdialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &Namensdialog::reject);
    connect(feld_, &QLineEdit::textChanged, this, &Namensdialog::pruefen);

    std::string name;
    try {
        name = Vorlagen::vorschlag(vorlage_, ordner_).filename().native();
    } catch (const std::exception&) {
        // A base name that would not stay in the folder: the user types one.
    }
    const QString vorschlag = QFile::decodeName(QByteArray::fromStdString(name));
    feld_->setText(vorschlag);
    pruefen();
    const QString basis = QFile::decodeName(QByteArray::fromStdString(teileName(name).basis));
    feld_->setSelection(0, static_cast<int>(basis.size()));
    setMinimumWidth(360);
}

void Namensdialog::zeigeMangel(const QString& text) {
    hinweis_->setText(text);
    hinweis_->setVisible(!text.isEmpty());
    anlegen_->setEnabled(text.isEmpty());
}

void Namensdialog::pruefen() {
    const std::string name = QFile::encodeName(feld_->text()).toStdString();
    const auto mangel = Vorlagen::namensmangel(name, ordner_);
    zeigeMangel(mangel ? text(Vorlagen::mangelSchluessel(*mangel)) : QString());
}

void Namensdialog::accept() {
    if (angelegt_) {
        QDialog::accept();
        return;
    }
    const std::string name = QFile::encodeName(feld_->text()).toStdString();
    // A name taken since the last check is left to the exclusive creation below.
    if (const auto mangel = Vorlagen::namensmangel(name, ordner_);
        mangel && *mangel != Vorlagen::Namensmangel::vergeben) {
        zeigeMangel(text(Vorlagen::mangelSchluessel(*mangel)));
        return;
    }
    try {
        fs::path ziel = ordner_ / "";
        ziel += name;
        angelegt_ = Vorlagen::anlegenAls(vorlage_, ziel);
    } catch (const plattform::DateiFehler& fehler) {
        if (fehler.code() == std::errc::file_exists) {
            // Taken after the check: the creation was exclusive, nothing was replaced.
            zeigeMangel(text("name.mangel.inzwischen"));
        } else {
            // Another failure may pass (a full disk, a folder made writable): Create stays.
            hinweis_->setText(QString::fromUtf8(fehler.what()));
            hinweis_->setVisible(true);
        }
        return;
    }
    QDialog::accept();
}

}  // namespace frischblatt
