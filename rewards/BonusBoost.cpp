// The timed speed and collect boosts, their countdowns, badge and advert offer.
#include "rewards/BonusBoost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "core/StoredValue.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/store.h"

namespace Morvik {

// Runs two timed boosts that raise the GameManager's speed and collect multipliers and take the
// raise off when time is up. Activation applies the factor, sets a Started flag and starts a
// routine; the routine turns Started into InUse, counts down frame by frame and undoes the raise.
// The advert earns the speed boost, which holds the manager's canuse at false while it runs. Both
// boosts share one badge. Stored times are resumed through the same activation methods, and Save
// writes nothing until Restore has begun.
engine::Ref<BonusBoost> BonusBoost::Instance;

namespace {
constexpr const char* kBadge = "X2CollectImg";

// The whole seconds a countdown shows; its text changes only when they do.
long WholeSeconds(float seconds) {
  // The fraction is cut off, so 59.9 gives 59; zero, negative and NaN times give 0.
  return seconds > 0 ? static_cast<long>(seconds) : 0;
}
}  // namespace

GameManager* BonusBoost::gameManager() {
  // Fetched when first needed and again whenever the handle is empty, so a GameManager that
  // appears later is still found.
  if (!m_gameManager) m_gameManager = GameManager::Instance;
  return m_gameManager.get();
}

engine::Object* BonusBoost::FindObject(const std::string& name, bool bOnlyRoot) {
  return GameManager::FindObject(name, bOnlyRoot);
}

void BonusBoost::on_create() {
  if (!Instance) Instance.reset(this);
}

void BonusBoost::on_start() {
  // Activation overwrites the TimeInSecs fields with the time it is given. The full lengths are
  // kept here because Restore uses them as upper limits and to put the fields back, so they must
  // be noted before it runs.
  speedLength_ = SpeedBonus_TimeInSecs;
  collectLength_ = CollectBonus_TimeInSecs;
  if (GameManager* gm = gameManager()) gm->AddModule(this);
  if (TEST_ONSTART_CollectBonus) schedule(10, [this] { ActivateCollectBonus(); });
  if (TEST_ONSTART_SpeedBonus) schedule(10, [this] { ActivateSpeedBonus(); });
  // Does what the slot's on_start, overridden here, would have done.
  startRew();
  Restore();
}

void BonusBoost::Restore() {
  restored_ = true;
  engine::KeyValueStore* store = host().store.get();
  GameManager* gm = gameManager();
  if (!store || !gm || !gm->useSaveLoad) return;
  // The clock ran on while the game was closed; a clock set back counts as time away too, so
  // that no setting of it brings a boost back.
  double away = 0;
  gm->SecondsSinceSave(away);
  auto resume = [&](const std::string& key, float length, float& left) {
    left = 0;
    if (!store->has(key) ||
        !StoredValue::read(*store, key, left, 0.f, std::max(0.f, length), "BonusBoost", host().log))
      return false;
    // With 60 seconds stored and 45 away, 15 remain; with 90 away the deduction is capped at 60
    // and leaves 0. A rest of 0.1 or less is not resumed, the same limit at which the countdown
    // loops stop.
    left =
        static_cast<float>(static_cast<double>(left) - std::min(away, static_cast<double>(left)));
    return left > 0.1f;
  };
  // Holds back the save that activation ends with. A save between the two resumes would find no
  // collect time and delete its key before it had been read.
  restoring_ = true;
  float left = 0;
  if (resume(SpeedBonus_SaveName, speedLength_, left)) {
    ActivateSpeedBonus(left);
    // Activation left the remaining time in this field. Without putting the full length back, the
    // next boost would last only as long as that rest.
    SpeedBonus_TimeInSecs = speedLength_;
  }
  if (resume(CollectBonus_SaveName, collectLength_, left) && Can_UseCollectBonus) {
    ActivateCollectBonus(left);
    CollectBonus_TimeInSecs = collectLength_;
  }
  restoring_ = false;
}

float BonusBoost::SpeedTimeLeft() const {
  // Either flag counts, so a save made right at activation sees the time whether or not the
  // routine has taken the boost over yet.
  return SpeedBonusInUse || StartedSpeedBonus ? std::max(0.f, _SpeedBonusTimeInSecs) : 0.f;
}

float BonusBoost::CollectTimeLeft() const {
  // A collect boost without its timer has no time left to report, so Save stores none for it.
  if (!Can_UseCollectBonus) return 0;
  return CollectBonusInUse || StartedCollectBonus ? std::max(0.f, _CollectionBonusTimeInSecs) : 0.f;
}

void BonusBoost::Save() {
  // Before the stored boosts are taken up, writing would drop them.
  if (!restored_) return;
  engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  // A boost that is not running loses its key, which leaves Restore nothing to resume.
  auto write = [store](const std::string& key, float left) {
    if (left > 0)
      store->set_float(key, left);
    else if (store->has(key))
      store->delete_key(key);
  };
  write(SpeedBonus_SaveName, SpeedTimeLeft());
  write(CollectBonus_SaveName, CollectTimeLeft());
}

void BonusBoost::ResetEverything() {
  if (engine::KeyValueStore* store = host().store.get())
    for (const std::string* key : {&SpeedBonus_SaveName, &CollectBonus_SaveName})
      if (store->has(*key)) store->delete_key(*key);
}

void BonusBoost::SaveNow() {
  // A boost paid for or earned is in the store as it starts.
  if (restoring_) return;
  if (GameManager* gm = gameManager()) gm->Save();
}

void BonusBoost::UserChoseToWatchAd() {
  if (StartedSpeedBonus) return;
  ShowLoadedAd();
}

void BonusBoost::Earned() {
  GameManager* gm = gameManager();
  // Tested again here because canuse may have changed since the advert was offered.
  if (gm && gm->canuse) ActivateSpeedBonus();
}

bool BonusBoost::OfferReady(std::string&) const {
  // A boost that is running cannot be granted again, so its advert is not offered meanwhile.
  const GameManager* gm = GameManager::Instance.get();
  return gm && gm->canuse && !SpeedBonusInUse && !StartedSpeedBonus;
}

// Hiding is refused while one of the tested flags is set, so a routine has to clear its own InUse
// flag before asking for it.
void BonusBoost::ShowBadge(bool shown) {
  // The badge stays while the other boost still runs.
  if (!shown && (SpeedBonusInUse || StartedSpeedBonus || CollectBonusInUse)) return;
  if (engine::Object* badge = FindObject(kBadge, false)) badge->SetActive(shown);
}

void BonusBoost::ActivateSpeedBonus() {
  ActivateSpeedBonus(SpeedBonus_TimeInSecs);
}

void BonusBoost::ActivateSpeedBonus(float Activation_Time) {
  // A second activation in the frame of the first would apply the factor twice and remove it once.
  if (SpeedBonusInUse || StartedSpeedBonus) return;
  SpeedBonus_TimeInSecs = Activation_Time;
  _SpeedBonusTimeInSecs = Activation_Time;
  GameManager* gm = gameManager();
  if (gm) {
    // The raise is kept as an amount, so the end can subtract exactly what was added: at a
    // multiplier of 3 and a factor of 2, 3 is added and 3 comes off again. Anything other code
    // adds in between stays.
    speedAdded_ = gm->GlobalSpeedM * (SpeedBonus_Multi - 1);
    gm->GlobalSpeedM += speedAdded_;
    gm->canuse = false;
  }
  // This flag and Can_UseSpeedBonus must both be true before the routine starts. If either were
  // false it would end without counting, and the raise would never come off.
  StartedSpeedBonus = true;
  ShowBadge(true);
  Can_UseSpeedBonus = true;
  timerTextUI(SpeedBonus_TimeInSecs);
  start_routine(Update_SpeedBonus(SpeedBonus_TimeInSecs));
  // Comes last, when the flags and the remaining time are in place for Save to read.
  SaveNow();
}

// Claims the boost before its first wait by moving it from Started to InUse, so the two flags are
// never both off between frames while it is live. A call that finds nothing to claim ends after
// one frame and changes no multiplier.
engine::Routine BonusBoost::Update_SpeedBonus(float Activation_Time) {
  bool go_on = false;
  if (Can_UseSpeedBonus && StartedSpeedBonus) {
    StartedSpeedBonus = false;
    if (!SpeedBonusInUse) {
      SpeedBonusInUse = true;
      go_on = true;
    }
  }
  co_await engine::next_frame();
  if (!go_on) co_return;
  _SpeedBonusTimeInSecs = Activation_Time;
  while (_SpeedBonusTimeInSecs > 0.1f) {
    const long shown = WholeSeconds(_SpeedBonusTimeInSecs);
    _SpeedBonusTimeInSecs -= host().clock.deltaTime;
    // Going from 10.02 to 9.98 seconds changes the text from 00:10 to 00:09; going from 9.98 to
    // 9.96 writes nothing.
    if (WholeSeconds(_SpeedBonusTimeInSecs) != shown) timerTextUI(_SpeedBonusTimeInSecs);
    co_await engine::next_frame();
  }
  timerTextUI(_SpeedBonusTimeInSecs);
  GameManager* gm = gameManager();
  if (gm) gm->GlobalSpeedM -= speedAdded_;
  speedAdded_ = 0;
  // Cleared before ShowBadge, which would otherwise take the boost as still running and leave the
  // badge on.
  SpeedBonusInUse = false;
  ShowBadge(false);
  // Opens the offer again: while this is false, OfferReady refuses and Earned activates nothing.
  if (gm) gm->canuse = true;
  co_await engine::next_frame();
}

void BonusBoost::ActivateCollectBonus() {
  ActivateCollectBonus(CollectBonus_TimeInSecs);
}

void BonusBoost::ActivateCollectBonus(float Activation_Time) {
  // Without its timer the collect boost is meant to stack; with it, a second activation in the
  // frame of the first is as ignored as one while the timer runs.
  if (CollectBonusInUse || (Can_UseCollectBonus && StartedCollectBonus)) return;
  CollectBonus_TimeInSecs = Activation_Time;
  _CollectionBonusTimeInSecs = Activation_Time;
  if (GameManager* gm = gameManager()) {
    if (Can_UseCollectBonus) {
      // As with speed, the added amount is noted so that the routine can subtract it when the
      // timer ends.
      collectAdded_ = gm->GlobalCollectM * (CollectBonus_Multi - 1);
      gm->GlobalCollectM += collectAdded_;
    } else {
      // Activations build on each other here: with a factor of 2, two of them take a multiplier of
      // 1 to 2 and then to 4.
      gm->GlobalCollectM = gm->GlobalCollectM * CollectBonus_Multi;  // never taken off
    }
  }
  // The routine clears this flag only in timed mode. The guard above therefore ignores it when
  // there is no timer, or a second activation could not stack.
  StartedCollectBonus = true;
  host().log.info("COLLECT BONUS STARTED");
  ShowBadge(true);
  if (CollectValueText) CollectValueText->set_text(CountdownText(Activation_Time));
  start_routine(Update_CollectBonus(CollectBonus_TimeInSecs));
  if (Can_UseCollectBonus) SaveNow();
}

engine::Routine BonusBoost::Update_CollectBonus(float Activation_Time) {
  bool go_on = false;
  // Without the timer go_on stays false, so the routine ends before the countdown and the
  // subtraction.
  if (Can_UseCollectBonus && StartedCollectBonus) {
    StartedCollectBonus = false;
    if (!CollectBonusInUse) {
      CollectBonusInUse = true;
      go_on = true;
    }
  }
  co_await engine::next_frame();
  if (!go_on) co_return;
  _CollectionBonusTimeInSecs = Activation_Time;
  while (_CollectionBonusTimeInSecs > 0.1f) {
    const long shown = WholeSeconds(_CollectionBonusTimeInSecs);
    _CollectionBonusTimeInSecs -= host().clock.deltaTime;
    if (CollectValueText && WholeSeconds(_CollectionBonusTimeInSecs) != shown)
      CollectValueText->set_text(CountdownText(_CollectionBonusTimeInSecs));
    co_await engine::next_frame();
  }
  host().log.info("COLLECT BONUS OVER");
  // collectAdded_ holds the raise of the one timed boost that can run at a time, as the guard in
  // ActivateCollectBonus refuses a second.
  if (GameManager* gm = gameManager()) gm->GlobalCollectM -= collectAdded_;
  collectAdded_ = 0;
  CollectBonusInUse = false;
  ShowBadge(false);
  if (engine::KeyValueStore* store = host().store.get()) store->set_int("COLLECTEDX2", 0);
  co_await engine::next_frame();
}

std::string BonusBoost::CountdownText(float seconds) {
  const long whole = WholeSeconds(seconds);
  char text[32];
  // 75.8 seconds gives 01:15. Minutes do not roll over into hours, so 3600 gives 60:00 and 6000
  // gives 100:00; the buffer has room for the largest 64-bit count.
  std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
  return text;
}

void BonusBoost::timerTextUI(float TimerZ) {
  TimeCounter = CountdownText(TimerZ);
  // Cut at the colon rather than after two characters, so a minute count of three digits stays
  // whole.
  Minute = TimeCounter.substr(0, TimeCounter.find(':'));
  if (ValueText) ValueText->set_text(TimeCounter);
}

const engine::TypeInfo& BonusBoost::static_type() {
  using B = BonusBoost;
  // The two activation methods are overloaded, so each cast selects which overload's address is
  // registered; without it the address would be ambiguous.
  static const engine::TypeInfo t =
      engine::TypeBuilder<B>("BonusBoost", &AdvertSlot::static_type())
          .field("TimeCounter", &B::TimeCounter)
          .field("ValueText", &B::ValueText)
          .field("Minute", &B::Minute)
          .field("TEST_ONSTART_CollectBonus", &B::TEST_ONSTART_CollectBonus)
          .field("Can_UseCollectBonus", &B::Can_UseCollectBonus)
          .field("CollectBonus_TimeInSecs", &B::CollectBonus_TimeInSecs)
          .field("CollectBonus_Multi", &B::CollectBonus_Multi)
          .field("_CollectionBonusTimeInSecs", &B::_CollectionBonusTimeInSecs)
          .field("StartedCollectBonus", &B::StartedCollectBonus)
          .field("CollectBonusInUse", &B::CollectBonusInUse)
          .field("TEST_ONSTART_SpeedBonus", &B::TEST_ONSTART_SpeedBonus)
          .field("Can_UseSpeedBonus", &B::Can_UseSpeedBonus)
          .field("SpeedBonus_TimeInSecs", &B::SpeedBonus_TimeInSecs)
          .field("SpeedBonus_Multi", &B::SpeedBonus_Multi)
          .field("_SpeedBonusTimeInSecs", &B::_SpeedBonusTimeInSecs)
          .field("StartedSpeedBonus", &B::StartedSpeedBonus)
          .field("SpeedBonusInUse", &B::SpeedBonusInUse)
          .field("CollectValueText", &B::CollectValueText)
          .field("SpeedBonus_SaveName", &B::SpeedBonus_SaveName)
          .field("CollectBonus_SaveName", &B::CollectBonus_SaveName)
          .method("ActivateCollectBonus", static_cast<void (B::*)()>(&B::ActivateCollectBonus))
          .method("ActivateCollectBonus", static_cast<void (B::*)(float)>(&B::ActivateCollectBonus))
          .method("ActivateSpeedBonus", static_cast<void (B::*)()>(&B::ActivateSpeedBonus))
          .method("ActivateSpeedBonus", static_cast<void (B::*)(float)>(&B::ActivateSpeedBonus))
          .method("timerTextUI", &B::timerTextUI)
          .method("UserChoseToWatchAd", &B::UserChoseToWatchAd)
          .method("SpeedTimeLeft", &B::SpeedTimeLeft)
          .method("CollectTimeLeft", &B::CollectTimeLeft)
          .static_method("FindObject", &B::FindObject)
          .build();
  return t;
}

}  // namespace Morvik
