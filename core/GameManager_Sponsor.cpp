// The sponsor value: what the current level requires, paid into the first currency by the
// sponsor's advert offer.
#include "core/GameManager.h"

#include "core/NumberFormat.h"
#include "platform/culture.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace Morvik {

void GameManager::sumValueNull() {
  SponsorValueSum = 0;
}

void GameManager::sumValueSponsor() {
  const long index = static_cast<long>(Level);
  // A level outside the table is worth nothing rather than a read outside it.
  SponsorValueSum = index >= 0 && static_cast<size_t>(index) < LevelProgressRequired.size()
                        ? LevelProgressRequired[static_cast<size_t>(index)]
                        : 0;
  engine::Object* holder = FindObject("ValueSponsorSum", false);
  engine::Text* label = holder ? holder->get_component<engine::Text>() : nullptr;
  if (label) label->set_text(engine::Culture::current().default_text(SponsorValueSum));
}

void GameManager::CollectSponsorValue() {
  if (Currency.empty() || !Currency[0]) return;
  GameCurrency& first = *Currency[0];
  first.Amount += SponsorValueSum;
  CurrencyPanelPrefab* panel = first.CurrencyPrefab.get();
  engine::Text* label = panel ? panel->CurrencyText.get() : nullptr;
  if (!label) return;
  std::string text;
  if (NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), first.Amount, "N0", "N3",
                                          text))
    label->set_text(text);
  else
    label->set_none();
}

}  // namespace Morvik
