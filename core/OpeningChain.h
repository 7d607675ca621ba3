// The chains in which an owned business opens the next enclosure or stand, read from data.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/reflect.h"

namespace engine {
class Log;
}

namespace Morvik {

namespace Profile {

// One business of a chain and the scene objects that belong to its opening.
struct ChainLink {
  static const engine::TypeInfo& static_type();
  std::string Business;  // the business's scene-object name
  std::string Card;      // shown once the business before it is owned (its card)
  std::string Tag;       // the tagged object whose first child is shown then (its plot)
  std::string Close;     // path of the plot's locked look, hidden then
  std::string Upgrade;   // the upgrade object this business's purchase shows
};

// Businesses in the order each opens the next; the last opens nothing.
class OpeningChain : public engine::Asset {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }
  std::vector<ChainLink> Links;
};

}  // namespace Profile

// The chains checked and indexed by business name. A name given twice keeps its first place:
// the chain that names it again ends before it (a loop within one chain, a duplicate across
// chains); a link without a business name is skipped. Each fault is logged with file and field.
class Openings {
 public:
  struct Station {
    const Profile::ChainLink* link = nullptr;
    const Profile::ChainLink* next = nullptr;  // what this business opens; null at a chain's end
    const Profile::ChainLink* previous = nullptr;
    std::string where;  // "FILE: CHAIN.Links[i]", for messages about this link's fields
  };

  Openings() = default;
  Openings(const std::vector<const Profile::OpeningChain*>& chains, engine::Log& log);

  // The station of the business with this scene-object name, or null.
  const Station* Find(const std::string& business) const;
  // Every station, chain by chain in data order.
  const std::vector<Station>& Stations() const { return stations_; }

 private:
  std::vector<Station> stations_;
  std::map<std::string, size_t, std::less<>> index_;
};

}  // namespace Morvik
