// The simulated player's strategies and the order file.
#include "app/lib/sim_strategy.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "app/lib/sim_report.h"

namespace app::sim {

namespace {

// Turns the text given for a strategy into a Strategy the simulated player can follow.
// parse_strategy tries the built-in words and otherwise reads the argument as a file, whose text
// parse_order cuts into words line by line and stores as steps in file order. Names stay as typed
// until resolve_order_names swaps them for the zoo's spelling, a second stage because it needs the
// zoo's lists. Failures come back as false with a message for the user.
bool builtin(const std::string& name, Strategy::Kind& kind) {
  if (name == "cheapest")
    kind = Strategy::Kind::Cheapest;
  else if (name == "best-return")
    kind = Strategy::Kind::BestReturn;
  else
    return false;
  return true;
}

// Words of a line up to a '#' outside quotes; a text in double quotes is one word. False when a
// quote is left open.
bool line_words(const std::string& s, std::vector<std::string>& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size() || s[i] == '#') break;
    std::string w;
    // The quotes are dropped here, so later code cannot tell "10" from 10. Inside them spaces and
    // '#' are plain characters, and the closing quote ends the word even with no space after it.
    if (s[i] == '"') {
      ++i;
      while (i < s.size() && s[i] != '"') w += s[i++];
      if (i >= s.size()) return false;
      ++i;
    } else {
      while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '#')
        w += s[i++];
    }
    out.push_back(w);
  }
  return true;
}

bool whole_number(const std::string& s, int& v) {
  // At most nine digits keep the value within int, so stoi cannot throw; a sign fails the digit
  // test below.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  v = std::stoi(s);
  return true;
}

}  // namespace

std::string Strategy::describe() const {
  switch (kind) {
    case Kind::Cheapest:
      return "cheapest";
    case Kind::BestReturn:
      return "best-return";
    case Kind::Order: {
      std::string s = "order " + file;
      if (then == Kind::Cheapest) s += " then cheapest";
      if (then == Kind::BestReturn) s += " then best-return";
      return s;
    }
    case Kind::None:
      return "none";
  }
  return "?";
}

bool parse_order(const std::string& path, const std::string& text, Strategy& out,
                 std::string& error) {
  out = Strategy{};
  out.kind = Strategy::Kind::Order;
  out.file = path;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> w;
  int n = 0;
  bool then_seen = false;
  while (std::getline(in, line)) {
    ++n;
    const std::string where = path + ":" + std::to_string(n) + ": ";
    if (!line_words(line, w)) {
      error = where + "a quoted name is not closed";
      return false;
    }
    // Blank and comment lines give no words. Skipping them before the then_seen test lets them
    // still follow the 'then' line.
    if (w.empty()) continue;
    if (then_seen) {
      error = where + "nothing may follow the 'then' line";
      return false;
    }
    if (w[0] == "then") {
      Strategy::Kind k;
      if (w.size() != 2 || !builtin(w[1], k)) {
        error = where + "write 'then cheapest' or 'then best-return'";
        return false;
      }
      out.then = k;
      then_seen = true;
      continue;
    }
    OrderStep step;
    step.line = n;
    if (w[0] == "business")
      step.kind = OrderStep::Kind::Business;
    else if (w[0] == "upgrade")
      step.kind = OrderStep::Kind::Upgrade;
    else if (w[0] == "upgrade-level")
      step.kind = OrderStep::Kind::UpgradeLevel;
    else {
      error = where + "unknown step '" + w[0] +
              "' (use business NAME [LEVEL], upgrade NAME [TIMES], upgrade-level NAME LEVEL or "
              "then STRATEGY)";
      return false;
    }
    size_t name_end = w.size();
    int target = 0;
    // A last number is the target only when a name stands before it: 'upgrade Tiger Keeper 3'
    // gives the name 'Tiger Keeper' and the target 3, while 'business 7' means a business named 7,
    // with the target 1 set below.
    if (w.size() >= 3 && whole_number(w.back(), target)) name_end = w.size() - 1;
    for (size_t k = 1; k < name_end; ++k) step.name += (k > 1 ? " " : "") + w[k];
    if (step.name.empty()) {
      error = where + "'" + w[0] + "' needs a name";
      return false;
    }
    if (name_end == w.size()) {
      if (step.kind == OrderStep::Kind::UpgradeLevel) {
        error = where + "'upgrade-level' needs the level to reach after the name";
        return false;
      }
      target = 1;
    }
    const int most = step.kind == OrderStep::Kind::Business ? 100 : 1000000;
    if (target < 1 || target > most) {
      error = where + "the number must be from 1 to " + std::to_string(most);
      return false;
    }
    step.target = target;
    out.steps.push_back(std::move(step));
  }
  // A file with nothing but a 'then' line is refused here too.
  if (out.steps.empty()) {
    error = path + ": the order file lists no purchase";
    return false;
  }
  return true;
}

bool parse_strategy(const std::string& arg, Strategy& out, std::string& error) {
  out = Strategy{};
  // The built-in words win over a file of the same name; './cheapest' would reach the file.
  if (builtin(arg, out.kind)) return true;
  std::ifstream in(arg);
  if (!in) {
    error =
        "unknown strategy '" + arg + "' (use cheapest, best-return or the path of an order file)";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse_order(arg, ss.str(), out, error);
}

bool resolve_order_names(Strategy& s, const std::vector<std::string>& businesses,
                         const std::vector<std::string>& upgrades, std::string& error) {
  // Steps are renamed in place as they match, so after a failure the earlier ones already carry
  // the zoo's spelling. A strategy without steps passes unchanged.
  for (OrderStep& step : s.steps) {
    const bool business = step.kind == OrderStep::Kind::Business;
    std::string canonical;
    if (!match_name(business ? businesses : upgrades, step.name, canonical)) {
      error = s.file + ":" + std::to_string(step.line) + ": the zoo has no " +
              (business ? "business" : "upgrade") + " named '" + step.name + "'";
      return false;
    }
    step.name = canonical;
  }
  return true;
}

}  // namespace app::sim
