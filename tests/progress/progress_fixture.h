// A world with a statistics manager and, when asked, an achievement manager with achievements
// made in code; the shipped templates serve for pop-ups and rows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/lib/register_types.h"
#include "platform/assets.h"
#include "platform/host.h"
#include "platform/memory_store.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "progress/Achievement.h"
#include "progress/AchievementManager.h"
#include "progress/AchievementPrefab.h"
#include "progress/StatsManager.h"

namespace progress_testing {

using Morvik::AchievementManager;
using Morvik::StatsManager;
using Morvik::Profile::Achievement;
using Morvik::Profile::StatType;
using Type = Achievement::AchievementType;

// Builds a world with a statistics manager and, on request, an achievement manager wired to its
// roots and templates, so that tests drive the progress code through real frames. Achievements
// have to be added before Start, which hands their pointers to the manager, creates the objects in
// one batch and steps one frame. Report then raises statistics, while Row and Popups read what
// came of them. The host with its store and the achievements live on through Restart; the world
// and both managers are replaced.
struct Options {
  bool achievements = true;
  bool popups = true;
  bool rows = true;
  std::string row_template = "AchievementRow";
};

class ProgressFixture {
 public:
  ProgressFixture() {
    Morvik::register_all_types();
    host.log.set_echo(false);
    // Held in memory and made per fixture, so what one test saves cannot reach another.
    host.store = std::make_unique<engine::MemoryStore>();
    host.assets =
        std::make_unique<engine::Assets>(host, std::string(MENAGERIE_SOURCE_DIR) + "/data");
    world = std::make_unique<engine::World>(host);
  }

  // An achievement kept by the fixture, with keys of its own.
  Achievement* Add(const std::string& key, Type type, double required) {
    auto a = std::make_unique<Achievement>();
    a->asset_name = key;
    a->Name = "NAME " + key;
    a->Info = "INFO " + key;
    a->Icon = "icon_" + key;
    a->Type = type;
    a->RequiredValue = required;
    // Both keys derive from the one given: Add("any", ...) saves under "Achievement_any" and
    // "AchievementHasCollected_any".
    a->Achievement_SaveName = "Achievement_" + key;
    a->AchievementHasCollect_SaveName = "AchievementHasCollected_" + key;
    achievements.push_back(std::move(a));
    // The pointer stays good when the vector grows, since the vector moves only the owning
    // pointers.
    return achievements.back().get();
  }

  // The managers (and their roots), created at once and started by one frame.
  void Start(Options o) {
    // Roots, achievements and template names are filled in inside the batch, so they are set
    // before the first frame runs.
    world->begin_batch("Test");
    stats = world->create_object("StatsManager")->add_component<StatsManager>();
    if (o.achievements) {
      engine::Object* canvas = world->create_object("Canvas");
      canvas->add_component<engine::Canvas>();
      popupRoot = world->create_object("Popups", canvas);
      popupRoot->add_component<engine::Widget>();
      rowRoot = world->create_object("Rows", canvas);
      rowRoot->add_component<engine::Widget>();
      achievementManager =
          world->create_object("AchievementManager")->add_component<AchievementManager>();
      // The manager gets plain pointers and the fixture stays the owner. An achievement added
      // after Start is not in this list until a Restart.
      for (auto& a : achievements) achievementManager->Achievements.push_back(a.get());
      if (o.popups) {
        achievementManager->Achievement_Root = popupRoot;
        achievementManager->Achievement_Prefab.name = "AchievementPopup";
      }
      if (o.rows) {
        achievementManager->AchievementsDisplayed_Root = rowRoot;
        achievementManager->Claim_Achievement_Prefab.name = o.row_template;
      }
    }
    world->end_batch();
    frames(1);
  }
  void Start() { Start(Options{}); }

  // The world made again over the same store and profiles, as after a restart.
  void Restart(Options o = {}) {
    world->quit();
    world = std::make_unique<engine::World>(host);
    // Start sets achievementManager again only when achievements are asked for; uncleared, it
    // would point into the destroyed world.
    stats = nullptr;
    achievementManager = nullptr;
    Start(o);
  }

  // At the default step, 60 frames make one second of game time.
  void frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) world->step(dt);
  }
  void Report(StatType s, double amount = 0) { stats->Increase_Stat(s, amount); }
  Morvik::AchievementPrefab* Row(size_t i) { return achievementManager->Clones.at(i).get(); }
  // Needs a Start with achievements, as popupRoot is null before it. Children still listed but no
  // longer alive are left out.
  size_t Popups() const {
    size_t n = 0;
    for (engine::Object* c : popupRoot->children()) n += c->alive() ? 1 : 0;
    return n;
  }
  engine::KeyValueStore& store() { return *host.store; }
  bool Logged(const std::string& part) const { return host.log.contains(part); }

  // Declared before the world, so the world built on it is destroyed first.
  engine::Host host;
  std::unique_ptr<engine::World> world;
  std::vector<std::unique_ptr<Achievement>> achievements;
  StatsManager* stats = nullptr;
  AchievementManager* achievementManager = nullptr;
  engine::Object* popupRoot = nullptr;
  engine::Object* rowRoot = nullptr;
};

}  // namespace progress_testing
