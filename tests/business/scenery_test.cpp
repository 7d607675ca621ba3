// The scenery that follows ownership: building stages, coin and sounds, the next business opening.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "business_fixture.h"
#include "core/NumberFormat.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "settings/AudioManager.h"

namespace Morvik {
namespace {

using business_testing::BusinessFixture;
using business_testing::Card;

// Indices of the stages that are shown.
std::set<int> Shown(const ModuleModel& m) {
  std::set<int> out;
  for (size_t i = 0; i < m.BuildingModels.size(); ++i)
    if (m.BuildingModels[i]->activeSelf()) out.insert(static_cast<int>(i));
  return out;
}

TEST(ModuleModel, StagesFollowTheBusinessLevel) {
  struct Row {
    int32_t level;
    std::set<int> shown;
  };
  const Row rows[] = {
      {1, {}},              // stage 0: the start look goes, nothing else comes yet
      {10, {1}},            // stage 1
      {30, {1, 2}},         // stage 2: every stage up to it
      {100, {1, 2, 3, 4}},  // the last threshold has no upper bound
      {0, {1, 2, 3, 4}},    // below the first threshold counts as stage 5
  };
  for (const Row& r : rows) {
    BusinessFixture f;
    auto p = f.MakeProfile("Stages");
    f.MakeManager(0);
    Card c = f.MakeBusiness("Stages", p.get());
    f.start();
    EXPECT_EQ(Shown(*c.model), std::set<int>{0}) << "at start only stage 0";
    // The count is set directly, which bypasses the purchase and its effects, so the stages must
    // be brought up to date by hand. Level 30 then turns stage 0 off and stages 1 and 2 on.
    c.module->OwnedTotal = r.level;
    c.model->SetBuildToShow();
    EXPECT_EQ(Shown(*c.model), r.shown) << "level " << r.level;
  }
}

TEST(ModuleModel, ByPlayerLevelShowsOneStageAndLeavesTheRest) {
  BusinessFixture f;
  auto p = f.MakeProfile("Player");
  f.MakeManager(0, 12);
  Card c = f.MakeBusiness("Player", p.get());
  f.start();
  // Switched only after the start, so stage 0 is already on show. Player level 12 then adds stage
  // 1 and hides nothing, which gives {0, 1}; by the business's own count, level 10 in the table
  // above leaves stage 1 alone on show.
  c.model->BasedOnTotalOwned = false;
  int changes = 0;
  c.model->OnBuildChange.add([&] { ++changes; });
  c.model->SetBuildToShow();
  EXPECT_EQ(Shown(*c.model), (std::set<int>{0, 1}));
  EXPECT_EQ(changes, 1);
}

TEST(ModuleModel, FirstPurchaseHidesTheStartLook) {
  BusinessFixture f;
  auto p = f.MakeProfile("Buy");
  f.MakeManager(10);
  Card c = f.MakeBusiness("Buy", p.get());
  f.start();
  // The first purchase brings the count to 1, and the model must follow without a call from the
  // test. The result matches the level 1 row above: stage 0 goes and nothing replaces it.
  ASSERT_TRUE(c.buy->Click());
  EXPECT_TRUE(Shown(*c.model).empty());
}

// Three effect sources on an audio manager; the `playing` ones are busy with a long clip.
struct Sounds {
  explicit Sounds(BusinessFixture& f, std::vector<bool> playing) {
    long_clip.length = 60;
    clip.length = 1;
    engine::Object* o = f.world->create_object("AudioManager");
    manager = o->add_component<AudioManager>();
    for (size_t i = 0; i < playing.size(); ++i) {
      auto* s = f.world->create_object("Source" + std::to_string(i), o)
                    ->add_component<engine::AudioSource>();
      if (playing[i]) s->PlayOneShot(&long_clip);
      // The list order is the search order, so an index in the tests means the same place in this
      // list and in sources.
      manager->SFX_Sources.emplace_back(s);
      sources.push_back(s);
    }
  }
  engine::AudioClip long_clip, clip;
  AudioManager* manager = nullptr;
  std::vector<engine::AudioSource*> sources;
};

TEST(ModuleFX, PlaysOnTheFirstIdleSource) {
  struct Row {
    std::vector<bool> playing;
    int played_on;  // -1: nothing
  };
  const Row rows[] = {
      {{false, false, false}, 0}, {{true, true, false}, 2}, {{true, true, true}, -1}};
  for (const Row& r : rows) {
    BusinessFixture f;
    Sounds sounds(f, r.playing);
    auto p = f.MakeProfile("Fx");
    f.MakeManager(0);
    Card c = f.MakeBusiness("Fx", p.get());
    c.fx->Play_SFX(&sounds.clip, 0.75f, false);
    for (size_t i = 0; i < sounds.sources.size(); ++i) {
      // At -1 no index matches, so with every source busy each of them must be found without the
      // new clip: the sound is dropped instead of cutting another off.
      const bool here = static_cast<int>(i) == r.played_on;
      EXPECT_EQ(sounds.sources[i]->playing_clip() == &sounds.clip, here) << i;
      if (here) {
        EXPECT_EQ(sounds.sources[i]->volume, 0.75f);
        EXPECT_FALSE(sounds.sources[i]->loop);
      }
    }
  }
}

TEST(ModuleFX, WithoutAnAudioManagerLogsAndPlaysNothing) {
  BusinessFixture f;
  auto p = f.MakeProfile("Quiet");
  f.MakeManager(0);
  Card c = f.MakeBusiness("Quiet", p.get());
  engine::AudioClip clip;
  // No Sounds object is made here, so the search for a manager comes up empty. The call must
  // return normally and log the text below, which is compared letter by letter, spelling included.
  c.fx->Play_SFX(&clip, 0.75f, false);
  EXPECT_TRUE(f.host.log.contains(
      "ModuleFX:  -Tryed to Play SFX but couldn't find an Audio Manager in the Scene!"));
}

TEST(ModuleFX, PurchaseAndCollectionPlayTheCoinAndASound) {
  BusinessFixture f;
  Sounds sounds(f, {false, false});
  auto p = f.MakeProfile("Coin");
  p->audioFX_Purchase = {&sounds.clip};
  p->audioFX_Collect = {&sounds.clip};
  f.MakeManager(10);
  Card c = f.MakeBusiness("Coin", p.get());
  engine::Object* coin = f.world->create_object("Coin");
  auto* image = coin->add_component<engine::Image>();
  auto* animator = coin->add_component<engine::Animator>();
  c.fx->CoinIcon_Root = image;
  c.fx->AnimationController = animator;
  f.start();
  ASSERT_TRUE(c.buy->Click());
  EXPECT_EQ(image->sprite, "coin");
  EXPECT_EQ(animator->current_transition(), "MoveUp");
  EXPECT_EQ(sounds.sources[0]->playing_clip(), &sounds.clip);
  // The same trigger again while MoveUp is still the current transition: the count stays at 1.
  // That makes the 2 at the end mean one MoveUp and one MoveDown.
  c.fx->Play_CoinFX("coin", "MoveUp");
  EXPECT_EQ(animator->trigger_count(), 1) << "a running transition is not fired again";
  f.frames(6);
  ASSERT_TRUE(c.collect->Click());
  EXPECT_EQ(animator->current_transition(), "MoveDown");
  EXPECT_EQ(animator->trigger_count(), 2);
}

// Every collection, by hand or by a manager, floats its amount up from the card and fades it;
// with reduced motion the amount stays in place and fades all the same.
TEST(ModuleFX, EveryCollectionFloatsItsAmountUpAndAway) {
  for (bool reduced : {false, true}) {
    BusinessFixture f;
    f.host.display.reducedMotion = reduced;
    auto p = f.MakeProfile("Coin");
    f.cash.Symbol = "$";
    f.MakeManager(1e6);
    Card c = f.MakeBusiness("Coin", p.get());
    engine::Object* amount = f.world->create_object("Amount");
    auto* pill = amount->add_component<engine::Image>();
    // Rising means a smaller y here, so from a start at -30 the highest point allowed later is -30
    // - AmountRise.
    pill->rect = {45, -30, 130, 26};
    auto* group = amount->add_component<engine::PanelGroup>();
    auto* label = f.world->create_object("Label", amount)->add_component<engine::Text>();
    c.fx->AmountRoot = pill;
    c.fx->AmountText = label;
    f.start();
    EXPECT_FALSE(amount->activeSelf()) << "hidden until something is collected";
    ASSERT_TRUE(c.buy->Click());
    EXPECT_FALSE(amount->activeSelf()) << "a purchase collects nothing";
    f.frames(6);
    const double before = f.Cash().Amount;
    ASSERT_TRUE(c.collect->Click());
    // What was collected is measured as the change in cash, so the label is held against the money
    // really paid and not against a figure of its own.
    const double collected = f.Cash().Amount - before;
    ASSERT_GT(collected, 0);
    std::string number;
    // The expected text comes from the same formatter, so this checks the amount, the plus and the
    // symbol rather than the rounding.
    ASSERT_TRUE(NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), collected, "N0",
                                                    "N3", number));
    EXPECT_EQ(label->text, "+$" + number) << reduced;
    EXPECT_TRUE(amount->activeSelf());
    float lastY = pill->rect.y, lastAlpha = group->alpha;
    EXPECT_EQ(lastY, -30);
    EXPECT_EQ(lastAlpha, 1);
    for (int i = 0; i < 6; ++i) {  // 0.1 s frames: 0.6 s of the 1.4 s
      f.frames(1, 0.1f);
      if (reduced)
        EXPECT_EQ(pill->rect.y, -30) << "no movement";
      else
        EXPECT_LT(pill->rect.y, lastY) << "rises every frame";
      lastY = pill->rect.y;
    }
    EXPECT_EQ(group->alpha, 1) << "fully seen for a while";
    // The ten frames so far make 1.0 s of the 1.4 s, so the fade is under way but not finished.
    f.frames(4, 0.1f);
    EXPECT_LT(group->alpha, 1) << "then fades";
    EXPECT_GT(group->alpha, 0);
    // With 1.5 s in all the amount is past its 1.4 s and must be hidden.
    f.frames(5, 0.1f);
    EXPECT_FALSE(amount->activeSelf()) << "and is gone";
    if (!reduced) {
      EXPECT_GE(pill->rect.y, -30 - c.fx->AmountRise);
    }
    // A manager's collection floats its amount too, and starts it again from its place.
    c.module->IsAutoCollecting = true;
    // The frame in which the manager collects is not known here, so up to 40 frames of 0.25 s, 10
    // s in all, are tried. A look after each frame cannot miss an amount that stays for 1.4 s, and
    // the loop stops at the first sight of it.
    bool floated = false;
    for (int i = 0; i < 40 && !floated; ++i) {
      f.frames(1, 0.25f);
      floated = amount->activeSelf();
    }
    EXPECT_TRUE(floated) << reduced;
    // The effect, idle since the first amount went, moves on again.
    const float y = pill->rect.y;
    const float age = c.fx->AmountAge();
    f.frames(1, 0.1f);
    EXPECT_GT(c.fx->AmountAge(), age) << reduced;
    if (!reduced) {
      EXPECT_LT(pill->rect.y, y);
    }
  }
}

TEST(ModuleFX, EachCoinAnimationNamesItsTriggerAndOtherValuesNone) {
  using Anim = Profile::BusinessProfile::CoinAnims;
  // The casts stand for numbers outside the five named animations, on either side. They must give
  // an empty name, not that of a neighbour.
  const std::pair<Anim, std::string> cases[] = {
      {Anim::MoveUp, "MoveUp"},       {Anim::MoveDown, "MoveDown"}, {Anim::MoveLeft, "MoveLeft"},
      {Anim::MoveRight, "MoveRight"}, {Anim::Spin, "Spin"},         {static_cast<Anim>(5), ""},
      {static_cast<Anim>(-1), ""},
  };
  for (const auto& [anim, name] : cases)
    EXPECT_EQ(Profile::BusinessProfile::CoinAnimName(anim), name) << static_cast<int>(anim);
}

// The objects an owned business opens, as the zoo's scenes hold them.
struct Opened {
  // Builds one locked business as a chain link describes it: for WOLF the card "close animal
  // WOLF", a pen tagged "Wolf" with a child Open, and "WOLF" with a child Close. Opening switches
  // the child and not the tagged pen, so inside is what the tests look at.
  Opened(BusinessFixture& f, const std::string& business, const std::string& name,
         const std::string& tag) {
    card = f.world->create_object(name);
    engine::Object* pen = f.world->create_object(tag + "Pen");
    pen->tag = tag;
    inside = f.world->create_object("Open", pen);
    close = f.world->create_object("Close", f.world->create_object(business));
    card->SetActive(false);
    inside->SetActive(false);
  }
  engine::Object* card = nullptr;
  engine::Object* inside = nullptr;
  engine::Object* close = nullptr;  // the plot's locked look
};

TEST(BusinessChain, AnOwnedBusinessOpensTheNextOne) {
  BusinessFixture f;
  f.UseShippedData();
  Opened wolf(f, "WOLF", "close animal WOLF", "Wolf");
  auto p = f.MakeProfile("Tiger");
  f.MakeManager(10);
  Card tiger = f.MakeBusiness("TIGER", p.get());
  // Both are put on show first, against the state of ownership, so that finding them hidden proves
  // that the start closed them.
  wolf.card->SetActive(true);
  wolf.inside->SetActive(true);
  f.start();
  EXPECT_FALSE(wolf.card->activeSelf()) << "not owned: the next business stays closed";
  EXPECT_FALSE(wolf.inside->activeSelf());
  EXPECT_TRUE(wolf.close->activeSelf());
  // No frame runs between the click and the checks: the opening must be done within the purchase
  // itself.
  ASSERT_TRUE(tiger.buy->Click());
  EXPECT_TRUE(wolf.card->activeSelf());
  EXPECT_TRUE(wolf.inside->activeSelf());
  EXPECT_FALSE(wolf.close->activeSelf()) << "the locked look goes as the plot opens";
  EXPECT_EQ(f.errors(), 0u);
}

TEST(BusinessChain, OwnedAtStartOpensAtOnce) {
  BusinessFixture f;
  f.UseShippedData();
  Opened soda(f, "BusinessModule SODA", "close SODA", "Soda");
  auto p = f.MakeProfile("Fries");
  // The key is built on the profile's name, Fries, while the chain is found by the object's name,
  // BusinessModule FRIES; the two are independent.
  f.store().set_int("Business_OwnedTotal_Fries", 4);
  f.MakeManager(0);
  f.MakeBusiness("BusinessModule FRIES", p.get());
  f.start();
  EXPECT_TRUE(soda.card->activeSelf());
  EXPECT_TRUE(soda.inside->activeSelf());
  EXPECT_FALSE(soda.close->activeSelf());
}

TEST(BusinessChain, LastOfAChainOpensNothingAndMissingObjectsAreNamed) {
  BusinessFixture f;
  f.UseShippedData();
  auto last = f.MakeProfile("Lizard");
  auto first = f.MakeProfile("Fox");
  f.MakeManager(100);
  Card lizard = f.MakeBusiness("Lizard", last.get());
  Card fox = f.MakeBusiness("Fox", first.get());
  f.start();
  // Fox's missing objects are reported by the end of the start, without a purchase. Counting from
  // here keeps them apart from Lizard's click, which must add none.
  const size_t before = f.errors();
  ASSERT_TRUE(lizard.buy->Click());
  EXPECT_EQ(f.errors(), before) << "the last business of a chain opens nothing";
  EXPECT_TRUE(f.host.log.contains("'Fox' cannot open 'close animal GIRAFFE'"));
  EXPECT_TRUE(f.host.log.contains("'Fox' cannot open the object tagged 'Giraffe'"));
  // Links[1] is Giraffe, the link being opened, and not Fox's own at index 0.
  EXPECT_TRUE(f.host.log.contains("profiles/chains.json: Animals, second.Links[1].Card)"))
      << "the message names the data that asks for the object";
  ASSERT_TRUE(fox.buy->Click());
  EXPECT_EQ(fox.module->OwnedTotal, 1) << "a scene error does not stop the purchase";
}

}  // namespace
}  // namespace Morvik
