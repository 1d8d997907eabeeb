// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frischblatt::test {

namespace fs = std::filesystem;

// A test that works inside the private home folder of its test executable. Before
// anything is created there it checks that the code under test really resolves to that
// home, so a misconfigured run can never touch a real home folder.
class ImTestHeim : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh, empty folder below the test home, removed after the test.
    const fs::path& arbeit() const { return arbeit_; }
    fs::path heim() const { return heim_; }

  private:
    fs::path heim_;
    fs::path arbeit_;
};

void schreiben(const fs::path& pfad, std::string_view inhalt);
std::string inhalt(const fs::path& pfad);
// The names directly in `ordner`, hidden ones included, sorted.
std::vector<std::string> namenIn(const fs::path& ordner);

// Lays out a bundle at `ort` with the test string tables (English and German) and the
// given built-in template files in Contents/Resources/Vorlagen.
void bundleBauen(const fs::path& ort, std::initializer_list<std::string_view> vorlagen,
                 bool mitTabellen = true);

// Limits the size of files this process may write, as a full disk would: the write that
// crosses the limit fails with EFBIG instead of raising SIGXFSZ.
class Dateigrenze {
  public:
    explicit Dateigrenze(rlim_t bytes);
    ~Dateigrenze();
    Dateigrenze(const Dateigrenze&) = delete;
    Dateigrenze& operator=(const Dateigrenze&) = delete;

  private:
    rlimit alt_{};
    void (*altesSignal_)(int) = nullptr;
};

// Sets the language variables for one test and restores them afterwards.
class Sprachumgebung {
  public:
    struct Werte {
        std::optional<std::string> language{}, lcAll{}, lcMessages{}, lcCollate{}, lang{};
    };
    explicit Sprachumgebung(const Werte& werte);
    ~Sprachumgebung();
    Sprachumgebung(const Sprachumgebung&) = delete;
    Sprachumgebung& operator=(const Sprachumgebung&) = delete;

  private:
    std::optional<std::string> alt_[5];
};

// Sets one environment variable (or unsets it, for nothing) and restores it afterwards.
class Umgebungswert {
  public:
    Umgebungswert(std::string name, const std::optional<std::string>& wert);
    ~Umgebungswert();
    Umgebungswert(const Umgebungswert&) = delete;
    Umgebungswert& operator=(const Umgebungswert&) = delete;

  private:
    std::string name_;
    std::optional<std::string> alt_;
};

// Both XDG base-directory variables the locations read, unset for one test.
struct OhneXdg {
    Umgebungswert konfiguration{"XDG_CONFIG_HOME", std::nullopt};
    Umgebungswert daten{"XDG_DATA_HOME", std::nullopt};
};

}  // namespace frischblatt::test
