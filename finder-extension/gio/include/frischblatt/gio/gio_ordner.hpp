// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frischblatt/core/plattform/zielordner.hpp"

namespace frischblatt {

// A folder that GIO reaches by URI and that has no local path: an sftp, smb or WebDAV
// folder the desktop mounted through gvfs. Every call is GIO's synchronous one, made to
// run on a worker thread; abbrechen() ends a call that waits on a server that stopped
// answering. GIO's errors become the errno values whose texts the user reads.
class GioOrdner final : public plattform::FernerOrdner {
  public:
    explicit GioOrdner(std::filesystem::path uri);
    ~GioOrdner() override;
    GioOrdner(const GioOrdner&) = delete;
    GioOrdner& operator=(const GioOrdner&) = delete;

    const std::filesystem::path& ort() const override { return uri_; }
    plattform::Belegung belegung(const std::string& name) override;
    std::optional<std::vector<std::string>> namen() override;
    // GIO does not tell a remote file system's name limit.
    std::optional<std::size_t> namensGrenze() override { return std::nullopt; }
    bool attributeSetzen(const std::string& name, std::chrono::system_clock::time_point zeit,
                         std::optional<mode_t> rechte) noexcept override;
    void abbrechen() noexcept override;

    // The errno value that stands for a GIO error, EIO for what has none.
    static int fehlernummer(const GError* fehler) noexcept;

  protected:
    void ordnerAnlegen(const std::string& weg) override;
    std::unique_ptr<Schreiber> dateiAnlegen(const std::string& weg) override;
    void verweisAnlegen(const std::string& weg, const std::string& ziel) override;
    void entfernen(const std::string& weg) noexcept override;
    void rechteSetzen(const std::string& weg, mode_t rechte) noexcept override;

  private:
    // A new reference to the entry `weg` below the folder.
    GFile* kind(const std::string& weg) const;
    [[noreturn]] void werfen(GError* fehler, const std::string& weg) const;

    std::filesystem::path uri_;
    GFile* ordner_;
    GCancellable* abbruch_;
};

// The folder `ort` through the layer that reaches it: a local path through POSIX, a URI
// through GIO. Nothing is looked at yet.
std::unique_ptr<plattform::Zielordner> zielordnerFuer(const std::filesystem::path& ort);

}  // namespace frischblatt
