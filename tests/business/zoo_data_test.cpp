// The zoo's thirty businesses as the data folder ships them, played through and restored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "business/Calculator.h"
#include "business/CloseOpenController.h"
#include "core/OpeningChain.h"
#include "business_fixture.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/event.h"
#include "platform/reflect.h"
#include "settings/AudioManager.h"

namespace Morvik {
namespace {

using business_testing::BusinessFixture;
using Profile::BusinessProfile;

// The three chains, by object name, in the order each opens the next.
const std::vector<std::vector<std::string>> kChains = {
    {"TIGER", "WOLF", "Kangaroo", "Biever", "Turtle", "Penguin", "Peacock", "Gorilla", "Bison",
     "Lizard"},
    {"Fox", "Giraffe", "Alpaka", "Crocodile", "Flamingo", "Parrot", "Fish", "Hippo", "Elephant",
     "Panda"},
    {"BusinessModule FRIES", "BusinessModule SODA", "BusinessModule CORNS", "BusinessModule HOTDOG",
     "BusinessModule POPCORN", "BusinessModule BALOONS", "BusinessModule BURGER",
     "BusinessModule WC", "BusinessModule VATA", "BusinessModule ICECREAM"},
};
const char* const kScenes[] = {"Zoo_AnimalsA", "Zoo_AnimalsB", "Zoo_Stands"};

class ZooData : public ::testing::Test {
 protected:
  // Loads the profiles of a data folder and adds the three level scenes to a world with a game
  // manager.
  void Open(BusinessFixture& f, double cash,
            const std::string& data = MENAGERIE_SOURCE_DIR "/data") {
    // A static call: the log belongs to all events at once, so each Open points it at its own
    // fixture, whose lines Errors reads.
    engine::Event::set_log(&f.host.log);
    f.host.assets = std::make_unique<engine::Assets>(f.host, data);
    ASSERT_TRUE(f.host.assets->load_all());
    f.MakeManager(cash);
    // The main scene's audio manager with its pool of effect sources.
    engine::Object* audio = f.world->create_object("AudioManager");
    auto* manager = audio->add_component<AudioManager>();
    for (int i = 0; i < 4; ++i)
      manager->SFX_Sources.emplace_back(
          f.world->create_object("SFX", audio)->add_component<engine::AudioSource>());
    // And its statistics manager, which the businesses report to.
    const engine::TypeInfo* stats = engine::TypeRegistry::instance().find("StatsManager");
    ASSERT_TRUE(stats && stats->create_component);
    f.world->create_object("StatsManager")
        ->add_component(std::unique_ptr<engine::Component>(stats->create_component()));
    for (const char* scene : kScenes)
      ASSERT_TRUE(f.host.assets->add_scene(*f.world, scene)) << scene;
    // Faults in the data end the setup here, with their messages, before the start could bury them
    // under later ones.
    ASSERT_EQ(f.host.assets->error_count(), 0) << Errors(f);
    f.start();
    for (const auto& chain : kChains)
      for (const std::string& name : chain) {
        engine::Object* o = f.world->find_object(name);
        ASSERT_NE(o, nullptr) << name;
        business[name] = o->get_component<BusinessModule>();
        ASSERT_NE(business[name], nullptr) << name;
      }
  }
  static std::string Errors(const BusinessFixture& f) {
    std::string out;
    for (const auto& l : f.host.log.lines())
      if (l.level == engine::LogLevel::Error) out += l.text + "\n";
    return out;
  }
  // The object a business's card follows and the card itself.
  static engine::Object* CardOf(BusinessModule* b) {
    // The card is an object of its own in the scene, so it is reached through the purchase button,
    // whose object lies directly below it. Without a button the result is null.
    return b->PurchaseButton ? b->PurchaseButton->object().parent() : nullptr;
  }

  // Filled by Open with pointers into the world of the fixture that it was given. A second Open
  // overwrites all thirty entries, so the map speaks for the fixture opened last and must not be
  // used after that one is gone.
  std::map<std::string, BusinessModule*> business;
};

TEST_F(ZooData, ProfilesAreUsableAndKeepTheirOwnKeys) {
  BusinessFixture f;
  Open(f, 0);
  // One set takes both kinds of key, so one profile's count cannot share a key with another's
  // progress either. A shared key would let two businesses overwrite each other's saved values.
  std::set<std::string> keys;
  std::set<const BusinessProfile*> profiles;
  for (const auto& [name, b] : business) {
    const BusinessProfile* p = b->Business_Profile;
    ASSERT_NE(p, nullptr) << name;
    EXPECT_TRUE(p->Usable()) << name << ": " << p->Fault();
    EXPECT_TRUE(profiles.insert(p).second) << name << " shares its profile";
    EXPECT_TRUE(keys.insert(p->OwnedTotal_SaveName).second) << p->OwnedTotal_SaveName;
    EXPECT_TRUE(keys.insert(p->ProgressValue_SaveName).second) << p->ProgressValue_SaveName;
    EXPECT_EQ(p->Turn_Time, p->Turn_Time_Curve.Evaluate(0)) << name << ": the plain time agrees";
  }
  EXPECT_EQ(profiles.size(), 30u);
  EXPECT_EQ(f.host.assets->all(BusinessProfile::static_type()).size(), 30u);
}

TEST_F(ZooData, EachChainStepsUpInPriceAndPayout) {
  BusinessFixture f;
  Open(f, 0);
  for (const auto& chain : kChains) {
    double lastPrice = 0, lastPayout = 0, lastRate = 0;
    for (const std::string& name : chain) {
      const BusinessProfile& p = *business[name]->Business_Profile;
      const double price = Calculator::CashToPurchase(p, 1);
      const double payout = Calculator::CashToCollect(p, 1, 1, false, 0);
      // Payout per unit of turn time. Since it must rise, the turn time may not grow as fast as
      // the payout: five times the payout over four times the time gives 1.25 times the rate and
      // passes, while over five times the time it gives the same rate and fails.
      const double rate = payout / p.Turn_Time;
      if (lastPrice > 0) {
        EXPECT_GE(price, 10 * lastPrice) << name;
        EXPECT_GE(payout, 5 * lastPayout) << name;
        EXPECT_GT(rate, lastRate) << name;
      }
      lastPrice = price, lastPayout = payout, lastRate = rate;
    }
  }
  // The first enclosure and the first stand are bought with the start money of the first level.
  EXPECT_LE(Calculator::CashToPurchase(*business["TIGER"]->Business_Profile, 1) +
                Calculator::CashToPurchase(*business["BusinessModule FRIES"]->Business_Profile, 1),
            100);
}

TEST_F(ZooData, CardsAndPlotsAreCompleteAndApart) {
  BusinessFixture f;
  Open(f, 0);
  std::vector<std::pair<std::string, engine::Vec3>> plots;
  for (const auto& [name, b] : business) {
    EXPECT_TRUE(b->PurchaseButton && b->CollectButton && b->TimerSlider && b->PurchaseText &&
                b->CollectText && b->TotalBusinessOwnedText && b->Speed_MultiplierText &&
                b->Collect_MultiplierText && b->BusinessImageHolder && b->ManagerUIRoot &&
                b->UpgradeUIRoot && !b->IconImageRootPrefab.empty())
        << name;
    auto* fx = b->object().get_component<ModuleFX>();
    ASSERT_NE(fx, nullptr) << name;
    EXPECT_TRUE(fx->AnimationController && fx->CoinIcon_Root) << name;
    auto* model = b->object().get_component<ModuleModel>();
    ASSERT_NE(model, nullptr) << name;
    EXPECT_EQ(model->BuildingModels.size(), 5u) << name;
    for (const auto& m : model->BuildingModels) EXPECT_TRUE(m) << name;
    engine::Object* card = CardOf(b);
    ASSERT_NE(card, nullptr) << name;
    auto* canvas = card->get_component<engine::Canvas>();
    ASSERT_NE(canvas, nullptr) << name;
    EXPECT_EQ(canvas->follow.get(), &b->object()) << name;
    const engine::Vec3 p = b->object().world_position();
    EXPECT_LE(std::abs(p.x), 46) << name;
    EXPECT_LE(std::abs(p.z), 46) << name;
    // Only the plots already seen are compared, so each pair is measured once, 435 in all. The
    // distance runs between the positions of the two objects, not between their edges.
    for (const auto& [other, q] : plots)
      EXPECT_GE((p - q).length(), 12) << name << " and " << other;
    plots.emplace_back(name, p);
  }
}

TEST_F(ZooData, ChainsOpenOneAnother) {
  BusinessFixture f;
  Open(f, 1e30);
  EXPECT_EQ(Errors(f), "");
  for (const auto& chain : kChains)
    for (size_t k = 0; k < chain.size(); ++k) {
      BusinessModule* b = business[chain[k]];
      engine::Object* close = b->object().find_child("Close");
      ASSERT_NE(close, nullptr) << chain[k];
      EXPECT_EQ(CardOf(b)->activeSelf(), k == 0) << chain[k] << ": only the first card shows";
      EXPECT_EQ(close->activeSelf(), k != 0) << chain[k] << ": the closed sign shows";
      EXPECT_EQ(b->PurchaseButton->clickable(), k == 0) << chain[k];
    }
  // Buying each business in turn opens the next: its card, its plot, and the sign goes.
  for (const auto& chain : kChains)
    for (size_t k = 0; k < chain.size(); ++k) {
      BusinessModule* b = business[chain[k]];
      // Beyond the first, a click can only succeed because the step before opened this business:
      // its button was not clickable in the loop above.
      ASSERT_TRUE(b->PurchaseButton->Click()) << chain[k];
      EXPECT_EQ(b->OwnedTotal, 1) << chain[k];
      f.frames(1);
      if (k + 1 < chain.size()) {
        BusinessModule* next = business[chain[k + 1]];
        EXPECT_TRUE(CardOf(next)->activeSelf()) << chain[k + 1];
        EXPECT_FALSE(next->object().find_child("Close")->activeSelf()) << chain[k + 1];
        EXPECT_TRUE(next->object().find_child("Pen")->first_child()->activeInHierarchy())
            << chain[k + 1];
      }
    }
  EXPECT_EQ(f.gm->Business.size(), 30u);
  EXPECT_EQ(Errors(f), "");
}

TEST_F(ZooData, AFinishedZooIsRestoredAsItWasLeft) {
  std::unique_ptr<engine::KeyValueStore> store;
  {
    BusinessFixture f;
    Open(f, 1e30);
    for (const auto& chain : kChains)
      for (const std::string& name : chain) {
        ASSERT_TRUE(business[name]->PurchaseButton->Click()) << name;
        // A second purchase makes the count 2, so that restoring it cannot be confused with a
        // single purchase. No frame runs between the clicks: each first purchase has to open the
        // next business at once.
        business[name]->PurchaseButton->Click();
      }
    f.frames(2);
    f.gm->Save();
    store = std::move(f.host.store);
  }
  BusinessFixture g;
  // The store has to be in place before Open, since the businesses read their counts as they
  // start. With no cash and no clicks, the 2 checked below can come only from it.
  g.host.store = std::move(store);
  Open(g, 0);
  for (const auto& [name, b] : business) {
    EXPECT_EQ(b->OwnedTotal, 2) << name;
    EXPECT_TRUE(CardOf(b)->activeSelf()) << name;
    EXPECT_FALSE(b->object().find_child("Close")->activeSelf()) << name;
    EXPECT_TRUE(b->object().find_child("Pen")->first_child()->activeInHierarchy()) << name;
  }
  EXPECT_EQ(g.gm->Business.size(), 30u);
  EXPECT_EQ(Errors(g), "");
}

// A copy of the data folder with a thirty-first business: a profile, a plot and a card in a
// level scene, opened by Lizard. Either Lizard's scene listeners open it, or it joins the first
// animal chain in the chains' data. No code knows its name.
std::filesystem::path OkapiData(bool inChain) {
  namespace fs = std::filesystem;
  // Process id and variant are part of the name, so test runs side by side and the two variants do
  // not share a folder.
  const fs::path data =
      fs::temp_directory_path() /
      ("menagerie_zoo_extra_" + std::to_string(::getpid()) + (inChain ? "_chain" : "_listeners"));
  // Leftovers must go first: a recursive copy with no overwrite option fails on files that already
  // exist.
  fs::remove_all(data);
  fs::copy(MENAGERIE_SOURCE_DIR "/data", data, fs::copy_options::recursive);
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    return engine::Json::parse(in);
  };
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before anything reads it.
  auto write = [](const fs::path& p, const engine::Json& j) { std::ofstream(p) << j.dump(1); };

  engine::Json profiles = read(data / "profiles" / "businesses.json");
  engine::Json okapi = profiles["assets"].back();  // the last stand's economy, one step up
  okapi["name"] = "Okapi";
  okapi["Name"] = "OKAPI";
  // Both save keys must be new; with the copied ones the Okapi would share its count and progress
  // with the last stand.
  okapi["OwnedTotal_SaveName"] = "Business_OwnedTotal_Okapi";
  okapi["ProgressValue_SaveName"] = "Business_Progress_Okapi";
  write(data / "profiles" / "okapi.json", {{"assets", {okapi}}});

  engine::Json scene = read(data / "scenes" / "Zoo_AnimalsA.json");
  engine::Json plot, card;
  // WOLF serves as the model because it begins closed and is opened by another business. Plot and
  // card are copies, so editing them leaves the originals alone.
  for (auto& o : scene["objects"]) {
    if (o["name"] == "WOLF") plot = o;
    if (o["name"] == "close animal WOLF") card = o;
  }
  // Renaming in the text reaches fields at any depth. The quoted patterns match whole values only,
  // so "close animal WOLF" needs a pair of its own, and KANGAROO/Close is turned away so that the
  // copy does not refer to Kangaroo's sign. The search starts again from the front after each hit
  // and ends because no replacement contains its own search text.
  std::string text = plot.dump();
  for (auto [from, to] :
       {std::pair<std::string, std::string>{"close animal WOLF", "close animal OKAPI"},
        {"\"WOLF\"", "\"OKAPI\""},
        {"\"Wolf\"", "\"Okapi\""},
        {"KANGAROO/Close", "Nowhere/Close"}})
    for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  plot = engine::Json::parse(text);
  // The Okapi ends its chain, so the listeners copied with WOLF's plot go; what they did on a
  // purchase was meant for WOLF.
  plot["components"][0].erase("OnPurchase");
  plot["components"][0].erase("OnSetup");
  plot["position"] = {-40, 0, -40};
  card["name"] = "close animal OKAPI";
  card["components"][0]["follow"] = "OKAPI";
  if (inChain) {
    engine::Json chains = read(data / "profiles" / "chains.json");
    // The first asset is the chain that ends in Lizard, so appending a link makes the Okapi what
    // Lizard opens. Upgrade is left out, and the test still expects no error.
    chains["assets"][0]["Links"].push_back({{"Business", "OKAPI"},
                                            {"Card", "close animal OKAPI"},
                                            {"Tag", "Okapi"},
                                            {"Close", "OKAPI/Close"}});
    write(data / "profiles" / "chains.json", chains);
  } else {
    const engine::Json opens = {
        {{"target", "close animal OKAPI"}, {"method", "SetActive"}, {"args", {true}}},
        {{"target", "OKAPI/Pen/Open"}, {"method", "SetActive"}, {"args", {true}}},
        {{"target", "OKAPI/Close"}, {"method", "SetActive"}, {"args", {false}}}};
    for (auto& o : scene["objects"])
      if (o["name"] == "Lizard")
        for (const char* event : {"OnPurchase", "OnSetup"})
          for (const auto& l : opens) o["components"][0][event].push_back(l);
  }
  scene["objects"].push_back(plot);
  scene["objects"].push_back(card);
  write(data / "scenes" / "Zoo_AnimalsA.json", scene);
  return data;
}

TEST_F(ZooData, AThirtyFirstBusinessIsAnEditOfDataAlone) {
  for (bool inChain : {false, true}) {
    const std::filesystem::path data = OkapiData(inChain);
    BusinessFixture f;
    Open(f, 1e30, data.string());
    BusinessModule* extra = f.world->find_object("OKAPI")->get_component<BusinessModule>();
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->Business_Profile->Name, "OKAPI");
    EXPECT_FALSE(CardOf(extra)->activeSelf());
    EXPECT_TRUE(extra->object().find_child("Close")->activeSelf());
    // Only the first chain is bought, since its last purchase, Lizard, is what opens the extra
    // business in both variants.
    for (const std::string& name : kChains[0]) {
      ASSERT_TRUE(business[name]->PurchaseButton->Click()) << name;
      f.frames(1);
    }
    EXPECT_TRUE(CardOf(extra)->activeSelf()) << inChain;
    EXPECT_FALSE(extra->object().find_child("Close")->activeSelf()) << inChain;
    EXPECT_TRUE(extra->object().find_child("Pen")->first_child()->activeInHierarchy()) << inChain;
    ASSERT_TRUE(extra->PurchaseButton->Click());
    EXPECT_EQ(extra->OwnedTotal, 1);
    EXPECT_EQ(Errors(f), "");
    if (inChain) {
      // Only the chain variant gives Lizard a next station; with scene listeners the openings know
      // nothing of the Okapi.
      const Openings::Station* s = f.gm->openings().Find("Lizard");
      ASSERT_TRUE(s && s->next);
      EXPECT_EQ(s->next->Business, "OKAPI");
    }
    std::filesystem::remove_all(data);
  }
}

// The controller puts every card, plot and locked look back as ownership says, once every
// business has loaded and whenever it is asked; a name a loaded chain lacks is named once.
TEST_F(ZooData, TheControllerReappliesEveryOpening) {
  BusinessFixture f;
  // The controller exists before the businesses load, so it is there as they arrive, and the count
  // of 1 shows that it does not check again with each frame.
  engine::Object* o = f.world->create_object("CloseOpenController");
  auto* controller = o->add_component<CloseOpenController>();
  f.store().set_int("Business_OwnedTotal_Tiger", 3);
  f.store().set_int("Business_OwnedTotal_Wolf", 1);
  f.store().set_int("Business_OwnedTotal_Lizard", 2);  // bought, though Bison is not
  Open(f, 0);
  f.frames(2);
  EXPECT_EQ(controller->Checks(), 1) << "once every business has loaded";
  // Everything out of place, as a broken scene would have it.
  for (const auto& chain : kChains)
    for (const std::string& name : chain) {
      // Every card and every sign is put on show, so each false expected below is the controller's
      // work, and each true shows something it was right to leave.
      CardOf(business[name])->SetActive(true);
      business[name]->object().find_child("Close")->SetActive(true);
    }
  controller->CheckAllElements();
  auto closed = [&](const std::string& n) {
    return business[n]->object().find_child("Close")->activeSelf();
  };
  // A card follows the ownership of the step before: Tiger is owned, so WOLF's card stays, and
  // Bison is not, so Lizard's goes although Lizard itself is owned. The sign goes if either the
  // business or the one before it is owned, which is why Lizard has neither card nor sign.
  EXPECT_TRUE(CardOf(business["WOLF"])->activeSelf());
  EXPECT_FALSE(closed("WOLF"));
  EXPECT_TRUE(CardOf(business["Kangaroo"])->activeSelf()) << "Wolf is owned";
  EXPECT_FALSE(closed("Kangaroo"));
  EXPECT_FALSE(CardOf(business["Biever"])->activeSelf());
  EXPECT_TRUE(closed("Biever"));
  EXPECT_FALSE(CardOf(business["Lizard"])->activeSelf()) << "Bison is not owned";
  EXPECT_FALSE(closed("Lizard")) << "the last of a chain, owned, loses its locked look";
  EXPECT_FALSE(closed("TIGER")) << "the first of a chain, owned, too";
  EXPECT_FALSE(CardOf(business["Giraffe"])->activeSelf());
  EXPECT_TRUE(closed("Giraffe"));
  EXPECT_TRUE(closed("Fox")) << "the first of a chain not owned keeps its look";
  EXPECT_EQ(Errors(f), "");

  // A chain that names an object the scene lacks: named with file and field, once.
  business["Turtle"]->object().set_name("TURTLE (old)");
  // Two checks, yet the whole error text below must be one line: a repeat or any other error would
  // fail the comparison.
  controller->CheckAllElements();
  controller->CheckAllElements();
  const std::string file = MENAGERIE_SOURCE_DIR "/data/profiles/chains.json";
  EXPECT_EQ(Errors(f),
            "CloseOpenController:  -" + file +
                ": Animals, first.Links[4].Business: no scene object 'Turtle' with a business\n");
}

}  // namespace
}  // namespace Morvik
