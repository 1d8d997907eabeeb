// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <unicode/uversion.h>

#include <compare>
#include <mutex>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace frischblatt::plattform {

struct Kollation;

// The file browser's name order for the current collation locale, held for a series of
// comparisons (a sort) so that the locale is read and the collator found only once.
// Holds the collator lock for its lifetime: create one per sort, never nest two.
class Namensvergleich {
  public:
    Namensvergleich();
    ~Namensvergleich();
    Namensvergleich(const Namensvergleich&) = delete;
    Namensvergleich& operator=(const Namensvergleich&) = delete;

    std::weak_ordering operator()(std::string_view a, std::string_view b) const;

    // A byte string whose plain comparison gives the same order as operator(): cheaper
    // than comparing the names themselves when one list is sorted. Valid while this
    // object lives.
    const std::string& sortierSchluessel(std::string_view name) const;

  private:
    std::string neuerSchluessel(std::string_view name) const;

    std::unique_lock<std::mutex> lock_;
    Kollation* kollation_ = nullptr;
    icu::Collator* kollator_ = nullptr;
};

}  // namespace frischblatt::plattform
