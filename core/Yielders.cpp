// The shared cache of reusable waits.
#include "core/Yielders.h"

namespace Morvik {

// Keeps one wait per distinct length in a map built on first use; its nodes never move, so
// references from Get stay valid as lengths are added.
std::map<float, engine::WaitForSeconds>& Yielders::_timeInterval() {
  static std::map<float, engine::WaitForSeconds> m;
  return m;
}

const engine::WaitForSeconds& Yielders::Get(float seconds) {
  auto& m = _timeInterval();
  auto it = m.find(seconds);
  if (it == m.end()) it = m.emplace(seconds, engine::WaitForSeconds{seconds}).first;
  return it->second;
}

size_t Yielders::Count() {
  return _timeInterval().size();
}

}  // namespace Morvik
