// The statistics view's labels.
#include "progress/StatsPanel.h"

#include "core/NumberFormat.h"
#include "platform/culture.h"
#include "platform/reflect.h"
#include "progress/AchievementManager.h"
#include "progress/StatsManager.h"

namespace Morvik {

void StatsPanel::on_enable() {
  Refresh();
}

void StatsPanel::on_frame() {
  const StatsManager* stats = StatsManager::Instance.get();
  if (!stats) return;
  bool changed = shown_.size() != Values.size();
  for (size_t i = 0; !changed && i < Values.size(); ++i)
    changed = shown_[i] != stats->Value(static_cast<int>(i));
  const AchievementManager* am = AchievementManager::Instance.get();
  if (changed || (am && am->TriggeredCount() != shownReached_)) Refresh();
}

void StatsPanel::Refresh() {
  const StatsManager* stats = StatsManager::Instance.get();
  if (!stats) return;
  shown_.assign(Values.size(), 0);
  for (size_t i = 0; i < Values.size(); ++i) {
    const int stat = static_cast<int>(i);
    const double v = stats->Value(stat);
    shown_[i] = v;
    engine::Text* label = Values[i].get();
    if (!label) continue;
    if (stat < StatsManager::kFirstTotal) {
      label->set_text(engine::Culture::current().format(v, "N0"));
    } else if (NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), v, "N0", "N3",
                                                   text_)) {
      label->set_text(text_);
    } else {
      label->set_none();
    }
  }
  if (const AchievementManager* am = AchievementManager::Instance.get()) {
    shownReached_ = am->TriggeredCount();
    if (AchievementsText)
      AchievementsText->set_text(std::to_string(shownReached_) + " / " +
                                 std::to_string(am->Achievements.size()));
  }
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
