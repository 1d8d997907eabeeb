// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <thread>

namespace frischblatt {

// Start-up reading that a Qt program needs soon but not first, done on a thread of its
// own while the caller opens its display connection, asks the session bus and reads its
// templates:
// - the font configuration, which the first text laid out waits for (its XML files are
//   about a third of a small window's start);
// - with `Teile::mitTypen`, the MIME database, which the first file type told waits for.
// Both libraries load these once per process and guard them with locks of their own, so a
// later call from Qt or from us finds them loaded.
//
// `abwarten()` must return before anything lays out text, so that Qt does not read the
// font configuration a second time beside the thread. The destructor waits too: no path
// out of main() leaves the thread running. When no thread can be started, nothing happens
// and each library loads on first use, as it always would.
class Startvorlauf {
  public:
    enum class Teile { schriften, mitTypen };

    explicit Startvorlauf(Teile teile) noexcept;
    ~Startvorlauf();
    Startvorlauf(const Startvorlauf&) = delete;
    Startvorlauf& operator=(const Startvorlauf&) = delete;

    void abwarten() noexcept;

  private:
    std::thread faden_;
};

}  // namespace frischblatt
