#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <vector>

#include "frischblatt/app/modell.hpp"

class QLabel;
class QPushButton;
class QScrollArea;

namespace frischblatt::fenster {

class Abschnitt;
class Punkt;
class Schalter;
class Verwaltung;
class VorlagenZeile;

// The whole content of the app's window: the extension's status with its enable and
// settings buttons, the open-after-create switch, the built-in and the own templates, and
// the model's last error, as a scrolling column of grouped sections. It owns the model,
// turns every gesture into one model operation and redraws after every model change.
// Files dropped anywhere on it become own templates.
class Hauptansicht : public QWidget {
    Q_OBJECT
  public:
    explicit Hauptansicht(QWidget* parent = nullptr);
    // With the model's open dialog answered by `auswahl` (tests).
    explicit Hauptansicht(std::unique_ptr<DateiAuswahl> auswahl, QWidget* parent = nullptr);
    ~Hauptansicht() override;

    Modell& modell() { return m; }

    // Redraws from the model's current fields. Runs by itself after model changes.
    void aktualisieren();

    // The rows currently shown, in order.
    std::vector<VorlagenZeile*> eingebauteZeilen() const { return eingebauteZeilen_; }
    std::vector<VorlagenZeile*> eigeneZeilen() const { return eigeneZeilen_; }
    // The stand-in for the system's extension settings, while it is open.
    Verwaltung* verwaltung() const;

  signals:
    // One drop's collected files, on the UI thread, right before they go to the model.
    void abgegeben(const std::vector<std::filesystem::path>& dateien);

  protected:
    void dragEnterEvent(QDragEnterEvent* ereignis) override;
    void dragMoveEvent(QDragMoveEvent* ereignis) override;
    void dropEvent(QDropEvent* ereignis) override;
    void changeEvent(QEvent* ereignis) override;

  private:
    void aufbauen();
    void einplanen();
    void einschalten();
    void verwaltungZeigen();
    void farbenSetzen();
    void zeilenSetzen(Abschnitt* abschnitt, std::vector<VorlagenZeile*>& zeilen,
                      std::vector<Vorlage>& gezeigt, const std::vector<Vorlage>& liste,
                      int vorPosition, bool mitEntfernen);

    // Owned here; `m` is the name the view's code uses for it.
    std::unique_ptr<Modell> modell_;
    Modell& m;
    bool geplant_ = false;

    QScrollArea* rollen_ = nullptr;
    QLabel* programmSymbol_ = nullptr;
    QLabel* titel_ = nullptr;
    Punkt* punkt_ = nullptr;
    QLabel* statusText_ = nullptr;
    QPushButton* einschaltenKnopf_ = nullptr;
    QPushButton* einstellungenKnopf_ = nullptr;
    QLabel* oeffnenText_ = nullptr;
    Schalter* oeffnen_ = nullptr;
    Abschnitt* eingebautAbschnitt_ = nullptr;
    Abschnitt* eigeneAbschnitt_ = nullptr;
    QWidget* leer_ = nullptr;
    QLabel* leerSymbol_ = nullptr;
    QLabel* leerText_ = nullptr;
    QPushButton* hinzufuegenKnopf_ = nullptr;
    QPushButton* ordnerKnopf_ = nullptr;
    Abschnitt* fehlerAbschnitt_ = nullptr;
    QLabel* fehlerText_ = nullptr;

    std::vector<VorlagenZeile*> eingebauteZeilen_;
    std::vector<VorlagenZeile*> eigeneZeilen_;
    std::vector<Vorlage> gezeigtEingebaut_;
    std::vector<Vorlage> gezeigtEigene_;
    QPointer<Verwaltung> verwaltung_;
};

}  // namespace frischblatt::fenster

Q_DECLARE_METATYPE(std::vector<std::filesystem::path>)
