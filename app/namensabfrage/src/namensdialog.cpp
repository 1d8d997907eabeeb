// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/namensabfrage/namensdialog.hpp"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/core/vorlagen.hpp"

namespace frischblatt {

namespace fs = std::filesystem;

namespace {

// Asks for a file name, checks it on every edit and creates the file from a template once the user
// accepts. The constructor proposes a name and wires the widgets; pruefen() passes its verdict to
// zeigeMangel(), which ties the hint and the Create button together; accept() has the last word
// through the creation itself. A folder whose place is a URI is listed once up front, and the
// checks then read namen_ instead of the folder. angelegt_ is set only after a successful
// creation, and callers read it to learn whether and where a file was made.
QString text(std::string_view schluessel) {
    return QString::fromStdString(L(schluessel));
}

}  // namespace

// A folder's names as listed once, for the checks while the user types.
class Gelistet final : public plattform::Zielordner {
  public:
    // Both arguments are kept by reference, so this object must not outlive them; each use below
    // builds one on the stack for a single check.
    Gelistet(plattform::Zielordner& ordner, const std::vector<std::string>& namen)
        : ordner_(ordner), namen_(namen) {}
    const fs::path& ort() const override { return ordner_.ort(); }
    plattform::Belegung belegung(const std::string& name) override {
        // Names are compared byte for byte, so one that differs only in case counts as free here.
        return std::find(namen_.begin(), namen_.end(), name) != namen_.end()
                   ? plattform::Belegung::belegt
                   : plattform::Belegung::frei;
    }
    std::optional<std::size_t> namensGrenze() override { return std::nullopt; }
    void kopieren(const fs::path&, const std::string&, plattform::Kopierlauf*) override {
        // A listing can answer questions but not create anything; accept() hands the real folder
        // to the creation instead.
        throw plattform::DateiFehler::aus(EOPNOTSUPP, "fehler.anlegen", ordner_.ort());
    }
    bool attributeSetzen(const std::string&, std::chrono::system_clock::time_point,
                         std::optional<mode_t>) noexcept override {
        return false;
    }

  private:
    plattform::Zielordner& ordner_;
    const std::vector<std::string>& namen_;
};

Namensdialog::Namensdialog(Vorlage vorlage, fs::path ordner, QWidget* eltern)
    : Namensdialog(std::move(vorlage),
                   std::make_unique<plattform::LokalerOrdner>(std::move(ordner)), eltern) {}

Namensdialog::Namensdialog(Vorlage vorlage, std::unique_ptr<plattform::Zielordner> ordner,
                           QWidget* eltern)
    : QDialog(eltern), vorlage_(std::move(vorlage)), ordner_(std::move(ordner)) {
    // namen_ stays empty for a local folder, which is then asked afresh on each check. It also
    // stays empty when the folder returns no listing.
    if (plattform::istUri(ordner_->ort())) {
        namen_ = ordner_->namen();
    }
    setWindowTitle(text("name.titel"));
    auto* spalte = new QVBoxLayout(this);
    auto* frage = new QLabel(text("name.frage"), this);
    feld_ = new QLineEdit(this);
    frage->setBuddy(feld_);
    hinweis_ = new QLabel(this);
    hinweis_->setWordWrap(true);
    // The hint can show an error's own text; plain format keeps Qt from reading parts of it as
    // markup.
    hinweis_->setTextFormat(Qt::PlainText);
    auto* knoepfe = new QDialogButtonBox(this);
    anlegen_ = knoepfe->addButton(text("name.anlegen"), QDialogButtonBox::AcceptRole);
    knoepfe->addButton(text("name.abbrechen"), QDialogButtonBox::RejectRole);
    // As the default button it answers Enter in the field, and while it is disabled Enter does
    // nothing.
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
        if (namen_) {
            Gelistet gelistet(*ordner_, *namen_);
            name = Vorlagen::vorschlag(vorlage_, gelistet);
        } else {
            name = Vorlagen::vorschlag(vorlage_, *ordner_);
        }
    } catch (const std::exception&) {
        // A base name that would not stay in the folder: the user types one.
    }
    const QString vorschlag = QFile::decodeName(QByteArray::fromStdString(name));
    feld_->setText(vorschlag);
    // Setting an empty suggestion on an empty field emits no textChanged, so this call is what
    // then disables Create and shows the reason.
    pruefen();
    const QString basis = QFile::decodeName(QByteArray::fromStdString(teileName(name).basis));
    // Typing replaces the base and keeps the ending. The length is taken from the decoded text
    // because the field counts UTF-16 units, not bytes.
    feld_->setSelection(0, static_cast<int>(basis.size()));
    setMinimumWidth(360);
}

// An empty text means the name is usable: it hides the hint and enables Create in one step.
void Namensdialog::zeigeMangel(const QString& text) {
    hinweis_->setText(text);
    hinweis_->setVisible(!text.isEmpty());
    anlegen_->setEnabled(text.isEmpty());
}

void Namensdialog::pruefen() {
    // The check sees the encoded bytes the file system will get, so length limits apply to bytes.
    const std::string name = QFile::encodeName(feld_->text()).toStdString();
    std::optional<Vorlagen::Namensmangel> mangel;
    if (namen_) {
        Gelistet gelistet(*ordner_, *namen_);
        mangel = Vorlagen::namensmangel(name, gelistet);
    } else {
        mangel = Vorlagen::namensmangel(name, *ordner_);
    }
    zeigeMangel(mangel ? text(Vorlagen::mangelSchluessel(*mangel)) : QString());
}

void Namensdialog::accept() {
    // Once the file exists, a further accept only closes the dialog and creates nothing.
    if (angelegt_) {
        QDialog::accept();
        return;
    }
    const std::string name = QFile::encodeName(feld_->text()).toStdString();
    // A name taken since the last check is left to the exclusive creation below.
    // A remote folder is not asked again: the creation itself finds a name taken.
    const auto mangel =
        namen_ ? std::optional<Vorlagen::Namensmangel>() : Vorlagen::namensmangel(name, *ordner_);
    if (mangel && *mangel != Vorlagen::Namensmangel::vergeben) {
        zeigeMangel(text(Vorlagen::mangelSchluessel(*mangel)));
        return;
    }
    try {
        Vorlagen::anlegenAls(vorlage_, *ordner_, name);
        // Reached only when the creation did not throw. For a URI the name is percent-encoded, so
        // "Bericht 2.md" ends as "Bericht%202.md".
        angelegt_ = plattform::eintragsOrt(ordner_->ort(), name);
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
