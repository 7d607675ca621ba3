// The building stages of a business and the choice of which to show.
#include "business/ModuleModel.h"

#include "business/BusinessModule.h"
#include "core/GameManager.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Morvik {

// Switches a business's building stages on and off. on_start leaves stage 0 alone active;
// SetBuildToShow then picks a stage through ChooseStage, from the owned total or the player's
// level, and fires OnBuildChange. The game manager and the business beside this component are
// looked up on first use and cached.
GameManager* ModuleModel::gameManager() {
  if (!m_gameManager) m_gameManager = GameManager::Instance;
  return m_gameManager.get();
}

BusinessModule* ModuleModel::businessModule() {
  if (!m_businessModule) m_businessModule.reset(object().get_component<BusinessModule>());
  return m_businessModule.get();
}

// An index outside BuildingModels or an empty slot is ignored, so a threshold list may reach
// further than the models do.
void ModuleModel::Show(int stage, bool shown) {
  if (stage < 0 || static_cast<size_t>(stage) >= BuildingModels.size()) return;
  if (engine::Object* model = BuildingModels[static_cast<size_t>(stage)].get())
    model->SetActive(shown);
}

void ModuleModel::on_start() {
  for (auto& model : BuildingModels)
    if (model) model->SetActive(false);
  Show(0, true);
  OnStart.invoke();
}

void ModuleModel::SetBuildToShow() {
  // Without a business nothing changes and no event fires; with a business but no models,
  // OnBuildChange still fires.
  if (!businessModule()) return;
  if (!BuildingModels.empty()) {
    if (BasedOnTotalOwned)
      SetupBusinessToShowBuildingModels();
    else
      Show(static_cast<int>(SetupBusinessToShowLevel()), true);
  }
  OnBuildChange.invoke();
}

int32_t ModuleModel::BusinessUpgradeTotal() {
  BusinessModule* b = businessModule();
  return b ? b->OwnedTotal : 0;
}

float ModuleModel::PlayerLevel() {
  GameManager* gm = gameManager();
  return gm ? gm->Level : 0;
}

int ModuleModel::SetupBusinessToShowBuildingModels() {
  // With the default thresholds, 30 owned reaches 25 but not 50, which is stage 2: stage 0 is
  // hidden and stages 1 and 2 are shown.
  const int stage = ChooseStage(Owned_Required, BusinessUpgradeTotal());
  for (int i = 0; i <= stage; ++i) Show(i, i != 0);
  return stage;
}

// The float holds a whole stage index, which SetBuildToShow casts back to int. Level 12 with the
// default thresholds gives 1.
float ModuleModel::SetupBusinessToShowLevel() {
  return static_cast<float>(ChooseStage(Level_Required, PlayerLevel()));
}

const engine::TypeInfo& ModuleModel::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<ModuleModel>("ModuleModel", &engine::Component::static_type())
          .field("BasedOnTotalOwned", &ModuleModel::BasedOnTotalOwned)
          .field("BuildingModels", &ModuleModel::BuildingModels)
          .field("Owned_Required", &ModuleModel::Owned_Required)
          .field("Level_Required", &ModuleModel::Level_Required)
          .event("OnStart", &ModuleModel::OnStart)
          .event("OnBuildChange", &ModuleModel::OnBuildChange)
          .method("SetBuildToShow", &ModuleModel::SetBuildToShow)
          .method("BusinessUpgradeTotal", &ModuleModel::BusinessUpgradeTotal)
          .method("PlayerLevel", &ModuleModel::PlayerLevel)
          .method("SetupBusinessToShowBuildingModels",
                  &ModuleModel::SetupBusinessToShowBuildingModels)
          .method("SetupBusinessToShowLevel", &ModuleModel::SetupBusinessToShowLevel)
          .build();
  return t;
}

}  // namespace Morvik
