// The rewarded-advert offers.
#include "rewards/AdvertOffers.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/StoredValue.h"
#include "platform/host.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "rewards/BonusBoost.h"
#include "rewards/PrizeDesk.h"

// Three offers built on the advert slot, each answering two questions: whether the offer can be
// taken (OfferReady) and what a watched advert gives (Earned). The slot's on_frame turns the first
// answer into the button's state, and its earned-reward handler calls the second. The double-value
// offer leaves both to PrizeDesk, the sponsor offer keeps a flag and the time it was last taken,
// and the level offer keeps a stored cooldown. The overridden on_frame methods update their own
// state before calling the slot's, so the button follows the current frame.
void Rewardedx2::Earned() {
  Morvik::PrizeDesk::DoubleCollect();
}

bool Rewardedx2::OfferReady(std::string& why) const {
  return Morvik::PrizeDesk::CanDoubleCollect(why);
}

void RewardedSponsor::on_frame() {
  const double now = host().clock.time;
  // taken_at_ starts far in the past, so the first offer waits only for a loaded advert. With the
  // default pause of 120, an offer taken at 500 seconds is followed by the next from 620 on. The
  // flag keeps the event to one call per offer.
  if (!offered_ && AdLoaded() && now - taken_at_ >= OfferPause_Seconds) {
    offered_ = true;
    OnOfferReady.invoke();
  }
  AdvertSlot::on_frame();
}

void RewardedSponsor::Earned() {
  // Paid for with the player's time: in the store before the game can lose it.
  if (Morvik::GameManager* gm = Morvik::GameManager::Instance.get()) {
    gm->CollectSponsorValue();
    gm->Save();
  }
  offered_ = false;
  taken_at_ = host().clock.time;
  OnOfferTaken.invoke();
}

bool RewardedSponsor::OfferReady(std::string& why) const {
  const Morvik::GameManager* gm = Morvik::GameManager::Instance.get();
  if (!gm) {
    why = "There is no GameManager to pay the sponsor value!";
    return false;
  }
  // The emptiness test has to come first, because an empty list has no element 0 to look at.
  if (gm->Currency.empty() || !gm->Currency[0]) {
    why = "The GameManager has no currency to pay the sponsor value into!";
    return false;
  }
  // A sum of zero is an ordinary state, so `why` stays empty and nothing is logged; the button is
  // just unavailable.
  return offered_ && gm->SponsorValueSum > 0;
}

void RewardLVL::on_start() {
  AdvertSlot::on_start();
  // The label's own text is kept before ShowWait can overwrite it, and is put back when the wait
  // ends.
  if (WaitText) readyText_ = WaitText->text;
  Morvik::GameManager* gm = Morvik::GameManager::Instance.get();
  if (gm) gm->AddModule(this);
  // Set even when nothing is restored. Until then Save does nothing, since cooldown_ is still 0
  // and a save would delete the stored wait.
  restored_ = true;
  engine::KeyValueStore* store = host().store.get();
  const float longest = std::max(0.f, Cooldown_Seconds);
  float left = 0;
  if (gm && gm->useSaveLoad && store && store->has(Cooldown_SaveName) &&
      Morvik::StoredValue::read(*store, Cooldown_SaveName, left, 0.f, longest, "RewardLVL",
                                host().log)) {
    // The wait runs on while the game is closed; a clock set back counts as time away too.
    double away = 0;
    gm->SecondsSinceSave(away);
    // With 300 seconds stored and 100 away, 200 remain; with 400 away the result is held at 0 and
    // the offer is open at once.
    cooldown_ = static_cast<float>(std::max(0.0, static_cast<double>(left) - away));
  }
  ShowWait();
}

void RewardLVL::on_frame() {
  if (cooldown_ > 0) {
    const float shown = std::ceil(cooldown_);  // the wait shows whole seconds
    cooldown_ = std::max(0.f, cooldown_ - host().clock.deltaTime);
    // Going from 12.01 to 11.99 seconds changes the rounded-up value from 13 to 12, so the label
    // is written; going from 11.99 to 11.97 leaves it alone. Reaching 0 also counts as a change
    // and brings the ready text back.
    if (std::ceil(cooldown_) != shown) ShowWait();
  }
  AdvertSlot::on_frame();
}

void RewardLVL::ShowWait() {
  if (!WaitText) return;
  WaitText->set_text(cooldown_ > 0
                         ? Wait_Phrase + Morvik::BonusBoost::CountdownText(std::ceil(cooldown_))
                         : readyText_);
}

void RewardLVL::Earned() {
  std::string why;
  // A reward that cannot be given leaves the cooldown untouched.
  if (!Morvik::PrizeDesk::CanGive(Morvik::RewardType::Custom, why)) return;
  // An infinite or NaN setting gives no wait at all, and a negative one counts as 0.
  cooldown_ = std::isfinite(Cooldown_Seconds) ? std::max(0.f, Cooldown_Seconds) : 0.f;
  ShowWait();
  // Earned with the player's time: credited and saved, with the wait, before the panel spins.
  Morvik::PrizeDesk::GivePaid(RewardID, Morvik::RewardType::Custom);
}

bool RewardLVL::OfferReady(std::string& why) const {
  return Morvik::PrizeDesk::CanGive(Morvik::RewardType::Custom, why) && cooldown_ <= 0;
}

void RewardLVL::Save() {
  if (!restored_) return;
  engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  // A finished wait is removed rather than stored as 0, so the next start finds no key to restore.
  if (cooldown_ > 0)
    store->set_float(Cooldown_SaveName, cooldown_);
  else if (store->has(Cooldown_SaveName))
    store->delete_key(Cooldown_SaveName);
}

void RewardLVL::ResetEverything() {
  if (engine::KeyValueStore* store = host().store.get(); store && store->has(Cooldown_SaveName))
    store->delete_key(Cooldown_SaveName);
}

const engine::TypeInfo& Rewardedx2::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<Rewardedx2>("Rewardedx2", &Morvik::AdvertSlot::static_type())
          .method("UserChoseToWatchAd", &Rewardedx2::UserChoseToWatchAd)
          .build();
  return t;
}

const engine::TypeInfo& RewardedSponsor::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<RewardedSponsor>("RewardedSponsor", &Morvik::AdvertSlot::static_type())
          .field("OfferPause_Seconds", &RewardedSponsor::OfferPause_Seconds)
          .event("OnOfferReady", &RewardedSponsor::OnOfferReady)
          .event("OnOfferTaken", &RewardedSponsor::OnOfferTaken)
          .method("UserChoseToWatchAd", &RewardedSponsor::UserChoseToWatchAd)
          .build();
  return t;
}

const engine::TypeInfo& RewardLVL::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<RewardLVL>("RewardLVL", &Morvik::AdvertSlot::static_type())
          .field("RewardID", &RewardLVL::RewardID)
          .field("Cooldown_Seconds", &RewardLVL::Cooldown_Seconds)
          .field("Cooldown_SaveName", &RewardLVL::Cooldown_SaveName)
          .field("WaitText", &RewardLVL::WaitText)
          .field("Wait_Phrase", &RewardLVL::Wait_Phrase)
          .method("CooldownLeft", &RewardLVL::CooldownLeft)
          .method("UserChoseToWatchAd", &RewardLVL::UserChoseToWatchAd)
          .build();
  return t;
}
