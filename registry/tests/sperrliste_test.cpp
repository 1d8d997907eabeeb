// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frischblatt/registry/sperrliste.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frischblatt/module/module.hpp"
#include "frischblatt/registry/freigaben.hpp"
#include "frischblatt/registry/kservicemenu.hpp"
#include "frischblatt/registry/register.hpp"

namespace fs = std::filesystem;
using namespace frischblatt;

namespace {

using Liste = std::vector<std::string>;

// Hiding appends the name only if it is absent, so {"a", "m", "b"} stays as it is. Showing removes
// every occurrence: {"a", "m", "b", "m"} becomes {"a", "b"}. The last case shows that the
// comparison is exact, including case and spaces.
TEST(Sperrliste, mitNameAendertNurDenEigenenNamen) {
    struct Fall {
        Liste vorher;
        bool verbergen;
        Liste nachher;
    };
    const Fall faelle[] = {
        {{}, true, {"m"}},
        {{"a", "b"}, true, {"a", "b", "m"}},
        {{"a", "m", "b"}, true, {"a", "m", "b"}},
        {{}, false, {}},
        {{"a", "m", "b", "m"}, false, {"a", "b"}},
        {{"mm", "M", "m "}, false, {"mm", "M", "m "}},
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(Sperrliste::mitName(fall.vorher, "m", fall.verbergen), fall.nachher);
    }
}

// The schema must be installed, since g_settings_new aborts the process otherwise.
void listeSetzen(const char* schema, const Liste& werte) {
    GSettings* e = g_settings_new(schema);
    // Holds borrowed pointers into werte, closed by a null pointer because GSettings expects a
    // null-terminated array.
    std::vector<const gchar*> zeiger;
    for (const auto& w : werte) {
        zeiger.push_back(w.c_str());
    }
    zeiger.push_back(nullptr);
    g_settings_set_strv(e, "disabled-extensions", zeiger.data());
    // Writes may still be pending after the set call; this waits until they are stored.
    g_settings_sync();
    g_object_unref(e);
}

Liste liste(const char* schema) {
    GSettings* e = g_settings_new(schema);
    gchar** werte = g_settings_get_strv(e, "disabled-extensions");
    Liste ergebnis;
    // The strings are copied out before g_strfreev releases the array, which belongs to the
    // caller.
    for (gchar** w = werte; *w; ++w) {
        ergebnis.emplace_back(*w);
    }
    g_strfreev(werte);
    g_object_unref(e);
    return ergebnis;
}

// What other processes read: the keyfile backend's file in the test's config folder.
std::string gespeichert() {
    // Needs XDG_CONFIG_HOME to be set. If the file does not exist the result is an empty string,
    // so a search in it finds nothing.
    std::ifstream ein(fs::path(std::getenv("XDG_CONFIG_HOME")) / "glib-2.0/settings/keyfile");
    std::stringstream s;
    s << ein.rdbuf();
    return s.str();
}

constexpr const Module::Freigabe& kNemo = Module::fuer("nemo").freigabe;
constexpr const Module::Freigabe& kCaja = Module::fuer("caja").freigabe;

TEST(Sperrliste, werkzeugHaeltNemoUndCajaInSchritt) {
    const std::string eigene(Freigaben::erweiterung());
    // Nemo starts with a foreign entry and Caja with none, so the test shows both that foreign
    // names survive and that an empty list works.
    listeSetzen("org.nemo.plugins", {"AndereErweiterung"});
    listeSetzen("org.mate.caja.extensions", {});
    std::string fehler;

    ASSERT_EQ(Register::werkzeug({"-e", "ignore", "-i", eigene}, fehler), 0) << fehler;
    EXPECT_EQ(liste("org.nemo.plugins"), (Liste{"AndereErweiterung", "FrischblattNemoAnbieter"}));
    EXPECT_EQ(liste("org.mate.caja.extensions"), Liste{"libfrischblatt-caja"});
    EXPECT_EQ(Sperrliste::verborgen(kNemo), true);
    // Looks into the file as well, because the lists read above could come from this process's
    // memory alone.
    EXPECT_NE(gespeichert().find("FrischblattNemoAnbieter"), std::string::npos);
    EXPECT_NE(gespeichert().find("libfrischblatt-caja"), std::string::npos);

    // Another extension's switch leaves both lists alone.
    ASSERT_EQ(Register::werkzeug({"-e", "use", "-i", "eine.andere.Erweiterung"}, fehler), 0);
    EXPECT_EQ(liste("org.mate.caja.extensions"), Liste{"libfrischblatt-caja"});

    ASSERT_EQ(Register::werkzeug({"-e", "use", "-i", eigene}, fehler), 0) << fehler;
    EXPECT_EQ(liste("org.nemo.plugins"), Liste{"AndereErweiterung"});
    EXPECT_EQ(liste("org.mate.caja.extensions"), Liste{});
    EXPECT_EQ(Sperrliste::verborgen(kCaja), false);
    EXPECT_EQ(fehler, "");
    // Clears away the register and the Dolphin service menu file, so that neither is left for
    // later tests.
    fs::remove(Register::datei());
    fs::remove(Dienstmenue::datei(Module::fuer("dolphin").freigabe));
}

TEST(Sperrliste, fehlenderGastgeberIstKeinFehler) {
    // A schema that is not installed stands for a file manager that is absent. setzen must answer
    // false and verborgen must give no value, which differs from false, meaning "not hidden".
    constexpr Module::Freigabe kFehlt{Module::Freigabeort::gsettings,
                                      "org.frischblatt.nicht.installiert", "disabled-extensions",
                                      "x"};
    EXPECT_FALSE(Sperrliste::setzen(kFehlt, true));
    EXPECT_EQ(Sperrliste::verborgen(kFehlt), std::nullopt);
    // Here the schema exists but the key does not. GSettings aborts on an unknown key, so setzen
    // has to notice this before using it.
    constexpr Module::Freigabe kOhneSchluessel{Module::Freigabeort::gsettings, "org.nemo.plugins",
                                               "kein-solcher-schluessel", "x"};
    EXPECT_FALSE(Sperrliste::setzen(kOhneSchluessel, true));
}

}  // namespace
