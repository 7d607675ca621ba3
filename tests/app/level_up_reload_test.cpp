// The shipped zoo's level-up: once its reward is collected the screen fades out, the main scene
// loads anew with the new level's scenes, fades in, and the camera goes to what the level opened;
// nothing earned is lost.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "camera/CameraController.h"
#include "core/GameManager.h"
#include "platform/camera.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/store.h"

namespace {

struct Zoo {
  Zoo() {
    app::SessionOptions opts;
    opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    opts.echo_log = false;
    opts.clock = "2026-01-01T12:00:00";
    session = std::make_unique<app::Session>(opts);
    EXPECT_EQ(session->start(), 0);
  }
  std::string run(const std::string& script) {
    std::ostringstream out;
    app::Scenario sc(*session, out);
    std::istringstream in(script);
    EXPECT_EQ(sc.run(in), 0) << out.str();
    return out.str();
  }
  engine::Object* find(const std::string& name) { return session->world().find_object(name); }
  std::unique_ptr<app::Session> session;
};

TEST(LevelUpReload, TheNewLevelsEnclosuresAppearAndTheCameraGoesToThem) {
  Zoo zoo;
  zoo.run(
      "frames 10\n"
      "set GameManager.LevelAmountCollected = 100000\n"
      "set GameManager.Currency[0].Amount = 777\n"
      "call GameManager.UpdateProgressUI\n");
  EXPECT_EQ(zoo.find("Fox"), nullptr) << "level 1 has no second animal chain";
  const engine::Ref<engine::Object> coverBefore(zoo.find("Cover"));
  zoo.run("click GameManager.LevelUpButton\nwait 3\n");
  EXPECT_FALSE(zoo.find("Cover")->activeSelf()) << "the level-up reward shows first";
  zoo.run("click RewardManager.CollectButton\nwait 0.5\n");
  ASSERT_NE(zoo.find("Cover"), nullptr);
  EXPECT_TRUE(zoo.find("Cover")->activeSelf()) << "the screen is covered while it fades out";
  EXPECT_EQ(zoo.find("Fox"), nullptr) << "nothing reloads before the fade-out ends";

  zoo.run("wait 0.5\nframes 5\n");
  auto* gm = Morvik::GameManager::Instance.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_FALSE(coverBefore) << "the main scene was loaded anew";
  EXPECT_EQ(gm->Level, 2);
  ASSERT_NE(zoo.find("Fox"), nullptr) << "the second animal chain is there at once";
  EXPECT_EQ(gm->Currency[0]->Amount, 777) << "the cash of before the reload";
  EXPECT_FALSE(zoo.session->host().store->has("Level_Arrival")) << "shown once";
  auto* camera = Morvik::CameraController::Instance.get();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->IsShowing());

  zoo.run("wait 2\n");
  EXPECT_FALSE(camera->IsShowing());
  const engine::Camera* cam = camera->Camera_ToUse.get();
  const engine::Vec3 s = cam->WorldToScreenPoint(zoo.find("Fox")->world_position());
  EXPECT_NEAR(s.x, cam->pixelWidth() / 2.f, 2);
  EXPECT_NEAR(s.y, cam->pixelHeight() / 2.f, 2);
  EXPECT_FALSE(zoo.find("Cover")->activeSelf()) << "the new level faded in";

  // Another start of the same level leaves the camera where the scene puts it.
  ASSERT_EQ(zoo.session->restart(), 0);
  zoo.run("frames 10\n");
  EXPECT_FALSE(Morvik::CameraController::Instance->IsShowing());
}

TEST(LevelUpReload, APurchaseShowsThePlotItOpened) {
  Zoo zoo;
  zoo.run("wait 2\nset GameManager.Currency[0].Amount = 1000\n");
  auto* camera = Morvik::CameraController::Instance.get();
  ASSERT_NE(camera, nullptr);
  engine::Camera* cam = camera->Camera_ToUse.get();
  cam->object().transform.position = {20, 42, 20};  // looking far from the first enclosures
  zoo.run("frames 1\nclick TIGER:BusinessModule.PurchaseButton\n");
  EXPECT_TRUE(camera->IsShowing());
  zoo.run("wait 1.5\n");
  const engine::Vec3 s = cam->WorldToScreenPoint(zoo.find("WOLF")->world_position());
  EXPECT_NEAR(s.x, cam->pixelWidth() / 2.f, 2);
  EXPECT_NEAR(s.y, cam->pixelHeight() / 2.f, 2);
  // The next purchase opens a plot already well in view: the camera stays.
  zoo.run("click WOLF:BusinessModule.PurchaseButton\n");
  EXPECT_FALSE(camera->IsShowing());
}

}  // namespace
