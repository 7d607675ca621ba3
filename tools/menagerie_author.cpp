// menagerie_author: rebuilds the derived tables of the data files from their authored keys
// (the start money and the amount required per level), as the authoring tool does.
//
//   menagerie_author [--data DIR] [--check]
// With --check it changes nothing and exits 1 when a file is out of date.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/lib/session.h"
#include "core/GameManager.h"
#include "platform/assets.h"
#include "platform/host.h"
#include "platform/world.h"

namespace {

// Reads curve keys in file order. Anything but an array gives the fallback, while an empty array
// gives an empty list, so a file can clear the default keys. Entries without both a time and a
// value are passed over.
std::vector<Morvik::CurvePrefab> read_keys(const engine::Json& j,
                                           std::vector<Morvik::CurvePrefab> fallback) {
  if (!j.is_array()) return fallback;
  std::vector<Morvik::CurvePrefab> keys;
  for (const auto& k : j)
    if (k.is_object() && k.contains("time") && k.contains("value"))
      keys.emplace_back(k["time"].get<float>(), k["value"].get<float>());
  return keys;
}

// Rebuilds the tables of every game manager in one scene file. Returns true when it changed.
bool rebuild(engine::Json& scene) {
  // Set only when a table really differs from the stored one, so main can leave an up-to-date file
  // untouched.
  bool changed = false;
  for (auto& obj : scene["objects"]) {
    if (!obj.contains("components")) continue;
    for (auto& c : obj["components"]) {
      if (c.value("type", "") != "GameManager") continue;
      Morvik::GameManager gm;  // a detached component: only its defaults and set-up operations
      if (c.contains("useStartCash")) gm.useStartCash = c["useStartCash"].get<bool>();
      if (c.contains("StartCashAmountBase"))
        gm.StartCashAmountBase = c["StartCashAmountBase"].get<double>();
      // Keys absent from the file leave the component's own defaults in place, so changing a
      // default in GameManager can make a file out of date.
      if (c.contains("MaxLevel")) gm.MaxLevel = c["MaxLevel"].get<float>();
      if (c.contains("BaseAmountRequired"))
        gm.BaseAmountRequired = c["BaseAmountRequired"].get<double>();
      gm.startCashCurves =
          read_keys(c.value("startCashCurves", engine::Json()), gm.startCashCurves);
      gm.amountRequiredCurves =
          read_keys(c.value("amountRequiredCurves", engine::Json()), gm.amountRequiredCurves);
      // Must run after the keys are read and before the multiplier curve is sampled below.
      gm.Setup_Curves_StartCash();
      if (gm.useStartCash) {
        // One entry per level from 0 to MaxLevel inclusive, with a fraction cut off: 50 gives 51
        // entries, and the index is the level itself.
        size_t n = static_cast<size_t>(static_cast<int>(gm.MaxLevel)) + 1;
        gm.StartCashAmount.assign(n, 0);
        for (size_t i = 0; i < n; ++i)
          gm.StartCashAmount[i] =
              gm.StartCashAmountBase * gm.startCashMultiplierCurve.Evaluate(static_cast<float>(i));
        engine::Json table = gm.StartCashAmount;
        // Indexing a missing key adds it as null, which differs from an array, so a file without
        // the table counts as changed and gets one.
        if (c["StartCashAmount"] != table) {
          c["StartCashAmount"] = table;
          changed = true;
        }
      }
      // The same order as above: first the curve from its keys, then the table from the curve.
      // This one is rebuilt whether or not useStartCash is set.
      gm.Setup_Curves_AmountRequired();
      gm.SetupLevelProgressRequired();
      engine::Json req = gm.LevelProgressRequired;
      if (c["LevelProgressRequired"] != req) {
        c["LevelProgressRequired"] = req;
        changed = true;
      }
    }
  }
  return changed;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = app::Session::find_data_dir();
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A --data with nothing after it fails this test and ends in the usage message.
    if (a == "--data" && i + 1 < argc)
      data = argv[++i];
    else if (a == "--check")
      check = true;
    else {
      std::fprintf(stderr, "usage: menagerie_author [--data DIR] [--check]\n");
      return 2;
    }
  }
  std::string path = data + "/scenes/Main.json";
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "menagerie_author: cannot read %s\n", path.c_str());
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // Parsing with exceptions turned off: broken text comes back as a discarded value, which the
  // next test reports together with a file that lacks its objects.
  engine::Json scene = engine::Json::parse(ss.str(), nullptr, false);
  if (scene.is_discarded() || !scene.contains("objects")) {
    std::fprintf(stderr, "menagerie_author: %s is not a scene file\n", path.c_str());
    return 2;
  }
  // Changes only the copy in memory. With --check the function returns before the writing step, so
  // the file keeps its contents.
  bool changed = rebuild(scene);
  if (check) {
    if (changed)
      std::fprintf(stderr, "menagerie_author: %s is out of date; run menagerie_author\n",
                   path.c_str());
    return changed ? 1 : 0;
  }
  if (changed) {
    // Opening for output empties the file, so this comes only after the whole scene has been read,
    // parsed and rebuilt.
    std::ofstream out(path);
    out << scene.dump(2) << "\n";
    std::printf("menagerie_author: rebuilt the tables of %s\n", path.c_str());
  } else {
    std::printf("menagerie_author: %s is up to date\n", path.c_str());
  }
  return 0;
}
