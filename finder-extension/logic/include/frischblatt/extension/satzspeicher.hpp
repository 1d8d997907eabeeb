#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <memory>
#include <utility>

#include "frischblatt/extension/antwort.hpp"

namespace frischblatt {

// The host menu objects made for recent answers, so that an unchanged answer is shown
// with the same objects again instead of new ones. Holds at most `hoechstens` sets, the
// most recently used; an evicted set is destroyed, and whatever the host still holds of
// it stays the host's.
template <class Satz>
class Satzspeicher {
  public:
    explicit Satzspeicher(std::size_t hoechstens = 8) : hoechstens_(hoechstens) {}

    // The set made for `antwort`, made by `machen()` (which returns a Satz) when there is
    // none yet.
    template <class Machen>
    Satz& fuer(const std::shared_ptr<const Antwort>& antwort, Machen&& machen) {
        const auto it = std::find_if(saetze_.begin(), saetze_.end(),
                                     [&](const auto& eintrag) { return eintrag.first == antwort; });
        if (it != saetze_.end()) {
            saetze_.splice(saetze_.begin(), saetze_, it);
            return saetze_.front().second;
        }
        saetze_.emplace_front(antwort, std::forward<Machen>(machen)());
        while (saetze_.size() > hoechstens_)
            saetze_.pop_back();
        return saetze_.front().second;
    }

    std::size_t size() const { return saetze_.size(); }
    void clear() { saetze_.clear(); }

  private:
    std::size_t hoechstens_;
    std::list<std::pair<std::shared_ptr<const Antwort>, Satz>> saetze_;
};

}  // namespace frischblatt
