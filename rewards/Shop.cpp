// The loot-crate shop.
#include "rewards/Shop.h"

#include "core/GameManager.h"
#include "platform/culture.h"
#include "platform/host.h"
#include "platform/reflect.h"

namespace Morvik {

// Sells three loot crates from one table of member pointers, so captions, checks and purchases
// share the same code for each. Setup writes the texts and switches each button by whether its
// crate can be sold. A click runs that check again, takes the cost from the matching currency
// record, has the prize desk give the paid prize, then refreshes the currency display and raises
// the crate's purchase event. Currencies are matched by name against the game manager's records.
engine::Ref<Shop> Shop::Instance;

// The order is fixed: a crate's position here is the index used by CrateAvailable, by reported_
// and by the three purchase methods.
const Shop::Crate Shop::kCrates[3] = {
    {"Bronze", &Shop::BronzeLootCratePurchaseCurrency, &Shop::BronzeLootCost, &Shop::BronzeRewardID,
     &Shop::Bronze_Title_Description, &Shop::Bronze_TitleText, &Shop::Bronze_Info_Description,
     &Shop::Bronze_InfoText, &Shop::Bronze_Button, &Shop::Bronze_Button_Description,
     &Shop::Bronze_ButtonText, &Shop::OnPurchase_BronzeLoot, RewardType::BronzeLoot},
    {"Silver", &Shop::SilverLootCratePurchaseCurrency, &Shop::SilverLootCost, &Shop::SilverRewardID,
     &Shop::Silver_Title_Description, &Shop::Silver_TitleText, &Shop::Silver_Info_Description,
     &Shop::Silver_InfoText, &Shop::Silver_Button, &Shop::Silver_Button_Description,
     &Shop::Silver_ButtonText, &Shop::OnPurchase_SilverLoot, RewardType::SilverLoot},
    {"Gold", &Shop::GoldLootCratePurchaseCurrency, &Shop::GoldLootCost, &Shop::GoldRewardID,
     &Shop::Gold_Title_Description, &Shop::Gold_TitleText, &Shop::Gold_Info_Description,
     &Shop::Gold_InfoText, &Shop::Gold_Button, &Shop::Gold_Button_Description,
     &Shop::Gold_ButtonText, &Shop::OnPurchase_GoldLoot, RewardType::GoldLoot},
};

// Looked up on demand and kept; while no game manager exists the lookup is repeated on the next
// call, and callers get null.
GameManager* Shop::gameManager() {
  if (!m_gameManager) m_gameManager = GameManager::Instance;
  return m_gameManager.get();
}

// A later shop leaves Instance alone but still raises its own OnAwake.
void Shop::on_create() {
  if (!Instance) Instance.reset(this);
  OnAwake.invoke();
}

// The panel starts hidden, and OnStart is raised last, when captions, buttons and click handlers
// are already in place.
void Shop::on_start() {
  Setup();
  Subscribe();
  if (ShopPanel) {
    ShopPanel->alpha = 0;
    ShopPanel->blocksRaycasts = false;
  }
  OnStart.invoke();
}

void Shop::Setup() {
  for (const Crate& c : kCrates) SetupCrate(c);
}

// The button caption needs a button, a caption text and a currency record of the same name;
// without them it keeps its present text. With the description "BUY! ", a symbol "$" and a cost of
// 1, it reads "BUY! $1.00!" in a culture with a decimal point.
void Shop::SetupCrate(const Crate& c) {
  if (engine::Text* title = (this->*c.titleText).get()) title->set_text(this->*c.title);
  if (engine::Text* info = (this->*c.infoText).get()) info->set_text(this->*c.info);
  engine::Button* button = (this->*c.button).get();
  engine::Text* caption = (this->*c.buttonText).get();
  if (button && caption) {
    const Profile::Currencys* currency = this->*c.currency;
    if (GameManager* gm = gameManager(); gm && currency)
      for (const auto& rec : gm->Currency)
        if (rec && rec->Name == currency->Name)
          caption->set_text(this->*c.buttonDescription + rec->Symbol +
                            engine::Culture::current().format(this->*c.cost, "N2") + "!");
  }
  // The index comes from pointer subtraction, so `c` must be an element of kCrates itself, not a
  // copy.
  CrateAvailable(static_cast<int>(&c - kCrates));
}

// Checks in order of dependence: the currency pointer first, because the later message reads its
// name, then its record, then the rewards. `why` is written only when the result is false.
bool Shop::CheckCrate(const Crate& c, std::string& why) {
  const Profile::Currencys* currency = this->*c.currency;
  if (!currency) {
    why = std::string("The ") + c.name + " crate has no purchase currency!";
    return false;
  }
  GameManager* gm = gameManager();
  if (!gm || !gm->FindCurrency(currency)) {
    why = std::string("The ") + c.name + " crate's currency '" + currency->Name +
          "' has no record in the GameManager!";
    return false;
  }
  std::string lacking;
  if (!PrizeDesk::CanGive(c.kind, lacking)) {
    why = std::string("The ") + c.name + " crate has no rewards to give: " + lacking;
    return false;
  }
  return true;
}

// An index outside 0 to 2 returns false without touching a button or the log. Otherwise the button
// is set on every call, so a crate that becomes sellable is switched back on, while reported_ is
// never cleared and keeps the log to one message per crate for the life of this shop.
bool Shop::CrateAvailable(int crate) {
  if (crate < 0 || crate > 2) return false;
  const Crate& c = kCrates[crate];
  std::string why;
  const bool ok = CheckCrate(c, why);
  if (!ok && !reported_[crate]) {
    reported_[crate] = true;
    host().log.error("Shop:  -" + why);
  }
  if (engine::Button* button = (this->*c.button).get()) button->interactable = ok;
  return ok;
}

// Adds handlers without removing earlier ones, so call UnSubscribe before subscribing again.
void Shop::Subscribe() {
  if (Bronze_Button) Bronze_Button->onClick.add([this] { Shop_Purchase_BronzeLoot(); });
  if (Silver_Button) Silver_Button->onClick.add([this] { Shop_Purchase_SilverLoot(); });
  if (Gold_Button) Gold_Button->onClick.add([this] { Shop_Purchase_GoldLoot(); });
  if (CloseButton) CloseButton->onClick.add([this] { CloseShopPanel(); });
}

// Clears every listener on these buttons, including those added by other code.
void Shop::UnSubscribe() {
  for (const Crate& c : kCrates)
    if (engine::Button* button = (this->*c.button).get()) button->onClick.remove_all();
  if (CloseButton) CloseButton->onClick.remove_all();
}

void Shop::Shop_Purchase_BronzeLoot() {
  Purchase(kCrates[0]);
}
void Shop::Shop_Purchase_SilverLoot() {
  Purchase(kCrates[1]);
}
void Shop::Shop_Purchase_GoldLoot() {
  Purchase(kCrates[2]);
}

// Passing the availability check also means that the game manager and the currency exist, which is
// why both are used below without a null test.
void Shop::Purchase(const Crate& c) {
  // Nothing is charged for a crate that could not hand out its prize.
  if (!CrateAvailable(static_cast<int>(&c - kCrates))) return;
  GameManager* gm = gameManager();
  Profile::Currencys* currency = this->*c.currency;
  const double cost = static_cast<double>(this->*c.cost);
  for (const auto& rec : gm->Currency) {
    if (!rec || rec->Name != currency->Name) continue;
    // A balance equal to the cost is enough: 1 buys a crate costing 1 and leaves 0. A smaller one
    // ends the purchase with a log line, no charge and no event.
    if (rec->Amount < cost) {
      host().log.info(std::string("Shop  -:Tried to Purchase ") + c.name + " Loot!");
      return;
    }
    // The prize is decided and credited with the charge, and both are saved before the spin.
    rec->Amount -= cost;
    // Must follow the subtraction, since the save made while giving the prize is what stores the
    // payment.
    PrizeDesk::GivePaid(this->*c.rewardID, c.kind);
    // Refreshed after the prize is given, so a prize in the same currency shows together with the
    // charge.
    gm->UpdateCurrencyUI(currency);
    (this->*c.onPurchase).invoke();
  }
}

// Runs Setup again before showing, so costs, currencies or rewards changed since the last time
// reach the captions and buttons.
void Shop::OpenShopPanel() {
  if (!ShopPanel) return;
  Setup();
  ShopPanel->alpha = 1;
  ShopPanel->blocksRaycasts = true;
}

// Zero alpha is also what ShopPanelOpen reads as closed; turning off raycast blocking lets clicks
// reach what lies behind the invisible panel.
void Shop::CloseShopPanel() {
  if (!ShopPanel) return;
  ShopPanel->alpha = 0;
  ShopPanel->blocksRaycasts = false;
}

// Built once, on the first call, and shared afterwards. Members are found by these strings, so
// renaming one breaks whatever refers to the old name.
const engine::TypeInfo& Shop::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<Shop>("Shop", &engine::Component::static_type())
          .field("BronzeLootCratePurchaseCurrency", &Shop::BronzeLootCratePurchaseCurrency)
          .field("BronzeLootCost", &Shop::BronzeLootCost)
          .field("BronzeRewardID", &Shop::BronzeRewardID)
          .field("SilverLootCratePurchaseCurrency", &Shop::SilverLootCratePurchaseCurrency)
          .field("SilverLootCost", &Shop::SilverLootCost)
          .field("SilverRewardID", &Shop::SilverRewardID)
          .field("GoldLootCratePurchaseCurrency", &Shop::GoldLootCratePurchaseCurrency)
          .field("GoldLootCost", &Shop::GoldLootCost)
          .field("GoldRewardID", &Shop::GoldRewardID)
          .field("Bronze_Title_Description", &Shop::Bronze_Title_Description)
          .field("Bronze_TitleText", &Shop::Bronze_TitleText)
          .field("Bronze_Info_Description", &Shop::Bronze_Info_Description)
          .field("Bronze_InfoText", &Shop::Bronze_InfoText)
          .field("Bronze_Button", &Shop::Bronze_Button)
          .field("Bronze_Button_Description", &Shop::Bronze_Button_Description)
          .field("Bronze_ButtonText", &Shop::Bronze_ButtonText)
          .field("Silver_Title_Description", &Shop::Silver_Title_Description)
          .field("Silver_TitleText", &Shop::Silver_TitleText)
          .field("Silver_Info_Description", &Shop::Silver_Info_Description)
          .field("Silver_InfoText", &Shop::Silver_InfoText)
          .field("Silver_Button", &Shop::Silver_Button)
          .field("Silver_Button_Description", &Shop::Silver_Button_Description)
          .field("Silver_ButtonText", &Shop::Silver_ButtonText)
          .field("Gold_Title_Description", &Shop::Gold_Title_Description)
          .field("Gold_TitleText", &Shop::Gold_TitleText)
          .field("Gold_Info_Description", &Shop::Gold_Info_Description)
          .field("Gold_InfoText", &Shop::Gold_InfoText)
          .field("Gold_Button", &Shop::Gold_Button)
          .field("Gold_Button_Description", &Shop::Gold_Button_Description)
          .field("Gold_ButtonText", &Shop::Gold_ButtonText)
          .event("OnAwake", &Shop::OnAwake)
          .event("OnStart", &Shop::OnStart)
          .event("OnPurchase_BronzeLoot", &Shop::OnPurchase_BronzeLoot)
          .event("OnPurchase_SilverLoot", &Shop::OnPurchase_SilverLoot)
          .event("OnPurchase_GoldLoot", &Shop::OnPurchase_GoldLoot)
          .field("ShowHelp", &Shop::ShowHelp)
          .field("currentTab", &Shop::currentTab)
          .field("TabStrings", &Shop::TabStrings)
          .field("ShopPanel", &Shop::ShopPanel)
          .field("CloseButton", &Shop::CloseButton)
          .method("Setup", &Shop::Setup)
          .method("Subscribe", &Shop::Subscribe)
          .method("UnSubscribe", &Shop::UnSubscribe)
          .method("Shop_Purchase_BronzeLoot", &Shop::Shop_Purchase_BronzeLoot)
          .method("Shop_Purchase_SilverLoot", &Shop::Shop_Purchase_SilverLoot)
          .method("Shop_Purchase_GoldLoot", &Shop::Shop_Purchase_GoldLoot)
          .method("OpenShopPanel", &Shop::OpenShopPanel)
          .method("CloseShopPanel", &Shop::CloseShopPanel)
          .method("CrateAvailable", &Shop::CrateAvailable)
          .build();
  return t;
}

}  // namespace Morvik
