// The data folder: profiles and clips by name, scenes and templates loaded by name.
//
// Layout under the data folder:
//   profiles/*.json   {"assets": [{"type": "SomeProfile", "name": "Tiger", ...fields}]}
//   scenes/NAME.json  {"objects": [object, ...]}
//   templates/NAME.json {"object": object}
//   sounds/*.wav      clips, named by the file's stem
// An object is {"name", "tag", "active", "position", "rotation", "scale",
//   "components": [{"type": "Component", ...fields}], "children": [object, ...]}, or
//   {"template": "NAME", ...the same keys as overrides, "patch": {"Child/Path": object-overrides}}.
// References are texts: an object by path ("Canvas/Card/Buy", optionally ":Component"), an asset
// by name, a template by name. Events are lists of {"target", "method", "args"}.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/reflect.h"

namespace engine {

struct Host;
class World;
class Object;

// A template of the data folder, referenced by name from fields.
struct TemplateRef {
  std::string name;
  static const TypeInfo& static_type();
  bool empty() const { return name.empty(); }
};

template <>
struct Conv<TemplateRef> {
  static Value to(const TemplateRef& t) {
    return t.name.empty() ? Value::none() : Value::of_text(t.name);
  }
  static bool from(const Value& v, TemplateRef& out, std::string& why) {
    if (v.is_none()) {
      out.name.clear();
      return true;
    }
    if (v.kind == Value::Kind::Text) {
      out.name = v.text;
      return true;
    }
    why = "expected a template name";
    return false;
  }
  static void load(const Json& j, TemplateRef& out, LoadContext& ctx);
};

class Assets {
 public:
  Assets(Host& host, std::string data_dir);
  ~Assets();

  // Reads every profile and clip. False when the folder cannot be read at all.
  bool load_all();
  const std::string& data_dir() const { return data_dir_; }

  Asset* find(const TypeInfo& type, std::string_view name) const;
  template <class T>
  T* find(std::string_view name) const {
    return static_cast<T*>(find(T::static_type(), name));
  }
  std::vector<Asset*> all(const TypeInfo& type) const;
  // Adds an asset made in code (tests, tools); the assets own it.
  Asset* add(std::unique_ptr<Asset> a);

  // A scene name is a plain name of a file under scenes/; anything else is refused with a reason.
  bool valid_scene_name(std::string_view name, std::string* why = nullptr) const;
  // True while the template `name` is being made, with `chain` naming the templates that lead
  // to it again ("A -> B -> A").
  bool making(const std::string& name, std::string& chain) const;
  bool load_scene(World& w, const std::string& name);  // into an emptied world
  bool add_scene(World& w, const std::string& name);   // added to the running world
  Object* instantiate(World& w, const TemplateRef& t, Object* parent);
  Object* instantiate_json(World& w, const Json& object, Object* parent, const std::string& file);
  // The template `name` under `parent`; null when there is no such template.
  Object* instantiate_template(World& w, const std::string& name, Object* parent);

  // What a sprite name shows: nothing, a picture of sprites/, an icon the renderer draws, or, when
  // it is none of these, a plain stand-in.
  enum class SpriteKind { None, Picture, Drawn, Missing };
  SpriteKind sprite_kind(const std::string& name) const;
  // Logs (and counts) each profile field naming a missing sprite, once per file, profile and
  // field. The sprite fields of a profile are the text fields named "...Icon" or "Icon_...".
  void check_sprites();

  // Set when the last scene could not be read at all (not for errors inside it).
  bool scene_failed() const { return scene_failed_; }
  int error_count() const { return errors_; }
  void count_error() { ++errors_; }
  // The first fault that keeps the data from being built (a file that cannot be read or parsed,
  // a template that includes itself, objects nested too deep), naming the file; empty while none.
  // Other errors are logged and loading goes on as far as it can.
  const std::string& fatal_error() const { return fatal_; }
  void set_fatal(const std::string& message) {
    if (fatal_.empty()) fatal_ = message;
  }

  // Scene objects nest at most this deep, counted from the root through every template.
  static constexpr int kMaxDepth = 100;

 private:
  // A template read once per assets: its document, the object in it and the file's path.
  struct Template {
    std::shared_ptr<const Json> doc;
    const Json* object;
    std::string file;
  };
  // The parsed file, or null with the error logged and counted.
  std::shared_ptr<const Json> read_json(const std::string& path);
  const Template* find_template(const std::string& name);
  Object* instantiate_tree(World& w, const Json& object, Object* parent, const std::string& file);
  bool load_scene_file(World& w, const std::string& name);

  Host& host_;
  std::string data_dir_;
  std::vector<std::unique_ptr<Asset>> assets_;
  std::map<std::string, Template> templates_;
  std::vector<std::string> making_;  // the templates being made, outermost first
  bool scene_failed_ = false;
  std::set<std::string> sprite_faults_;  // "FILE: PROFILE.FIELD" already logged
  int errors_ = 0;
  std::string fatal_;
};

}  // namespace engine
