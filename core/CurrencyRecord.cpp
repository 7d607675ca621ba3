// Currency records found once.
#include "core/CurrencyRecord.h"

#include "core/Currency.h"

namespace Morvik {

// Walks the whole list by name and stores the result with the list's address and size, by which
// the inline check decides whether the next call must walk again.
GameCurrency* CurrencyRecord::look_up(const GameManager& gm, const Profile::Currencys* currency) {
  const auto& list = gm.Currency;
  // Set before the early return, so a miss is remembered too and is not searched for again until
  // the currency or the list changes.
  valid_ = true;
  currency_ = currency;
  list_ = list.data();
  count_ = static_cast<uint32_t>(list.size());
  index_ = 0;
  record_ = nullptr;
  if (!currency) return nullptr;
  for (size_t i = 0; i < list.size(); ++i) {
    GameCurrency* record = list[i].get();
    if (!record || record->Name != currency->Name) continue;
    index_ = static_cast<uint32_t>(i);
    // The loop goes on after a match: with the name at 1 and 4, index 4 is kept.
    record_ = record;
  }
  return record_;
}

}  // namespace Morvik
