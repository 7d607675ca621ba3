// Save codes in the game: export, check with a summary for the player, import.
#include "core/SaveTransfer.h"

#include <cmath>
#include <variant>

#include "core/GameManager.h"
#include "core/NumberFormat.h"
#include "core/StoredNumber.h"
#include "platform/host.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "platform/store_code.h"
#include "platform/world.h"

namespace Morvik {

// Moves a whole saved game in and out as a text code. Exporting saves the running game, reads the
// store's contents and stamps them with the time; checking decodes a code and only describes it;
// importing decodes it, replaces the store's contents and reloads the game. Outcomes for the
// player go through Tell, which keeps the message and shows it if there is a label. The game
// manager is optional throughout: without it nothing is saved first and the summary lacks level
// and amounts.
engine::Ref<SaveTransfer> SaveTransfer::Instance;

namespace {

// A linear search, enough for the few keys a summary needs; the pointer is good only while the
// contents live.
const engine::StoreValue* Find(const engine::SaveCodeContents& c, const std::string& key) {
  for (const auto& [k, v] : c.entries)
    if (k == key) return &v;
  return nullptr;
}

// The number a stored value holds, whatever its type.
bool Number(const engine::StoreValue* v, double& out) {
  // A missing key counts as no number, so the result of Find can be passed straight in.
  if (!v) return false;
  if (const auto* i = std::get_if<int32_t>(v)) out = *i;
  if (const auto* f = std::get_if<float>(v)) out = *f;
  if (const auto* t = std::get_if<std::string>(v)) return StoredNumber::parse(*t, out);
  return std::isfinite(out);
}

}  // namespace

GameManager* SaveTransfer::gameManager() {
  // Looked up on first use, and again for as long as the reference is empty.
  if (!m_gameManager) m_gameManager = GameManager::Instance;
  return m_gameManager.get();
}

void SaveTransfer::on_create() {
  // The first component created keeps the place; later ones leave it alone.
  if (!Instance) Instance.reset(this);
}

void SaveTransfer::on_start() {
  if (MessageText) MessageText->set_text(Message);
}

void SaveTransfer::Tell(std::string message) {
  Message = std::move(message);
  if (MessageText) MessageText->set_text(Message);
}

std::string SaveTransfer::ExportCode() {
  // Saved first, so that the code holds the progress made since the last save and not just what
  // the store had.
  if (GameManager* gm = gameManager()) gm->Save();
  engine::KeyValueStore* store = host().store.get();
  if (!store) return "";
  engine::SaveCodeContents contents = engine::store_contents(*store);
  contents.exported = host().wall.now().to_string();
  return engine::make_save_code(contents);
}

bool SaveTransfer::CopyCodeToClipboard() {
  const std::string code = ExportCode();
  if (code.empty()) {
    Tell("There is no saved game to copy.");
    return false;
  }
  host().clipboard.set_text(code);
  Tell("Your save code is on the clipboard: paste it into the game on another device.");
  host().log.info("SaveTransfer:  -A save code of " + std::to_string(code.size()) +
                  " characters was copied to the clipboard");
  return true;
}

// The running game's key names are used to read the code's entries, so without a game manager
// there is nothing to look up and the text is empty.
std::string SaveTransfer::Describe(const engine::SaveCodeContents& contents) {
  GameManager* gm = gameManager();
  if (!gm) return "";
  std::string out;
  double level = 0;
  if (Number(Find(contents, gm->Level_SaveName), level))
    out = "at level " + std::to_string(static_cast<long long>(std::trunc(level)));
  // The joining word changes only once an amount is written, so a skipped currency leaves no stray
  // "and". Level 3 with two amounts gives "at level 3 with ... and ..."; without a level the text
  // starts at "with".
  const char* joint = out.empty() ? "with " : " with ";
  for (size_t i = 0; i < gm->Currency.size() && i < 2; ++i) {
    double amount = 0;
    std::string text;
    if (!gm->Currency[i] || !Number(Find(contents, gm->Currency[i]->Currency_SaveName), amount) ||
        !NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), amount, "N0", "N3",
                                             text))
      continue;
    out += joint + text + " " + gm->Currency[i]->Name;
    joint = " and ";
  }
  return out;
}

bool SaveTransfer::CheckCode(const std::string& code) {
  engine::SaveCodeContents contents;
  std::string why;
  if (!engine::read_save_code(code, contents, why)) {
    Tell(why);
    return false;
  }
  std::string summary = "The code holds a game";
  if (const std::string what = Describe(contents); !what.empty()) summary += " " + what;
  if (!contents.exported.empty()) {
    std::string when = contents.exported.substr(0, 16);  // to the minute, "2026-12-24 10:00"
    // A time such as "2026-12-24T10:00:37" was cut to 16 characters, which leaves the T at
    // position 10; the size test keeps shorter texts from being read past their end.
    if (when.size() > 10 && when[10] == 'T') when[10] = ' ';
    summary += ", copied " + when;
  }
  Tell(summary + ".");
  return true;
}

bool SaveTransfer::ImportCode(const std::string& code) {
  engine::SaveCodeContents contents;
  std::string why;
  // Decoded before anything is touched, so a refused code leaves the running game and its store as
  // they were.
  if (!engine::read_save_code(code, contents, why)) {
    Tell(why);
    host().log.info("SaveTransfer:  -A save code was refused: " + why);
    return false;
  }
  engine::KeyValueStore* store = host().store.get();
  if (!store) {
    Tell("There is no save to put the code's game in.");
    return false;
  }
  GameManager* gm = gameManager();
  // The game being replaced is kept among the backups, up to its last moment.
  if (gm) gm->Save();
  // Must follow Save, which flushes: asked for earlier, the backup would be taken ahead of that
  // flush and miss the latest progress.
  store->back_up_before_next_flush();
  if (!engine::replace_store(*store, contents, why)) {
    Tell(why);
    host().log.error("SaveTransfer:  -" + why);
    return false;
  }
  host().log.info("SaveTransfer:  -The game was replaced by a save code's game of " +
                  std::to_string(contents.entries.size()) + " values");
  Tell("The game from the code is loaded.");
  // The store now differs from what the running objects hold, so they have to load again; without
  // a game manager the active scene is loaded anew instead.
  if (gm)
    gm->ReloadSavedGame();
  else
    world().load_scene(world().active_scene());
  return true;
}

std::string SaveTransfer::ClipboardText() {
  return host().clipboard.text();
}

void SaveTransfer::SetClipboardText(const std::string& text) {
  host().clipboard.set_text(text);
}

const engine::TypeInfo& SaveTransfer::static_type() {
  using S = SaveTransfer;
  static const engine::TypeInfo t =
      engine::TypeBuilder<S>("SaveTransfer", &engine::Component::static_type())
          .field("Message", &S::Message)
          .field("MessageText", &S::MessageText)
          .method("ExportCode", &S::ExportCode)
          .method("CopyCodeToClipboard", &S::CopyCodeToClipboard)
          .method("CheckCode", &S::CheckCode)
          .method("ImportCode", &S::ImportCode)
          .method("ClipboardText", &S::ClipboardText)
          .method("SetClipboardText", &S::SetClipboardText)
          .build();
  return t;
}

}  // namespace Morvik
