// A tooltip element: opens the window after a rest or a long press, with its own texts or the live
// figures of a business or an upgrade.
#include "ui/ToolTip.h"

#include <cstdio>

#include "business/BusinessModule.h"
#include "business/Calculator.h"
#include "core/Currency.h"
#include "core/NumberFormat.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"
#include "ui/TooltipManager.h"
#include "upgrades/UpgradeModule.h"

namespace Morvik {

namespace {

// Decides when an element's tooltip opens and what it says. Pointer events update the hover state,
// and on_frame counts the resting time, builds the texts and hands them to the TooltipManager,
// again on each frame while the tooltip is open. The texts are fixed ones or come from a business
// or upgrade profile, joined with live figures from the matching module in the world. Subscribe
// has to run first, since it connects the pointer events that start all this; UnSubscribe
// disconnects them.
std::string Money(const Profile::Currencys* currency, double amount, const char* low = "N0") {
  std::string out = currency ? currency->Symbol : "";
  std::string number;
  if (NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), amount, low, "N3", number))
    out += number;
  return out;
}

std::string Times(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "x%.2f", static_cast<double>(v));
  return buf;
}

// Payout per cycle and per second of an owned business, with every multiplier applied.
void AppendPayout(const BusinessModule& b, std::string& message) {
  // Not checked for null here: the callers pass a module that was found by matching this very
  // profile.
  const Profile::BusinessProfile& p = *b.Business_Profile;
  const double perCycle =
      Calculator::CashToCollect(b) * static_cast<double>(Calculator::CollectMultiTotal(b));
  // Used as a rate: at 0.5 cycles per second and 10 per cycle, the text gives 2.0 s and 5 per
  // second. A rate of zero or less prints 0.0 s instead of being divided by.
  const float cyclesPerSecond = Calculator::TurnTime(p, Calculator::SpeedMultiTotal(b), 1);
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f s",
                cyclesPerSecond > 0 ? 1.0 / static_cast<double>(cyclesPerSecond) : 0.0);
  message += "\nPays " + Money(p.Collect_Currency, perCycle, "N2") + " per cycle (" + secs + ")";
  message += "\n" +
             Money(p.Collect_Currency, perCycle * static_cast<double>(cyclesPerSecond), "N2") +
             " per second";
}

std::string ManagerState(const BusinessModule& b) {
  // Tested first, so a business that collects by itself reads that way whatever its Managers list
  // holds.
  if (b.IsAutoCollecting) return "Manager: hired, collects by itself";
  if (!b.Managers.empty()) return "Manager: hired";
  return "Manager: none, collect by hand";
}

}  // namespace

TooltipManager* ToolTip::tooltipManager() {
  // Looked up again on each call while still unset, so the result can be null and callers check
  // it.
  if (!m_tooltipManager) m_tooltipManager = TooltipManager::Instance;
  return m_tooltipManager.get();
}

void ToolTip::Subscribe() {
  if (subscribed_) return;
  widget_.reset(object().get_component<engine::Widget>());
  engine::Widget* w = widget_.get();
  // Returns with subscribed_ still false, so a later call tries again.
  if (!w) {
    host().log.error("ToolTip:  -" + object().name() +
                     " has no widget to hover; its tooltip never shows");
    return;
  }
  // The callbacks capture this, so UnSubscribe has to remove them before the component goes away;
  // the kept ids are what it removes them by.
  enter_ = w->onPointerEnter.add([this] { OnPointerEnter(); });
  exit_ = w->onPointerExit.add([this] { OnPointerExit(); });
  button_.reset(object().get_component<engine::Button>());
  if (engine::Button* b = button_.get()) click_ = b->onClick.add([this] { OnPointerClick(); });
  subscribed_ = true;
}

void ToolTip::UnSubscribe() {
  if (!subscribed_) return;
  if (engine::Widget* w = widget_.get()) {
    w->onPointerEnter.remove(enter_);
    w->onPointerExit.remove(exit_);
  }
  if (engine::Button* b = button_.get()) b->onClick.remove(click_);
  subscribed_ = false;
  // Once the handlers are gone no exit event can close an open tooltip, so it is closed here.
  Hide();
}

void ToolTip::OnPointerEnter() {
  inside_ = true;
  rested_ = 0;
  // on_frame puts the component to rest while the pointer is outside, so it has to be woken to
  // count the delay.
  wake();
}

void ToolTip::OnPointerExit() {
  inside_ = false;
  Hide();
}

// Leaves inside_ as it is: if the pointer stays on the element, the tooltip opens again after
// another full delay.
void ToolTip::OnPointerClick() {
  Hide();
  rested_ = 0;
}

void ToolTip::on_disable() {
  inside_ = false;
  Hide();
}

void ToolTip::Hide() {
  // The window belongs to the manager, not to this element, so an element that isn't showing must
  // not close what another one opened.
  if (!showing_) return;
  showing_ = false;
  if (TooltipManager* m = tooltipManager()) m->HideTooltip();
}

void ToolTip::on_frame() {
  if (!inside_) {
    rest();  // until the pointer enters again
    return;
  }
  engine::Widget* w = widget_.get();
  // An element that vanishes under the pointer counts as left, and only a new enter event starts
  // the delay again.
  if (!w || !w->visible()) {
    inside_ = false;
    Hide();
    return;
  }
  TooltipManager* m = tooltipManager();
  if (!m) return;
  const engine::Input& in = host().input;
  const bool touch = in.touchCount() > 0;
  if (!touch && !in.mousePresent) {  // a lifted finger: nothing points at the element now
    rested_ = 0;
    Hide();
    return;
  }
  // The delay applies only to opening. With a delay of 0.5 s and frames of 0.2 s, rested_ goes
  // 0.2, 0.4, 0.6 and the tooltip opens on the third frame.
  if (!showing_) {
    rested_ += host().clock.unscaledDeltaTime;
    if (rested_ < (touch ? LongPressDelay : HoverDelay)) return;
  }
  // The figures move while it is open (cycles run, money comes in): refill every frame.
  std::string title, message, icon;
  // With nothing to show, clearing inside_ ends the attempts until the pointer enters again.
  if (!Content(title, message, icon)) {
    inside_ = false;
    Hide();
    return;
  }
  m->ShowTooltip(title, message, icon);
  // Place runs only on the opening frame, after the texts have been handed over; later frames
  // refill the window without placing it again.
  if (!showing_) m->Place();
  showing_ = true;
}

bool ToolTip::Content(std::string& title, std::string& message, std::string& icon) {
  if (!UseProfileInfo) {
    title = TitleText;
    message = MessageText;
    icon = Icon;
    return true;
  }
  // When both profiles are set, the business one wins.
  if (businessProfile) return BusinessContent(title, message, icon);
  if (upgradeProfile) return UpgradeContent(title, message, icon);
  // Logged once per component, since each new hover asks for the content again.
  if (!warned_) {
    warned_ = true;
    host().log.error("ToolTip:  -" + object().name() +
                     " uses profile info but has no business or upgrade profile; it shows nothing");
  }
  return false;
}

// Keeps the last match and scans the world only when that module is gone or has another profile.
// The first match wins: clearing business_ before the scan lets the test inside the loop skip
// later ones. Null means no module has this profile.
BusinessModule* ToolTip::FindBusiness(const Profile::BusinessProfile* p) {
  if (BusinessModule* b = business_.get(); b && b->Business_Profile == p) return b;
  business_.reset();
  world().for_each<BusinessModule>([&](BusinessModule& b) {
    if (!business_ && b.Business_Profile == p) business_.reset(&b);
  });
  return business_.get();
}

// Works like FindBusiness, with upgradeProfile as the key.
UpgradeModule* ToolTip::FindUpgrade() {
  if (UpgradeModule* u = upgrade_.get(); u && u->Upgrade_Profile == upgradeProfile) return u;
  upgrade_.reset();
  world().for_each<UpgradeModule>([&](UpgradeModule& u) {
    if (!upgrade_ && u.Upgrade_Profile == upgradeProfile) upgrade_.reset(&u);
  });
  return upgrade_.get();
}

bool ToolTip::BusinessContent(std::string& title, std::string& message, std::string& icon) {
  const Profile::BusinessProfile& p = *businessProfile;
  title = p.Name;
  icon = p.Icon;
  BusinessModule* b = FindBusiness(businessProfile);
  // A business with no module in the world still gets a price, worked out from its profile and a
  // default Level. Unowned ones end here, before the payout and manager lines.
  if (!b || !b->IsOwned) {
    message = "Price: " +
              Money(p.Purchase_Currency, b ? Calculator::CashToPurchase(*b)
                                           : Calculator::CashToPurchase(p, Calculator::Level()));
    if (!p.Info.empty()) message += "\n" + p.Info;
    message += "\nNot owned yet";
    return true;
  }
  message = "Next level: " + Money(p.Purchase_Currency, Calculator::CashToUpgrade(*b));
  AppendPayout(*b, message);
  message += "\n" + ManagerState(*b);
  return true;
}

bool ToolTip::UpgradeContent(std::string& title, std::string& message, std::string& icon) {
  const Profile::UpgradeProfile& p = *upgradeProfile;
  UpgradeModule* u = FindUpgrade();
  const bool owned = u && u->IsOwned;
  const bool manager = p.upgradeType == Profile::UpgradeType::Manager;
  title = p.Name;
  icon = p.Icon;
  // Stays null for an upgrade not tied to one business, which leaves the payout lines out further
  // down.
  BusinessModule* b =
      p.Is_BusinessUpgrade && p.Business_Profile ? FindBusiness(p.Business_Profile) : nullptr;
  std::string target = p.Is_BusinessUpgrade && p.Business_Profile ? p.Business_Profile->Name
                                                                  : std::string("every business");
  message = std::string(manager ? "Manager" : "Boost") + " for " + target;
  // An owned upgrade at level 3 of 10 shows the cost of the next level; at 10 of 10, or when it
  // can't be levelled up, it reads as fully upgraded.
  if (!owned)
    message += "\nPrice: " + Money(p.Purchase_Currency, static_cast<double>(p.Purchase_Cost));
  else if (p.Can_LevelUp_Upgrade && p.Level_Current < p.Level_Max)
    message += "\nNext level: " + Money(p.Upgrade_Currency, static_cast<double>(p.Upgrade_Cost)) +
               " (level " + std::to_string(p.Level_Current) + " of " + std::to_string(p.Level_Max) +
               ")";
  else
    message += "\nFully upgraded";
  // The profile holds bonuses on top of 1, so 0.5 reads as x1.50 and 0 as x1.00.
  message +=
      "\nSpeed " + Times(1 + p.Speed_Multiplier) + ", collect " + Times(1 + p.Collect_Multiplier);
  if (b && b->IsOwned) AppendPayout(*b, message);
  if (manager)
    message += std::string(owned ? "\nHired" : "\nNot hired") +
               (p.Can_AutoCollect ? ", collects by itself" : ", speeds the business up");
  return true;
}

const engine::TypeInfo& ToolTip::static_type() {
  using T = ToolTip;
  static const engine::TypeInfo t =
      engine::TypeBuilder<T>("ToolTip", &engine::Component::static_type())
          .field("TitleText", &T::TitleText)
          .field("MessageText", &T::MessageText)
          .field("Icon", &T::Icon)
          .field("UseProfileInfo", &T::UseProfileInfo)
          .field("businessProfile", &T::businessProfile)
          .field("upgradeProfile", &T::upgradeProfile)
          .field("HoverDelay", &T::HoverDelay)
          .field("LongPressDelay", &T::LongPressDelay)
          .method("Subscribe", &T::Subscribe)
          .method("UnSubscribe", &T::UnSubscribe)
          .method("OnPointerEnter", &T::OnPointerEnter)
          .method("OnPointerExit", &T::OnPointerExit)
          .method("OnPointerClick", &T::OnPointerClick)
          .method("Showing", &T::Showing)
          .build();
  return t;
}

}  // namespace Morvik
