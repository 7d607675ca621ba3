// The game manager's record of a currency, found by name once and looked up again when the list
// is resized or moved or the record found is replaced: the frame hooks of businesses and upgrade
// cards ask for it every frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/GameManager.h"

namespace Morvik {

class CurrencyRecord {
 public:
  // The last record named like `currency` (the one a walk over every record that refreshes each
  // would leave its mark from), or null when there is none.
  GameCurrency* find(const GameManager& gm, const Profile::Currencys* currency) {
    return current(gm, currency) ? record_ : look_up(gm, currency);
  }

 private:
  bool current(const GameManager& gm, const Profile::Currencys* currency) const;
  GameCurrency* look_up(const GameManager& gm, const Profile::Currencys* currency);

  const Profile::Currencys* currency_ = nullptr;
  const void* list_ = nullptr;
  GameCurrency* record_ = nullptr;
  uint32_t count_ = 0;  // a list of more than 2^32 records is never taken as current
  uint32_t index_ = 0;
  bool valid_ = false;
};

inline bool CurrencyRecord::current(const GameManager& gm,
                                    const Profile::Currencys* currency) const {
  const auto& list = gm.Currency;
  return valid_ && currency_ == currency && list_ == list.data() && count_ == list.size() &&
         (!record_ || list[index_].get() == record_);
}

}  // namespace Morvik
