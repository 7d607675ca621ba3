// How the simulated player chooses what to buy: cheapest first, best return (most added income per
// price), or a fixed order read from a file:
//
//   # one purchase per line, bought in this order; '#' starts a comment
//   business Tiger                  buy the business
//   business Tiger 10               buy its levels until it is at level 10
//   upgrade "Tiger Keeper"          buy a manager or boost (upgrade NAME N: until bought N times)
//   upgrade-level "Tiger Keeper" 3  pay towards the upgrade's levels until it is at level 3
//   then best-return                optional, last: how to go on once the list is done
//
// Without a `then` line the player only collects and levels up once the list is done.
#pragma once

#include <string>
#include <vector>

namespace app::sim {

struct OrderStep {
  enum class Kind { Business, Upgrade, UpgradeLevel };
  Kind kind = Kind::Business;
  std::string name;
  int target = 1;  // business level, number of purchases, or upgrade level to reach
  int line = 0;    // where the file says it
};

struct Strategy {
  enum class Kind { Cheapest, BestReturn, Order, None };
  Kind kind = Kind::Cheapest;
  std::string file;  // the order file
  std::vector<OrderStep> steps;
  Kind then = Kind::None;  // after the order: Cheapest, BestReturn or None

  // "cheapest", "best-return" or "order FILE".
  std::string describe() const;
};

// Reads "cheapest", "best-return" or the path of an order file. False with an error naming the
// file and the line, or the unknown strategy.
bool parse_strategy(const std::string& arg, Strategy& out, std::string& error);
bool parse_order(const std::string& path, const std::string& text, Strategy& out,
                 std::string& error);

// Resolves the order's names to the zoo's own (case aside); false with an error naming the file
// and the line of a name the zoo does not have.
bool resolve_order_names(Strategy& s, const std::vector<std::string>& businesses,
                         const std::vector<std::string>& upgrades, std::string& error);

}  // namespace app::sim
