#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "frischblatt/extension/anschluesse.hpp"

namespace frischblatt {

// What the file manager showed when it asked for a menu: the folder the menu belongs
// to and the selected items. Hosts that hand this over with each request capture it
// with the menu and give it back when an entry is chosen.
struct Kontext {
    std::optional<std::filesystem::path> ziel;
    std::vector<std::filesystem::path> auswahl;

    friend bool operator==(const Kontext&, const Kontext&) = default;
};

// The controller for hosts that pass their context with every call instead of keeping
// a controller object of their own: GNOME Files, Dolphin. The adapter sets the context
// for the duration of one call into the extension.
class KontextSteuerung final : public Steuerung {
  public:
    // `eingeschaltet` answers the enabled state; it is asked afresh every time.
    explicit KontextSteuerung(std::function<bool()> eingeschaltet);

    void setDirectoryURLs(std::set<std::filesystem::path> ordner) override;
    std::optional<std::filesystem::path> targetedURL() const override;
    std::optional<std::vector<std::filesystem::path>> selectedItemURLs() const override;
    bool isExtensionEnabled() const override;
    std::optional<Ressourcenwerte> ressourcenWerte(const std::filesystem::path& ort) const override;

    // Whether the host should ask the extension about this context at all: the
    // extension is enabled, and the target and every selected item are absolute local
    // paths in or below a monitored folder.
    bool bedient(const Kontext& kontext) const;

    // Holds `kontext` as the current one until the scope ends.
    class Sitzung {
      public:
        Sitzung(KontextSteuerung& steuerung, Kontext kontext);
        ~Sitzung();
        Sitzung(const Sitzung&) = delete;
        Sitzung& operator=(const Sitzung&) = delete;

      private:
        KontextSteuerung& steuerung_;
        std::optional<Kontext> vorher_;
    };

  private:
    bool ueberwacht(const std::filesystem::path& ort) const;

    std::function<bool()> eingeschaltet_;
    std::set<std::filesystem::path> ordner_;
    std::optional<Kontext> kontext_;
};

}  // namespace frischblatt
