// Rewards for time away: idle earnings of the managers, the welcome-back message, the daily
// login streak and the hourly bonus, measured against the moments kept in the store.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/GameManager.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "platform/world.h"

namespace Morvik {

namespace {

// Works out what a returning player is owed from date and time parts kept in the store.
// Start_WelcomeRewards fixes the last save time once, then schedules the idle payout after 2
// seconds and the daily check after 5, so a save in between cannot shorten the time away used for
// the idle payout and the welcome message. Stored countdowns are instead reduced by the time since
// the latest save, because Save writes the countdowns and that moment together. Update_Rewards
// then runs the hourly and daily countdowns down by the frame time. Rewards go out through the
// RewardGiver that rewardManager finds.
struct SpanParts {
  int64_t d = 0, h = 0, m = 0, s = 0;
};

// Splits a span into whole days, hours, minutes and seconds, ignoring its sign and dropping the
// fraction: 90061.5 gives 1, 1, 1 and 1. Hours stay below 24, and minutes and seconds below 60.
SpanParts PartsOf(double seconds) {
  const double whole = std::floor(std::fabs(seconds));
  // Converting a double beyond the 64-bit range is undefined, so huge spans are capped first.
  const int64_t t =
      whole >= 9.2e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(whole);
  return {t / 86400, t / 3600 % 24, t / 60 % 60, t % 60};
}

// The keys must come in the order year, month, day, hour, minute, second, the same order
// ReadMoment expects.
void StoreMoment(engine::KeyValueStore& store, const std::string* const keys[6],
                 const engine::DateTime& t) {
  const int v[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
  for (int i = 0; i < 6; ++i) store.set_int(*keys[i], v[i]);
}

}  // namespace

const engine::TypeInfo& IdleEarning::static_type() {
  static const engine::TypeInfo t = engine::TypeBuilder<IdleEarning>("IdleEarning")
                                        .field("Business", &IdleEarning::Business)
                                        .field("Amount", &IdleEarning::Amount)
                                        .build();
  return t;
}

RewardGiver* GameManager::rewardManager() {
  // The found component is kept, and the scene is searched again only when the kept handle yields
  // nothing. While there is no reward manager, each call repeats the search.
  if (RewardGiver* kept = m_rewardManager.get()) return kept;
  m_rewardManager.reset(world().find_component<RewardGiver>());
  return m_rewardManager.get();
}

// ---- stored moments and timers ----------------------------------------------------------------

bool GameManager::ReadMoment(const std::string* const keys[6], const std::string& presence,
                             const char* what, engine::DateTime& out) {
  // The presence key alone decides whether a moment counts as stored, and its absence is not
  // logged. Once it is there, all six parts must be whole numbers and form a valid date. On
  // failure the caller's value is left untouched.
  engine::KeyValueStore* store = host().store.get();
  if (!store || !store->has(presence)) return false;
  int v[6];
  for (int i = 0; i < 6; ++i) {
    if (store->type_of(*keys[i]) != engine::StoreType::Int) {
      host().log.error(std::string("GameManager:  -The ") + what + " is stored without '" +
                       *keys[i] + "' as a whole number; it is taken as not stored");
      return false;
    }
    v[i] = store->get_int(*keys[i]);
  }
  const engine::DateTime t{v[0], v[1], v[2], v[3], v[4], v[5]};
  if (!t.valid()) {
    host().log.error(std::string("GameManager:  -The ") + what + " is stored as an impossible " +
                     "date (" + std::to_string(v[0]) + "-" + std::to_string(v[1]) + "-" +
                     std::to_string(v[2]) + " " + std::to_string(v[3]) + ":" +
                     std::to_string(v[4]) + ":" + std::to_string(v[5]) +
                     "); it is taken as not stored");
    return false;
  }
  out = t;
  return true;
}

bool GameManager::LastSaveTime(engine::DateTime& out) {
  const std::string* const keys[6] = {&HourlyYear_SaveName,    &HourlyMonth_SaveName,
                                      &HourlyDay_SaveName,     &HourlyHours_SaveName,
                                      &HourlyMinutes_SaveName, &HourlySeconds_SaveName};
  // Save writes the seconds last of the six parts, so their presence marks a moment written to the
  // end.
  return ReadMoment(keys, HourlySeconds_SaveName, "last save time", out);
}

bool GameManager::DailyAnchorTime(engine::DateTime& out) {
  const std::string* const keys[6] = {&DailyYear_SaveName,    &DailyMonth_SaveName,
                                      &DailyDay_SaveName,     &DailyHours_SaveName,
                                      &DailyMinutes_SaveName, &DailySeconds_SaveName};
  return ReadMoment(keys, DailyDay_SaveName, "daily anchor time", out);
}

// Measured from the save the store holds now, so the result starts over after each Save, unlike
// startSaveSeconds_. The sign is dropped: a clock set back an hour counts as an hour away.
bool GameManager::SecondsSinceSave(double& seconds) {
  engine::DateTime saved;
  if (!LastSaveTime(saved)) return false;
  seconds = std::fabs((host().wall.now() - saved).totalSeconds);
  return true;
}

bool GameManager::StoredTimer(const std::string& key, float& out) {
  engine::KeyValueStore* store = host().store.get();
  if (!store || !store->has(key)) return false;
  // The NaN default makes a value the store cannot give as a float fail the next test. Writing
  // that test as not (v >= 0) catches NaN as well as negative numbers.
  const float v = store->get_float(key, std::numeric_limits<float>::quiet_NaN());
  if (!(v >= 0) || !std::isfinite(v)) {
    host().log.error("GameManager:  -The countdown '" + key +
                     "' is not a number of seconds; it is taken as not stored");
    return false;
  }
  out = v;
  return true;
}

// ---- the welcome rewards -----------------------------------------------------------------------

void GameManager::Start_WelcomeRewards() {
  // The time away is measured from the last save before this start, whatever saves follow.
  engine::DateTime saved;
  startSaveKnown_ = LastSaveTime(saved);
  startSaveSeconds_ = startSaveKnown_ ? saved.to_seconds() : 0;
  TimeAwaySeconds = -1;
  IdleLedger.clear();
  engine::KeyValueStore* store = host().store.get();
  if (ShowWelcomeBack || UseIdleCollection) {
    if (store && store->has(JustLevelUp_SaveName))
      HasJustLeveledUp = store->get_int(JustLevelUp_SaveName) != 0;
    // LevelUpSave and ResetEverything set this flag before a reload. It suppresses the welcome and
    // the idle payout for one start, and is cleared in memory and in the store so that the next
    // start greets again.
    if (HasJustLeveledUp) {
      HasJustLeveledUp = false;
      if (store) store->set_int(JustLevelUp_SaveName, 0);
    } else if (ShowWelcomeBack) {
      if (UseIdleCollection)
        schedule(2.f, [this] { DisplayIdleCollected(); });
      else
        ShowWelcomeBackMessage(false, 0);
    }
  }
  if (UseHourlyReward) {
    // InitHourlyBonus leaves the timer alone when a save time is stored but no usable countdown
    // is, so the full countdown has to be in place before the call.
    HourlyCountdownTimer = InitialHourlyCountdownTimer;
    InitHourlyBonus();
  }
  if (UseDailyReward) {
    // The countdown goes on from the stored one at once, so that a save before the daily check
    // stores what is left of it rather than a fresh day.
    float stored = 0;
    double away = 0;
    // With 5000 seconds stored and 1200 away, 3800 are left; with 9000 away the countdown is at 0.
    // If either value is unavailable, the timer keeps what it had.
    if (StoredTimer(DailyTimer_SaveName, stored) && SecondsSinceSave(away))
      DailyCountdownTimer = std::max(0.f, stored - static_cast<float>(away));
    schedule(5.f, [this] { GiveDailyReward(); });
  }
}

int32_t GameManager::IdleTimeAwayValue() {
  // Without a save time known at the start there is no time away, so a first game earns nothing
  // here.
  if (!startSaveKnown_) return 0;
  const double away =
      std::fabs(static_cast<double>(host().wall.now().to_seconds() - startSaveSeconds_));
  // A clock far ahead counts as the longest time a 32-bit count holds, never as a wrapped one.
  if (away >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(away);
}

// Refills IdleLedger with one entry per earning business, largest first, and returns the sum of
// all entries. For 3600 seconds, a cycle of 10, a payout of 5 and 2 collectors, there are 360
// cycles worth 1800 to each collector, so the entry is 3600. Cycles are not rounded, so a part of
// a cycle pays its share.
double GameManager::IdleEarnings(int32_t seconds) {
  IdleLedger.clear();
  double total = 0;
  GameModule::IdleIncome income;
  for (size_t i = 0; i < Business.size(); ++i) {
    const GameModule* b = Business[i].get();
    if (!b || !b->EarnsWhileAway(income)) continue;
    const std::string& name = income.name ? *income.name : b->object().name();
    // Tested before the division below: zero, negative, NaN and infinite cycle times are skipped
    // with an error, and the other businesses still earn.
    if (!(income.cycle > 0) || !std::isfinite(income.cycle)) {
      host().log.error("GameManager:  -'" + name +
                       "' has no positive 'Turn_Time'; it earns nothing while away");
      continue;
    }
    // Each auto-collecting manager earns the whole amount again.
    const float cycles = static_cast<float>(seconds) / income.cycle;
    const double term = income.payout * static_cast<double>(cycles);
    double earned = 0;
    for (int m = 0; m < income.collectors; ++m) {
      earned += term;
      total += term;
    }
    IdleLedger.push_back({name, earned});
  }
  // The stable sort keeps businesses with equal amounts in their order in the Business list.
  std::stable_sort(IdleLedger.begin(), IdleLedger.end(),
                   [](const IdleEarning& a, const IdleEarning& b) { return a.Amount > b.Amount; });
  return total;
}

void GameManager::DisplayIdleCollected() {
  IdleCashC += IdleEarnings(IdleTimeAwayValue());
  // The negated comparison also stops a NaN total. Zero is the ordinary case of nothing earned and
  // passes without an error. The ledger is emptied on both unpaid paths, so it never lists amounts
  // that were not paid.
  if (!(IdleCashC > 0) || !std::isfinite(IdleCashC)) {
    if (std::isinf(IdleCashC))
      host().log.error("GameManager:  -The idle earnings are too large to pay; nothing is paid");
    IdleCashC = 0;
    IdleLedger.clear();
    ShowWelcomeBackMessage(false, 0);
    return;
  }
  Profile::Currencys* C = nullptr;
  if (!Idle_Currency.empty()) {
    const size_t level = Level > 0 ? static_cast<size_t>(Level) : 0;
    // A level past the list uses the last entry: level 7 with three entries takes index 2.
    C = Idle_Currency[std::min(level, Idle_Currency.size() - 1)];
  }
  if (!C) {
    host().log.error("GameManager:  -'Idle_Currency' names no currency for level " +
                     std::to_string(static_cast<int>(Level)) + "; the idle earnings are not paid");
    IdleCashC = 0;
    IdleLedger.clear();
    ShowWelcomeBackMessage(false, 0);
    return;
  }
  // The payout also raises LevelAmountCollected, which CanLevelUp compares with the level's
  // requirement, so time away can be enough for a level-up.
  for (auto& rec : Currency)
    if (rec && rec->Name == C->Name) {
      rec->Amount += IdleCashC;
      TotalAmountCollected += IdleCashC;
      LevelAmountCollected += IdleCashC;
    }
  UpdateCurrencyUI(C);
  ShowWelcomeBackMessage(true, IdleCashC);
  // Paid and stamped in the store at once: a game that ends now neither loses nor repeats it.
  Save();
}

void GameManager::ShowWelcomeBackMessage(bool UseIdleCollected, double IdleEarned) {
  (void)IdleEarned;
  RewardGiver* rewards = rewardManager();
  if (!rewards) {
    host().log.info(
        "You have chosen to use Welcome Messgae! But GameManager cannot find the RewardSystem "
        "script! Make sure it's on the same gameObject as GameManager, or set the new location in "
        "GameManager code!");
    return;
  }
  engine::KeyValueStore* store = host().store.get();
  // Two conditions are needed: a save time was read at the start, and the store still has one now.
  // TimeReset removes the stored one, after which no message is given until a save writes it
  // again.
  if (!store || !store->has(HourlyYear_SaveName) || !startSaveKnown_) return;
  const double span =
      std::fabs(static_cast<double>(host().wall.now().to_seconds() - startSaveSeconds_));
  TimeAwaySeconds = span;
  if (MessageID >= 0) {
    const SpanParts p = PartsOf(span);
    const double R = RequiredForLevel();
    // The time away is valued at one level requirement per day, split evenly over hours, minutes
    // and seconds. With R at 86400 and 1 day, 1 hour, 1 minute and 1 second away, the sum is 86400
    // + 3600 + 60 + 1 = 90061.
    const double sum = R * static_cast<double>(p.d) + (R / 24) * static_cast<double>(p.h) +
                       (R / 1440) * static_cast<double>(p.m) +
                       (R / 86400) * static_cast<double>(p.s);
    const double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // NaN is sorted out first because clamping would let it through, and converting a double
    // outside the 32-bit range is undefined.
    RewardValueSum =
        std::isnan(sum) ? 0 : static_cast<int32_t>(std::clamp(std::trunc(sum), lo, hi));

    std::string msg = "IT'S BEEN ";
    const char* closing = " SECS! SINCE YOU LAST PLAYED!";
    // The largest unit that is not zero opens the text, and the smaller ones follow even at zero:
    // 7205 seconds reads 2 HOURS 0 MINS 5 SECS!
    if (p.d > 0) {
      msg += std::to_string(p.d) + " DAYS " + std::to_string(p.h) + " HOURS " +
             std::to_string(p.m) + " MINS " + std::to_string(p.s);
      if (UseIdleCollected) closing = " SECS! SINCE YOU LAST PLAYED! COLLECT !";
    } else if (p.h > 0) {
      msg += std::to_string(p.h) + " HOURS " + std::to_string(p.m) + " MINS " + std::to_string(p.s);
      if (UseIdleCollected) closing = " SECS! SINCE YOU LAST PLAYED! COLLECT!";
    } else if (p.m > 0) {
      msg += std::to_string(p.m) + " MINS " + std::to_string(p.s);
      if (UseIdleCollected) closing = " SECS! SINCE YOU LAST PLAYED! COLLECT!";
    } else {
      msg += std::to_string(p.s);
      if (UseIdleCollected) closing = " SECS! SINCE YOU LAST PLAYED!!";
    }
    msg += closing;
    if (!rewards->SetRewardMessage(RewardType::MessageItem, MessageID, msg))
      host().log.error("GameManager:  -'MessageID' " + std::to_string(MessageID) +
                       " names no message reward");
  }
  rewards->GiveReward(MessageID, RewardType::MessageItem);
}

void GameManager::GiveDailyReward() {
  RewardGiver* rewards = rewardManager();
  if (!rewards) {
    host().log.error(
        "You have chosen to use Daily Reward! But GameManager cannot find the RewardSystem "
        "script! Make sure it's on the same gameObject as GameManager, or set the new location in "
        "GameManager code!");
    return;
  }
  engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  const std::string* const anchorKeys[6] = {&DailyYear_SaveName,    &DailyMonth_SaveName,
                                            &DailyDay_SaveName,     &DailyHours_SaveName,
                                            &DailyMinutes_SaveName, &DailySeconds_SaveName};
  const engine::DateTime now = host().wall.now();
  engine::DateTime anchor;
  // The first check only plants the anchor and the starting streak; a reward can come from a later
  // check at the earliest.
  if (!DailyAnchorTime(anchor)) {
    store->set_int(DailyDaysPlayed_SaveName, Days);
    StoreMoment(*store, anchorKeys, now);
    return;
  }
  const SpanParts A = PartsOf((now - anchor).totalSeconds);
  Days = 1;
  // A missing streak, or one not stored as a whole number, leaves Days at 1 without an error.
  if (store->type_of(DailyDaysPlayed_SaveName) == engine::StoreType::Int) {
    const int32_t stored = store->get_int(DailyDaysPlayed_SaveName);
    if (stored >= 0)
      Days = stored;
    else
      host().log.error("GameManager:  -The login streak is stored as " + std::to_string(stored) +
                       "; it starts again");
  }
  bool continued = false;
  // A login at least one but less than two full days after the anchor extends the streak.
  if (A.d == 1) {
    Days += 1;
    continued = true;
  }
  // The streak wraps: with MaxDays at 7, a stored 7 that is extended becomes 8 and then 1.
  if (Days > MaxDays) Days = 1;
  // Zero stands when no countdown can be worked out, so a missing one counts as run out below.
  DailyCountdownTimer = 0;
  float stored = 0;
  double away = 0;
  if (StoredTimer(DailyTimer_SaveName, stored) && SecondsSinceSave(away))
    DailyCountdownTimer = stored - static_cast<float>(away);
  bool due = false;
  if (!(DailyCountdownTimer > 0)) {
    // One part reaching its threshold is enough. The parts are remainders, so A.h is at most 23
    // and A.m and A.s at most 59; a threshold above those never triggers through that part.
    due = A.d >= RewardDay || A.h >= RewardHour || A.m >= RewardMinutes || A.s >= RewardSeconds;
    DailyCountdownTimer = 86400;
  }
  store->set_int(DailyDaysPlayed_SaveName, Days);
  // The anchor moves only when the streak grows. If each login moved it, a player returning every
  // few hours would never be a full day past it.
  if (continued) StoreMoment(*store, anchorKeys, now);
  // Given last: the bonus is worth the streak just stored, and the save that keeps it keeps the
  // new countdown too, so a game that ends during the spin does not give it again.
  if (due) {
    if (DailyRewardID >= 0)
      rewards->SetRewardMessage(
          RewardType::Daily, DailyRewardID,
          "YOU HAVE LOGGED IN " + std::to_string(Days + 1) + " DAYS IN A ROW!");
    rewards->GiveReward(DailyRewardID, RewardType::Daily);
  }
}

void GameManager::InitHourlyBonus() {
  float stored = 0;
  double away = 0;
  if (StoredTimer(HourlyTimer_SaveName, stored)) {
    // This can go below zero: 3600 stored and 5000 away gives -1400. Update_Rewards raises it to 0
    // on its next pass, which makes the bonus claimable.
    HourlyCountdownTimer = SecondsSinceSave(away) ? stored - static_cast<float>(away) : stored;
    return;
  }
  engine::KeyValueStore* store = host().store.get();
  if (!store || !store->has(HourlySeconds_SaveName))
    HourlyCountdownTimer = InitialHourlyCountdownTimer;
}

void GameManager::CollectHourlyReward() {
  // The stored countdown must go first, or InitHourlyBonus would read it back and overwrite the
  // fresh one set below.
  if (engine::KeyValueStore* store = host().store.get(); store && store->has(HourlyTimer_SaveName))
    store->delete_key(HourlyTimer_SaveName);
  HourlyCountdownTimer = InitialHourlyCountdownTimer;
  InitHourlyBonus();
  if (RewardGiver* rewards = rewardManager())
    rewards->GiveReward(HourlyRewardID, RewardType::Hourly);
}

// Advances the hourly countdown and its label and button, then the daily countdown. The hourly one
// stands still while the reward manager or its label is absent.
void GameManager::Update_Rewards() {
  const float dt = host().clock.deltaTime;
  if (UseHourlyReward) {
    RewardGiver* rewards = rewardManager();
    engine::Text* label = rewards ? rewards->HourlyTimeText() : nullptr;
    if (label) {
      HourlyCountdownTimer = std::max(0.f, HourlyCountdownTimer - dt);
      if (engine::Button* button = rewards->HourlyClaimButton()) {
        if (HourlyCountdownTimer <= 0) {
          // No countdown shows -1 seconds, so the next one is certain to write its text.
          hourlyShown_ = -1;
          label->set_text("CLAIM BONUS!");
          if (!button->interactable) button->interactable = true;
        } else {
          // The countdown as a duration rounded to the millisecond, in whole parts.
          const double ms = std::round(static_cast<double>(HourlyCountdownTimer) * 1000);
          const int64_t whole = static_cast<int64_t>(ms / 1000);
          if (button->interactable) button->interactable = false;
          // The label is rebuilt only when the whole second changes or the claim text still
          // stands. This early exit has to run UpdateDaily itself, or the daily countdown would
          // lose most frames.
          if (whole == hourlyShown_ && label->text != "CLAIM BONUS!") return UpdateDaily(dt);
          hourlyShown_ = whole;
          const SpanParts p = PartsOf(ms / 1000);
          // Put together in kept room: a countdown that ticks every second allocates nothing.
          std::string& text = hourlyText_;
          text.clear();
          const auto part = [&text](int64_t v, const char* unit) {
            // Room enough for any 64-bit number, which takes at most 20 characters with its sign,
            // so the conversion cannot fail.
            char digits[24];
            text.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr).append(unit);
          };
          // Once a larger unit is shown, the smaller ones follow even at zero: 3605 seconds reads
          // 1 HOURS, 0 MINS 5 SECS!
          if (p.d > 0) part(p.d, " DAYS, ");
          if (p.d > 0 || p.h > 0) part(p.h, " HOURS, ");
          if (p.d > 0 || p.h > 0 || p.m > 0) part(p.m, " MINS ");
          part(p.s, " SECS!");
          label->set_text(text);
        }
      }
    }
  }
  UpdateDaily(dt);
}

// Only counts down and stops at 0. Reaching 0 here gives no reward; that is decided in
// GiveDailyReward.
void GameManager::UpdateDaily(float dt) {
  if (UseDailyReward && DailyCountdownTimer > 0)
    DailyCountdownTimer = std::max(0.f, DailyCountdownTimer - dt);
}

}  // namespace Morvik
