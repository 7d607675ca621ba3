// The game manager's currencies: start money, label refresh and the authoring set-up.
#include "core/GameManager.h"

#include "core/NumberFormat.h"
#include "core/Money.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/store.h"

namespace Morvik {

// Refreshes the label of each record whose name matches, but only for the names "Cash" and
// "Tokens"; a call for another currency returns without touching a label. Records without a live
// panel or label are skipped, so it can be called before Create_CurrencyUI has run.
void GameManager::UpdateCurrencyUI(Profile::Currencys* UpdateCurrency) {
  if (!UpdateCurrency) return;
  const std::string_view name = UpdateCurrency->Name;
  if (name != "Cash" && name != "Tokens") return;
  const engine::Culture& culture = engine::Culture::current();
  for (size_t i = 0; i < Currency.size(); ++i) {
    GameCurrency* rec = Currency[i].get();
    if (!rec || std::string_view(rec->Name) != name) continue;
    CurrencyPanelPrefab* panel = rec->CurrencyPrefab.get();
    if (!panel) continue;
    engine::Text* label = panel->CurrencyText.get();
    if (!label) continue;
    while (currency_texts_.size() <= i) currency_texts_.emplace_back("N0", "N3");
    // The kept texts share their index with Currency, so the list is grown to reach this record
    // first. A null result means there is no text for the amount, and the label is cleared.
    if (const std::string* text = currency_texts_[i].get(rec->Amount, culture))
      label->set_text(*text);
    else
      label->set_none();
  }
}

// With useStartCash on, this needs the records from SetupCurrencys and the table from
// SetupStartCash; while either is empty it returns and leaves the amounts alone.
void GameManager::Set_StartCash() {
  if (useStartCash) {
    if (Currency.empty() || StartCashAmount.empty()) return;
    if (!Start_Currency) {
      host().log.error(
          "GameManager:  -Start Currency hasn't been added! Please add the Currency you wish to "
          "use to 'Start_Currency'!");
      return;
    }
    // The fraction is cut off and negative levels count as 0: level 3 reads entry 3, level -1
    // reads entry 0.
    size_t level = Level > 0 ? static_cast<size_t>(Level) : 0;
    // A level past the table takes its last entry rather than reading outside it.
    double amount = StartCashAmount[std::min(level, StartCashAmount.size() - 1)];
    // The amount is replaced, not added to, so a balance already held in this currency is lost.
    for (auto& rec : Currency)
      if (rec && rec->Name == Start_Currency->Name) rec->Amount = Money::Finite(amount, 0);
    UpdateCurrencyUI(Start_Currency);
    return;
  }
  if (!Start_Business) return;
  engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  const std::string& key = Start_Business->OwnedKey();
  if (store->has(key) && store->get_int(key) >= 1) return;
  store->set_int(key, 0);
}

// Builds new records from the profiles, so amounts held in earlier records are not carried over.
// They start without a panel; Create_CurrencyUI links one later.
void GameManager::SetupCurrencys() {
  if (currencysToUse.empty()) {
    host().log.error(
        "GameManager:  -No Currencies have been added! Please add the Currencies you wish to use "
        "in the 'currencysToUse' list!");
    return;
  }
  CurrencyList.clear();
  for (Profile::Currencys* p : currencysToUse) {
    if (!p) continue;
    CurrencyList.push_back(std::make_shared<GameCurrency>(
        p->Name, p->Amount, p->Symbol, p->Icon, p->Currency_UI_Colour, nullptr,
        p->Currency_SaveName, p->Save_OnLevelUp, p->Save_OnResetEverything));
  }
  // This copies shared pointers, not records: both lists hold the same objects, and an amount or
  // panel set through one shows in the other.
  Currency = CurrencyList;
}

void GameManager::Create_CurrencyUI() {
  if (CurrencyList.empty()) {
    host().log.error(
        "GameManager:  -Currencies haven't been Setup! Please Setup Currencies first!");
    return;
  }
  // Panels of an earlier run go first, otherwise a second call would leave two sets under the
  // root.
  if (!currencyPanelPrefabList.empty()) {
    for (auto& panel : currencyPanelPrefabList)
      if (panel) world().destroy_immediate(&panel->object());
    currencyPanelPrefabList.clear();
  }
  if (!host().assets) return;
  std::string text;
  for (auto& rec : CurrencyList) {
    engine::Object* o =
        host().assets->instantiate(world(), currencyPanelPrefab, CurrencyPrefabRoot.get());
    CurrencyPanelPrefab* panel = o ? o->get_component<CurrencyPanelPrefab>() : nullptr;
    if (!panel) continue;
    o->set_name(rec->Name + " Panel");
    if (panel->CurrencyText) {
      if (NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), rec->Amount, "N0",
                                              "N3", text))
        panel->CurrencyText->set_text(text);
      else
        panel->CurrencyText->set_none();
    }
    if (panel->CurrencyIcon) panel->CurrencyIcon->sprite = rec->Icon;
    if (panel->BackGround) panel->BackGround->color = rec->CurrencyUIBGColour;
    // This link is how UpdateCurrencyUI later finds the label to refresh.
    rec->CurrencyPrefab.reset(panel);
    currencyPanelPrefabList.emplace_back(panel);
  }
}

void GameManager::Setup_Curves_StartCash() {
  startCashMultiplierCurve = BuildCurve(startCashCurves);
}

// Fills one entry per level from 0 to MaxLevel, so the level is the index. Setup_Curves_StartCash
// has to build the curve beforehand.
void GameManager::SetupStartCash() {
  if (!useStartCash) return;
  if (!Start_Currency) {
    host().log.error(
        "GameManager:  -Start Currency hasn't been added! Please add the Currency you wish to use "
        "to 'Start_Currency'!");
    return;
  }
  // The extra entry makes room for MaxLevel itself: 100 gives 101 entries, 0 to 100. With a base
  // of 100, a curve value of 2.5 at level 2 stores 250 there.
  size_t n = static_cast<size_t>(static_cast<int>(MaxLevel)) + 1;
  StartCashAmount.assign(n, 0);
  for (size_t i = 0; i < n; ++i)
    StartCashAmount[i] =
        StartCashAmountBase * startCashMultiplierCurve.Evaluate(static_cast<float>(i));
}

}  // namespace Morvik

namespace Morvik {

// Adds the rates up anew on each call, skipping references that no longer resolve.
double GameManager::IncomePerSecond() const {
  double total = 0;
  for (const auto& ref : Business)
    if (const GameModule* m = ref.get()) Money::Add(total, m->AutoIncomePerSecond());
  return total;
}

void GameManager::UpdateIncomeUI() {
  incomeMoved_ = false;
  engine::Text* label = IncomeText.get();
  if (!label) return;
  const double rate = IncomePerSecond();
  // The label is compared as well as the rate, so a replaced label is written even when the income
  // is unchanged.
  if (label == incomeLabel_ && rate == incomeShown_) return;
  std::string number;
  std::string text;
  // If the rate cannot be formatted, text stays empty and the label is blanked instead of showing
  // a bare "+/s".
  if (NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), rate, "N0", "N3", number))
    text = "+" + number + "/s";
  label->set_text(text);
  incomeLabel_ = label;
  incomeShown_ = rate;
}

}  // namespace Morvik
