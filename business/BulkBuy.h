// The HUD's choice of how many levels one press of a business's buy button buys: 1, 10, 100 or
// as many as the money pays for.
#pragma once

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/widgets.h"

namespace Morvik {

class BulkBuy : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first selector created.
  static engine::Ref<BulkBuy> Instance;

  // Levels per press; 0 buys as many as the money pays for.
  static constexpr int32_t kMax = 0;
  static constexpr int32_t kSteps[] = {1, 10, 100, kMax};  // in the selector's order

  // One of 1, 10, 100 or kMax; anything else set from outside is taken as 1.
  int32_t Amount = 1;
  engine::Ref<engine::Text> AmountText;
  engine::Event OnChange;

  // The selector's steps in order: x1, x10, x100, MAX, then x1 again.
  void Next();
  void SetAmount(int32_t amount);
  // The amount, 1 when the stored one is not a step.
  int32_t Selected() const {
    for (int32_t step : kSteps)
      if (Amount == step) return step;
    return 1;
  }
  // The label of a step: "x1", "x10", "x100" or "MAX".
  static std::string Label(int32_t amount);
  // The amount chosen by the single instance, 1 without one.
  static int32_t Current() {
    const BulkBuy* b = Instance.get();
    return b ? b->Selected() : 1;
  }

 protected:
  void on_create() override;
  void on_start() override;

 private:
  void ShowAmount();
};

}  // namespace Morvik
