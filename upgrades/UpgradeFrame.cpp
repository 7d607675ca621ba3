// The card's frame: the level controls and the purchase button brought up to date with the card,
// its profile, its business and the currencies.
#include <charconv>

#include "business/BusinessModule.h"
#include "core/Currency.h"
#include "core/GameManager.h"
#include "platform/culture.h"
#include "platform/object.h"
#include "upgrades/CardWidgets.h"
#include "upgrades/UpgradeModule.h"

namespace Morvik {

namespace {

void AppendInt(std::string& out, int32_t v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

[[gnu::flatten]] void UpgradeModule::on_frame() {
  if (!Upgrade_Profile || !HasLoaded) return;
  if (Plain()) {
    Handles();
    LevelsStep();
    CardStep<true>();
  } else {
    Update_LevelUp();
    Update_UI();
  }
}

void UpgradeModule::LookUpHandles() {
  FrameHandles& h = handles_;
  h.gameManager = m_gameManager.get();
  h.business = business_Module.get();
  h.purchaseButton = UpgradePurchaseButton.get();
  h.purchaseText = UpgradePurchaseButtonText.get();
  h.lockedImage = LockedImage.get();
  h.levelRoot = UpgradeLevelRoot.get();
  h.levelImage = UpgradeLevelImage.get();
  h.levelText = UpgradeLevelText.get();
  h.levelButton = UpgradeUpgradeButton.get();
  h.levelButtonText = UpgradeUpgradeButtonText.get();
  h.progressBar = UpgradeUpgradeProgressBar.get();
  h.progressText = UpgradeUpgradeProgressText.get();
  h.seen.note();
}

// The steps below read handles_ as Handles() last left it: a step that may have run other code
// calls Handles() again before the next read.

inline GameManager* UpgradeModule::FrameGameManager() {
  if (GameManager* gm = handles_.gameManager) return gm;
  return FindGameManager();
}

[[gnu::noinline]] GameManager* UpgradeModule::FindGameManager() {
  GameManager* gm = gameManager();
  Handles();  // gameManager() points its handle at the instance
  return gm;
}

[[gnu::noinline]] void UpgradeModule::SetShown(engine::Object& o, bool shown) {
  o.SetActive(shown);
  Handles();  // showing or hiding ran the hooks of the object's components
}

[[gnu::noinline]] void UpgradeModule::SetEnabled(engine::Image& image, bool on) {
  image.set_enabled(on);
  Handles();  // the image's hooks ran
}

// ---- the purchase button and the lock -------------------------------------------------------

inline void UpgradeModule::PurchaseButtonStep(bool on, bool owned) {
  const FrameHandles& h = handles_;
  engine::Button* button = h.purchaseButton;
  if (!button) return;
  if (button->interactable != on) button->interactable = on;
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (h.purchaseText && p)
    card::ShowText(*h.purchaseText,
                   owned ? p->PurchaseButton_Owned_Phrase : p->PurchaseButton_Purchase_Phrase);
}

inline void UpgradeModule::LockStep(bool on) {
  engine::Image* image = handles_.lockedImage;
  if (image && image->enabled() != on) SetEnabled(*image, on);
}

void UpgradeModule::Activate_UpgradePurchaseButton(bool IsOwned) {
  Handles();
  PurchaseButtonStep(true, IsOwned);
}

void UpgradeModule::DeActivate_UpgradePurchaseButton(bool IsOwned) {
  Handles();
  PurchaseButtonStep(false, IsOwned);
}

void UpgradeModule::Activate_LockedImage() {
  Handles();
  LockStep(true);
}

void UpgradeModule::DeActivate_LockedImage() {
  Handles();
  LockStep(false);
}

template <bool kPlain>
void UpgradeModule::SetPurchaseButton(bool on, bool owned) {
  if constexpr (kPlain) {
    PurchaseButtonStep(on, owned);
  } else {
    if (on)
      Activate_UpgradePurchaseButton(owned);
    else
      DeActivate_UpgradePurchaseButton(owned);
    Handles();
  }
}

template <bool kPlain>
void UpgradeModule::SetLockedImage(bool on) {
  if constexpr (kPlain) {
    LockStep(on);
  } else {
    if (on)
      Activate_LockedImage();
    else
      DeActivate_LockedImage();
    Handles();
  }
}

void UpgradeModule::LockPurchaseButton() {
  const FrameHandles& h = handles_;
  if (!h.purchaseButton) return;
  if (h.purchaseButton->interactable) h.purchaseButton->interactable = false;
  if (h.purchaseText && Upgrade_Profile)
    card::ShowText(*h.purchaseText, Upgrade_Profile->PurchaseButton_Business_NotOwned_Phrase);
}

template <bool kPlain>
void UpgradeModule::OfferPurchase(bool owned) {
  if (GameManager* gm = FrameGameManager()) {
    // The last record of the currency decides, as a walk refreshing the button for each would.
    const double price = static_cast<double>(Upgrade_Profile->Purchase_Cost);
    if (const GameCurrency* rec = purchaseRecord_.find(*gm, Upgrade_Profile->Purchase_Currency))
      SetPurchaseButton<kPlain>(rec->Amount >= price, owned);
  }
  SetLockedImage<kPlain>(false);
}

void UpgradeModule::HideCard() {
  if (object().activeSelf()) SetShown(object(), false);
}

template <bool kPlain>
void UpgradeModule::CardStep() {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return;
  if (p->Is_BusinessUpgrade) {
    const BusinessModule* business = handles_.business;
    if (!business) {
      LockPurchaseButton();
      HideCard();
      return;
    }
    if (business->IsOwned) {
      if (p->Can_PurchaseAgain) {
        OfferPurchase<kPlain>(IsOwned);
      } else if (!IsOwned) {
        OfferPurchase<kPlain>(false);
      } else {
        SetPurchaseButton<kPlain>(false, true);
        HideCard();
        SetLockedImage<kPlain>(false);
      }
    } else {
      LockPurchaseButton();
      SetLockedImage<kPlain>(true);
    }
    return;
  }
  if (p->Can_PurchaseAgain) {
    OfferPurchase<kPlain>(IsOwned);
  } else if (!IsOwned) {
    OfferPurchase<kPlain>(false);
  } else {
    SetPurchaseButton<kPlain>(false, true);
    SetLockedImage<kPlain>(false);
  }
}

void UpgradeModule::Update_UI() {
  Handles();
  CardStep<false>();
}

// ---- the level controls ---------------------------------------------------------------------

void UpgradeModule::SetLevelControlsShown(bool shown) {
  Handles();
  LevelControlsStep(shown);
}

inline void UpgradeModule::LevelControlsStep(bool shown) {
  const FrameHandles& h = handles_;
  for (engine::Object* o : {h.levelRoot, h.levelImage})
    if (o && o->activeSelf() != shown) SetShown(*o, shown);
}

[[gnu::noinline]] void UpgradeModule::RefreshLevelTexts(const GameCurrency& record) {
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  const FrameHandles& h = handles_;
  if (engine::Text* label = h.levelButtonText) {
    const engine::Culture& culture = engine::Culture::current();
    if (!costValid_ || costOf_ != p->Upgrade_Cost ||
        !engine::SameText(costSymbolOf_, record.Symbol) || costCultureOf_ != &culture) {
      costText_.clear();
      costText_ += p->UpgradedCost_Phrase;
      costText_ += record.Symbol;
      culture.append(costText_, static_cast<double>(p->Upgrade_Cost), "G7");
      costOf_ = p->Upgrade_Cost;
      costSymbolOf_ = record.Symbol;
      costCultureOf_ = &culture;
      costValid_ = true;
    }
    card::ShowText(*label, costText_);
  }
  if (engine::Button* b = h.levelButton) {
    const bool affordable = record.Amount >= static_cast<double>(p->Upgrade_Cost);
    if (b->interactable != affordable) b->interactable = affordable;
  }
}

[[gnu::noinline]] void UpgradeModule::BuildLevelText(int32_t level) {
  levelText_.clear();
  AppendInt(levelText_, level);
  levelTextOf_ = level;
}

[[gnu::noinline]] void UpgradeModule::BuildProgressText(const Profile::UpgradeProfile& p) {
  progressText_.clear();
  progressText_ += p.UpgradedProgress_Phrase;
  AppendInt(progressText_, p.LevelUp_Progress);
  progressText_ += '/';
  AppendInt(progressText_, p.Upgrades_ToLevelUp);
  progressOf_ = p.LevelUp_Progress;
  progressTotalOf_ = p.Upgrades_ToLevelUp;
}

inline void UpgradeModule::LevelsStep() {
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return;
  if (!p->Can_LevelUp_Upgrade) {
    LevelControlsStep(false);
    return;
  }
  LevelControlsStep(true);
  const FrameHandles& h = handles_;
  if (engine::Text* label = h.levelText) {
    if (levelTextOf_ != p->Level_Current) BuildLevelText(p->Level_Current);
    card::ShowText(*label, levelText_);
  }
  if (IsOwned && p->Level_Current < p->Level_Max) {
    if (h.progressBar && card::SetValue(*h.progressBar, static_cast<float>(p->LevelUp_Progress)))
      Handles();  // the slider's listeners ran
    if (engine::Text* label = h.progressText) {
      if (progressOf_ != p->LevelUp_Progress || progressTotalOf_ != p->Upgrades_ToLevelUp)
        BuildProgressText(*p);
      card::ShowText(*label, progressText_);
    }
    if (GameManager* gm = FrameGameManager())
      if (const GameCurrency* rec = levelRecord_.find(*gm, p->Upgrade_Currency))
        RefreshLevelTexts(*rec);
    return;
  }
  if (IsOwned && p->Level_Current > p->Level_Max) return;
  if (IsOwned && p->Level_Current == p->Level_Max) {
    if (engine::Slider* bar = h.progressBar; bar && card::SetValue(*bar, bar->maxValue))
      Handles();  // the slider's listeners ran
    if (engine::Text* label = h.progressText) card::ShowText(*label, p->UpgradedMax_Phrase);
    if (engine::Text* label = h.levelButtonText)
      card::ShowText(*label, p->UpgradedMaxButton_Phrase);
  }
  engine::Button* button = h.levelButton;
  if (button && button->interactable) button->interactable = false;
}

void UpgradeModule::Update_LevelUp() {
  Handles();
  LevelsStep();
}

}  // namespace Morvik
