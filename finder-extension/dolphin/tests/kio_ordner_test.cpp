// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// KioOrdner as Dolphin runs it: its calls on a worker thread, KIO's jobs on the main
// thread, which runs Qt's event loop meanwhile. The folder is a local one reached as a
// file:// URL, so KIO's own file worker serves it; a listening socket that never answers
// stands for a server that stopped answering.
#include "frischblatt/dolphin/kio_ordner.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <system_error>
#include <thread>

#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/zielordner.hpp"
#include "frischblatt/core/text.hpp"
#include "frischblatt/core/vorlagen.hpp"

namespace fs = std::filesystem;
using namespace frischblatt;
using namespace std::chrono_literals;
using dolphin::KioOrdner;

namespace {

// Runs `arbeit` on a thread of its own while the main thread runs the event loop and,
// every turn, `nebenbei`; answers the result of `arbeit` or throws what it threw.
template <class Arbeit>
auto aufArbeitsfaden(Arbeit arbeit, const std::function<void()>& nebenbei = {}) {
    // Without `std::launch::async` the call might be deferred; `wait_for` would then never report
    // it as ready and the loop would run into its time limit.
    auto ergebnis = std::async(std::launch::async, std::move(arbeit));
    const auto ende = std::chrono::steady_clock::now() + 60s;
    while (ergebnis.wait_for(1ms) != std::future_status::ready) {
        // KIO's jobs need the main thread's event loop. If this thread simply blocked on the
        // result, the worker would wait for a job that cannot proceed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (nebenbei) {
            nebenbei();
        }
        if (std::chrono::steady_clock::now() > ende) {
            ADD_FAILURE() << "the worker still waits after 60 s";
            // Returning is no way out, because a future from `std::async` waits in its destructor
            // until the thread ends, so the test would hang there instead.
            std::abort();
        }
    }
    // An exception from the worker is thrown again here, on the main thread, where GoogleTest can
    // report it.
    return ergebnis.get();
}

// The error code a call throws as DateiFehler; 0 when it throws nothing.
int fehlerVon(const std::function<void()>& tun) {
    // Only `DateiFehler` is turned into a number, such as EEXIST. Anything else passes through and
    // fails the test.
    try {
        tun();
    } catch (const plattform::DateiFehler& e) {
        return e.code().value();
    }
    return 0;
}

// The temporary stream is closed at the end of its statement, so the bytes are written before the
// rights change. The rights are set separately because a new file's mode is cut by the umask: 0644
// under 077 would give 0600.
void schreiben(const fs::path& pfad, const std::string& inhalt, mode_t rechte = 0644) {
    std::ofstream(pfad) << inhalt;
    fs::permissions(pfad, static_cast<fs::perms>(rechte));
}

// Copies the stream buffer whole, line ends included. A file that cannot be opened reads as empty
// text.
std::string lesen(const fs::path& pfad) {
    std::ifstream ein(pfad);
    std::stringstream inhalt;
    inhalt << ein.rdbuf();
    return inhalt.str();
}

// Everything below `ordner`, links not followed: per relative path its kind, its
// permission bits, and a file's bytes or a link's target.
std::map<std::string, std::string> baum(const fs::path& ordner) {
    std::map<std::string, std::string> ergebnis;
    for (const auto& e : fs::recursive_directory_iterator(ordner)) {
        // `lstat` describes a link itself, so one that leads nowhere can be recorded like other
        // entries.
        struct stat st = {};
        ::lstat(e.path().c_str(), &st);
        std::ostringstream text;
        if (S_ISLNK(st.st_mode)) {
            text << "link " << fs::read_symlink(e.path()).native();
        } else {
            // An executable script is recorded as "file 755" followed by its bytes, a folder as
            // "dir 750". The masked bits are printed in octal.
            text << (S_ISDIR(st.st_mode) ? "dir " : "file ") << std::oct << (st.st_mode & 0777);
            if (S_ISREG(st.st_mode)) {
                text << ' ' << lesen(e.path());
            }
        }
        ergebnis[fs::relative(e.path(), ordner).native()] = text.str();
    }
    return ergebnis;
}

// Each test gets an empty target folder and the same set of templates: one plain file and one
// folder with nested content, an empty folder, a script and two links.
class KioOrdnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The variable must be set, as a path cannot be built from a null pointer.
        basis_ = fs::path(std::getenv("FRISCHBLATT_TEST_HOME")) / "kio";
        fs::remove_all(basis_);
        // A name that must be escaped in a URL, so that every entry's URL is made right.
        ziel_ = basis_ / "Ziel #1 \xC3\xA4%20";
        vorlagen_ = basis_ / "Vorlagen";
        fs::create_directories(ziel_);
        fs::create_directories(vorlagen_);

        schreiben(vorlagen_ / "brief.txt", "Sehr geehrte Damen und Herren");
        const auto projekt = vorlagen_ / "Projekt";
        fs::create_directories(projekt / "bin");
        // Holds nothing, so it appears in the copy only if folders are created for their own sake
        // and not just for the files in them.
        fs::create_directories(projekt / "leer");
        schreiben(projekt / "README.md", "# Projekt\n");
        schreiben(projekt / "bin" / "start.sh", "#!/bin/sh\n", 0755);
        fs::create_symlink("../README.md", projekt / "bin" / "liesmich");
        // This link leads nowhere, so a copy that followed links would fail on it; it has to be
        // copied as a link.
        fs::create_symlink("nirgends", projekt / "kaputt");
        // An uncommon mode, unlike the 0755 a new folder often gets, so rights that were not
        // carried over show up.
        fs::permissions(projekt / "bin", static_cast<fs::perms>(0750));
    }

    // The target folder's URL as Dolphin hands it over.
    fs::path uri() const {
        // In encoded form the name "Ziel #1 ä%20" ends the URL as "Ziel%20%231%20%C3%A4%2520". A
        // bare "#" would begin a fragment and cut the path short, and a bare "%20" would be read
        // back as a space.
        return QUrl::fromLocalFile(QString::fromStdString(ziel_.native()))
            .toString(QUrl::FullyEncoded)
            .toStdString();
    }

    fs::path basis_;
    fs::path ziel_;
    fs::path vorlagen_;
};

TEST_F(KioOrdnerTest, kopiertDateiUndOrdnerMitVerweisenGanz) {
    KioOrdner ordner(uri());
    for (const char* name : {"brief.txt", "Projekt"}) {
        // New for each copy, so that the counters of one do not run into the next.
        plattform::Kopierlauf lauf;
        aufArbeitsfaden([&] { ordner.kopieren(vorlagen_ / name, name, &lauf); });
        const auto kopie = ziel_ / name;
        if (fs::is_directory(vorlagen_ / name)) {
            EXPECT_EQ(baum(kopie), baum(vorlagen_ / name)) << name;
            // `baum` lists only what lies below the folder, so the folder's own rights are
            // compared separately.
            EXPECT_EQ(fs::status(kopie).permissions(), fs::status(vorlagen_ / name).permissions());
        } else {
            EXPECT_EQ(lesen(kopie), lesen(vorlagen_ / name));
            // `kopiert` counts bytes, so for the 29 bytes of brief.txt it must end at 29.
            EXPECT_EQ(lauf.kopiert.load(), fs::file_size(kopie)) << "KIO's progress is passed on";
        }
    }
    // KIO may write a file under a ".part" name first; that name must be gone when the copy is
    // done.
    EXPECT_EQ(baum(ziel_).count("brief.txt.part"), 0u);
}

// Both kinds of template are tried against a file, a folder and a link. Folder onto folder matters
// most, since a copy could merge the two instead of refusing.
TEST_F(KioOrdnerTest, einVergebenerNameWirdNieErsetzt) {
    schreiben(ziel_ / "datei", "alt");
    fs::create_directories(ziel_ / "ordner" / "drin");
    // A check that follows links would find nothing behind this name and take it for free.
    fs::create_symlink("nirgends", ziel_ / "verweis");
    // Taken once for all cases: none may change anything, so each starts from the same state.
    const auto vorher = baum(ziel_);
    KioOrdner ordner(uri());
    struct Fall {
        const char* vorlage;
        const char* name;
    };
    const Fall faelle[] = {
        {"brief.txt", "datei"}, {"brief.txt", "ordner"}, {"brief.txt", "verweis"},
        {"Projekt", "datei"},   {"Projekt", "ordner"},   {"Projekt", "verweis"},
    };
    for (const auto& fall : faelle) {
        const int fehler = aufArbeitsfaden([&] {
            return fehlerVon(
                [&] { ordner.kopieren(vorlagen_ / fall.vorlage, fall.name, nullptr); });
        });
        // The exact code matters, because it tells a taken name apart from other failures.
        EXPECT_EQ(fehler, EEXIST) << fall.vorlage << " -> " << fall.name;
        EXPECT_EQ(baum(ziel_), vorher) << fall.vorlage << " -> " << fall.name;
    }
}

// A hidden file and a link that leads nowhere occupy their names as well. "Datei" counts as free
// beside "datei", which needs a file system that tells upper and lower case apart.
TEST_F(KioOrdnerTest, belegungUndNamenSehenAllesAuchVersteckteUndVerweise) {
    schreiben(ziel_ / "datei", "x");
    schreiben(ziel_ / ".versteckt", "x");
    fs::create_directories(ziel_ / "ordner");
    fs::create_symlink("nirgends", ziel_ / "verweis");
    KioOrdner ordner(uri());
    const struct {
        const char* name;
        plattform::Belegung erwartet;
    } faelle[] = {
        {"datei", plattform::Belegung::belegt},  {".versteckt", plattform::Belegung::belegt},
        {"ordner", plattform::Belegung::belegt}, {"verweis", plattform::Belegung::belegt},
        {"fehlt", plattform::Belegung::frei},    {"Datei", plattform::Belegung::frei},
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(aufArbeitsfaden([&] { return ordner.belegung(fall.name); }), fall.erwartet)
            << fall.name;
    }
    auto namen = aufArbeitsfaden([&] { return ordner.namen(); });
    ASSERT_TRUE(namen);
    // A listing has no fixed order. Sorted by bytes, the dot comes before the letters; "." and
    // ".." must not be in the list.
    std::sort(namen->begin(), namen->end());
    EXPECT_EQ(*namen, (std::vector<std::string>{".versteckt", "datei", "ordner", "verweis"}));

    // A folder that cannot be listed answers `std::nullopt`, which must stay distinct from an
    // empty list.
    KioOrdner fehlt(uri() / "fehlt");
    EXPECT_EQ(aufArbeitsfaden([&] { return fehlt.namen(); }), std::nullopt);
}

TEST_F(KioOrdnerTest, vorlagenBekommenDenFreienNamenUndSkripteIhreRechte) {
    auto bundle = plattform::Bundle::oeffnen(std::getenv("FRISCHBLATT_APPEX"));
    ASSERT_TRUE(bundle);
    const auto eingebaute = Vorlagen::eingebaute(*bundle);
    ASSERT_FALSE(eingebaute.empty());
    const Vorlage& vorlage = eingebaute.front();
    const auto name = [&](unsigned long n) {
        // The base name as this process reads it, whose own bundle this test is not.
        return Vorlagen::kandidat(L("name.unbenannt"), vorlage.endung(), n);
    };
    // With numbers 1 and 2 taken, the next free name carries number 3.
    schreiben(ziel_ / name(1), "eins");
    schreiben(ziel_ / name(2), "zwei");
    KioOrdner ordner(uri());
    const auto neu = aufArbeitsfaden([&] { return Vorlagen::anlegen(vorlage, ordner); });
    // `anlegen` answers the location as a URL, so the disk itself is checked through `ziel_`.
    EXPECT_EQ(neu, plattform::eintragsOrt(uri(), name(3)));
    EXPECT_TRUE(fs::is_regular_file(ziel_ / name(3)));
    EXPECT_EQ(lesen(ziel_ / name(1)), "eins");

    // The source is not executable, so the 0755 expected below cannot simply have been copied from
    // it.
    schreiben(vorlagen_ / "skript.sh", "#!/bin/sh\n", 0644);
    const Vorlage skript("eigen:skript.sh", "skript", vorlagen_ / "skript.sh", false);
    const auto skriptNeu = aufArbeitsfaden([&] { return Vorlagen::anlegen(skript, ordner); });
    // The name is taken from the answer rather than assumed.
    const auto pfad = ziel_ / skriptNeu.filename();
    ASSERT_TRUE(fs::is_regular_file(pfad)) << skriptNeu;
    EXPECT_EQ(fs::status(pfad).permissions(), static_cast<fs::perms>(0755));
}

TEST_F(KioOrdnerTest, abbrechenMittenImOrdnerLaesstNichtsZurueck) {
    const auto gross = vorlagen_ / "Gross";
    fs::create_directories(gross);
    // Enough files that the copy is still running when the cancel comes after about ten of them.
    for (int i = 0; i < 300; ++i) {
        schreiben(gross / ("datei" + std::to_string(i)), "inhalt");
    }
    KioOrdner ordner(uri());
    plattform::Kopierlauf lauf;
    bool abgebrochen = false;
    const int fehler =
        aufArbeitsfaden([&] { return fehlerVon([&] { ordner.kopieren(gross, "Gross", &lauf); }); },
                        [&] {
                            // From the main thread, as the extension's watchdog calls it.
                            if (!abgebrochen && lauf.eintraege.load() >= 10) {
                                abgebrochen = true;
                                ordner.abbrechen();
                            }
                        });
    ASSERT_TRUE(abgebrochen);
    EXPECT_EQ(fehler, ECANCELED);
    EXPECT_TRUE(fs::is_empty(ziel_)) << "what the copy made is removed again";

    // Every later call fails at once.
    EXPECT_EQ(aufArbeitsfaden([&] {
                  // The cancel holds for the object, not just for the running copy; this small
                  // file could otherwise be copied without trouble.
                  return fehlerVon([&] { ordner.kopieren(vorlagen_ / "brief.txt", "b", nullptr); });
              }),
              ECANCELED);
    // `belegung` does not throw here but answers `unklar`, since calling the name free would claim
    // something nobody looked up.
    EXPECT_EQ(aufArbeitsfaden([&] { return ordner.belegung("brief.txt"); }),
              plattform::Belegung::unklar);
    EXPECT_TRUE(fs::is_empty(ziel_));
}

// A server that took the connection and then never answers: the call waits until the
// cancel, from whichever thread, ends its job.
TEST_F(KioOrdnerTest, abbrechenWecktEinenAufrufDerAufDenServerWartet) {
    // Close-on-exec keeps programs started from this process from inheriting the listening socket.
    const int lauscher = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(lauscher, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    // The port is left at zero, so the system picks a free one; `getsockname` below reads back
    // which.
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t laenge = sizeof(adresse);
    ASSERT_EQ(::bind(lauscher, reinterpret_cast<sockaddr*>(&adresse), laenge), 0);
    // Nobody calls `accept`. The kernel completes the connection by itself, so the client is
    // connected and then waits for a greeting that does not come.
    ASSERT_EQ(::listen(lauscher, 8), 0);
    ASSERT_EQ(::getsockname(lauscher, reinterpret_cast<sockaddr*>(&adresse), &laenge), 0);
    const std::string stumm =
        "sftp://nutzer@127.0.0.1:" + std::to_string(ntohs(adresse.sin_port)) + "/ablage";

    // The cancel has to work from the main thread, where the job runs, as well as from a thread
    // that is neither the main one nor the worker.
    for (const bool vomHauptfaden : {true, false}) {
        KioOrdner ordner(stumm, 2s);
        std::thread abbrecher;
        const auto beginn = std::chrono::steady_clock::now();
        bool abgebrochen = false;
        const int fehler = aufArbeitsfaden(
            [&] {
                return fehlerVon([&] { ordner.kopieren(vorlagen_ / "Projekt", "P", nullptr); });
            },
            [&] {
                // After half a second the call should be waiting for the server. If it ended
                // sooner, `abgebrochen` stays false and the check below says so.
                if (!abgebrochen && std::chrono::steady_clock::now() - beginn > 500ms) {
                    abgebrochen = true;
                    if (vomHauptfaden) {
                        ordner.abbrechen();
                    } else {
                        // The main thread returns to its event loop at once, so a cancel from
                        // outside can still be carried out there.
                        abbrecher = std::thread([&] { ordner.abbrechen(); });
                    }
                }
            });
        // A thread must be joined before it is destroyed, or the program ends. In the first round
        // none was started.
        if (abbrecher.joinable()) {
            abbrecher.join();
        }
        const auto dauer = std::chrono::steady_clock::now() - beginn;
        EXPECT_TRUE(abgebrochen) << "the call ended before the cancel";
        EXPECT_EQ(fehler, ECANCELED) << vomHauptfaden;
        // The cancel comes after about half a second, which leaves some 4.5 seconds for the call
        // to return. That is far below the 60 seconds at which `aufArbeitsfaden` gives up.
        EXPECT_LT(dauer, 5s) << vomHauptfaden;
    }
    ::close(lauscher);
}

}  // namespace
