// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/vorlagen_import.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/fenster/gruppe.hpp"
#include "frischblatt/fenster/stil.hpp"

namespace frischblatt::fenster {

namespace {

// Offers a list of templates as checkboxes, all checked at first, and reports the files of those
// still checked. The constructor makes one box per entry of angebot_, in the same order, and
// gewaehlt pairs the two lists by index. The dialog imports nothing itself; acting on the
// selection is left to the caller.
QString anzeige(std::string_view schluessel) {
    return QString::fromStdString(L(schluessel));
}

}  // namespace

VorlagenImport::VorlagenImport(std::vector<VorhandeneVorlage> angebot, QWidget* parent)
    : QDialog(parent), angebot_(std::move(angebot)) {
    setObjectName(QStringLiteral("vorlagenImport"));
    setWindowTitle(anzeige("app.import.titel"));
    setMinimumWidth(380);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 20, 20, 16);
    spalte->setSpacing(12);

    auto* erklaerung = new QLabel(anzeige("app.import.erklaerung"), this);
    erklaerung->setWordWrap(true);
    spalte->addWidget(erklaerung);

    // The list scrolls once it is longer than a screenful.
    auto* rollen = new QScrollArea(this);
    rollen->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the viewport, as there is no horizontal scroll bar to reach
    // anything wider.
    rollen->setWidgetResizable(true);
    rollen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rollen->viewport()->setBackgroundRole(QPalette::Window);
    auto* liste = new Gruppe;
    for (const VorhandeneVorlage& v : angebot_) {
        auto* kasten = new QCheckBox(QString::fromStdString(v.name), liste);
        kasten->setChecked(true);
        // A path may hold bytes that are not UTF-8, while fromStdString expects UTF-8, hence the
        // detour through gueltigesUtf8.
        kasten->setToolTip(QString::fromStdString(plattform::gueltigesUtf8(v.datei.native())));
        liste->zeilen()->addWidget(kasten);
        // Box i must belong to angebot_[i]: skipping or sorting entries here would make gewaehlt
        // return the wrong files.
        kaestchen_.push_back(kasten);
    }
    // Hands the list, made without a parent, over to the scroll area, which owns it from here on.
    rollen->setWidget(liste);
    spalte->addWidget(rollen, 1);

    auto* knoepfe = new QDialogButtonBox(this);
    uebernehmen_ =
        knoepfe->addButton(anzeige("app.import.uebernehmen"), QDialogButtonBox::AcceptRole);
    uebernehmen_->setObjectName(QStringLiteral("uebernehmen"));
    uebernehmen_->setDefault(true);
    knoepfe->addButton(anzeige("app.import.abbrechen"), QDialogButtonBox::RejectRole);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    spalte->addWidget(knoepfe);

    // Nothing checked, nothing to confirm.
    for (QCheckBox* kasten : kaestchen_) {
        // Connected only now, when uebernehmen_ exists and the boxes have been checked. With three
        // boxes, the button stays enabled until the third is cleared and returns with the first
        // one checked again.
        connect(kasten, &QCheckBox::toggled, this, [this] {
            uebernehmen_->setEnabled(
                std::any_of(kaestchen_.begin(), kaestchen_.end(),
                            [](const QCheckBox* k) { return k->isChecked(); }));
        });
    }
    // No toggled signal has arrived yet. All boxes start checked, so having one at all is enough;
    // an empty offer leaves the button disabled.
    uebernehmen_->setEnabled(!kaestchen_.empty());
}

// Keeps the order of the offer: of A, B and C with B cleared, it returns A and C. It does not look
// at how the dialog was closed, so the caller must check for acceptance.
std::vector<std::filesystem::path> VorlagenImport::gewaehlt() const {
    std::vector<std::filesystem::path> ergebnis;
    for (std::size_t i = 0; i < kaestchen_.size(); ++i) {
        if (kaestchen_[i]->isChecked()) {
            ergebnis.push_back(angebot_[i].datei);
        }
    }
    return ergebnis;
}

}  // namespace frischblatt::fenster
