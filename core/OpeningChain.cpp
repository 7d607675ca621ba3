// The opening chains: their reflected fields, and the checked index the game looks names up in.
#include "core/OpeningChain.h"

#include "platform/log.h"

namespace Morvik {

namespace Profile {

// Flattens the chain assets into one list of stations, each knowing its neighbours, plus a map
// from business name to position in that list. The constructor does the checking once and logs
// what it rejects, so Find is a plain map lookup. Stations point into the Links vectors of the
// chains passed in, so those assets must outlive the index and their Links must not be resized
// meanwhile.
const engine::TypeInfo& ChainLink::static_type() {
  using L = ChainLink;
  static const engine::TypeInfo t = engine::TypeBuilder<L>("ChainLink")
                                        .field("Business", &L::Business)
                                        .field("Card", &L::Card)
                                        .field("Tag", &L::Tag)
                                        .field("Close", &L::Close)
                                        .field("Upgrade", &L::Upgrade)
                                        .build();
  return t;
}

const engine::TypeInfo& OpeningChain::static_type() {
  static const engine::TypeInfo t = engine::TypeBuilder<OpeningChain>("OpeningChain")
                                        .field("Links", &OpeningChain::Links)
                                        .build();
  return t;
}

}  // namespace Profile

Openings::Openings(const std::vector<const Profile::OpeningChain*>& chains, engine::Log& log) {
  // Where each business was first placed, for the message about a second place.
  std::map<std::string, std::string, std::less<>> placed;
  for (const Profile::OpeningChain* chain : chains) {
    if (!chain) continue;
    const std::string file = chain->asset_file.empty() ? "(no file)" : chain->asset_file;
    size_t first = stations_.size();
    for (size_t i = 0; i < chain->Links.size(); ++i) {
      const Profile::ChainLink& link = chain->Links[i];
      const std::string where =
          file + ": " + chain->asset_name + ".Links[" + std::to_string(i) + "]";
      if (link.Business.empty()) {
        log.error("Openings:  -" + where + ".Business: no business named; the link is skipped");
        continue;
      }
      if (auto it = placed.find(link.Business); it != placed.end()) {
        // A stored place reads "FILE: CHAIN.Links[i]", so one that starts with this file and chain
        // name lies in this same chain.
        const bool loop = it->second.rfind(file + ": " + chain->asset_name + ".", 0) == 0;
        log.error("Openings:  -" + where + ".Business: '" + link.Business + "' is already at " +
                  it->second +
                  (loop ? "; a chain cannot loop" : "; a business opens in one chain") +
                  ", so this chain ends before it");
        // Links A, B, A, C leave stations A and B; C is not placed, so a later chain can still
        // name it.
        break;
      }
      placed.emplace(link.Business, where);
      stations_.push_back({&link, nullptr, nullptr, where});
    }
    // Joined only now, so a skipped link leaves no gap: its neighbours become each other's next
    // and previous. Starting at first keeps chains apart.
    for (size_t k = first; k + 1 < stations_.size(); ++k) {
      stations_[k].next = stations_[k + 1].link;
      stations_[k + 1].previous = stations_[k].link;
    }
  }
  for (size_t k = 0; k < stations_.size(); ++k) index_.emplace(stations_[k].link->Business, k);
}

const Openings::Station* Openings::Find(const std::string& business) const {
  auto it = index_.find(business);
  return it == index_.end() ? nullptr : &stations_[it->second];
}

}  // namespace Morvik
