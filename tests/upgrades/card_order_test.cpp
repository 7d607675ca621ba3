// The shipped zoo's manager list: what can be bought first, then by price; hired keepers fold away
// and the fold button shows them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/lib/session.h"
#include "core/GameManager.h"
#include "platform/object.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "upgrades/CardList.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace {

class ManagerList : public ::testing::Test {
 protected:
  void SetUp() override {
    app::SessionOptions so;
    so.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    so.store_path = ":memory:";
    so.echo_log = false;
    session = std::make_unique<app::Session>(so);
    ASSERT_EQ(session->start(), 0) << session->error();
    // A zoo owning the tiger, the wolf, the kangaroo and the fries stand.
    engine::KeyValueStore& store = *session->host().store;
    for (const char* key : {"Business_OwnedTotal_Tiger", "Business_OwnedTotal_Wolf",
                            "Business_OwnedTotal_Kangaroo", "Business_OwnedTotal_Fries"})
      store.set_int(key, 1);
    store.flush();
    ASSERT_EQ(session->restart(), 0) << session->error();
    session->settle();
    Frames(10);
    session->world().for_each<Morvik::CardList>([&](Morvik::CardList& l) {
      if (l.object().parent() && l.object().parent()->name() == "ManagersPanel") list = &l;
    });
    ASSERT_NE(list, nullptr);
    gm = Morvik::GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->frame(1.f / 60);
  }
  // Cash set and a second for the list to look again.
  void Cash(double amount) {
    gm->Currency[0]->Amount = amount;
    Frames(60);
  }
  // The names of the first `n` rows, in the list's order.
  std::vector<std::string> Rows(size_t n) {
    std::vector<std::pair<int, std::string>> rows;
    for (engine::Object* card : list->object().children()) {
      const int row = list->RowOf(card);
      const auto* u = card->get_component<Morvik::UpgradeModule>();
      if (row >= 0 && u && u->Upgrade_Profile) rows.emplace_back(row, u->Upgrade_Profile->Name);
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    for (size_t i = 0; i < rows.size() && i < n; ++i) out.push_back(rows[i].second);
    return out;
  }
  Morvik::UpgradeModule* Keeper(const std::string& name) {
    for (engine::Object* card : list->object().children())
      if (auto* u = card->get_component<Morvik::UpgradeModule>();
          u && u->Upgrade_Profile && u->Upgrade_Profile->Name == name)
        return u;
    return nullptr;
  }
  std::string FoldText() {
    auto* t = list->FoldButton->object().get_component_in_children<engine::Text>();
    return t ? t->text : "";
  }

  std::unique_ptr<app::Session> session;
  Morvik::CardList* list = nullptr;
  Morvik::GameManager* gm = nullptr;
};

TEST_F(ManagerList, WhatCanBeBoughtComesFirstThenThePrice) {
  // The keepers of the owned businesses by price, where the scene lists them tiger, wolf,
  // kangaroo, ..., fries.
  Cash(2000);
  EXPECT_EQ(Rows(5), (std::vector<std::string>{"TIGER KEEPER", "FRIES KEEPER", "WOLF KEEPER",
                                               "KANGAROO KEEPER"}));
  // The upgrades' list: what the player's Tokens pay for comes before the dearer Cash offers,
  // and goes back among them when the Tokens are spent.
  Morvik::CardList* keepers = list;
  session->world().for_each<Morvik::CardList>([&](Morvik::CardList& l) {
    if (l.object().parent() && l.object().parent()->name() == "UpgradesPanel") list = &l;
  });
  ASSERT_NE(list, keepers);
  Morvik::GameCurrency* tokens = gm->Currency[1].get();
  const std::vector<std::string> cash_offers = {"TIGER TOYS",     "ZOO MAP",
                                                "WOLF HOWL SHOW", "GIFT SHOP COUPONS",
                                                "ZOO DIRECTOR",   "EXPRESS TRAM"};
  const std::vector<std::string> tokens_offers = {"DOUBLE FRYER", "NIGHT SAFARI", "GOLDEN TICKET"};
  auto joined = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  tokens->Amount = 0;
  Cash(0);
  EXPECT_EQ(Rows(12), joined(cash_offers, tokens_offers)) << "nothing paid for: Cash, then Tokens";
  tokens->Amount = 30;
  Cash(0);
  EXPECT_EQ(Rows(12), joined(tokens_offers, cash_offers));
  // Cash for the two cheapest and Tokens for the cheapest Tokens offer.
  tokens->Amount = 5;
  Cash(static_cast<double>(Keeper("ZOO MAP")->Upgrade_Profile->Purchase_Cost));
  EXPECT_EQ(Rows(4),
            (std::vector<std::string>{"TIGER TOYS", "ZOO MAP", "DOUBLE FRYER", "WOLF HOWL SHOW"}));
}

// The list keeps each card's upgrade between looks: a price changed under it, a card destroyed and
// a card that only now carries an upgrade are all taken into the next look.
TEST_F(ManagerList, EachLookFollowsPricesAndCardsChangedSinceTheLast) {
  Cash(2000);
  ASSERT_EQ(Rows(4), (std::vector<std::string>{"TIGER KEEPER", "FRIES KEEPER", "WOLF KEEPER",
                                               "KANGAROO KEEPER"}));
  Keeper("KANGAROO KEEPER")->Upgrade_Profile->Purchase_Cost = 1;
  Frames(60);
  EXPECT_EQ(Rows(4), (std::vector<std::string>{"KANGAROO KEEPER", "TIGER KEEPER", "FRIES KEEPER",
                                               "WOLF KEEPER"}));

  session->world().destroy(&Keeper("TIGER KEEPER")->object());
  Frames(60);
  EXPECT_EQ(Rows(3), (std::vector<std::string>{"KANGAROO KEEPER", "FRIES KEEPER", "WOLF KEEPER"}));

  // A card without an upgrade sorts last; given the fries keeper's upgrade, it takes its place.
  Morvik::UpgradeModule* fries = Keeper("FRIES KEEPER");
  engine::Object* blank = session->world().create_object("Blank", &list->object());
  Frames(60);
  EXPECT_EQ(list->RowOf(blank), list->ShownCount() - 1);
  auto* copy = blank->add_component<Morvik::UpgradeModule>();
  copy->Upgrade_Profile = fries->Upgrade_Profile;
  copy->business_Module = fries->business_Module;
  copy->UpgradePurchaseButton = fries->UpgradePurchaseButton;
  Frames(60);
  EXPECT_EQ(list->RowOf(blank), list->RowOf(&fries->object()) + 1);
}

TEST_F(ManagerList, HiredKeepersFoldAwayAndTheFoldShowsThemAgain) {
  ASSERT_TRUE(list->FoldButton);
  EXPECT_FALSE(list->FoldButton->object().activeSelf()) << "nothing hired, nothing to fold";
  Cash(30000);
  Morvik::UpgradeModule* tiger = Keeper("TIGER KEEPER");
  ASSERT_NE(tiger, nullptr);
  ASSERT_TRUE(tiger->UpgradePurchaseButton->Click());
  Frames(60);
  EXPECT_TRUE(tiger->IsOwned);
  EXPECT_EQ(list->RowOf(&tiger->object()), -1) << "the hired keeper is folded away";
  EXPECT_EQ(list->FoldedCount(), 1);
  EXPECT_TRUE(list->FoldButton->object().activeSelf());
  EXPECT_EQ(FoldText(), "HIRED 1 +");

  ASSERT_TRUE(list->FoldButton->Click());
  Frames(60);
  EXPECT_EQ(FoldText(), "HIRED 1 -");
  const int row = list->RowOf(&tiger->object());
  EXPECT_GE(row, 0) << "shown again";
  EXPECT_TRUE(tiger->object().activeSelf());
  EXPECT_FALSE(tiger->UpgradePurchaseButton->interactable) << "a hired keeper is not sold twice";
  // It stays shown, after what can still be bought.
  EXPECT_EQ(Rows(1), (std::vector<std::string>{"FRIES KEEPER"}));

  ASSERT_TRUE(list->FoldButton->Click());
  Frames(60);
  EXPECT_EQ(list->RowOf(&tiger->object()), -1);
  EXPECT_EQ(FoldText(), "HIRED 1 +");
}

}  // namespace
