// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// File services: existence, folders, listing, copying (exclusive, complete or not at all,
// links never followed), walking and comparing as copied, attributes, reading and the atomic
// writer.
#include "frischblatt/core/plattform/dateien.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>

#include "frischblatt/core/plattform/fehler.hpp"
#include "frischblatt/core/plattform/kopieren.hpp"
#include "frischblatt/core/plattform/vergleich.hpp"
#include "hilfe.hpp"

namespace frischblatt::plattform {
namespace {

namespace fs = std::filesystem;
using test::Dateigrenze;
using test::inhalt;
using test::namenIn;
using test::schreiben;

// Runs the file functions against small trees built in a work folder per test and then inspects
// what is on disk, which error code came back and what was left behind. Failing copies are wrapped
// in try and catch where the code matters, with ADD_FAILURE for a call that wrongly succeeds. The
// walk and comparison tests run tables of cases over one shared tree; kette, artName and Spur turn
// a walk into lines that can be compared. Checks that depend on permission bits are left out for
// root, whom such bits do not stop.
class Dateien : public test::ImTestHeim {};

// Uses lstat, so for a link these are the link's own bits. If the look fails, the test is marked
// as failed and the result is 0.
mode_t rechteVon(const fs::path& p) {
    struct stat st = {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// ---- existence, folders, listing ----

TEST_F(Dateien, ExistiertFolgtLinks) {
    schreiben(arbeit() / "datei", "x");
    fs::create_directory(arbeit() / "ordner");
    fs::create_symlink("datei", arbeit() / "link");
    fs::create_symlink("fehlt", arbeit() / "toter-link");
    EXPECT_TRUE(existiert(arbeit() / "datei"));
    EXPECT_TRUE(existiert(arbeit() / "ordner"));
    EXPECT_TRUE(existiert(arbeit() / "link"));
    // The link is there but its target is not, and existence is asked of the target. belegung
    // answers differently for the same kind of link, as the next test shows.
    EXPECT_FALSE(existiert(arbeit() / "toter-link"));
    EXPECT_FALSE(existiert(arbeit() / "nichts"));
    // The way leads through a plain file, which counts as absent and raises no error.
    EXPECT_FALSE(existiert(arbeit() / "datei" / "unter"));
}

// A name counts as free only when the look says that nothing is there; what cannot be
// told counts as taken, and still ends the search for a free name.
TEST_F(Dateien, BelegungUndFreierOrt) {
    schreiben(arbeit() / "datei", "x");
    fs::create_symlink("fehlt", arbeit() / "toter-link");
    // Longer than the 255 bytes a name may have, so the look itself fails and cannot say whether
    // the place is free.
    const std::string zuLang(300, 'x');
    const struct {
        fs::path pfad;
        Belegung erwartet;
    } faelle[] = {
        {arbeit() / "nichts", Belegung::frei},  {arbeit() / "datei" / "unter", Belegung::frei},
        {arbeit() / "datei", Belegung::belegt}, {arbeit() / "toter-link", Belegung::belegt},
        {arbeit() / zuLang, Belegung::unklar},
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(belegung(fall.pfad), fall.erwartet) << fall.pfad;
        EXPECT_EQ(belegt(fall.pfad), fall.erwartet != Belegung::frei) << fall.pfad;
    }

    // Makes the function that numbers the candidates: 1 gives "datei", 2 gives "datei 2". The
    // inner lambda keeps its own copy of basis, because the outer parameter is a reference that
    // may end with the call.
    const auto name = [](const std::string& basis) {
        return [basis](unsigned long nummer) {
            return nummer == 1 ? basis : basis + " " + std::to_string(nummer);
        };
    };
    EXPECT_EQ(freierOrt(arbeit(), name("datei")), arbeit() / "datei 2");
    // Every candidate is too long: the first one comes back instead of an endless search,
    // and creating it fails with the real reason.
    const fs::path unklar = freierOrt(arbeit(), name(zuLang));
    EXPECT_EQ(unklar, arbeit() / zuLang);
    EXPECT_THROW(kopieren(arbeit() / "datei", unklar), DateiFehler);
}

TEST_F(Dateien, OrdnerAnlegenMitElternUndVorhandenem) {
    const fs::path tief = arbeit() / "a" / "b c" / "d";
    ordnerAnlegen(tief);
    EXPECT_TRUE(fs::is_directory(tief));
    // Creating a folder that is already there counts as success; a file in its place, or as one of
    // its parents, does not.
    EXPECT_NO_THROW(ordnerAnlegen(tief));
    schreiben(arbeit() / "datei", "x");
    EXPECT_THROW(ordnerAnlegen(arbeit() / "datei"), DateiFehler);
    EXPECT_THROW(ordnerAnlegen(arbeit() / "datei" / "unter"), DateiFehler);
}

TEST_F(Dateien, AuflistenLaesstVersteckteWeg) {
    schreiben(arbeit() / ".DS_Store", "");
    schreiben(arbeit() / ".versteckt", "");
    schreiben(arbeit() / "Brief.docx", "");
    fs::create_directory(arbeit() / "Angebot.pages");
    fs::create_symlink("fehlt", arbeit() / "Link");
    auto liste = auflisten(arbeit());
    ASSERT_TRUE(liste);
    // A directory is read in no fixed order, so the list is sorted before it is compared.
    std::sort(liste->begin(), liste->end());
    // The dead link is listed, since the listing does not ask for link targets. Only the two names
    // with a leading dot are gone.
    EXPECT_EQ(*liste, (std::vector<fs::path>{arbeit() / "Angebot.pages", arbeit() / "Brief.docx",
                                             arbeit() / "Link"}));
    // A folder that cannot be listed gives no list at all, which callers can tell from an empty
    // one.
    EXPECT_FALSE(auflisten(arbeit() / "fehlt"));
    EXPECT_FALSE(auflisten(arbeit() / "Brief.docx"));
}

TEST_F(Dateien, VorhandeneNamenFolgenLinks) {
    schreiben(arbeit() / "text.txt", "");
    schreiben(arbeit() / ".versteckt", "");
    fs::create_directory(arbeit() / "ordner");
    fs::create_symlink("text.txt", arbeit() / "link.txt");
    fs::create_symlink("fehlt", arbeit() / "tot.txt");
    fs::create_symlink("schleife", arbeit() / "schleife");
    auto namen = vorhandeneNamen(arbeit());
    ASSERT_TRUE(namen);
    std::sort(namen->begin(), namen->end());
    // Unlike auflisten this keeps the hidden name but drops "tot.txt" and "schleife": a link
    // counts only if following it ends at something, and "schleife" points at itself.
    EXPECT_EQ(*namen, (std::vector<std::string>{".versteckt", "link.txt", "ordner", "text.txt"}));
    EXPECT_FALSE(vorhandeneNamen(arbeit() / "fehlt"));
    EXPECT_FALSE(vorhandeneNamen(arbeit() / "text.txt"));
}

// ---- copying ----

TEST_F(Dateien, KopiertDateiMitInhaltUndRechten) {
    const std::string daten(300000, 'x');
    schreiben(arbeit() / "vorlage.sh", daten);
    fs::permissions(arbeit() / "vorlage.sh", fs::perms(0750));
    kopieren(arbeit() / "vorlage.sh", arbeit() / "neu.sh");
    EXPECT_EQ(inhalt(arbeit() / "neu.sh"), daten);
    EXPECT_EQ(rechteVon(arbeit() / "neu.sh"), 0750u);
}

TEST_F(Dateien, KopiertLeereUndSchreibgeschuetzteDatei) {
    // The end of the input comes at once here, which must count as a complete copy and not as a
    // failed read.
    schreiben(arbeit() / "leer", "");
    fs::permissions(arbeit() / "leer", fs::perms(0444));
    kopieren(arbeit() / "leer", arbeit() / "neu");
    EXPECT_EQ(fs::file_size(arbeit() / "neu"), 0u);
    EXPECT_EQ(rechteVon(arbeit() / "neu"), 0444u);
}

TEST_F(Dateien, LinkAlsQuelleWirdGefolgt) {
    schreiben(arbeit() / "echt.txt", "Inhalt");
    fs::create_symlink("echt.txt", arbeit() / "link.txt");
    kopieren(arbeit() / "link.txt", arbeit() / "neu.txt");
    // The new entry has to be a file of its own; a copied link would also show the right content.
    EXPECT_FALSE(fs::is_symlink(arbeit() / "neu.txt"));
    EXPECT_EQ(inhalt(arbeit() / "neu.txt"), "Inhalt");
}

TEST_F(Dateien, UeberschreibtNieEtwasVorhandenes) {
    schreiben(arbeit() / "vorlage.txt", "neu");
    schreiben(arbeit() / "ziel.txt", "wertvoll");
    fs::create_directory(arbeit() / "ordner");
    schreiben(arbeit() / "ordner" / "drin", "wertvoll");
    fs::create_symlink("ziel.txt", arbeit() / "link-auf-datei");
    fs::create_symlink("wohin", arbeit() / "toter-link");

    // Each kind of occupied place must fail with the same code. The dead link is the tricky one:
    // creating a file without O_EXCL would follow it and make "wohin".
    for (const char* ziel : {"ziel.txt", "ordner", "link-auf-datei", "toter-link"}) {
        try {
            kopieren(arbeit() / "vorlage.txt", arbeit() / ziel);
            ADD_FAILURE() << "copied over " << ziel;
        } catch (const DateiFehler& f) {
            EXPECT_EQ(f.code(), std::errc::file_exists) << ziel;
        }
    }
    fs::create_directory(arbeit() / "ordner-vorlage");
    // A folder is not merged into an existing one, so "ordner" still holds just "drin" afterwards.
    EXPECT_THROW(kopieren(arbeit() / "ordner-vorlage", arbeit() / "ordner"), DateiFehler);
    EXPECT_EQ(inhalt(arbeit() / "ziel.txt"), "wertvoll");
    EXPECT_EQ(inhalt(arbeit() / "ordner" / "drin"), "wertvoll");
    EXPECT_EQ(namenIn(arbeit() / "ordner"), std::vector<std::string>{"drin"});
    EXPECT_EQ(fs::read_symlink(arbeit() / "toter-link"), "wohin");
    EXPECT_FALSE(fs::exists(arbeit() / "wohin")) << "wrote through a dangling link";
}

TEST_F(Dateien, FehlendeQuelleOderZielordnerLaesstNichtsZurueck) {
    schreiben(arbeit() / "vorlage.txt", "x");
    EXPECT_THROW(kopieren(arbeit() / "fehlt.txt", arbeit() / "neu.txt"), DateiFehler);
    // The missing parent folder is not created on the way; the last check would find "fehlt"
    // otherwise.
    EXPECT_THROW(kopieren(arbeit() / "vorlage.txt", arbeit() / "fehlt" / "neu.txt"), DateiFehler);
    EXPECT_EQ(namenIn(arbeit()), std::vector<std::string>{"vorlage.txt"});
}

TEST_F(Dateien, FifoAlsQuelleBlockiertNicht) {
    // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever and the
    // test would hang instead of failing.
    ASSERT_EQ(::mkfifo((arbeit() / "rohr").c_str(), 0600), 0);
    EXPECT_THROW(kopieren(arbeit() / "rohr", arbeit() / "neu"), DateiFehler);
    EXPECT_FALSE(fs::exists(arbeit() / "neu"));
    EXPECT_FALSE(lesen(arbeit() / "rohr"));
}

TEST_F(Dateien, KopiertOrdnerMitLinksAlsLinks) {
    const fs::path v = arbeit() / "Projekt";
    schreiben(v / "README.md", "# Projekt\n");
    schreiben(v / ".versteckt", "mit");
    schreiben(v / "src" / "main.py", "print()\n");
    fs::permissions(v / "src" / "main.py", fs::perms(0700));
    schreiben(arbeit() / "aussen.txt", "draussen");
    fs::create_symlink("../README.md", v / "src" / "zurueck");
    fs::create_symlink(arbeit() / "aussen.txt", v / "absolut");
    fs::create_symlink(".", v / "schleife");            // a loop onto itself
    fs::create_symlink("../src", v / "src" / "kreis");  // a loop through the parent
    fs::create_symlink("nirgends", v / "tot");
    fs::create_directory(v / "leer");
    // A folder without write permission, whose bits must arrive unchanged in the copy.
    fs::permissions(v / "leer", fs::perms(0500));

    kopieren(v, arbeit() / "Kopie");
    const fs::path k = arbeit() / "Kopie";
    // The expected names stand in byte order: the dot sorts before capitals, and capitals before
    // small letters.
    EXPECT_EQ(namenIn(k), (std::vector<std::string>{".versteckt", "README.md", "absolut", "leer",
                                                    "schleife", "src", "tot"}));
    EXPECT_EQ(inhalt(k / "src" / "main.py"), "print()\n");
    EXPECT_EQ(rechteVon(k / "src" / "main.py"), 0700u);
    EXPECT_EQ(rechteVon(k / "leer"), 0500u);
    // Link texts are kept word for word. "../README.md" therefore leads to the README of the copy,
    // while the absolute link still leads to the file outside both folders.
    for (const auto& [link, ziel] :
         std::vector<std::pair<fs::path, fs::path>>{{k / "src" / "zurueck", "../README.md"},
                                                    {k / "absolut", arbeit() / "aussen.txt"},
                                                    {k / "schleife", "."},
                                                    {k / "src" / "kreis", "../src"},
                                                    {k / "tot", "nirgends"}}) {
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_EQ(fs::read_symlink(link), ziel) << link;
    }
    EXPECT_EQ(inhalt(arbeit() / "aussen.txt"), "draussen");
}

TEST_F(Dateien, OrdnerInSichSelbstWirdAbgelehnt) {
    const fs::path v = arbeit() / "Projekt";
    schreiben(v / "a.txt", "a");
    fs::create_directory(v / "unter");
    // A copy placed inside its own source would be met again by the copying. Both the direct and
    // the deeper case must be refused without leaving the target behind.
    for (const fs::path& ziel : {v / "Kopie", v / "unter" / "Kopie"}) {
        try {
            kopieren(v, ziel);
            ADD_FAILURE() << "copied a folder into itself: " << ziel;
        } catch (const DateiFehler& f) {
            EXPECT_EQ(f.code(), std::errc::invalid_argument);
        }
        EXPECT_FALSE(fs::exists(ziel));
    }
}

TEST_F(Dateien, UnlesbaresImOrdnerEntferntDieHalbeKopie) {
    // Root may read a file without any permission bits, so the copy would succeed and the test
    // would prove nothing.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads everything";
    }
    const fs::path v = arbeit() / "Projekt";
    schreiben(v / "a" / "eins.txt", "1");
    // Taken in byte order, "a" and "m" come before "z", so part of the tree can already be copied
    // when the unreadable file is met.
    schreiben(v / "z" / "geheim.txt", "2");
    fs::create_directory(v / "m");
    fs::permissions(v / "m", fs::perms(0555));  // read-only folders in the half copy
    fs::permissions(v / "z" / "geheim.txt", fs::perms::none);
    EXPECT_THROW(kopieren(v, arbeit() / "Kopie"), DateiFehler);
    EXPECT_FALSE(fs::exists(arbeit() / "Kopie"));
}

// A cancelled copy stops at its next chunk and removes what it made, a folder with
// everything copied into it so far; the progress counts the bytes copied.
TEST_F(Dateien, AbgebrochenesKopierenHinterlaesstNichts) {
    schreiben(arbeit() / "gross.bin", std::string(300000, 'x'));
    Kopierlauf ganz;
    kopieren(arbeit() / "gross.bin", arbeit() / "ganz.bin", &ganz);
    EXPECT_EQ(ganz.kopiert.load(), 300000u);

    const fs::path v = arbeit() / "Projekt";
    schreiben(v / "a" / "eins.txt", "1");
    schreiben(v / "b.txt", "2");
    for (const fs::path& von : {arbeit() / "gross.bin", v}) {
        Kopierlauf lauf;
        // Set before the start, so the outcome does not depend on timing.
        lauf.abbrechen = true;
        try {
            kopieren(von, arbeit() / "Kopie", &lauf);
            ADD_FAILURE() << "a cancelled copy went through: " << von;
        } catch (const DateiFehler& f) {
            EXPECT_EQ(f.code(), std::errc::operation_canceled) << f.what();
        }
        // belegt also reports dead links and places that cannot be looked at, so it is stricter
        // than a check for existence.
        EXPECT_FALSE(belegt(arbeit() / "Kopie")) << von;
    }
}

// The amount a copy will move: file contents only, links inside a folder not followed.
TEST_F(Dateien, KopierUmfangZaehltDateienOhneLinksZuFolgen) {
    const fs::path v = arbeit() / "Projekt";
    schreiben(v / "a" / "eins.txt", "123");
    schreiben(v / "b.txt", "45");
    schreiben(arbeit() / "draussen.bin", std::string(1000, 'x'));
    fs::create_symlink(arbeit() / "draussen.bin", v / "link");
    fs::create_symlink(".", v / "schleife");
    // Only "123" and "45" count, 3 + 2 = 5 bytes. The 1000 bytes behind the link count just when
    // the link itself is the start, as in the next check.
    EXPECT_EQ(kopierUmfang(v), 5u);
    EXPECT_EQ(kopierUmfang(v / "link"), 1000u);
    // A missing source gives 0 and no exception.
    EXPECT_EQ(kopierUmfang(arbeit() / "fehlt"), 0u);

    // While it copies, the copy counts the bytes and, as a sign of life where there are
    // none, each entry inside: a, a/eins.txt, b.txt, link, schleife.
    Kopierlauf lauf;
    kopieren(v, arbeit() / "Kopie", &lauf);
    EXPECT_EQ(lauf.kopiert.load(), 5u);
    // The folder "Projekt" itself is not among the five.
    EXPECT_EQ(lauf.eintraege.load(), 5u);
}

// A socket cannot be copied; whatever was copied before it (here possibly a read-only
// folder with content) is removed again.
TEST_F(Dateien, UnkopierbaresImOrdnerEntferntDieHalbeKopie) {
    const fs::path v = arbeit() / "Projekt";
    schreiben(v / "a" / "eins.txt", "1");
    schreiben(v / "m" / "drin.txt", "2");
    fs::permissions(v / "m", fs::perms(0555));
    fs::create_directory(v / "z");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    // Bound by a relative name: socket paths are limited to 107 bytes.
    const std::string name = "sock";
    // Copied without a terminator; the rest of sun_path is zero from the initialisation and ends
    // the name.
    std::copy(name.begin(), name.end(), adresse.sun_path);
    const fs::path vorher = fs::current_path();
    // The working directory belongs to the whole process, so it is put back before the result of
    // bind is checked; a failed assertion would leave the test early.
    fs::current_path(v / "z");
    const int rc = ::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
    fs::current_path(vorher);
    ::close(s);
    // Closing the descriptor does not remove the name that bind created, so the socket is still
    // there for the copy to meet.
    ASSERT_EQ(rc, 0);
    try {
        kopieren(v, arbeit() / "Kopie");
        ADD_FAILURE() << "a socket was copied";
    } catch (const DateiFehler& f) {
        EXPECT_EQ(f.code(), std::errc::operation_not_supported);
        // The message must name the entry that stopped the copy, not just the folder being copied.
        EXPECT_NE(std::string(f.what()).find("sock"), std::string::npos) << f.what();
    }
    EXPECT_FALSE(fs::exists(arbeit() / "Kopie"));
}

TEST_F(Dateien, VolleFestplatteEntferntDieHalbeKopie) {
    schreiben(arbeit() / "gross.bin", std::string(1 << 20, 'g'));
    schreiben(arbeit() / "Projekt" / "a.txt", "klein");
    schreiben(arbeit() / "Projekt" / "b.bin", std::string(1 << 20, 'b'));
    {
        // Lets files grow to 65536 bytes, well short of the 1048576 of the large ones, so writing
        // fails midway with file_too_large. In the folder "a.txt" still fits and "b.bin" does not.
        // The limit ends with the block, before the checks on what is left.
        const Dateigrenze grenze(64 * 1024);
        try {
            kopieren(arbeit() / "gross.bin", arbeit() / "kopie.bin");
            ADD_FAILURE() << "a short copy counted as success";
        } catch (const DateiFehler& f) {
            EXPECT_EQ(f.code(), std::errc::file_too_large);
        }
        EXPECT_THROW(kopieren(arbeit() / "Projekt", arbeit() / "Kopie"), DateiFehler);
    }
    EXPECT_FALSE(fs::exists(arbeit() / "kopie.bin"));
    EXPECT_FALSE(fs::exists(arbeit() / "Kopie"));
    EXPECT_EQ(fs::file_size(arbeit() / "gross.bin"), 1u << 20);
}

TEST_F(Dateien, NamenMitBeliebigenBytes) {
    schreiben(arbeit() / "vorlage", "x");
    const std::string namen[] = {
        "nicht-utf8-\xFF\xFE", "zeile\numbruch",      "\"zitat\" 'und' \\", "-f", "--help",
        " leer vorne",         std::string(255, 'n'),
    };
    // None of these names may be taken for an option, changed or cut off. The last one has exactly
    // 255 bytes, the longest that fits.
    for (const auto& name : namen) {
        kopieren(arbeit() / "vorlage", arbeit() / name);
        EXPECT_EQ(inhalt(arbeit() / name), "x") << name;
    }
    try {
        kopieren(arbeit() / "vorlage", arbeit() / std::string(256, 'n'));
        ADD_FAILURE() << "a name over 255 bytes";
    } catch (const DateiFehler& f) {
        EXPECT_EQ(f.code(), std::errc::filename_too_long);
    }
    // Seven copies and the template make eight entries; the refused name of 256 bytes left
    // nothing.
    EXPECT_EQ(namenIn(arbeit()).size(), std::size(namen) + 1);
}

// ---- walking and comparing as copied ----

// A chain of `tiefe` folders named "d" below `ordner`, the deepest holding one file.
void kette(fs::path ordner, int tiefe) {
    for (int i = 0; i < tiefe; ++i) {
        ordner /= "d";
    }
    // The file lies one level below the last "d": with tiefe 2 it is "d/d/ende", at depth 3 when
    // ordner itself is depth 0.
    schreiben(ordner / "ende", "x");
}

// Has no default case, so a compiler can point out a kind added to Eintragsart but not here.
const char* artName(Eintragsart art) {
    switch (art) {
        case Eintragsart::datei:
            return "datei";
        case Eintragsart::ordner:
            return "ordner";
        case Eintragsart::verweis:
            return "verweis";
        case Eintragsart::anderes:
            return "anderes";
    }
    return "?";
}

// What a walk met, one line an entry: its way down, its kind, and a folder's names.
struct Spur {
    std::vector<std::string> zeilen;
    // The greatest depth met, with the starting entry as 0.
    int tiefste = 0;
};

// The walk meets every entry once, a folder before what it holds and its names in byte
// order; it follows a link only where it starts, opens no FIFO, and gives up at what it
// cannot look at, past its depth or count, or when told to.
TEST_F(Dateien, DurchgehenWieKopiert) {
    const fs::path w = arbeit();
    const fs::path v = w / "Projekt";
    schreiben(v / "b.txt", "2");
    schreiben(v / ".versteckt", "");
    schreiben(v / "a" / "eins.txt", "1");
    fs::create_symlink(".", v / "schleife");
    fs::create_symlink("/etc", v / "raus");
    ASSERT_EQ(::mkfifo((v / "rohr").c_str(), 0600), 0);
    fs::create_symlink("Projekt", w / "link");
    fs::create_symlink("Projekt/rohr", w / "link-rohr");
    fs::create_symlink("fehlt", w / "tot");
    fs::create_symlink("kreis", w / "kreis");
    // The file in "Grenze" lies exactly at depth kHoechsteTiefe, the one in "ZuTief" one level
    // deeper.
    kette(w / "Grenze", kHoechsteTiefe - 1);
    kette(w / "ZuTief", kHoechsteTiefe);

    // Walks from wurzel and writes each met entry into spur. neinBei names the relative way at
    // which the callback refuses to go on; nullptr means it never does, and "" refuses at the
    // start itself, whose relative way is empty.
    const auto gehen = [](const fs::path& wurzel, std::size_t hoechstens, const char* neinBei,
                          Spur& spur) {
        return durchgehen(
            wurzel,
            [&](const Eintrag& e) {
                EXPECT_EQ(e.pfad, fs::path(wurzel.native() + e.relativ));
                // The kind handed over must agree with the stat data handed over beside it.
                EXPECT_EQ(e.art, artVon(e.st)) << e.relativ;
                std::string zeile = e.relativ + " " + artName(e.art);
                if (e.art == Eintragsart::ordner) {
                    std::string namen;
                    for (const std::string& name : e.namen) {
                        namen += (namen.empty() ? "" : ",") + name;
                    }
                    zeile += "(" + namen + ")";
                } else {
                    EXPECT_TRUE(e.namen.empty()) << e.relativ;
                }
                // Recorded before the answer is given, so the entry at which the callback says no
                // is still part of the trace.
                spur.zeilen.push_back(zeile);
                spur.tiefste = std::max(spur.tiefste, e.tiefe);
                return neinBei == nullptr || e.relativ != neinBei;
            },
            hoechstens);
    };
    // The first line starts with a blank because the relative way of the start is empty. "raus"
    // and "schleife" appear once as links, with nothing from behind them.
    const std::vector<std::string> alle{
        " ordner(.versteckt,a,b.txt,raus,rohr,schleife)",
        "/.versteckt datei",
        "/a ordner(eins.txt)",
        "/a/eins.txt datei",
        "/b.txt datei",
        "/raus verweis",
        "/rohr anderes",
        "/schleife verweis",
    };
    const auto erste = [&](std::size_t n) {
        return std::vector<std::string>(alle.begin(), alle.begin() + static_cast<long>(n));
    };
    constexpr std::size_t kOhneGrenze = std::numeric_limits<std::size_t>::max();
    // ganz is the expected result, besucht the entries met before it. A limit of 8 is just enough
    // for the eight entries of "Projekt", while 4 ends the walk after four. A start that cannot be
    // looked at gives false without a single callback, but a FIFO as the start is a complete walk
    // of one entry.
    const struct {
        const char* wurzel;
        std::size_t hoechstens;
        const char* neinBei;
        bool ganz;
        std::vector<std::string> besucht;
    } faelle[] = {
        {"Projekt", kOhneGrenze, nullptr, true, alle},
        {"link", kOhneGrenze, nullptr, true, alle},
        {"link-rohr", kOhneGrenze, nullptr, true, {" anderes"}},
        {"Projekt/rohr", kOhneGrenze, nullptr, true, {" anderes"}},
        {"tot", kOhneGrenze, nullptr, false, {}},
        {"kreis", kOhneGrenze, nullptr, false, {}},
        {"fehlt", kOhneGrenze, nullptr, false, {}},
        {"Projekt", alle.size(), nullptr, true, alle},
        {"Projekt", 4, nullptr, false, erste(4)},
        {"Projekt", kOhneGrenze, "/a", false, erste(3)},
        {"Projekt", kOhneGrenze, "", false, erste(1)},
    };
    for (const auto& fall : faelle) {
        Spur spur;
        EXPECT_EQ(gehen(w / fall.wurzel, fall.hoechstens, fall.neinBei, spur), fall.ganz)
            << fall.wurzel << ", " << fall.hoechstens;
        EXPECT_EQ(spur.zeilen, fall.besucht) << fall.wurzel << ", " << fall.hoechstens;
    }

    // Down to kHoechsteTiefe and no further: the folders on the way are met, the entry
    // below the limit is not.
    Spur grenze, zuTief;
    EXPECT_TRUE(gehen(w / "Grenze", kOhneGrenze, nullptr, grenze));
    EXPECT_EQ(grenze.zeilen.size(), static_cast<std::size_t>(kHoechsteTiefe) + 1);
    EXPECT_EQ(grenze.tiefste, kHoechsteTiefe);
    EXPECT_FALSE(gehen(w / "ZuTief", kOhneGrenze, nullptr, zuTief));
    // The same number as for "Grenze", made up differently. There it is kHoechsteTiefe folders and
    // the file; here it is kHoechsteTiefe + 1 folders, and the file is missing.
    EXPECT_EQ(zuTief.zeilen.size(), static_cast<std::size_t>(kHoechsteTiefe) + 1);
    EXPECT_EQ(zuTief.tiefste, kHoechsteTiefe);

    if (::geteuid() != 0) {  // root reads everything
        fs::permissions(v / "a", fs::perms::none);
        Spur spur;
        EXPECT_FALSE(gehen(v, kOhneGrenze, nullptr, spur));
        // The names in "a" cannot be read, so "a" itself is not handed over either: just the start
        // and "/.versteckt" are.
        EXPECT_EQ(spur.zeilen, erste(2));
        // Without these bits an ordinary user could not empty the folder again.
        fs::permissions(v / "a", fs::perms::owner_all);
    }
}

// Two templates hold the same when a copy of one would be the other: files by their
// bytes, links by their target text (never followed below the compared entries),
// folders by their names and what they hold. What cannot be read, FIFOs included, and
// what lies too deep never counts as the same, nor does anything once stopped.
TEST_F(Dateien, GleicherInhaltWieKopiert) {
    const fs::path w = arbeit();
    schreiben(w / "a.txt", "gleich");
    schreiben(w / "b.txt", "gleich");
    // As long as "a.txt" but different in its bytes, so equal sizes alone must not count as equal
    // content. The next file starts with the whole text of "a.txt" and goes on.
    schreiben(w / "gross.txt", "GLEICH");
    schreiben(w / "laenger.txt", "gleich und mehr");
    fs::create_symlink("a.txt", w / "link-a");
    const std::string gross(200 * 1024, 'g');
    schreiben(w / "gross1", gross);
    schreiben(w / "gross2", gross);
    // The same length as the other two, 204800 bytes, and different only in the very last one, so
    // the comparison has to read to the end.
    schreiben(w / "gross3", gross.substr(1) + "G");
    // Builds one more identical project and returns its path, so that each variant below can
    // change a single thing in it.
    const auto projekt = [&](const char* name) {
        schreiben(w / name / "plan.md", "Plan");
        schreiben(w / name / ".versteckt", "v");
        schreiben(w / name / "unter" / "tief.txt", "t");
        fs::create_symlink(".", w / name / "schleife");
        fs::create_symlink("/etc", w / name / "raus");
        return w / name;
    };
    projekt("Projekt1");
    projekt("Projekt2");
    fs::create_symlink("Projekt1", w / "link-projekt");
    // The link keeps its name but gets another target text, and that alone must make the folders
    // differ.
    fs::remove(projekt("AndererLink") / "raus");
    fs::create_symlink("/usr", w / "AndererLink" / "raus");
    schreiben(projekt("MehrNamen") / "extra", "");
    schreiben(projekt("TiefAnders") / "unter" / "tief.txt", "T");
    fs::remove(projekt("LinkStattOrdner") / "schleife");
    // Stands where the other projects have a link of the same name, so the names agree and the
    // kinds do not.
    fs::create_directory(w / "LinkStattOrdner" / "schleife");
    // Two alone and two inside folders. Opening one for its content would block, and even two
    // empty FIFOs must not count as equal.
    for (const char* rohr : {"rohr1", "rohr2", "RohrIn1/r", "RohrIn2/r"}) {
        fs::create_directories((w / rohr).parent_path());
        ASSERT_EQ(::mkfifo((w / rohr).c_str(), 0600), 0) << rohr;
    }
    kette(w / "Grenze1", kHoechsteTiefe - 1);
    kette(w / "Grenze2", kHoechsteTiefe - 1);
    kette(w / "ZuTief1", kHoechsteTiefe);
    kette(w / "ZuTief2", kHoechsteTiefe);

    // anhalten sets the stop flag before the comparison begins. The last rows repeat pairs found
    // equal further up and expect false for them once stopped. "MehrNamen" is tried in both
    // orders, because a missing name must be noticed from either side.
    const struct {
        const char* a;
        const char* b;
        bool anhalten;
        bool gleich;
    } faelle[] = {
        {"a.txt", "b.txt", false, true},
        {"a.txt", "a.txt", false, true},
        {"a.txt", "gross.txt", false, false},
        {"a.txt", "laenger.txt", false, false},
        {"link-a", "b.txt", false, true},  // the compared entries' links are followed
        {"gross1", "gross2", false, true},
        {"gross1", "gross3", false, false},
        {"Projekt1", "Projekt2", false, true},
        {"link-projekt", "Projekt2", false, true},
        {"Projekt1", "AndererLink", false, false},
        {"Projekt1", "MehrNamen", false, false},
        {"MehrNamen", "Projekt1", false, false},
        {"Projekt1", "TiefAnders", false, false},
        {"Projekt1", "LinkStattOrdner", false, false},
        {"Projekt1", "a.txt", false, false},
        {"rohr1", "rohr2", false, false},
        {"RohrIn1", "RohrIn2", false, false},
        {"fehlt", "fehlt", false, false},
        {"a.txt", "fehlt", false, false},
        {"Grenze1", "Grenze2", false, true},
        {"ZuTief1", "ZuTief2", false, false},
        {"a.txt", "b.txt", true, false},
        {"gross1", "gross2", true, false},
        {"Projekt1", "Projekt2", true, false},
    };
    for (const auto& fall : faelle) {
        const std::atomic<bool> halt{fall.anhalten};
        EXPECT_EQ(gleicherInhalt(w / fall.a, w / fall.b, &halt), fall.gleich)
            << fall.a << " ~ " << fall.b << (fall.anhalten ? ", stopped" : "");
    }
    EXPECT_TRUE(gleicherInhalt(w / "Projekt1", w / "Projekt2"));

    if (::geteuid() != 0) {  // root reads everything
        // Both sides are locked alike, so neither shows a difference; the answer must still be
        // false because their content is unknown.
        fs::permissions(w / "Projekt1" / "unter", fs::perms::none);
        fs::permissions(w / "Projekt2" / "unter", fs::perms::none);
        EXPECT_FALSE(gleicherInhalt(w / "Projekt1", w / "Projekt2"));
        fs::permissions(w / "Projekt1" / "unter", fs::perms::owner_all);
        fs::permissions(w / "Projekt2" / "unter", fs::perms::owner_all);
    }
}

// A look at one entry, links followed as for a walked entry itself: its kind, and
// whether two paths name one file. Nothing that cannot be looked at has a kind or is
// the same as anything, itself included.
TEST_F(Dateien, ArtUndSelbeDateiFolgenLinks) {
    const fs::path w = arbeit();
    schreiben(w / "datei", "x");
    schreiben(w / "kopie", "x");
    // A second name for the same inode, whereas "kopie" has the same bytes in a file of its own.
    fs::create_hard_link(w / "datei", w / "hart");
    fs::create_directory(w / "ordner");
    ASSERT_EQ(::mkfifo((w / "rohr").c_str(), 0600), 0);
    fs::create_symlink("datei", w / "link");
    fs::create_symlink("ordner", w / "link-ordner");
    fs::create_symlink("rohr", w / "link-rohr");
    fs::create_symlink("fehlt", w / "tot");
    fs::create_symlink("fehlt", w / "tot2");
    fs::create_symlink("kreis", w / "kreis");

    // nullopt stands for entries that cannot be looked at: a dead link, a link onto itself, a
    // missing name and a way through a plain file.
    const struct {
        const char* pfad;
        std::optional<Eintragsart> art;
    } arten[] = {
        {"datei", Eintragsart::datei},
        {"ordner", Eintragsart::ordner},
        {"rohr", Eintragsart::anderes},
        {"link", Eintragsart::datei},
        {"link-ordner", Eintragsart::ordner},
        {"link-rohr", Eintragsart::anderes},
        {"tot", std::nullopt},
        {"kreis", std::nullopt},
        {"fehlt", std::nullopt},
        {"datei/unter", std::nullopt},
    };
    for (const auto& fall : arten) {
        EXPECT_EQ(artVon(w / fall.pfad), fall.art) << fall.pfad;
    }

    // Different spellings of one place must match, such as "ordner/." and "ordner". Two failed
    // looks must not: "fehlt" is not even the same as itself.
    const struct {
        const char* a;
        const char* b;
        bool selbe;
    } paare[] = {
        {"datei", "datei", true},     {"datei", "link", true},         {"hart", "datei", true},
        {"ordner/.", "ordner", true}, {"link-ordner", "ordner", true}, {"datei", "kopie", false},
        {"datei", "ordner", false},   {"fehlt", "fehlt", false},       {"tot", "tot2", false},
        {"kreis", "kreis", false},    {"datei", "fehlt", false},
    };
    for (const auto& fall : paare) {
        EXPECT_EQ(selbeDatei(w / fall.a, w / fall.b), fall.selbe) << fall.a << " ~ " << fall.b;
    }
}

// ---- attributes ----

TEST_F(Dateien, AttributeSetzen) {
    schreiben(arbeit() / "datei", "x");
    fs::permissions(arbeit() / "datei", fs::perms(0600));
    // The quarter second shows that the fraction survives: 250 milliseconds have to arrive as
    // 250000000 nanoseconds.
    const auto zeit =
        std::chrono::system_clock::from_time_t(1700000000) + std::chrono::milliseconds(250);
    EXPECT_TRUE(attributeSetzen(arbeit() / "datei", zeit, 0755));
    struct stat st = {};
    ASSERT_EQ(::stat((arbeit() / "datei").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1700000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 250000000);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // Without permission bits the call sets the time and leaves the 0755 from the first call
    // alone.
    EXPECT_TRUE(attributeSetzen(arbeit() / "datei", zeit, std::nullopt));
    EXPECT_EQ(rechteVon(arbeit() / "datei"), 0755u);
    // A missing file is reported through the result, not through an exception.
    EXPECT_FALSE(attributeSetzen(arbeit() / "fehlt", zeit, 0755));
}

// ---- reading and the atomic writer ----

TEST_F(Dateien, LesenGanzOderNichts) {
    // The length is given because the text holds a zero byte; taken as a plain C string it would
    // end after "a".
    schreiben(arbeit() / "datei", std::string("a\0b", 3));
    EXPECT_EQ(lesen(arbeit() / "datei"), std::string("a\0b", 3));
    // The limit is inclusive: three bytes pass with 3. With 2 the result is nothing at all, not
    // the first two bytes.
    EXPECT_EQ(lesen(arbeit() / "datei", 3), std::string("a\0b", 3));
    EXPECT_FALSE(lesen(arbeit() / "datei", 2));
    EXPECT_FALSE(lesen(arbeit() / "fehlt"));
    EXPECT_FALSE(lesen(arbeit()));
}

TEST_F(Dateien, AtomarSchreibenErsetztGanz) {
    const fs::path ziel = arbeit() / "einstellungen.json";
    atomarSchreiben(ziel, "erste Fassung, etwas laenger");
    EXPECT_EQ(inhalt(ziel), "erste Fassung, etwas laenger");
    // Shorter than the first text, so any remainder of the old content would show.
    atomarSchreiben(ziel, "zweite");
    EXPECT_EQ(inhalt(ziel), "zweite");
    EXPECT_EQ(namenIn(arbeit()), std::vector<std::string>{"einstellungen.json"});
    // umask can be read only by setting it, so the old value is put back right away. With a mask
    // of 022 the expected bits are 0644.
    const mode_t maske = ::umask(0);
    ::umask(maske);
    EXPECT_EQ(rechteVon(ziel), 0666u & ~maske);
}

TEST_F(Dateien, AtomarSchreibenBeiVollerPlatteLaesstAltesStehen) {
    const fs::path ziel = arbeit() / "einstellungen.json";
    atomarSchreiben(ziel, "alt");
    {
        // Far below the 100000 bytes to be written, so the write breaks off partway.
        const Dateigrenze grenze(4096);
        try {
            atomarSchreiben(ziel, std::string(100000, 'n'));
            ADD_FAILURE() << "a short write counted as success";
        } catch (const DateiFehler& f) {
            EXPECT_EQ(f.code(), std::errc::file_too_large);
            // The error has to name the file the caller asked for, even though the failing write
            // went to a temporary one.
            EXPECT_NE(std::string(f.what()).find("einstellungen.json"), std::string::npos);
        }
    }
    EXPECT_EQ(inhalt(ziel), "alt");
    EXPECT_EQ(namenIn(arbeit()), std::vector<std::string>{"einstellungen.json"})
        << "the temporary file was left behind";
}

TEST_F(Dateien, AtomarSchreibenInFehlendenOderGeschuetztenOrdner) {
    EXPECT_THROW(atomarSchreiben(arbeit() / "fehlt" / "datei", "x"), DateiFehler);
    fs::create_directory(arbeit() / "ordner");
    // A folder at the target cannot be replaced by a file; it must stay a folder, with nothing
    // left inside.
    EXPECT_THROW(atomarSchreiben(arbeit() / "ordner", "x"), DateiFehler);
    EXPECT_TRUE(fs::is_directory(arbeit() / "ordner"));
    EXPECT_TRUE(fs::is_empty(arbeit() / "ordner"));
    if (::geteuid() != 0) {
        fs::permissions(arbeit() / "ordner", fs::perms(0500));
        EXPECT_THROW(atomarSchreiben(arbeit() / "ordner" / "datei", "x"), DateiFehler);
    }
}

// ---- home folder ----

TEST_F(Dateien, HeimAusDerBenutzerdatenbank) {
    // The user database and the process's own view must both lead to the home folder of the test
    // fixture.
    EXPECT_EQ(heimAusBenutzerdatenbank(), heim());
    EXPECT_EQ(heimDesProzesses(), heim());
}

}  // namespace
}  // namespace frischblatt::plattform
