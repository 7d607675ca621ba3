// The rewarded-advert offers.
#include "rewards/AdvertOffers.h"

#include "core/GameManager.h"
#include "platform/host.h"
#include "platform/reflect.h"
#include "rewards/PrizeDesk.h"

void Rewardedx2::Earned() {
  Morvik::PrizeDesk::DoubleCollect();
}

bool Rewardedx2::OfferReady(std::string& why) const {
  return Morvik::PrizeDesk::CanDoubleCollect(why);
}

void RewardedSponsor::on_frame() {
  const double now = host().clock.time;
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
  if (gm->Currency.empty() || !gm->Currency[0]) {
    why = "The GameManager has no currency to pay the sponsor value into!";
    return false;
  }
  return offered_ && gm->SponsorValueSum > 0;
}

void RewardLVL::Earned() {
  std::string why;
  if (Morvik::PrizeDesk::CanGive(Morvik::RewardType::Custom, why))
    Morvik::PrizeDesk::Give(RewardID, Morvik::RewardType::Custom);
}

bool RewardLVL::OfferReady(std::string& why) const {
  return Morvik::PrizeDesk::CanGive(Morvik::RewardType::Custom, why);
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
          .method("UserChoseToWatchAd", &RewardLVL::UserChoseToWatchAd)
          .build();
  return t;
}
