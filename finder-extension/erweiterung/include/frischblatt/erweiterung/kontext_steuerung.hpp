// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "frischblatt/erweiterung/anschluesse.hpp"
#include "frischblatt/erweiterung/antwort.hpp"
#include "frischblatt/erweiterung/kontext.hpp"

namespace frischblatt {

// The controller for hosts that pass their context with every call instead of keeping
// a controller object of their own, which is every Linux file manager. It holds no
// request state: the context travels with each request and with each chosen entry, so
// gezielterOrdner() and ausgewaehlt() always answer nothing.
class KontextSteuerung final : public Steuerung {
  public:
    // `eingeschaltet` answers the enabled state; it is asked afresh every time.
    explicit KontextSteuerung(std::function<bool()> eingeschaltet);

    void ueberwachen(std::set<std::filesystem::path> ordner) override;
    std::optional<std::filesystem::path> gezielterOrdner() const override;
    std::optional<std::vector<std::filesystem::path>> ausgewaehlt() const override;
    bool eingeschaltet() const override;
    std::optional<Ressourcenwerte> ressourcenWerte(const std::filesystem::path& ort) const override;
    // Runs what beiVeraltet() gave, if anything.
    void menuesVeraltet() override;

    // What tells the host that its kept menus are out of date.
    void beiVeraltet(std::function<void()> veraltet);

    // Whether the host should ask the extension about this context at all: the
    // extension is enabled, and the target and every selected item are absolute local
    // paths in or below a monitored folder, or URIs while the root is monitored.
    bool bedient(const Kontext& kontext) const;

  private:
    bool ueberwacht(const std::filesystem::path& ort) const;

    std::function<bool()> eingeschaltet_;
    std::function<void()> veraltet_;
    std::set<std::filesystem::path> ordner_;
};

class FBFinderErweiterung;

// One menu request as a host that passes its context makes it: nothing unless
// `steuerung` serves `kontext`, else the extension's answer for a menu of `art`.
std::shared_ptr<const Antwort> beantworten(FBFinderErweiterung& erweiterung,
                                           const KontextSteuerung& steuerung, unsigned long art,
                                           const Kontext& kontext);

}  // namespace frischblatt
