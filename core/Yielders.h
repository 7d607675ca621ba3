// A shared cache of reusable waits by length.
#pragma once

#include <map>

#include "platform/routine.h"

namespace Morvik {

class Yielders {
 public:
  // The wait object for `seconds`, made on the first request and kept for the whole program.
  static const engine::WaitForSeconds& Get(float seconds);
  static size_t Count();

 private:
  static std::map<float, engine::WaitForSeconds>& _timeInterval();
};

}  // namespace Morvik
