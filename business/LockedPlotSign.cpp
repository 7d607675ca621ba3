// The locked plot's board: names taken from the business profiles, the price from the economy.
#include "business/LockedPlotSign.h"

#include <cctype>

#include "business/BusinessModule.h"
#include "business/Calculator.h"
#include "core/NumberFormat.h"
#include "platform/host.h"
#include "platform/reflect.h"

namespace Morvik {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const Profile::BusinessProfile* profile_of(const BusinessModule* b) {
  return b ? b->Business_Profile : nullptr;
}

}  // namespace

void LockedPlotSign::Refresh() {
  const Profile::BusinessProfile* own = profile_of(Business.get());
  if (Title) Title->set_text(own ? upper(own->Name) : std::string());
  if (Opener) {
    if (const Profile::BusinessProfile* by = profile_of(OpenedBy.get())) {
      std::string line = OpenerPhrase;
      const size_t at = line.find("%s");
      if (at != std::string::npos) line.replace(at, 2, upper(by->Name));
      Opener->set_text(line);
    } else {
      Opener->set_text(LevelPhrase);
    }
  }
  if (Price) {
    std::string amount;
    if (own && NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(),
                                                   Calculator::CashToPurchase(*Business), "N0",
                                                   "N2", amount))
      Price->set_text(PricePhrase + (own->Purchase_Currency ? own->Purchase_Currency->Symbol : "") +
                      amount);
    else
      Price->set_none();
  }
}

void LockedPlotSign::on_frame() {
  // The price follows the player level and the culture: looked at twice a second.
  since_ += host().clock.unscaledDeltaTime;
  if (since_ < 0.5f) return;
  since_ = 0;
  Refresh();
}

const engine::TypeInfo& LockedPlotSign::static_type() {
  using S = LockedPlotSign;
  static const engine::TypeInfo t =
      engine::TypeBuilder<S>("LockedPlotSign", &engine::Component::static_type())
          .field("Business", &S::Business)
          .field("OpenedBy", &S::OpenedBy)
          .field("Title", &S::Title)
          .field("Opener", &S::Opener)
          .field("Price", &S::Price)
          .field("OpenerPhrase", &S::OpenerPhrase)
          .field("LevelPhrase", &S::LevelPhrase)
          .field("PricePhrase", &S::PricePhrase)
          .method("Refresh", &S::Refresh)
          .build();
  return t;
}

}  // namespace Morvik
