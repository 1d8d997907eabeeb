// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

// Telling, with one stat call, whether a file or folder may have changed since it was
// read, so that readers which are asked far more often than their sources change can
// keep what they read.
namespace frischblatt::plattform {

// What stat says of an entry (links followed): enough to notice a replaced, rewritten,
// grown, touched or renamed-into entry. Times are in nanoseconds since the epoch.
struct Stempel {
    bool da = false;  // false when the entry is missing or cannot be stat'ed
    dev_t geraet = 0;
    ino_t knoten = 0;
    off_t groesse = 0;
    std::int64_t geaendert = 0;  // st_mtim
    std::int64_t status = 0;     // st_ctim

    friend bool operator==(const Stempel&, const Stempel&) = default;
};

Stempel stempel(const std::filesystem::path& ort) noexcept;

// The real-time clock now, in nanoseconds since the epoch (no system call on Linux).
std::int64_t uhrzeit() noexcept;

// Whether a stamp taken at `gelesen` still tells every later change. A change that falls
// into the same timestamp tick as the read leaves the stamp as it was, so a stamp whose
// times lie within the coarsest common file-system granularity (2 s, FAT) before the
// read is not trusted: the entry is read again next time.
bool verlaesslich(const Stempel& stempel, std::int64_t gelesen) noexcept;

// A value read from one file or folder, read again only when the entry's stamp changed
// or the last read was not reliable. Not thread-safe; one instance per reader.
template <class T>
class Nachgelesen {
  public:
    // The value for `ort`, from `lesen()` when it has to be read afresh. `lesen` must
    // not throw; what it answers for a missing entry is kept like any other value.
    template <class Lesen>
    const T& holen(const std::filesystem::path& ort, Lesen&& lesen) {
        const Stempel jetzt = stempel(ort);
        frisch_ = !(wert_ && verlaesslich_ && jetzt == stempel_ && ort == ort_);
        if (frisch_) {
            const std::int64_t zeit = uhrzeit();
            wert_.emplace(std::forward<Lesen>(lesen)());
            ort_ = ort;
            stempel_ = jetzt;
            verlaesslich_ = verlaesslich(jetzt, zeit);
        }
        return *wert_;
    }

    // Whether the last holen() read afresh.
    bool frisch() const { return frisch_; }
    // Forgets the value, so the next holen() reads.
    void vergessen() { wert_.reset(); }

  private:
    std::optional<T> wert_;
    std::filesystem::path ort_;
    Stempel stempel_;
    bool verlaesslich_ = false;
    bool frisch_ = false;
};

}  // namespace frischblatt::plattform
