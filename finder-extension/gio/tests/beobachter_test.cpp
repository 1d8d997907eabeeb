// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/gio/beobachter.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using frischblatt::Beobachter;

void schreiben(const fs::path& pfad, const std::string& inhalt = "x") {
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

// Runs the thread's main context for `dauer`, as a host's main loop would.
void laufen(std::chrono::milliseconds dauer) {
    const auto ende = std::chrono::steady_clock::now() + dauer;
    while (std::chrono::steady_clock::now() < ende) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        std::this_thread::sleep_for(5ms);
    }
}

class BeobachterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(basis);
        fs::create_directories(basis / "app");
    }

    // A watcher of the app's folder (the settings file and the templates folder by
    // name) and of every entry of the templates folder, as a host module makes it.
    std::unique_ptr<Beobachter> beobachten() {
        return std::make_unique<Beobachter>(
            std::vector<Beobachter::Ziel>{{basis / "app", {"einstellungen.json", "Vorlagen"}},
                                          {basis / "app/Vorlagen", {}}},
            [this] { ++meldungen; });
    }

    // The number of reports for one change, once all its events are through.
    int nach(const std::function<void()>& aenderung) {
        laufen(100ms);
        meldungen = 0;
        aenderung();
        laufen(900ms);
        return meldungen;
    }

    const fs::path basis = fs::path(std::getenv("FRISCHBLATT_TEST_HOME")) / "beobachter";
    int meldungen = 0;
};

// Each change that shows in a menu is told once, however many events it makes; other
// files of the app's folder are not watched.
TEST_F(BeobachterTest, JedeAenderungEinmalJeSchub) {
    fs::create_directories(basis / "app/Vorlagen");
    const auto beobachter = beobachten();
    const auto vorlagen = basis / "app/Vorlagen";
    struct Fall {
        std::string name;
        std::function<void()> aenderung;
        int erwartet;
    };
    const std::vector<Fall> faelle = {
        {"settings written in place", [&] { schreiben(basis / "app/einstellungen.json", "{}"); },
         1},
        {"settings replaced atomically",
         [&] {
             schreiben(basis / "app/einstellungen.json.neu", "{\"oeffnen\":true}");
             fs::rename(basis / "app/einstellungen.json.neu", basis / "app/einstellungen.json");
         },
         1},
        {"50 templates imported",
         [&] {
             for (int i = 0; i < 50; ++i) {
                 schreiben(vorlagen / ("Vorlage " + std::to_string(i) + ".txt"));
             }
         },
         1},
        {"a folder template added", [&] { fs::create_directories(vorlagen / "Projekt/src"); }, 1},
        {"a template renamed",
         [&] { fs::rename(vorlagen / "Vorlage 1.txt", vorlagen / "Umbenannt.txt"); }, 1},
        {"a template removed", [&] { fs::remove(vorlagen / "Vorlage 2.txt"); }, 1},
        {"another file of the app's folder", [&] { schreiben(basis / "app/anderes.txt"); }, 0},
        {"a template's content", [&] { schreiben(vorlagen / "Vorlage 3.txt", "neu"); }, 0},
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(nach(fall.aenderung), fall.erwartet) << fall.name;
    }
}

// Folders that do not exist yet are watched once they come, and again when they go and
// come back.
TEST_F(BeobachterTest, OrdnerDieSpaeterKommen) {
    fs::remove_all(basis / "app");
    const auto beobachter = beobachten();
    const auto vorlagen = basis / "app/Vorlagen";
    // The folder came: what came with it, before its watch, counts too.
    EXPECT_EQ(nach([&] { fs::create_directories(basis / "app"); }), 1);
    EXPECT_EQ(nach([&] { schreiben(basis / "app/einstellungen.json", "{}"); }), 1);
    EXPECT_EQ(nach([&] { fs::create_directories(vorlagen); }), 1);
    EXPECT_EQ(nach([&] { schreiben(vorlagen / "Brief.txt"); }), 1);
    EXPECT_EQ(nach([&] { fs::remove_all(vorlagen); }), 1);
    EXPECT_EQ(nach([&] {
                  fs::create_directories(vorlagen);
                  schreiben(vorlagen / "Neu.txt");
              }),
              1);
    EXPECT_EQ(nach([&] { schreiben(vorlagen / "Noch eins.txt"); }), 1);
    // The whole app folder gone and back, with a template in it.
    EXPECT_EQ(nach([&] { fs::remove_all(basis / "app"); }), 1);
    EXPECT_EQ(nach([&] {
                  fs::create_directories(vorlagen);
                  schreiben(vorlagen / "Zurueck.txt");
              }),
              1);
    EXPECT_EQ(nach([&] { fs::remove(vorlagen / "Zurueck.txt"); }), 1);
}

// A watched folder removed and made anew before the watcher hears of it: the new folder
// is watched (the old watch went with the old folder).
TEST_F(BeobachterTest, OrdnerNeuAngelegtInEinemZug) {
    fs::create_directories(basis / "app/Vorlagen");
    const auto beobachter = beobachten();
    for (int runde = 0; runde < 3; ++runde) {
        EXPECT_EQ(nach([&] {
                      fs::remove_all(basis / "app");
                      fs::create_directories(basis / "app/Vorlagen");
                  }),
                  1);
        EXPECT_EQ(nach([&] { schreiben(basis / "app/einstellungen.json", "{}"); }), 1) << runde;
        EXPECT_EQ(nach([&] { schreiben(basis / "app/Vorlagen/Brief.txt"); }), 1) << runde;
    }
}

// Changes that keep coming are still told at the latest shortly after the first one.
TEST_F(BeobachterTest, DauerndeAenderungenWartenNichtEwig) {
    fs::create_directories(basis / "app/Vorlagen");
    const auto beobachter = beobachten();
    laufen(100ms);
    meldungen = 0;
    const auto beginn = std::chrono::steady_clock::now();
    for (int i = 0; meldungen == 0 && i < 100; ++i) {
        schreiben(basis / "app/Vorlagen" / ("Datei " + std::to_string(i)));
        laufen(50ms);
    }
    EXPECT_EQ(meldungen, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - beginn, 1s);
}

// A watcher that goes leaves nothing behind that could still call it.
TEST_F(BeobachterTest, NachDemEndeKeineMeldung) {
    fs::create_directories(basis / "app/Vorlagen");
    auto beobachter = beobachten();
    schreiben(basis / "app/Vorlagen/Brief.txt");
    laufen(20ms);
    beobachter.reset();
    meldungen = 0;
    schreiben(basis / "app/Vorlagen/Noch.txt");
    laufen(800ms);
    EXPECT_EQ(meldungen, 0);
}

}  // namespace
