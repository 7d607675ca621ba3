// LockedPlotSign: the board over an enclosure or stand not yet open, saying which business opens
// it and what it will cost then.
#pragma once

#include <array>
#include <cstdint>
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
  // What the labels were written from. The names and phrases change only by the runner's writes,
  // which the world counts as edits.
  struct Look {
    const BusinessModule* own = nullptr;
    const BusinessModule* by = nullptr;
    uint64_t edits = 0;
    const void* culture = nullptr;
    uint64_t price = 0;  // its bits
    std::array<const engine::Text*, 3> label{};
    std::array<uint64_t, 3> revision{};
    bool operator==(const Look&) const = default;
  };
  Look LookNow() const;

  float since_ = 0;
  Look written_;
  NumberFormat::ShortText price_{"N0", "N2"};  // formats again only when the price's text can move
  std::string line_, name_;                    // kept room: a look writes no new text
};

}  // namespace Morvik
