// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/modell/modell.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/pluginkit/kennung.hpp"
#include "frischblatt/registry/register.hpp"

namespace fs = std::filesystem;
using namespace frischblatt;

namespace {

void schreibe(const fs::path& pfad, std::string_view inhalt) {
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

// The file's bytes; a missing file reads as a text no test writes.
std::string lies(const fs::path& pfad) {
    return plattform::lesen(pfad).value_or("<fehlt>");
}

// A replaced settings file has a new inode, since it is written atomically by renaming.
ino_t inode(const fs::path& pfad) {
    struct stat st = {};
    return ::stat(pfad.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Lets queued calls run for about `ms` milliseconds.
void warte(int ms) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    QCoreApplication::processEvents();
}

// Runs the event loop until the model's look for the import offer has ended and its answer
// is assigned; false when that takes more than ten seconds.
bool angebotAbwarten(const Modell& m) {
    for (int i = 0; i < 1000 && m.suchtAngebot(); ++i) {
        warte(10);
    }
    return !m.suchtAngebot();
}

// A gate for the model's looks for the import offer (schranke()), which the test opens.
// Each look takes the real offer as it is at its start, then waits at the gate until the
// test opens it or the model sets the stop flag, and only then answers. So what a look
// answers is known, and a look is under way for as long as the test wants. A look waits
// at most 20 s: a model that waited for it fails the test rather than hanging it.
struct Schranke {
    std::mutex sperre;
    std::condition_variable wink;
    bool offen = false;
    int erreicht = 0;    // looks that came to the gate
    int angehalten = 0;  // looks let go by the stop flag

    void setzen(bool auf) {
        {
            const std::lock_guard halten(sperre);
            offen = auf;
        }
        wink.notify_all();
    }
    // Waits until `n` looks have come to the gate; false after ten seconds.
    bool abwarten(int n) {
        std::unique_lock warten(sperre);
        return wink.wait_for(warten, std::chrono::seconds(10), [&] { return erreicht >= n; });
    }
    using Zaehler = int Schranke::*;
    int zahl(Zaehler feld) {
        const std::lock_guard halten(sperre);
        return this->*feld;
    }
};

Modell::Angebotssuche schranke(const std::shared_ptr<Schranke>& s) {
    return [s](const std::atomic<bool>& halt) {
        std::vector<VorhandeneVorlage> angebot = vorhandeneVorlagen(&halt);
        std::unique_lock warten(s->sperre);
        ++s->erreicht;
        s->wink.notify_all();
        const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!s->offen && !halt && std::chrono::steady_clock::now() < frist) {
            // The stop flag comes without a notification.
            s->wink.wait_for(warten, std::chrono::milliseconds(5));
        }
        if (halt) {
            ++s->angehalten;
        }
        return angebot;
    };
}

std::vector<std::string> ids(const std::vector<Vorlage>& liste) {
    std::vector<std::string> ergebnis;
    for (const Vorlage& v : liste) {
        ergebnis.push_back(v.id);
    }
    return ergebnis;
}

class Antwort final : public DateiAuswahl {
  public:
    Antwort(std::optional<std::vector<fs::path>> antwort, int& aufrufe)
        : antwort_(std::move(antwort)), aufrufe_(aufrufe) {}
    std::optional<std::vector<fs::path>> waehlen() override {
        ++aufrufe_;
        return antwort_;
    }

  private:
    std::optional<std::vector<fs::path>> antwort_;
    int& aufrufe_;
};

class ModellTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* heim = std::getenv("FRISCHBLATT_TEST_HOME");
        ASSERT_NE(heim, nullptr);
        heim_ = heim;
        for (const char* ordner : {"Library", ".local", ".config", "quellen", "Vorlagen"}) {
            fs::remove_all(heim_ / ordner);
        }
        bundle_ = heim_.parent_path() / "Frischblatt.app";
        fs::remove_all(bundle_);
        erweiterungAnlegen();
        fs::create_directories(bundle_ / "Contents/MacOS");
        const fs::path tabelle = bundle_ / "Contents/Resources/locale/en/LC_MESSAGES";
        fs::create_directories(tabelle);
        fs::copy_file(FRISCHBLATT_TEST_TABELLE, tabelle / "Localizable.mo");
        fs::create_directories(heim_ / ".local/share/Trash");
        plattform::hauptBundleFestlegen(bundle_);
    }
    void TearDown() override { plattform::hauptBundleFestlegen(std::nullopt); }

    fs::path erweiterung() const { return bundle_ / "Contents/PlugIns/FrischblattFinder.appex"; }
    void erweiterungAnlegen() const {
        const fs::path vorlagen = erweiterung() / "Contents/Resources/Vorlagen";
        schreibe(vorlagen / "text.txt", "Text\n");
        schreibe(vorlagen / "leer", "");
        schreibe(vorlagen / "markdown.md", "# Titel\n");
    }
    fs::path quelle(const std::string& name, std::string_view inhalt = "Inhalt\n") const {
        const fs::path pfad = heim_ / "quellen" / name;
        schreibe(pfad, inhalt);
        return pfad;
    }
    std::unique_ptr<Modell> modell(std::optional<std::vector<fs::path>> antwort = std::nullopt) {
        return beobachten(
            std::make_unique<Modell>(std::make_unique<Antwort>(std::move(antwort), dialoge_)));
    }
    // A model whose looks for the import offer wait at `s`.
    std::unique_ptr<Modell> modell(const std::shared_ptr<Schranke>& s) {
        return beobachten(std::make_unique<Modell>(
            std::make_unique<Antwort>(std::nullopt, dialoge_), schranke(s)));
    }
    std::unique_ptr<Modell> beobachten(std::unique_ptr<Modell> m) {
        QObject::connect(m.get(), &Modell::objectWillChange, [this] { ++signale_; });
        signale_ = 0;
        return m;
    }
    static Vorlage mitId(const std::vector<Vorlage>& liste, std::string_view id) {
        for (const Vorlage& v : liste) {
            if (v.id == id) {
                return v;
            }
        }
        ADD_FAILURE() << "no template " << id;
        return Vorlage(std::string(id), "", "/", false);
    }
    static std::string fehlerPraefix() { return "Fehler: "; }

    fs::path heim_;
    fs::path bundle_;
    int signale_ = 0;
    int dialoge_ = 0;
};

// An earlier version's layout: the first start shows the same templates, hidden entries
// and settings from today's places; where a new place holds other data, nothing moves
// and the error says so.
TEST_F(ModellTest, ErsterStartZiehtAltesLagerUm) {
    const fs::path alt = Ablage::frueherOrdner(heim_);
    const auto altesLager = [&] {
        schreibe(alt / "einstellungen.json",
                 einstellungenKodieren(Einstellungen({"eigen:Brief.txt", "eingebaut:leer"}, true)));
        schreibe(alt / "Vorlagen/Brief.txt", "Brief\n");
        schreibe(alt / "Vorlagen/Notiz.md", "# Notiz\n");
    };
    altesLager();
    {
        auto m = modell();
        EXPECT_EQ(m->einst(), Einstellungen({"eigen:Brief.txt", "eingebaut:leer"}, true));
        EXPECT_EQ(ids(m->eigene()),
                  (std::vector<std::string>{"eigen:Brief.txt", "eigen:Notiz.md"}));
        EXPECT_EQ(mitId(m->eigene(), "eigen:Notiz.md").quelle,
                  Ablage::eigeneVorlagen() / "Notiz.md");
        EXPECT_EQ(
            ids(m->eingebaut()),
            (std::vector<std::string>{"eingebaut:leer", "eingebaut:markdown", "eingebaut:text"}));
        EXPECT_FALSE(m->fehler());
        EXPECT_FALSE(fs::exists(heim_ / "Library"));
    }

    fs::remove_all(Ablage::eigeneVorlagen());
    altesLager();
    fs::remove(alt / "einstellungen.json");
    schreibe(Ablage::eigeneVorlagen() / "Anderes.txt", "anders\n");
    auto m = modell();
    EXPECT_EQ(ids(m->eigene()), std::vector<std::string>{"eigen:Anderes.txt"});
    EXPECT_EQ(m->fehler(), fehlerPraefix() + "Nicht umgezogen „" + (alt / "Vorlagen").native() +
                               "“ → „" + Ablage::eigeneVorlagen().native() + "“");
    EXPECT_EQ(lies(alt / "Vorlagen/Brief.txt"), "Brief\n");
}

TEST_F(ModellTest, ErsterStartOhneEinstellungsdateiSchreibtNichts) {
    auto m = modell();
    EXPECT_FALSE(fs::exists(Ablage::einstellungsDatei()));
    EXPECT_EQ(m->einst(), Einstellungen{});
    EXPECT_EQ(ids(m->eingebaut()),
              (std::vector<std::string>{"eingebaut:leer", "eingebaut:markdown", "eingebaut:text"}));
    EXPECT_TRUE(m->eigene().empty());
    EXPECT_FALSE(m->erweiterungAn());
    EXPECT_FALSE(m->fehler());
    EXPECT_FALSE(fs::exists(Ablage::eigeneVorlagen()));

    // A reload with nothing changed still signals every assignment, and writes nothing.
    m->neuLaden();
    EXPECT_EQ(signale_, 4);
    EXPECT_FALSE(fs::exists(Ablage::einstellungsDatei()));
    EXPECT_FALSE(m->fehler());
}

TEST_F(ModellTest, AenderungVonAussenWirdUebernommenUndEinmalZurueckgeschrieben) {
    auto m = modell();
    const fs::path datei = Ablage::einstellungsDatei();
    schreibe(datei, R"({"extra":1,"oeffnen":true,"ausgeblendet":["eingebaut:text"]})");
    m->neuLaden();
    const Einstellungen erwartet({"eingebaut:text"}, true);
    EXPECT_EQ(m->einst(), erwartet);
    EXPECT_EQ(lies(datei), einstellungenKodieren(erwartet));

    const ino_t geschrieben = inode(datei);
    m->neuLaden();
    EXPECT_EQ(inode(datei), geschrieben);
    EXPECT_EQ(m->einst(), erwartet);
}

TEST_F(ModellTest, GeloeschteDateiWirdMitVorgabenNeuGeschrieben) {
    auto m = modell();
    m->einstSetzen(Einstellungen({}, true));
    const fs::path datei = Ablage::einstellungsDatei();
    ASSERT_EQ(lies(datei), einstellungenKodieren(Einstellungen({}, true)));
    fs::remove(datei);
    m->neuLaden();
    EXPECT_EQ(m->einst(), Einstellungen{});
    EXPECT_EQ(lies(datei), einstellungenKodieren(Einstellungen{}));
}

TEST_F(ModellTest, NichtDekodierbareDateiBleibtBisZurNaechstenAenderung) {
    const fs::path datei = Ablage::einstellungsDatei();
    schreibe(datei, einstellungenKodieren(Einstellungen({"eingebaut:leer"}, true)));
    auto m = modell();
    ASSERT_EQ(m->einst(), Einstellungen({"eingebaut:leer"}, true));

    for (const std::string_view kaputt :
         {std::string_view("{"), std::string_view(R"({"ausgeblendet":[]})")}) {
        schreibe(datei, kaputt);
        m->neuLaden();
        EXPECT_EQ(m->einst(), Einstellungen{});
        EXPECT_EQ(lies(datei), kaputt);
        EXPECT_FALSE(m->fehler());
    }
    m->einstSetzen(Einstellungen({}, true));
    EXPECT_EQ(lies(datei), einstellungenKodieren(Einstellungen({}, true)));
}

TEST_F(ModellTest, NeuLadenLiestDieEinstellungenMitDerselbenGrenzeWieLaden) {
    auto m = modell();
    const fs::path datei = Ablage::einstellungsDatei();
    // Valid JSON behind 16 MiB of blanks: too large to be a settings file of ours.
    const std::string riesig = std::string(16 * 1024 * 1024, ' ') +
                               R"({"ausgeblendet":["eingebaut:text"],"oeffnen":true})";
    schreibe(datei, riesig);
    m->neuLaden();
    EXPECT_EQ(m->einst(), Einstellungen{});
    EXPECT_EQ(m->einst(), Einstellungen::laden());
    EXPECT_EQ(fs::file_size(datei), riesig.size());
}

TEST_F(ModellTest, GesperrterEinstellungsordnerSetztFehlerUndBehaeltDenWert) {
    // A file where the folder belongs: creating the folder fails, also for root.
    const fs::path sperre = Ablage::ordner();
    schreibe(sperre, "kein Ordner");
    auto m = modell();
    EXPECT_FALSE(m->fehler());

    m->sichtbar(mitId(m->eingebaut(), "eingebaut:text")).setzen(false);
    ASSERT_TRUE(m->fehler());
    EXPECT_EQ(m->fehler()->rfind(fehlerPraefix(), 0), 0U) << *m->fehler();
    EXPECT_GT(m->fehler()->size(), fehlerPraefix().size());
    EXPECT_EQ(m->einst().ausgeblendet, std::vector<std::string>{"eingebaut:text"});
    EXPECT_EQ(lies(sperre), "kein Ordner");

    // The reload brings back the file's value (the defaults) and fails to write it again:
    // five assignments, the fifth being the new error.
    signale_ = 0;
    m->neuLaden();
    EXPECT_EQ(m->einst(), Einstellungen{});
    EXPECT_EQ(signale_, 5);
    EXPECT_TRUE(m->fehler());

    // Adding cannot create the own-templates folder where a file blocks it either.
    const fs::path vorlagenSperre = Ablage::eigeneVorlagen().parent_path();
    schreibe(vorlagenSperre, "kein Ordner");
    const fs::path a = quelle("a.txt");
    m->hinzufuegen({a});
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(m->eigene().empty());
    EXPECT_EQ(lies(sperre), "kein Ordner");
    EXPECT_EQ(lies(vorlagenSperre), "kein Ordner");
}

TEST_F(ModellTest, DoppelteEintraegeImVersteckListe) {
    const fs::path datei = Ablage::einstellungsDatei();
    schreibe(datei, einstellungenKodieren(Einstellungen(
                        {"eingebaut:text", "eingebaut:leer", "eingebaut:text"}, false)));
    auto m = modell();
    const Sichtbarkeit text = m->sichtbar(mitId(m->eingebaut(), "eingebaut:text"));
    EXPECT_FALSE(text.wert());

    // Hiding a hidden template: no assignment, no write.
    const ino_t vorher = inode(datei);
    signale_ = 0;
    text.setzen(false);
    EXPECT_EQ(signale_, 0);
    EXPECT_EQ(inode(datei), vorher);

    // Showing removes every entry of the id.
    text.setzen(true);
    EXPECT_EQ(signale_, 1);
    EXPECT_TRUE(text.wert());
    EXPECT_EQ(m->einst().ausgeblendet, std::vector<std::string>{"eingebaut:leer"});
    EXPECT_EQ(einstellungenDekodieren(lies(datei)), m->einst());

    // Showing a shown template assigns an equal value and writes nothing.
    const ino_t gezeigt = inode(datei);
    text.setzen(true);
    EXPECT_EQ(signale_, 2);
    EXPECT_EQ(inode(datei), gezeigt);

    // Hiding twice gives one entry, appended at the end.
    text.setzen(false);
    text.setzen(false);
    EXPECT_FALSE(text.wert());
    const std::vector<std::string> erwartet{"eingebaut:leer", "eingebaut:text"};
    EXPECT_EQ(m->einst().ausgeblendet, erwartet);
    EXPECT_EQ(einstellungenDekodieren(lies(datei)), Einstellungen(erwartet, false));
}

TEST_F(ModellTest, IdsGeltenUnterKanonischerAequivalenz) {
    const std::string zusammengesetzt = "eigen:Caf\xC3\xA9.txt";
    const std::string zerlegt = "eigen:Cafe\xCC\x81.txt";
    schreibe(Ablage::einstellungsDatei(),
             einstellungenKodieren(Einstellungen({zerlegt, "x", zerlegt}, false)));
    schreibe(Ablage::eigeneVorlagen() / "Caf\xC3\xA9.txt", "");
    auto m = modell();
    const Sichtbarkeit cafe = m->sichtbar(mitId(m->eigene(), zusammengesetzt));
    EXPECT_FALSE(cafe.wert());
    cafe.setzen(false);
    EXPECT_EQ(m->einst().ausgeblendet, (std::vector<std::string>{zerlegt, "x", zerlegt}));
    cafe.setzen(true);
    EXPECT_EQ(m->einst().ausgeblendet, std::vector<std::string>{"x"});
}

TEST_F(ModellTest, HinzufuegenHaeltBeimErstenFehlerAn) {
    auto m = modell();
    const fs::path a = quelle("a.txt", "A");
    const fs::path fehlt = heim_ / "quellen" / "fehlt.txt";
    const fs::path c = quelle("c.txt", "C");
    signale_ = 0;
    m->hinzufuegen({a, fehlt, c});
    const fs::path ordner = Ablage::eigeneVorlagen();
    EXPECT_EQ(lies(ordner / "a.txt"), "A");
    EXPECT_FALSE(fs::exists(ordner / "fehlt.txt"));
    EXPECT_FALSE(fs::exists(ordner / "c.txt"));
    // Worded by the app's table alone: no library message, no second prefix.
    EXPECT_EQ(m->fehler(),
              "Fehler: Hinzuf\xC3\xBCgen \xE2\x80\x9E"
              "fehlt.txt\xE2\x80\x9C: fehlt");
    EXPECT_EQ(ids(m->eigene()), std::vector<std::string>{"eigen:a.txt"});
    EXPECT_EQ(signale_, 5);  // the error, then the reload
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(c));
}

TEST_F(ModellTest, HinzufuegenWaehltFreieNamen) {
    struct Fall {
        std::string name;
        std::vector<std::string> kopien;
    };
    const std::vector<Fall> faelle{
        {"Brief.docx", {"Brief.docx", "Brief 2.docx", "Brief 3.docx"}},
        {"Makefile", {"Makefile", "Makefile 2"}},
        {"archiv.tar.gz", {"archiv.tar.gz", "archiv.tar 2.gz"}},
        {".versteckt", {".versteckt"}},
    };
    auto m = modell();
    const fs::path ordner = Ablage::eigeneVorlagen();
    for (const Fall& fall : faelle) {
        const fs::path q = quelle(fall.name, fall.name);
        for (const std::string& kopie : fall.kopien) {
            m->hinzufuegen({q});
            EXPECT_EQ(lies(ordner / kopie), fall.name) << kopie;
        }
    }
    EXPECT_FALSE(m->fehler());
    // Hidden names are copied but not listed.
    EXPECT_EQ(m->eigene().size(), 7U);

    // A file that already lies in the own-templates folder gets a numbered copy.
    m->hinzufuegen({ordner / "Brief.docx"});
    EXPECT_EQ(lies(ordner / "Brief 4.docx"), "Brief.docx");
    EXPECT_FALSE(m->fehler());
}

TEST_F(ModellTest, HinzufuegenVonOrdnernUndLeererListe) {
    auto m = modell();
    m->hinzufuegen({});
    EXPECT_TRUE(fs::is_directory(Ablage::eigeneVorlagen()));
    EXPECT_EQ(signale_, 4);
    EXPECT_FALSE(m->fehler());

    quelle("Projekt/a.txt", "a");
    quelle("Projekt/unter/b.txt", "b");
    m->hinzufuegen({heim_ / "quellen" / "Projekt" / ""});
    const fs::path kopie = Ablage::eigeneVorlagen() / "Projekt";
    EXPECT_EQ(lies(kopie / "a.txt"), "a");
    EXPECT_EQ(lies(kopie / "unter" / "b.txt"), "b");
    EXPECT_EQ(ids(m->eigene()), std::vector<std::string>{"eigen:Projekt"});
    EXPECT_FALSE(m->fehler());

    // A folder that holds the own-templates folder would end up inside its own copy.
    for (const fs::path& vorfahr : {heim_ / ".local", Ablage::eigeneVorlagen()}) {
        m->hinzufuegen({vorfahr});
        EXPECT_TRUE(m->fehler()) << vorfahr;
        EXPECT_EQ(ids(m->eigene()), std::vector<std::string>{"eigen:Projekt"});
    }
}

TEST_F(ModellTest, EntfernenLegtInDenPapierkorbUndZeigtDieIdWieder) {
    auto m = modell();
    m->hinzufuegen({quelle("notiz.md", "N")});
    const Vorlage notiz = mitId(m->eigene(), "eigen:notiz.md");
    m->sichtbar(notiz).setzen(false);
    ASSERT_EQ(m->einst().ausgeblendet, std::vector<std::string>{"eigen:notiz.md"});

    m->entfernen(notiz);
    EXPECT_FALSE(m->fehler()) << *m->fehler();
    EXPECT_FALSE(fs::exists(notiz.quelle));
    const fs::path papierkorb = heim_ / ".local/share/Trash";
    EXPECT_EQ(lies(papierkorb / "files" / "notiz.md"), "N");
    EXPECT_TRUE(fs::exists(papierkorb / "info" / "notiz.md.trashinfo"));
    EXPECT_TRUE(m->einst().ausgeblendet.empty());
    EXPECT_EQ(einstellungenDekodieren(lies(Ablage::einstellungsDatei())), Einstellungen{});
    EXPECT_TRUE(m->eigene().empty());

    // A file of the same name added later starts out shown.
    m->hinzufuegen({quelle("notiz.md")});
    EXPECT_TRUE(m->sichtbar(mitId(m->eigene(), "eigen:notiz.md")).wert());
}

TEST_F(ModellTest, EntfernenEinerVerschwundenenDatei) {
    auto m = modell();
    m->hinzufuegen({quelle("weg.txt")});
    const Vorlage weg = mitId(m->eigene(), "eigen:weg.txt");
    m->sichtbar(weg).setzen(false);
    fs::remove(weg.quelle);

    m->entfernen(weg);
    // GIO's own message begins with "Error trashing file"; the app words the failure itself.
    EXPECT_EQ(m->fehler(), "Fehler: Papierkorb \xE2\x80\x9Eweg\xE2\x80\x9C: fehlt");
    EXPECT_TRUE(m->einst().ausgeblendet.empty());
    EXPECT_TRUE(m->eigene().empty());

    // A location that is not absolute is refused rather than taken from the working folder.
    const fs::path x = quelle("x.txt");
    const fs::path arbeitsordner = fs::current_path();
    fs::current_path(x.parent_path());
    m->entfernen(Vorlage("eigen:x.txt", "x", "x.txt", false));
    fs::current_path(arbeitsordner);
    EXPECT_TRUE(fs::exists(x));
    EXPECT_FALSE(fs::exists(heim_ / ".local/share/Trash/files/x.txt"));
}

TEST_F(ModellTest, WaehlenAbbrechenTutNichts) {
    auto m = modell(std::nullopt);
    m->waehlen();
    EXPECT_EQ(dialoge_, 1);
    EXPECT_EQ(signale_, 0);
    EXPECT_FALSE(fs::exists(Ablage::eigeneVorlagen()));
}

TEST_F(ModellTest, WaehlenFuegtDieGewaehltenDateienHinzu) {
    const fs::path b = quelle("b.txt", "B");
    const fs::path a = quelle("a.txt", "A");
    auto m = modell(std::vector<fs::path>{b, a});
    m->waehlen();
    EXPECT_EQ(dialoge_, 1);
    EXPECT_EQ(ids(m->eigene()), (std::vector<std::string>{"eigen:a.txt", "eigen:b.txt"}));
    EXPECT_FALSE(m->fehler());
}

TEST_F(ModellTest, SignalKommtVorJederZuweisung) {
    auto m = modell();
    struct Stand {
        Einstellungen einst;
        std::size_t eigene;
        bool an;
        bool fehler;
    };
    std::vector<Stand> staende;
    QObject::connect(m.get(), &Modell::objectWillChange, [&] {
        staende.push_back(
            {m->einst(), m->eigene().size(), m->erweiterungAn(), m->fehler().has_value()});
    });

    schreibe(Ablage::einstellungsDatei(), einstellungenKodieren(Einstellungen({}, true)));
    schreibe(Ablage::eigeneVorlagen() / "neu.txt", "");
    Register::schreiben(Register::Stand{{}, {std::string(erweiterungsKennung)}});
    m->neuLaden();
    ASSERT_EQ(staende.size(), 4U);
    EXPECT_EQ(staende[0].einst, Einstellungen{});          // before einst
    EXPECT_EQ(staende[1].einst, Einstellungen({}, true));  // before eingebaut
    EXPECT_EQ(staende[2].eigene, 0U);                      // before eigene
    EXPECT_EQ(staende[3].eigene, 1U);                      // before erweiterungAn
    EXPECT_FALSE(staende[3].an);
    EXPECT_TRUE(m->erweiterungAn());

    staende.clear();
    m->entfernen(Vorlage("eigen:nichts.txt", "nichts", heim_ / "nichts.txt", false));
    ASSERT_FALSE(staende.empty());
    EXPECT_FALSE(staende[0].fehler);  // before fehler
    EXPECT_TRUE(m->fehler());
}

TEST_F(ModellTest, OhneErweiterungsBundleBleibtDieEingebauteListe) {
    fs::remove_all(erweiterung());
    schreibe(Ablage::eigeneVorlagen() / "eigen.txt", "");
    auto m = modell();
    EXPECT_TRUE(m->eingebaut().empty());
    EXPECT_EQ(ids(m->eigene()), std::vector<std::string>{"eigen:eigen.txt"});

    erweiterungAnlegen();
    m->neuLaden();
    EXPECT_EQ(m->eingebaut().size(), 3U);

    // Once found, the list stays when the bundle goes away; that reload assigns three fields.
    fs::remove_all(erweiterung());
    signale_ = 0;
    m->neuLaden();
    EXPECT_EQ(signale_, 3);
    EXPECT_EQ(m->eingebaut().size(), 3U);
}

TEST_F(ModellTest, NamenMitBeliebigenBytes) {
    const std::string name = "\xFF\xFE Bericht \"%s\"\n\\ 100%.txt";
    auto m = modell();
    m->hinzufuegen({quelle(name, "bytes")});
    EXPECT_FALSE(m->fehler()) << *m->fehler();
    const fs::path kopie = Ablage::eigeneVorlagen() / name;
    EXPECT_EQ(lies(kopie), "bytes");
    ASSERT_EQ(m->eigene().size(), 1U);
    const Vorlage v = m->eigene().front();
    EXPECT_EQ(v.quelle, kopie);

    m->sichtbar(v).setzen(false);
    EXPECT_FALSE(m->fehler()) << *m->fehler();
    EXPECT_FALSE(m->sichtbar(v).wert());

    m->entfernen(v);
    EXPECT_FALSE(m->fehler()) << *m->fehler();
    EXPECT_FALSE(fs::exists(kopie));
    EXPECT_TRUE(m->einst().ausgeblendet.empty());
    EXPECT_TRUE(m->eigene().empty());
}

std::vector<std::string> namen(const std::vector<VorhandeneVorlage>& liste) {
    std::vector<std::string> ergebnis;
    for (const VorhandeneVorlage& v : liste) {
        ergebnis.push_back(v.name);
    }
    return ergebnis;
}

// Imports everything the model offers.
void alleImportieren(Modell& m) {
    std::vector<fs::path> originale;
    for (const VorhandeneVorlage& v : m.vorhandene()) {
        originale.push_back(v.datei);
    }
    m.importieren(originale);
}

// The templates the user keeps for the file managers: the XDG templates folder and the
// descriptors in ~/.local/share/templates, offered until they are among the own templates,
// imported without touching the originals.
TEST_F(ModellTest, VorhandeneVorlagenWerdenAngebotenUndImportiert) {
    const fs::path dirs = heim_ / ".config/user-dirs.dirs";
    schreibe(dirs, "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    const fs::path xdg = heim_ / "Vorlagen";
    schreibe(xdg / "Brief.odt", "Brief");
    schreibe(xdg / ".versteckt.txt", "versteckt");
    schreibe(xdg / "Projekt/plan.md", "Plan");
    schreibe(xdg / "Gleich.txt", "gleich");
    schreibe(Ablage::eigeneVorlagen() / "Gleich.txt", "gleich");
    schreibe(xdg / "Anders.txt", "neu");
    schreibe(Ablage::eigeneVorlagen() / "Anders.txt", "alt");

    const fs::path kde = heim_ / ".local/share/templates";
    const auto beschreibung = [&](const char* datei, const std::string& rest) {
        schreibe(kde / datei, "[Desktop Entry]\nName=Beschriftung\n" + rest);
    };
    schreibe(kde / ".source/Tabelle.ods", "Tabelle");
    beschreibung("Tabelle.desktop", "Type=Link\nURL=.source/Tabelle.ods\n");
    const fs::path notiz = quelle("Notiz.md", "Notiz");
    beschreibung("Notiz.desktop", "Type=Link\nURL=file://" + notiz.string() + "\n");
    beschreibung("Fehlt.desktop", "Type=Link\nURL=.source/Fehlt.txt\n");
    beschreibung("Programm.desktop", "Type=Application\nExec=true\nURL=.source/Tabelle.ods\n");
    beschreibung("Netz.desktop", "Type=Link\nURL=https://example.org/Vorlage.odt\n");
    // Named by both places: offered once.
    beschreibung("Brief.desktop", "Type=Link\nURL=" + (xdg / "Brief.odt").string() + "\n");

    auto m = modell();
    const std::vector<std::string> erwartet{"Anders.txt", "Brief.odt", "Notiz.md", "Projekt",
                                            "Tabelle.ods"};
    ASSERT_TRUE(angebotAbwarten(*m));
    ASSERT_EQ(namen(m->vorhandene()), erwartet);

    alleImportieren(*m);
    EXPECT_FALSE(m->fehler()) << *m->fehler();
    const fs::path eigene = Ablage::eigeneVorlagen();
    EXPECT_EQ(lies(eigene / "Tabelle.ods"), "Tabelle");
    EXPECT_EQ(lies(eigene / "Notiz.md"), "Notiz");
    EXPECT_EQ(lies(eigene / "Projekt/plan.md"), "Plan");
    EXPECT_EQ(lies(eigene / "Anders 2.txt"), "neu");
    EXPECT_EQ(lies(eigene / "Anders.txt"), "alt");
    // The originals are as they were.
    EXPECT_EQ(lies(xdg / "Brief.odt"), "Brief");
    EXPECT_EQ(lies(kde / ".source/Tabelle.ods"), "Tabelle");
    EXPECT_EQ(lies(notiz), "Notiz");
    // What is in now is offered no more, also the one that went in under a free name.
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_TRUE(m->vorhandene().empty()) << namen(m->vorhandene()).front();
    // A same-named file with other contents than any own template is offered.
    schreibe(xdg / "Anders.txt", "neuer");
    m->neuLaden();
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_EQ(namen(m->vorhandene()), std::vector<std::string>{"Anders.txt"});

    // A templates folder that is the home folder is no templates folder.
    schreibe(dirs, "XDG_TEMPLATES_DIR=\"$HOME/\"\n");
    schreibe(heim_ / "Zuhause.txt", "x");
    fs::remove_all(kde);
    m->neuLaden();
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_TRUE(m->vorhandene().empty()) << namen(m->vorhandene()).front();
    fs::remove(heim_ / "Zuhause.txt");
}

// Nothing in the desktop's templates folders can stall the app or be offered when it
// cannot be imported: FIFOs (one named like a descriptor), sockets, devices, dangling
// links, links to the home folder or above it, oversized descriptors. A folder template
// holding a link to itself and one out of it is compared without following either.
TEST_F(ModellTest, VorhandeneVorlagenMitGefahren) {
    schreibe(heim_ / ".config/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    const fs::path xdg = heim_ / "Vorlagen";
    schreibe(xdg / "Gut.txt", "gut");
    ASSERT_EQ(::mkfifo((xdg / "Rohr.txt").c_str(), 0600), 0);
    fs::create_symlink(heim_ / "gibt-es-nicht.txt", xdg / "Weg.txt");
    fs::create_symlink(heim_, xdg / "Heim");
    fs::create_symlink("/", xdg / "Wurzel");
    fs::create_symlink(heim_.parent_path(), xdg / "Oben");
    fs::create_symlink("/dev/null", xdg / "Geraet");
    {
        const int dose = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(dose, 0);
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        // Bound by a relative name: socket paths are limited to 107 bytes.
        const std::string name = "Dose";
        std::copy(name.begin(), name.end(), adresse.sun_path);
        const fs::path vorher = fs::current_path();
        fs::current_path(xdg);
        const int rc = ::bind(dose, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
        fs::current_path(vorher);
        ::close(dose);
        ASSERT_EQ(rc, 0);
    }
    schreibe(xdg / "Projekt/plan.md", "Plan");
    fs::create_symlink(".", xdg / "Projekt/a");
    fs::create_symlink("/etc", xdg / "Projekt/raus");

    const fs::path kde = heim_ / ".local/share/templates";
    fs::create_directories(kde);
    ASSERT_EQ(::mkfifo((kde / "x.desktop").c_str(), 0600), 0);
    schreibe(kde / ".source/Notiz.md", "Notiz");
    schreibe(kde / "Notiz.desktop", "[Desktop Entry]\nType=Link\nURL=.source/Notiz.md\n");
    schreibe(kde / ".source/Riesig.md", "riesig");
    schreibe(kde / "Riesig.desktop", "[Desktop Entry]\nType=Link\nURL=.source/Riesig.md\n# " +
                                         std::string(100 * 1024, 'x') + "\n");
    ASSERT_EQ(::mkfifo((kde / ".source/Rohr.md").c_str(), 0600), 0);
    schreibe(kde / "Rohr.desktop", "[Desktop Entry]\nType=Link\nURL=.source/Rohr.md\n");

    auto m = modell();
    const std::vector<std::string> erwartet{"Gut.txt", "Notiz.md", "Projekt"};
    ASSERT_TRUE(angebotAbwarten(*m));
    ASSERT_EQ(namen(m->vorhandene()), erwartet);

    alleImportieren(*m);
    EXPECT_FALSE(m->fehler()) << *m->fehler();
    const fs::path eigene = Ablage::eigeneVorlagen();
    EXPECT_EQ(fs::read_symlink(eigene / "Projekt/a"), ".");
    EXPECT_EQ(fs::read_symlink(eigene / "Projekt/raus"), "/etc");
    // Recognised as imported, the folder with its loop too; the record says so without
    // reading, and so does a comparison once the record is gone.
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_TRUE(m->vorhandene().empty()) << namen(m->vorhandene()).front();
    EXPECT_TRUE(fs::exists(Ablage::ordner() / "importiert"));
    fs::remove(Ablage::ordner() / "importiert");
    m->neuLaden();
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_TRUE(m->vorhandene().empty()) << namen(m->vorhandene()).front();

    // An original edited after its import is offered again, also at the same size; the
    // unchanged ones are not. Importing it again gives it a numbered name.
    schreibe(xdg / "Gut.txt", "GUT");
    m->neuLaden();
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_EQ(namen(m->vorhandene()), std::vector<std::string>{"Gut.txt"});
    m->importieren({xdg / "Gut.txt"});
    EXPECT_EQ(lies(eigene / "Gut 2.txt"), "GUT");
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_TRUE(m->vorhandene().empty()) << namen(m->vorhandene()).front();
    // A folder template changed deep inside is offered again.
    schreibe(xdg / "Projekt/plan.md", "Neu");
    m->neuLaden();
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_EQ(namen(m->vorhandene()), std::vector<std::string>{"Projekt"});
    // So is an original whose own copies were edited since, at the same size.
    schreibe(eigene / "Gut 2.txt", "gUT");
    m->neuLaden();
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_EQ(namen(m->vorhandene()), (std::vector<std::string>{"Gut.txt", "Projekt"}));
}

// The import's worker and a reload on the UI thread both write the import record; a pair
// one of them records while the other writes is kept.
TEST_F(ModellTest, ImportProtokollVonZweiThreadsVerliertNichts) {
    auto m = modell();
    // The model's first look forgets the pairs of originals outside the desktop's folders,
    // as these are: it ends before they are recorded.
    ASSERT_TRUE(angebotAbwarten(*m));
    fs::create_directories(Ablage::eigeneVorlagen());
    constexpr int kJeThread = 12;
    const auto merken = [&](const std::string& seite) {
        for (int i = 0; i < kJeThread; ++i) {
            const std::string name = seite + std::to_string(i) + ".txt";
            const fs::path original = quelle(name, name);
            const fs::path kopie = heim_ / "kopien" / name;
            schreibe(kopie, name);
            const auto abdruck = vorlagenAbdruck(original);
            ASSERT_TRUE(abdruck);
            alsUebernommenMerken(original, *abdruck, kopie);
        }
    };
    std::thread links(merken, "links");
    std::thread rechts(merken, "rechts");
    links.join();
    rechts.join();
    const std::string protokoll = lies(Ablage::ordner() / "importiert");
    EXPECT_EQ(std::count(protokoll.begin(), protokoll.end(), '\n'), 2 * kJeThread) << protokoll;
    fs::remove_all(heim_ / "kopien");
}

// Telling whether a template is among the own ones may read two large files whole: the UI
// thread never waits for it. Construction and reload return while a look is held up, with
// all but the offer loaded; the offer comes later, through the event loop.
TEST_F(ModellTest, NeuLadenWartetNichtAufDasAngebot) {
    schreibe(heim_ / ".config/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    schreibe(heim_ / "Vorlagen/Brief.odt", "Brief");
    const auto gate = std::make_shared<Schranke>();
    auto m = modell(gate);
    ASSERT_TRUE(gate->abwarten(1));
    int gefunden = 0;
    QObject::connect(m.get(), &Modell::angebotGefunden, [&] { ++gefunden; });

    schreibe(Ablage::eigeneVorlagen() / "eigen.txt", "");
    m->neuLaden();
    EXPECT_TRUE(m->suchtAngebot());
    EXPECT_EQ(ids(m->eigene()), std::vector<std::string>{"eigen:eigen.txt"});
    EXPECT_EQ(signale_, 4);
    warte(20);
    EXPECT_TRUE(m->vorhandene().empty());
    EXPECT_EQ(gefunden, 0);

    gate->setzen(true);
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_EQ(namen(m->vorhandene()), std::vector<std::string>{"Brief.odt"});
    EXPECT_EQ(gefunden, 1);
    EXPECT_EQ(signale_, 5);  // and one before the offer's assignment
}

// Reloads while a look runs wait for one more look after it, however many they are, and
// the held look's answer, older than they, is never shown: an original imported meanwhile
// is not offered again, one added meanwhile is. What an import copied in leaves the offer
// at once, before the reload's look has answered.
TEST_F(ModellTest, NachSchnellemNeuladenZeigtDasAngebotDenLetztenStand) {
    schreibe(heim_ / ".config/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    const fs::path xdg = heim_ / "Vorlagen";
    schreibe(xdg / "A.txt", "A");
    schreibe(xdg / "B.txt", "B");
    const auto gate = std::make_shared<Schranke>();
    auto m = modell(gate);
    ASSERT_TRUE(gate->abwarten(1));  // its answer: A.txt and B.txt
    std::vector<std::vector<std::string>> gezeigt;
    QObject::connect(m.get(), &Modell::angebotGefunden,
                     [&] { gezeigt.push_back(namen(m->vorhandene())); });

    m->importieren({xdg / "A.txt"});
    EXPECT_EQ(lies(Ablage::eigeneVorlagen() / "A.txt"), "A");
    schreibe(xdg / "C.txt", "C");
    m->neuLaden();
    gate->setzen(true);
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_EQ(gezeigt, (std::vector<std::vector<std::string>>{{"B.txt", "C.txt"}}));
    EXPECT_EQ(gate->zahl(&Schranke::erreicht), 2);

    gate->setzen(false);
    m->importieren({xdg / "B.txt"});
    EXPECT_FALSE(m->fehler()) << *m->fehler();
    EXPECT_TRUE(m->suchtAngebot());
    EXPECT_EQ(namen(m->vorhandene()), std::vector<std::string>{"C.txt"});
    gate->setzen(true);
    ASSERT_TRUE(angebotAbwarten(*m));
    EXPECT_EQ(namen(m->vorhandene()), std::vector<std::string>{"C.txt"});
    EXPECT_EQ(gate->zahl(&Schranke::erreicht), 3);
}

// A model destroyed while a look runs stops it and waits for it; the look waiting behind
// it never starts, and an answer queued for the model that is gone is never delivered.
TEST_F(ModellTest, ZerstoerenWaehrendDerSuche) {
    const auto gate = std::make_shared<Schranke>();
    auto m = modell(gate);
    ASSERT_TRUE(gate->abwarten(1));
    m->neuLaden();
    m.reset();
    EXPECT_EQ(gate->zahl(&Schranke::angehalten), 1);
    EXPECT_EQ(gate->zahl(&Schranke::erreicht), 1);
    warte(20);
}

// A look stopped through its flag compares no contents: it answers nothing, and records no
// pair it met; the record keeps what it held. Without the flag, that pair is recorded.
TEST_F(ModellTest, AngehalteneSucheVergleichtKeineInhalte) {
    schreibe(heim_ / ".config/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    const fs::path xdg = heim_ / "Vorlagen";
    const fs::path eigene = Ablage::eigeneVorlagen();
    schreibe(xdg / "Alt.txt", "alt");
    schreibe(eigene / "Alt.txt", "alt");
    EXPECT_TRUE(vorhandeneVorlagen().empty());
    const fs::path protokoll = Ablage::ordner() / "importiert";
    const std::string vorher = lies(protokoll);
    ASSERT_EQ(std::count(vorher.begin(), vorher.end(), '\n'), 1) << vorher;

    schreibe(xdg / "Neu.txt", "neu");
    schreibe(eigene / "Neu.txt", "neu");
    const std::atomic<bool> halt{true};
    EXPECT_TRUE(vorhandeneVorlagen(&halt).empty());
    EXPECT_EQ(lies(protokoll), vorher);

    EXPECT_TRUE(vorhandeneVorlagen().empty());
    const std::string nachher = lies(protokoll);
    EXPECT_EQ(std::count(nachher.begin(), nachher.end(), '\n'), 2) << nachher;
}

// Importing a checked list goes on past failing items and reports each of them.
TEST_F(ModellTest, ImportGehtNachFehlernWeiterUndMeldetJeden) {
    auto m = modell();
    const fs::path a = quelle("a.txt", "A");
    const fs::path fehlt = heim_ / "quellen" / "fehlt.txt";
    const fs::path rohr = heim_ / "quellen" / "rohr";
    ASSERT_EQ(::mkfifo(rohr.c_str(), 0600), 0);
    const fs::path c = quelle("c.txt", "C");
    m->importieren({a, fehlt, rohr, c});
    const fs::path ordner = Ablage::eigeneVorlagen();
    EXPECT_EQ(lies(ordner / "a.txt"), "A");
    EXPECT_EQ(lies(ordner / "c.txt"), "C");
    EXPECT_FALSE(plattform::belegt(ordner / "fehlt.txt"));
    EXPECT_FALSE(plattform::belegt(ordner / "rohr"));
    ASSERT_TRUE(m->fehler());
    EXPECT_EQ(m->fehler()->rfind(fehlerPraefix(), 0), 0u) << *m->fehler();
    EXPECT_NE(m->fehler()->find("fehlt.txt"), std::string::npos) << *m->fehler();
    EXPECT_NE(m->fehler()->find("rohr"), std::string::npos) << *m->fehler();
    EXPECT_EQ(ids(m->eigene()), (std::vector<std::string>{"eigen:a.txt", "eigen:c.txt"}));
}

// A copy above the large-copy threshold runs on a worker thread; cancelling it leaves
// nothing behind, and the items finished before it stay.
TEST_F(ModellTest, GrosseKopieLaeuftNebenherUndAbbrechenHinterlaesstNichts) {
    auto m = modell();
    const fs::path klein = quelle("klein.txt", "klein");
    const fs::path gross = heim_ / "quellen" / "gross.bin";
    std::ofstream(gross, std::ios::binary).put('x');
    // Sparse: takes no room in the source.
    fs::resize_file(gross, Modell::kGrosseKopie + (64 << 20));
    int begonnen = 0;
    int beendet = 0;
    QObject::connect(m.get(), &Modell::kopierenBegonnen, [&] { ++begonnen; });
    QObject::connect(m.get(), &Modell::kopierenBeendet, [&] { ++beendet; });

    m->importieren({klein, gross});
    ASSERT_EQ(begonnen, 1);
    EXPECT_TRUE(m->kopiertGerade());
    EXPECT_EQ(m->kopierUmfang(), fs::file_size(gross) + 5);
    // Wait for the first chunk of the large file, then cancel in the middle of it.
    for (int i = 0; i < 2000 && m->kopiert() <= 5 && beendet == 0; ++i) {
        warte(1);
    }
    m->kopierenAbbrechen();
    for (int i = 0; i < 1000 && beendet == 0; ++i) {
        warte(10);
    }
    ASSERT_EQ(beendet, 1);
    EXPECT_FALSE(m->kopiertGerade());
    const fs::path ordner = Ablage::eigeneVorlagen();
    EXPECT_EQ(lies(ordner / "klein.txt"), "klein");
    EXPECT_FALSE(plattform::belegt(ordner / "gross.bin"));
    EXPECT_FALSE(m->fehler()) << *m->fehler();
    EXPECT_EQ(ids(m->eigene()), std::vector<std::string>{"eigen:klein.txt"});
    EXPECT_TRUE(fs::exists(gross));
}

TEST_F(ModellTest, OrdnerZeigenLegtDenOrdnerAn) {
    auto m = modell();
    m->ordnerZeigen();
    EXPECT_TRUE(fs::is_directory(Ablage::eigeneVorlagen()));
    EXPECT_FALSE(m->fehler());
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// The row's example line: the fields filled from now, {folder} from the table's sample
// folder name, in the table's frame; nothing without fields.
TEST_F(ModellTest, NamensBeispielNurBeiFeldern) {
    const auto eigen = [](const std::string& datei) {
        return Vorlage("eigen:" + datei, "x", "/v/" + datei, false);
    };
    const auto beispiel = namensBeispiel(eigen("Aus {folder} {year}.md"));
    ASSERT_TRUE(beispiel.has_value());
    EXPECT_EQ(beispiel->substr(0, 21), "Beispiel: Aus Ablage ");
    EXPECT_EQ(beispiel->size(), std::string("Beispiel: Aus Ablage 2026.md").size());
    EXPECT_EQ(namensBeispiel(eigen("Brief.md")), std::nullopt);
    EXPECT_EQ(namensBeispiel(Vorlage("eingebaut:text", "Text", "/b/text.txt", true)), std::nullopt);
}

}  // namespace
