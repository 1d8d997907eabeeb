// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The user database has an entry for us, but its home field is empty: every location
// comes from the process's HOME.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "hilfe.hpp"

namespace frischblatt {
namespace {

namespace fs = std::filesystem;

TEST(HeimOhneEintrag, AlleOrteAusHome) {
    const char* erwartet = std::getenv("FRISCHBLATT_TEST_HOME");
    ASSERT_NE(erwartet, nullptr);
    const fs::path heim = erwartet;
    // Without the XDG variables every location is a default below the home folder.
    const test::OhneXdg ohneXdg;
    EXPECT_FALSE(plattform::heimAusBenutzerdatenbank());
    EXPECT_EQ(Ablage::zuhause(), heim);
    EXPECT_EQ(Ablage::ordner(), heim / ".config/frischblatt");
    EXPECT_EQ(Ablage::eigeneVorlagen(), heim / ".local/share/frischblatt/Vorlagen");
    EXPECT_EQ(Ablage::einstellungsDatei(), heim / ".config/frischblatt/einstellungen.json");
}

TEST(HeimOhneEintrag, SpeichernLandetInHome) {
    const char* erwartet = std::getenv("FRISCHBLATT_TEST_HOME");
    ASSERT_NE(erwartet, nullptr);
    ASSERT_EQ(Ablage::zuhause(), fs::path(erwartet));
    const test::OhneXdg ohneXdg;
    fs::remove_all(fs::path(erwartet) / ".config/frischblatt");
    Einstellungen({"eingebaut:text"}, true).speichern();
    EXPECT_TRUE(fs::exists(fs::path(erwartet) / ".config/frischblatt/einstellungen.json"));
    EXPECT_EQ(Einstellungen::laden(), Einstellungen({"eingebaut:text"}, true));
    fs::remove_all(fs::path(erwartet) / ".config/frischblatt");
}

TEST(HeimOhneEintrag, OhneHomeDieWurzel) {
    const std::string alt = std::getenv("HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(Ablage::zuhause(), fs::path("/"));
    ::setenv("HOME", "", 1);
    EXPECT_EQ(Ablage::zuhause(), fs::path("/"));
    ::setenv("HOME", alt.c_str(), 1);
}

}  // namespace
}  // namespace frischblatt
