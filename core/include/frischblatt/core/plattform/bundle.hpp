// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frischblatt::plattform {

class Zeichentabelle;

// The texts of one bundle's string tables for the user's language, found once for a
// series of lookups. Without tables every key comes back unchanged.
class Texte {
  public:
    Texte() = default;
    std::string operator()(std::string_view schluessel) const;

  private:
    friend class Bundle;
    using Tabellen = std::vector<std::shared_ptr<const Zeichentabelle>>;
    explicit Texte(std::shared_ptr<const Tabellen> tabellen) : tabellen_(std::move(tabellen)) {}
    std::shared_ptr<const Tabellen> tabellen_;
};

// A folder with the relative layout Contents/MacOS, Contents/Resources, Contents/PlugIns.
// The app bundle carries the extension bundle in its plug-ins folder; both layouts are
// known here alone.
class Bundle {
  public:
    // The bundle at `ort`, or nothing when `ort` is not a folder.
    static std::optional<Bundle> oeffnen(const std::filesystem::path& ort);

    // The bundle that holds the running program, or the loaded module this code is
    // linked into; links on the way are resolved. Nothing when the code does not lie in
    // a bundle's Contents/MacOS folder.
    static std::optional<Bundle> haupt();

    const std::filesystem::path& bundleURL() const { return ort_; }
    // Contents/Resources, when that folder exists.
    std::optional<std::filesystem::path> resourceURL() const;
    // Where Contents/Resources lies, without looking whether it exists: for readers whose
    // own reads fail on a missing folder just as the check would.
    std::filesystem::path resourcenOrt() const;
    // Contents/PlugIns, when that folder exists.
    std::optional<std::filesystem::path> builtInPlugInsURL() const;
    // Where the extension bundle lies in this app bundle's plug-ins folder (named at build
    // time), when the plug-ins folder exists; whether the extension is there is not looked at.
    std::optional<std::filesystem::path> erweiterungURL() const;
    // The extension bundle in this app bundle, when it is there.
    std::optional<Bundle> erweiterung() const;
    // The app bundle that holds this one as a plug-in: <app>/Contents/PlugIns/<this>.
    std::filesystem::path umgebendeAppURL() const;

    // Text of `schluessel` in the bundle's string table for the user's language, then in
    // the English base table; the key itself when neither has it.
    std::string lokalisiert(std::string_view schluessel) const;
    // The same lookup for several keys, with the tables found once.
    Texte texte() const;

  private:
    explicit Bundle(std::filesystem::path ort) : ort_(std::move(ort)) {}
    std::filesystem::path ort_;
};

// Tests run outside any bundle; this sets what haupt() answers for the whole process.
// Pass nothing to go back to finding the bundle from the code's own location.
void hauptBundleFestlegen(std::optional<std::filesystem::path> ort);

}  // namespace frischblatt::plattform
