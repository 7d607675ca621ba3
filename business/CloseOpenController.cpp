// The opening rules of all chains applied at once, with each missing object named once.
#include "business/CloseOpenController.h"

#include "business/BusinessModule.h"
#include "core/GameManager.h"
#include "core/OpeningChain.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace Morvik {

// Shows or hides each business's card, plot and locked look by whether the business before it in
// its chain is owned. on_frame() watches the game manager's loaded flag and starts
// CheckAllElements() when it turns true; reflection can call that method as well. The pass walks
// the stations of all chains and finds their objects by name, and Error() logs each distinct
// message once. The manager found is kept, and looked up again while the reference is empty.
GameManager* CloseOpenController::gameManager() {
  if (!m_gameManager) m_gameManager = GameManager::Instance;
  return m_gameManager.get();
}

void CloseOpenController::on_frame() {
  GameManager* gm = gameManager();
  const bool loaded = gm && gm->hasLoadedAllBusinesses;
  if (loaded && !wasLoaded_) CheckAllElements();
  // Follows the flag down as well, so a later load sets off another check.
  wasLoaded_ = loaded;
}

void CloseOpenController::Error(const std::string& text) {
  // insert() reports true for a new text alone. Texts are kept as long as the controller, so a
  // fault that goes and returns is not logged twice.
  if (reported_.insert(text).second) host().log.error("CloseOpenController:  -" + text);
}

BusinessModule* CloseOpenController::Business(const std::string& name) {
  engine::Object* o = world().find_object(name);
  return o ? o->get_component<BusinessModule>() : nullptr;
}

engine::Object* CloseOpenController::Find(const std::string& name, const std::string& where,
                                          const char* field) {
  // An empty name means the link has no such object, which is no fault.
  if (name.empty()) return nullptr;
  // A slash marks a scene path; any other name is searched for as an object name.
  engine::Object* o =
      name.find('/') == std::string::npos ? world().find_object(name) : world().find_path(name);
  if (!o) Error(where + "." + field + ": no scene object '" + name + "'");
  return o;
}

void CloseOpenController::CheckAllElements() {
  GameManager* gm = gameManager();
  if (!gm) return;
  ++checks_;
  const std::vector<Openings::Station>& stations = gm->openings().Stations();
  for (size_t k = 0; k < stations.size(); ++k) {
    const Openings::Station& s = stations[k];
    BusinessModule* self = Business(s.link->Business);
    BusinessModule* before = s.previous ? Business(s.previous->Business) : nullptr;
    if (!self) {
      // A chain that is not in this level's scenes is skipped; a name missing from a chain that
      // is there is a fault of the data.
      const bool neighbours = before || (s.next && Business(s.next->Business));
      if (neighbours)
        Error(s.where + ".Business: no scene object '" + s.link->Business + "' with a business");
      continue;
    }
    const bool owned = self->OwnedTotal != 0;
    // Without an earlier business, as at the start of a chain, card and plot stay as the scene has
    // them.
    if (before) {
      const bool open = before->OwnedTotal != 0;
      if (engine::Object* card = Find(s.link->Card, s.where, "Card")) card->SetActive(open);
      if (!s.link->Tag.empty()) {
        engine::Object* tagged = world().find_with_tag(s.link->Tag);
        // The child is switched and not the tagged object, which stays active for the tag search
        // of the next pass.
        if (engine::Object* plot = tagged ? tagged->first_child() : nullptr)
          plot->SetActive(open);
        else
          Error(s.where + ".Tag: no active object tagged '" + s.link->Tag + "' has a child");
      }
      if (engine::Object* close = Find(s.link->Close, s.where, "Close")) close->SetActive(!open);
    }
    // Comes after the rule above so that it wins: a last business that is owned loses its locked
    // look even if the one before it is not owned.
    if (owned && (!s.previous || !s.next))
      if (engine::Object* close = Find(s.link->Close, s.where, "Close")) close->SetActive(false);
  }
}

const engine::TypeInfo& CloseOpenController::static_type() {
  using C = CloseOpenController;
  static const engine::TypeInfo t =
      engine::TypeBuilder<C>("CloseOpenController", &engine::Component::static_type())
          .field("loadBuisness", &C::loadBuisness)
          .method("BusinessInit", &C::BusinessInit)
          .method("CheckAllElements", &C::CheckAllElements)
          .method("Checks", &C::Checks)
          .build();
  return t;
}

}  // namespace Morvik
