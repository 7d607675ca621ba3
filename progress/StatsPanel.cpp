// The statistics view's labels.
#include "progress/StatsPanel.h"

#include "core/NumberFormat.h"
#include "platform/culture.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "progress/AchievementManager.h"
#include "progress/StatsManager.h"

namespace Morvik {

// Copies the statistics into text labels, matched by position: label i gets the value of statistic
// i. Refresh rewrites every label when the view is enabled, while on_frame rewrites just those
// whose value differs from the copy kept in shown_. Both go through Show, which records the value
// before formatting it. The achievement line is compared separately, by its reached count.
void StatsPanel::on_enable() {
  Refresh();
}

// The climb starts at the view's own object, so a group on the view itself counts too. The flag is
// set first, so a view without groups is not searched again each frame.
void StatsPanel::FindGroups() {
  groupsFound_ = true;
  for (const engine::Object* o = &object(); o; o = o->parent())
    if (auto* g = o->get_component<engine::PanelGroup>()) groups_.emplace_back(g);
}

bool StatsPanel::FadedOut() {
  if (!groupsFound_) FindGroups();
  for (const auto& g : groups_)
    if (const engine::PanelGroup* p = g.get(); p && p->faded_out()) return true;
  return false;
}

void StatsPanel::on_frame() {
  // Nothing shows while faded out; the first frame shown again compares every value.
  if (FadedOut()) return;
  const StatsManager* stats = StatsManager::Instance.get();
  if (!stats) return;
  // The sizes differ when no Refresh has found a statistics manager yet or Values has been resized
  // since; without this check shown_[i] below could be read past its end.
  if (shown_.size() != Values.size()) {
    Refresh();
    return;
  }
  // Only the values that moved are written again.
  for (size_t i = 0; i < Values.size(); ++i)
    if (const double v = stats->Value(static_cast<int>(i)); shown_[i] != v) Show(i, v);
  const AchievementManager* am = AchievementManager::Instance.get();
  if (am && am->TriggeredCount() != shownReached_) ShowReached(*am);
}

void StatsPanel::Refresh() {
  const StatsManager* stats = StatsManager::Instance.get();
  if (!stats) return;
  shown_.assign(Values.size(), 0);
  for (size_t i = 0; i < Values.size(); ++i) Show(i, stats->Value(static_cast<int>(i)));
  if (const AchievementManager* am = AchievementManager::Instance.get()) ShowReached(*am);
}

void StatsPanel::Show(size_t i, double v) {
  // Recorded even when the label is missing, or on_frame would see a difference and come back here
  // every frame.
  shown_[i] = v;
  engine::Text* label = Values[i].get();
  if (!label) return;
  // Index 6 is the last count, shown without decimals; index 7 is the first currency total and
  // takes the short notation.
  if (static_cast<int>(i) < StatsManager::kFirstTotal) {
    text_.clear();
    engine::Culture::current().append(text_, v, "N0");
    label->set_text(text_);
  } else if (NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), v, "N0", "N3",
                                                 text_)) {
    label->set_text(text_);
  } else {
    label->set_none();
  }
}

void StatsPanel::ShowReached(const AchievementManager& am) {
  shownReached_ = am.TriggeredCount();
  if (AchievementsText)
    AchievementsText->set_text(std::to_string(shownReached_) + " / " +
                               std::to_string(am.Achievements.size()));
}

const engine::TypeInfo& StatsPanel::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<StatsPanel>("StatsPanel", &engine::Component::static_type())
          .field("Values", &StatsPanel::Values)
          .field("AchievementsText", &StatsPanel::AchievementsText)
          .method("Refresh", &StatsPanel::Refresh)
          .build();
  return t;
}

}  // namespace Morvik
