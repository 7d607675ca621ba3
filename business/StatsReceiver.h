// Where purchases, level payments and collections report the statistics they raise. The
// statistics manager of a higher layer registers itself here, so the reporters need not know it.
// It saves with the game as any module with saved state does.
#pragma once

#include "business/StatType.h"
#include "core/GameModule.h"
#include "platform/handle.h"

namespace Morvik {

class StatsReceiver : public GameModule {
 public:
  // The registered receiver: the statistics manager's single instance, or none.
  static engine::Ref<StatsReceiver> Registered;

  // Raises `stat` by one (a count) or by `Amount` (a currency total).
  virtual void Increase_Stat(Profile::StatType stat, double Amount) = 0;

 protected:
  // Called by the receiver's creation hook: the first live receiver stays registered.
  void Register() {
    if (!Registered) Registered.reset(this);
  }
};

}  // namespace Morvik
