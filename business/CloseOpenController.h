// Re-applies the opening rules of every chain at once: each business's card, plot and locked
// look follow whether the business before it in its chain is owned.
#pragma once

#include <set>
#include <string>

#include "platform/component.h"
#include "platform/handle.h"

namespace Morvik {

class BusinessModule;
class GameManager;

class CloseOpenController : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  bool loadBuisness = false;  // held for the scene

  GameManager* gameManager();

  virtual void BusinessInit() {}
  // For every link of every chain whose businesses are in the scene: the later business's card
  // and plot shown and its locked look hidden exactly while the earlier one is owned; the first
  // and the last business of a chain, once owned, lose their locked look.
  virtual void CheckAllElements();

  // Times CheckAllElements has run.
  int Checks() const { return checks_; }

 protected:
  // Looks up the game manager; the first frame every business has loaded, checks all elements.
  void on_frame() override;

 private:
  BusinessModule* Business(const std::string& name);
  engine::Object* Find(const std::string& name, const std::string& where, const char* field);
  void Error(const std::string& text);

  engine::Ref<GameManager> m_gameManager;
  std::set<std::string> reported_;
  bool wasLoaded_ = false;
  int checks_ = 0;
};

}  // namespace Morvik
