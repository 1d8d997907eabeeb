// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/erweiterung/kontext_steuerung.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace frischblatt;

namespace {

// Checks when a KontextSteuerung serves a context, which target folder zielOrdner picks for one,
// and what the controller reports about paths on disk. Each test builds its controller from a
// callback that says whether it is switched on. Tables of named contexts then run through one
// loop, and the name is printed when a case fails. The last two tests work on real files below
// FRISCHBLATT_TEST_HOME, each in a subfolder of its own that it empties first, so neither disturbs
// the other.
TEST(KontextSteuerung, BedientNurEingeschaltetUndInUeberwachtenOrdnern) {
    bool an = true;
    int gefragt = 0;
    // The callback reads `an` by reference, so flipping the variable later switches this same
    // controller off and on.
    KontextSteuerung steuerung([&] {
        ++gefragt;
        return an;
    });
    // One folder ends in a slash and one does not; both must match the paths below them.
    steuerung.ueberwachen({"/home/anna/", "/srv/daten"});

    struct Fall {
        std::string name;
        Kontext kontext;
        bool erwartet;
    };
    // Containment goes by whole path components after `..` is resolved: /srv/datenbank merely
    // starts with the same text as /srv/daten, and /srv/daten/../andere is really /srv/andere. One
    // item outside is enough to refuse the whole context.
    const std::vector<Fall> faelle = {
        {"Hintergrund im Ordner selbst", {"/srv/daten", {}}, true},
        {"Hintergrund darunter", {"/home/anna/Dokumente", {}}, true},
        {"Auswahl darunter", {"/srv/daten", {"/srv/daten/a", "/srv/daten/b/c"}}, true},
        {"nur Auswahl", {std::nullopt, {"/home/anna/x"}}, true},
        {"ausserhalb", {"/srv", {}}, false},
        {"Namensanfang zaehlt nicht", {"/srv/datenbank", {}}, false},
        {"mit .. heraus", {"/srv/daten/../andere", {}}, false},
        {"ein Element ausserhalb", {"/srv/daten", {"/srv/daten/a", "/tmp/b"}}, false},
        {"relativer Pfad", {"srv/daten", {}}, false},
        {"leerer Kontext", {std::nullopt, {}}, false},
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(steuerung.bedient(fall.kontext), fall.erwartet) << fall.name;
    }

    an = false;
    EXPECT_FALSE(steuerung.bedient({"/srv/daten", {}}));
    EXPECT_FALSE(steuerung.eingeschaltet());
    an = true;
    EXPECT_TRUE(steuerung.eingeschaltet());
    EXPECT_GE(gefragt, 3) << "the enabled state is asked afresh every time";

    // The root already ends in its separator, so it must still count as the parent of /tmp and
    // /usr/bin/env.
    steuerung.ueberwachen({"/"});
    EXPECT_TRUE(steuerung.bedient({"/tmp", {"/usr/bin/env"}}));
}

TEST(KontextSteuerung, HaeltKeinenAnfragezustand) {
    KontextSteuerung steuerung([] { return true; });
    EXPECT_EQ(steuerung.gezielterOrdner(), std::nullopt);
    EXPECT_EQ(steuerung.ausgewaehlt(), std::nullopt);
}

// The one rule every host goes by: the host's folder; a single selected folder takes its
// place; items from several folders without a single selected folder have no target.
TEST(Zielordner, EineRegelFuerAlleGastgeber) {
    // The variable must be set, since a path cannot be built from a null pointer.
    const fs::path heim = std::getenv("FRISCHBLATT_TEST_HOME");
    const fs::path w = heim / "ziel";
    // Leftovers of an earlier run would make creating the symlink below throw.
    fs::remove_all(w);
    fs::create_directories(w / "sub");
    fs::create_directories(w / "b/c");
    std::ofstream(w / "datei.txt") << "x";
    std::ofstream(w / "b/c/y") << "y";
    fs::create_directory_symlink(w / "sub", w / "verweis");

    KontextSteuerung steuerung([] { return true; });
    struct Fall {
        const char* name;
        Kontext kontext;
        std::optional<fs::path> ziel;
    };
    // For datei.txt and b/c/y the parents are w and w/b/c, which differ, so there is no target. A
    // missing entry is no folder, so its parent w is used.
    const Fall faelle[] = {
        {"Hintergrund", {w, {}}, w},
        {"ein Ordner gewaehlt", Kontext::ausAuswahl({w / "sub"}), w / "sub"},
        {"Verweis auf einen Ordner", Kontext::ausAuswahl({w / "verweis"}), w / "verweis"},
        {"eine Datei", Kontext::ausAuswahl({w / "datei.txt"}), w},
        {"zwei Ordner", Kontext::ausAuswahl({w / "sub", w / "b"}), w},
        {"Datei und Ordner", Kontext::ausAuswahl({w / "datei.txt", w / "sub"}), w},
        {"aus mehreren Ordnern", Kontext::ausAuswahl({w / "datei.txt", w / "b/c/y"}), std::nullopt},
        {"ein Ordner aus einer Suche", {std::nullopt, {w / "sub"}}, w / "sub"},
        {"verschwundener Eintrag", Kontext::ausAuswahl({w / "fehlt"}), w},
        {"Ordner des Gastgebers gilt vor dem der Elemente", {heim, {w / "datei.txt"}}, heim},
    };
    for (const auto& fall : faelle) {
        // Paths compare by their text, so the link case also proves that the target stays
        // w/verweis and is not resolved to w/sub.
        EXPECT_EQ(zielOrdner(fall.kontext, steuerung), fall.ziel) << fall.name;
    }
    EXPECT_EQ(Kontext::ausAuswahl({}).ziel, std::nullopt);
    EXPECT_EQ(Kontext::ausAuswahl({"/a", "/b"}).ziel, fs::path("/")) << "both lie in the root";
}

TEST(KontextSteuerung, RessourcenwerteAusDemDateisystem) {
    const fs::path heim = std::getenv("FRISCHBLATT_TEST_HOME");
    fs::remove_all(heim / "rw");
    fs::create_directories(heim / "rw/Programm.app");
    std::ofstream(heim / "rw/datei") << "x";
    fs::create_directory_symlink(heim / "rw/Programm.app", heim / "rw/verweis");

    KontextSteuerung steuerung([] { return true; });
    const auto werte = [&](const char* name) {
        return steuerung.ressourcenWerte(heim / "rw" / name);
    };
    // ASSERT ends the test here if the result is empty, before the next lines dereference it.
    ASSERT_TRUE(werte("Programm.app"));
    EXPECT_EQ(werte("Programm.app")->istOrdner, true);
    EXPECT_EQ(werte("Programm.app")->istPaket, false) << "no folder is a package here";
    EXPECT_EQ(werte("verweis")->istOrdner, true) << "links are followed";
    EXPECT_EQ(werte("datei")->istOrdner, false);
    EXPECT_FALSE(werte("fehlt"));
}

}  // namespace
