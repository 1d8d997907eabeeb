// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The user database has an entry for us, but its home field is empty: every location
// comes from the process's HOME.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frischblatt/core/ablage.hpp"
#include "frischblatt/core/einstellungen.hpp"
#include "frischblatt/core/platform/dateien.hpp"

namespace frischblatt {
namespace {

namespace fs = std::filesystem;

TEST(HeimOhneEintrag, AlleOrteAusHome) {
    const char* erwartet = std::getenv("FRISCHBLATT_TEST_HOME");
    ASSERT_NE(erwartet, nullptr);
    const fs::path heim = erwartet;
    EXPECT_FALSE(plattform::heimAusBenutzerdatenbank());
    EXPECT_EQ(Ablage::zuhause(), heim);
    EXPECT_EQ(Ablage::ordner(), heim / "Library/Application Support/Frischblatt");
    EXPECT_EQ(Ablage::eigeneVorlagen(), heim / "Library/Application Support/Frischblatt/Vorlagen");
    EXPECT_EQ(Ablage::einstellungsDatei(),
              heim / "Library/Application Support/Frischblatt/einstellungen.json");
}

TEST(HeimOhneEintrag, SpeichernLandetInHome) {
    const char* erwartet = std::getenv("FRISCHBLATT_TEST_HOME");
    ASSERT_NE(erwartet, nullptr);
    ASSERT_EQ(Ablage::zuhause(), fs::path(erwartet));
    fs::remove_all(fs::path(erwartet) / "Library");
    Einstellungen({"eingebaut:text"}, true).speichern();
    EXPECT_TRUE(fs::exists(fs::path(erwartet) /
                           "Library/Application Support/Frischblatt/einstellungen.json"));
    EXPECT_EQ(Einstellungen::laden(), Einstellungen({"eingebaut:text"}, true));
    fs::remove_all(fs::path(erwartet) / "Library");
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
