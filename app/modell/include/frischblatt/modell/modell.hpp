// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/kopieren.hpp"
#include "frischblatt/core/umzug.hpp"
#include "frischblatt/core/vorlage.hpp"
#include "frischblatt/modell/dateiauswahl.hpp"
#include "frischblatt/vorhandene/vorhandene.hpp"

namespace frischblatt {

class Modell;

// The line under an own template's row that shows what its name's fields make: the text
// "app.beispiel" around the name a file made now would get in a folder named by
// "app.beispiel.ordner". Nothing when the name has no fields.
std::optional<std::string> namensBeispiel(const Vorlage& vorlage);

// Two-way binding of one template's visibility in the file manager's menu: true while
// the template's id is not in the hidden list. Keeps the model and a copy of the template;
// once the model is gone the binding reads true and ignores writes.
class Sichtbarkeit {
  public:
    Sichtbarkeit(Modell& modell, Vorlage vorlage);

    bool wert() const;
    // Showing removes every entry equal to the id and assigns the settings (even when
    // nothing was removed); hiding an already hidden template changes nothing at all.
    void setzen(bool sichtbar) const;

  private:
    QPointer<Modell> modell_;
    Vorlage vorlage_;
};

// The companion app's one state object: the settings, both template lists, whether the
// file-manager extension is enabled, the templates offered for import, and the last
// error. Lives on the UI thread, and its fields are only ever assigned there. Every
// operation runs synchronously there and reports failures only through fehler(), except
// for the work that may read or copy whole files: the import offer is looked for, and
// large copies are made, on worker threads whose results are taken over on the UI thread.
//
// objectWillChange() is emitted before every assignment of one of the six fields, also
// when the new value equals the old one. Views that want to redraw after the change
// connect with Qt::QueuedConnection and read the fields then; that also covers the offer
// arriving after the operation that asked for it.
class Modell : public QObject {
    Q_OBJECT

  public:
    // How the import offer is found: runs on a worker thread, one call at a time, and
    // should return soon once the flag it is given is set (its answer is then dropped).
    using Angebotssuche =
        std::function<std::vector<VorhandeneVorlage>(const std::atomic<bool>& halt)>;

    // Uses `auswahl` for waehlen() (the window passes the real open dialog); without one,
    // waehlen() does nothing. The offer is found by vorhandeneVorlagen(), or by `suche`
    // when one is given (tests that need to hold a look up). Loads everything as
    // neuLaden() does, after moving an earlier version's layout (Umzug): it waits for a
    // file manager that is moving it too, and reports what stayed behind in fehler.
    explicit Modell(std::unique_ptr<DateiAuswahl> auswahl, QObject* parent = nullptr);
    Modell(std::unique_ptr<DateiAuswahl> auswahl, Angebotssuche suche, QObject* parent = nullptr);
    // Stops a look for the offer under way and a large copy, and waits for both: the look
    // stops within 64 KiB of the file it is comparing.
    ~Modell() override;

    // Copies of the fields.
    Einstellungen einst() const { return einst_; }
    std::vector<Vorlage> eingebaut() const { return eingebaut_; }
    std::vector<Vorlage> eigene() const { return eigene_; }
    // The templates the desktop's folders hold that are not among the own ones yet
    // (vorhandeneVorlagen()). Empty until the first look has ended. Each reload looks
    // again on a worker thread, since telling whether a template is already among the
    // own ones may read both whole: the UI thread never waits for it. Meanwhile the offer
    // stays as it was, less what importieren() has just copied in. The worker's answer is
    // assigned on the UI thread, objectWillChange() before it and angebotGefunden() after
    // it, and only when no reload came while it looked: then one more look follows, so
    // the offer shown is never older than the last reload.
    std::vector<VorhandeneVorlage> vorhandene() const { return vorhandene_; }
    // While a look for the offer runs or a further one waits for it.
    bool suchtAngebot() const { return static_cast<bool>(suche_); }
    bool erweiterungAn() const { return erweiterungAn_; }
    std::optional<std::string> fehler() const { return fehler_; }

    // The write path of the settings: assigns, then saves when the value differs from
    // the previous one (ids compared under canonical equivalence). A failed save sets
    // fehler and keeps the new value in memory.
    void einstSetzen(Einstellungen neu);

    // Reads settings, built-in templates, own templates and the enabled state afresh, and
    // starts a look for the import offer (see vorhandene()) without waiting for it.
    // Settings that changed on disk are taken over and written back once in the file's
    // canonical form; a missing file is written with the defaults when the values in
    // memory differ. A file that is there but cannot be read or decoded gives the
    // defaults in memory and is left untouched until the user next changes a setting.
    // Touches fehler only when writing back fails.
    void neuLaden();

    // When the reload after einschalten() runs.
    enum class Neuladen {
        sofort,
        // One second later: the window's enable button, whose tool run may take effect late.
        nachEinerSekunde,
    };
    // Switches the extension on or off through the registry tool, then reloads.
    void einschalten(bool an, Neuladen wann);

    // Template management. None of them throws; failures set fehler.
    Sichtbarkeit sichtbar(const Vorlage& vorlage);
    // Adds the files and folders as own templates (Vorlagen::hinzufuegen); the first
    // failure stops the rest. Always reloads, also for an empty list.
    // Every list is measured and copied on a worker thread. The call waits for a list of
    // at most kGrosseKopie bytes to be copied; a larger one, or one whose measuring takes
    // longer than kMessenMs, goes on after the call returns: kopierenBegonnen() and
    // kopierenBeendet() frame it, and the reload follows on the UI thread. Lists given
    // meanwhile wait for their turn.
    void hinzufuegen(const std::vector<std::filesystem::path>& quellen);
    // Copies the chosen templates of vorhandene() in, like hinzufuegen(), but goes on past
    // a failing item and reports every failure at the end. The originals are only read;
    // what went in is recorded, so that it is known to be imported without reading it,
    // and leaves the offer at once, before the reload's look for it has ended.
    void importieren(const std::vector<std::filesystem::path>& originale);

    // Above this many bytes a copy runs off the UI thread, with progress and a way back.
    static constexpr std::uint64_t kGrosseKopie = 100ULL * 1000 * 1000;
    // How long the UI thread waits for the worker to tell a list's size, from the
    // worker's start.
    static constexpr int kMessenMs = 500;
    // While a large copy runs: true, and its bytes copied so far and in all (0 while the
    // worker is still measuring).
    bool kopiertGerade() const { return static_cast<bool>(lauf_); }
    std::uint64_t kopiert() const;
    std::uint64_t kopierUmfang() const;
    // Stops the running large copy; what it made of the item it was copying is removed,
    // the items finished before stay. No error is reported for it.
    void kopierenAbbrechen();
    // Moves the template's file to the user's trash, drops its id from the hidden list
    // (also when the trash failed) and reloads.
    void entfernen(const Vorlage& vorlage);
    // Asks the open dialog; adds the chosen files, does nothing on cancel.
    void waehlen();
    // Creates the own-templates folder (failure ignored) and shows it in the file manager.
    void ordnerZeigen();

  Q_SIGNALS:
    void objectWillChange();
    // A look for the import offer has ended and its answer is assigned to vorhandene().
    void angebotGefunden();
    // A large copy started on a worker thread, and ended (done, failed or cancelled).
    void kopierenBegonnen();
    void kopierenBeendet();

  private:
    friend class Sichtbarkeit;
    enum class Speichern { wennGeaendert, nie };

    // One list to copy in: from hinzufuegen() (stops at the first failure) or from
    // importieren() (goes on, records what went in).
    struct Auftrag {
        std::vector<std::filesystem::path> quellen;
        bool importieren = false;
    };
    struct Fehlschlag {
        // Where it failed: creating the own-templates folder, one item, or outside both.
        enum class Schritt { ordner, quelle, unerwartet };
        Schritt schritt;
        std::filesystem::path quelle;  // with Schritt::quelle: the item that was not added
        int fehlernummer = 0;
        std::string meldung;  // when there is no error number
    };
    // Copies one list; runs on either thread. Cancelled through `lauf`. Never throws.
    static std::vector<Fehlschlag> abarbeiten(const Auftrag& auftrag,
                                              plattform::Kopierlauf* lauf) noexcept;
    // One list on its way through the worker (modell.cpp).
    struct Lauf;
    void annehmen(Auftrag auftrag);
    // `abgebrochen`: the user cancelled the list, so not every item of it was tried.
    void abschliessen(const Auftrag& auftrag, const std::vector<Fehlschlag>& fehler,
                      bool abgebrochen);
    void naechsterAuftrag();

    // One look for the import offer on its way through its worker (modell.cpp).
    struct Suche;
    // Starts a look, or marks the running one as stale so that one more follows it.
    void angebotSuchen();

    void einstZuweisen(Einstellungen neu, Speichern speichern);
    // Sets fehler to the items of an earlier version's layout that stayed in their old
    // place, one line each; does nothing when none did.
    void umzugMelden(const std::vector<Umzug::Verbleib>& verblieben);
    // Sets fehler to L("app.fehler") around `format` (a text of the app's table) with
    // `werte` in its "%s" places.
    void fehlerMelden(std::string_view format, std::initializer_list<std::string_view> werte);
    // The extension's bundle inside the app's plug-ins folder, worked out on each access.
    std::optional<plattform::Bundle> erweiterungsBundle() const;

    std::unique_ptr<DateiAuswahl> auswahl_;
    Einstellungen einst_;
    std::vector<Vorlage> eingebaut_;
    std::vector<Vorlage> eigene_;
    std::vector<VorhandeneVorlage> vorhandene_;
    bool erweiterungAn_ = false;
    std::optional<std::string> fehler_;

    // The large copy under way, and the lists waiting behind it.
    std::shared_ptr<Lauf> lauf_;
    QPointer<QThread> arbeiter_;
    std::vector<Auftrag> wartend_;

    // The look for the import offer under way, and whether a reload came meanwhile.
    Angebotssuche angebotssuche_;
    std::shared_ptr<Suche> suche_;
    QPointer<QThread> sucher_;
    bool nochmalSuchen_ = false;
};

}  // namespace frischblatt
