// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QUrl>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frischblatt/core/plattform/zielordner.hpp"

class KJob;

namespace frischblatt::dolphin {

// A folder that Dolphin reaches through KIO by its URL: an sftp, smb or WebDAV folder,
// through the same workers and the same logins as Dolphin's own window.
//
// Its calls are made on a worker thread, but KIO's jobs belong to the application's main
// thread: every call hands its job to the main thread's event loop and waits for the job's
// result. The main thread never waits on this folder. There must be a QCoreApplication;
// a call made on the main thread itself (a host without worker threads) runs its job in a
// nested event loop instead.
//
// abbrechen() ends the running job and every later call with ECANCELED. What a failed
// copy cleans up after that is still tried, but waited for at most `frist` past the
// cancel: a server that stopped answering holds nothing up for long.
//
// Every file is copied by KIO from its local path (file_copy, never replacing); a writer
// for bytes of its own (dateiAnlegen) is not offered and fails with EOPNOTSUPP. KIO's
// errors become the errno values whose texts the user reads (fehlernummer).
class KioOrdner final : public plattform::FernerOrdner {
  public:
    // `uri` as FullyEncoded URL text, e.g. "sftp://user@host:22/home/user/Dokumente".
    explicit KioOrdner(std::filesystem::path uri,
                       std::chrono::milliseconds frist = std::chrono::seconds(10));
    ~KioOrdner() override;
    KioOrdner(const KioOrdner&) = delete;
    KioOrdner& operator=(const KioOrdner&) = delete;

    const std::filesystem::path& ort() const override { return uri_; }
    plattform::Belegung belegung(const std::string& name) override;
    std::optional<std::vector<std::string>> namen() override;
    // KIO does not tell a remote file system's name limit.
    std::optional<std::size_t> namensGrenze() override { return std::nullopt; }
    bool attributeSetzen(const std::string& name, std::chrono::system_clock::time_point zeit,
                         std::optional<mode_t> rechte) noexcept override;
    void abbrechen() noexcept override;
    // Tells KIO's listers, Dolphin's views among them, that the folder gained an entry:
    // for a remote folder no other notice reaches them, and the reveal that follows finds
    // the new file only once a view lists it.
    void angelegt(const std::string& name) noexcept override;

    // The errno value that stands for a KIO error code (KIO::Error), EIO for what has none.
    static int fehlernummer(int kioFehler) noexcept;

  protected:
    void ordnerAnlegen(const std::string& weg) override;
    std::unique_ptr<Schreiber> dateiAnlegen(const std::string& weg) override;
    void dateiKopieren(const std::string& weg, const std::filesystem::path& von, int fd,
                       plattform::Kopierlauf* lauf) override;

  private:
    struct Zustand;
    enum class Art { abbrechbar, aufraeumen };

    void verweisAnlegen(const std::string& weg, const std::string& ziel) override;
    void entfernen(const std::string& weg) noexcept override;
    void rechteSetzen(const std::string& weg, mode_t rechte) noexcept override;

    // Makes the job `starten` answers on the main thread, waits for its result and answers
    // its error code, 0 when it succeeded. `lauf` follows the bytes it copies and may end
    // it. A call `aufraeumen` also runs after a cancel and is not ended by it.
    int ausfuehren(std::function<KJob*()> starten, Art art,
                   plattform::Kopierlauf* lauf = nullptr) noexcept;
    // The URL of `weg` below the folder; each name is taken as it is, not as URL text.
    QUrl url(const std::string& weg) const;
    [[noreturn]] void werfen(int kioFehler, const std::string& weg, std::string_view vorgang) const;

    std::filesystem::path uri_;
    QUrl ordner_;
    std::chrono::milliseconds frist_;
    // Shared with the calls handed to the main thread, which may outlive this object.
    std::shared_ptr<Zustand> zustand_;
};

}  // namespace frischblatt::dolphin
