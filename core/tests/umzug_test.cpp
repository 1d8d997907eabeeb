// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Moving an earlier version's layout (~/Library/Application Support/Frischblatt) to the
// XDG base directories: nothing lost, nothing doubled, nothing overwritten.
#include "frischblatt/core/umzug.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frischblatt/core/ablage.hpp"
#include "hilfe.hpp"

namespace frischblatt {
namespace {

namespace fs = std::filesystem;
using test::inhalt;
using test::schreiben;

// A tree as text: each entry below `wurzel` (links not followed) with its kind, its
// permission bits and its contents or link target, in name order.
std::string baum(const fs::path& wurzel) {
    std::vector<std::string> zeilen;
    std::error_code fehler;
    for (fs::recursive_directory_iterator it(wurzel, fehler), ende; !fehler && it != ende;
         it.increment(fehler)) {
        struct stat st = {};
        if (::lstat(it->path().c_str(), &st) != 0) {
            return "unreadable " + it->path().native();
        }
        std::string zeile = fs::relative(it->path(), wurzel).native() + " " +
                            std::to_string(st.st_mode & 07777) + " ";
        if (S_ISLNK(st.st_mode)) {
            zeile += "-> " + fs::read_symlink(it->path()).native();
        } else if (S_ISREG(st.st_mode)) {
            zeile += inhalt(it->path());
        } else {
            zeile += "folder";
        }
        zeilen.push_back(zeile);
    }
    std::sort(zeilen.begin(), zeilen.end());
    std::string text;
    for (const auto& zeile : zeilen) {
        text += zeile + "\n";
    }
    return text;
}

class UmzugTest : public test::ImTestHeim {
  protected:
    fs::path alt() const { return Ablage::frueherOrdner(heim()); }

    // The layout an earlier version left: settings, the import record and own templates,
    // among them a script, a folder template with a link inside and a hidden file.
    void altesLager() {
        schreiben(alt() / "einstellungen.json", R"({"ausgeblendet":["eigen:Brief.txt"]})");
        schreiben(alt() / "importiert", "0123456789abcdef 0123456789abcdef 1 2\n");
        schreiben(alt() / "Vorlagen/Brief.txt", "Sehr geehrte");
        schreiben(alt() / "Vorlagen/Skript.sh", "#!/bin/sh\n");
        fs::permissions(alt() / "Vorlagen/Skript.sh", fs::perms(0755));
        schreiben(alt() / "Vorlagen/Projekt/unter/a.txt", "a");
        fs::create_directory_symlink("unter", alt() / "Vorlagen/Projekt/verweis");
        schreiben(alt() / "Vorlagen/.versteckt", "v");
        vorlagenVorher = baum(alt() / "Vorlagen");
    }

    // The old layout is gone, folders above it included, and today's places hold it.
    void umgezogen(const Umzug::Bericht& bericht) {
        EXPECT_FALSE(bericht.besetzt);
        EXPECT_TRUE(bericht.verblieben.empty());
        EXPECT_EQ(baum(Ablage::eigeneVorlagen()), vorlagenVorher);
        EXPECT_EQ(inhalt(Ablage::einstellungsDatei()), R"({"ausgeblendet":["eigen:Brief.txt"]})");
        EXPECT_FALSE(fs::exists(Ablage::ordner() / "importiert"));
        EXPECT_FALSE(fs::exists(heim() / "Library"));
        // No copy left beside the new places.
        EXPECT_EQ(test::namenIn(Ablage::eigeneVorlagen().parent_path()),
                  std::vector<std::string>{"Vorlagen"});
        EXPECT_EQ(test::namenIn(Ablage::ordner()), std::vector<std::string>{"einstellungen.json"});
    }

    std::string vorlagenVorher;
};

TEST_F(UmzugTest, OhneAltesLagerWirdNichtsAngelegt) {
    const auto bericht = Umzug::umziehen(heim(), Umzug::Warten::nein);
    EXPECT_FALSE(bericht.besetzt);
    EXPECT_TRUE(bericht.verblieben.empty());
    for (const fs::path& ort :
         {heim() / "Library", Ablage::ordner(), Ablage::eigeneVorlagen().parent_path()}) {
        EXPECT_FALSE(fs::exists(ort)) << ort;
    }
}

TEST_F(UmzugTest, ZiehtAufEinemDateisystemUm) {
    altesLager();
    umgezogen(Umzug::umziehen(heim(), Umzug::Warten::nein));
}

// /dev/shm is a tmpfs of its own: rename fails with EXDEV and the move copies.
TEST_F(UmzugTest, ZiehtUeberDateisystemeHinwegUm) {
    const fs::path fremd = "/dev/shm/frischblatt-umzug-" + std::to_string(::getpid());
    fs::remove_all(fremd);
    fs::create_directories(fremd);
    struct stat hier = {};
    struct stat dort = {};
    ASSERT_EQ(::stat(heim().c_str(), &hier), 0);
    ASSERT_EQ(::stat(fremd.c_str(), &dort), 0);
    ASSERT_NE(hier.st_dev, dort.st_dev) << "the test needs /dev/shm on another file system";
    {
        const test::Umgebungswert konfiguration("XDG_CONFIG_HOME", (fremd / "konfig").native());
        const test::Umgebungswert daten("XDG_DATA_HOME", (fremd / "daten").native());
        altesLager();
        // Only renaming: both items stay, untouched, for a caller that may copy.
        const auto nurUmbenannt =
            Umzug::umziehen(heim(), Umzug::Warten::nein, Umzug::Kopieren::nein);
        const std::vector<Umzug::Verbleib> erwartet{
            {alt() / "Vorlagen", Ablage::eigeneVorlagen(), EXDEV},
            {alt() / "einstellungen.json", Ablage::einstellungsDatei(), EXDEV},
        };
        EXPECT_EQ(nurUmbenannt.verblieben, erwartet);
        EXPECT_EQ(baum(alt() / "Vorlagen"), vorlagenVorher);
        EXPECT_FALSE(fs::exists(Ablage::eigeneVorlagen()));
        umgezogen(Umzug::umziehen(heim(), Umzug::Warten::nein));
    }
    fs::remove_all(fremd);
}

TEST_F(UmzugTest, LeererNeuerOrdnerWirdErsetzt) {
    altesLager();
    fs::create_directories(Ablage::eigeneVorlagen());
    umgezogen(Umzug::umziehen(heim(), Umzug::Warten::nein));
}

// New places that hold other data are never overwritten; the old data stays, and says so
// at every call.
TEST_F(UmzugTest, BelegterNeuerOrtBleibtUnberuehrt) {
    altesLager();
    schreiben(Ablage::eigeneVorlagen() / "Anderes.txt", "anders");
    schreiben(Ablage::einstellungsDatei(), R"({"oeffnen":true})");
    const std::string neuVorher = baum(Ablage::eigeneVorlagen());
    for (int runde = 0; runde < 2; ++runde) {
        const auto bericht = Umzug::umziehen(heim(), Umzug::Warten::ja);
        const std::vector<Umzug::Verbleib> erwartet{
            {alt() / "Vorlagen", Ablage::eigeneVorlagen(), EEXIST},
            {alt() / "einstellungen.json", Ablage::einstellungsDatei(), EEXIST},
        };
        EXPECT_EQ(bericht.verblieben, erwartet);
        EXPECT_EQ(baum(alt() / "Vorlagen"), vorlagenVorher);
        EXPECT_EQ(inhalt(alt() / "einstellungen.json"), R"({"ausgeblendet":["eigen:Brief.txt"]})");
        EXPECT_EQ(baum(Ablage::eigeneVorlagen()), neuVorher);
        EXPECT_EQ(inhalt(Ablage::einstellungsDatei()), R"({"oeffnen":true})");
    }
}

// A move cut off by a crash: the next call finishes it, losing and doubling nothing.
TEST_F(UmzugTest, AbgebrochenerUmzugWirdVollendet) {
    struct Fall {
        const char* name;
        void (*abbruch)(const fs::path& alt);
    };
    const Fall faelle[] = {
        {"copies half-written beside the new places",
         [](const fs::path&) {
             schreiben(Ablage::eigeneVorlagen().parent_path() / ".Vorlagen.umzug/Brief.txt", "Se");
             schreiben(Ablage::ordner() / ".einstellungen.json.umzug", "{");
         }},
        {"whole copies in place, originals not yet removed",
         [](const fs::path& alt) {
             fs::create_directories(Ablage::eigeneVorlagen().parent_path());
             fs::copy(alt / "Vorlagen", Ablage::eigeneVorlagen(),
                      fs::copy_options::recursive | fs::copy_options::copy_symlinks);
             fs::permissions(Ablage::eigeneVorlagen() / "Skript.sh", fs::perms(0755));
             fs::create_directories(Ablage::ordner());
             fs::copy_file(alt / "einstellungen.json", Ablage::einstellungsDatei());
         }},
        {"settings moved, templates not yet",
         [](const fs::path& alt) {
             fs::create_directories(Ablage::ordner());
             fs::rename(alt / "einstellungen.json", Ablage::einstellungsDatei());
         }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        fs::remove_all(heim() / "Library");
        fs::remove_all(Ablage::ordner());
        fs::remove_all(Ablage::eigeneVorlagen().parent_path());
        altesLager();
        fall.abbruch(alt());
        umgezogen(Umzug::umziehen(heim(), Umzug::Warten::nein));
    }
}

// A failure in one item leaves that item where it was and moves the others.
TEST_F(UmzugTest, NeuerOrtNichtAnlegbar) {
    altesLager();
    schreiben(Ablage::eigeneVorlagen().parent_path(), "a file where the folder belongs");
    const auto bericht = Umzug::umziehen(heim(), Umzug::Warten::nein);
    ASSERT_EQ(bericht.verblieben.size(), 1u);
    EXPECT_EQ(bericht.verblieben[0].alt, alt() / "Vorlagen");
    EXPECT_NE(bericht.verblieben[0].fehlernummer, 0);
    EXPECT_NE(bericht.verblieben[0].fehlernummer, EEXIST);
    EXPECT_EQ(baum(alt() / "Vorlagen"), vorlagenVorher);
    EXPECT_TRUE(fs::exists(Ablage::einstellungsDatei()));
    EXPECT_FALSE(fs::exists(alt() / "einstellungen.json"));
}

TEST_F(UmzugTest, FremdesInLibraryBleibt) {
    altesLager();
    schreiben(heim() / "Library/Eigenes.txt", "meins");
    const auto bericht = Umzug::umziehen(heim(), Umzug::Warten::nein);
    EXPECT_TRUE(bericht.verblieben.empty());
    EXPECT_EQ(test::namenIn(heim() / "Library"), std::vector<std::string>{"Eigenes.txt"});
    EXPECT_EQ(baum(Ablage::eigeneVorlagen()), vorlagenVorher);
}

// The lock on the old folder: one that does not wait gives way, one that waits moves
// once the holder lets go; two moving at once move everything exactly once.
TEST_F(UmzugTest, ZweiProzesseNehmenDieSperreNacheinander) {
    altesLager();
    const int fd = ::open(alt().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    const auto bericht = Umzug::umziehen(heim(), Umzug::Warten::nein);
    EXPECT_TRUE(bericht.besetzt);
    EXPECT_EQ(baum(alt() / "Vorlagen"), vorlagenVorher);
    EXPECT_FALSE(fs::exists(Ablage::eigeneVorlagen()));

    std::atomic<bool> fertig{false};
    Umzug::Bericht gewartet;
    std::thread wartend([&] {
        gewartet = Umzug::umziehen(heim(), Umzug::Warten::ja);
        fertig = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fertig) << "moved while the lock was held";
    EXPECT_FALSE(fs::exists(Ablage::eigeneVorlagen()));
    ::close(fd);
    wartend.join();
    umgezogen(gewartet);

    fs::remove_all(Ablage::ordner());
    fs::remove_all(Ablage::eigeneVorlagen().parent_path());
    altesLager();
    Umzug::Bericht a, b;
    std::thread erster([&] { a = Umzug::umziehen(heim(), Umzug::Warten::ja); });
    std::thread zweiter([&] { b = Umzug::umziehen(heim(), Umzug::Warten::ja); });
    erster.join();
    zweiter.join();
    umgezogen(a);
    EXPECT_TRUE(b.verblieben.empty());
}

}  // namespace
}  // namespace frischblatt
