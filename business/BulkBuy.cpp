// The bulk buy selector: its steps, its label and its reflected fields.
#include "business/BulkBuy.h"

#include "platform/reflect.h"

namespace Morvik {

engine::Ref<BulkBuy> BulkBuy::Instance;

// A selector created while Instance is set leaves it alone, so Current() keeps answering from the
// first one.
void BulkBuy::on_create() {
  if (!Instance) Instance.reset(this);
}

void BulkBuy::on_start() {
  ShowAmount();
}

void BulkBuy::Next() {
  const int32_t now = Selected();
  // The search needs no bound, because Selected() returns only members of kSteps. From MAX, i is 3
  // and (3 + 1) % 4 leads back to x1.
  size_t i = 0;
  while (kSteps[i] != now) ++i;
  SetAmount(kSteps[(i + 1) % std::size(kSteps)]);
}

void BulkBuy::SetAmount(int32_t amount) {
  // Stored first so that Selected() can judge it: 7 is no step and becomes 1. OnChange comes last,
  // so its listeners read the settled amount.
  Amount = amount;
  Amount = Selected();
  ShowAmount();
  OnChange.invoke();
}

std::string BulkBuy::Label(int32_t amount) {
  if (amount == kMax) return "MAX";
  return "x" + std::to_string(amount);
}

void BulkBuy::ShowAmount() {
  if (engine::Text* text = AmountText.get()) text->set_text("BUY " + Label(Selected()));
}

const engine::TypeInfo& BulkBuy::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<BulkBuy>("BulkBuy", &engine::Component::static_type())
          .field("Amount", &BulkBuy::Amount)
          .field("AmountText", &BulkBuy::AmountText)
          .event("OnChange", &BulkBuy::OnChange)
          .method("Next", &BulkBuy::Next)
          .method("SetAmount", &BulkBuy::SetAmount)
          .method("Selected", &BulkBuy::Selected)
          .build();
  return t;
}

}  // namespace Morvik
