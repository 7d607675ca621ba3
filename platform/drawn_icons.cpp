// The words of sprite names that the renderer draws as icons.
#include "platform/drawn_icons.h"

#include <cctype>
#include <string>
#include <vector>

namespace engine {

namespace {

// Lower-case words of a sprite name ("Icon_Coin-2" -> icon, coin, 2).
std::vector<std::string> words(std::string_view name) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : name) {
    // The cast comes first because std::isalnum is undefined for negative values, which bytes
    // above 127 have where char is signed.
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      cur += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    } else if (!cur.empty()) {
      // Only a non-empty word is pushed, so leading or repeated separators add nothing: "__Coin"
      // gives just coin.
      out.push_back(cur);
      cur.clear();
    }
  }
  // The last word has no separator after it to push it; without this line "Icon_Coin" would give
  // only icon.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

}  // namespace

// The order of words in the name decides, not the order of the tests: "Lock_Gem" gives Lock
// although gem is tested first. Words must match whole, and a change of case does not split them,
// so "GoldCoin" becomes goldcoin and gives None.
DrawnIcon drawn_icon_of(std::string_view sprite) {
  for (const std::string& w : words(sprite)) {
    if (w == "coin" || w == "coins" || w == "cash" || w == "money" || w == "gold")
      return DrawnIcon::Coin;
    if (w == "token" || w == "tokens" || w == "ticket" || w == "tickets") return DrawnIcon::Token;
    if (w == "gem" || w == "gems" || w == "diamond" || w == "diamonds" || w == "crystal")
      return DrawnIcon::Gem;
    if (w == "star" || w == "stars") return DrawnIcon::Star;
    if (w == "lock" || w == "locked" || w == "padlock") return DrawnIcon::Lock;
    if (w == "heart") return DrawnIcon::Heart;
    if (w == "arrow" || w == "up" || w == "upgrade") return DrawnIcon::Arrow;
    if (w == "circle" || w == "round" || w == "dot" || w == "knob") return DrawnIcon::Circle;
    if (w == "check" || w == "tick" || w == "ok") return DrawnIcon::Check;
    if (w == "close" || w == "cross") return DrawnIcon::Cross;
    if (w == "clock" || w == "time" || w == "timer") return DrawnIcon::Clock;
    if (w == "play") return DrawnIcon::Play;
    if (w == "pause") return DrawnIcon::Pause;
    if (w == "stop") return DrawnIcon::Stop;
    if (w == "next") return DrawnIcon::Next;
    if (w == "prev" || w == "previous") return DrawnIcon::Prev;
    if (w == "menu") return DrawnIcon::Menu;
  }
  return DrawnIcon::None;
}

}  // namespace engine
