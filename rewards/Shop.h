// The shop: bronze, silver and gold loot crates, each paid in its currency and handing a reward of
// its type to the reward manager, which spins, picks, credits and shows the prize.
#pragma once

#include <string>
#include <vector>

#include "core/Currency.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/widgets.h"
#include "rewards/PrizeDesk.h"

namespace Morvik {

class GameManager;

class Shop : public engine::Component {
 public:
  Shop() { set_no_frame_hook(); }
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first shop created.
  static engine::Ref<Shop> Instance;

  Profile::Currencys* BronzeLootCratePurchaseCurrency = nullptr;
  float BronzeLootCost = 1;
  int BronzeRewardID = -1;
  Profile::Currencys* SilverLootCratePurchaseCurrency = nullptr;
  float SilverLootCost = 1;
  int SilverRewardID = -1;
  Profile::Currencys* GoldLootCratePurchaseCurrency = nullptr;
  float GoldLootCost = 1;
  int GoldRewardID = -1;
  std::string Bronze_Title_Description = "BRONZE LOOT CRATE!";
  engine::Ref<engine::Text> Bronze_TitleText;
  std::string Bronze_Info_Description = "-WIN UPTO 500!";
  engine::Ref<engine::Text> Bronze_InfoText;
  engine::Ref<engine::Button> Bronze_Button;
  std::string Bronze_Button_Description = "BUY! ";
  engine::Ref<engine::Text> Bronze_ButtonText;
  std::string Silver_Title_Description = "SILVER LOOT CRATE!";
  engine::Ref<engine::Text> Silver_TitleText;
  std::string Silver_Info_Description = "-WIN UPTO 750!";
  engine::Ref<engine::Text> Silver_InfoText;
  engine::Ref<engine::Button> Silver_Button;
  std::string Silver_Button_Description = "BUY! ";
  engine::Ref<engine::Text> Silver_ButtonText;
  std::string Gold_Title_Description = "GOLD LOOT CRATE!";
  engine::Ref<engine::Text> Gold_TitleText;
  std::string Gold_Info_Description = "-WIN UPTO 1000!";
  engine::Ref<engine::Text> Gold_InfoText;
  engine::Ref<engine::Button> Gold_Button;
  std::string Gold_Button_Description = "BUY! ";
  engine::Ref<engine::Text> Gold_ButtonText;
  engine::Event OnAwake, OnStart, OnPurchase_BronzeLoot, OnPurchase_SilverLoot, OnPurchase_GoldLoot;
  bool ShowHelp = false;
  int currentTab = 0;
  std::vector<std::string> TabStrings{"Settings", "UI", "Events"};
  // The shop's own panel and its close button, for a scene without a menu to hold it.
  engine::Ref<engine::PanelGroup> ShopPanel;
  engine::Ref<engine::Button> CloseButton;

  GameManager* gameManager();

 protected:
  void on_create() override;
  void on_start() override;

 public:
  virtual void Setup();
  virtual void Subscribe();
  virtual void UnSubscribe();
  virtual void Shop_Purchase_BronzeLoot();
  virtual void Shop_Purchase_SilverLoot();
  virtual void Shop_Purchase_GoldLoot();

  // Shows or hides the shop's own panel; opening it checks the crates again.
  void OpenShopPanel();
  void CloseShopPanel();
  bool ShopPanelOpen() const { return ShopPanel && ShopPanel->alpha > 0; }
  // Whether the crate can be sold at all: its currency, a record of it and its rewards are there.
  // A crate that cannot is logged once and its button is switched off.
  bool CrateAvailable(int crate);

 private:
  struct Crate {
    const char* name;
    Profile::Currencys* Shop::*currency;
    float Shop::*cost;
    int Shop::*rewardID;
    std::string Shop::*title;
    engine::Ref<engine::Text> Shop::*titleText;
    std::string Shop::*info;
    engine::Ref<engine::Text> Shop::*infoText;
    engine::Ref<engine::Button> Shop::*button;
    std::string Shop::*buttonDescription;
    engine::Ref<engine::Text> Shop::*buttonText;
    engine::Event Shop::*onPurchase;
    RewardType kind;
  };
  static const Crate kCrates[3];

  void SetupCrate(const Crate& c);
  void Purchase(const Crate& c);
  bool CheckCrate(const Crate& c, std::string& why);

  engine::Ref<GameManager> m_gameManager;
  bool reported_[3] = {false, false, false};
};

}  // namespace Morvik
