// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/fenster/dateidialog.hpp"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace frischblatt {

std::optional<std::vector<std::filesystem::path>> DateiDialog::waehlen() {
    QFileDialog dialog(QApplication::activeWindow());
    // Several existing files; a folder only opens, it is never chosen.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> gewaehlt;
    const QStringList dateien = dialog.selectedFiles();
    gewaehlt.reserve(static_cast<std::size_t>(dateien.size()));
    for (const QString& datei : dateien) {
        gewaehlt.emplace_back(QFile::encodeName(datei).toStdString());
    }
    return gewaehlt;
}

}  // namespace frischblatt
