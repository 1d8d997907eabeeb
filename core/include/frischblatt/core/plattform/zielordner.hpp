// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frischblatt/core/plattform/dateien.hpp"
#include "frischblatt/core/plattform/kopieren.hpp"

// The folder a new file goes into, through the I/O layer that reaches it: the local file
// system, or a desktop's own layer for a location that has no local path (an sftp or smb
// folder). The rules of naming and creating stay with the caller; a folder only answers
// what is there and makes what it is told to, exclusively.
//
// A location is written as a path or a URI in one std::filesystem::path: an absolute path
// is local, "scheme://…" is a URI. Both join names with "/", so `ort / name` names an
// entry either way.
namespace frischblatt::plattform {

// Whether `ort` is a URI rather than a local path: a scheme (a letter, then letters,
// digits, "+", "-" or "."), then "://".
bool istUri(const std::filesystem::path& ort) noexcept;

// A location's last name, a URI's with its escapes undone: what the {folder} field shows.
std::string letzterNameVon(const std::filesystem::path& ort);
// A location as a user reads it, in valid UTF-8: a URI with its escapes undone
// ("sftp://nas/Neuer Ordner"), a path as it is.
std::string anzeigeVon(const std::filesystem::path& ort);

// The location of the entry `name` in the folder `ort`: for a path the two joined, for a
// URI `name` percent-encoded as one segment (all but letters, digits and "-._~"), so
// that the result is a URI others can take ("Untitled 2.md" as "Untitled%202.md").
std::filesystem::path eintragsOrt(const std::filesystem::path& ort, std::string_view name);

class Zielordner {
  public:
    virtual ~Zielordner() = default;

    // The folder: a local path, or the URI the desktop's layer knows it by.
    virtual const std::filesystem::path& ort() const = 0;

    // What is known of `name` in the folder (see Belegung).
    virtual Belegung belegung(const std::string& name) = 0;
    // Every name in the folder, hidden ones included, when one listing is cheaper than a
    // look per name (a remote folder); nothing where each name is looked at by itself.
    virtual std::optional<std::vector<std::string>> namen() { return std::nullopt; }
    // The longest name in bytes the folder takes, where its file system tells.
    virtual std::optional<std::size_t> namensGrenze() = 0;

    // Copies the file, or the folder with everything in it, at the local `von` to `name`
    // in this folder: exclusively, never replacing an entry (std::errc::file_exists when
    // `name` is taken, even since a look a moment ago); after a failure nothing this copy
    // made is left. Throws DateiFehler naming `ort() / name`.
    virtual void kopieren(const std::filesystem::path& von, const std::string& name,
                          Kopierlauf* lauf) = 0;
    // Sets the modification time and, when given, the permission bits of `name`; false
    // when a step failed or the layer keeps no such bits.
    virtual bool attributeSetzen(const std::string& name,
                                 std::chrono::system_clock::time_point zeit,
                                 std::optional<mode_t> rechte) noexcept = 0;

    // Ends every call that waits on the layer, from any thread: they fail with ECANCELED.
    virtual void abbrechen() noexcept {}
    // The entry `name` is complete. A layer whose file browsers learn of a new entry only
    // from a notice (KIO's remote folders) sends it here; the others need nothing.
    virtual void angelegt(const std::string& /*name*/) noexcept {}
};

// A folder on the local file system, through POSIX.
class LokalerOrdner final : public Zielordner {
  public:
    explicit LokalerOrdner(std::filesystem::path ort) : ort_(std::move(ort)) {}

    const std::filesystem::path& ort() const override { return ort_; }
    Belegung belegung(const std::string& name) override;
    std::optional<std::size_t> namensGrenze() override;
    void kopieren(const std::filesystem::path& von, const std::string& name,
                  Kopierlauf* lauf) override;
    bool attributeSetzen(const std::string& name, std::chrono::system_clock::time_point zeit,
                         std::optional<mode_t> rechte) noexcept override;

  private:
    std::filesystem::path eintrag(const std::string& name) const;

    std::filesystem::path ort_;
};

// A folder that a desktop's layer reaches entry by entry (one create, one write, one
// delete at a time). The copy of a template into it is one walk for every such layer:
// the template is walked as the local copy engine walks it (the entry itself with links
// followed, links inside copied as links, nothing read but files and folder listings),
// each entry made exclusively, and on failure everything made is removed again, the
// deepest first.
class FernerOrdner : public Zielordner {
  public:
    void kopieren(const std::filesystem::path& von, const std::string& name,
                  Kopierlauf* lauf) final;

    // Writes one new file; made by dateiAnlegen(), closed by fertig() or dropped.
    class Schreiber {
      public:
        virtual ~Schreiber() = default;
        virtual void schreiben(std::string_view bytes) = 0;
        // Flushes and closes; the file is complete only once this returned.
        virtual void fertig() = 0;
    };

  protected:
    // `weg` is a way below the folder, names joined by "/", never empty. Each throws
    // DateiFehler (EEXIST when `weg` is taken) and makes nothing when it fails.
    virtual void ordnerAnlegen(const std::string& weg) = 0;
    virtual std::unique_ptr<Schreiber> dateiAnlegen(const std::string& weg) = 0;
    // Makes the file `weg` exclusively with the bytes of the local regular file `von`,
    // open as `fd` (read from the start), and stops once `lauf->abbrechen` is set. When it
    // fails, nothing is left of it, and an entry that was there is untouched. By default
    // through dateiAnlegen(); a layer that copies a local file better by itself does it
    // here, bumping `lauf->kopiert` as it goes.
    virtual void dateiKopieren(const std::string& weg, const std::filesystem::path& von, int fd,
                               Kopierlauf* lauf);

  private:
    // Writes everything from `fd` through `schreiber` and finishes the file.
    static void schreibenAus(Schreiber& schreiber, const std::filesystem::path& von, int fd,
                             Kopierlauf* lauf);
    virtual void verweisAnlegen(const std::string& weg, const std::string& ziel) = 0;
    // Removes an entry the copy made, a folder once it is empty; errors are ignored.
    virtual void entfernen(const std::string& weg) noexcept = 0;
    // Permission bits of an entry the copy made, where the layer keeps them.
    virtual void rechteSetzen(const std::string& weg, mode_t rechte) noexcept = 0;
};

}  // namespace frischblatt::plattform
