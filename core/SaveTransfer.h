// Save codes in the game: the saved game exported as a code (onto the clipboard), and a code's
// game put in place of the current one after it has been checked.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/store_code.h"
#include "platform/handle.h"
#include "platform/widgets.h"

namespace Morvik {

class GameManager;

class SaveTransfer : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first one created.
  static engine::Ref<SaveTransfer> Instance;

  // What the last export, check or import has to tell the player; shown on MessageText if set.
  std::string Message;
  engine::Ref<engine::Text> MessageText;

  // Saves the game and returns all of it as a code.
  virtual std::string ExportCode();
  // The same code put on the clipboard.
  virtual bool CopyCodeToClipboard();
  // Whether `code` can replace the game: Message says what it holds (to ask the player with), or
  // why it cannot.
  virtual bool CheckCode(const std::string& code);
  // What a saved game holds, as a player knows it: "at level 3 with 1.2 K Cash and 5 Tokens"
  // (the parts the game's keys give; empty when it has none of them).
  std::string Describe(const engine::SaveCodeContents& contents);
  // Puts the game `code` holds in place of this one and starts it: the game is saved first, kept
  // among the backups, then the store holds the code's game alone and the scene loads anew. False
  // when the code is refused or cannot be written, with nothing changed.
  virtual bool ImportCode(const std::string& code);
  // The clipboard's text, and setting it, so that scripts can stand in for the player.
  std::string ClipboardText();
  void SetClipboardText(const std::string& text);

  GameManager* gameManager();

 protected:
  void on_create() override;
  void on_start() override;

 private:
  void Tell(std::string message);
  engine::Ref<GameManager> m_gameManager;
};

}  // namespace Morvik
