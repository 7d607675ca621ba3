// The building models of a business: which stage is shown, by business level or by player level.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"

namespace Morvik {

class BusinessModule;
class GameManager;

class ModuleModel : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  bool BasedOnTotalOwned = true;
  // The building stages, stage 0 first.
  std::vector<engine::Ref<engine::Object>> BuildingModels{6};
  std::vector<int32_t> Owned_Required{1, 10, 25, 50, 100};
  std::vector<float> Level_Required{1, 10, 25, 50, 100};
  engine::Event OnStart, OnBuildChange;

  GameManager* gameManager();
  BusinessModule* businessModule();

  // The stage for a value: the last threshold that the value reaches while it stays below the
  // next one (the last threshold has no upper bound); 5 when it reaches none.
  template <class T>
  static int ChooseStage(const std::vector<T>& required, T value);

 protected:
  void on_start() override;

 public:
  virtual void SetBuildToShow();

  int32_t BusinessUpgradeTotal();
  float PlayerLevel();
  // Hides stage 0 and shows stages 1 up to the chosen one; returns the chosen stage.
  int SetupBusinessToShowBuildingModels();
  float SetupBusinessToShowLevel();

 private:
  void Show(int stage, bool shown);

  engine::Ref<GameManager> m_gameManager;
  engine::Ref<BusinessModule> m_businessModule;
};

template <class T>
int ModuleModel::ChooseStage(const std::vector<T>& required, T value) {
  const size_t n = required.size();
  for (size_t i = 0; i < n; ++i)
    if (required[i] <= value && (i + 1 == n || value < required[i + 1])) return static_cast<int>(i);
  return 5;
}

}  // namespace Morvik
