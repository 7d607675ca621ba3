// Amounts of money stay finite numbers, in memory, in the store and on the labels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "core/Money.h"

namespace {

using Morvik::Money;

TEST(MoneyTest, SumsSaturateAndNotANumberKeepsTheAmount) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    double amount, delta, after;
  };
  // The cases cover both ends and both inputs. kMax plus kMax overflows to infinity and is brought
  // back to kMax. A NaN delta leaves 5 as it is, while a NaN amount becomes 0 without the 3 being
  // added.
  for (const Case& c : {Case{100, -40, 60}, Case{Money::kMax, Money::kMax, Money::kMax},
                        Case{-Money::kMax, -Money::kMax, -Money::kMax}, Case{5, inf, Money::kMax},
                        Case{5, -inf, -Money::kMax}, Case{5, nan, 5},
                        Case{Money::kMax, -inf, -Money::kMax}, Case{nan, 3, 0}}) {
    SCOPED_TRACE(testing::Message() << c.amount << " + " << c.delta);
    double amount = c.amount;
    Money::Add(amount, c.delta);
    EXPECT_EQ(amount, c.after);
  }
  // The second argument replaces a NaN and is itself made finite: a NaN there gives 0 and infinity
  // gives kMax.
  EXPECT_EQ(Money::Finite(nan, nan), 0);
  EXPECT_EQ(Money::Finite(nan, inf), Money::kMax);
}

// The shipped zoo through the runner: values that would overflow or turn into NaN.
std::string play(const std::string& script) {
  // Runs the script in a session of its own and returns what it printed. The clock is fixed, so
  // the result does not depend on the day of the test.
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  opts.clock = "2026-01-01T12:00:00";
  app::Session session(opts);
  EXPECT_EQ(session.start(), 0);
  std::ostringstream out;
  app::Scenario sc(session, out);
  std::istringstream in(script);
  EXPECT_EQ(sc.run(in), 0) << out.str();
  return out.str();
}

TEST(MoneyTest, AmountsSetOrEarnedPastTheLimitsStayFiniteInTheSaveAndOnTheLabel) {
  const std::string kMax = "1.7976931348623157e+308";
  struct Case {
    const char* what;
    std::string steps;
    std::string amount;  // after a collection that refreshes the label; empty: any finite one
    std::string label;
  };
  const Case cases[] = {
      {"set to infinity", "set GameManager.Currency[0].Amount = inf\n", kMax, "179,769.313 CENTI"},
      {"set to minus infinity, then earning", "set GameManager.Currency[0].Amount = -inf\n",
       "-" + kMax, ""},
      {"a payout multiplied past the largest double",
       "set GameManager.Currency[0].Amount = 1e308\n"
       "set TIGER:BusinessModule.Collect_Multiplier = 1e38\n",
       kMax, "179,769.313 CENTI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The steps come after the purchase, so the module is bought with the ordinary amount and the
    // collection alone meets the extreme one. The store is printed after the focus is lost, so the
    // saved amounts are searched as well.
    const std::string out = play(
        "frames 30\n"
        "click TIGER:BusinessModule.PurchaseButton\n" +
        c.steps +
        "wait 4\n"
        "click TIGER:BusinessModule.CollectButton\n"
        "print GameManager.Currency[0].Amount\n"
        "print GameManager.TotalAmountCollected\n"
        "print HUD/Cash Panel/Amount:Text.text\n"
        "focus lost\n"
        "store print Currency_Cash\n"
        "store print Level_AmountCollected_Total\n");
    EXPECT_EQ(out.find("NaN"), std::string::npos) << out;
    // Leaving out the first letter matches both spellings, with or without a capital.
    EXPECT_EQ(out.find("nfinity"), std::string::npos) << out;
    EXPECT_EQ(out.find("Text.text = \"\""), std::string::npos) << out;
    if (!c.amount.empty()) {
      // The line break at the end makes the match exact, so a longer number that starts the same
      // way does not pass.
      EXPECT_NE(out.find("GameManager.Currency[0].Amount = " + c.amount + "\n"), std::string::npos)
          << out;
    }
    if (!c.label.empty()) {
      EXPECT_NE(out.find("Amount:Text.text = \"" + c.label + "\"\n"), std::string::npos) << out;
    }
    // If the click collected nothing, the checks above would say little about earning, so a total
    // of 0 fails the case.
    EXPECT_EQ(out.find("GameManager.TotalAmountCollected = 0\n"), std::string::npos)
        << "nothing was collected:\n"
        << out;
  }
}

}  // namespace
