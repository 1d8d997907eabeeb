#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace frischblatt::fenster {

class Schalter;

// A file manager that can host Frischblatt's module.
struct Dateimanager {
    const char* name;             // key of its display name
    QString programm;             // executable searched in PATH
    std::filesystem::path modul;  // where the install puts our module for it
    QString neustart;             // command that ends it, so its next start loads modules
};

// The file managers this build installs a module for, with the install locations known
// at build time.
std::vector<Dateimanager> bekannteDateimanager();

// What the dialog finds out about one file manager on this machine.
struct Befund {
    bool vorhanden = false;    // its program is in PATH
    bool installiert = false;  // our module lies where it loads modules from
    // A running instance started before the module was installed, so it has not loaded it.
    bool neustartNoetig = false;
};
Befund untersuchen(const Dateimanager& dm);

// The start time of the earliest running process of the current user whose program name
// is `programm`, in seconds since the epoch; nothing when none runs. Reads /proc.
std::optional<double> laeuftSeit(const QString& programm);

// Stands in for the system's extension settings: lists the file managers found here,
// whether the module is installed for each and whether one must be restarted to load it,
// and switches the extension on and off through the registry tool.
class Verwaltung : public QDialog {
    Q_OBJECT
  public:
    Verwaltung(std::function<bool()> istAn, std::function<void(bool)> setzen,
               std::vector<Dateimanager> dateimanager, QWidget* parent = nullptr);

    // Reads the enabled state and the file managers' state again.
    void aktualisieren();
    // Schedules aktualisieren() once for the next turn of the event loop.
    void einplanen();

    Schalter* schalter() const { return schalter_; }

  private:
    std::function<bool()> istAn_;
    std::function<void(bool)> setzen_;
    std::vector<Dateimanager> dateimanager_;
    Schalter* schalter_ = nullptr;
    QVBoxLayout* liste_ = nullptr;
    bool geplant_ = false;
};

}  // namespace frischblatt::fenster
