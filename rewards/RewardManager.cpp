// The reward panel: the spin, the choice and value of the prize, crediting, collecting.
#include "rewards/RewardManager.h"

#include <algorithm>
#include <cmath>

#include "business/Calculator.h"
#include "business/ModuleFX.h"
#include "camera/CameraController.h"
#include "core/GameManager.h"
#include "core/NumberFormat.h"
#include "core/StoredValue.h"
#include "core/Yielders.h"
#include "platform/culture.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "platform/world.h"

namespace Morvik {

// Takes a prize from the request to the closed panel. A request picks a profile, credits it and
// saves, then StartSpin scrambles the panel, waits, and reveals the amount already credited; a
// level-up prize is instead picked and credited once the spin ends. The spin then wires the
// collect button to CollectReward, which saves, starts a level-up if one is due, and hides and
// clears the panel. RewardChosen ties the steps together: set at the reveal, read on collecting,
// cleared by Reset.
engine::Ref<RewardManager> RewardManager::Instance;

namespace {

// The error logged when a type's list is empty, by the type's value.
constexpr const char* kEmptyListErrors[] = {
    "RewardManager:  -There are NO Custom Rewards Set!",
    "RewardManager:  -There are NO Message Rewards Set!",
    "RewardManager:  -There are NO Achievement Rewards Set!",
    "RewardManager:  -There are NO LevelUp Rewards Set!",
    "RewardManager:  -There are NO Hourly Rewards Set!",
    "RewardManager:  -There are NO Daily Rewards Set!",
    "RewardManager:  -There are NO Bronze Rewards Set!",
    "RewardManager:  -There are NO Silver Rewards Set!",
    "RewardManager:  -There are NO Gold Rewards Set!",
};

// CollectReward deletes these store keys when a prize other than a message item is collected.
constexpr const char* kDailyAnchorKeys[] = {"LastOpened_Year",    "LastOpened_Month",
                                            "LastOpened_Day",     "LastOpened_Hours",
                                            "LastOpened_Minutes", "LastOpened_Seconds"};

// The bounds match the nine entries of kEmptyListErrors, so a type added to the enum needs a new
// entry there, a new upper bound here and a case in Items.
bool InRange(RewardType t) {
  const int v = static_cast<int>(t);
  return v >= 0 && v <= 8;
}

// "1 HOUR", "2 DAYS 3 HOURS", "5 MINUTES 10 SECONDS": the two largest parts that are not zero.
std::string AwayText(double seconds) {
  // Converting a double beyond the int64 range is undefined, so huge values are capped first.
  // Callers must keep out negative and NaN input, as ShowTimeAway does.
  const int64_t total = seconds >= 9.2e18 ? INT64_MAX : static_cast<int64_t>(seconds);
  const int64_t parts[4] = {total / 86400, total / 3600 % 24, total / 60 % 60, total % 60};
  const char* names[4][2] = {
      {"DAY", "DAYS"}, {"HOUR", "HOURS"}, {"MINUTE", "MINUTES"}, {"SECOND", "SECONDS"}};
  std::string out = "YOU WERE AWAY";
  int shown = 0;
  for (int i = 0; i < 4 && shown < 2; ++i) {
    // Leading zero parts are skipped, but a zero after a printed part ends the text: 93784 s gives
    // "1 DAY 2 HOURS", while 86700 s (1 day, 5 minutes) gives just "1 DAY". Seconds are exempt
    // while nothing is shown yet, so 0 s reads "0 SECONDS" and not an empty phrase.
    if (parts[i] == 0 && (shown == 0 ? i < 3 : true)) {
      if (shown > 0) break;
      continue;
    }
    out += " " + std::to_string(parts[i]) + " " + names[i][parts[i] == 1 ? 0 : 1];
    ++shown;
  }
  return out;
}

std::string Amount(double v) {
  std::string text;
  NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), v, "N0", "N2", text);
  return text;
}

}  // namespace

GameManager* RewardManager::gameManager() {
  // Looked up on first use and then kept; while no manager exists each call tries again and
  // returns null, so callers have to test the result.
  if (!m_gameManager) m_gameManager = GameManager::Instance;
  return m_gameManager.get();
}

CameraController* RewardManager::cameraController() {
  if (!m_cameraController) m_cameraController = CameraController::Instance;
  return m_cameraController.get();
}

ModuleFX* RewardManager::moduleFX() {
  if (!m_moduleFX) m_moduleFX.reset(object().get_component<ModuleFX>());
  return m_moduleFX.get();
}

void RewardManager::on_create() {
  // Only a button that is active at this moment is taken; otherwise CollectX2 keeps the value it
  // had.
  if (engine::Object* o = world().find_object("COLLECT X2 BUTTON"); o && o->activeInHierarchy())
    CollectX2.reset(o->get_component<engine::Button>());
  // The first manager created stays the instance; later ones do not replace it. It is set before
  // OnAwake, so listeners can already use it.
  if (!Instance) Instance.reset(this);
  OnAwake.invoke();
}

void RewardManager::on_start() {
  SetPanelShown(false);
  if (HourlyRewardTitleText) HourlyRewardTitleText->set_text(HourlyRewardTitle_Description);
  if (HourlyRewardInfoText) HourlyRewardInfoText->set_text(HourlyRewardInfo_Description);
  if (ClaimHourlyButtonText) ClaimHourlyButtonText->set_text(ClaimHourlyButtonText_Description);
  Reset();
  OnStart.invoke();
}

// Hiding changes only opacity and raycast blocking; the panel's objects stay active. Whether a
// reward is on the panel is therefore told by RewardChosen, not by the active state of its
// buttons.
void RewardManager::SetPanelShown(bool shown) {
  engine::PanelGroup* panel = RewardPanelMain.get();
  if (!panel) return;
  if (shown && panel->alpha < 1) panel->alpha = 1;
  if (!shown && panel->alpha > 0) panel->alpha = 0;
  panel->blocksRaycasts = shown;
}

// Clears what the panel shows, but leaves the click handlers, the buttons' state and shown_type_
// alone. It drops RewardChosen, so whoever still needs the reward must read it before this call.
void RewardManager::Reset() {
  RewardChosen = nullptr;
  if (RewardTitleText) RewardTitleText->set_text("");
  if (RewardMessageText) RewardMessageText->set_text("");
  if (RewardValueText) RewardValueText->set_text("");
  if (RewardIconHolder && !RewardIconNull.empty()) RewardIconHolder->sprite = RewardIconNull;
  if (TimeAwayGroup) TimeAwayGroup->SetActive(false);
  OnReset.invoke();
}

void RewardManager::Subscribe(RewardType reward) {
  if (!CollectButton || !InRange(reward)) return;
  const bool levelUp = reward == RewardType::LevelUp;
  // The handler captures only whether this is a level-up; the reward itself is read from
  // RewardChosen at the click.
  CollectButton->onClick.add([this, levelUp] { CollectReward(levelUp, false); });
}

void RewardManager::UnSubscribe() {
  if (CollectButton) CollectButton->onClick.remove_all();
}

std::string RewardManager::RandomString() {
  std::string out;
  if (Random_Strings.empty()) {
    // Logged once, because the spin asks for a new string at every tick and would otherwise flood
    // the log.
    if (!warned_strings_)
      host().log.error("RewardManager:  -'Random_Strings' is empty; the spin shows no digits");
    warned_strings_ = true;
    return out;
  }
  const int n = static_cast<int>(Random_Strings.size());
  // Five independent draws, so an entry can repeat. The indexing relies on Range leaving out its
  // upper bound n.
  for (int i = 0; i < 5; ++i) out += Random_Strings[host().random.Range(0, n)];
  return out;
}

std::string RewardManager::RandomIcon() {
  if (Random_Icons.empty()) return RewardIconNull;
  return Random_Icons[host().random.Range(0, static_cast<int>(Random_Icons.size()))];
}

void RewardManager::RandomiseAll() {
  if (RewardValueText) RewardValueText->set_text(RandomString());
  if (RewardIconHolder) RewardIconHolder->sprite = RandomIcon();
}

void RewardManager::GiveReward(int RewardID) {
  // A negative ID asks for a random reward of the list.
  GiveReward(RewardID, RewardType::Custom, RewardID < 0);
}

void RewardManager::GiveReward(int RewardID, RewardType reward) {
  GiveReward(RewardID, reward, RewardID < 0);
}

void RewardManager::GiveReward(int RewardID, RewardType reward, bool IsRandom) {
  // A level-up prize is paid when it is collected, with the level-up: a game that ends during its
  // spin offers the level-up again, prize and all, on the next start.
  if (reward == RewardType::LevelUp || !InRange(reward)) {
    OpenPanel();
    start_routine(StartSpin(RewardID, reward, IsRandom));
    return;
  }
  // Every other prize is the player's as soon as it is given: credited and saved before the spin,
  // which only reveals it.
  Profile::Reward* R = Pick(RewardID, reward, IsRandom);
  double amount = 0;
  // Grant is false for a message item or when no currency record matches; nothing was paid then,
  // so there is nothing to save.
  if (R && Grant(*R, reward, amount))
    if (GameManager* gm = gameManager()) gm->Save();
  OpenPanel();
  // `granted` is passed as true even when R is null. The spin then ends without a reward instead
  // of picking, and paying, a second one.
  start_routine(StartSpin(RewardID, reward, IsRandom, true, R, amount));
}

void RewardManager::OpenPanel() {
  Reset();
  SetPanelShown(true);
  if (CollectButton) {
    // Both buttons stay locked during the spin. StartSpin frees the collect button afterwards; the
    // x2 button is freed only by ShowReward, for the welcome-back message.
    if (CollectX2) CollectX2->interactable = false;
    CollectButton->interactable = false;
  }
}

// Gives a prize's value before any daily streak. Three profiles are recognised by asset name and
// get a fixed source: the game manager's RewardValueSum, or 1. The rest go to the calculator with
// the random generator, so a second call may give another number; call it once per prize and pass
// the result on.
double RewardManager::ValueOf(Profile::Reward& R) {
  const std::string& name = R.asset_name;
  if (name == "DEMO_Message_WelcomeBack") {
    GameManager* gm = gameManager();
    return static_cast<double>(gm ? gm->RewardValueSum : 0);
  }
  if (name == "DEMO_Reward_Achievement" || name == "DEMO_Reward_LevelUp") return 1;
  return Calculator::RewardedValue(R, host().random, Calculator::Level());
}

double RewardManager::DailyStreakFactor() {
  // D stays 0 without a game manager or a store, which gives a factor of 1, so the prize is paid
  // unmultiplied. A stored count of 3 gives a factor of 4.
  int32_t D = 0;
  if (GameManager* gm = gameManager())
    if (engine::KeyValueStore* store = host().store.get())
      StoredValue::read(*store, gm->DailyDaysPlayed_SaveName, D, 0, std::max(0, gm->MaxDays),
                        "RewardManager", host().log);
  return static_cast<double>(D) + 1;
}

// Works out the prize's amount and credits it, returning whether a currency record took it.
// `amount` is set in either case, since the reveal needs it even for a message item, which is
// never credited here.
bool RewardManager::Grant(Profile::Reward& R, RewardType reward, double& amount) {
  if (reward == RewardType::Daily) {
    R.RewardValue = Calculator::RewardedValue(R, host().random, Calculator::Level());
    // The profile keeps the value before the streak and only `amount` carries the product: a value
    // of 50 with a stored count of 2 leaves RewardValue at 50 and credits 150.
    amount = R.RewardValue * DailyStreakFactor();
    return Credit(R, amount);
  }
  amount = ValueOf(R);
  R.RewardValue = amount;
  return !R.IsMessageItem && Credit(R, amount);
}

// Returns the member list itself, not a copy, so changes made through the pointer last. A value
// outside the enum falls through to null.
std::vector<Profile::Reward*>* RewardManager::Items(RewardType reward) {
  switch (reward) {
    case RewardType::Custom:
      return &CustomRewardItems;
    case RewardType::MessageItem:
      return &MessageItems;
    case RewardType::Achievement:
      return &AchievementsRewardItems;
    case RewardType::LevelUp:
      return &LevelUpRewardItems;
    case RewardType::Hourly:
      return &HourlyRewardItems;
    case RewardType::Daily:
      return &DailyRewardItems;
    case RewardType::BronzeLoot:
      return &BronzeLootRewardItems;
    case RewardType::SilverLoot:
      return &SilverLootRewardItems;
    case RewardType::GoldLoot:
      return &GoldLootRewardItems;
  }
  return nullptr;
}

// Writes into the shared profile, so the text applies to every later showing of it. A bad type, an
// index outside the list or a null entry changes nothing and returns false.
bool RewardManager::SetRewardMessage(RewardType reward, int index, const std::string& message) {
  std::vector<Profile::Reward*>* items = Items(reward);
  if (!items || index < 0 || index >= static_cast<int>(items->size()) || !(*items)[index])
    return false;
  (*items)[index]->RewardMessage = message;
  return true;
}

bool RewardManager::GivePaidReward(int RewardID, RewardType reward) {
  Profile::Reward* R = Pick(RewardID, reward, RewardID < 0);
  // Leaves before the panel opens, so a failed purchase prize shows nothing and the caller learns
  // of it from the result.
  if (!R) return false;
  double amount = 0;
  Grant(*R, reward, amount);
  // Saves whatever Grant returned, unlike GiveReward: the payment has to reach the store with the
  // prize, even when the prize is a message item that credits nothing.
  if (GameManager* gm = gameManager()) gm->Save();
  OpenPanel();
  start_routine(StartSpin(RewardID, reward, RewardID < 0, true, R, amount));
  return true;
}

// Chooses an entry of the type's list. It returns null for an unknown type or an empty list, and
// also when the chosen entry is itself null, so callers must check.
Profile::Reward* RewardManager::Pick(int RewardID, RewardType reward, bool IsRandom) {
  std::vector<Profile::Reward*>* items = Items(reward);
  if (!items) return nullptr;
  if (items->empty()) {
    // The index is within the table, because Items returns a list only for its nine known types.
    host().log.error(kEmptyListErrors[static_cast<int>(reward)]);
    return nullptr;
  }
  const int n = static_cast<int>(items->size());
  int index = RewardID;
  // With 3 rewards, ID 5 is logged and replaced by a random pick from 0 to 2, so the player still
  // gets a prize. Level-up is exempt because it ignores the ID and always draws at random.
  if (!IsRandom && reward != RewardType::LevelUp && (RewardID < 0 || RewardID >= n)) {
    host().log.error("RewardManager:  -Reward " + std::to_string(RewardID) +
                     " is not in the list of " +
                     engine::EnumTraits<RewardType>::info().name_of(static_cast<int>(reward)) +
                     " rewards (" + std::to_string(n) + "); a random one is given");
    IsRandom = true;
  }
  if (IsRandom || reward == RewardType::LevelUp) index = host().random.Range(0, n);
  return (*items)[index];
}

// Runs as a routine: it scrambles the panel, waits out the spin, then reveals the prize. With
// `granted`, `credited` and `amount` describe a prize already paid, which is only displayed;
// without it, the prize is picked here and credited by the reveal.
engine::Routine RewardManager::StartSpin(int RewardID, RewardType reward, bool IsRandom,
                                         bool granted, Profile::Reward* credited, double amount) {
  OnRewardPopUp.invoke();
  float interval = RandomiserSpeed;
  // The negated comparison also catches NaN, which would pass a plain `interval <= 0` test;
  // isfinite catches infinity.
  if (!(interval > 0) || !std::isfinite(interval)) {
    host().log.error(
        "RewardManager:  -'RandomiserSpeed' must be a positive number of seconds; "
        "the spin changes every 0.125 s");
    interval = 0.125f;
  }
  // Stops a scrambler left running by an earlier spin; otherwise two would write to the same text
  // and its handle would be lost.
  cancel(randomiser_);
  randomiser_ = 0;
  // With reduced motion the prize shows at once, without the spin.
  if (!host().display.reducedMotion) {
    RandomiseAll();
    randomiser_ = repeat(interval, interval, [this] { RandomiseAll(); });
    // The scrambler ticks on its own while this routine waits: a 2 s wait at an interval of 0.125
    // s gives about 16 changes. It is cancelled right after, or it would overwrite the revealed
    // prize.
    co_await Yielders::Get(SpinTime * SpinMulti);
    cancel(randomiser_);
    randomiser_ = 0;
  }
  // Wipes the last random digits and icon. It also clears RewardChosen, so it has to run before
  // the reward is set below.
  Reset();
  Subscribe(reward);
  if (CollectButton) CollectButton->interactable = true;

  // A paid prize must not be picked again: a second random draw could show another reward than the
  // one credited.
  Profile::Reward* R = granted ? credited : Pick(RewardID, reward, IsRandom);
  // With no reward the panel stays open and blank, but the collect button already works, so the
  // player can close it.
  if (!R) co_return;
  RewardChosen = R;
  shown_type_ = reward;
  // These two fields hand the paid amount to the Show method called next. Nothing is awaited in
  // between, so no other routine can change them on the way.
  revealing_credited_ = granted;
  revealed_value_ = amount;
  if (reward == RewardType::Daily)
    ShowRewardDailyBonus();
  else
    ShowReward();
  // Cleared at once, so that a later direct call of a Show method works out its own value instead
  // of showing this one as already paid.
  revealing_credited_ = false;
}

bool RewardManager::Credit(const Profile::Reward& reward, double value) {
  GameManager* gm = gameManager();
  if (!gm || !reward.Reward_Currency) return false;
  bool any = false;
  // Records are matched by currency name, not by pointer, and the loop does not stop at the first
  // match, so records sharing a name are all credited. Null records are skipped. False means
  // nothing was added.
  for (auto& rec : gm->Currency)
    if (rec && rec->Name == reward.Reward_Currency->Name) {
      rec->Amount += value;
      any = true;
    }
  return any;
}

void RewardManager::ShowReward() {
  Profile::Reward* R = RewardChosen;
  if (!R) return;
  // A prize already paid shows exactly the credited amount; working it out again could draw a
  // different one.
  const double V = revealing_credited_ ? revealed_value_ : ValueOf(*R);
  const std::string& name = R->asset_name;
  if (name == "DEMO_Message_WelcomeBack") {
    R->RewardMessage.clear();
    // The welcome-back message is the one reward that turns the x2 button on.
    if (CollectX2) {
      CollectX2->object().SetActive(true);
      CollectX2->interactable = true;
    }
  } else if (name == "DEMO_Reward_Achievement" || name == "DEMO_Reward_LevelUp") {
    R->RewardMessage.clear();
    if (CollectX2) {
      CollectX2->object().SetActive(false);
      CollectX2->interactable = false;
    }
  }
  // CollectReward credits this stored value once more when the prize is doubled.
  R->RewardValue = V;
  if (RewardTitleText) {
    RewardTitleText->color = R->RewardTitleColour;
    RewardTitleText->set_text(R->RewardTitle);
  }
  if (!R->RewardIcon.empty() && RewardIconHolder) RewardIconHolder->sprite = R->RewardIcon;
  const std::string value = engine::Culture::current().default_text(V);
  const std::string currency = R->Reward_Currency ? R->Reward_Currency->Name : std::string();
  if (RewardMessageText) {
    RewardMessageText->color = R->RewardMessageColour;
    // A message item shows its text alone. Other prizes get the value on a second line, such as
    // "YOU WON!" above "+50".
    RewardMessageText->set_text(R->IsMessageItem ? R->RewardMessage
                                                 : R->RewardMessage + "\n +" + value);
  }
  if (RewardValueText) {
    RewardValueText->color = R->RewardValueColour;
    RewardValueText->set_text(R->IsMessageItem ? R->RewardText
                                               : R->RewardText + value + " " + currency);
  }
  if (shown_type_ == RewardType::MessageItem) ShowTimeAway();
  // A paid prize needs only its currency display refreshed; going through Credit again would pay
  // it twice.
  if (revealing_credited_) {
    if (GameManager* gm = gameManager()) gm->UpdateCurrencyUI(R->Reward_Currency);
  } else if (!R->IsMessageItem && Credit(*R, V)) {
    // A level-up reward is kept with the level-up, when it is collected.
    if (GameManager* gm = gameManager()) gm->UpdateCurrencyUI(R->Reward_Currency);
  }
}

void RewardManager::ShowRewardDailyBonus() {
  Profile::Reward* R = RewardChosen;
  if (!R) return;
  double A = revealed_value_;
  // Only an unpaid prize is valued here, by the same rule as in Grant; for a paid one
  // revealed_value_ already includes the streak.
  if (!revealing_credited_) {
    R->RewardValue = Calculator::RewardedValue(*R, host().random, Calculator::Level());
    A = R->RewardValue * DailyStreakFactor();
  }
  if (RewardTitleText) {
    RewardTitleText->color = R->RewardTitleColour;
    RewardTitleText->set_text(R->RewardTitle);
  }
  if (!R->RewardIcon.empty() && RewardIconHolder) RewardIconHolder->sprite = R->RewardIcon;
  const std::string amount = engine::Culture::current().format(A, "N2");
  const std::string currency = R->Reward_Currency ? R->Reward_Currency->Name : std::string();
  if (RewardMessageText) {
    RewardMessageText->color = R->RewardMessageColour;
    RewardMessageText->set_text(R->RewardMessage + " " + amount + " " + currency + R->RewardText2);
  }
  if (RewardValueText) {
    RewardValueText->color = R->RewardValueColour;
    RewardValueText->set_text(R->RewardText + amount + " " + currency + R->RewardText2);
  }
  if (revealing_credited_) {
    if (GameManager* gm = gameManager()) gm->UpdateCurrencyUI(R->Reward_Currency);
  } else if (Credit(*R, A)) {
    if (GameManager* gm = gameManager()) {
      gm->UpdateCurrencyUI(R->Reward_Currency);
      // Saved here because this path had no save before the spin.
      gm->Save();
    }
  }
}

void RewardManager::ShowTimeAway() {
  GameManager* gm = gameManager();
  // Written as a negated test so that NaN is turned away along with negative times; AwayText can
  // handle neither.
  if (!gm || !(gm->TimeAwaySeconds >= 0)) return;
  if (TimeAwayGroup) TimeAwayGroup->SetActive(true);
  if (TimeAwayText) TimeAwayText->set_text(AwayText(gm->TimeAwaySeconds));
  if (!TimeAwayLedgerText) return;
  // The time away is still shown without idle collection; only the ledger is left blank.
  if (!gm->UseIdleCollection) {
    TimeAwayLedgerText->set_text("");
    return;
  }
  std::string ledger;
  double rest = 0;
  int restCount = 0;
  // At least one entry gets its own line, even if the setting is zero or negative.
  const int lines = std::max(1, TimeAwayLedgerLines);
  const auto& entries = gm->IdleLedger;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Entries are listed in ledger order up to the limit and the rest are summed into one line:
    // with 3 lines and 5 entries, the last two become "2 OTHERS" with their total.
    if (static_cast<int>(i) < lines) {
      ledger += entries[i].Business + "  +" + Amount(entries[i].Amount) + "\n";
    } else {
      rest += entries[i].Amount;
      ++restCount;
    }
  }
  if (restCount > 0)
    ledger += std::to_string(restCount) + (restCount == 1 ? " OTHER" : " OTHERS") + "  +" +
              Amount(rest) + "\n";
  // The closing total comes from the game manager's IdleCashC, not from adding up the lines above.
  if (entries.empty())
    ledger += "NO KEEPERS WORKED WHILE YOU WERE AWAY";
  else
    ledger += "EARNED  +" + Amount(gm->IdleCashC);
  TimeAwayLedgerText->set_text(ledger);
}

// Accepts the reward on the panel and closes it. The first payment was made when the prize was
// given or revealed, so only a double collect credits anything here. A message item, or an empty
// panel, skips both crediting and saving.
void RewardManager::CollectReward(bool IsLevelUpReward, bool isDoubleCollect) {
  OnAcceptReward.invoke();
  if (CameraController* camera = cameraController(); camera && !camera->enabled())
    camera->set_enabled(true);
  if (ModuleFX* fx = moduleFX(); fx && !audioFX_Accept.empty())
    fx->Play_SFX(audioFX_Accept[host().random.Range(0, static_cast<int>(audioFX_Accept.size()))],
                 0.75f, false);
  GameManager* gm = gameManager();
  if (Profile::Reward* R = RewardChosen; R && !R->IsMessageItem) {
    if (gm) {
      if (isDoubleCollect) Credit(*R, R->RewardValue);
      gm->UpdateCurrencyUI(R->Reward_Currency);
      // A bar the prize's earnings filled (the welcome-back's) offers its level-up now.
      if (!IsLevelUpReward) gm->UpdateProgressUI();
    }
    // Done before the save, so whatever the save itself writes under these keys stands.
    if (engine::KeyValueStore* store = host().store.get())
      for (const char* key : kDailyAnchorKeys)
        if (store->has(key)) store->delete_key(key);
    if (gm) gm->Save();
  }
  // Without this the next spin would add a second handler, and one click would then collect twice.
  UnSubscribe();
  if (IsLevelUpReward && gm) {
    gm->StartLevelUp();
    // The save above wrote back what the level-up save had cleared: clear it again, and store
    // the new level at once rather than with some later save.
    gm->LevelUpSave();
    if (engine::KeyValueStore* store = host().store.get()) store->flush();
  }
  // The panel is cleared last, because Reset drops the RewardChosen that the steps above read.
  SetPanelShown(false);
  Reset();
}

void RewardManager::DoubleCollect() {
  host().log.info("DOUBLE COLLECT");
  // Doubling a level-up prize closes its panel in place of the collect button, so it starts the
  // level-up as that button would; otherwise the level-up would be lost with the panel.
  CollectReward(RewardChosen && shown_type_ == RewardType::LevelUp, true);
}

const engine::TypeInfo& RewardManager::static_type() {
  using R = RewardManager;
  // Names the RewardGiver type as base. GiveReward is registered three times under one name, and
  // the casts are needed to tell the compiler which overload each entry means.
  static const engine::TypeInfo t =
      engine::TypeBuilder<R>("RewardManager", &RewardGiver::static_type())
          .field("SpinTime", &R::SpinTime)
          .field("SpinMulti", &R::SpinMulti)
          .field("RandomiserSpeed", &R::RandomiserSpeed)
          .field("Random_Strings", &R::Random_Strings)
          .field("Random_Icons", &R::Random_Icons)
          .field("CustomRewardItems", &R::CustomRewardItems)
          .field("MessageItems", &R::MessageItems)
          .field("LevelUpRewardItems", &R::LevelUpRewardItems)
          .field("AchievementsRewardItems", &R::AchievementsRewardItems)
          .field("DailyRewardItems", &R::DailyRewardItems)
          .field("HourlyRewardItems", &R::HourlyRewardItems)
          .field("BronzeLootRewardItems", &R::BronzeLootRewardItems)
          .field("SilverLootRewardItems", &R::SilverLootRewardItems)
          .field("GoldLootRewardItems", &R::GoldLootRewardItems)
          .field("RewardChosen", &R::RewardChosen)
          .field("audioFX_Accept", &R::audioFX_Accept)
          .field("RewardPanelMain", &R::RewardPanelMain)
          .field("CollectButton", &R::CollectButton)
          .field("CollectX2", &R::CollectX2)
          .field("RewardIconHolder", &R::RewardIconHolder)
          .field("RewardIconNull", &R::RewardIconNull)
          .field("RewardTitleText", &R::RewardTitleText)
          .field("RewardMessageText", &R::RewardMessageText)
          .field("RewardValueText", &R::RewardValueText)
          .field("HourlyRewardTitle_Description", &R::HourlyRewardTitle_Description)
          .field("HourlyRewardTitleText", &R::HourlyRewardTitleText)
          .field("HourlyRewardTimeText", &R::HourlyRewardTimeText)
          .field("HourlyRewardInfo_Description", &R::HourlyRewardInfo_Description)
          .field("HourlyRewardInfoText", &R::HourlyRewardInfoText)
          .field("ClaimHourlyButton", &R::ClaimHourlyButton)
          .field("ClaimHourlyButtonText_Description", &R::ClaimHourlyButtonText_Description)
          .field("ClaimHourlyButtonText", &R::ClaimHourlyButtonText)
          .field("TimeAwayGroup", &R::TimeAwayGroup)
          .field("TimeAwayText", &R::TimeAwayText)
          .field("TimeAwayLedgerText", &R::TimeAwayLedgerText)
          .field("TimeAwayLedgerLines", &R::TimeAwayLedgerLines)
          .event("OnAwake", &R::OnAwake)
          .event("OnStart", &R::OnStart)
          .event("OnRewardPopUp", &R::OnRewardPopUp)
          .event("OnAcceptReward", &R::OnAcceptReward)
          .event("OnReset", &R::OnReset)
          .field("ShowHelp", &R::ShowHelp)
          .field("currentTab", &R::currentTab)
          .field("TabStrings", &R::TabStrings)
          .field("EDITOR_USE_RewardID", &R::EDITOR_USE_RewardID)
          .method("Reset", &R::Reset)
          .method("Subscribe", &R::Subscribe)
          .method("UnSubscribe", &R::UnSubscribe)
          .method("RandomiseAll", &R::RandomiseAll)
          .method("GiveReward", static_cast<void (R::*)(int)>(&R::GiveReward))
          .method("GiveReward", static_cast<void (R::*)(int, RewardType)>(&R::GiveReward))
          .method("GiveReward", static_cast<void (R::*)(int, RewardType, bool)>(&R::GiveReward))
          .method("GivePaidReward", &R::GivePaidReward)
          .method("ShowReward", &R::ShowReward)
          .method("ShowRewardDailyBonus", &R::ShowRewardDailyBonus)
          .method("CollectReward", &R::CollectReward)
          .method("DoubleCollect", &R::DoubleCollect)
          .build();
  return t;
}

}  // namespace Morvik
