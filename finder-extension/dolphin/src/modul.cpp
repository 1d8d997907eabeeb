// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Dolphin's entry point: the file-item-action plug-in that KIO loads into Dolphin.
#include <KAbstractFileItemActionPlugin>
#include <KFileItemListProperties>
#include <KPluginFactory>
#include <QList>
#include <QVariantList>

#include <memory>

#include "frischblatt/dolphin/anbindung.hpp"

namespace {

class FrischblattDolphin final : public KAbstractFileItemActionPlugin {
    Q_OBJECT

  public:
    // Nothing may throw into Dolphin: without its working part the plug-in offers nothing.
    FrischblattDolphin(QObject* eltern, const QVariantList&)
        : KAbstractFileItemActionPlugin(eltern),
          anbindung_(frischblatt::gastgeber::erstellen<frischblatt::dolphin::Anbindung>()) {}

    // The actions are owned by the plug-in; `parentWidget` is Dolphin's window, which
    // outlives every menu and would collect one set of actions per right-click.
    QList<QAction*> actions(const KFileItemListProperties& eigenschaften,
                            QWidget* /*parentWidget*/) override {
        if (!anbindung_) {
            return {};
        }
        return anbindung_->aktionen(eigenschaften);
    }

  private:
    std::unique_ptr<frischblatt::dolphin::Anbindung> anbindung_;
};

}  // namespace

K_PLUGIN_CLASS_WITH_JSON(FrischblattDolphin, "frischblatt-dolphin.json")

#include "modul.moc"
