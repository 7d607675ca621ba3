// The card's frame: the level controls and the purchase button brought up to date with the card,
// its profile, its business and the currencies.
#include <charconv>
#include <cmath>
#include <cstdint>

#include "business/BusinessModule.h"
#include "core/Currency.h"
#include "core/GameManager.h"
#include "platform/culture.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/store.h"
#include "platform/world.h"
#include "upgrades/CardList.h"
#include "upgrades/UpgradeModule.h"

namespace Morvik {

namespace {

void AppendInt(std::string& out, int32_t v) {
  // The longest int32_t, -2147483648, takes 11 characters, so 16 are enough and to_chars cannot
  // run out of room. It writes no terminating zero, which is why the text is appended by its end
  // pointer.
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Moves the bar to a whole value unless it rests there already: set_value clamps it first.
void SetBar(engine::Slider& bar, int32_t value) {
  const float v = static_cast<float>(value);
  // Equality alone is not enough: a bar holding 7 with a maxValue of 5 must still go through the
  // setter to be pulled back into range.
  if (bar.value() != v || v < bar.minValue || v > bar.maxValue) bar.set_value(v);
}

// Fills the bar, unless it is full already: set_value rounds a bar of whole numbers first.
void FillBar(engine::Slider& bar) {
  const float full = bar.wholeNumbers ? std::round(bar.maxValue) : bar.maxValue;
  // With whole numbers and a maxValue of 4.4, full is 4, and a bar at 4 is left alone. At 4.5 it
  // rounds to 5, which is above maxValue, so the setter is called and decides.
  if (bar.value() != full || full < bar.minValue || full > bar.maxValue)
    bar.set_value(bar.maxValue);
}

void SetShown(engine::Object* o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

// A whole number the card's start will load, read without loading it; `fallback` when there is
// none or it is not one a save writes.
int32_t Peek(const engine::KeyValueStore* store, const std::string& key, int32_t fallback,
             int32_t lo, int32_t hi) {
  // The type is checked before the read, so a missing key or one holding another type gives the
  // fallback.
  if (!store || store->type_of(key) != engine::StoreType::Int) return fallback;
  const int32_t v = store->get_int(key);
  // A value out of range is replaced, not clamped: with a range of 1 to 5, a stored 9 gives the
  // fallback. The fallback itself is not checked against the range.
  return v >= lo && v <= hi ? v : fallback;
}

}  // namespace

void UpgradeModule::on_frame() {
  // Load clears HasLoaded while it reads and sets it at its end, so until then the frame leaves
  // alone what ShowWaiting put on the card.
  if (!Upgrade_Profile || !HasLoaded) return;
  Update_LevelUp();
  Update_UI();
}

// Part of the key of the text caches below and of Save's record of what it wrote: when the count
// moves, they are taken as stale.
uint64_t UpgradeModule::Edits() const {
  const engine::World* w = world_if_any();
  return w ? w->edits() : 0;
}

// Compares the addresses of label and text and two counters, never the characters, so an unchanged
// label costs no string comparison. A caller that rebuilds a string in place must therefore reset
// its LabelShown to {}, or the new text may not reach the label. The label's revision catches
// writes made elsewhere.
inline void UpgradeModule::Show(engine::Text& label, LabelShown& shown, const std::string& text,
                                uint64_t edits) {
  if (shown.label != &label || shown.text != &text || shown.revision != label.revision ||
      shown.edits != edits)
    Write(label, shown, text, edits);
}

// ---- the purchase button and the lock -------------------------------------------------------

inline void UpgradeModule::SetPurchaseButton(bool on, bool owned) {
  engine::Button* button = UpgradePurchaseButton.get();
  // Without a button the label is not written either.
  if (!button) return;
  if (button->interactable != on) button->interactable = on;
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  // The phrase follows ownership, not whether the button is on: an unowned card that cannot be
  // afforded still shows the purchase phrase.
  if (engine::Text* text = UpgradePurchaseButtonText.get(); text && p)
    Show(*text, buyShown_,
         owned ? p->PurchaseButton_Owned_Phrase : p->PurchaseButton_Purchase_Phrase, Edits());
}

inline void UpgradeModule::SetLockedImage(bool on) {
  engine::Image* image = LockedImage.get();
  if (image && image->enabled() != on) image->set_enabled(on);
}

void UpgradeModule::Activate_UpgradePurchaseButton(bool IsOwned) {
  SetPurchaseButton(true, IsOwned);
}

void UpgradeModule::DeActivate_UpgradePurchaseButton(bool IsOwned) {
  SetPurchaseButton(false, IsOwned);
}

void UpgradeModule::Activate_LockedImage() {
  SetLockedImage(true);
}

void UpgradeModule::DeActivate_LockedImage() {
  SetLockedImage(false);
}

// Shares buyShown_ with SetPurchaseButton. The phrases are separate strings in the profile, so
// moving from one state to the other changes the address Show compares and the label is written.
void UpgradeModule::LockPurchaseButton() {
  engine::Button* button = UpgradePurchaseButton.get();
  if (!button) return;
  if (button->interactable) button->interactable = false;
  if (engine::Text* text = UpgradePurchaseButtonText.get(); text && Upgrade_Profile)
    Show(*text, buyShown_, Upgrade_Profile->PurchaseButton_Business_NotOwned_Phrase, Edits());
}

// Dresses the card while DelayedStart waits for the businesses. Saved values are only peeked at:
// IsOwned, OwnedTotal and the level keep their values until Load reads them.
void UpgradeModule::ShowWaiting() {
  // A card that never loads never starts either, and keeps what was authored.
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p || !p->useSaveLoad) return;
  const engine::KeyValueStore* store = host().store.get();
  const bool owned = Peek(store, p->IsOwned_SaveName, IsOwned ? 1 : 0, 0, 1) != 0;
  // FillLabels prints these two fields, so they are taken from the profile first; Load sets them
  // the same way later.
  Speed_Multiplier = p->Speed_Multiplier;
  Collect_Multiplier = p->Collect_Multiplier;
  FillLabels();
  if (engine::Button* button = UpgradePurchaseButton.get()) {
    if (button->interactable) button->interactable = false;
    if (engine::Text* text = UpgradePurchaseButtonText.get())
      text->set_text(owned && !p->Can_PurchaseAgain ? p->PurchaseButton_Owned_Phrase
                                                    : p->PurchaseButton_Waiting_Phrase);
  }
  if (!p->Can_LevelUp_Upgrade) {
    SetLevelControlsShown(false);
    return;
  }
  SetLevelControlsShown(true);
  if (engine::Text* label = UpgradeLevelText.get()) {
    std::string level;
    // The max with 1 keeps the range from being empty when Level_Max is 0 or less.
    AppendInt(level,
              Peek(store, p->Level_SaveName, p->Level_Current, 1, std::max(1, p->Level_Max)));
    label->set_text(level);
  }
  if (GameManager* gm = gameManager())
    if (const GameCurrency* rec = levelRecord_.find(*gm, p->Upgrade_Currency))
      RefreshLevelTexts(*rec, false, Edits());
}

void UpgradeModule::HideCard() {
  if (object().activeSelf()) object().SetActive(false);
}

// True only under a parent whose CardList has both FoldOwned and ShowOwned on. With no parent or
// no list it is false, and Update_UI then hides an owned business card.
bool UpgradeModule::ListShowsOwned() const {
  const engine::Object* parent = object().parent();
  const CardList* list = parent ? parent->get_component<CardList>() : nullptr;
  return list && list->FoldOwned && list->ShowOwned;
}

// Settles the card in one of four states, tested in this order: business not linked (locked and
// hidden), business not owned (locked, with the lock image), on sale, and owned for good.
void UpgradeModule::Update_UI() {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return;
  if (p->Is_BusinessUpgrade) {
    const BusinessModule* business = business_Module.get();
    if (!business) {
      LockPurchaseButton();
      HideCard();
      return;
    }
    if (!business->IsOwned) {
      LockPurchaseButton();
      Activate_LockedImage();
      return;
    }
  }
  if (p->Can_PurchaseAgain || !IsOwned) {
    // On sale: the button as the last record of the currency affords the price (as a walk
    // refreshing the button for each record would leave it), and no lock.
    GameManager* gm = gameManager();
    // With no matching record the button keeps its state, but the lock image still goes. An amount
    // equal to the price is enough: at a price of 100, 100 turns the button on and 99.5 turns it
    // off.
    if (const GameCurrency* rec = gm ? purchaseRecord_.find(*gm, p->Purchase_Currency) : nullptr) {
      if (rec->Amount >= static_cast<double>(p->Purchase_Cost))
        Activate_UpgradePurchaseButton(IsOwned);
      else
        DeActivate_UpgradePurchaseButton(IsOwned);
    }
    DeActivate_LockedImage();
    return;
  }
  DeActivate_UpgradePurchaseButton(true);
  // An owned upgrade that is not tied to a business stays in view.
  if (p->Is_BusinessUpgrade && !ListShowsOwned()) HideCard();
  DeActivate_LockedImage();
}

// ---- the level controls ---------------------------------------------------------------------

void UpgradeModule::SetLevelControlsShown(bool shown) {
  SetShown(UpgradeLevelRoot.get(), shown);
  SetShown(UpgradeLevelImage.get(), shown);
}

// Needs a profile, which both callers have checked. With offered false the price is shown but the
// button stays off, however large the amount.
void UpgradeModule::RefreshLevelTexts(const GameCurrency& record, bool offered, uint64_t edits) {
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (engine::Text* label = UpgradeUpgradeButtonText.get()) {
    // The phrase and the symbol change only through edits the world counts.
    const engine::Culture& culture = engine::Culture::current();
    if (costRecordOf_ != &record || costOf_ != p->Upgrade_Cost || costEditsOf_ != edits ||
        costCultureOf_ != &culture) {
      costText_.assign(p->UpgradedCost_Phrase).append(record.Symbol);
      culture.append(costText_, static_cast<double>(p->Upgrade_Cost), "G7");
      costRecordOf_ = &record;
      costOf_ = p->Upgrade_Cost;
      costEditsOf_ = edits;
      costCultureOf_ = &culture;
      // costText_ was rebuilt at the same address, so Show has to be told that its content is new.
      levelButtonShown_ = {};
    }
    Show(*label, levelButtonShown_, costText_, edits);
  }
  if (engine::Button* b = UpgradeUpgradeButton.get()) {
    const bool on = offered && record.Amount >= static_cast<double>(p->Upgrade_Cost);
    if (b->interactable != on) b->interactable = on;
  }
}

// An owned card below its top level shows progress and price, an unowned one only the price, and
// one at its top level a full bar and the closing phrases.
void UpgradeModule::Update_LevelUp() {
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return;
  const bool levels = p->Can_LevelUp_Upgrade;
  SetLevelControlsShown(levels);
  if (!levels) return;
  const uint64_t edits = Edits();
  if (engine::Text* label = UpgradeLevelText.get()) {
    if (levelTextOf_ != p->Level_Current) {
      levelText_.clear();
      AppendInt(levelText_, p->Level_Current);
      levelTextOf_ = p->Level_Current;
      // The same string object now holds another number; without the reset Show could take it for
      // the old one.
      levelShown_ = {};
    }
    Show(*label, levelShown_, levelText_, edits);
  }
  const bool climbing = IsOwned && p->Level_Current < p->Level_Max;
  if (climbing) {
    if (engine::Slider* bar = UpgradeUpgradeProgressBar.get()) SetBar(*bar, p->LevelUp_Progress);
    if (engine::Text* label = UpgradeUpgradeProgressText.get()) {
      // Progress 3 with 10 to reach gives the phrase followed by 3/10; it is built again only when
      // one of the two numbers changes.
      if (progressOf_ != p->LevelUp_Progress || progressTotalOf_ != p->Upgrades_ToLevelUp) {
        progressText_.assign(p->UpgradedProgress_Phrase);
        AppendInt(progressText_, p->LevelUp_Progress);
        progressText_ += '/';
        AppendInt(progressText_, p->Upgrades_ToLevelUp);
        progressOf_ = p->LevelUp_Progress;
        progressTotalOf_ = p->Upgrades_ToLevelUp;
        progressShown_ = {};
      }
      Show(*label, progressShown_, progressText_, edits);
    }
  }
  // Below the top level the price of a level payment shows on its button, which is offered once
  // the card is bought.
  if (climbing || !IsOwned) {
    GameManager* gm = gameManager();
    if (const GameCurrency* rec = gm ? levelRecord_.find(*gm, p->Upgrade_Currency) : nullptr) {
      RefreshLevelTexts(*rec, climbing, edits);
      return;
    }
    // An owned card whose currency has no record keeps its level button as it is; an unowned one
    // goes on to the end, where the button is turned off.
    if (climbing) return;
  }
  if (IsOwned && p->Level_Current > p->Level_Max) return;
  if (IsOwned && p->Level_Current == p->Level_Max) {
    if (engine::Slider* bar = UpgradeUpgradeProgressBar.get()) FillBar(*bar);
    // This phrase and progressText_ live at different addresses, so Show writes when the card
    // reaches the top level, and again if the level is later reset.
    if (engine::Text* label = UpgradeUpgradeProgressText.get())
      Show(*label, progressShown_, p->UpgradedMax_Phrase, edits);
    if (engine::Text* label = UpgradeUpgradeButtonText.get())
      Show(*label, levelButtonShown_, p->UpgradedMaxButton_Phrase, edits);
  }
  engine::Button* button = UpgradeUpgradeButton.get();
  // LevelUpRoutine turns the button on again after its frame, even on reaching the top level; here
  // it goes off at the next update.
  if (button && button->interactable) button->interactable = false;
}

}  // namespace Morvik
