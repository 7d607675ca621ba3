// The statistics view: one label per statistic, brought up to date while the view is shown (it
// does nothing while a panel group above it is faded out).
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/widgets.h"

namespace Morvik {

class AchievementManager;

class StatsPanel : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The value labels, in the order of the statistics (a missing one is skipped).
  std::vector<engine::Ref<engine::Text>> Values;
  // Shows "reached / all" achievements, when set.
  engine::Ref<engine::Text> AchievementsText;

  // Writes every value now.
  void Refresh();

 protected:
  void on_enable() override;
  void on_frame() override;

 private:
  void Show(size_t i, double v);
  void ShowReached(const AchievementManager& am);
  bool FadedOut();
  void FindGroups();
  std::vector<double> shown_;
  // The panel groups above the view, found on its first frame (parents never change).
  std::vector<engine::Ref<engine::PanelGroup>> groups_;
  bool groupsFound_ = false;
  int shownReached_ = -1;
  std::string text_;
};

}  // namespace Morvik
