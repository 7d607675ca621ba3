// Icons of businesses and upgrades: the shipped ones are all drawn, and a profile naming a sprite
// that is not there is logged once with its file and field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "business_fixture.h"
#include "platform/assets.h"
#include "upgrades/UpgradeProfile.h"

namespace Morvik {
namespace {

using Kind = engine::Assets::SpriteKind;

TEST(Icons, EveryShippedBusinessAndUpgradeHasItsOwnPicture) {
  business_testing::BusinessFixture f;
  f.UseShippedData();
  EXPECT_EQ(f.host.assets->error_count(), 0);
  std::set<std::string> businessIcons;
  for (engine::Asset* a : f.host.assets->all(Profile::BusinessProfile::static_type())) {
    const auto& p = *static_cast<Profile::BusinessProfile*>(a);
    // Picture is stricter than "not missing": an icon that is only drawn by the renderer fails
    // here too.
    EXPECT_EQ(f.host.assets->sprite_kind(p.Icon), Kind::Picture) << p.asset_name << ": " << p.Icon;
    // The second member of insert's result is false when the name is already in the set, which
    // exposes a shared icon.
    EXPECT_TRUE(businessIcons.insert(p.Icon).second) << p.Icon << " is used twice";
  }
  // Also keeps the loop honest: with no profiles loaded it would check nothing and pass.
  EXPECT_EQ(businessIcons.size(), 30u);
  // A separate set, so an upgrade may share its picture with a business but not with another
  // upgrade.
  std::set<std::string> upgradeIcons;
  for (engine::Asset* a : f.host.assets->all(Profile::UpgradeProfile::static_type())) {
    const auto& p = *static_cast<Profile::UpgradeProfile*>(a);
    EXPECT_EQ(f.host.assets->sprite_kind(p.Icon), Kind::Picture) << p.asset_name << ": " << p.Icon;
    EXPECT_TRUE(upgradeIcons.insert(p.Icon).second) << p.Icon << " is used twice";
  }
}

TEST(Icons, AMissingSpriteIsNamedOnceWithItsFileAndField) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir =
      fs::temp_directory_path() / ("menagerie_icons_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "profiles");
  fs::create_directories(dir / "sprites");
  // The only picture in the directory, so the other rows cannot be matched by a file of their own
  // name.
  fs::copy_file(MENAGERIE_SOURCE_DIR "/data/sprites/animal_tiger.png",
                dir / "sprites" / "animal_tiger.png");
  struct Row {
    const char* icon;
    Kind kind;
  };
  // A row's index becomes its profile's name, B0 to B5. The last row's path would lead to the
  // copied tiger file, yet it must count as missing.
  const Row rows[] = {
      {"animal_tiger", Kind::Picture},             // a picture of sprites/
      {"star", Kind::Drawn},                       // an icon the renderer draws
      {"Icon_Coin-2", Kind::Drawn},                // found by a word of its name
      {"", Kind::None},                            // no icon at all
      {"animal_tigr", Kind::Missing},              // a slip of the pen
      {"../sprites/animal_tiger", Kind::Missing},  // names only, never paths
  };
  std::string assets;
  // Row 1, for example, becomes {"type": "BusinessProfile", "name": "B1", "Icon": "star"}, with a
  // comma before every entry but the first.
  for (size_t i = 0; i < std::size(rows); ++i)
    assets += std::string(i ? "," : "") + R"({"type": "BusinessProfile", "name": "B)" +
              std::to_string(i) + R"(", "Icon": ")" + rows[i].icon + "\"}";
  // One good and one missing sprite on the same profile show that the log names the field at
  // fault.
  assets += R"(, {"type": "UpgradeProfile", "name": "U", "Icon": "star", "Icon_Business": "gone"})";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // load_all reads it.
  std::ofstream(dir / "profiles" / "icons.json") << "{\"assets\": [" << assets << "]}";

  business_testing::BusinessFixture f;
  f.host.assets = std::make_unique<engine::Assets>(f.host, dir.string());
  // Missing sprites are logged but do not make loading fail.
  ASSERT_TRUE(f.host.assets->load_all());
  const std::string file = (dir / "profiles" / "icons.json").string();
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(f.host.assets->sprite_kind(rows[i].icon), rows[i].kind) << rows[i].icon;
    const std::string line =
        "Assets:  -" + file + ": B" + std::to_string(i) + ".Icon: no sprite '" + rows[i].icon + "'";
    // Checked both ways: a missing sprite must have its line, and every other row must not.
    EXPECT_EQ(f.host.log.contains(line), rows[i].kind == Kind::Missing) << rows[i].icon;
  }
  EXPECT_TRUE(f.host.log.contains(file + ": U.Icon_Business: no sprite 'gone'"));
  EXPECT_TRUE(f.host.log.contains("a plain stand-in is drawn"));
  // The three are B4.Icon, B5.Icon and U.Icon_Business.
  EXPECT_EQ(f.errors(), 3u);
  EXPECT_EQ(f.host.assets->error_count(), 3);
  f.host.assets->check_sprites();
  EXPECT_EQ(f.errors(), 3u) << "each fault is named once";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace Morvik
