// One business: start-up, purchase, the cycle, collection, the card and its saved state.
#include "business/BusinessModule.h"

#include <cmath>

#include "business/BulkBuy.h"
#include "business/Calculator.h"
#include "business/ModuleFX.h"
#include "business/ModuleModel.h"
#include "business/StatsReceiver.h"
#include "core/GameManager.h"
#include "core/NumberFormat.h"
#include "core/Money.h"
#include "core/StoredValue.h"
#include "platform/culture.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "platform/world.h"

namespace Morvik {

namespace {

constexpr const char* kStatsMissing =
    "BusinessModule:  -The Business Profile has selected to 'useStats' but Stats Manager cannont "
    "be found!";
// The highest level a business reaches. It stops purchases, limits bulk buying and is the upper
// bound given when a saved level is read.
constexpr int32_t kMaxLevel = 100;

// Currencies are matched by name, not by address. A null on either side gives false, so after a
// match the caller may use both pointers.
bool Names(const GameCurrency* record, const Profile::Currencys* currency) {
  return record && currency && record->Name == currency->Name;
}

template <class List, class T>
bool Listed(const List& list, const T* item) {
  for (const auto& x : list)
    if (x == item) return true;
  return false;
}

// Equal, or both not a number: the label already shows it.
bool Same(double a, double b) {
  // Only a not-a-number differs from itself, so the second half holds when both values are one.
  // With == alone such a label would be rebuilt on every frame.
  return a == b || (a != a && b != b);
}

// The address serves as the culture's identity: the label caches compare it to notice that numbers
// have to be written in another format.
const void* CurrentCulture() {
  return &engine::Culture::current();
}

}  // namespace

// ---- look-ups ---------------------------------------------------------------------------------

GameManager* BusinessModule::findGameManager() {
  if (!m_gameManager) m_gameManager = GameManager::Instance;
  return m_gameManager.get();
}

ModuleFX* BusinessModule::findModuleFX() {
  // Looked up anew on every call, unlike moduleModel() below, which keeps the component it found
  // for as long as the reference holds.
  m_moduleFX.reset(object().get_component<ModuleFX>());
  return m_moduleFX.get();
}

ModuleModel* BusinessModule::moduleModel() {
  if (!m_moduleModel) m_moduleModel.reset(object().get_component<ModuleModel>());
  return m_moduleModel.get();
}

engine::Object* BusinessModule::FindObject(const std::string& name, bool bOnlyRoot) {
  return GameManager::FindObject(name, bOnlyRoot);
}

// The timer image's fill is the cycle's progress itself, with no second copy in the business: 0 is
// a cycle just started, 1 a finished one waiting to be collected. Without a timer the progress
// reads 0.
float BusinessModule::Progress() const {
  const engine::Image* timer = TimerSlider.get();
  return timer ? timer->fillAmount() : 0;
}

// Works on a copy, so the business itself does not change. From level 0 it gives an owned business
// at level 1, from level 24 one at level 25, with the factors and managers of now.
BusinessStanding BusinessModule::PreviewPurchase() const {
  BusinessStanding s = BusinessStanding::Of(*this);
  ++s.owned;
  s.isOwned = true;
  return s;
}

// A faulty profile is reported once, because the flag sits on the profile: businesses that share
// it do not repeat the message. A missing profile has no place for such a flag and is logged on
// each call.
bool BusinessModule::Usable() {
  if (!Business_Profile) {
    host().log.error("BusinessModule:  -'" + object().name() +
                     "' has no 'Business_Profile'; the business stays unbuyable");
    return false;
  }
  if (Business_Profile->Usable()) return true;
  if (!Business_Profile->fault_reported) {
    Business_Profile->fault_reported = true;
    host().log.error(Business_Profile->Fault());
  }
  return false;
}

// ---- start-up ---------------------------------------------------------------------------------

void BusinessModule::on_create() {
  // label_ and number_ are scratch buffers for the card's texts and the collected amount.
  // Reserving room here lets frames reuse it instead of allocating; whatever they hold is
  // overwritten by the next text built.
  label_.reserve(96);
  number_.reserve(48);
  OnAwake.invoke();
}

// Without a GameManager the routine is not started, so Init() does not follow from here and the
// business stays as the scene made it.
void BusinessModule::on_start() {
  if (!GameManager::Instance) {
    host().log.info(object().name() +
                    " Cannot Find 'GameManager'. Please make sure there is a 'GameManager' "
                    "activated script in the scene.");
    return;
  }
  start_routine(DelayedStart());
}

// Checks once per frame until the game manager has loaded. Init() depends on that: it registers
// the business in the manager's list and attaches upgrades from it. If the manager is ready at the
// first check, no frame is waited.
engine::Routine BusinessModule::DelayedStart() {
  while (true) {
    GameManager* gm = gameManager();
    if (gm && gm->HasLoaded) break;
    co_await engine::next_frame();
  }
  Init();
}

// The order matters. Validate() comes before Usable() asks for the verdict; Load() restores
// OwnedTotal, which Setup_Business() and SSS() both go by. A business that fails the check gets no
// click handlers here, so its buttons start nothing.
void BusinessModule::Init() {
  if (Business_Profile) Business_Profile->Validate();
  if (!Usable()) {
    ShowUnusable();
    return;
  }
  Load();
  Subscribe();
  Setup_Business();
  OnStart.invoke();
  SSS();
}

// This look lasts because on_frame() returns early for a missing or unusable profile and so does
// not write over it.
void BusinessModule::ShowUnusable() {
  if (PurchaseButton) PurchaseButton->interactable = false;
  if (CollectButton) CollectButton->interactable = false;
  if (PurchaseText) PurchaseText->set_text("UNAVAILABLE");
}

void BusinessModule::Subscribe() {
  const Profile::BusinessProfile* p = Business_Profile;
  if (BusinessImageHolder && p && !p->Icon.empty()) BusinessImageHolder->sprite = p->Icon;
  // The handlers hold a reference and test it at the click, so a click after the business is gone
  // does nothing. Each call adds another pair of handlers: call UnSubscribe() before subscribing
  // again, or one click would buy twice.
  engine::Ref<BusinessModule> self(this);
  if (PurchaseButton)
    PurchaseButton->onClick.add([self] {
      if (BusinessModule* b = self.get()) b->UpgradeBusiness();
    });
  if (CollectButton)
    CollectButton->onClick.add([self] {
      if (BusinessModule* b = self.get()) b->CollectCoins();
    });
}

// Removes all click listeners of both buttons, also those that other code added.
void BusinessModule::UnSubscribe() {
  if (PurchaseButton) PurchaseButton->onClick.remove_all();
  if (CollectButton) CollectButton->onClick.remove_all();
}

void BusinessModule::Setup_Business() {
  // Ownership is not saved by itself; it follows from the saved level. At level 0 the business
  // stays unowned and OnSetup is not raised.
  if (OwnedTotal == 0) return;
  IsOwned = true;
  if (GameManager* gm = gameManager()) JoinOwned(*gm);
  Setup_UpgradeBusiness();
  OnSetup.invoke();
}

void BusinessModule::JoinOwned(GameManager& gm) {
  // The search keeps the business from entering the manager's list twice, as this runs both at
  // start-up and on purchase.
  if (!Listed(gm.Business, this))
    gm.AddBusiness(this);
  else
    gm.ShowBusinessUpgrades(*this);  // listed with the scene: its upgrade cards are still hidden
}

void BusinessModule::Setup_UpgradeBusiness() {
  GameManager* gm = gameManager();
  if (!gm || !Business_Profile) return;
  // Offers this business to every business upgrade and leaves it to AttachIfFor() to decide on a
  // match. Entries of another type, and empty ones, give a null cast and are skipped. The size is
  // read on each pass, so an upgrade added meanwhile is reached too.
  for (size_t i = 0; i < gm->UpgradesForBusiness.size(); ++i) {
    if (auto* u = dynamic_cast<BusinessUpgrade*>(gm->UpgradesForBusiness[i].get()))
      u->AttachIfFor(*this);
  }
}

// ---- purchase and levels ----------------------------------------------------------------------

void BusinessModule::UpgradeBusiness() {
  // Serves the first purchase as well as every later level; BuyLevel() picks the branch by
  // IsOwned.
  if (!Business_Profile || !Business_Profile->Usable()) return;
  if (OwnedTotal > kMaxLevel - 1) return;
  const Profile::BusinessProfile& p = *Business_Profile;
  GameManager* gm = gameManager();
  if (!gm) return;
  // Noted before buying, because the first purchase sets IsOwned, and the refresh at the end is
  // meant for the currency the press started with.
  const bool owned = IsOwned;
  // Tested before any money is taken. Only the first purchase needs the building's model; a
  // business already owned can go on gaining levels without it.
  if (!owned && !moduleModel()) {
    host().log.error("BusinessModule:  -'" + object().name() +
                     "' has no 'ModuleModel' to show its building; it cannot be bought");
    gm->UpdateCurrencyUI(p.Purchase_Currency);
    return;
  }
  // Each level is charged at its own price. The second argument of BuyLevel() marks the last one:
  // with a count of 10 it is true when done is 9, so ten levels bring one save and one set of
  // effects.
  const int32_t count = LevelsToBuy(*gm);
  int32_t done = 0;
  while (done < count && BuyLevel(*gm, done + 1 == count)) ++done;
  if (done > 0 && done < count) gm->Save();  // stopped short of the level that saves
  gm->UpdateCurrencyUI(owned ? p.Upgrade_Currency : p.Purchase_Currency);
}

int32_t BusinessModule::LevelsToBuy(GameManager& gm) const {
  const int32_t amount = BulkBuy::Current();
  // A single level needs no sum in advance, since BuyLevel() checks its price itself.
  if (amount == 1) return 1;
  const Profile::BusinessProfile& p = *Business_Profile;
  const Profile::Currencys* currency = IsOwned ? p.Upgrade_Currency : p.Purchase_Currency;
  for (size_t i = 0; i < gm.Currency.size(); ++i) {
    const GameCurrency* record = gm.Currency[i].get();
    if (!Names(record, currency)) continue;
    // The offer is taken whole or not at all: if the money does not cover the bulk, the count is 0
    // and the press buys nothing. A currency without a record in the manager's list also gives 0.
    const Calculator::Bulk bulk = Calculator::BulkPurchase(
        p, Calculator::Level(), OwnedTotal, IsOwned, amount, record->Amount, kMaxLevel,
        p.Purchase_Currency == p.Upgrade_Currency);
    return bulk.affordable ? bulk.count : 0;
  }
  return 0;
}

bool BusinessModule::BuyLevel(GameManager& gm, bool last) {
  // Tested again for each level, because OwnedTotal rises between the calls of one press: at 99
  // one more level is bought, at 100 none.
  if (OwnedTotal > kMaxLevel - 1) return false;
  const Profile::BusinessProfile& p = *Business_Profile;
  // Fixed for the whole loop. The purchase branch sets IsOwned, and reading it live would send the
  // records that follow through the upgrade branch in the same call.
  const bool owned = IsOwned;
  bool bought = false;
  for (size_t i = 0; i < gm.Currency.size(); ++i) {
    GameCurrency* record = gm.Currency[i].get();
    if (owned) {
      if (!Names(record, p.Upgrade_Currency)) continue;
      const double price = Calculator::CashToUpgrade(*this);
      // Written as a negated >= so that a not-a-number price or balance refuses the sale. A
      // balance equal to the price is enough.
      if (!(record->Amount >= price)) continue;
      Money::Add(record->Amount, -price);
      ++OwnedTotal;
      bought = true;
      // Saved after both the charge and the new level are in place, so the two reach the store
      // together.
      if (last) gm.Save();
      if (p.useStats) ReportStats(p.Upgrade_Stats, Calculator::CashToUpgrade(*this));
      if (ModuleFX* fx = moduleFX(); fx && last) {
        fx->Play_CoinFX(p.Upgrade_Currency->Icon,
                        Profile::BusinessProfile::CoinAnimName(p.upgradeAnim));
        PlayRandom(p.audioFX_Upgrade);
      }
      OnUpgrade.invoke();
    } else {
      if (!Names(record, p.Purchase_Currency)) continue;
      const double price = Calculator::CashToPurchase(*this);
      if (!(record->Amount >= price)) continue;
      Money::Add(record->Amount, -price);
      // Ownership and level are set before anything below, since SSS(), the registration and the
      // save all read them.
      IsOwned = true;
      ++OwnedTotal;
      bought = true;
      // Has to follow the increment and come before the camera move: with OwnedTotal no longer 0
      // it shows the next business, and it fills openedPlot_, which the next step reads.
      SSS();
      // The camera goes to the plot that the purchase opened.
      if (engine::Object* plot = openedPlot_.get()) gm.Show_Object(plot);
      if (ModuleModel* model = moduleModel()) model->SetBuildToShow();
      // Starts the first cycle: on_frame() advances the timer only while this is set.
      CanUpdateTimePerTurnProgress = true;
      JoinOwned(gm);
      Setup_UpgradeBusiness();
      // Saved once registered, so the business reaches the store with the charge for it.
      if (last) gm.Save();
      if (p.useStats) ReportStats(p.Purchase_Stats, Calculator::CashToPurchase(*this));
      if (ModuleFX* fx = moduleFX(); fx && last) {
        fx->Play_CoinFX(p.Purchase_Currency->Icon,
                        Profile::BusinessProfile::CoinAnimName(p.purchaseAnim));
        PlayRandom(p.audioFX_Purchase);
      }
      OnPurchase.invoke();
    }
  }
  return bought;
}

// ---- the production cycle ---------------------------------------------------------------------

void BusinessModule::UpdateFiller() {
  // One step of the cycle on request. Unlike on_frame(), it does not ask whether
  // CanUpdateTimePerTurnProgress is set.
  Fill(economy_.get(*this), CollectButton.get());
}

void BusinessModule::Fill(const BusinessFigures& figures, engine::Button* collect) {
  engine::Image* timer = TimerSlider.get();
  if (!timer) return;
  // Taken by value before anything is collected, because `figures` refers into economy_, which
  // CollectCoins() may work out anew. At a turnRate of 0.25 and 60 frames a second the step is
  // about 0.0042, so a cycle takes some 240 frames.
  float turnStep = figures.turnStep(host().clock.deltaTime);
  // Exactly 1 marks a finished cycle, the same test that CollectCoins() makes before it pays.
  if (timer->fillAmount() == 1.0f) {
    if (collect) collect->interactable = !IsAutoCollecting;
    IsInTurn = false;
    // A business collected by hand stops here: on_frame() no longer calls Fill(), and the full
    // timer waits until CollectCoins() sets the flag again.
    CanUpdateTimePerTurnProgress = false;
    if (!IsAutoCollecting) return;
    // With automatic collection the payout and the first step of the next cycle fall in the same
    // frame, so no frame is lost between two cycles.
    CollectCoins();
    // The collection's listeners may have changed a factor or the timer.
    turnStep = economy_.get(*this).turnStep(host().clock.deltaTime);
    timer = TimerSlider.get();
    if (!timer) return;
    collect = CollectButton.get();
  }
  IsInTurn = true;
  if (collect && collect->interactable) collect->interactable = false;
  timer->set_fillAmount(timer->fillAmount() + turnStep);
}

void BusinessModule::CollectCoins() {
  if (!Business_Profile || !Business_Profile->Usable()) return;
  const Profile::BusinessProfile& p = *Business_Profile;
  // Only a finished cycle pays, and only once: a second click in the same frame, or a click on a
  // button not yet turned off, finds the cycle started anew. A manager's setup restarts an
  // unfinished cycle, which pays nothing and counts for nothing.
  engine::Image* timer = TimerSlider.get();
  if (!timer || timer->fillAmount() != 1.0f) {
    // Good for one restart: the flag is cleared here, and also after a paid collection, so later
    // calls on an unfinished cycle leave the timer as it is.
    if (DontCollectCashOnStart) {
      if (timer) timer->set_fillAmount(0);
      DontCollectCashOnStart = false;
      CanUpdateTimePerTurnProgress = true;
    }
    return;
  }
  CanUpdateTimePerTurnProgress = false;
  // Emptied before any money moves. A listener further down that calls CollectCoins() again finds
  // an unfinished cycle and gets no second payout.
  timer->set_fillAmount(0);
  GameManager* gm = gameManager();
  if (gm) {
    for (size_t i = 0; i < gm->Currency.size(); ++i) {
      GameCurrency* record = gm->Currency[i].get();
      if (!Names(record, p.Collect_Currency)) continue;
      // The same figure that the card shows as payout. It goes in full to the balance and to both
      // running totals, the overall one and the one for the level.
      const double amount = economy_.get(*this).payout;
      Money::Add(record->Amount, amount);
      Money::Add(gm->TotalAmountCollected, amount);
      Money::Add(gm->LevelAmountCollected, amount);
      if (p.useStats) ReportStats(p.Collect_Stats, amount);
    }
    gm->UpdateCurrencyUI(p.Collect_Currency);
    gm->UpdateProgressUI();
  }
  DontCollectCashOnStart = false;
  // Set with or without a game manager, so the next cycle starts even where nothing could be paid.
  CanUpdateTimePerTurnProgress = true;
  if (ModuleFX* fx = moduleFX()) {
    // Automatic collections skip the save here and the sound below, which would otherwise come
    // with every cycle.
    if (!IsAutoCollecting && gm) gm->Save();
    fx->Play_CoinFX(p.Collect_Currency->Icon,
                    Profile::BusinessProfile::CoinAnimName(p.collectAnim));
    if (fx->ShowsAmount()) {
      // Sign and currency symbol come first and the amount follows; if the formatter gives no
      // text, only those two are shown.
      label_.assign("+").append(p.Collect_Currency->Symbol);
      if (NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(),
                                              economy_.get(*this).payout, "N0", "N3", number_))
        label_.append(number_);
      fx->Play_AmountFX(label_);
    }
    if (!IsAutoCollecting) PlayRandom(p.audioFX_Collect);
  }
  OnCollect.invoke();
}

// ---- the frame refresh ------------------------------------------------------------------------

void BusinessModule::on_frame() {
  const Profile::BusinessProfile* profile = Business_Profile;
  // Until Load() has finished nothing is drawn or advanced, so a half-restored business does not
  // reach the card.
  if (!profile || !HasLoaded || !profile->Usable()) return;
  const Profile::BusinessProfile& p = *profile;
  engine::Button* collect = CollectButton.get();
  // During a cycle Fill() keeps the button off. This covers the time outside one, such as a full
  // timer restored from a save, where the button has to come on for a click.
  if (collect && !IsInTurn) {
    const bool want = IsOwned && !IsAutoCollecting;
    if (collect->interactable != want) collect->interactable = want;
  }
  const BusinessFigures& figures = economy_.get(*this);
  bool priced = false, paid = false;
  double price = figures.price;
  int32_t count = 1;
  if (GameManager* gm = gameManager()) {
    // Only a changed rate is passed on, so the game manager is not called on every frame. A
    // business collected by hand counts as 0, whatever it could earn.
    if (const double rate = IsAutoCollecting ? figures.perSecond : 0; rate != incomeReported_) {
      incomeReported_ = rate;
      gm->IncomeMoved();
    }
    engine::Button* buy = PurchaseButton.get();
    const Profile::Currencys* currency = nullptr;
    if (buy || PurchaseText) {
      currency = IsOwned ? p.Upgrade_Currency : p.Purchase_Currency;
      if (const GameCurrency* record = priceRecord_.find(*gm, currency)) {
        priced = true;
        bool affordable = record->Amount >= figures.price;
        if (const int32_t amount = BulkBuy::Current(); amount != 1) {
          // For x10, x100 and MAX the button follows the whole bulk, not the first level. When no
          // level can be counted, the card shows the price of a single one and the button stays
          // off.
          const Calculator::Bulk& bulk = BulkFor(economy_.serial(), amount, record->Amount);
          price = bulk.count > 0 ? bulk.price : figures.price;
          count = bulk.count;
          affordable = bulk.count > 0 && bulk.affordable;
        }
        if (buy && buy->interactable != affordable) buy->interactable = affordable;
      }
    }
    // Paid in the price's currency (the common case), the price's record answers.
    if (CollectText)
      paid = currency && currency == p.Collect_Currency
                 ? priced
                 : payoutRecord_.find(*gm, p.Collect_Currency) != nullptr;
  }
  const void* culture = CurrentCulture();
  const PayoutState payout = CurrentPayoutState();
  // The payout state takes the low byte and the two flags the bits above it: a state of value 2
  // with only `priced` set gives 0x102. The enum's values must therefore stay below 0x100.
  const uint32_t state =
      static_cast<uint32_t>(payout) | (priced ? 0x100u : 0) | (paid ? 0x200u : 0);
  // When nothing has moved, no label is touched at all. NoteLabels() has to come after both
  // refreshes, because it notes the labels' revisions, which writing a text moves.
  if (!LabelsCurrent(state, culture, count, price)) {
    if (priced || paid) RefreshLabels(culture, price, count, figures.payout, priced, paid);
    RefreshCounters(culture, figures);
    NoteLabels(state, culture, count, price);
  }
  // Comes last because it may collect, which can change `figures` and the state the labels were
  // built from. Such changes reach the card on the next frame.
  if (CanUpdateTimePerTurnProgress) Fill(figures, collect);
}

// The order of the tests decides: an unowned business shows its preview even when it is set to
// collect automatically, and automatic collection hides whether a cycle is running.
BusinessModule::PayoutState BusinessModule::CurrentPayoutState() const {
  if (!IsOwned) return PayoutState::Preview;
  if (IsAutoCollecting) return PayoutState::Auto;
  return IsInTurn ? PayoutState::Working : PayoutState::Ready;
}

// Joins both edit counters into one number that moves when either does; this holds as long as
// neither ever goes down. Without a world it is 0.
inline uint64_t BusinessModule::WorldEdits() const {
  const engine::World* world = world_if_any();
  return world ? world->edits() + world->hierarchy_edits() : 0;
}

inline bool BusinessModule::LabelsCurrent(uint32_t state, const void* culture, int32_t count,
                                          double price) {
  // Cheap comparisons come first. The label fields are looked up again only after a world edit,
  // and if they still lead to the same texts the new edit count is noted, so the next frame can
  // skip the look-up.
  LabelsSeen& s = labelsSeen_;
  if (s.figures != economy_.serial() || s.state != state || s.culture != culture ||
      s.count != count || !Same(s.priceValue, price))
    return false;
  // While the world is unedited each label field still holds the target noted, which is alive.
  if (const uint64_t edits = WorldEdits(); edits != s.edits) {
    if (LabelRevisions() != s.revision) return false;
    s.edits = edits;
  }
  // Finds a text that other code has written since. One sum for six labels is enough while
  // revisions only rise, because then two changes cannot cancel out.
  return Sum(s.revision) == s.revisions;
}

std::array<const uint64_t*, BusinessModule::kLabels> BusinessModule::LabelRevisions() const {
  // An empty label field points at this shared zero, so Sum() needs no null check. Being static,
  // it keeps its address, and two look-ups of the same empty field compare equal.
  static constexpr uint64_t kNone = 0;
  const auto at = [](const engine::Ref<engine::Text>& ref) {
    const engine::Text* t = ref.get();
    return t ? &t->revision : &kNone;
  };
  return {at(PurchaseText),           at(CollectText),
          at(TotalBusinessOwnedText), at(Speed_MultiplierText),
          at(Collect_MultiplierText), at(IncomeText)};
}

inline uint64_t BusinessModule::Sum(const std::array<const uint64_t*, kLabels>& r) {
  // The sum is written out by hand; the assertion stops the build if a label is added without
  // extending it.
  static_assert(kLabels == 6);
  return *r[0] + *r[1] + *r[2] + *r[3] + *r[4] + *r[5];
}

void BusinessModule::NoteLabels(uint32_t state, const void* culture, int32_t count, double price) {
  LabelsSeen& s = labelsSeen_;
  s.figures = economy_.serial();
  s.state = state;
  s.culture = culture;
  s.count = count;
  s.priceValue = price;
  s.edits = WorldEdits();
  // Addresses of the revision counters are kept, not their values. They may be read later only
  // while the labels live, which is why LabelsCurrent() looks the labels up again after an edit
  // before it follows them.
  s.revision = LabelRevisions();
  s.revisions = Sum(s.revision);
}

// Every label keeps a mark of the text object and culture it was written for, along with the value
// shown. It is written again only when one of them differs, so a label replaced at run time is
// filled as well.
void BusinessModule::RefreshCounters(const void* culture, const BusinessFigures& figures) {
  const Profile::BusinessProfile& p = *Business_Profile;
  if (engine::Text* income = IncomeText.get()) {
    // -1 stands for a business not owned, so buying one whose income is 0 still counts as a
    // change. The label stays empty until then.
    const double value = IsOwned ? figures.perSecond : -1;
    if (!incomeMark_.current(income, culture) || !Same(incomeShown_, value)) {
      label_.clear();
      if (IsOwned && NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), value, "N0",
                                                         "N3", number_))
        label_.assign("+").append(number_).append("/s");
      income->set_text(label_);
      incomeMark_.set(income, culture);
      incomeShown_ = value;
    }
  }
  if (engine::Text* level = TotalBusinessOwnedText.get()) {
    if (!levelMark_.current(level, culture) || levelShown_ != OwnedTotal) {
      if (OwnedTotal > 0) {
        label_.assign("LEVEL ");
        engine::Culture::current().append(label_, OwnedTotal, "N0");
      } else {
        label_.assign(p.ForSaleText);
      }
      level->set_text(label_);
      levelMark_.set(level, culture);
      levelShown_ = OwnedTotal;
    }
  }
  if (engine::Text* speed = Speed_MultiplierText.get()) {
    // Read from the standing behind the current figures instead of being multiplied again. It is
    // up to date because on_frame() calls economy_.get() before this.
    const float value = economy_.standing().speedTotal;
    if (!speedMark_.current(speed, culture) || !Same(speedShown_, value)) {
      label_.assign(p.SpeedMText);
      engine::Culture::current().append(label_, value, "F2");
      speed->set_text(label_);
      speedMark_.set(speed, culture);
      speedShown_ = value;
    }
  }
  if (engine::Text* collect = Collect_MultiplierText.get()) {
    const float value = economy_.standing().collectTotal;
    if (!collectMark_.current(collect, culture) || !Same(collectShown_, value)) {
      label_.assign(p.CollectMText);
      engine::Culture::current().append(label_, value, "F2");
      collect->set_text(label_);
      collectMark_.set(collect, culture);
      collectShown_ = value;
    }
  }
}

const Calculator::Bulk& BusinessModule::BulkFor(uint64_t figures, int32_t amount, double money) {
  BulkSeen& b = bulk_;
  // The serial stands for level, ownership and profile, which all go into the figures, so only the
  // chosen amount and the money need a test of their own. The caller must have called
  // economy_.get() before passing the serial.
  if (b.valid && b.figures == figures && b.amount == amount && Same(b.money, money)) return b.bulk;
  const Profile::BusinessProfile& p = *Business_Profile;
  // The same arguments as in LevelsToBuy(), so that the button offers what a press will buy.
  b.bulk = Calculator::BulkPurchase(p, Calculator::Level(), OwnedTotal, IsOwned, amount, money,
                                    kMaxLevel, p.Purchase_Currency == p.Upgrade_Currency);
  b.valid = true;
  b.figures = figures;
  b.amount = amount;
  b.money = money;
  return b.bulk;
}

void BusinessModule::RefreshLabels(const void* culture, double price, int32_t count, double payout,
                                   bool priced, bool paid) {
  const Profile::BusinessProfile& p = *Business_Profile;
  const auto& notation = NumberFormat::shortNotation();
  if (engine::Text* label = PurchaseText.get(); label && priced) {
    if (!priceMark_.current(label, culture) || priceOwned_ != IsOwned ||
        !Same(priceShown_, price) || priceCount_ != count) {
      label_.assign(IsOwned ? p.UpgradeText : p.PurchaseText);
      // A bulk of 10 puts "x10 " between the profile's text and the total price; for one level, or
      // none, the price stands alone.
      if (count > 1) label_.append("x").append(std::to_string(count)).append(" ");
      if (NumberFormat::FormatEveryThirdPower(notation, price, "N0", "N3", number_))
        label_.append(number_);
      label->set_text(label_);
      priceMark_.set(label, culture);
      priceOwned_ = IsOwned;
      priceShown_ = price;
      priceCount_ = count;
    }
  }
  if (engine::Text* label = CollectText.get(); label && paid) {
    const PayoutState state = CurrentPayoutState();
    double seconds = 0;
    if (state == PayoutState::Preview) {
      // What the first purchase brings: a level-1 business's payout and cycle.
      BusinessStanding first = economy_.standing();
      // Only level and ownership change in the copy; the present factors stay, so a boost already
      // active shows in the preview.
      first.owned = 1;
      first.isOwned = true;
      const BusinessFigures bought = BusinessFigures::Of(p, first);
      payout = bought.payout;
      // Rounds the cycle to a tenth of a second: a turnRate of 0.3 gives 10 / 0.3 = 33.3, rounded
      // to 33, and so 3.3 seconds. A rate of 0 leaves `seconds` at 0, and the part after the slash
      // is left out.
      if (bought.turnRate > 0) seconds = std::round(10.0 / bought.turnRate) / 10;
    }
    if (!payoutMark_.current(label, culture) || payoutState_ != state ||
        !Same(payoutShown_, payout) || previewSeconds_ != seconds) {
      switch (state) {
        case PayoutState::Auto:
          label_.assign(p.AutoCollectText);
          break;
        case PayoutState::Working:
          label_.assign(p.InProgressText).append("\n");
          break;
        case PayoutState::Ready:
          label_.assign(p.CollectText).append("\n");
          break;
        case PayoutState::Preview:
          label_.assign(p.PreviewText).append("\n");
          break;
      }
      if (NumberFormat::FormatEveryThirdPower(notation, payout, "N0", "N3", number_))
        label_.append(number_);
      if (state == PayoutState::Preview && seconds > 0) {
        label_.append(" / ");
        engine::Culture::current().append(label_, seconds, "G7");
        label_.append("s");
      }
      label->set_text(label_);
      payoutMark_.set(label, culture);
      payoutState_ = state;
      payoutShown_ = payout;
      previewSeconds_ = seconds;
    }
  }
}

// ---- managers and boosts ----------------------------------------------------------------------

void BusinessModule::AddIcon(engine::Object* root, const std::string& sprite) {
  // The icon is only decoration: without assets, or when the prefab gives no object, the method
  // returns quietly and the manager or upgrade still counts.
  if (!host().assets) return;
  engine::Object* icon = host().assets->instantiate(world(), IconImageRootPrefab, root);
  if (!icon) return;
  if (auto* image = icon->get_component_in_children<engine::Image>()) image->sprite = sprite;
}

void BusinessModule::AddManager(BusinessUpgrade* Manager) {
  if (!Manager) return;
  // The longer list makes BusinessEconomy sum the managers' levels again at its next use. The list
  // is not searched for duplicates, so each manager must be passed once.
  Managers.emplace_back(Manager);
  if (ManagerUIRoot && !IconImageRootPrefab.empty())
    AddIcon(ManagerUIRoot.get(), Manager->Icon() ? *Manager->Icon() : "");
}

void BusinessModule::AddUpgrade(BusinessUpgrade* Upgrade) {
  if (!Upgrade) return;
  Upgrades.emplace_back(Upgrade);
  if (!UpgradeUIRoot) return;
  // The icon row is switched on by the first upgrade, even when there is no prefab to make an icon
  // from.
  UpgradeUIRoot->SetActive(true);
  if (!IconImageRootPrefab.empty())
    AddIcon(UpgradeUIRoot.get(), Upgrade->Icon() ? *Upgrade->Icon() : "");
}

// ---- opening the next business ----------------------------------------------------------------

void BusinessModule::SSS() {
  // The object's text form is its name followed by its kind in parentheses; cut before the last
  // " (" it is the name itself, compared exactly.
  GameManager* gm = gameManager();
  // The lookup goes by the object's name, so renaming the scene object cuts it off from its place
  // in the chain. A business without a successor has nothing to open and returns below.
  const Openings::Station* station = gm ? gm->openings().Find(object().name()) : nullptr;
  if (!station || !station->next) return;
  const Profile::ChainLink& opened = *station->next;
  const Openings::Station* next = gm->openings().Find(opened.Business);
  // Adds the place of the faulty entry to an error, as in " (place.Card)", or nothing when the
  // next business has no station of its own.
  auto where = [next](const char* field) {
    return next ? " (" + next->where + "." + field + ")" : std::string();
  };
  // Works both ways: at start-up an unowned business hides its successor, and after the first
  // purchase the same code shows it. Running it again at the same level changes nothing.
  const bool shown = OwnedTotal != 0;
  if (engine::Object* card = world().find_object(opened.Card))
    card->SetActive(shown);
  else
    host().log.error("BusinessModule:  -'" + object().name() + "' cannot open '" + opened.Card +
                     "': no scene object has that name" + where("Card"));
  engine::Object* tagged = opened.Tag.empty() ? nullptr : world().find_with_tag(opened.Tag);
  // The first child is switched and not the tagged object itself, so the tagged object stays as it
  // is and can be found by its tag on a later call.
  if (engine::Object* child = tagged ? tagged->first_child() : nullptr) {
    child->SetActive(shown);
    // Kept for BuyLevel(), which moves the view to this object right after a purchase.
    openedPlot_.reset(child);
  } else
    host().log.error("BusinessModule:  -'" + object().name() + "' cannot open the object tagged '" +
                     opened.Tag + "': no active object with that tag has a child" + where("Tag"));
  // The plot's locked look goes as the plot opens.
  if (opened.Close.empty()) return;
  if (engine::Object* close = world().find_path(opened.Close))
    close->SetActive(!shown);
  else
    host().log.error("BusinessModule:  -'" + object().name() + "' cannot close '" + opened.Close +
                     "': no scene object has that path" + where("Close"));
}

// ---- statistics and sounds --------------------------------------------------------------------

StatsReceiver* BusinessModule::statsManager() {
  // The receiver found earlier is used while its reference holds; after that, or before one was
  // found, the registered one is taken over.
  if (StatsReceiver* s = m_statsManager.get()) return s;
  StatsReceiver* s = StatsReceiver::Registered.get();
  if (s) m_statsManager.reset(s);
  return s;
}

void BusinessModule::ReportStats(const std::vector<Profile::BusinessProfile::StatType>& stats,
                                 double amount) {
  StatsReceiver* receiver = statsManager();
  if (!receiver) {
    host().log.error(kStatsMissing);
    return;
  }
  // Each listed statistic gets the full amount; it is not divided among them.
  for (size_t i = 0; i < stats.size(); ++i) receiver->Increase_Stat(stats[i], amount);
}

void BusinessModule::PlayRandom(const std::vector<engine::AudioClip*>& clips) {
  if (clips.empty()) return;
  ModuleFX* fx = moduleFX();
  if (!fx) return;
  // The indexing relies on Range() leaving out its upper bound: with three clips the pick is 0, 1
  // or 2. The early return above keeps an empty list from getting here.
  const int pick = host().random.Range(0, static_cast<int>(clips.size()));
  fx->Play_SFX(clips[static_cast<size_t>(pick)], 0.75f, false);
}

// ---- saved state ------------------------------------------------------------------------------

void BusinessModule::Load() {
  const Profile::BusinessProfile* p = Business_Profile;
  if (!p || !p->useSaveLoad) return;
  // Cleared first so that on_frame() stays out until level, factors and timer are all restored.
  HasLoaded = false;
  engine::KeyValueStore* store = host().store.get();
  if (store)
    StoredValue::read(*store, p->OwnedTotal_SaveName, OwnedTotal, 0, kMaxLevel, "BusinessModule",
                      host().log);
  // The factors are not part of the save. They start from the profile's values, which overwrites
  // any earlier boost, so upgrades have to be applied after this; Init() attaches them later in
  // Setup_Business().
  Speed_Multiplier = p->Speed_Multiplier;
  Collect_Multiplier = p->Collect_Multiplier;
  if (engine::Image* timer = TimerSlider.get()) {
    // Starts from the timer's present fill, which stays when there is no store or the read reports
    // no value.
    float progress = timer->fillAmount();
    if (store && StoredValue::read(*store, p->ProgressValue_SaveName, progress, 0.f, 1.f,
                                   "BusinessModule", host().log))
      timer->set_fillAmount(progress);
    // A cycle that was cut short goes on from its saved fill. A full timer is left standing, since
    // it is a finished payout that has yet to be collected.
    if (OwnedTotal > 0 && timer->fillAmount() != 1.0f) CanUpdateTimePerTurnProgress = true;
  }
  HasLoaded = true;
  OnLoad.invoke();
}

// Only the level and the cycle's progress are written; ownership and factors are derived again by
// Setup_Business() and Load(). OnSave is raised even when there is no store to write to.
void BusinessModule::Save() {
  const Profile::BusinessProfile* p = Business_Profile;
  if (!p || !p->useSaveLoad) return;
  if (engine::KeyValueStore* store = host().store.get()) {
    store->set_int(p->OwnedTotal_SaveName, OwnedTotal);
    if (const engine::Image* timer = TimerSlider.get())
      store->set_float(p->ProgressValue_SaveName, timer->fillAmount());
  }
  OnSave.invoke();
}

// Changes the store only: the level and timer in memory stay as they are. The saved level survives
// if the profile asks for that, while the cycle's progress is deleted either way.
void BusinessModule::ResetEverything() {
  if (const Profile::BusinessProfile* p = Business_Profile) {
    if (engine::KeyValueStore* store = host().store.get()) {
      if (p->SaveOwnedTotal_OnResetEverything)
        store->set_int(p->OwnedTotal_SaveName, OwnedTotal);
      else if (store->has(p->OwnedTotal_SaveName))
        store->delete_key(p->OwnedTotal_SaveName);
      if (store->has(p->ProgressValue_SaveName)) store->delete_key(p->ProgressValue_SaveName);
    }
  }
  OnResetEverything.invoke();
}

// Deals with the level alone. The saved progress is left in the store, unlike in
// ResetEverything().
void BusinessModule::LevelUpSave() {
  const Profile::BusinessProfile* p = Business_Profile;
  if (!p || !p->useSaveLoad) return;
  if (engine::KeyValueStore* store = host().store.get()) {
    if (p->SaveOwnedTotal_OnLevelUp)
      store->set_int(p->OwnedTotal_SaveName, OwnedTotal);
    else if (store->has(p->OwnedTotal_SaveName))
      store->delete_key(p->OwnedTotal_SaveName);
  }
  OnLevelUpSave.invoke();
}

// One manager able to collect is enough. The name, payout and cycle in `out` are filled only when
// the result is true, while `collectors` is also written as 0 on the way to a false. The name
// points into the profile and must not outlive it.
bool BusinessModule::EarnsWhileAway(IdleIncome& out) const {
  const Profile::BusinessProfile* p = Business_Profile;
  if (!p) return false;
  out.collectors = 0;
  for (const auto& ref : Managers)
    if (const BusinessUpgrade* m = ref.get(); m && m->CanAutoCollect()) ++out.collectors;
  if (out.collectors == 0) return false;
  out.name = &p->Name;
  out.payout = Calculator::CashToCollect(*this);
  out.cycle = p->Turn_Time;
  return true;
}

// Leaves out any wait for a click, so a business collected by hand gives the rate it would reach
// if collected at once. Though const, the call may bring the cached figures up to date.
double BusinessModule::IncomePerSecond() const {
  return economy_.get(*this).perSecond;
}

// ---- reflection -------------------------------------------------------------------------------

const engine::TypeInfo& BusinessModule::static_type() {
  using B = BusinessModule;
  // Built once, on the first call, and shared afterwards. The strings are the names reflection
  // goes by, so renaming a member in C++ leaves them as they are, while editing a string changes
  // what look-ups by name find.
  static const engine::TypeInfo t =
      engine::TypeBuilder<B>("BusinessModule", &GameModule::static_type())
          .field("Business_Profile", &B::Business_Profile)
          .field("Managers", &B::Managers)
          .field("Upgrades", &B::Upgrades)
          .field("IconImageRootPrefab", &B::IconImageRootPrefab)
          .field("ManagerUIRoot", &B::ManagerUIRoot)
          .field("UpgradeUIRoot", &B::UpgradeUIRoot)
          .field("PurchaseButton", &B::PurchaseButton)
          .field("CollectButton", &B::CollectButton)
          .field("TimerSlider", &B::TimerSlider)
          .field("PurchaseText", &B::PurchaseText)
          .field("CollectText", &B::CollectText)
          .field("TotalBusinessOwnedText", &B::TotalBusinessOwnedText)
          .field("Speed_MultiplierText", &B::Speed_MultiplierText)
          .field("Collect_MultiplierText", &B::Collect_MultiplierText)
          .field("IncomeText", &B::IncomeText)
          .field("BusinessImageHolder", &B::BusinessImageHolder)
          .event("OnAwake", &B::OnAwake)
          .event("OnStart", &B::OnStart)
          .event("OnSetup", &B::OnSetup)
          .event("OnPurchase", &B::OnPurchase)
          .event("OnUpgrade", &B::OnUpgrade)
          .event("OnCollect", &B::OnCollect)
          .event("OnLoad", &B::OnLoad)
          .event("OnSave", &B::OnSave)
          .event("OnLevelUpSave", &B::OnLevelUpSave)
          .event("OnResetEverything", &B::OnResetEverything)
          .field("Speed_Multiplier", &B::Speed_Multiplier)
          .field("Collect_Multiplier", &B::Collect_Multiplier)
          .field("IsOwned", &B::IsOwned)
          .field("OwnedTotal", &B::OwnedTotal)
          .field("IsAutoCollecting", &B::IsAutoCollecting)
          .field("DontCollectCashOnStart", &B::DontCollectCashOnStart)
          .field("IsInTurn", &B::IsInTurn)
          .field("CanUpdateTimePerTurnProgress", &B::CanUpdateTimePerTurnProgress)
          .field("HasLoaded", &B::HasLoaded)
          .method("Init", &B::Init)
          .method("Subscribe", &B::Subscribe)
          .method("UnSubscribe", &B::UnSubscribe)
          .method("Setup_Business", &B::Setup_Business)
          .method("UpgradeBusiness", &B::UpgradeBusiness)
          .method("CollectCoins", &B::CollectCoins)
          .method("UpdateFiller", &B::UpdateFiller)
          .method("AddManager", &B::AddManager)
          .method("AddUpgrade", &B::AddUpgrade)
          .method("Setup_UpgradeBusiness", &B::Setup_UpgradeBusiness)
          .method("Load", &B::Load)
          .method("Save", &B::Save)
          .method("ResetEverything", &B::ResetEverything)
          .method("LevelUpSave", &B::LevelUpSave)
          .method("SSS", &B::SSS)
          .method("getLevelBusiness", &B::getLevelBusiness)
          .method("Progress", &B::Progress)
          .method("IncomePerSecond", &B::IncomePerSecond)
          .method("AutoIncomePerSecond", &B::AutoIncomePerSecond)
          .build();
  return t;
}

}  // namespace Morvik
