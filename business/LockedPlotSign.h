// LockedPlotSign: the board over an enclosure or stand not yet open, saying which business opens
// it and what it will cost then.
#pragma once

#include <string>

#include "core/NumberFormat.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/widgets.h"

namespace Morvik {

class BusinessModule;

class LockedPlotSign : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  engine::Ref<BusinessModule> Business;  // the plot's own business
  engine::Ref<BusinessModule> OpenedBy;  // the business whose purchase opens it; none: a level
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::Text> Opener;
  engine::Ref<engine::Text> Price;
  std::string OpenerPhrase = "Buy %s to open";  // %s: the opening business's name
  std::string LevelPhrase = "Opens at a higher zoo level";
  std::string PricePhrase = "Then costs ";

  // Writes the three labels from the businesses as they are now.
  void Refresh();

 protected:
  void on_start() override { Refresh(); }
  void on_frame() override;

 private:
  float since_ = 0;
  NumberFormat::ShortText price_{"N0", "N2"};  // formats again only when the price's text can move
  std::string line_, name_;                    // kept room: a look writes no new text
};

}  // namespace Morvik
