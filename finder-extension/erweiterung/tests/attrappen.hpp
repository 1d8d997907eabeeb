// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frischblatt/erweiterung/anschluesse.hpp"

// Stand-ins for the host's controller and the desktop's workspace. Every call on the
// workspace is written to one ordered journal, so tests can check the order of effects.
namespace frischblatt::test {

// Lets tests drive the extension without a real host. They fill the public fields of the
// controller to decide what the code is told, run it, and then read the counters here and the
// journal of the workspace to see what it did. Both objects keep their state until the test
// changes it, so counts and lines add up over several calls.
class AttrappeSteuerung : public Steuerung {
  public:
    void ueberwachen(std::set<std::filesystem::path> ordner) override {
        ueberwacht = std::move(ordner);
        ++setzAufrufe;
    }
    std::optional<std::filesystem::path> gezielterOrdner() const override { return ziel; }
    std::optional<std::vector<std::filesystem::path>> ausgewaehlt() const override {
        return auswahl;
    }
    bool eingeschaltet() const override { return an; }
    std::optional<Ressourcenwerte> ressourcenWerte(
        const std::filesystem::path& ort) const override {
        // An entry that holds no value is returned as it is, without a look at the disk, so a test
        // can play an item whose values cannot be read.
        if (const auto it = werte.find(ort); it != werte.end()) {
            return it->second;
        }
        return ressourcenWerteAusDateisystem(ort);
    }

    void menuesVeraltet() override { ++veraltet; }

    std::set<std::filesystem::path> ueberwacht;
    int setzAufrufe = 0;
    int veraltet = 0;
    // Unset until a test fills them, which the code under test sees as no folder and no selection.
    std::optional<std::filesystem::path> ziel;
    std::optional<std::vector<std::filesystem::path>> auswahl;
    bool an = true;
    // Answers for particular items; all others come from the file system.
    std::map<std::filesystem::path, std::optional<Ressourcenwerte>> werte;
};

class AttrappeArbeitsplatz : public Arbeitsplatz {
  public:
    std::string dateiSymbol(const std::filesystem::path& datei) override {
        // Made from the file name alone, so /x/a.txt gives "symbol:a.txt" in whatever folder it
        // lies. Asking for a symbol leaves no line in the journal.
        return "symbol:" + datei.filename().string();
    }
    void oeffnen(const std::filesystem::path& datei) override {
        journal.push_back("oeffnen " + datei.string());
    }
    void zeigen(const std::vector<std::filesystem::path>& dateien) override {
        // One call makes one line however many files it names: /a and /b give "zeigen /a /b".
        std::string zeile = "zeigen";
        for (const auto& d : dateien) {
            zeile += ' ';
            zeile += d.native();
        }
        journal.push_back(zeile);
    }
    void appStarten(const std::filesystem::path& app) override {
        journal.push_back("app " + app.string());
    }
    bool programmStarten(const std::filesystem::path& programm,
                         const std::vector<std::string>& argumente) override {
        std::string zeile = "programm " + programm.string();
        for (const auto& a : argumente) {
            zeile += ' ';
            zeile += a;
        }
        // Written before the answer is given, so a refused start leaves its line as well.
        journal.push_back(zeile);
        return programmStartet;
    }
    void piepen() override { journal.push_back("piep"); }
    void melden(std::string_view titel, std::string_view text) override {
        journal.push_back("meldung " + std::string(titel) + " | " + std::string(text));
    }
    void protokollieren(std::string_view zeile) override {
        journal.push_back("log " + std::string(zeile));
    }

    // The first word of a line tells the call. A failure reported through scheitern leaves "log",
    // "piep" and "meldung" lines, in that order.
    std::vector<std::string> journal;
    // What programmStarten() answers.
    bool programmStartet = true;
};

}  // namespace frischblatt::test
