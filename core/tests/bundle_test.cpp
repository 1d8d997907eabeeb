// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// The main bundle is the bundle that holds the running program or the loaded module,
// found from the code's own file with links resolved.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "hilfe.hpp"

namespace frischblatt {
namespace {

namespace fs = std::filesystem;

// Places a copy of a small test module or test program in a folder tree, runs it there and
// compares the bundle path it reports with the expected one. modulSagt loads the module into this
// process, programmSagt starts the program as a child and reads its output. Both hand back "-"
// when the code found no bundle around itself.
class HauptBundle : public test::ImTestHeim {
  protected:
    // `datei` copied to `ziel`, keeping its permission bits.
    static void ablegen(const fs::path& datei, const fs::path& ziel) {
        fs::create_directories(ziel.parent_path());
        fs::copy_file(datei, ziel, fs::copy_options::overwrite_existing);
    }
};

// The returned pointer leads into a static string inside the module, so the text is copied before
// dlclose. A missing entry point gives "no symbol", which differs from the "-" of a module without
// a bundle.
std::string modulSagt(const fs::path& modul) {
    void* h = ::dlopen(modul.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        ADD_FAILURE() << ::dlerror();
        return {};
    }
    using Funktion = const char* (*)();
    const auto f = reinterpret_cast<Funktion>(::dlsym(h, "frischblatt_test_bundle_ort"));
    std::string ergebnis = f != nullptr ? f() : "no symbol";
    ::dlclose(h);
    return ergebnis;
}

// The quotes keep a path with spaces in one piece for the shell. If the program cannot be started
// the result is empty, which matches no expected value.
std::string programmSagt(const fs::path& programm) {
    std::string ergebnis;
    if (FILE* p = ::popen(("'" + programm.string() + "'").c_str(), "r")) {
        char puffer[4096];
        while (std::fgets(puffer, sizeof puffer, p) != nullptr) {
            ergebnis += puffer;
        }
        ::pclose(p);
    }
    // The program prints with puts, which ends the path with a line break.
    if (!ergebnis.empty() && ergebnis.back() == '\n') {
        ergebnis.pop_back();
    }
    return ergebnis;
}

TEST_F(HauptBundle, ModulFindetSeinBundleAuchUeberEinenLink) {
    // The reported path has its links resolved, so the expected one must be resolved too, or a
    // link above the work folder would make them differ.
    const fs::path app = fs::weakly_canonical(arbeit()) / "Frischblatt.app";
    const fs::path appex = app / "Contents/PlugIns/FrischblattFinder.appex";
    ablegen(FRISCHBLATT_TEST_MODUL, appex / "Contents/MacOS/modul.so");
    // The file manager loads modules from its own folder, through a link into the bundle.
    fs::create_directories(arbeit() / "erweiterungen");
    fs::create_symlink(appex / "Contents/MacOS/modul.so", arbeit() / "erweiterungen/modul.so");
    EXPECT_EQ(modulSagt(arbeit() / "erweiterungen/modul.so"), appex.string());
}

TEST_F(HauptBundle, ModulAusserhalbEinesBundles) {
    ablegen(FRISCHBLATT_TEST_MODUL, arbeit() / "lose/modul.so");
    EXPECT_EQ(modulSagt(arbeit() / "lose/modul.so"), "-");
    // A folder named like a bundle is not enough: under Contents/Resources the module still finds
    // none.
    ablegen(FRISCHBLATT_TEST_MODUL, arbeit() / "X.app/Contents/Resources/modul.so");
    EXPECT_EQ(modulSagt(arbeit() / "X.app/Contents/Resources/modul.so"), "-");
}

TEST_F(HauptBundle, ProgrammFindetSeinBundleAuchUeberEinenLink) {
    const fs::path app = fs::weakly_canonical(arbeit()) / "Frischblatt.app";
    ablegen(FRISCHBLATT_TEST_PROGRAMM, app / "Contents/MacOS/Frischblatt");
    fs::create_directories(arbeit() / "bin");
    fs::create_symlink(app / "Contents/MacOS/Frischblatt", arbeit() / "bin/frischblatt");
    EXPECT_EQ(programmSagt(app / "Contents/MacOS/Frischblatt"), app.string());
    EXPECT_EQ(programmSagt(arbeit() / "bin/frischblatt"), app.string());
    ablegen(FRISCHBLATT_TEST_PROGRAMM, arbeit() / "bin/lose");
    EXPECT_EQ(programmSagt(arbeit() / "bin/lose"), "-");
}

}  // namespace
}  // namespace frischblatt
