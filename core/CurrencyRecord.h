// The game manager's record of a currency, found by name once and looked up again when the list
// is resized or moved or the record found is replaced: the frame hooks of businesses and upgrade
// cards ask for it every frame.
#pragma once

#include <cstddef>

namespace Morvik {

class GameCurrency;
class GameManager;
namespace Profile {
class Currencys;
}

class CurrencyRecord {
 public:
  // The last record named like `currency` (the one a walk over every record that refreshes each
  // would leave its mark from), or null when there is none.
  GameCurrency* find(const GameManager& gm, const Profile::Currencys* currency);

 private:
  const Profile::Currencys* currency_ = nullptr;
  const void* list_ = nullptr;
  size_t count_ = 0;
  size_t index_ = 0;
  GameCurrency* record_ = nullptr;
  bool valid_ = false;
};

}  // namespace Morvik
