#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "frischblatt/shell.hpp"
#include "frischblatt/text.hpp"

namespace frischblatt {
namespace {

// The window's whole content.
QWidget* inhaltErzeugen(QWidget* fenster) {
    return new QWidget(fenster);
}

}  // namespace

Hauptfenster::Hauptfenster(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("haupt"));
    setWindowTitle(QString::fromStdString(L("menu.titel")));
    setCentralWidget(inhaltErzeugen(this));
    setMinimumSize(480, 560);
    resize(520, 720);
    if (const QScreen* bildschirm = screen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        bildschirm->availableGeometry()));
    }
}

void Hauptfenster::nachVorne() {
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

}  // namespace frischblatt
