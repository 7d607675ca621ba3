// Icons the renderer draws itself, chosen by a word of the sprite's name ("Icon_Coin-2" -> coin).
#pragma once

#include <string_view>

namespace engine {

enum class DrawnIcon {
  None,
  Coin,
  Token,
  Gem,
  Star,
  Lock,
  Heart,
  Arrow,
  Circle,
  Check,
  Cross,
  Clock,
  Play,
  Pause,
  Stop,
  Next,
  Prev,
  Menu
};

// The first word of `sprite` that names a drawn icon decides; None when no word does.
DrawnIcon drawn_icon_of(std::string_view sprite);

}  // namespace engine
