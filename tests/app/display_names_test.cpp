// Player-facing names spelled as players expect, while the object names and store keys a save
// reaches stay as they were: a save written under the old spellings loads the same.
#include <gtest/gtest.h>

#include <string>

#include "app/lib/session.h"
#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "platform/object.h"
#include "platform/store.h"
#include "platform/world.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace {

TEST(DisplayNames, ASaveFromBeforeTheMendedSpellingsLoadsTheSame) {
  app::SessionOptions so;
  so.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  so.store_path = ":memory:";
  so.echo_log = false;
  app::Session s(so);
  ASSERT_EQ(s.start(), 0) << s.error();

  // The businesses by the object names the scenes give them, the levels stored under their keys,
  // and the names the cards now show.
  struct Row {
    const char* object;
    const char* key;
    int level;
    const char* shown;
  };
  const Row rows[] = {
      {"Biever", "Business_OwnedTotal_Biever", 12, "BEAVER"},
      {"BusinessModule BALOONS", "Business_OwnedTotal_Baloons", 7, "BALLOONS"},
      {"BusinessModule CORNS", "Business_OwnedTotal_Corns", 5, "SWEETCORN"},
      {"BusinessModule HOTDOG", "Business_OwnedTotal_HotDog", 4, "HOT DOG"},
      {"BusinessModule WC", "Business_OwnedTotal_WC", 3, "TOILETS"},
      {"BusinessModule VATA", "Business_OwnedTotal_Vata", 2, "CANDY FLOSS"},
      {"BusinessModule ICECREAM", "Business_OwnedTotal_IceCream", 1, "ICE CREAM"},
  };
  engine::KeyValueStore& store = *s.host().store;
  for (const Row& r : rows) store.set_int(r.key, r.level);
  store.set_int("Upgrade_IsOwned_Manager_Baloons", 1);
  store.set_int("Upgrade_OwnedTotal_Manager_Baloons", 1);
  store.flush();
  ASSERT_EQ(s.restart(), 0) << s.error();
  s.settle();
  for (int i = 0; i < 10; ++i) s.frame(1.f / 60);  // the upgrades start after the businesses

  for (const Row& r : rows) {
    SCOPED_TRACE(r.object);
    engine::Object* o = s.world().find_object(r.object, false);
    ASSERT_NE(o, nullptr) << "the object keeps its name";
    const auto* b = o->get_component<Morvik::BusinessModule>();
    ASSERT_TRUE(b && b->Business_Profile);
    EXPECT_EQ(b->OwnedTotal, r.level);
    EXPECT_TRUE(b->IsOwned);
    EXPECT_EQ(b->Business_Profile->Name, r.shown);
  }
  const Morvik::UpgradeModule* keeper = nullptr;
  int keepers = 0;
  s.world().for_each<Morvik::UpgradeModule>([&](Morvik::UpgradeModule& u) {
    if (u.Upgrade_Profile && u.Upgrade_Profile->asset_name == "Manager Baloons") {
      keeper = &u;
      ++keepers;
    }
  });
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keepers, 1);
  EXPECT_TRUE(keeper->HasLoaded);
  EXPECT_TRUE(keeper->IsOwned) << "the hired keeper stays hired";
  EXPECT_EQ(keeper->Upgrade_Profile->Name, "BALLOONS KEEPER");
}

}  // namespace
