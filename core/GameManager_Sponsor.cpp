// The sponsor value: a share of what the current level requires, paid into the first currency by
// the sponsor's advert offer.
#include "core/GameManager.h"

#include <cmath>

#include "core/NumberFormat.h"
#include "platform/culture.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace Morvik {

void GameManager::sumValueNull() {
  SponsorValueSum = 0;
}

void GameManager::sumValueSponsor() {
  const long index = static_cast<long>(Level);
  // A level outside the table is worth nothing rather than a read outside it.
  const double required = index >= 0 && static_cast<size_t>(index) < LevelProgressRequired.size()
                              ? LevelProgressRequired[static_cast<size_t>(index)]
                              : 0;
  // A share outside 0 to 1 would pay more than the level or take money; a whole amount is paid.
  float share = SponsorValue_Share;
  if (!(share >= 0 && share <= 1)) {
    host().log.error("GameManager:  -'SponsorValue_Share' must lie between 0 and 1; 1 is used");
    share = SponsorValue_Share = 1;
  }
  SponsorValueSum = share == 1 ? required : std::round(required * static_cast<double>(share));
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
