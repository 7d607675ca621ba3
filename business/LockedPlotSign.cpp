// The locked plot's board: names taken from the business profiles, the price from the economy.
#include "business/LockedPlotSign.h"

#include <cctype>

#include "business/BusinessModule.h"
#include "business/Calculator.h"
#include "core/NumberFormat.h"
#include "platform/bit_cast.h"
#include "platform/culture.h"
#include "platform/host.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace Morvik {

namespace {

// `s` in capitals, written over `out`.
const std::string& Upper(std::string_view s, std::string& out) {
  out.assign(s);
  // toupper() is undefined for negative values, which a plain char can hold, hence the detour
  // through unsigned char. It works byte by byte.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// One null test on the result covers both an unset business and one without a profile.
const Profile::BusinessProfile* profile_of(const BusinessModule* b) {
  return b ? b->Business_Profile : nullptr;
}

}  // namespace

// Each label is optional. They share line_ as a buffer, so each text must be handed over before
// the next is composed.
void LockedPlotSign::Refresh() {
  const Profile::BusinessProfile* own = profile_of(Business.get());
  if (Title) Title->set_text(Upper(own ? std::string_view(own->Name) : std::string_view(), line_));
  if (Opener) {
    if (const Profile::BusinessProfile* by = profile_of(OpenedBy.get())) {
      line_.assign(OpenerPhrase);
      const size_t at = line_.find("%s");
      // Replaces the first "%s" alone; a phrase without one is shown as it stands. The name goes
      // through name_ because line_ already holds the phrase.
      if (at != std::string::npos) line_.replace(at, 2, Upper(by->Name, name_));
      Opener->set_text(line_);
    } else {
      Opener->set_text(LevelPhrase);
    }
  }
  if (Price) {
    const std::string* amount =
        own ? price_.get(Calculator::CashToPurchase(*Business), engine::Culture::current())
            : nullptr;
    if (amount) {
      line_.assign(PricePhrase);
      if (own->Purchase_Currency) line_.append(own->Purchase_Currency->Symbol);
      Price->set_text(line_.append(*amount));
    } else {
      Price->set_none();
    }
  }
  // Taken after the labels are written, because the look includes their revisions; an earlier one
  // would miss changes made by this very call and could prompt a needless refresh.
  written_ = LookNow();
}

LockedPlotSign::Look LockedPlotSign::LookNow() const {
  Look l;
  l.own = Business.get();
  l.by = OpenedBy.get();
  l.edits = world().edits();
  l.culture = &engine::Culture::current();
  // Compared as bits, so that even a NaN price equals itself and does not cause a refresh each
  // time.
  if (profile_of(l.own)) l.price = engine::bit_cast<uint64_t>(Calculator::CashToPurchase(*l.own));
  l.label = {Title.get(), Opener.get(), Price.get()};
  // A missing label counts as revision 0.
  for (size_t i = 0; i < l.label.size(); ++i) l.revision[i] = l.label[i] ? l.label[i]->revision : 0;
  return l;
}

void LockedPlotSign::on_frame() {
  // The price follows the player level and the culture: looked at twice a second.
  since_ += host().clock.unscaledDeltaTime;
  if (since_ < 0.5f) return;
  // Starts again from 0 and drops the excess, so looks are at least half a second apart.
  since_ = 0;
  // Rewrites the labels when something they depend on has changed, including a text written over
  // by other code if that moved the label's revision.
  if (!(LookNow() == written_)) Refresh();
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
