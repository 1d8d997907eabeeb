// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hilfe.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "frischblatt/core/ablage.hpp"

namespace frischblatt::test {

namespace {

// Puts the process and the test home into a known state for one test and back again afterwards.
// The fixture first proves that all paths lie in the test home, and only then deletes and creates
// folders. The guard classes save the old value in the constructor and restore it in the
// destructor, so two guards on the same variable must end in reverse order. Environment, file size
// limit and signal handler belong to the whole process, not to one thread. The order of these
// names is shared by the constructor and destructor of Sprachumgebung, which pair them by index.
constexpr const char* kNamen[5] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_COLLATE", "LANG"};

// No value removes the variable, while an empty string leaves it set to "".
void setzen(const char* name, const std::optional<std::string>& wert) {
    if (wert) {
        ::setenv(name, wert->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

}  // namespace

void ImTestHeim::SetUp() {
    const char* erwartet = std::getenv("FRISCHBLATT_TEST_HOME");
    // A failed assertion leaves SetUp before anything is deleted. TearDown still runs then and
    // returns early, because arbeit_ is still empty.
    ASSERT_NE(erwartet, nullptr) << "run through ctest: the test home is not set";
    heim_ = erwartet;
    ASSERT_EQ(Ablage::zuhause(), heim_) << "the code would not work in the test home";
    for (const fs::path& ort : {Ablage::ordner(), Ablage::eigeneVorlagen()}) {
        // The added slash keeps out siblings: with the home /t/heim, the path /t/heim2/x does not
        // pass.
        ASSERT_EQ(ort.native().rfind(heim_.native() + "/", 0), 0u)
            << ort << " outside the test home";
    }
    fs::remove_all(heim_ / "Library");
    fs::remove_all(Ablage::ordner());
    fs::remove_all(Ablage::eigeneVorlagen().parent_path());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        // A slash would turn the name into nested folders: "A/B.c/0" becomes "A_B.c_0".
        if (c == '/' || c == '*' || c == '<' || c == '>') {
            c = '_';
        }
    }
    arbeit_ = heim_ / "arbeit" / name;
    fs::remove_all(arbeit_);
    fs::create_directories(arbeit_);
}

void ImTestHeim::TearDown() {
    if (arbeit_.empty()) {
        return;
    }
    // Folders a test made read-only must become writable again to be removed.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(arbeit_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The folder is opened up before increment descends into it. Links are left out because
        // changing permissions follows them, possibly to a target outside arbeit_.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::remove_all(arbeit_, ec);
    fs::remove_all(heim_ / "Library", ec);
}

void schreiben(const fs::path& pfad, std::string_view text) {
    fs::create_directories(pfad.parent_path());
    std::ofstream aus(pfad, std::ios::binary | std::ios::trunc);
    aus.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The assertion ends only this function; the calling test runs on after a failure.
    ASSERT_TRUE(aus.good()) << pfad;
}

std::vector<std::string> namenIn(const fs::path& ordner) {
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(ordner)) {
        namen.push_back(e.path().filename().string());
    }
    std::sort(namen.begin(), namen.end());
    return namen;
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string inhalt(const fs::path& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    std::ostringstream s;
    s << ein.rdbuf();
    return s.str();
}

void bundleBauen(const fs::path& ort, std::initializer_list<std::string_view> vorlagen,
                 bool mitTabellen) {
    const fs::path resourcen = ort / "Contents" / "Resources";
    fs::create_directories(ort / "Contents" / "MacOS");
    fs::create_directories(resourcen / "Vorlagen");
    for (const auto datei : vorlagen) {
        schreiben(resourcen / "Vorlagen" / datei, "Vorlage " + std::string(datei) + "\n");
    }
    if (mitTabellen) {
        for (const char* sprache : {"en", "de"}) {
            const fs::path ziel = resourcen / "locale" / sprache / "LC_MESSAGES";
            fs::create_directories(ziel);
            fs::copy_file(
                fs::path(FRISCHBLATT_TEST_LOCALE) / sprache / "LC_MESSAGES" / "Localizable.mo",
                ziel / "Localizable.mo", fs::copy_options::overwrite_existing);
        }
    }
}

Dateigrenze::Dateigrenze(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &alt_);
    // The signal is ignored before the limit drops, since its default action would end the
    // process. The destructor goes the other way round.
    altesSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit neu = alt_;
    // Only the soft limit changes; a lowered hard limit could not be raised again without
    // privileges.
    neu.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &neu), 0);
}

Dateigrenze::~Dateigrenze() {
    ::setrlimit(RLIMIT_FSIZE, &alt_);
    std::signal(SIGXFSZ, altesSignal_);
}

Sprachumgebung::Sprachumgebung(const Werte& werte) {
    const std::optional<std::string>* neu[5] = {&werte.language, &werte.lcAll, &werte.lcMessages,
                                                &werte.lcCollate, &werte.lang};
    for (int i = 0; i < 5; ++i) {
        // The value is copied before setzen, which may invalidate the pointer from getenv. A
        // variable that was unset leaves alt_[i] empty and is unset again at the end.
        if (const char* v = std::getenv(kNamen[i])) {
            alt_[i] = v;
        }
        setzen(kNamen[i], *neu[i]);
    }
}

Sprachumgebung::~Sprachumgebung() {
    for (int i = 0; i < 5; ++i) {
        setzen(kNamen[i], alt_[i]);
    }
}

Umgebungswert::Umgebungswert(std::string name, const std::optional<std::string>& wert)
    : name_(std::move(name)) {
    if (const char* alt = std::getenv(name_.c_str())) {
        alt_ = alt;
    }
    if (wert) {
        ::setenv(name_.c_str(), wert->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

Umgebungswert::~Umgebungswert() {
    if (alt_) {
        ::setenv(name_.c_str(), alt_->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

}  // namespace frischblatt::test
