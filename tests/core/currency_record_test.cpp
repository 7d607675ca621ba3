// The cached look-up of a currency's record follows changes to the game manager's list.
#include <gtest/gtest.h>

#include <memory>

#include "core/Currency.h"
#include "core/CurrencyRecord.h"
#include "core/GameManager.h"

namespace Morvik {
namespace {

std::shared_ptr<GameCurrency> Record(const char* name, double amount) {
  return std::make_shared<GameCurrency>(name, amount, "$", "", engine::Color{}, nullptr,
                                        std::string("Currency_") + name, false, false);
}

TEST(CurrencyRecordTest, FindsTheLastRecordOfTheNameAndFollowsTheList) {
  GameManager gm;
  Profile::Currencys cash, gems;
  cash.Name = "Cash";
  gems.Name = "Gems";
  gm.Currency = {Record("Cash", 1), Record("Tokens", 2)};
  CurrencyRecord lookup;
  EXPECT_EQ(lookup.find(gm, &cash), gm.Currency[0].get());
  EXPECT_EQ(lookup.find(gm, &gems), nullptr);
  EXPECT_EQ(lookup.find(gm, nullptr), nullptr);

  gm.Currency.push_back(Record("Cash", 3));  // a second record of the name: the last one counts
  EXPECT_EQ(lookup.find(gm, &cash), gm.Currency[2].get());
  gm.Currency[2] = Record("Gems", 4);  // replaced in place
  EXPECT_EQ(lookup.find(gm, &cash), gm.Currency[0].get());
  EXPECT_EQ(lookup.find(gm, &gems), gm.Currency[2].get());
  gm.Currency.clear();
  EXPECT_EQ(lookup.find(gm, &gems), nullptr);
}

}  // namespace
}  // namespace Morvik
