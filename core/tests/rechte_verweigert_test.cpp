// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// A file system that refuses chmod (vfat, exFAT, many network shares): permission bits
// are a courtesy, so a new file is made all the same. The test executable stands in for
// the C library's chmod calls, which the core linked into it resolves to.
#include <dlfcn.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "frischblatt/core/plattform/bundle.hpp"
#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/vorlagen.hpp"
#include "hilfe.hpp"

namespace {
bool verweigern = false;
int verweigert = 0;

template <class Echt>
Echt echt(const char* name) {
    return reinterpret_cast<Echt>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
int fchmod(int fd, mode_t modus) {
    if (verweigern) {
        ++verweigert;
        errno = EPERM;
        return -1;
    }
    static const auto kWeiter = echt<int (*)(int, mode_t)>("fchmod");
    return kWeiter(fd, modus);
}
int chmod(const char* pfad, mode_t modus) {
    if (verweigern) {
        ++verweigert;
        errno = EPERM;
        return -1;
    }
    static const auto kWeiter = echt<int (*)(const char*, mode_t)>("chmod");
    return kWeiter(pfad, modus);
}
}

namespace {

using namespace frischblatt;
namespace fs = std::filesystem;
using frischblatt::test::inhalt;
using frischblatt::test::schreiben;

class RechteVerweigert : public frischblatt::test::ImTestHeim {
  protected:
    void TearDown() override {
        verweigern = false;
        ImTestHeim::TearDown();
    }
};

TEST_F(RechteVerweigert, DateiUndOrdnerEntstehenTrotzdem) {
    const fs::path quellen = arbeit() / "quellen";
    const fs::path ziel = arbeit() / "stick";
    fs::create_directories(ziel);
    schreiben(quellen / "start.sh", "#!/bin/sh\n");
    schreiben(quellen / "Projekt/liesmich.txt", "hallo");

    verweigern = true;
    const auto skript =
        Vorlagen::anlegen(Vorlage("eigen:start.sh", "start", quellen / "start.sh", false), ziel);
    const auto projekt =
        Vorlagen::anlegen(Vorlage("eigen:Projekt", "Projekt", quellen / "Projekt", false), ziel);
    verweigern = false;

    EXPECT_GT(verweigert, 0) << "the stand-in was not reached";
    EXPECT_EQ(skript, ziel / "start.sh");
    EXPECT_EQ(inhalt(skript), "#!/bin/sh\n");
    EXPECT_EQ(inhalt(projekt / "liesmich.txt"), "hallo");
}

}  // namespace
